<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: "Выписка из ЕГРН об объекте недвижимости" (extract_about_property_*: land, build,
  room, construction, under_construction, car_parking_space, unified_real_estate_complex).
  base-params.xsl imports this module and sets $brief for the "основные характеристики" form.

  Sections as the registry's form numbers them: 1 characteristics, 2 rights; land: 3 location
  (plan, boundary parts, points), 4 parts; buildings, constructions, unfinished objects: 5 location,
  6 parts, 7 rooms and parking spaces within; rooms: 8 floor plan, 9 parts; parking spaces:
  8 floor plan, 10 location.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:include href="common.xsl"/>
  <xsl:include href="plan.xsl"/>
  <xsl:include href="rights.xsl"/>

  <xsl:variable name="brief" select="false()"/>

  <xsl:variable name="R" select="/*/*[substring(local-name(), string-length(local-name()) - 6) = '_record'
                                      and not(self::ownerless_right_record)][1]"/>
  <xsl:variable name="rec" select="local-name($R)"/>
  <xsl:variable name="kind">
    <xsl:choose>
      <xsl:when test="$rec = 'land_record'">land</xsl:when>
      <xsl:when test="$rec = 'build_record' or $rec = 'construction_record' or $rec = 'object_under_construction_record'">oks</xsl:when>
      <xsl:when test="$rec = 'room_record' or $rec = 'premises_record'">room</xsl:when>
      <xsl:when test="$rec = 'car_parking_space_record'">car</xsl:when>
      <xsl:otherwise>complex</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="is-land" select="$kind = 'land'"/>
  <xsl:variable name="is-oks" select="$kind = 'oks'"/>
  <xsl:variable name="is-room" select="$kind = 'room' or $kind = 'car'"/>
  <xsl:variable name="is-complex" select="$kind = 'complex'"/>
  <xsl:variable name="is-build" select="$rec = 'build_record'"/>
  <xsl:variable name="is-construction" select="$rec = 'construction_record'"/>
  <xsl:variable name="is-ons" select="$rec = 'object_under_construction_record'"/>

  <!-- the object kind: by its code, else by its value when that is a word, else by the record -->
  <xsl:variable name="p-type" select="$R/object/common_data/type"/>
  <xsl:variable name="kind-by-code">
    <xsl:call-template name="kind-by-code"><xsl:with-param name="code" select="normalize-space($p-type/code)"/></xsl:call-template>
  </xsl:variable>
  <xsl:variable name="kind-name">
    <xsl:choose>
      <xsl:when test="$kind-by-code != ''"><xsl:value-of select="$kind-by-code"/></xsl:when>
      <xsl:when test="normalize-space($p-type/value) != '' and not(contains($p-type/value, '_'))"><xsl:value-of select="normalize-space($p-type/value)"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="kind-by-record"><xsl:with-param name="name" select="$rec"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <!-- the kind box shows the kind; a value that is a record's name ("room_record", a placeholder
       some files carry) says nothing more -->
  <xsl:variable name="p-type-placed" select="$p-type[normalize-space(value) = $kind-name or (normalize-space(value) = '' and $kind-by-code != '')
                                                     or normalize-space(value) = $rec or normalize-space(value) = local-name($R)]"/>

  <!-- nodes each row places -->
  <xsl:variable name="p-cad" select="$R/object/common_data/cad_number"/>
  <xsl:variable name="p-subtype" select="$R/object/subtype"/>
  <xsl:variable name="p-quarter" select="$R/object/common_data/quarter_cad_number"/>
  <xsl:variable name="p-regdate" select="$R/record_info/registration_date"/>
  <xsl:variable name="p-old" select="$R/cad_links/old_numbers/old_number"/>
  <xsl:variable name="p-address" select="$R/address_location | $R/address_room"/>
  <xsl:variable name="p-area" select="$R/params/area"/>
  <xsl:variable name="p-cost" select="$R/cost/value"/>
  <xsl:variable name="p-included" select="$R/cad_links/included_objects/included_object"/>
  <xsl:variable name="p-asc" select="$R/cad_links/ascendant_cad_numbers/ascendant_cad_number"/>
  <xsl:variable name="p-desc" select="$R/cad_links/descendant_cad_numbers/descendant_cad_number"/>
  <xsl:variable name="p-facility" select="$R/cad_links/facility_cad_number"/>
  <xsl:variable name="p-united" select="$R/cad_links/united_cad_number | $R/cad_links/united_cad_numbers"/>
  <xsl:variable name="p-category" select="$R/params/category"/>
  <xsl:variable name="p-use" select="$R/params/permitted_use | $R/params/permittes_uses_grad_reg | $R/params/permitted_uses"/>
  <xsl:variable name="p-works" select="$R/cad_works/cad_work"/>
  <xsl:variable name="p-zouit" select="$R/zones_and_boundaries/special_use_boundaries/special_use_boundary/reg_numb_border"/>
  <xsl:variable name="p-notes" select="$R/special_notes"/>
  <xsl:variable name="p-restr" select="$R/restrictions_encumbrances/restriction_encumbrance"/>
  <xsl:variable name="p-base" select="$R/params/base_parameters"/>
  <xsl:variable name="p-ready" select="$R/params/degree_readiness"/>
  <xsl:variable name="p-purpose" select="$R/params/purpose"/>
  <xsl:variable name="p-name" select="$R/params/name"/>
  <xsl:variable name="p-floors" select="$R/params/floors | $R/params/underground_floors"/>
  <xsl:variable name="p-material" select="$R/params/materials"/>
  <xsl:variable name="p-ycomm" select="$R/params/year_commisioning"/>
  <xsl:variable name="p-ybuilt" select="$R/params/year_built"/>
  <xsl:variable name="p-lands" select="$R/cad_links/land_cad_numbers/land_cad_number"/>
  <xsl:variable name="p-rooms" select="$R/cad_links/room_cad_numbers/room_cad_number | $R/cad_links/car_parking_space_cad_numbers/car_parking_space_cad_number"/>
  <xsl:variable name="p-levels" select="$R/location_in_build/level"/>
  <xsl:variable name="p-roomtype" select="$R/params/type"/>
  <xsl:variable name="p-parent" select="$R/cad_links/parent_cad_number"/>
  <xsl:variable name="p-flags" select="$R/params/common_property[normalize-space(.) = 'true'] | $R/params/service[normalize-space(.) = 'true']"/>
  <xsl:variable name="p-special" select="$R/params/special_type"/>
  <xsl:variable name="p-incl" select="$R/cad_links/included_cad_numbers/included_cad_number"/>
  <xsl:variable name="p-landcad" select="$R/cad_links/land_cad_number"/>
  <xsl:variable name="p-contours" select="$R/contours_location/contours/contour | $R/contours/contour"/>
  <xsl:variable name="p-borders" select="$R/contours_location/borders/border"/>
  <xsl:variable name="p-parts" select="$R/object_parts/object_part"/>
  <xsl:variable name="p-list" select="/*/room_records | /*/car_parking_space_records"/>

  <xsl:variable name="placed-record"
      select="$p-type-placed | $p-cad | $p-subtype | $p-quarter | $p-regdate | $p-old | $p-address | $p-area | $p-cost
              | $p-asc | $p-desc | $p-facility | $p-united | $p-works | $p-notes | $p-contours | $p-parts
              | $p-included[$is-land] | $p-category[$is-land] | $p-use[not($is-complex)] | $p-zouit[$is-land] | $p-restr[$is-land]
              | $p-borders[$is-land]
              | $p-base[$is-oks] | $p-ready[$is-ons] | $p-purpose[not($is-land)] | $p-name[not($is-land)]
              | $p-floors[$is-oks] | $p-material[$is-oks] | $p-ycomm[$is-oks] | $p-ybuilt[$is-oks]
              | $p-lands[$is-oks or $is-room] | $p-rooms[$is-oks]
              | $p-levels[$is-room] | $p-roomtype[$is-room] | $p-parent[$is-room] | $p-flags[$is-room] | $p-special[$is-room]
              | $p-incl[$is-complex] | $p-landcad[$is-complex]"/>

  <xsl:variable name="cad" select="normalize-space($p-cad)"/>

  <!-- ============================================================ page -->

  <xsl:template match="/">
    <html lang="ru">
      <xsl:call-template name="head">
        <xsl:with-param name="title" select="normalize-space(concat($kind-name, ' ', $cad, ' — выписка из ЕГРН'))"/>
      </xsl:call-template>
      <body>
        <div class="doc">
          <xsl:call-template name="section-1"/>
          <xsl:call-template name="section-2"/>
          <xsl:call-template name="location-sections"/>
          <xsl:call-template name="rest-section">
            <xsl:with-param name="nodes" select="/*"/>
            <xsl:with-param name="placed" select="$R | /*/right_records | /*/restrict_records | /*/deal_records | $nv-rows-placed
                                                  | /*/ownerless_right_record | $p-list[$is-oks]
                                                  | $nv-placed-statement | /*/recipient_statement | /*/status"/>
            <xsl:with-param name="title" select="'Прочие сведения о выписке'"/>
          </xsl:call-template>
          <xsl:call-template name="signature"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="form-title">
    <xsl:choose>
      <xsl:when test="$brief">Выписка из Единого государственного реестра недвижимости об основных характеристиках и зарегистрированных правах на объект недвижимости</xsl:when>
      <xsl:otherwise>Выписка из Единого государственного реестра недвижимости об объекте недвижимости</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "Раздел N", the form's title, the section's title and the sheet's header. Called first
       in the section's block, it marks the block as the section (mark: false when the head goes
       into a fragment and the caller marks its block with razdel-mark). -->
  <xsl:template name="section-head">
    <xsl:param name="no"/>
    <xsl:param name="title"/>
    <xsl:param name="mark" select="true()"/>
    <xsl:if test="$mark">
      <xsl:call-template name="razdel-mark"><xsl:with-param name="no" select="$no"/></xsl:call-template>
    </xsl:if>
    <xsl:call-template name="secno"><xsl:with-param name="n" select="$no"/></xsl:call-template>
    <h1><xsl:call-template name="form-title"/></h1>
    <h2><xsl:value-of select="$title"/></h2>
    <xsl:call-template name="sheet-head"/>
  </xsl:template>

  <!-- The attributes that make the current block a section of the form ("Раздел N"). -->
  <xsl:template name="razdel-mark">
    <xsl:param name="no"/>
    <xsl:attribute name="class">part razdel</xsl:attribute>
    <xsl:attribute name="data-razdel"><xsl:value-of select="$no"/></xsl:attribute>
  </xsl:template>

  <!-- The header every sheet of the extract carries: the kind of the object, the extract's
       date and number, the cadastral number. -->
  <xsl:template name="sheet-head">
    <div class="sheet-head">
      <xsl:call-template name="kind-box"><xsl:with-param name="kind" select="$kind-name"/></xsl:call-template>
      <xsl:call-template name="reqline"/>
      <table class="kv cadline"><tr><th>Кадастровый номер:</th><td><xsl:value-of select="$cad"/></td></tr></table>
    </div>
  </xsl:template>

  <!-- ============================================================ section 1 -->

  <xsl:template name="section-1">
    <div class="razdel" data-razdel="1">
    <xsl:call-template name="organ"/>
      <xsl:call-template name="secno"><xsl:with-param name="n" select="1"/></xsl:call-template>
      <h1><xsl:call-template name="form-title"/></h1>
      <h2>
        <xsl:choose>
          <xsl:when test="$brief">Сведения об основных характеристиках объекта недвижимости</xsl:when>
          <xsl:otherwise>Сведения о характеристиках объекта недвижимости</xsl:otherwise>
        </xsl:choose>
      </h2>
      <xsl:call-template name="basis"/>
      <div class="sheet-head">
        <xsl:call-template name="kind-box"><xsl:with-param name="kind" select="$kind-name"/></xsl:call-template>
        <xsl:call-template name="reqline"/>
      </div>
    <table class="kv">
      <tbody>
        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Кадастровый номер:'"/>
          <xsl:with-param name="value">
            <xsl:value-of select="$cad"/>
            <!-- the form names the kind of a plot only when it is not the ordinary one:
                 "(единое землепользование)" -->
            <xsl:variable name="sub"><xsl:if test="$p-subtype"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-subtype"/></xsl:call-template></xsl:if></xsl:variable>
            <xsl:if test="$sub != '' and $sub != 'Землепользование'">
              <xsl:text> (</xsl:text>
              <xsl:value-of select="translate(substring($sub, 1, 1), 'АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ', 'абвгдеёжзийклмнопрстуфхцчшщъыьэюя')"/>
              <xsl:value-of select="substring($sub, 2)"/>
              <xsl:text>)</xsl:text>
            </xsl:if>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Номер кадастрового квартала:'"/>
          <xsl:with-param name="value" select="normalize-space($p-quarter)"/>
        </xsl:call-template>
        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Дата присвоения кадастрового номера:'"/>
          <xsl:with-param name="value"><xsl:call-template name="date"><xsl:with-param name="v" select="$p-regdate"/></xsl:call-template></xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Ранее присвоенный государственный учетный номер:'"/>
          <xsl:with-param name="value">
            <xsl:for-each select="$p-old">
              <span class="line">
                <xsl:if test="number_type">
                  <xsl:call-template name="value"><xsl:with-param name="n" select="number_type"/></xsl:call-template>
                  <xsl:text> </xsl:text>
                </xsl:if>
                <xsl:value-of select="normalize-space(number)"/>
                <xsl:call-template name="rest-inline">
                  <xsl:with-param name="nodes" select="."/>
                  <xsl:with-param name="placed" select="number_type | number"/>
                  <xsl:with-param name="prefix" select="' '"/>
                </xsl:call-template>
              </span>
            </xsl:for-each>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="row">
          <xsl:with-param name="label">
            <xsl:choose>
              <xsl:when test="$is-land">Местоположение:</xsl:when>
              <xsl:otherwise>Адрес:</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
          <xsl:with-param name="value"><xsl:call-template name="address"><xsl:with-param name="a" select="$p-address"/></xsl:call-template></xsl:with-param>
        </xsl:call-template>

        <xsl:choose>
          <xsl:when test="$is-land"><xsl:call-template name="rows-land"/></xsl:when>
          <xsl:when test="$is-oks"><xsl:call-template name="rows-oks"/></xsl:when>
          <xsl:when test="$is-room"><xsl:call-template name="rows-room"/></xsl:when>
          <xsl:otherwise><xsl:call-template name="rows-complex"/></xsl:otherwise>
        </xsl:choose>

        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Сведения о кадастровом инженере:'"/>
          <xsl:with-param name="optional" select="$brief or $is-complex"/>
          <xsl:with-param name="value">
            <xsl:for-each select="$p-works">
              <div>
                <xsl:for-each select="fio_cad_ingineer">
                  <span class="line"><xsl:value-of select="normalize-space(concat(surname, ' ', name, ' ', patronymic))"/></span>
                </xsl:for-each>
                <xsl:call-template name="rest-inline">
                  <xsl:with-param name="nodes" select="."/>
                  <xsl:with-param name="placed" select="fio_cad_ingineer/surname | fio_cad_ingineer/name | fio_cad_ingineer/patronymic"/>
                  <xsl:with-param name="class" select="'line muted'"/>
                </xsl:call-template>
              </div>
            </xsl:for-each>
          </xsl:with-param>
        </xsl:call-template>
        <!-- a room's row on the specialised housing stock follows the cadastral engineer -->
        <xsl:if test="$kind = 'room'">
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="'Сведения об отнесении жилого помещения к определенному виду жилых помещений специализированного жилищного фонда, к жилым помещениям наемного дома социального использования или наемного дома коммерческого использования:'"/>
            <xsl:with-param name="optional" select="$brief"/>
            <xsl:with-param name="value"><xsl:if test="$p-special"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-special"/></xsl:call-template></xsl:if></xsl:with-param>
          </xsl:call-template>
        </xsl:if>
        <xsl:if test="$is-land">
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="'Сведения о том, что земельный участок полностью или частично расположен в границах зоны с особыми условиями использования территории или территории объекта культурного наследия:'"/>
            <xsl:with-param name="optional" select="$brief"/>
            <xsl:with-param name="value">
              <xsl:call-template name="join"><xsl:with-param name="nodes" select="$p-zouit"/></xsl:call-template>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:if>
        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Статус записи об объекте недвижимости:'"/>
          <xsl:with-param name="value" select="normalize-space(/*/status)"/>
        </xsl:call-template>
        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Особые отметки:'"/>
          <xsl:with-param name="wide-from" select="600"/>
          <xsl:with-param name="value"><xsl:call-template name="special-notes"/></xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="row">
          <xsl:with-param name="label" select="'Получатель выписки:'"/>
          <xsl:with-param name="value" select="normalize-space(/*/recipient_statement)"/>
        </xsl:call-template>
      </tbody>
    </table>
    <xsl:call-template name="rest-section">
      <xsl:with-param name="nodes" select="$R"/>
      <xsl:with-param name="placed" select="$placed-record"/>
      <xsl:with-param name="title" select="'Прочие сведения об объекте недвижимости'"/>
    </xsl:call-template>
    </div>
  </xsl:template>

  <xsl:template name="row-cost">
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Кадастровая стоимость, руб.:'"/>
      <xsl:with-param name="value">
        <xsl:if test="normalize-space($p-cost) != ''"><xsl:call-template name="money"><xsl:with-param name="v" select="$p-cost"/></xsl:call-template></xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="row-links">
    <xsl:param name="what"/>
    <xsl:param name="label"/>
    <xsl:param name="optional" select="false()"/>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="$label"/>
      <xsl:with-param name="optional" select="$optional"/>
      <xsl:with-param name="value"><xsl:call-template name="cad-list"><xsl:with-param name="nodes" select="$what"/></xsl:call-template></xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- Cadastral numbers of linked objects: each node's cad_number (or its own text), and any
       other detail of the link in small print. -->
  <xsl:template name="cad-list">
    <xsl:param name="nodes"/>
    <xsl:for-each select="$nodes">
      <xsl:if test="position() &gt; 1">; </xsl:if>
      <xsl:choose>
        <xsl:when test="*">
          <xsl:call-template name="join"><xsl:with-param name="nodes" select="cad_number"/></xsl:call-template>
          <xsl:call-template name="rest-inline">
            <xsl:with-param name="nodes" select="."/>
            <xsl:with-param name="placed" select="cad_number"/>
            <xsl:with-param name="prefix" select="' '"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="normalize-space(.)"/></xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="rows-common-links">
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-asc"/>
      <xsl:with-param name="label" select="'Кадастровые номера объектов недвижимости, из которых образован объект недвижимости:'"/>
      <xsl:with-param name="optional" select="$brief"/>
    </xsl:call-template>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-desc"/>
      <xsl:with-param name="label" select="'Кадастровые номера образованных объектов недвижимости:'"/>
      <xsl:with-param name="optional" select="$brief"/>
    </xsl:call-template>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-facility"/>
      <xsl:with-param name="label" select="'Сведения о включении объекта недвижимости в состав предприятия как имущественного комплекса:'"/>
      <xsl:with-param name="optional" select="$brief or $is-land"/>
    </xsl:call-template>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-united"/>
      <xsl:with-param name="label" select="'Сведения о включении объекта недвижимости в состав единого недвижимого комплекса:'"/>
      <xsl:with-param name="optional" select="$brief or $is-land"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="row-permitted">
    <xsl:param name="optional" select="false()"/>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Виды разрешенного использования:'"/>
      <xsl:with-param name="optional" select="$optional"/>
      <xsl:with-param name="value">
        <xsl:variable name="main" select="$p-use/permitted_use_established/by_document | $p-use/permitted_use/name"/>
        <xsl:for-each select="$main[normalize-space(.) != '']">
          <span class="line"><xsl:value-of select="normalize-space(.)"/></span>
        </xsl:for-each>
        <xsl:call-template name="rest-inline">
          <xsl:with-param name="nodes" select="$p-use"/>
          <xsl:with-param name="placed" select="$main"/>
          <xsl:with-param name="class" select="'line muted'"/>
        </xsl:call-template>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="rows-land">
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Площадь:'"/>
      <xsl:with-param name="value"><xsl:if test="$p-area"><xsl:call-template name="area"><xsl:with-param name="a" select="$p-area"/></xsl:call-template></xsl:if></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="row-cost"/>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-included"/>
      <xsl:with-param name="label" select="'Кадастровые номера расположенных в пределах земельного участка объектов недвижимости:'"/>
    </xsl:call-template>
    <xsl:call-template name="rows-common-links"/>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Категория земель:'"/>
      <xsl:with-param name="value">
        <xsl:for-each select="$p-category">
          <xsl:choose>
            <xsl:when test="type"><xsl:call-template name="value"><xsl:with-param name="n" select="type"/></xsl:call-template></xsl:when>
            <xsl:otherwise><xsl:call-template name="value"/></xsl:otherwise>
          </xsl:choose>
          <xsl:call-template name="rest-inline">
            <xsl:with-param name="nodes" select="."/>
            <xsl:with-param name="placed" select="type"/>
            <xsl:with-param name="prefix" select="' '"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="row-permitted"/>
  </xsl:template>

  <xsl:template name="rows-oks">
    <xsl:if test="$is-construction">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Основная характеристика (для сооружения):'"/>
        <xsl:with-param name="value"><xsl:call-template name="base-parameters"/></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$is-ons">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Степень готовности объекта незавершенного строительства, %:'"/>
        <xsl:with-param name="value" select="normalize-space($p-ready)"/>
      </xsl:call-template>
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Основная характеристика объекта незавершенного строительства и ее проектируемое значение:'"/>
        <xsl:with-param name="value"><xsl:call-template name="base-parameters"/></xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Проектируемое назначение:'"/>
        <xsl:with-param name="value"><xsl:if test="$p-purpose"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-purpose"/></xsl:call-template></xsl:if></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$is-build">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Площадь, м²:'"/>
        <xsl:with-param name="value"><xsl:if test="$p-area"><xsl:call-template name="area"><xsl:with-param name="a" select="$p-area"/></xsl:call-template></xsl:if></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="not($is-build)">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Площадь, м²:'"/>
        <xsl:with-param name="optional" select="true()"/>
        <xsl:with-param name="value"><xsl:if test="$p-area"><xsl:call-template name="area"><xsl:with-param name="a" select="$p-area"/></xsl:call-template></xsl:if></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="not($is-ons)">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Назначение:'"/>
        <xsl:with-param name="value"><xsl:if test="$p-purpose"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-purpose"/></xsl:call-template></xsl:if></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Наименование:'"/>
      <xsl:with-param name="value" select="normalize-space($p-name)"/>
    </xsl:call-template>
    <xsl:if test="not($is-ons)">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Количество этажей, в том числе подземных этажей:'"/>
        <xsl:with-param name="value">
          <xsl:value-of select="normalize-space($R/params/floors)"/>
          <xsl:if test="normalize-space($R/params/underground_floors) != ''">
            <xsl:text>, в том числе подземных </xsl:text><xsl:value-of select="normalize-space($R/params/underground_floors)"/>
          </xsl:if>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$is-build or $p-material">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Материал наружных стен:'"/>
        <xsl:with-param name="optional" select="$brief"/>
        <xsl:with-param name="value">
          <xsl:call-template name="join"><xsl:with-param name="nodes" select="$p-material/material | $p-material[not(material)]"/></xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="not($is-ons)">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Год ввода в эксплуатацию по завершении строительства:'"/>
        <xsl:with-param name="value" select="normalize-space($p-ycomm)"/>
      </xsl:call-template>
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Год завершения строительства:'"/>
        <xsl:with-param name="value" select="normalize-space($p-ybuilt)"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="row-cost"/>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-lands"/>
      <xsl:with-param name="label" select="'Кадастровые номера иных объектов недвижимости, в пределах которых расположен объект недвижимости:'"/>
    </xsl:call-template>
    <xsl:if test="not($is-ons)">
      <xsl:call-template name="row-links">
        <xsl:with-param name="what" select="$p-rooms"/>
        <xsl:with-param name="label" select="'Кадастровые номера помещений, машино-мест, расположенных в здании или сооружении:'"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="rows-common-links"/>
    <xsl:call-template name="row-permitted"><xsl:with-param name="optional" select="$brief"/></xsl:call-template>
  </xsl:template>

  <!-- Main characteristics of a construction or an unfinished object: "протяженность 16 м". -->
  <xsl:template name="base-parameters">
    <xsl:for-each select="$p-base/base_parameter/*">
      <span class="line">
        <xsl:choose>
          <xsl:when test="self::area">площадь </xsl:when>
          <xsl:when test="self::built_up_area">площадь застройки </xsl:when>
          <xsl:when test="self::extension">протяженность </xsl:when>
          <xsl:when test="self::depth">глубина </xsl:when>
          <xsl:when test="self::occurence_depth">глубина залегания </xsl:when>
          <xsl:when test="self::volume">объем </xsl:when>
          <xsl:when test="self::height">высота </xsl:when>
          <xsl:otherwise><xsl:call-template name="label"/><xsl:text>: </xsl:text></xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="number"><xsl:with-param name="v" select="."/></xsl:call-template>
        <xsl:choose>
          <xsl:when test="self::area or self::built_up_area"> кв. м</xsl:when>
          <xsl:when test="self::volume"> куб. м</xsl:when>
          <xsl:when test="self::extension or self::depth or self::occurence_depth or self::height"> м</xsl:when>
        </xsl:choose>
      </span>
    </xsl:for-each>
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="$p-base"/>
      <xsl:with-param name="placed" select="$p-base/base_parameter/*"/>
      <xsl:with-param name="class" select="'line muted'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="rows-room">
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Площадь, м²:'"/>
      <xsl:with-param name="value"><xsl:if test="$p-area"><xsl:call-template name="area"><xsl:with-param name="a" select="$p-area"/></xsl:call-template></xsl:if></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Назначение:'"/>
      <xsl:with-param name="value">
        <xsl:if test="$p-purpose"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-purpose"/></xsl:call-template></xsl:if>
        <xsl:if test="$p-flags[self::common_property]">
          <span class="line">общее имущество собственников помещений в многоквартирном доме</span>
        </xsl:if>
        <xsl:if test="$p-flags[self::service]">
          <span class="line">служебное помещение</span>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Наименование:'"/>
      <xsl:with-param name="value" select="normalize-space($p-name)"/>
    </xsl:call-template>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Номер, тип этажа, на котором расположено помещение, машино-место:'"/>
      <xsl:with-param name="value">
        <xsl:for-each select="$p-levels">
          <xsl:if test="position() &gt; 1">; </xsl:if>
          <xsl:if test="floor_type"><xsl:call-template name="value"><xsl:with-param name="n" select="floor_type"/></xsl:call-template></xsl:if>
          <xsl:if test="normalize-space(floor) != ''"><xsl:text> № </xsl:text><xsl:value-of select="normalize-space(floor)"/></xsl:if>
        </xsl:for-each>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:if test="$kind = 'room'">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Вид жилого помещения:'"/>
        <xsl:with-param name="value"><xsl:if test="$p-roomtype"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-roomtype"/></xsl:call-template></xsl:if></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="$kind = 'car'">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Вид:'"/>
        <xsl:with-param name="optional" select="true()"/>
        <xsl:with-param name="value"><xsl:if test="$p-roomtype"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-roomtype"/></xsl:call-template></xsl:if></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="row-cost"/>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-parent | $p-lands"/>
      <xsl:with-param name="label" select="'Кадастровые номера иных объектов недвижимости, в пределах которых расположен объект недвижимости:'"/>
    </xsl:call-template>
    <xsl:call-template name="rows-common-links"/>
    <xsl:call-template name="row-permitted"><xsl:with-param name="optional" select="$brief"/></xsl:call-template>
    <xsl:if test="$kind = 'car' and $p-special">
      <xsl:call-template name="row">
        <xsl:with-param name="label" select="'Вид жилого помещения специализированного жилищного фонда:'"/>
        <xsl:with-param name="value"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-special"/></xsl:call-template></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="rows-complex">
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Площадь, м²:'"/>
      <xsl:with-param name="optional" select="true()"/>
      <xsl:with-param name="value"><xsl:if test="$p-area"><xsl:call-template name="area"><xsl:with-param name="a" select="$p-area"/></xsl:call-template></xsl:if></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Назначение:'"/>
      <xsl:with-param name="value"><xsl:if test="$p-purpose"><xsl:call-template name="value"><xsl:with-param name="n" select="$p-purpose"/></xsl:call-template></xsl:if></xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="row">
      <xsl:with-param name="label" select="'Наименование:'"/>
      <xsl:with-param name="value" select="normalize-space($p-name)"/>
    </xsl:call-template>
    <xsl:call-template name="row-cost"/>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-incl"/>
      <xsl:with-param name="label" select="'Кадастровые номера объектов недвижимости, входящих в состав единого недвижимого комплекса:'"/>
    </xsl:call-template>
    <xsl:call-template name="row-links">
      <xsl:with-param name="what" select="$p-landcad"/>
      <xsl:with-param name="label" select="'Кадастровый номер земельного участка, если входящие в состав единого недвижимого комплекса объекты недвижимости расположены на одном земельном участке:'"/>
    </xsl:call-template>
    <xsl:call-template name="rows-common-links"/>
  </xsl:template>

  <!-- Special marks: the record's own text, the land plot's restrictions (zones with special
       conditions of use) and the form's sentence naming the sections that have no data. -->
  <xsl:template name="special-notes">
    <xsl:for-each select="$p-notes[normalize-space(.) != '']">
      <span class="line"><xsl:value-of select="normalize-space(.)"/></span>
    </xsl:for-each>
    <xsl:for-each select="$p-restr[$is-land]">
      <xsl:variable name="border" select="cad_link/reg_number_border"/>
      <div style="margin-top:1.5mm">
        <span class="line">
          <xsl:call-template name="value"><xsl:with-param name="n" select="encumbrance_type"/></xsl:call-template>
        </span>
        <xsl:if test="$border">
          <span class="line">
            <xsl:text>реестровый номер границы: </xsl:text>
            <xsl:value-of select="normalize-space($border/number)"/>
            <xsl:if test="normalize-space($border/name_by_doc) != ''">; <xsl:value-of select="normalize-space($border/name_by_doc)"/></xsl:if>
            <xsl:if test="$border/type_zone">; вид зоны: <xsl:call-template name="value"><xsl:with-param name="n" select="$border/type_zone"/></xsl:call-template></xsl:if>
          </span>
        </xsl:if>
        <xsl:if test="normalize-space(content_restrict_encumbrances) != ''">
          <span class="line">содержание ограничения: <xsl:value-of select="normalize-space(content_restrict_encumbrances)"/></span>
        </xsl:if>
        <xsl:for-each select="underlying_docs/underlying_document | underlying_documents/underlying_document">
          <span class="line muted">основание: <xsl:call-template name="document"/></span>
        </xsl:for-each>
        <xsl:call-template name="rest-inline">
          <xsl:with-param name="nodes" select="."/>
          <xsl:with-param name="placed" select="encumbrance_type | $border/number | $border/name_by_doc | $border/type_zone
                                                | content_restrict_encumbrances | underlying_docs | underlying_documents"/>
          <xsl:with-param name="class" select="'line muted'"/>
        </xsl:call-template>
      </div>
    </xsl:for-each>
    <xsl:if test="not($brief)">
      <xsl:variable name="missing">
        <xsl:choose>
          <xsl:when test="$is-land">
            <xsl:if test="not($p-contours)">|3 - Описание местоположения земельного участка</xsl:if>
            <xsl:if test="not($p-parts)">|4 - Сведения о частях земельного участка</xsl:if>
          </xsl:when>
          <xsl:when test="$is-oks">
            <xsl:if test="not($p-contours)">|5 - Описание местоположения объекта недвижимости</xsl:if>
            <xsl:if test="not($p-parts)">|6 - Сведения о частях объекта недвижимости</xsl:if>
            <xsl:if test="not($is-ons)">
              <xsl:if test="not($p-list)">|7 - Перечень помещений, машино-мест, расположенных в здании, сооружении</xsl:if>
              <xsl:if test="not($p-list//plans)">|8 - План расположения помещения, машино-места на этаже (плане этажа)</xsl:if>
            </xsl:if>
          </xsl:when>
          <xsl:when test="$kind = 'room'">
            <xsl:if test="not($p-levels/plans)">|8 - План расположения помещения, машино-места на этаже (плане этажа)</xsl:if>
            <xsl:if test="not($p-parts)">|9 - Сведения о части (частях) помещения</xsl:if>
          </xsl:when>
          <xsl:when test="$kind = 'car'">
            <xsl:if test="not($p-levels/plans)">|8 - План расположения помещения, машино-места на этаже (плане этажа)</xsl:if>
            <xsl:if test="not($p-contours)">|10 - Описание местоположения машино-места</xsl:if>
          </xsl:when>
        </xsl:choose>
      </xsl:variable>
      <xsl:if test="$missing != ''">
        <span class="line">
          <xsl:if test="$p-notes[normalize-space(.) != ''] or $p-restr[$is-land]"><xsl:attribute name="style">margin-top:1.5mm</xsl:attribute></xsl:if>
          <xsl:choose>
            <xsl:when test="contains(substring($missing, 2), '|')">Сведения, необходимые для заполнения разделов: </xsl:when>
            <xsl:otherwise>Сведения, необходимые для заполнения раздела: </xsl:otherwise>
          </xsl:choose>
          <xsl:call-template name="replace-bars"><xsl:with-param name="s" select="substring($missing, 2)"/></xsl:call-template>
          <xsl:text>, отсутствуют.</xsl:text>
        </span>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <xsl:template name="replace-bars">
    <xsl:param name="s"/>
    <xsl:choose>
      <xsl:when test="contains($s, '|')">
        <xsl:value-of select="substring-before($s, '|')"/>
        <xsl:text>; </xsl:text>
        <xsl:call-template name="replace-bars"><xsl:with-param name="s" select="substring-after($s, '|')"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ============================================================ section 2 -->

  <xsl:template name="section-2">
    <div class="part">
      <xsl:call-template name="section-head">
        <xsl:with-param name="no" select="2"/>
        <xsl:with-param name="title" select="'Сведения о зарегистрированных правах'"/>
      </xsl:call-template>
      <xsl:call-template name="rights-table"><xsl:with-param name="brief" select="$brief"/></xsl:call-template>
    </div>
  </xsl:template>

  <!-- ============================================================ location, parts -->

  <xsl:template name="location-sections">
    <xsl:choose>
      <xsl:when test="$is-land">
        <xsl:if test="$p-contours">
          <div class="part">
            <xsl:call-template name="section-head">
              <xsl:with-param name="no" select="3"/>
              <xsl:with-param name="title" select="'Описание местоположения земельного участка'"/>
            </xsl:call-template>
            <xsl:call-template name="plan">
              <xsl:with-param name="caption" select="'План (чертеж, схема) земельного участка'"/>
              <xsl:with-param name="main" select="$p-contours/entity_spatial"/>
              <xsl:with-param name="parts" select="$p-parts/contours/contour/entity_spatial | $p-parts/entity_spatial"/>
              <xsl:with-param name="main-label" select="'граница земельного участка'"/>
              <xsl:with-param name="parts-label" select="'граница части земельного участка'"/>
            </xsl:call-template>
          </div>
          <xsl:if test="$p-borders">
            <div class="part">
              <xsl:call-template name="section-head">
                <xsl:with-param name="no" select="'3.1'"/>
                <xsl:with-param name="title" select="'Описание местоположения земельного участка'"/>
              </xsl:call-template>
              <h3>Описание местоположения границ земельного участка</h3>
              <xsl:call-template name="borders-table"><xsl:with-param name="borders" select="$p-borders"/></xsl:call-template>
            </div>
          </xsl:if>
          <div class="part">
            <xsl:variable name="points-no">
              <xsl:choose><xsl:when test="$p-borders">3.2</xsl:when><xsl:otherwise>3.1</xsl:otherwise></xsl:choose>
            </xsl:variable>
            <xsl:call-template name="razdel-mark"><xsl:with-param name="no" select="$points-no"/></xsl:call-template>
            <xsl:for-each select="$p-contours">
              <xsl:call-template name="contour-block">
                <xsl:with-param name="form" select="'land'"/>
                <xsl:with-param name="lead">
                  <xsl:if test="position() = 1">
                    <xsl:call-template name="section-head">
                      <xsl:with-param name="mark" select="false()"/>
                      <xsl:with-param name="no" select="$points-no"/>
                      <xsl:with-param name="title" select="'Описание местоположения земельного участка'"/>
                    </xsl:call-template>
                    <h3>Сведения о характерных точках границы земельного участка</h3>
                  </xsl:if>
                </xsl:with-param>
              </xsl:call-template>
            </xsl:for-each>
          </div>
        </xsl:if>
        <xsl:call-template name="parts-sections">
          <xsl:with-param name="no" select="4"/>
          <xsl:with-param name="title" select="'Сведения о частях земельного участка'"/>
          <xsl:with-param name="points-title" select="'Сведения о характерных точках границы части (частей) земельного участка'"/>
          <xsl:with-param name="plan-title" select="'План (чертеж, схема) части земельного участка'"/>
          <xsl:with-param name="whole-label" select="'граница земельного участка'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$is-oks">
        <xsl:call-template name="oks-location">
          <xsl:with-param name="no"><xsl:choose><xsl:when test="$brief">4</xsl:when><xsl:otherwise>5</xsl:otherwise></xsl:choose></xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="parts-sections">
          <xsl:with-param name="no"><xsl:choose><xsl:when test="$brief">5</xsl:when><xsl:otherwise>6</xsl:otherwise></xsl:choose></xsl:with-param>
          <xsl:with-param name="title" select="'Сведения о частях объекта недвижимости'"/>
          <xsl:with-param name="points-title" select="'Сведения о характерных точках контура части объекта недвижимости'"/>
        </xsl:call-template>
        <xsl:if test="$p-list">
          <div class="part">
            <xsl:call-template name="section-head">
              <xsl:with-param name="no"><xsl:choose><xsl:when test="$brief">6</xsl:when><xsl:otherwise>7</xsl:otherwise></xsl:choose></xsl:with-param>
              <xsl:with-param name="title" select="'Перечень помещений, машино-мест, расположенных в здании, сооружении'"/>
            </xsl:call-template>
            <xsl:call-template name="objects-list"><xsl:with-param name="items" select="$p-list/*"/></xsl:call-template>
            <xsl:call-template name="rest-section">
              <xsl:with-param name="nodes" select="$p-list"/>
              <xsl:with-param name="placed" select="$p-list/*"/>
            </xsl:call-template>
          </div>
        </xsl:if>
      </xsl:when>
      <xsl:when test="$is-room">
        <xsl:if test="$p-levels">
          <div class="part">
            <xsl:call-template name="section-head">
              <xsl:with-param name="no"><xsl:choose><xsl:when test="$brief">5</xsl:when><xsl:otherwise>8</xsl:otherwise></xsl:choose></xsl:with-param>
              <xsl:with-param name="title" select="'План расположения помещения, машино-места на этаже (плане этажа)'"/>
            </xsl:call-template>
            <xsl:call-template name="floor-plans"/>
          </div>
        </xsl:if>
        <xsl:if test="$kind = 'car'">
          <xsl:call-template name="oks-location">
            <xsl:with-param name="no" select="10"/>
            <xsl:with-param name="title" select="'Описание местоположения машино-места'"/>
            <xsl:with-param name="caption" select="'Схема расположения машино-места'"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:if test="$kind = 'room'">
          <xsl:call-template name="oks-location">
            <xsl:with-param name="no" select="'8.1'"/>
            <xsl:with-param name="title" select="'Описание местоположения помещения'"/>
            <xsl:with-param name="caption" select="'Схема расположения помещения'"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:call-template name="parts-sections">
          <xsl:with-param name="no"><xsl:choose><xsl:when test="$brief">6</xsl:when><xsl:otherwise>9</xsl:otherwise></xsl:choose></xsl:with-param>
          <xsl:with-param name="title" select="'Сведения о части (частях) помещения'"/>
          <xsl:with-param name="points-title" select="'Сведения о характерных точках контура части'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="oks-location">
          <xsl:with-param name="no" select="3"/>
        </xsl:call-template>
        <xsl:call-template name="parts-sections">
          <xsl:with-param name="no" select="4"/>
          <xsl:with-param name="title" select="'Сведения о частях объекта недвижимости'"/>
          <xsl:with-param name="points-title" select="'Сведения о характерных точках контура части объекта недвижимости'"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Plan and points of the object's contours (buildings, constructions, parking spaces). -->
  <xsl:template name="oks-location">
    <xsl:param name="no"/>
    <xsl:param name="title" select="'Описание местоположения объекта недвижимости'"/>
    <xsl:param name="caption" select="'Схема расположения объекта недвижимости (части объекта недвижимости) на земельном участке(ах)'"/>
    <xsl:if test="$p-contours">
      <div class="part">
        <xsl:call-template name="section-head">
          <xsl:with-param name="no" select="$no"/>
          <xsl:with-param name="title" select="$title"/>
        </xsl:call-template>
        <xsl:call-template name="plan">
          <xsl:with-param name="caption" select="$caption"/>
          <xsl:with-param name="main" select="$p-contours/entity_spatial"/>
          <xsl:with-param name="parts" select="$p-parts/contours/contour/entity_spatial | $p-parts/entity_spatial"/>
          <xsl:with-param name="main-label" select="'контур объекта недвижимости'"/>
          <xsl:with-param name="parts-label" select="'контур части объекта недвижимости'"/>
        </xsl:call-template>
      </div>
      <div class="part">
        <xsl:call-template name="razdel-mark"><xsl:with-param name="no" select="concat($no, '.1')"/></xsl:call-template>
        <xsl:for-each select="$p-contours">
          <xsl:call-template name="contour-block">
            <xsl:with-param name="form" select="'oks'"/>
            <xsl:with-param name="lead">
              <xsl:if test="position() = 1">
                <xsl:call-template name="section-head">
                  <xsl:with-param name="mark" select="false()"/>
                  <xsl:with-param name="no" select="concat($no, '.1')"/>
                  <xsl:with-param name="title" select="$title"/>
                </xsl:call-template>
                <h3>1. Сведения о координатах характерных точек контура объекта недвижимости</h3>
              </xsl:if>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="$is-oks and not($brief)">
          <div class="keep">
            <h3>2. Сведения о предельных высоте и глубине конструктивных элементов объекта недвижимости</h3>
            <table class="kv small">
              <tbody>
                <xsl:call-template name="row">
                  <xsl:with-param name="label" select="'Предельная глубина конструктивных элементов объекта недвижимости, м'"/>
                  <xsl:with-param name="value" select="''"/>
                </xsl:call-template>
                <xsl:call-template name="row">
                  <xsl:with-param name="label" select="'Предельная высота конструктивных элементов объекта недвижимости, м'"/>
                  <xsl:with-param name="value" select="''"/>
                </xsl:call-template>
              </tbody>
            </table>
          </div>
        </xsl:if>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- Parts: a plan of each part with contours (fitted to the part, at a scale of its own, the
       object's boundary around it), a table of the parts and their points. -->
  <xsl:template name="parts-sections">
    <xsl:param name="no"/>
    <xsl:param name="title"/>
    <xsl:param name="points-title"/>
    <xsl:param name="plan-title" select="'План (чертеж, схема) части объекта недвижимости'"/>
    <xsl:param name="whole-label" select="'граница объекта недвижимости'"/>
    <xsl:if test="$p-parts">
      <xsl:variable name="shapes" select="$p-parts/contours/contour/entity_spatial | $p-parts/entity_spatial"/>
      <!-- with shapes: N plans, N.1 list, N.2 points; without: N list -->
      <xsl:if test="$shapes">
        <div class="part">
          <xsl:call-template name="section-head">
            <xsl:with-param name="no" select="$no"/>
            <xsl:with-param name="title" select="$title"/>
          </xsl:call-template>
          <xsl:for-each select="$p-parts[contours/contour/entity_spatial or entity_spatial]">
            <div class="part-plan">
              <div class="c"><xsl:value-of select="$plan-title"/></div>
              <div class="c">Учетный номер части: <xsl:value-of select="normalize-space(part_number)"/></div>
              <xsl:call-template name="plan">
                <xsl:with-param name="main" select="contours/contour/entity_spatial | entity_spatial"/>
                <xsl:with-param name="fit" select="contours/contour/entity_spatial | entity_spatial"/>
                <xsl:with-param name="frame" select="$p-contours/entity_spatial"/>
                <xsl:with-param name="main-label" select="'граница части'"/>
                <xsl:with-param name="frame-label" select="$whole-label"/>
              </xsl:call-template>
            </div>
          </xsl:for-each>
        </div>
      </xsl:if>
      <div class="part">
        <xsl:call-template name="section-head">
          <xsl:with-param name="no">
            <xsl:value-of select="$no"/>
            <xsl:if test="$shapes">.1</xsl:if>
          </xsl:with-param>
          <xsl:with-param name="title" select="$title"/>
        </xsl:call-template>
        <table>
          <colgroup><col style="width:22%"/><col style="width:22%"/><col/></colgroup>
          <thead>
            <tr>
              <th>Учетный номер части</th>
              <th>Площадь, м²</th>
              <th>Содержание ограничения в использовании или ограничения права на объект недвижимости или обременения объекта недвижимости</th>
            </tr>
          </thead>
          <tbody>
            <xsl:for-each select="$p-parts">
              <tr>
                <td>
                  <xsl:value-of select="normalize-space(part_number)"/>
                  <xsl:if test="normalize-space(mnemonic) != ''"><span class="line muted"><xsl:value-of select="normalize-space(mnemonic)"/></span></xsl:if>
                </td>
                <td>
                  <xsl:choose>
                    <xsl:when test="area"><xsl:call-template name="area"><xsl:with-param name="a" select="area"/></xsl:call-template></xsl:when>
                    <xsl:otherwise>весь</xsl:otherwise>
                  </xsl:choose>
                </td>
                <td>
                  <xsl:call-template name="rest-inline">
                    <xsl:with-param name="nodes" select="content_restrictions"/>
                    <xsl:with-param name="class" select="'line'"/>
                  </xsl:call-template>
                  <xsl:call-template name="rest-inline">
                    <xsl:with-param name="nodes" select="."/>
                    <xsl:with-param name="placed" select="part_number | mnemonic | area | content_restrictions | contours | entity_spatial"/>
                    <xsl:with-param name="class" select="'line muted'"/>
                  </xsl:call-template>
                </td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </div>
      <xsl:if test="$shapes">
        <div class="part">
          <xsl:call-template name="razdel-mark"><xsl:with-param name="no" select="concat($no, '.2')"/></xsl:call-template>
          <xsl:for-each select="$p-parts[contours/contour/entity_spatial or entity_spatial]">
            <xsl:variable name="lead">
              <xsl:if test="position() = 1">
                <xsl:call-template name="section-head">
                  <xsl:with-param name="mark" select="false()"/>
                  <xsl:with-param name="no" select="concat($no, '.2')"/>
                  <xsl:with-param name="title" select="$title"/>
                </xsl:call-template>
                <h3><xsl:value-of select="$points-title"/></h3>
              </xsl:if>
              <h3>Учетный номер части: <xsl:value-of select="normalize-space(part_number)"/></h3>
            </xsl:variable>
            <xsl:for-each select="contours/contour">
              <xsl:call-template name="contour-block">
                <xsl:with-param name="form" select="substring('land', 1, 4 * $is-land)"/>
                <xsl:with-param name="lead"><xsl:if test="position() = 1"><xsl:copy-of select="$lead"/></xsl:if></xsl:with-param>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:if test="entity_spatial">
              <div class="keep">
                <xsl:if test="not(contours/contour)"><xsl:copy-of select="$lead"/></xsl:if>
                <xsl:for-each select="entity_spatial">
                  <xsl:call-template name="points-table"><xsl:with-param name="form" select="substring('land', 1, 4 * $is-land)"/></xsl:call-template>
                </xsl:for-each>
              </div>
            </xsl:if>
          </xsl:for-each>
        </div>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- Floors and the files of their plans (the plans are images delivered beside the XML). -->
  <xsl:template name="floor-plans">
    <table class="kv">
      <tbody>
        <xsl:for-each select="$p-levels">
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="'Номер этажа (этажей):'"/>
            <xsl:with-param name="value">
              <xsl:if test="floor_type"><xsl:call-template name="value"><xsl:with-param name="n" select="floor_type"/></xsl:call-template></xsl:if>
              <xsl:if test="normalize-space(floor) != ''"><xsl:text> № </xsl:text><xsl:value-of select="normalize-space(floor)"/></xsl:if>
              <xsl:call-template name="rest-inline">
                <xsl:with-param name="nodes" select="."/>
                <xsl:with-param name="placed" select="floor_type | floor | plans"/>
                <xsl:with-param name="class" select="'line muted'"/>
              </xsl:call-template>
            </xsl:with-param>
          </xsl:call-template>
          <xsl:call-template name="row">
            <xsl:with-param name="label" select="'План этажа (части этажа), план объекта недвижимости (части объекта недвижимости):'"/>
            <xsl:with-param name="value">
              <xsl:for-each select="plans/plan">
                <div>
                  <xsl:for-each select="file_link | .//path">
                    <span class="line"><xsl:value-of select="normalize-space(.)"/></span>
                  </xsl:for-each>
                  <xsl:call-template name="rest-inline">
                    <xsl:with-param name="nodes" select="."/>
                    <xsl:with-param name="placed" select="file_link | .//path"/>
                    <xsl:with-param name="class" select="'line muted'"/>
                  </xsl:call-template>
                </div>
              </xsl:for-each>
              <xsl:if test="plans/plan">
                <span class="line muted">Изображение плана передается отдельным файлом и в выписку не входит.</span>
              </xsl:if>
              <xsl:call-template name="rest-inline">
                <xsl:with-param name="nodes" select="plans"/>
                <xsl:with-param name="placed" select="plans/plan"/>
                <xsl:with-param name="class" select="'line muted'"/>
              </xsl:call-template>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

  <!-- Rooms and parking spaces within a building: number, then every other detail. -->
  <xsl:template name="objects-list">
    <xsl:param name="items"/>
    <table>
      <colgroup><col style="width:8%"/><col style="width:27%"/><col/></colgroup>
      <thead><tr><th>№ п/п</th><th>Кадастровый номер помещения, машино-места</th><th>Сведения</th></tr></thead>
      <tbody>
        <xsl:for-each select="$items">
          <xsl:variable name="cn" select="(.//cad_number)[1]"/>
          <tr>
            <td class="c"><xsl:value-of select="position()"/></td>
            <td><xsl:value-of select="normalize-space($cn)"/></td>
            <td>
              <xsl:call-template name="rest-inline">
                <xsl:with-param name="nodes" select="."/>
                <xsl:with-param name="placed" select="$cn"/>
                <xsl:with-param name="class" select="''"/>
              </xsl:call-template>
            </td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

</xsl:stylesheet>
