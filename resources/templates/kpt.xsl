<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: "Кадастровый план территории" (extract_cadastral_plan_territory).
  Per cadastral quarter: a summary, a plan of the quarter, tables per kind of object (land plots,
  buildings, constructions, unfinished objects, other records, zones and boundaries) and the
  coordinates of every contour. Long tables come in blocks of 100 rows that the browser may skip
  laying out while they are off screen (content-visibility), so that a plan of several megabytes
  opens quickly; printing lays everything out.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:nv="urn:norvalis:templates" exclude-result-prefixes="nv">

  <xsl:include href="common.xsl"/>
  <xsl:include href="plan.xsl"/>

  <xsl:variable name="blocks" select="/*/cadastral_blocks/cadastral_block"/>

  <xsl:template match="/">
    <html lang="ru">
      <xsl:call-template name="head">
        <xsl:with-param name="title">
          <xsl:text>Кадастровый план территории </xsl:text>
          <xsl:for-each select="$blocks/cadastral_number">
            <xsl:if test="position() &gt; 1">, </xsl:if>
            <xsl:value-of select="normalize-space(.)"/>
          </xsl:for-each>
        </xsl:with-param>
      </xsl:call-template>
      <body>
        <div class="doc">
          <xsl:call-template name="organ"/>
          
            <h1>Кадастровый план территории</h1>
            <xsl:call-template name="basis"/>
            <xsl:call-template name="reqline"/>
          
          <xsl:for-each select="$blocks">
            <xsl:call-template name="quarter"/>
          </xsl:for-each>
          <xsl:call-template name="rest-section">
            <xsl:with-param name="nodes" select="/*"/>
            <xsl:with-param name="placed" select="$blocks | $nv-placed-statement"/>
            <xsl:with-param name="title" select="'Прочие сведения о выписке'"/>
          </xsl:call-template>
          <xsl:call-template name="signature"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <!-- ============================================================ one quarter -->

  <xsl:template name="quarter">
    <xsl:variable name="cb" select="."/>
    <xsl:variable name="base" select="record_data/base_data"/>
    <xsl:variable name="lands" select="$base/land_records/land_record"/>
    <xsl:variable name="builds" select="$base/build_records/build_record"/>
    <xsl:variable name="constructions" select="$base/construction_records/construction_record"/>
    <xsl:variable name="ons" select="$base/object_under_construction_records/object_under_construction_record"/>
    <xsl:variable name="known-lists" select="$base/land_records | $base/build_records | $base/construction_records
                                             | $base/object_under_construction_records"/>
    <xsl:variable name="other-lists" select="$base/*[not(count(. | $known-lists) = count($known-lists))][*]"/>
    <xsl:variable name="zones" select="zones_and_territories_boundaries/zones_and_territories_record"/>
    <xsl:variable name="area" select="area_quarter | area_qurter"/>
    <xsl:variable name="quarter-shape" select="spatial_data/entity_spatial"/>
    <xsl:variable name="no" select="normalize-space(cadastral_number)"/>

    <div class="part">
      
        <h2>Кадастровый квартал <xsl:value-of select="$no"/></h2>
        <h3>Общие сведения о кадастровом квартале</h3>
      
      <table class="kv">
        <tbody>
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="'Номер кадастрового квартала:'"/>
            <xsl:with-param name="value" select="$no"/>
          </xsl:call-template>
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="'Площадь кадастрового квартала:'"/>
            <xsl:with-param name="value">
              <xsl:for-each select="$area">
                <xsl:call-template name="number"><xsl:with-param name="v" select="area"/></xsl:call-template>
                <xsl:text> </xsl:text>
                <xsl:call-template name="unit"><xsl:with-param name="code" select="normalize-space(unit)"/></xsl:call-template>
                <xsl:call-template name="rest-inline">
                  <xsl:with-param name="nodes" select="."/>
                  <xsl:with-param name="placed" select="area | unit"/>
                  <xsl:with-param name="prefix" select="' '"/>
                </xsl:call-template>
              </xsl:for-each>
            </xsl:with-param>
          </xsl:call-template>
        </tbody>
      </table>
      <xsl:if test="$lands or $builds or $constructions or $ons or $other-lists or $zones">
        <table class="small" style="width:70%">
          <colgroup><col/><col style="width:25%"/></colgroup>
          <thead><tr><th>Вид объектов в кадастровом квартале</th><th>Количество</th></tr></thead>
          <tbody>
            <xsl:call-template name="count-row"><xsl:with-param name="records" select="$lands"/></xsl:call-template>
            <xsl:call-template name="count-row"><xsl:with-param name="records" select="$builds"/></xsl:call-template>
            <xsl:call-template name="count-row"><xsl:with-param name="records" select="$constructions"/></xsl:call-template>
            <xsl:call-template name="count-row"><xsl:with-param name="records" select="$ons"/></xsl:call-template>
            <xsl:for-each select="$other-lists">
              <tr><td><xsl:call-template name="list-title"/></td><td class="c"><xsl:value-of select="count(*)"/></td></tr>
            </xsl:for-each>
            <xsl:if test="$zones">
              <tr><td>Зоны, территории, границы</td><td class="c"><xsl:value-of select="count($zones)"/></td></tr>
            </xsl:if>
          </tbody>
        </table>
      </xsl:if>

      <xsl:call-template name="plan">
        <xsl:with-param name="caption" select="'План (чертеж, схема) земельных участков, зданий, сооружений, объектов незавершенного строительства, зон и границ, расположенных в кадастровом квартале'"/>
        <xsl:with-param name="frame" select="$quarter-shape"/>
        <xsl:with-param name="main" select="$lands/contours_location/contours/contour/entity_spatial"/>
        <xsl:with-param name="others" select="($builds | $constructions | $ons)/contours/contour/entity_spatial"/>
        <xsl:with-param name="zones" select="$zones/b_contours_location/contours/contour/entity_spatial"/>
        <xsl:with-param name="tags" select="$lands[contours_location]"/>
        <xsl:with-param name="numbers" select="false()"/>
        <xsl:with-param name="main-label" select="'границы земельных участков'"/>
        <xsl:with-param name="others-label" select="'контуры зданий, сооружений, объектов незавершенного строительства'"/>
        <xsl:with-param name="maxh" select="200"/>
      </xsl:call-template>
      <xsl:if test="$lands[contours_location]">
        <div class="note c">Числа на плане: последняя часть кадастрового номера земельного участка; участки, слишком малые для подписи в масштабе плана, не подписаны.</div>
      </xsl:if>
    </div>

    <xsl:if test="$lands">
      <xsl:call-template name="land-table"><xsl:with-param name="records" select="$lands"/></xsl:call-template>
    </xsl:if>
    <xsl:if test="$builds">
      <xsl:call-template name="oks-table">
        <xsl:with-param name="records" select="$builds"/>
        <xsl:with-param name="title" select="'Сведения о зданиях, расположенных в кадастровом квартале'"/>
        <xsl:with-param name="main" select="'Площадь, кв. м'"/>
        <xsl:with-param name="purpose" select="'Назначение'"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$constructions">
      <xsl:call-template name="oks-table">
        <xsl:with-param name="records" select="$constructions"/>
        <xsl:with-param name="title" select="'Сведения о сооружениях, расположенных в кадастровом квартале'"/>
        <xsl:with-param name="main" select="'Основная характеристика'"/>
        <xsl:with-param name="purpose" select="'Назначение'"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$ons">
      <xsl:call-template name="oks-table">
        <xsl:with-param name="records" select="$ons"/>
        <xsl:with-param name="title" select="'Сведения об объектах незавершенного строительства, расположенных в кадастровом квартале'"/>
        <xsl:with-param name="main" select="'Основная характеристика (проектируемое значение), степень готовности'"/>
        <xsl:with-param name="purpose" select="'Проектируемое назначение'"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:for-each select="$other-lists">
      <xsl:call-template name="generic-table">
        <xsl:with-param name="records" select="*"/>
        <xsl:with-param name="title"><xsl:call-template name="list-title"/></xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:if test="$zones">
      <xsl:call-template name="zones-table"><xsl:with-param name="records" select="$zones"/></xsl:call-template>
    </xsl:if>

    <!-- coordinates -->
    <xsl:variable name="shaped-lands" select="$lands[contours_location/contours/contour]"/>
    <xsl:variable name="shaped-oks" select="($builds | $constructions | $ons)[contours/contour]"/>
    <xsl:variable name="shaped-zones" select="$zones[b_contours_location/contours/contour]"/>
    <xsl:if test="$quarter-shape or $shaped-lands or $shaped-oks or $shaped-zones">
      <xsl:variable name="title">
        <h2>Описание местоположения границ объектов кадастрового квартала <xsl:value-of select="$no"/></h2>
      </xsl:variable>
      <div class="part long">
        <xsl:if test="$quarter-shape">
          <div class="keep">
            <xsl:copy-of select="$title"/>
            <h3>Граница кадастрового квартала</h3>
            <xsl:for-each select="$quarter-shape">
              <xsl:call-template name="points-table"/>
            </xsl:for-each>
            <xsl:call-template name="rest-inline">
              <xsl:with-param name="nodes" select="spatial_data"/>
              <xsl:with-param name="placed" select="$quarter-shape"/>
              <xsl:with-param name="class" select="'note'"/>
            </xsl:call-template>
          </div>
        </xsl:if>
        <xsl:for-each select="$shaped-lands">
          <xsl:call-template name="record-coordinates">
            <xsl:with-param name="title" select="'Земельный участок'"/>
            <xsl:with-param name="contours" select="contours_location/contours/contour"/>
            <xsl:with-param name="lead">
              <xsl:if test="position() = 1">
                <xsl:if test="not($quarter-shape)"><xsl:copy-of select="$title"/></xsl:if>
                <h3>Описание местоположения границ земельных участков</h3>
              </xsl:if>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:for-each select="$shaped-oks">
          <xsl:call-template name="record-coordinates">
            <xsl:with-param name="title"><xsl:call-template name="kind-by-record"><xsl:with-param name="name" select="local-name()"/></xsl:call-template></xsl:with-param>
            <xsl:with-param name="contours" select="contours/contour"/>
            <xsl:with-param name="lead">
              <xsl:if test="position() = 1">
                <xsl:if test="not($quarter-shape or $shaped-lands)"><xsl:copy-of select="$title"/></xsl:if>
                <h3>Описание местоположения зданий, сооружений, объектов незавершенного строительства</h3>
              </xsl:if>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:for-each select="$shaped-zones">
          <xsl:call-template name="record-coordinates">
            <xsl:with-param name="title" select="'Реестровый номер границы'"/>
            <xsl:with-param name="id" select="normalize-space(b_object_zones_and_territories/b_object/reg_numb_border)"/>
            <xsl:with-param name="contours" select="b_contours_location/contours/contour"/>
            <xsl:with-param name="lead">
              <xsl:if test="position() = 1">
                <xsl:if test="not($quarter-shape or $shaped-lands or $shaped-oks)"><xsl:copy-of select="$title"/></xsl:if>
                <h3>Описание местоположения границ зон, территорий</h3>
              </xsl:if>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:for-each>
      </div>
    </xsl:if>

    <!-- A list that holds nothing but its placed records and has no attributes leaves nothing
         for "Прочие сведения" (save one the walker shows as a type and a name): it stands in for
         its records, so that the walker does not check each record against all the others. The records of the other
         lists are taken set by set: a union of all records costs libxml2 quadratic time. -->
    <xsl:variable name="whole-lists"
        select="$base/land_records[* and not(@*) and not(*[not(self::land_record)])]
                | $base/build_records[* and not(@*) and not(*[not(self::build_record)])]
                | $base/construction_records[* and not(@*) and not(*[not(self::construction_record)])]
                | $base/object_under_construction_records[* and not(@*)
                                                          and not(*[not(self::object_under_construction_record)])]
                | $other-lists[not(@*) and not(count(*) = 2 and *[starts-with(local-name(), 'type_')]
                                               and *[starts-with(local-name(), 'name_')] and not(*/*))]
                | zones_and_territories_boundaries[* and not(@*)
                                                   and not(*[not(self::zones_and_territories_record)])]"/>
    <xsl:call-template name="rest-section">
      <xsl:with-param name="nodes" select="$cb"/>
      <xsl:with-param name="placed" select="cadastral_number | $area | spatial_data | $whole-lists
                                            | $lands[not(count(.. | $whole-lists) = count($whole-lists))]
                                            | $builds[not(count(.. | $whole-lists) = count($whole-lists))]
                                            | $constructions[not(count(.. | $whole-lists) = count($whole-lists))]
                                            | $ons[not(count(.. | $whole-lists) = count($whole-lists))]
                                            | $other-lists/*[not(count(.. | $whole-lists) = count($whole-lists))]
                                            | $zones[not(count(.. | $whole-lists) = count($whole-lists))]"/>
      <xsl:with-param name="title" select="concat('Прочие сведения о кадастровом квартале ', $no)"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A row of the summary: the kind of the records (as their type names it) and their count. -->
  <xsl:template name="count-row">
    <xsl:param name="records"/>
    <xsl:if test="$records">
      <tr>
        <td><xsl:call-template name="kind-by-record"><xsl:with-param name="name" select="local-name($records[1])"/></xsl:call-template></td>
        <td class="c"><xsl:value-of select="count($records)"/></td>
      </tr>
    </xsl:if>
  </xsl:template>

  <xsl:template name="unit">
    <xsl:param name="code"/>
    <xsl:choose>
      <xsl:when test="$code = '055'">кв. м</xsl:when>
      <xsl:when test="$code = '058'">тыс. кв. м</xsl:when>
      <xsl:when test="$code = '059'">га</xsl:when>
      <xsl:when test="$code = '061'">кв. км</xsl:when>
      <xsl:otherwise>(единица измерения: <xsl:value-of select="$code"/>)</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A heading for a list element the templates do not know: its label, else its name. -->
  <xsl:template name="list-title">
    <xsl:variable name="l"><xsl:call-template name="label"/></xsl:variable>
    <xsl:choose>
      <xsl:when test="$l != ''"><xsl:value-of select="$l"/></xsl:when>
      <xsl:otherwise>Иные сведения</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ============================================================ tables -->

  <!-- A table of records in a block the browser may skip laying out while it is off screen;
       the cells come from the row template of each kind. -->
  <xsl:template name="records-table">
    <xsl:param name="records"/>
    <xsl:param name="kind"/>
    <xsl:param name="cols"/>
    <xsl:param name="head"/>
    <div class="cv">
      <xsl:attribute name="style">
        <xsl:call-template name="cv-style">
          <xsl:with-param name="rows" select="count($records)"/>
          <xsl:with-param name="row-height" select="58"/>
        </xsl:call-template>
      </xsl:attribute>
      <table class="small">
        <xsl:copy-of select="$cols"/>
        <thead><xsl:copy-of select="$head"/></thead>
        <tbody>
          <xsl:for-each select="$records">
            <xsl:choose>
              <xsl:when test="$kind = 'land'"><xsl:call-template name="land-row"><xsl:with-param name="n" select="position()"/></xsl:call-template></xsl:when>
              <xsl:when test="$kind = 'oks'"><xsl:call-template name="oks-row"><xsl:with-param name="n" select="position()"/></xsl:call-template></xsl:when>
              <xsl:when test="$kind = 'zone'"><xsl:call-template name="zone-row"><xsl:with-param name="n" select="position()"/></xsl:call-template></xsl:when>
              <xsl:otherwise><xsl:call-template name="generic-row"><xsl:with-param name="n" select="position()"/></xsl:call-template></xsl:otherwise>
            </xsl:choose>
          </xsl:for-each>
        </tbody>
      </table>
    </div>
  </xsl:template>

  <xsl:template name="table-head">
    <xsl:param name="title"/>
    <h3><xsl:value-of select="$title"/></h3>
  </xsl:template>

  <!-- land plots -->
  <xsl:template name="land-table">
    <xsl:param name="records"/>
    <div class="part">
      <xsl:call-template name="table-head"><xsl:with-param name="title" select="'Сведения о земельных участках, расположенных в кадастровом квартале'"/></xsl:call-template>
      <xsl:call-template name="records-table">
        <xsl:with-param name="records" select="$records"/>
        <xsl:with-param name="kind" select="'land'"/>
        <xsl:with-param name="cols">
          <colgroup><col style="width:5%"/><col style="width:18%"/><col/><col style="width:13%"/><col style="width:17%"/><col style="width:10%"/><col style="width:12%"/></colgroup>
        </xsl:with-param>
        <xsl:with-param name="head">
          <tr><th>№ п/п</th><th>Кадастровый номер земельного участка</th><th>Адрес (описание местоположения)</th><th>Категория земель</th><th>Вид разрешенного использования</th><th>Площадь, кв. м</th><th>Кадастровая стоимость, руб.</th></tr>
        </xsl:with-param>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template name="land-row">
    <xsl:param name="n"/>
    <xsl:variable name="cn" select="object/common_data/cad_number"/>
    <xsl:variable name="type" select="object/common_data/type[normalize-space(code) = '002001001000' or normalize-space(value) = 'Земельный участок']"/>
    <xsl:variable name="sub" select="object/subtype"/>
    <xsl:variable name="common" select="cad_links/common_land"/>
    <xsl:variable name="addr" select="address_location"/>
    <xsl:variable name="cat" select="params/category"/>
    <xsl:variable name="use" select="params/permitted_use | params/permittes_uses_grad_reg"/>
    <xsl:variable name="area" select="params/area"/>
    <xsl:variable name="cost" select="cost/value"/>
    <tr>
      <td class="c"><xsl:value-of select="$n"/></td>
      <td>
        <xsl:value-of select="normalize-space($cn)"/>
        <xsl:if test="$sub"><span class="line muted"><xsl:call-template name="value"><xsl:with-param name="n" select="$sub"/></xsl:call-template></span></xsl:if>
        <xsl:for-each select="$common">
          <span class="line muted">
            <xsl:text>входит в единое землепользование </xsl:text>
            <xsl:call-template name="join"><xsl:with-param name="nodes" select=".//cad_number"/></xsl:call-template>
            <xsl:call-template name="rest-inline">
              <xsl:with-param name="nodes" select="."/>
              <xsl:with-param name="placed" select=".//cad_number"/>
              <xsl:with-param name="prefix" select="' '"/>
            </xsl:call-template>
          </span>
        </xsl:for-each>
      </td>
      <td><xsl:call-template name="address"><xsl:with-param name="a" select="$addr"/></xsl:call-template></td>
      <td>
        <xsl:for-each select="$cat">
          <xsl:variable name="t"><xsl:call-template name="value"><xsl:with-param name="n" select="type | self::*[not(type)]"/></xsl:call-template></xsl:variable>
          <xsl:call-template name="soft"><xsl:with-param name="v" select="$t"/></xsl:call-template>
          <xsl:call-template name="rest-inline">
            <xsl:with-param name="nodes" select="."/>
            <xsl:with-param name="placed" select="type"/>
            <xsl:with-param name="class" select="'line muted'"/>
          </xsl:call-template>
        </xsl:for-each>
      </td>
      <td>
        <xsl:variable name="doc" select="$use/permitted_use_established/by_document"/>
        <xsl:for-each select="$doc"><span class="line"><xsl:call-template name="soft"><xsl:with-param name="v" select="."/></xsl:call-template></span></xsl:for-each>
        <xsl:call-template name="rest-inline">
          <xsl:with-param name="nodes" select="$use"/>
          <xsl:with-param name="placed" select="$doc"/>
          <xsl:with-param name="class" select="'line muted'"/>
        </xsl:call-template>
      </td>
      <td class="n"><xsl:if test="$area"><xsl:call-template name="area"><xsl:with-param name="a" select="$area"/></xsl:call-template></xsl:if></td>
      <td class="n"><xsl:if test="normalize-space($cost) != ''"><xsl:call-template name="money"><xsl:with-param name="v" select="$cost"/></xsl:call-template></xsl:if></td>
    </tr>
    <xsl:call-template name="more-row">
      <xsl:with-param name="cols" select="7"/>
      <xsl:with-param name="placed" select="$cn | $type | $sub | $common | $addr | $cat | $use | $area | $cost
                                                | contours_location/contours/contour"/>
    </xsl:call-template>
  </xsl:template>

  <!-- buildings, constructions, unfinished objects -->
  <xsl:template name="oks-table">
    <xsl:param name="records"/>
    <xsl:param name="title"/>
    <xsl:param name="main"/>
    <xsl:param name="purpose"/>
    <div class="part">
      <xsl:call-template name="table-head"><xsl:with-param name="title" select="$title"/></xsl:call-template>
      <xsl:call-template name="records-table">
        <xsl:with-param name="records" select="$records"/>
        <xsl:with-param name="kind" select="'oks'"/>
        <xsl:with-param name="cols">
          <colgroup><col style="width:5%"/><col style="width:18%"/><col/><col style="width:16%"/><col style="width:16%"/><col style="width:12%"/></colgroup>
        </xsl:with-param>
        <xsl:with-param name="head">
          <tr><th>№ п/п</th><th>Кадастровый номер</th><th>Адрес (описание местоположения)</th><th><xsl:value-of select="$main"/></th><th><xsl:value-of select="$purpose"/></th><th>Кадастровая стоимость, руб.</th></tr>
        </xsl:with-param>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template name="oks-row">
    <xsl:param name="n"/>
    <xsl:variable name="kind-name"><xsl:call-template name="kind-by-record"><xsl:with-param name="name" select="local-name()"/></xsl:call-template></xsl:variable>
    <xsl:variable name="cn" select="object/common_data/cad_number"/>
    <xsl:variable name="type" select="object/common_data/type[normalize-space(value) = $kind-name]"/>
    <!-- one real sample nests params, cost and address under object -->
    <xsl:variable name="params" select="params | object/params"/>
    <xsl:variable name="addr" select="address_location | object/address_location"/>
    <xsl:variable name="cost" select="cost/value | object/cost/value"/>
    <xsl:variable name="area" select="$params/area"/>
    <xsl:variable name="base" select="$params/base_parameters"/>
    <xsl:variable name="ready" select="$params/degree_readiness"/>
    <xsl:variable name="purpose" select="$params/purpose"/>
    <tr>
      <td class="c"><xsl:value-of select="$n"/></td>
      <td><xsl:value-of select="normalize-space($cn)"/></td>
      <td><xsl:call-template name="address"><xsl:with-param name="a" select="$addr"/></xsl:call-template></td>
      <td>
        <xsl:if test="normalize-space($area) != ''">
          <span class="line"><xsl:if test="$base">площадь </xsl:if><xsl:call-template name="area"><xsl:with-param name="a" select="$area"/></xsl:call-template></span>
        </xsl:if>
        <xsl:for-each select="$base/base_parameter/*">
          <span class="line">
            <xsl:call-template name="label"/>
            <xsl:text>: </xsl:text>
            <xsl:call-template name="number"><xsl:with-param name="v" select="."/></xsl:call-template>
          </span>
        </xsl:for-each>
        <xsl:call-template name="rest-inline">
          <xsl:with-param name="nodes" select="$base"/>
          <xsl:with-param name="placed" select="$base/base_parameter/*"/>
          <xsl:with-param name="class" select="'line muted'"/>
        </xsl:call-template>
        <xsl:if test="normalize-space($ready) != ''">
          <span class="line">степень готовности <xsl:value-of select="normalize-space($ready)"/> %</span>
        </xsl:if>
      </td>
      <td><xsl:if test="$purpose"><xsl:call-template name="value"><xsl:with-param name="n" select="$purpose"/></xsl:call-template></xsl:if></td>
      <td class="n"><xsl:if test="normalize-space($cost) != ''"><xsl:call-template name="money"><xsl:with-param name="v" select="$cost"/></xsl:call-template></xsl:if></td>
    </tr>
    <xsl:call-template name="more-row">
      <xsl:with-param name="cols" select="6"/>
      <xsl:with-param name="placed" select="$cn | $type | $addr | $cost | $area | $base | $ready | $purpose | contours/contour"/>
    </xsl:call-template>
  </xsl:template>

  <!-- zones, territories and boundaries -->
  <xsl:template name="zones-table">
    <xsl:param name="records"/>
    <div class="part">
      <xsl:call-template name="table-head"><xsl:with-param name="title" select="'Сведения о зонах, территориях и границах, расположенных в кадастровом квартале'"/></xsl:call-template>
      <xsl:call-template name="records-table">
        <xsl:with-param name="records" select="$records"/>
        <xsl:with-param name="kind" select="'zone'"/>
        <xsl:with-param name="cols">
          <colgroup><col style="width:5%"/><col style="width:20%"/><col/><col style="width:16%"/></colgroup>
        </xsl:with-param>
        <xsl:with-param name="head">
          <tr><th>№ п/п</th><th>Реестровый номер границы</th><th>Вид объекта реестра границ</th><th>Дата внесения сведений</th></tr>
        </xsl:with-param>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template name="zone-row">
    <xsl:param name="n"/>
    <xsl:variable name="obj" select="b_object_zones_and_territories/b_object"/>
    <xsl:variable name="reg" select="$obj/reg_numb_border"/>
    <xsl:variable name="type" select="$obj/type_boundary"/>
    <xsl:variable name="date" select="record_info/registration_date"/>
    <tr>
      <td class="c"><xsl:value-of select="$n"/></td>
      <td><xsl:value-of select="normalize-space($reg)"/></td>
      <td><xsl:if test="$type"><xsl:call-template name="value"><xsl:with-param name="n" select="$type"/></xsl:call-template></xsl:if></td>
      <td class="c"><xsl:call-template name="date"><xsl:with-param name="v" select="$date"/></xsl:call-template></td>
    </tr>
    <xsl:call-template name="more-row">
      <xsl:with-param name="cols" select="4"/>
      <xsl:with-param name="placed" select="$reg | $type | $date | b_contours_location/contours/contour"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The record's unplaced details in a row of their own below it, when it has any. -->
  <xsl:template name="more-row">
    <xsl:param name="cols"/>
    <xsl:param name="placed"/>
    <xsl:if test="not($nv-native) or nv:unplaced(., $placed)">
    <xsl:variable name="more">
      <xsl:call-template name="rest-inline">
        <xsl:with-param name="nodes" select="."/>
        <xsl:with-param name="placed" select="$placed"/>
        <xsl:with-param name="class" select="''"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:if test="normalize-space($more) != ''">
      <tr class="more"><td/><td colspan="{$cols - 1}"><span class="rk">Прочие сведения: </span><xsl:copy-of select="$more"/></td></tr>
    </xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- any other list of records: its cadastral number (or first text) and every detail -->
  <xsl:template name="generic-table">
    <xsl:param name="records"/>
    <xsl:param name="title"/>
    <div class="part">
      <xsl:call-template name="table-head"><xsl:with-param name="title" select="$title"/></xsl:call-template>
      <xsl:call-template name="records-table">
        <xsl:with-param name="records" select="$records"/>
        <xsl:with-param name="kind" select="'generic'"/>
        <xsl:with-param name="cols"><colgroup><col style="width:5%"/><col style="width:18%"/><col/></colgroup></xsl:with-param>
        <xsl:with-param name="head"><tr><th>№ п/п</th><th>Кадастровый номер (обозначение)</th><th>Сведения</th></tr></xsl:with-param>
      </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template name="generic-row">
    <xsl:param name="n"/>
    <xsl:variable name="id" select="(.//cad_number | .//reg_numb_border)[1]"/>
    <tr>
      <td class="c"><xsl:value-of select="$n"/></td>
      <td><xsl:value-of select="normalize-space($id)"/></td>
      <td>
        <xsl:call-template name="rest-inline">
          <xsl:with-param name="nodes" select="."/>
          <xsl:with-param name="placed" select="$id"/>
          <xsl:with-param name="class" select="''"/>
        </xsl:call-template>
      </td>
    </tr>
  </xsl:template>

  <!-- ============================================================ coordinates -->

  <xsl:template name="record-coordinates">
    <xsl:param name="title"/>
    <xsl:param name="id" select="normalize-space(object/common_data/cad_number)"/>
    <xsl:param name="contours"/>
    <xsl:param name="lead" select="/.."/>
    <div class="cv">
      <xsl:attribute name="style">
        <xsl:call-template name="cv-style">
          <xsl:with-param name="rows" select="count($contours/entity_spatial/spatials_elements/spatial_element/ordinates/ordinate) + 4 * count($contours)"/>
        </xsl:call-template>
      </xsl:attribute>
      <xsl:for-each select="$contours">
        <xsl:call-template name="contour-block">
          <xsl:with-param name="lead">
            <xsl:if test="position() = 1">
              <xsl:copy-of select="$lead"/>
              <h4><xsl:value-of select="$title"/><xsl:text> </xsl:text><xsl:value-of select="$id"/></h4>
            </xsl:if>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:for-each>
    </div>
  </xsl:template>

</xsl:stylesheet>
