<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: "Выписка из ЕГРН о переходе прав на объект недвижимости"
  (extract_transfer_rights_property). The object (base_data), then each registered right in the
  order the extract gives them: holder, kind and share, date and number of registration, its
  grounds, and the date and grounds of its end.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:include href="common.xsl"/>
  <xsl:include href="rights.xsl"/>

  <xsl:variable name="T" select="(/*/base_data/*[1] | /*/*[substring(local-name(), string-length(local-name()) - 6) = '_record'
                                                        and not(self::ownerless_right_record)])[1]"/>
  <xsl:variable name="t-rights" select="/*/right_records//right_record"/>
  <xsl:variable name="t-kind">
    <xsl:variable name="by-code"><xsl:call-template name="kind-by-code"><xsl:with-param name="code" select="normalize-space($T/object/common_data/type/code)"/></xsl:call-template></xsl:variable>
    <xsl:choose>
      <xsl:when test="$by-code != ''"><xsl:value-of select="$by-code"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="kind-by-record"><xsl:with-param name="name" select="local-name($T)"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="t-cad" select="$T/object/common_data/cad_number"/>
  <xsl:variable name="t-type" select="$T/object/common_data/type[normalize-space(value) = $t-kind or (normalize-space(value) = '' and normalize-space(code) != '')]"/>
  <xsl:variable name="t-address" select="$T/address_location | $T/address_room"/>
  <xsl:variable name="t-area" select="$T/params/area"/>
  <xsl:variable name="t-purpose" select="$T/params/purpose"/>
  <xsl:variable name="t-name" select="$T/params/name"/>

  <xsl:template match="/">
    <html lang="ru">
      <xsl:call-template name="head">
        <xsl:with-param name="title" select="normalize-space(concat($t-kind, ' ', $t-cad, ' — выписка о переходе прав'))"/>
      </xsl:call-template>
      <body>
        <div class="doc">
          <xsl:call-template name="organ"/>
          
            <h1>Выписка из Единого государственного реестра недвижимости о переходе прав на объект недвижимости</h1>
            <xsl:call-template name="basis">
              <xsl:with-param name="tail" select="'сообщаем, что согласно записям Единого государственного реестра недвижимости правообладателями объекта недвижимости являлись (являются):'"/>
            </xsl:call-template>
            <xsl:call-template name="kind-box"><xsl:with-param name="kind" select="$t-kind"/></xsl:call-template>
            <xsl:call-template name="reqline"/>
          
          <table class="kv">
            <tbody>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Кадастровый номер:'"/>
                <xsl:with-param name="value" select="normalize-space($t-cad)"/>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label">
                  <xsl:choose>
                    <xsl:when test="local-name($T) = 'land_record'">Местоположение:</xsl:when>
                    <xsl:otherwise>Адрес:</xsl:otherwise>
                  </xsl:choose>
                </xsl:with-param>
                <xsl:with-param name="value"><xsl:call-template name="address"><xsl:with-param name="a" select="$t-address"/></xsl:call-template></xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Площадь, м²:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value"><xsl:if test="$t-area"><xsl:call-template name="area"><xsl:with-param name="a" select="$t-area"/></xsl:call-template></xsl:if></xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Назначение:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value"><xsl:if test="$t-purpose"><xsl:call-template name="value"><xsl:with-param name="n" select="$t-purpose"/></xsl:call-template></xsl:if></xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Наименование:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value" select="normalize-space($t-name)"/>
              </xsl:call-template>
              <!-- whatever else the extract says about the object -->
              <xsl:apply-templates select="$T/@* | $T/*" mode="rest">
                <xsl:with-param name="placed" select="$t-cad | $t-type | $t-address | $t-area | $t-purpose | $t-name"/>
              </xsl:apply-templates>
            </tbody>
          </table>

          <div class="part">
            <h2>Сведения о переходе прав</h2>
            <xsl:choose>
              <xsl:when test="$t-rights">
                <xsl:for-each select="$t-rights">
                  <xsl:call-template name="transfer-right"><xsl:with-param name="i" select="position()"/></xsl:call-template>
                </xsl:for-each>
              </xsl:when>
              <xsl:otherwise><p class="none">Сведения о зарегистрированных правах отсутствуют.</p></xsl:otherwise>
            </xsl:choose>
            <xsl:call-template name="rest-section">
              <xsl:with-param name="nodes" select="/*/right_records"/>
              <xsl:with-param name="placed" select="$t-rights"/>
              <xsl:with-param name="title" select="'Прочие сведения о правах'"/>
            </xsl:call-template>
          </div>

          <xsl:if test="/*/restrict_records/restrict_record">
            <div class="part">
              <h2>Ограничение прав и обременение объекта недвижимости</h2>
              <table class="rights">
                <colgroup><col style="width:5%"/><col style="width:38%"/><col style="width:7%"/><col/></colgroup>
                <tbody><xsl:call-template name="restricts-rows"><xsl:with-param name="no" select="1"/></xsl:call-template></tbody>
              </table>
            </div>
          </xsl:if>

          <xsl:call-template name="rest-section">
            <xsl:with-param name="nodes" select="/*"/>
            <xsl:with-param name="placed" select="$T | /*/right_records | /*/restrict_records/restrict_record
                                                  | $nv-placed-statement | /*/recipient_statement | /*/status"/>
            <xsl:with-param name="title" select="'Прочие сведения о выписке'"/>
          </xsl:call-template>
          <xsl:call-template name="row-table">
            <xsl:with-param name="label" select="'Получатель выписки:'"/>
            <xsl:with-param name="value" select="normalize-space(/*/recipient_statement)"/>
          </xsl:call-template>
          <xsl:call-template name="signature"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="row-table">
    <xsl:param name="label"/>
    <xsl:param name="value"/>
    <xsl:if test="$value != '' or normalize-space(/*/status) != ''">
      <table class="kv">
        <tbody>
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="'Статус записи:'"/>
            <xsl:with-param name="optional" select="true()"/>
            <xsl:with-param name="value" select="normalize-space(/*/status)"/>
          </xsl:call-template>
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="$label"/>
            <xsl:with-param name="optional" select="true()"/>
            <xsl:with-param name="value" select="$value"/>
          </xsl:call-template>
        </tbody>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- One right: seven numbered rows, as the registry's transfer extract lists them. -->
  <xsl:template name="transfer-right">
    <xsl:param name="i"/>
    <xsl:variable name="rd" select="right_data"/>
    <xsl:variable name="share" select="$rd/share_description | $rd/share_text | $rd/shares"/>
    <xsl:variable name="end" select="changes | right_end | cancel_data"/>
    <xsl:variable name="end-date" select="$end/fixed_at | $end/cancel_date | record_info/cancel_date"/>
    <table class="rights">
      <colgroup><col style="width:7%"/><col style="width:38%"/><col/></colgroup>
      <tbody>
        <tr>
          <td class="no"><xsl:value-of select="$i"/>.</td>
          <td>Правообладатель:</td>
          <td>
            <xsl:for-each select="right_holders/right_holder"><div><xsl:call-template name="person"/></div></xsl:for-each>
            <xsl:if test="not(right_holders/right_holder)"><span class="none">данные отсутствуют</span></xsl:if>
          </td>
        </tr>
        <tr>
          <td class="no"><xsl:value-of select="$i"/>.1.</td>
          <td>Вид зарегистрированного права; доля в праве:</td>
          <td>
            <xsl:call-template name="value"><xsl:with-param name="n" select="$rd/right_type"/></xsl:call-template>
            <xsl:for-each select="$share"><xsl:text>; </xsl:text><xsl:call-template name="share"/></xsl:for-each>
          </td>
        </tr>
        <tr>
          <td class="no"><xsl:value-of select="$i"/>.2.</td>
          <td>Дата государственной регистрации:</td>
          <td><xsl:call-template name="date"><xsl:with-param name="v" select="record_info/registration_date"/><xsl:with-param name="time" select="true()"/></xsl:call-template></td>
        </tr>
        <tr>
          <td class="no"><xsl:value-of select="$i"/>.3.</td>
          <td>Номер государственной регистрации:</td>
          <td><xsl:value-of select="normalize-space($rd/right_number)"/></td>
        </tr>
        <tr>
          <td class="no"><xsl:value-of select="$i"/>.4.</td>
          <td>Основание государственной регистрации:</td>
          <td>
            <xsl:for-each select="underlying_documents/underlying_document"><div><xsl:call-template name="document"/></div></xsl:for-each>
            <xsl:if test="not(underlying_documents/underlying_document)"><span class="none">данные отсутствуют</span></xsl:if>
          </td>
        </tr>
        <tr>
          <td class="no"><xsl:value-of select="$i"/>.5.</td>
          <td>Дата государственной регистрации прекращения права:</td>
          <td>
            <xsl:choose>
              <xsl:when test="$end-date"><xsl:call-template name="date"><xsl:with-param name="v" select="$end-date[1]"/><xsl:with-param name="time" select="true()"/></xsl:call-template></xsl:when>
              <xsl:otherwise><span class="none">данные отсутствуют</span></xsl:otherwise>
            </xsl:choose>
          </td>
        </tr>
        <tr>
          <td class="no"><xsl:value-of select="$i"/>.6.</td>
          <td>Основание государственной регистрации прекращения права:</td>
          <td>
            <xsl:for-each select="$end//underlying_document"><div><xsl:call-template name="document"/></div></xsl:for-each>
            <xsl:call-template name="rest-inline">
              <xsl:with-param name="nodes" select="$end"/>
              <xsl:with-param name="placed" select="$end-date | $end//underlying_document"/>
              <xsl:with-param name="class" select="'line muted'"/>
            </xsl:call-template>
            <xsl:if test="not($end//underlying_document)"><span class="none">данные отсутствуют</span></xsl:if>
          </td>
        </tr>
        <xsl:variable name="other">
          <xsl:call-template name="rest-inline">
            <xsl:with-param name="nodes" select="."/>
            <xsl:with-param name="placed" select="$rd/right_type | $share | $rd/right_number | record_info/registration_date
                                                  | record_info/cancel_date | right_holders | underlying_documents | $end"/>
            <xsl:with-param name="class" select="''"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:if test="normalize-space($other) != ''">
          <tr><td class="no"/><td>Иные сведения:</td><td><xsl:copy-of select="$other"/></td></tr>
        </xsl:if>
      </tbody>
    </table>
  </xsl:template>

</xsl:stylesheet>
