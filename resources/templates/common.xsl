<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: shared parts of the templates for registry extracts of the 2020+ formats.
  Page skeleton and style sheet, the issuing office and request lines, value formatting
  (dates, numbers, coded items, lists), addresses, persons and documents, and the
  "Прочие сведения" walker that prints every element a template did not place.

  Placing and the walker: each part of a page (the object record, the rights, the extract's own
  details) renders the elements it knows and collects the same nodes into a node-set; the
  walker (mode "rest") then visits the part's subtree, skips every node in that set together
  with its descendants, and prints the remaining non-empty leaves under labels made from their
  names (the dictionary at the end of this file, else the name itself).
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:nv="urn:norvalis:templates"
    exclude-result-prefixes="nv">

  <xsl:output method="html" encoding="UTF-8" indent="no"
              doctype-system="about:legacy-compat"/>

  <xsl:decimal-format name="ru" decimal-separator="," grouping-separator="&#160;"/>

  <xsl:key name="nv-label" match="nv:l" use="@n"/>
  <xsl:variable name="nv-labels" select="document('')/*/nv:labels"/>

  <!-- The program gives its built-in templates native versions of their slowest parts (the
       functions of this namespace); the templates keep their own for xsltproc and for copies in
       the user's folder, and both print the same page. -->
  <xsl:variable name="nv-native" select="function-available('nv:unplaced')"/>

  <xsl:variable name="nv-root" select="/*"/>
  <xsl:variable name="nv-statement" select="/*/details_statement/group_top_requisites"/>
  <xsl:variable name="nv-request" select="/*/details_request"/>

  <!-- ============================================================ page frame -->

  <xsl:template name="head">
    <xsl:param name="title"/>
    <head>
      <meta charset="utf-8"/>
      <meta name="generator" content="Norvalis"/>
      <title><xsl:value-of select="$title"/></title>
      <style><xsl:call-template name="css"/></style>
    </head>
  </xsl:template>

  <xsl:template name="css">
