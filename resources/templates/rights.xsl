<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: registered rights and their restrictions and encumbrances (right_records,
  restrict_records, deal_records, ownerless_right_record) for the 2020+ extract templates.
  Laid out as the forms' four columns: number, label, sub-number, value.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:variable name="nv-rights" select="/*/right_records/right_record"/>
  <xsl:variable name="nv-restricts" select="/*/restrict_records/restrict_record"/>
  <xsl:variable name="nv-deals" select="/*/deal_records/deal_record"/>
  <xsl:variable name="nv-ownerless" select="/*/ownerless_right_record"/>
  <!-- what rows 6 to 10 of the form print, wherever the extract puts it (once over the
       rights' subtree: linear) -->
  <xsl:variable name="nv-claims" select="/*/right_records//legal_claims | /*/legal_claims"/>
  <xsl:variable name="nv-objections" select="/*/right_records//objections | /*/objections"/>
  <xsl:variable name="nv-expropriation" select="/*/right_records//state_expropriation | /*/restrict_records//state_expropriation
                                                | /*/state_expropriation"/>
  <xsl:variable name="nv-personal" select="/*/right_records//personal_participations | /*/personal_participations"/>
  <xsl:variable name="nv-rows-placed" select="$nv-claims | $nv-objections | $nv-expropriation | $nv-personal"/>

  <!-- brief: the numbering of the "основные характеристики" form (with Документы-основания). -->
  <xsl:template name="rights-table">
    <xsl:param name="brief" select="false()"/>
    <table class="rights">
      <colgroup><col style="width:5%"/><col style="width:38%"/><col style="width:7%"/><col/></colgroup>
      <tbody>
        <xsl:choose>
          <xsl:when test="$nv-rights">
            <xsl:for-each select="$nv-rights">
              <xsl:variable name="i" select="position()"/>
              <tr>
                <td class="no">1.</td>
                <td>Правообладатель (правообладатели):</td>
                <td class="sub">1.<xsl:value-of select="$i"/>.</td>
                <td>
                  <xsl:choose>
                    <xsl:when test="right_holders/right_holder">
                      <xsl:for-each select="right_holders/right_holder">
                        <div><xsl:call-template name="person"/></div>
                      </xsl:for-each>
                    </xsl:when>
                    <xsl:otherwise><span class="none">данные отсутствуют</span></xsl:otherwise>
                  </xsl:choose>
                </td>
              </tr>
              <xsl:if test="not($brief)">
                <tr>
                  <td class="no"/>
                  <td>Сведения о возможности предоставления третьим лицам персональных данных физического лица:</td>
                  <td class="sub">1.<xsl:value-of select="$i"/>.1.</td>
                  <td><span class="none">данные отсутствуют</span></td>
                </tr>
              </xsl:if>
              <tr>
                <td class="no">2.</td>
                <td>
                  <xsl:choose>
                    <xsl:when test="$brief">Вид, номер и дата государственной регистрации права:</xsl:when>
                    <xsl:otherwise>Вид, номер, дата и время государственной регистрации права:</xsl:otherwise>
                  </xsl:choose>
                </td>
                <td class="sub">2.<xsl:value-of select="$i"/>.</td>
                <td>
                  <xsl:call-template name="right-cell">
                    <xsl:with-param name="docs" select="not($brief)"/>
                  </xsl:call-template>
                </td>
              </tr>
              <xsl:if test="$brief">
                <tr>
                  <td class="no">3.</td>
                  <td>Документы-основания:</td>
                  <td class="sub">3.<xsl:value-of select="$i"/>.</td>
                  <td>
                    <xsl:choose>
                      <xsl:when test="underlying_documents/underlying_document">
                        <xsl:for-each select="underlying_documents/underlying_document">
                          <div><xsl:call-template name="document"/></div>
                        </xsl:for-each>
                      </xsl:when>
                      <xsl:otherwise><span class="none">данные отсутствуют</span></xsl:otherwise>
                    </xsl:choose>
                  </td>
                </tr>
              </xsl:if>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise>
            <tr><td class="no">1.</td><td>Правообладатель (правообладатели):</td><td class="sub">1.1.</td><td><span class="none">не зарегистрировано</span></td></tr>
            <xsl:if test="not($brief)">
              <tr><td class="no"/><td>Сведения о возможности предоставления третьим лицам персональных данных физического лица:</td><td class="sub">1.1.1.</td><td><span class="none">данные отсутствуют</span></td></tr>
            </xsl:if>
            <tr>
              <td class="no">2.</td>
              <td>
                <xsl:choose>
                  <xsl:when test="$brief">Вид, номер и дата государственной регистрации права:</xsl:when>
                  <xsl:otherwise>Вид, номер, дата и время государственной регистрации права:</xsl:otherwise>
                </xsl:choose>
              </td>
              <td class="sub">2.1.</td><td><span class="none">не зарегистрировано</span></td>
            </tr>
            <xsl:if test="$brief">
              <tr><td class="no">3.</td><td>Документы-основания:</td><td class="sub">3.1.</td><td><span class="none">данные отсутствуют</span></td></tr>
            </xsl:if>
          </xsl:otherwise>
        </xsl:choose>

        <xsl:variable name="deal-no">
          <xsl:choose><xsl:when test="$brief">6</xsl:when><xsl:otherwise>3</xsl:otherwise></xsl:choose>
        </xsl:variable>
        <xsl:if test="not($brief)">
          <xsl:call-template name="deals-row"><xsl:with-param name="no" select="$deal-no"/></xsl:call-template>
        </xsl:if>

        <xsl:call-template name="restricts-rows">
          <xsl:with-param name="no" select="4"/>
        </xsl:call-template>

        <xsl:choose>
          <xsl:when test="$brief">
            <xsl:call-template name="data-row">
              <xsl:with-param name="no" select="5"/>
              <xsl:with-param name="label" select="'Сведения о наличии решения об изъятии объекта недвижимости для государственных и муниципальных нужд:'"/>
              <xsl:with-param name="nodes" select="$nv-expropriation"/>
            </xsl:call-template>
            <xsl:call-template name="deals-row"><xsl:with-param name="no" select="$deal-no"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise><xsl:call-template name="rows-5-11"/></xsl:otherwise>
        </xsl:choose>

        <xsl:if test="$nv-ownerless">
          <tr>
            <td class="no"/>
            <td>Сведения о праве (бесхозяйное имущество):</td>
            <td class="sub"/>
            <td>
              <xsl:for-each select="$nv-ownerless">
                <div>
                  <xsl:call-template name="rest-inline">
                    <xsl:with-param name="nodes" select="."/>
                    <xsl:with-param name="class" select="''"/>
                  </xsl:call-template>
                </div>
              </xsl:for-each>
            </td>
          </tr>
        </xsl:if>
      </tbody>
    </table>
    <!-- anything else below the rights' containers -->
    <xsl:call-template name="rest-section">
      <xsl:with-param name="nodes" select="/*/right_records | /*/restrict_records | /*/deal_records"/>
      <xsl:with-param name="placed" select="$nv-rights | $nv-restricts | $nv-deals | $nv-rows-placed"/>
      <xsl:with-param name="title" select="'Прочие сведения о правах'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Rows 5 to 11 of the form, each with its data or the form's word for none. -->
  <xsl:template name="rows-5-11">
    <xsl:call-template name="data-row">
      <xsl:with-param name="no" select="5"/>
      <xsl:with-param name="label" select="'Договоры участия в долевом строительстве:'"/>
      <xsl:with-param name="none" select="'не зарегистрировано'"/>
    </xsl:call-template>
    <xsl:call-template name="data-row">
      <xsl:with-param name="no" select="6"/>
      <xsl:with-param name="label" select="'Заявленные в судебном порядке права требования:'"/>
      <xsl:with-param name="nodes" select="$nv-claims"/>
    </xsl:call-template>
    <xsl:call-template name="data-row">
      <xsl:with-param name="no" select="7"/>
      <xsl:with-param name="label" select="'Сведения о возможности предоставления третьим лицам персональных данных физического лица'"/>
    </xsl:call-template>
    <xsl:call-template name="data-row">
      <xsl:with-param name="no" select="8"/>
      <xsl:with-param name="label" select="'Сведения о возражении в отношении зарегистрированного права:'"/>
      <xsl:with-param name="nodes" select="$nv-objections"/>
    </xsl:call-template>
    <xsl:call-template name="data-row">
      <xsl:with-param name="no" select="9"/>
      <xsl:with-param name="label" select="'Сведения о наличии решения об изъятии объекта недвижимости для государственных и муниципальных нужд:'"/>
      <xsl:with-param name="nodes" select="$nv-expropriation"/>
    </xsl:call-template>
    <xsl:call-template name="data-row">
      <xsl:with-param name="no" select="10"/>
      <xsl:with-param name="label" select="'Сведения о невозможности государственной регистрации без личного участия правообладателя или его законного представителя:'"/>
      <xsl:with-param name="nodes" select="$nv-personal"/>
    </xsl:call-template>
    <xsl:call-template name="data-row">
      <xsl:with-param name="no" select="11"/>
      <xsl:with-param name="label" select="'Правопритязания и сведения о наличии поступивших, но не рассмотренных заявлений о проведении государственной регистрации права (перехода, прекращения права), ограничения права или обременения объекта недвижимости, сделки в отношении объекта недвижимости:'"/>
      <xsl:with-param name="none" select="'отсутствуют'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A numbered row: the texts below the nodes (a lone text as it stands, several under
       their labels), or the form's word for none. -->
  <xsl:template name="data-row">
    <xsl:param name="no"/>
    <xsl:param name="label"/>
    <xsl:param name="nodes" select="/.."/>
    <xsl:param name="none" select="'данные отсутствуют'"/>
    <xsl:variable name="has" select="$nodes[normalize-space(.) != '']"/>
    <tr>
      <td class="no"><xsl:value-of select="$no"/>.</td>
      <td><xsl:value-of select="$label"/></td>
      <td class="sub"/>
      <td>
        <xsl:choose>
          <xsl:when test="$has">
            <xsl:for-each select="$has">
              <xsl:variable name="leaves" select=".//*[not(*)][normalize-space(.) != ''] | self::*[not(*)]"/>
              <xsl:choose>
                <xsl:when test="count($leaves) = 1">
                  <span class="line"><xsl:call-template name="plain"><xsl:with-param name="v" select="$leaves"/></xsl:call-template></span>
                </xsl:when>
                <xsl:otherwise>
                  <xsl:call-template name="rest-inline">
                    <xsl:with-param name="nodes" select="."/>
                    <xsl:with-param name="class" select="'line'"/>
                  </xsl:call-template>
                </xsl:otherwise>
              </xsl:choose>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise><span class="none"><xsl:value-of select="$none"/></span></xsl:otherwise>
        </xsl:choose>
      </td>
    </tr>
  </xsl:template>

  <!-- Kind (and share), number, date and time of a right; its documents when asked; the
       right's other details in small print. -->
  <xsl:template name="right-cell">
    <xsl:param name="docs" select="true()"/>
    <xsl:variable name="rd" select="right_data"/>
    <xsl:variable name="share" select="$rd/share_description | $rd/share_text | $rd/shares"/>
    <span class="line">
      <xsl:call-template name="value"><xsl:with-param name="n" select="$rd/right_type"/></xsl:call-template>
      <xsl:for-each select="$share">
        <xsl:text>, </xsl:text>
        <xsl:call-template name="share"/>
      </xsl:for-each>
    </span>
    <xsl:if test="normalize-space($rd/right_number) != ''">
      <span class="line"><xsl:value-of select="normalize-space($rd/right_number)"/></span>
    </xsl:if>
    <xsl:if test="normalize-space(record_info/registration_date) != ''">
      <span class="line">
        <xsl:call-template name="date">
          <xsl:with-param name="v" select="record_info/registration_date"/>
          <xsl:with-param name="time" select="true()"/>
        </xsl:call-template>
      </span>
    </xsl:if>
    <xsl:if test="$docs and underlying_documents/underlying_document">
      <span class="line muted">Документы-основания:</span>
      <xsl:for-each select="underlying_documents/underlying_document">
        <span class="muted"><xsl:call-template name="document"/></span>
      </xsl:for-each>
    </xsl:if>
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="."/>
      <xsl:with-param name="placed" select="$rd/right_type | $share | $rd/right_number | record_info/registration_date
                                            | right_holders | underlying_documents | $nv-rows-placed"/>
      <xsl:with-param name="class" select="'line muted'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A share: its description, or numerator/denominator as "n/d". -->
  <xsl:template name="share">
    <xsl:choose>
      <xsl:when test="share/numerator or numerator">
        <xsl:for-each select="share[numerator] | self::*[numerator]">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:text>доля в праве </xsl:text>
          <xsl:value-of select="normalize-space(numerator)"/>/<xsl:value-of select="normalize-space(denominator)"/>
          <xsl:call-template name="rest-inline">
            <xsl:with-param name="nodes" select="."/>
            <xsl:with-param name="placed" select="numerator | denominator"/>
            <xsl:with-param name="prefix" select="' '"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:call-template name="rest-inline">
          <xsl:with-param name="nodes" select="self::*[not(numerator)]"/>
          <xsl:with-param name="placed" select="share[numerator]"/>
          <xsl:with-param name="prefix" select="' '"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="*">
        <xsl:call-template name="rest-inline">
          <xsl:with-param name="nodes" select="."/>
          <xsl:with-param name="class" select="''"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>доля в праве <xsl:value-of select="normalize-space(.)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="deals-row">
    <xsl:param name="no"/>
    <tr>
      <td class="no"><xsl:value-of select="$no"/>.</td>
      <td>Сведения об осуществлении государственной регистрации сделки, права без необходимого в силу закона согласия третьего лица, органа:</td>
      <td class="sub"/>
      <td>
        <xsl:choose>
          <xsl:when test="$nv-deals">
            <xsl:for-each select="$nv-deals">
              <div>
                <xsl:call-template name="rest-inline">
                  <xsl:with-param name="nodes" select="."/>
                  <xsl:with-param name="class" select="''"/>
                </xsl:call-template>
              </div>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise><span class="none">данные отсутствуют</span></xsl:otherwise>
        </xsl:choose>
      </td>
    </tr>
  </xsl:template>

  <!-- Restrictions and encumbrances: sub-rows per record, "не зарегистрировано" without any. -->
  <xsl:template name="restricts-rows">
    <xsl:param name="no"/>
    <xsl:choose>
      <xsl:when test="$nv-restricts">
        <tr>
          <td class="no"><xsl:value-of select="$no"/>.</td>
          <td colspan="3">Ограничение прав и обременение объекта недвижимости:</td>
        </tr>
        <xsl:for-each select="$nv-restricts">
          <xsl:variable name="sub" select="concat($no, '.', position(), '.')"/>
          <xsl:variable name="data" select="restrictions_encumbrances_data | self::*[not(restrictions_encumbrances_data)]"/>
          <xsl:variable name="kind" select="$data/restriction_encumbrance_type"/>
          <xsl:variable name="num" select="$data/restriction_encumbrance_number"/>
          <xsl:variable name="period" select="$data/period"/>
          <xsl:variable name="parties" select="right_holders | restrict_parties"/>
          <xsl:variable name="docs" select="underlying_documents"/>
          <xsl:call-template name="sub-row">
            <xsl:with-param name="sub" select="$sub"/>
            <xsl:with-param name="label" select="'вид:'"/>
            <xsl:with-param name="value"><xsl:if test="$kind"><xsl:call-template name="value"><xsl:with-param name="n" select="$kind"/></xsl:call-template></xsl:if></xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="sub-row">
            <xsl:with-param name="label" select="'дата государственной регистрации:'"/>
            <xsl:with-param name="value">
              <xsl:call-template name="date">
                <xsl:with-param name="v" select="record_info/registration_date"/>
                <xsl:with-param name="time" select="true()"/>
              </xsl:call-template>
            </xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="sub-row">
            <xsl:with-param name="label" select="'номер государственной регистрации:'"/>
            <xsl:with-param name="value" select="normalize-space($num)"/>
          </xsl:call-template>
          <xsl:call-template name="sub-row">
            <xsl:with-param name="label" select="'срок, на который установлено ограничение прав и обременение объекта недвижимости:'"/>
            <xsl:with-param name="value">
              <xsl:for-each select="$period">
                <xsl:call-template name="period"/>
              </xsl:for-each>
            </xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="sub-row">
            <xsl:with-param name="label" select="'лицо, в пользу которого установлено ограничение прав и обременение объекта недвижимости:'"/>
            <xsl:with-param name="value">
              <xsl:for-each select="$parties">
                <xsl:choose>
                  <xsl:when test="self::right_holders">
                    <xsl:for-each select="right_holder"><div><xsl:call-template name="person"/></div></xsl:for-each>
                  </xsl:when>
                  <xsl:otherwise><div><xsl:call-template name="person"/></div></xsl:otherwise>
                </xsl:choose>
              </xsl:for-each>
            </xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="sub-row">
            <xsl:with-param name="label" select="'основание государственной регистрации:'"/>
            <xsl:with-param name="value">
              <xsl:for-each select="$docs/underlying_document">
                <div><xsl:call-template name="document"/></div>
              </xsl:for-each>
            </xsl:with-param>
          </xsl:call-template>
          <xsl:variable name="other">
            <xsl:call-template name="rest-inline">
              <xsl:with-param name="nodes" select="."/>
              <xsl:with-param name="placed" select="$kind | $num | $period | $parties | $docs | record_info/registration_date
                                                    | $nv-rows-placed"/>
              <xsl:with-param name="class" select="''"/>
            </xsl:call-template>
          </xsl:variable>
          <xsl:if test="normalize-space($other) != ''">
            <xsl:call-template name="sub-row">
              <xsl:with-param name="label" select="'иные сведения:'"/>
              <xsl:with-param name="value" select="$other"/>
            </xsl:call-template>
          </xsl:if>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <tr>
          <td class="no"><xsl:value-of select="$no"/>.</td>
          <td>Ограничение прав и обременение объекта недвижимости:</td>
          <td class="sub"/>
          <td><span class="none">не зарегистрировано</span></td>
        </tr>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="sub-row">
    <xsl:param name="sub" select="''"/>
    <xsl:param name="label"/>
    <xsl:param name="value"/>
    <tr>
      <td class="no"/>
      <td style="padding-left:4mm"><xsl:value-of select="$label"/></td>
      <td class="sub"><xsl:value-of select="$sub"/></td>
      <td>
        <xsl:choose>
          <xsl:when test="normalize-space($value) != ''"><xsl:copy-of select="$value"/></xsl:when>
          <xsl:otherwise><span class="none">данные отсутствуют</span></xsl:otherwise>
        </xsl:choose>
      </td>
    </tr>
  </xsl:template>

  <!-- "с 01.02.2020 по 01.02.2030" and any other wording of a term. -->
  <xsl:template name="period">
    <xsl:variable name="start" select=".//start_date[1]"/>
    <xsl:variable name="end" select=".//end_date[1]"/>
    <xsl:if test="$start or $end">
      <span class="line">
        <xsl:if test="$start">с <xsl:call-template name="date"><xsl:with-param name="v" select="$start"/></xsl:call-template></xsl:if>
        <xsl:if test="$start and $end"><xsl:text> </xsl:text></xsl:if>
        <xsl:if test="$end">по <xsl:call-template name="date"><xsl:with-param name="v" select="$end"/></xsl:call-template></xsl:if>
      </span>
    </xsl:if>
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="."/>
      <xsl:with-param name="placed" select="$start | $end"/>
      <xsl:with-param name="class" select="'line'"/>
    </xsl:call-template>
  </xsl:template>

</xsl:stylesheet>