html { background: #e9e9e9; }
body { margin: 0; color: #000; font: 9pt/1.25 "Times New Roman", "Liberation Serif", "DejaVu Serif", serif; }
/* Russian hyphenation where the engine has dictionaries; narrow cells break words anywhere otherwise */
.doc { hyphens: auto; -webkit-hyphens: auto; }
.doc { max-width: 190mm; margin: 0 auto; padding: 10mm 10mm 14mm; background: #fff; box-sizing: border-box; }
.organ { text-align: center; border-bottom: 1px solid #000; padding: 0 0 1pt; margin-top: 2mm; }
.caption { text-align: center; font-size: 7.5pt; color: #222; margin-bottom: 3mm; }
.secno { text-align: right; margin: 4mm 0 1mm; }
.part { margin-top: 6mm; }
section.razdel { display: block; margin-top: 6mm; }
.sheet-head { display: block; }
h1 { font-size: 10.5pt; font-weight: normal; text-align: center; margin: 2mm 0 1mm; }
h2 { font-size: 10pt; text-align: center; margin: 1mm 0 2mm; }
h3 { font-size: 9.5pt; margin: 3mm 0 1.5mm; }
h4 { font-size: 9pt; font-weight: normal; font-style: italic; margin: 2mm 0 1mm; }
.basis { margin: 2mm 0; text-align: justify; }
.kind { text-align: center; margin: 2mm 0 1mm; }
.kind-box { display: inline-block; min-width: 60mm; border: 1px solid #000; padding: 1mm 6mm; font-weight: bold; }
.kind .caption { margin: 0.5mm 0 0; }
.reqline { text-align: center; margin: 1.5mm 0 2.5mm; }
.cadline { margin: 0 0 2mm; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; margin: 0 0 2.5mm; }
th, td { border: 1px solid #000; padding: 0.6mm 1.4mm; vertical-align: top; text-align: left; overflow-wrap: anywhere; }
th { font-weight: normal; }
thead th { font-weight: normal; font-size: 8pt; text-align: center; vertical-align: middle; background: #f3f3f3; overflow-wrap: break-word; }
thead tr.colno th { font-weight: normal; font-size: 7.5pt; background: none; }
table.kv > tbody > tr > th { width: 34%; }
table.kv > tbody > tr > th.wide { border-bottom: none; }
table.rights td.no, table.rights td.sub { text-align: center; }
.n { text-align: right; }
tr.more td { border-top: none; font-size: 8pt; }
.c { text-align: center; }
.none { font-style: italic; }
.muted { color: #333; font-size: 8pt; }
.line { display: block; }
.ri + .ri::before { content: "; "; }
.rk { color: #333; }
.small, table.small { font-size: 8pt; }
.sign { margin-top: 8mm; }
.sign td { border: none; border-top: 1px solid #000; text-align: center; font-size: 7.5pt; padding-top: 0.5mm; }
.sign td.v { border-top: none; font-size: 9pt; height: 6mm; vertical-align: bottom; }
.mp { font-size: 9pt; margin-top: 1mm; }
.plan { margin: 2mm 0 3mm; break-inside: avoid; page-break-inside: avoid; }
.part-plan { margin-top: 4mm; break-inside: avoid; page-break-inside: avoid; }
.plan svg { display: block; margin: 0 auto; background: #fff; border: 1px solid #888; }
.plan .scale { text-align: center; margin: 1mm 0; }
.legend { font-size: 8pt; margin: 1mm auto 0; display: table; }
.plan .legend svg.sw { display: inline-block; width: 9mm; height: 3mm; vertical-align: middle; margin: 0 1.5mm 0 4mm; border: none; background: none; }
.legend span.swt { margin: 0 1.5mm 0 4mm; }
.note { font-size: 8pt; margin: 0 0 2mm; }
.plan .none { text-align: center; border: 1px solid #888; padding: 12mm 4mm; }
.plan .left-out { font-size: 8pt; margin: 1mm 0 0; }
.cv { content-visibility: auto; }
/* headings stay with what follows (as siblings: a wrapper would hide the rule from printing) */
h1, h2, h3, h4, .secno, .organ, .caption, .basis, .kind, .reqline, .cadline, .sheet-head, .keep-next { break-after: avoid; page-break-after: avoid; }
tr { break-inside: avoid; page-break-inside: avoid; }
thead { display: table-header-group; }
.part, .keep { break-inside: avoid; page-break-inside: avoid; }
.part.long { break-inside: auto; page-break-inside: auto; }
@media print {
  html { background: none; }
  .doc { max-width: none; margin: 0; padding: 0; }
  .cv { content-visibility: visible; }
  thead th { background: none; }
}
  </xsl:template>

  <!-- The issuing office line and its caption. -->
  <xsl:template name="organ">
    <div class="organ"><xsl:value-of select="$nv-statement/organ_registr_rights"/></div>
    <div class="caption">полное наименование органа регистрации прав</div>
  </xsl:template>

  <!-- "На основании запроса от …, поступившего на рассмотрение …, сообщаем, что …" -->
  <xsl:template name="basis">
    <xsl:param name="tail" select="'сообщаем, что согласно записям Единого государственного реестра недвижимости:'"/>
    <xsl:if test="$nv-request/date_received_request or $nv-request/date_receipt_request_reg_authority_rights">
      <p class="basis">
        <xsl:text>На основании запроса от </xsl:text>
        <xsl:call-template name="date-or-none">
          <xsl:with-param name="v" select="$nv-request/date_received_request"/>
        </xsl:call-template>
        <xsl:text>, поступившего на рассмотрение </xsl:text>
        <xsl:call-template name="date-or-none">
          <xsl:with-param name="v" select="$nv-request/date_receipt_request_reg_authority_rights"/>
        </xsl:call-template>
        <xsl:text>, </xsl:text>
        <xsl:value-of select="$tail"/>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- "19.10.2023г. № КУВИ-001/2023-238356975" -->
  <xsl:template name="reqline">
    <xsl:if test="$nv-statement/date_formation or $nv-statement/registration_number">
      <div class="reqline">
        <xsl:call-template name="date">
          <xsl:with-param name="v" select="$nv-statement/date_formation"/>
        </xsl:call-template>
        <xsl:if test="$nv-statement/date_formation">г.</xsl:if>
        <xsl:if test="normalize-space($nv-statement/registration_number)">
          <xsl:text> № </xsl:text>
          <xsl:value-of select="$nv-statement/registration_number"/>
        </xsl:if>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template name="kind-box">
    <xsl:param name="kind"/>
    <xsl:param name="caption" select="'вид объекта недвижимости'"/>
    <div class="kind">
      <div class="kind-box"><xsl:value-of select="$kind"/></div>
      <div class="caption"><xsl:value-of select="$caption"/></div>
    </div>
  </xsl:template>

  <xsl:template name="secno">
    <xsl:param name="n"/>
    <div class="secno">Раздел <xsl:value-of select="$n"/></div>
  </xsl:template>

  <!-- Signature block: position / signature / initials, with the statement's lower requisites. -->
  <xsl:template name="signature">
    <xsl:variable name="low" select="/*/details_statement/group_lower_requisites"/>
    <table class="sign">
      <colgroup><col style="width:44%"/><col style="width:6%"/><col style="width:20%"/><col style="width:6%"/><col style="width:24%"/></colgroup>
      <tr>
        <td class="v"><xsl:value-of select="$low/full_name_position"/></td><td class="v"/>
        <td class="v"/><td class="v"/>
        <td class="v"><xsl:value-of select="$low/initials_surname"/></td>
      </tr>
      <tr>
        <td>полное наименование должности</td><td style="border:none"/>
        <td>подпись</td><td style="border:none"/>
        <td>инициалы, фамилия</td>
      </tr>
    </table>
    <div class="mp">М.П.</div>
  </xsl:template>

  <xsl:variable name="nv-placed-statement"
      select="$nv-statement/organ_registr_rights | $nv-statement/date_formation
              | $nv-statement/registration_number
              | /*/details_statement/group_lower_requisites/full_name_position
              | /*/details_statement/group_lower_requisites/initials_surname
              | $nv-request/date_received_request
              | $nv-request/date_receipt_request_reg_authority_rights"/>

  <!-- ============================================================ key/value tables -->

  <!-- One row of a label/value table; "данные отсутствуют" when the value is empty,
       or no row at all when optional. -->
  <xsl:template name="row">
    <xsl:param name="label"/>
    <xsl:param name="value"/>
    <xsl:param name="optional" select="false()"/>
    <xsl:param name="none" select="'данные отсутствуют'"/>
    <!-- a long value takes the table's whole width under its label -->
    <xsl:param name="wide-from" select="100000"/>
    <xsl:variable name="has" select="normalize-space($value) != ''"/>
    <xsl:if test="$has and string-length($value) &gt;= $wide-from">
      <tr><th colspan="2" class="wide"><xsl:value-of select="$label"/></th></tr>
      <tr><td colspan="2"><xsl:copy-of select="$value"/></td></tr>
    </xsl:if>
    <xsl:if test="($has or not($optional)) and not($has and string-length($value) &gt;= $wide-from)">
      <tr>
        <th><xsl:value-of select="$label"/></th>
        <td>
          <xsl:choose>
            <xsl:when test="$has"><xsl:copy-of select="$value"/></xsl:when>
            <xsl:otherwise><span class="none"><xsl:value-of select="$none"/></span></xsl:otherwise>
          </xsl:choose>
        </td>
      </tr>
    </xsl:if>
  </xsl:template>

  <!-- Texts of the nodes joined by a separator (each through "value"). -->
  <xsl:template name="join">
    <xsl:param name="nodes"/>
    <xsl:param name="sep" select="'; '"/>
    <xsl:for-each select="$nodes[normalize-space(.) != '']">
      <xsl:if test="position() &gt; 1"><xsl:value-of select="$sep"/></xsl:if>
      <xsl:call-template name="value"/>
    </xsl:for-each>
  </xsl:template>

  <!-- ============================================================ values -->

  <!-- A node's value: a coded item prints its value (its code when there is no value),
       a date prints as DD.MM.YYYY, true/false as да/нет, anything else as it stands. -->
  <xsl:template name="value">
    <xsl:param name="n" select="."/>
    <xsl:choose>
      <xsl:when test="$n/value or $n/code">
        <xsl:choose>
          <xsl:when test="normalize-space($n/value) != ''"><xsl:value-of select="normalize-space($n/value)"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="normalize-space($n/code)"/></xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="plain">
          <xsl:with-param name="v" select="string($n)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="plain">
    <xsl:param name="v"/>
    <xsl:variable name="t" select="normalize-space($v)"/>
    <xsl:choose>
      <xsl:when test="$t = 'true'">да</xsl:when>
      <xsl:when test="$t = 'false'">нет</xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="date">
          <xsl:with-param name="v" select="$t"/>
          <xsl:with-param name="time" select="true()"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- YYYY-MM-DD[THH:MM:SS…] as DD.MM.YYYY [HH:MM:SS]; anything that is not a valid date
       (e.g. 2000-12-222 or a zero month) is printed as it stands. -->
  <xsl:template name="date">
    <xsl:param name="v"/>
    <xsl:param name="time" select="false()"/>
    <xsl:variable name="t" select="normalize-space($v)"/>
    <xsl:variable name="y" select="substring($t, 1, 4)"/>
    <xsl:variable name="m" select="substring($t, 6, 2)"/>
    <xsl:variable name="d" select="substring($t, 9, 2)"/>
    <xsl:variable name="after" select="substring($t, 11, 1)"/>
    <xsl:choose>
      <xsl:when test="string-length($t) &gt;= 10 and substring($t, 5, 1) = '-' and substring($t, 8, 1) = '-'
                      and string-length(concat($y, $m, $d)) = 8
                      and translate(concat($y, $m, $d), '0123456789', '') = ''
                      and number($m) &gt;= 1 and number($m) &lt;= 12 and number($d) &gt;= 1 and number($d) &lt;= 31
                      and (string-length($t) = 10 or $after = 'T' or $after = '+' or $after = 'Z' or $after = ' '
                           or ($after = '-' and string-length($t) = 16))">
        <xsl:value-of select="concat($d, '.', $m, '.', $y)"/>
        <xsl:variable name="hms" select="substring($t, 12, 8)"/>
        <xsl:if test="$time and ($after = 'T' or $after = ' ') and string-length($hms) = 8
                      and translate($hms, '0123456789', '') = '::' and $hms != '00:00:00'">
          <xsl:value-of select="concat(' ', $hms)"/>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$t"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="date-or-none">
    <xsl:param name="v"/>
    <xsl:choose>
      <xsl:when test="normalize-space($v) != ''">
        <xsl:call-template name="date"><xsl:with-param name="v" select="$v"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise>—</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A number with its digits grouped by a no-break space and a decimal comma, keeping
       every decimal it has (at least min-decimals); not a number: as it stands. -->
  <xsl:template name="number">
    <xsl:param name="v"/>
    <xsl:param name="min-decimals" select="0"/>
    <xsl:choose>
      <xsl:when test="$nv-native"><xsl:value-of select="nv:number($v, $min-decimals, 'ru')"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="number-grouped">
          <xsl:with-param name="v" select="$v"/>
          <xsl:with-param name="min-decimals" select="$min-decimals"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="number-grouped">
    <xsl:param name="v"/>
    <xsl:param name="min-decimals"/>
    <xsl:variable name="t" select="normalize-space($v)"/>
    <xsl:variable name="frac" select="string-length(substring-after($t, '.'))"/>
    <!-- select expressions, no fragments: a cadastral plan formats thousands of numbers -->
    <xsl:variable name="dec" select="$frac * ($frac &gt; $min-decimals) + $min-decimals * not($frac &gt; $min-decimals)"/>
    <xsl:choose>
      <xsl:when test="$t != '' and string(number($t)) != 'NaN' and $dec &lt;= 12">
        <xsl:variable name="pattern" select="concat('#&#160;##0', substring(',000000000000', 1, ($dec + 1) * ($dec &gt; 0)))"/>
        <xsl:value-of select="format-number(number($t), $pattern, 'ru')"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$t"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="money">
    <xsl:param name="v"/>
    <xsl:choose>
      <xsl:when test="$nv-native"><xsl:value-of select="nv:number($v, 2, 'ru')"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="number">
          <xsl:with-param name="v" select="$v"/>
          <xsl:with-param name="min-decimals" select="2"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Area: a plain value or value/inaccuracy; "510 +/- 8" as the forms print it (the kind of the
       area, such as "Уточненная площадь", is no part of the form). -->
  <xsl:template name="area">
    <xsl:param name="a"/>
    <xsl:choose>
      <xsl:when test="$nv-native and $a/value">
        <xsl:value-of select="nv:number($a/value, 0, 'ru')"/>
        <xsl:if test="normalize-space($a/inaccuracy) != ''">
          <xsl:value-of select="concat(' +/- ', nv:number($a/inaccuracy, 0, 'ru'))"/>
        </xsl:if>
      </xsl:when>
      <xsl:when test="$a/value">
        <xsl:call-template name="number"><xsl:with-param name="v" select="$a/value"/></xsl:call-template>
        <xsl:if test="normalize-space($a/inaccuracy) != ''">
          <xsl:text> +/- </xsl:text>
          <xsl:call-template name="number"><xsl:with-param name="v" select="$a/inaccuracy"/></xsl:call-template>
        </xsl:if>
      </xsl:when>
      <xsl:when test="$nv-native"><xsl:value-of select="nv:number($a, 0, 'ru')"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="number"><xsl:with-param name="v" select="$a"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The last group of a cadastral number (after its last colon). -->
  <xsl:template name="cad-tail">
    <xsl:param name="cn"/>
    <xsl:choose>
      <xsl:when test="contains($cn, ':')">
        <xsl:call-template name="cad-tail"><xsl:with-param name="cn" select="substring-after($cn, ':')"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$cn"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ============================================================ soft hyphens -->

  <!-- A text with soft hyphens in the long words that narrow cells of the registry's data
       break most often (the browser engine has no Russian hyphenation of its own). -->
  <xsl:variable name="nv-soft-pairs" select="'ельскохозяйствен=ельско&#173;хозяйствен|ногофункциональн=ного&#173;функциональн|ндивидуальн=ндиви&#173;дуальн|ногоквартирн=ного&#173;квартирн|осударственн=осудар&#173;ственн|униципальн=униципаль&#173;н|роизводственн=роизвод&#173;ственн|оммунальн=оммуналь&#173;н|одоохранн=одо&#173;охранн|елекоммуникац=еле&#173;коммуникац|адиовещани=адио&#173;вещани|нергетик=нерге&#173;тик|'"/>

  <xsl:template name="soft">
    <xsl:param name="v"/>
    <xsl:choose>
      <xsl:when test="$nv-native"><xsl:value-of select="nv:replace-pairs(normalize-space($v), $nv-soft-pairs)"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="soft-replace">
          <xsl:with-param name="s" select="normalize-space($v)"/>
          <xsl:with-param name="pairs" select="$nv-soft-pairs"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="soft-replace">
    <xsl:param name="s"/>
    <xsl:param name="pairs"/>
    <xsl:variable name="pair" select="substring-before($pairs, '|')"/>
    <xsl:choose>
      <xsl:when test="$pairs = ''"><xsl:value-of select="$s"/></xsl:when>
      <!-- most texts hold none of the words: no fragment for them -->
      <xsl:when test="not(contains($s, substring-before($pair, '=')))">
        <xsl:call-template name="soft-replace">
          <xsl:with-param name="s" select="$s"/>
          <xsl:with-param name="pairs" select="substring-after($pairs, '|')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="done">
          <xsl:call-template name="replace-all">
            <xsl:with-param name="s" select="$s"/>
            <xsl:with-param name="from" select="substring-before($pair, '=')"/>
            <xsl:with-param name="to" select="substring-after($pair, '=')"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:call-template name="soft-replace">
          <xsl:with-param name="s" select="string($done)"/>
          <xsl:with-param name="pairs" select="substring-after($pairs, '|')"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="replace-all">
    <xsl:param name="s"/>
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:choose>
      <xsl:when test="contains($s, $from)">
        <xsl:value-of select="concat(substring-before($s, $from), $to)"/>
        <xsl:call-template name="replace-all">
          <xsl:with-param name="s" select="substring-after($s, $from)"/>
          <xsl:with-param name="from" select="$from"/>
          <xsl:with-param name="to" select="$to"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ============================================================ object kinds -->

  <xsl:template name="kind-by-code">
    <xsl:param name="code"/>
    <xsl:choose>
      <xsl:when test="$code = '002001001000'">Земельный участок</xsl:when>
      <xsl:when test="$code = '002001002000'">Здание</xsl:when>
      <xsl:when test="$code = '002001003000'">Помещение</xsl:when>
      <xsl:when test="$code = '002001004000'">Сооружение</xsl:when>
      <xsl:when test="$code = '002001004001'">Линейное сооружение</xsl:when>
      <xsl:when test="$code = '002001004002'">Условная часть линейного сооружения</xsl:when>
      <xsl:when test="$code = '002001005000'">Объект незавершенного строительства</xsl:when>
      <xsl:when test="$code = '002001006000'">Предприятие как имущественный комплекс</xsl:when>
      <xsl:when test="$code = '002001007000'">Единый недвижимый комплекс</xsl:when>
      <xsl:when test="$code = '002001009000'">Машино-место</xsl:when>
      <xsl:when test="$code = '002001010000'">Иной объект недвижимости</xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="kind-by-record">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="$name = 'land_record'">Земельный участок</xsl:when>
      <xsl:when test="$name = 'build_record'">Здание</xsl:when>
      <xsl:when test="$name = 'room_record' or $name = 'premises_record'">Помещение</xsl:when>
      <xsl:when test="$name = 'construction_record'">Сооружение</xsl:when>
      <xsl:when test="$name = 'object_under_construction_record'">Объект незавершенного строительства</xsl:when>
      <xsl:when test="$name = 'car_parking_space_record'">Машино-место</xsl:when>
      <xsl:when test="$name = 'unified_real_estate_complex_record'">Единый недвижимый комплекс</xsl:when>
      <xsl:when test="$name = 'enterprise_as_property_complex_record'">Предприятие как имущественный комплекс</xsl:when>
      <xsl:otherwise>Объект недвижимости</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ============================================================ addresses -->

  <!-- The address cell as the forms print it: the readable address when the extract has one
       (it already says what the parts say, a landmark included); otherwise the parts that have
       values (FIAS levels as "тип наименование", codes under their names). The usual parts
       have templates of their own (mode "addr": a cadastral plan has an address per object);
       anything else goes through the walker. -->
  <xsl:template name="address">
    <xsl:param name="a"/>
    <xsl:variable name="readable" select="$a/address/readable_address[normalize-space(.) != '']
                                          | $a/address/address/readable_address[normalize-space(.) != '']
                                          | $a/readable_address[normalize-space(.) != '']"/>
    <xsl:choose>
      <xsl:when test="$readable">
        <xsl:for-each select="$readable">
          <span class="line"><xsl:value-of select="normalize-space(.)"/></span>
        </xsl:for-each>
        <!-- a landmark the readable address does not already name -->
        <xsl:for-each select="$a/rel_position[normalize-space(ref_point_name | location_description) != '']
                              [not(contains(normalize-space($readable[1]), normalize-space(ref_point_name)))]">
          <span class="line">
            <xsl:text>Местоположение установлено относительно ориентира</xsl:text>
            <xsl:choose>
              <xsl:when test="normalize-space(in_boundaries_mark) = '1' or normalize-space(in_boundaries_mark) = 'true'">, расположенного в границах участка</xsl:when>
              <xsl:when test="normalize-space(in_boundaries_mark) = '0' or normalize-space(in_boundaries_mark) = 'false'">, расположенного за пределами участка</xsl:when>
            </xsl:choose>
            <xsl:text>.</xsl:text>
            <xsl:if test="normalize-space(ref_point_name) != ''">
              <xsl:text> Ориентир: </xsl:text><xsl:value-of select="normalize-space(ref_point_name)"/><xsl:text>.</xsl:text>
            </xsl:if>
            <xsl:if test="normalize-space(location_description) != ''">
              <xsl:text> </xsl:text><xsl:value-of select="normalize-space(location_description)"/>
            </xsl:if>
          </span>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="$a">
        <span class="line"><xsl:apply-templates select="$a/@* | $a/*" mode="addr"/></span>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="address | address_fias | level_settlement | detailed_level | rel_position | location" mode="addr">
    <xsl:apply-templates select="@* | *" mode="addr"/>
  </xsl:template>
  <xsl:template match="readable_address" mode="addr"/>
  <xsl:template match="okato | kladr | oktmo | fias | postal_code | other | ref_point_name | location_description
                       | position_description | position_descrition" mode="addr">
    <xsl:if test="normalize-space(.) != ''">
      <span class="ri"><span class="rk"><xsl:call-template name="label"/>:</span><xsl:text> </xsl:text><xsl:value-of select="normalize-space(.)"/></span>
    </xsl:if>
  </xsl:template>
  <xsl:template match="region[code or value][not(*[not(self::code or self::value)])] | address_type[code or value][not(*[not(self::code or self::value)])]" mode="addr">
    <xsl:if test="normalize-space(.) != ''">
      <span class="ri"><span class="rk"><xsl:call-template name="label"/>:</span><xsl:text> </xsl:text><xsl:call-template name="value"/></span>
    </xsl:if>
  </xsl:template>
  <xsl:template match="*[count(*) = 2 and *[starts-with(local-name(), 'type_')] and *[starts-with(local-name(), 'name_')] and not(*/*)]" mode="addr">
    <xsl:if test="normalize-space(*[starts-with(local-name(), 'name_')]) != ''"><span class="ri"><span class="rk"><xsl:call-template name="label"/>:</span><xsl:text> </xsl:text><xsl:value-of select="normalize-space(concat(*[starts-with(local-name(), 'type_')], ' ', *[starts-with(local-name(), 'name_')]))"/></span></xsl:if>
  </xsl:template>
  <xsl:template match="in_boundaries_mark" mode="addr">
    <xsl:if test="normalize-space(.) != ''">
      <span class="ri"><xsl:call-template name="in-boundaries"/></span>
    </xsl:if>
  </xsl:template>

  <!-- The landmark mark in the words of the forms: "1"/"true" in, "0"/"false" out. -->
  <xsl:template name="in-boundaries">
    <xsl:param name="v" select="normalize-space(.)"/>
    <xsl:choose>
      <xsl:when test="$v = '1' or $v = 'true'">ориентир расположен в границах участка</xsl:when>
      <xsl:when test="$v = '0' or $v = 'false'">ориентир расположен за пределами участка</xsl:when>
      <xsl:otherwise>Расположение ориентира: <xsl:value-of select="$v"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template match="* | @*" mode="addr">
    <xsl:apply-templates select="." mode="rest"><xsl:with-param name="style" select="'inline'"/></xsl:apply-templates>
  </xsl:template>

  <!-- ============================================================ persons, documents -->

  <!-- A holder (right holder, person in whose favour, …): the name first, then every other
       detail of the holder in small print. -->
  <xsl:template name="person">
    <xsl:param name="p" select="."/>
    <xsl:variable name="ind" select="($p/descendant-or-self::*[surname or patronymic])[1]"/>
    <xsl:variable name="org" select="($p/descendant-or-self::*[self::name or self::full_name][normalize-space(.) != ''])[1]"/>
    <xsl:variable name="nameparts" select="$ind/surname | $ind/name | $ind/patronymic | $org[not($ind)]"/>
    <span class="line">
      <xsl:choose>
        <xsl:when test="$ind">
          <xsl:value-of select="normalize-space(concat($ind/surname, ' ', $ind/name, ' ', $ind/patronymic))"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="value"><xsl:with-param name="n" select="$org"/></xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </span>
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="$p"/>
      <xsl:with-param name="placed" select="$nameparts"/>
      <xsl:with-param name="class" select="'line muted'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A document: "вид: наименование № номер от дата, выдан …" and its other details. -->
  <xsl:template name="document">
    <xsl:param name="d" select="."/>
    <xsl:variable name="used" select="$d/document_code | $d/document_name | $d/document_number
                                      | $d/document_date | $d/document_issuer | $d/document_series"/>
    <span class="line">
      <xsl:if test="$d/document_code">
        <xsl:call-template name="value"><xsl:with-param name="n" select="$d/document_code"/></xsl:call-template>
        <xsl:if test="normalize-space($d/document_name) != ''">: </xsl:if>
      </xsl:if>
      <xsl:value-of select="normalize-space($d/document_name)"/>
      <xsl:if test="normalize-space($d/document_series) != ''">
        <xsl:text>, серия </xsl:text><xsl:value-of select="normalize-space($d/document_series)"/>
      </xsl:if>
      <xsl:if test="normalize-space($d/document_number) != ''">
        <xsl:if test="not(starts-with(normalize-space($d/document_number), '№'))"><xsl:text> №</xsl:text></xsl:if>
        <xsl:text> </xsl:text><xsl:value-of select="normalize-space($d/document_number)"/>
      </xsl:if>
      <xsl:if test="normalize-space($d/document_date) != ''">
        <xsl:text> от </xsl:text>
        <xsl:call-template name="date"><xsl:with-param name="v" select="$d/document_date"/></xsl:call-template>
      </xsl:if>
      <xsl:if test="normalize-space($d/document_issuer) != ''">
        <xsl:text>, выдан: </xsl:text><xsl:value-of select="normalize-space($d/document_issuer)"/>
      </xsl:if>
    </span>
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="$d"/>
      <xsl:with-param name="placed" select="$used"/>
      <xsl:with-param name="class" select="'line muted'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- ============================================================ long tables -->

  <!-- Opens a block that the browser may skip laying out while it is off screen. -->
  <xsl:template name="cv-style">
    <xsl:param name="rows"/>
    <xsl:param name="row-height" select="18"/>
    <xsl:value-of select="concat('contain-intrinsic-size: auto ', round($rows * $row-height + 30), 'px')"/>
  </xsl:template>

  <!-- ============================================================ "Прочие сведения" -->

  <!-- A section "Прочие сведения" with a row for every unplaced leaf below the nodes. -->
  <xsl:template name="rest-section">
    <xsl:param name="nodes"/>
    <xsl:param name="placed" select="/.."/>
    <xsl:param name="title" select="'Прочие сведения'"/>
    <xsl:param name="with-attributes" select="true()"/>
    <xsl:variable name="rows">
      <xsl:for-each select="$nodes">
        <xsl:choose>
          <xsl:when test="$nv-native">
            <xsl:apply-templates select="nv:unplaced(., $placed)[$with-attributes or self::*]" mode="rest">
              <xsl:with-param name="placed" select="$placed"/>
            </xsl:apply-templates>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="$with-attributes">
              <xsl:apply-templates select="@*" mode="rest">
                <xsl:with-param name="placed" select="$placed"/>
              </xsl:apply-templates>
            </xsl:if>
            <xsl:apply-templates select="*" mode="rest">
              <xsl:with-param name="placed" select="$placed"/>
            </xsl:apply-templates>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
    </xsl:variable>
    <xsl:if test="normalize-space($rows) != ''">
      <div class="keep">
        <h3 class="rest"><xsl:value-of select="$title"/></h3>
        <table class="kv rest">
          <xsl:copy-of select="$rows"/>
        </table>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- The unplaced leaves below the nodes as "label: value; label: value" in one span
       (an empty span when there are none). -->
  <xsl:template name="rest-inline">
    <xsl:param name="nodes"/>
    <xsl:param name="placed" select="/.."/>
    <xsl:param name="class" select="'muted'"/>
    <xsl:param name="prefix" select="''"/>
    <xsl:choose>
      <xsl:when test="not($nodes)"/>
      <!-- nothing to print, as the program tells at once: the empty span -->
      <xsl:when test="$nv-native and not(nv:unplaced($nodes, $placed))">
        <xsl:if test="$prefix = ''"><span class="{$class}"/></xsl:if>
      </xsl:when>
      <!-- a prefix only when there is something to follow it -->
      <xsl:when test="$prefix != ''">
        <xsl:variable name="items">
          <xsl:call-template name="rest-items">
            <xsl:with-param name="nodes" select="$nodes"/>
            <xsl:with-param name="placed" select="$placed"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:if test="normalize-space($items) != ''">
          <span class="{$class}"><xsl:value-of select="$prefix"/><xsl:copy-of select="$items"/></span>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <span class="{$class}">
          <xsl:call-template name="rest-items">
            <xsl:with-param name="nodes" select="$nodes"/>
            <xsl:with-param name="placed" select="$placed"/>
          </xsl:call-template>
        </span>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The walker's "label: value" items for the unplaced leaves below the nodes. -->
  <xsl:template name="rest-items">
    <xsl:param name="nodes"/>
    <xsl:param name="placed"/>
    <xsl:choose>
      <xsl:when test="$nv-native and $nv-labels">
        <xsl:copy-of select="nv:rest-items($nodes, $placed, $nv-labels)"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$nodes">
          <xsl:apply-templates select="@*|*" mode="rest">
            <xsl:with-param name="placed" select="$placed"/>
            <xsl:with-param name="style" select="'inline'"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The walker. Strings are built with select expressions (no result tree fragments): this
       runs for every element of a large cadastral plan. -->
  <xsl:template match="*" mode="rest">
    <xsl:param name="placed" select="/.."/>
    <xsl:param name="chain" select="''"/>
    <xsl:param name="style" select="'rows'"/>
    <xsl:param name="parent" select="''"/>
    <xsl:if test="count(. | $placed) != count($placed)">
      <xsl:variable name="own-label"><xsl:call-template name="label"/></xsl:variable>
      <!-- "Реестровый номер границы / Реестровый номер" reads as the parent's label alone -->
      <xsl:variable name="own" select="substring($own-label, 1, string-length($own-label) * not($parent != '' and starts-with($parent, $own-label)))"/>
      <xsl:variable name="with-own" select="concat($chain, $own)"/>
      <xsl:variable name="label"
          select="concat(substring($with-own, 1, string-length($with-own) * ($own != '')),
                         substring($chain, 1, (string-length($chain) - 3) * ($own = '')))"/>
      <xsl:choose>
        <!-- coded item: its value (or code) -->
        <xsl:when test="(code or value) and not(*[not(self::code or self::value)]) and not(*/*)">
          <xsl:if test="normalize-space(.) != '' and not((code | value)[count(. | $placed) = count($placed)])">
            <xsl:call-template name="rest-item">
              <xsl:with-param name="label" select="$label"/>
              <xsl:with-param name="style" select="$style"/>
                <xsl:with-param name="how" select="'coded'"/>
            </xsl:call-template>
          </xsl:if>
        </xsl:when>
        <!-- a FIAS level: type_xxx + name_xxx as "тип наименование" -->
        <xsl:when test="count(*) = 2 and *[starts-with(local-name(), 'type_')] and *[starts-with(local-name(), 'name_')] and not(*/*)">
          <xsl:call-template name="rest-item">
            <xsl:with-param name="label" select="$label"/>
            <xsl:with-param name="style" select="$style"/>
            <xsl:with-param name="how" select="'pair'"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="* or @*">
          <xsl:apply-templates select="@*|*" mode="rest">
            <xsl:with-param name="placed" select="$placed"/>
            <xsl:with-param name="chain" select="concat($chain, substring(concat($own, ' / '), 1, 1000 * ($own != '')))"/>
            <xsl:with-param name="style" select="$style"/>
            <xsl:with-param name="parent" select="$own-label"/>
          </xsl:apply-templates>
        </xsl:when>
        <xsl:when test="normalize-space(.) != ''">
          <xsl:call-template name="rest-item">
            <xsl:with-param name="label" select="$label"/>
            <xsl:with-param name="style" select="$style"/>
          </xsl:call-template>
        </xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <xsl:template match="@*" mode="rest">
    <xsl:param name="placed" select="/.."/>
    <xsl:param name="chain" select="''"/>
    <xsl:param name="style" select="'rows'"/>
    <xsl:if test="normalize-space(.) != '' and count(. | $placed) != count($placed)">
      <xsl:variable name="own"><xsl:call-template name="label"/></xsl:variable>
      <xsl:call-template name="rest-item">
        <xsl:with-param name="label" select="concat($chain, $own)"/>
        <xsl:with-param name="style" select="$style"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- One "label: value" of the walker for the context node; how: plain, coded or pair. -->
  <xsl:template name="rest-item">
    <xsl:param name="label"/>
    <xsl:param name="style"/>
    <xsl:param name="how" select="'plain'"/>
    <xsl:choose>
      <xsl:when test="$style = 'inline'">
        <span class="ri"><span class="rk" title="{local-name()}"><xsl:call-template name="rest-label"><xsl:with-param name="label" select="$label"/></xsl:call-template>:</span><xsl:text> </xsl:text><xsl:call-template name="rest-value"><xsl:with-param name="how" select="$how"/></xsl:call-template></span>
      </xsl:when>
      <xsl:otherwise>
        <tr><th title="{local-name()}"><xsl:call-template name="rest-label"><xsl:with-param name="label" select="$label"/></xsl:call-template>:</th><td><xsl:call-template name="rest-value"><xsl:with-param name="how" select="$how"/></xsl:call-template></td></tr>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="rest-label">
    <xsl:param name="label"/>
    <xsl:choose>
      <xsl:when test="$label != ''"><xsl:value-of select="$label"/></xsl:when>
      <xsl:otherwise>Иные сведения</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="rest-value">
    <xsl:param name="how"/>
    <xsl:choose>
      <xsl:when test="$how = 'coded'"><xsl:call-template name="value"/></xsl:when>
      <xsl:when test="$how = 'pair'"><xsl:value-of select="normalize-space(concat(*[starts-with(local-name(), 'type_')], ' ', *[starts-with(local-name(), 'name_')]))"/></xsl:when>
      <xsl:when test="self::in_boundaries_mark"><xsl:call-template name="in-boundaries"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="plain"><xsl:with-param name="v" select="."/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The label of an element or attribute from the dictionary below; an entry without text
       marks a wrapper that adds nothing to a label. Unknown names: label-from-name. -->
  <xsl:template name="label">
    <xsl:param name="n" select="local-name()"/>
    <xsl:choose>
      <xsl:when test="$nv-labels">
        <xsl:for-each select="$nv-labels">
          <xsl:variable name="hit" select="key('nv-label', $n)"/>
          <xsl:choose>
            <xsl:when test="$hit"><xsl:value-of select="$hit[1]"/></xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="label-from-name"><xsl:with-param name="n" select="$n"/></xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="label-from-name"><xsl:with-param name="n" select="$n"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A name no dictionary knows: an element with parts adds nothing to its parts' labels;
       a value stands under a Russian caption (the page names no element in English; the
       element's own name is the caption's tooltip, see rest-item). -->
  <xsl:template name="label-from-name">
    <xsl:param name="n" select="local-name()"/>
    <xsl:if test="not(*)">Иные сведения</xsl:if>
  </xsl:template>

  <!-- ============================================================ labels -->

  <nv:labels>
    <!-- extract details -->
    <nv:l n="details_statement">Реквизиты выписки</nv:l>
    <nv:l n="group_top_requisites"/>
    <nv:l n="group_lower_requisites"/>
    <nv:l n="organ_registr_rights">Орган регистрации прав</nv:l>
    <nv:l n="date_formation">Дата формирования выписки</nv:l>
    <nv:l n="registration_number">Регистрационный номер</nv:l>
    <nv:l n="full_name_position">Полное наименование должности</nv:l>
    <nv:l n="initials_surname">Инициалы, фамилия</nv:l>
    <nv:l n="details_request">Реквизиты запроса</nv:l>
    <nv:l n="date_received_request">Дата запроса</nv:l>
    <nv:l n="date_receipt_request_reg_authority_rights">Дата поступления запроса на рассмотрение</nv:l>
    <nv:l n="recipient_statement">Получатель выписки</nv:l>
    <nv:l n="status">Статус записи</nv:l>
    <nv:l n="guid">Идентификатор документа</nv:l>
    <nv:l n="qr">Адрес проверки выписки на сайте Росреестра</nv:l>
    <!-- record and object -->
    <nv:l n="record_info"/>
    <nv:l n="registration_date">Дата регистрации</nv:l>
    <nv:l n="cancel_date">Дата прекращения (снятия с учета)</nv:l>
    <nv:l n="dates_changes"/>
    <nv:l n="date_change">Дата изменения сведений</nv:l>
    <nv:l n="object"/>
    <nv:l n="common_data"/>
    <nv:l n="cad_number">Кадастровый номер</nv:l>
    <nv:l n="quarter_cad_number">Номер кадастрового квартала</nv:l>
    <nv:l n="type">Вид</nv:l>
    <nv:l n="subtype">Вид земельного участка</nv:l>
    <nv:l n="reg_date_by_doc">Дата постановки на учет по документу</nv:l>
    <nv:l n="code">Код</nv:l>
    <nv:l n="value">Значение</nv:l>
    <nv:l n="land_record">Земельный участок</nv:l>
    <nv:l n="build_record">Здание</nv:l>
    <nv:l n="room_record">Помещение</nv:l>
    <nv:l n="premises_record">Помещение</nv:l>
    <nv:l n="construction_record">Сооружение</nv:l>
    <nv:l n="object_under_construction_record">Объект незавершенного строительства</nv:l>
    <nv:l n="car_parking_space_record">Машино-место</nv:l>
    <nv:l n="unified_real_estate_complex_record">Единый недвижимый комплекс</nv:l>
    <nv:l n="enterprise_as_property_complex_record">Предприятие как имущественный комплекс</nv:l>
    <nv:l n="special_notes">Особые отметки</nv:l>
    <!-- links to other objects -->
    <nv:l n="cad_links"/>
    <nv:l n="included_objects"/>
    <nv:l n="included_object">Объект в пределах земельного участка</nv:l>
    <nv:l n="old_numbers"/>
    <nv:l n="old_number">Ранее присвоенный номер</nv:l>
    <nv:l n="number_type">Вид номера</nv:l>
    <nv:l n="number">Номер</nv:l>
    <nv:l n="assignment_date">Дата присвоения</nv:l>
    <nv:l n="assigner">Присвоивший орган</nv:l>
    <nv:l n="ascendant_cad_numbers"/>
    <nv:l n="ascendant_cad_number">Объект, из которого образован объект</nv:l>
    <nv:l n="descendant_cad_numbers"/>
    <nv:l n="descendant_cad_number">Образованный объект</nv:l>
    <nv:l n="land_cad_numbers"/>
    <nv:l n="land_cad_number">Земельный участок, в пределах которого расположен объект</nv:l>
    <nv:l n="room_cad_numbers"/>
    <nv:l n="room_cad_number">Помещение в объекте</nv:l>
    <nv:l n="car_parking_space_cad_numbers"/>
    <nv:l n="car_parking_space_cad_number">Машино-место в объекте</nv:l>
    <nv:l n="parent_cad_number">Объект, в пределах которого расположено помещение</nv:l>
    <nv:l n="facility_cad_number">Предприятие как имущественный комплекс</nv:l>
    <nv:l n="united_cad_numbers"/>
    <nv:l n="united_cad_number">Единый недвижимый комплекс</nv:l>
    <nv:l n="common_land">Единое землепользование</nv:l>
    <nv:l n="common_land_cad_number"/>
    <nv:l n="included_cad_numbers"/>
    <nv:l n="included_cad_number">Объект в составе комплекса</nv:l>
    <nv:l n="intersected_cad_numbers">Объекты, с контурами которых пересекается контур</nv:l>
    <!-- characteristics -->
    <nv:l n="params"/>
    <nv:l n="area">Площадь</nv:l>
    <nv:l n="inaccuracy">Погрешность</nv:l>
    <nv:l n="category">Категория земель</nv:l>
    <nv:l n="permitted_use">Разрешенное использование</nv:l>
    <nv:l n="permitted_use_established"/>
    <nv:l n="by_document">По документу</nv:l>
    <nv:l n="land_use">По классификатору</nv:l>
    <nv:l n="land_use_mer">По классификатору (иной)</nv:l>
    <nv:l n="permittes_uses_grad_reg">По градостроительному регламенту</nv:l>
    <nv:l n="permitted_uses">Виды разрешенного использования</nv:l>
    <nv:l n="reg_numb_border">Реестровый номер границы</nv:l>
    <nv:l n="purpose">Назначение</nv:l>
    <nv:l n="name">Наименование</nv:l>
    <nv:l n="floors">Количество этажей</nv:l>
    <nv:l n="underground_floors">Количество подземных этажей</nv:l>
    <nv:l n="materials"/>
    <nv:l n="material">Материал наружных стен</nv:l>
    <nv:l n="year_built">Год завершения строительства</nv:l>
    <nv:l n="year_commisioning">Год ввода в эксплуатацию</nv:l>
    <nv:l n="cultural_heritage">Объект культурного наследия</nv:l>
    <nv:l n="base_parameters"/>
    <nv:l n="base_parameter">Основная характеристика</nv:l>
    <nv:l n="extension">Протяженность, м</nv:l>
    <nv:l n="depth">Глубина, м</nv:l>
    <nv:l n="occurence_depth">Глубина залегания, м</nv:l>
    <nv:l n="volume">Объем, куб. м</nv:l>
    <nv:l n="height">Высота, м</nv:l>
    <nv:l n="built_up_area">Площадь застройки, кв. м</nv:l>
    <nv:l n="degree_readiness">Степень готовности, %</nv:l>
    <nv:l n="common_property">Общее имущество собственников помещений в многоквартирном доме</nv:l>
    <nv:l n="service">Служебное помещение</nv:l>
    <nv:l n="special_type">Вид жилого помещения специализированного жилищного фонда</nv:l>
    <nv:l n="energy_efficiency_class">Класс энергетической эффективности</nv:l>
    <!-- addresses -->
    <nv:l n="address_location">Адрес (местоположение)</nv:l>
    <nv:l n="address_room">Адрес помещения</nv:l>
    <nv:l n="address"/>
    <nv:l n="address_fias"/>
    <nv:l n="level_settlement"/>
    <nv:l n="detailed_level"/>
    <nv:l n="okato">ОКАТО</nv:l>
    <nv:l n="kladr">КЛАДР</nv:l>
    <nv:l n="oktmo">ОКТМО</nv:l>
    <nv:l n="fias">ФИАС</nv:l>
    <nv:l n="postal_code">Почтовый индекс</nv:l>
    <nv:l n="region">Субъект РФ</nv:l>
    <nv:l n="district">Район</nv:l>
    <nv:l n="city">Город</nv:l>
    <nv:l n="urban_district">Внутригородской район</nv:l>
    <nv:l n="soviet_village">Сельсовет</nv:l>
    <nv:l n="locality">Населенный пункт</nv:l>
    <nv:l n="street">Улица</nv:l>
    <nv:l n="level1">Дом</nv:l>
    <nv:l n="level2">Корпус</nv:l>
    <nv:l n="level3">Строение</nv:l>
    <nv:l n="apartment">Квартира (помещение)</nv:l>
    <!-- a level's type and name alone read under the level's own label -->
    <nv:l n="type_district"/><nv:l n="name_district"/>
    <nv:l n="type_city"/><nv:l n="name_city"/>
    <nv:l n="type_urban_district"/><nv:l n="name_urban_district"/>
    <nv:l n="type_soviet_village"/><nv:l n="name_soviet_village"/>
    <nv:l n="type_locality"/><nv:l n="name_locality"/>
    <nv:l n="type_street"/><nv:l n="name_street"/>
    <nv:l n="type_level1"/><nv:l n="name_level1"/>
    <nv:l n="type_level2"/><nv:l n="name_level2"/>
    <nv:l n="type_level3"/><nv:l n="name_level3"/>
    <nv:l n="type_apartment"/><nv:l n="name_apartment"/>
    <nv:l n="type_other"/><nv:l n="name_other"/>
    <nv:l n="other">Иное</nv:l>
    <nv:l n="readable_address">Адрес</nv:l>
    <nv:l n="address_type">Тип адреса</nv:l>
    <nv:l n="rel_position"/>
    <nv:l n="in_boundaries_mark">Ориентир расположен в границах участка</nv:l>
    <nv:l n="ref_point_name">Ориентир</nv:l>
    <nv:l n="location_description">Описание местоположения</nv:l>
    <nv:l n="location">Местоположение</nv:l>
    <nv:l n="position_description">Описание местоположения</nv:l>
    <nv:l n="position_descrition">Описание местоположения</nv:l>
    <!-- cost -->
    <nv:l n="cost">Кадастровая стоимость</nv:l>
    <nv:l n="determination_date">Дата определения</nv:l>
    <nv:l n="application_date">Дата применения</nv:l>
    <!-- cadastral works -->
    <nv:l n="cad_works"/>
    <nv:l n="cad_work">Кадастровые работы</nv:l>
    <nv:l n="work_type">Вид работ</nv:l>
    <nv:l n="fio_cad_ingineer">Кадастровый инженер</nv:l>
    <nv:l n="surname">Фамилия</nv:l>
    <nv:l n="patronymic">Отчество</nv:l>
    <!-- zones, restrictions of a land plot -->
    <nv:l n="zones_and_boundaries"/>
    <nv:l n="special_use_boundaries"/>
    <nv:l n="special_use_boundary">Зона с особыми условиями использования территории</nv:l>
    <nv:l n="restrictions_encumbrances"/>
    <nv:l n="restriction_encumbrance">Ограничение прав</nv:l>
    <nv:l n="encumbrance_type">Вид ограничения</nv:l>
    <nv:l n="cad_link"/>
    <nv:l n="reg_number_border">Граница</nv:l>
    <nv:l n="name_by_doc">Наименование по документу</nv:l>
    <nv:l n="type_zone">Вид зоны</nv:l>
    <nv:l n="content_restrict_encumbrances">Содержание ограничения</nv:l>
    <nv:l n="starting_date">Дата начала действия</nv:l>
    <nv:l n="underlying_docs"/>
    <nv:l n="underlying_documents"/>
    <nv:l n="underlying_document">Документ-основание</nv:l>
    <nv:l n="document_code">Вид документа</nv:l>
    <nv:l n="document_name">Наименование документа</nv:l>
    <nv:l n="document_number">Номер документа</nv:l>
    <nv:l n="document_date">Дата документа</nv:l>
    <nv:l n="document_issuer">Выдавший орган</nv:l>
    <nv:l n="document_series">Серия</nv:l>
    <!-- parts -->
    <nv:l n="object_parts"/>
    <nv:l n="object_part">Часть объекта</nv:l>
    <nv:l n="part_number">Учетный номер части</nv:l>
    <nv:l n="mnemonic">Обозначение части</nv:l>
    <nv:l n="entry_date">Дата внесения сведений</nv:l>
    <nv:l n="content_restrictions">Содержание ограничения</nv:l>
    <nv:l n="content">Содержание</nv:l>
    <nv:l n="reg_number">Реестровый номер</nv:l>
    <!-- contours and points -->
    <nv:l n="contours_location"/>
    <nv:l n="b_contours_location"/>
    <nv:l n="contours"/>
    <nv:l n="contour">Контур</nv:l>
    <nv:l n="number_pp">Номер контура</nv:l>
    <nv:l n="entity_spatial"/>
    <nv:l n="sk_id">Система координат</nv:l>
    <nv:l n="spatials_elements"/>
    <nv:l n="spatial_element"/>
    <nv:l n="ordinates"/>
    <nv:l n="ordinate">Точка</nv:l>
    <nv:l n="x">X</nv:l>
    <nv:l n="y">Y</nv:l>
    <nv:l n="ord_nmb">Номер точки</nv:l>
    <nv:l n="num_geopoint">Номер характерной точки</nv:l>
    <nv:l n="delta_geopoint">Средняя квадратическая погрешность, м</nv:l>
    <nv:l n="geopoint_zacrep">Описание закрепления на местности</nv:l>
    <nv:l n="geopoint_opred">Метод определения координат</nv:l>
    <nv:l n="r">Радиус, м</nv:l>
    <nv:l n="borders"/>
    <nv:l n="border">Часть границы</nv:l>
    <nv:l n="by_definition"/>
    <nv:l n="nmb_contour">Номер контура</nv:l>
    <nv:l n="point1">Начальная точка</nv:l>
    <nv:l n="point2">Конечная точка</nv:l>
    <nv:l n="direction_angle">Дирекционный угол</nv:l>
    <nv:l n="horizontal_distance">Горизонтальное проложение, м</nv:l>
    <nv:l n="cadastral_numbs_adjacent_parcels"/>
    <nv:l n="cadastral_numb_adjacent_parcel">Смежный участок</nv:l>
    <!-- rights -->
    <nv:l n="right_records"/>
    <nv:l n="right_record">Право</nv:l>
    <nv:l n="right_data"/>
    <nv:l n="right_type">Вид права</nv:l>
    <nv:l n="right_number">Номер регистрации</nv:l>
    <nv:l n="share_description">Доля в праве</nv:l>
    <nv:l n="share_text">Доля в праве</nv:l>
    <nv:l n="shares"/>
    <nv:l n="share">Доля в праве</nv:l>
    <nv:l n="numerator">Числитель</nv:l>
    <nv:l n="denominator">Знаменатель</nv:l>
    <nv:l n="right_holders"/>
    <nv:l n="right_holder">Правообладатель</nv:l>
    <nv:l n="individual"/>
    <nv:l n="birth_date">Дата рождения</nv:l>
    <nv:l n="birth_place">Место рождения</nv:l>
    <nv:l n="citizenship">Гражданство</nv:l>
    <nv:l n="person_citizenship_country"/>
    <nv:l n="citizenship_country"/>
    <nv:l n="snils">СНИЛС</nv:l>
    <nv:l n="identity_doc">Документ, удостоверяющий личность</nv:l>
    <nv:l n="contacts"/>
    <nv:l n="mailing_addess">Почтовый адрес</nv:l>
    <nv:l n="mailing_address">Почтовый адрес</nv:l>
    <nv:l n="email">Электронная почта</nv:l>
    <nv:l n="legal_entity"/>
    <nv:l n="entity"/>
    <nv:l n="resident"/>
    <nv:l n="not_resident"/>
    <nv:l n="inn">ИНН</nv:l>
    <nv:l n="ogrn">ОГРН</nv:l>
    <nv:l n="kpp">КПП</nv:l>
    <nv:l n="incorporation_form">Организационно-правовая форма</nv:l>
    <nv:l n="incorporate_country">Страна регистрации</nv:l>
    <nv:l n="public_formation">Публично-правовое образование</nv:l>
    <nv:l n="public_formation_info"/>
    <!-- rows of the rights section -->
    <nv:l n="personal_participations">Сведения о невозможности государственной регистрации без личного участия правообладателя или его законного представителя</nv:l>
    <nv:l n="personal_participation"/>
    <nv:l n="inability_info"/>
    <nv:l n="origin_content">Содержание</nv:l>
    <nv:l n="holders_related_lands">Сведения об адресах правообладателей смежных земельных участков</nv:l>
    <nv:l n="holder_related_land"/>
    <nv:l n="legal_claims">Заявленные в судебном порядке права требования</nv:l>
    <nv:l n="objections">Сведения о возражении в отношении зарегистрированного права</nv:l>
    <nv:l n="shares_equity_construction">Договоры участия в долевом строительстве</nv:l>
    <nv:l n="equity_participants_info">Участники долевого строительства по договорам участия в долевом строительстве</nv:l>
    <nv:l n="reinstatement">Восстановление права на основании судебного акта</nv:l>
    <nv:l n="prev_registration_date">Дата ранее произведенной государственной регистрации права</nv:l>
    <nv:l n="additional_encumbrance_info">Дополнительные сведения об ограничении (обременении)</nv:l>
    <nv:l n="servitude">Сервитут</nv:l>
    <nv:l n="servitude_kind">Вид сервитута</nv:l>
    <nv:l n="servitude_condition">Условия сервитута</nv:l>
    <nv:l n="restricted_rights_parties"/>
    <nv:l n="restricted_rights_party">Лицо, в пользу которого установлено ограничение</nv:l>
    <nv:l n="subject"/>
    <nv:l n="another">Иное лицо</nv:l>
    <nv:l n="another_type">Вид иного лица</nv:l>
    <nv:l n="undefined">Лицо не определено</nv:l>
    <nv:l n="public_servitude">Публичный сервитут</nv:l>
    <nv:l n="share_bal_hectare">Доля в праве, баллогектаров</nv:l>
    <nv:l n="share_hectare">Доля в праве, га</nv:l>
    <nv:l n="bal_hectare">Баллогектаров</nv:l>
    <nv:l n="hectare">Гектаров</nv:l>
    <nv:l n="share_unknown">Размер доли в праве не указан</nv:l>
    <nv:l n="third_party_consents"/>
    <nv:l n="third_party_consent">Регистрация без необходимого согласия третьего лица, органа</nv:l>
    <nv:l n="restrict_records"/>
    <nv:l n="restrict_record">Ограничение прав и обременение</nv:l>
    <nv:l n="restrictions_encumbrances_data"/>
    <nv:l n="restriction_encumbrance_number">Номер государственной регистрации</nv:l>
    <nv:l n="restriction_encumbrance_type">Вид ограничения (обременения)</nv:l>
    <nv:l n="period">Срок</nv:l>
    <nv:l n="period_info"/>
    <nv:l n="start_date">Дата начала</nv:l>
    <nv:l n="end_date">Дата окончания</nv:l>
    <nv:l n="deal_validity_time">Срок действия</nv:l>
    <nv:l n="restricting_rights"/>
    <nv:l n="restricting_right">Ограничиваемое право</nv:l>
    <nv:l n="restrict_parties">Лица, в пользу которых установлено ограничение</nv:l>
    <nv:l n="state_expropriation">Изъятие для государственных или муниципальных нужд</nv:l>
    <nv:l n="deal_records"/>
    <nv:l n="deal_record">Сделка без необходимого в силу закона согласия третьего лица, органа</nv:l>
    <nv:l n="ownerless_right_record">Сведения о праве (бесхозяйное имущество)</nv:l>
    <nv:l n="changes">Прекращение права</nv:l>
    <nv:l n="fixed_at">Дата прекращения</nv:l>
    <nv:l n="base_data"/>
    <!-- floors and plans -->
    <nv:l n="location_in_build"/>
    <nv:l n="level">Этаж</nv:l>
    <nv:l n="floor_type">Тип этажа</nv:l>
    <nv:l n="floor">Номер этажа</nv:l>
    <nv:l n="plans"/>
    <nv:l n="plan">План</nv:l>
    <nv:l n="file_link">Файл плана</nv:l>
    <nv:l n="file_ref"/>
    <nv:l n="file_storage_path"/>
    <nv:l n="path">Файл плана</nv:l>
    <nv:l n="room_records">Помещения в объекте</nv:l>
    <nv:l n="car_parking_space_records">Машино-места в объекте</nv:l>
    <!-- cadastral plan of territory -->
    <nv:l n="cadastral_blocks"/>
    <nv:l n="cadastral_block">Кадастровый квартал</nv:l>
    <nv:l n="cadastral_number">Номер кадастрового квартала</nv:l>
    <nv:l n="area_quarter">Площадь кадастрового квартала</nv:l>
    <nv:l n="area_qurter">Площадь кадастрового квартала</nv:l>
    <nv:l n="unit">Единица измерения</nv:l>
    <nv:l n="record_data"/>
    <nv:l n="land_records"/>
    <nv:l n="build_records"/>
    <nv:l n="construction_records"/>
    <nv:l n="object_under_construction_records"/>
    <nv:l n="spatial_data">Граница кадастрового квартала</nv:l>
    <nv:l n="zones_and_territories_boundaries"/>
    <nv:l n="zones_and_territories_record">Зона, территория, граница</nv:l>
    <nv:l n="b_object_zones_and_territories"/>
    <nv:l n="b_object"/>
    <nv:l n="type_boundary">Вид объекта</nv:l>
    <!-- boundaries and zones -->
    <nv:l n="boundary_record"/>
    <nv:l n="municipal_boundary">Граница муниципального образования</nv:l>
    <nv:l n="decisions_requisites"/>
    <nv:l n="decision_requisites">Решение</nv:l>
    <nv:l n="map_plan_information">Картографический материал</nv:l>
    <nv:l n="date_reg">Дата</nv:l>
    <nv:l n="zone_territory_coastline_surveying"/>
    <nv:l n="zones_and_territories"/>
    <nv:l n="description">Описание</nv:l>
    <nv:l n="index">Индекс</nv:l>
    <nv:l n="authority_decision">Орган, принявший решение</nv:l>
    <nv:l n="included_parcels">Земельные участки в границах</nv:l>
  </nv:labels>

</xsl:stylesheet>
