<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: extracts about an object of the register of boundaries: a boundary between subjects,
  of a municipality or of a settlement (extract_about_boundary). zone.xsl imports this module for
  zones and territories (extract_about_zone).

  The record below the root holds the object (with its registry number and kind), the dates,
  the decisions, the cartographic material and the contours; the page shows them as a table,
  then a plan and the coordinates of every contour.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:include href="common.xsl"/>
  <xsl:include href="plan.xsl"/>

  <xsl:variable name="form-title" select="'Выписка из Единого государственного реестра недвижимости о границе между субъектами Российской Федерации, границе муниципального образования, границе населенного пункта'"/>
  <xsl:variable name="section-title" select="'Сведения о границе'"/>
  <xsl:variable name="location-title" select="'Описание местоположения границы'"/>

  <!-- the record, and the object inside it that carries the registry number -->
  <xsl:variable name="R" select="/*/*[not(self::details_statement or self::details_request
                                          or self::recipient_statement or self::status)][1]"/>
  <xsl:variable name="O" select="($R[reg_numb_border] | $R/*[reg_numb_border])[1]"/>
  <xsl:variable name="both" select="$R | $O"/>

  <xsl:variable name="b-reg" select="$O/reg_numb_border"/>
  <xsl:variable name="b-type" select="$O/type_boundary"/>
  <xsl:variable name="b-info" select="$O/object"/>
  <xsl:variable name="b-date" select="$both/record_info/registration_date"/>
  <xsl:variable name="b-changes" select="$both/record_info/dates_changes"/>
  <xsl:variable name="b-decisions" select="$both/decisions_requisites/decision_requisites"/>
  <xsl:variable name="b-content" select="$both/content_restrict_encumbrances"/>
  <xsl:variable name="b-uses" select="$both/permitted_uses"/>
  <xsl:variable name="b-map" select="$both/map_plan_information"/>
  <xsl:variable name="b-parcels" select="$both/included_parcels"/>
  <xsl:variable name="b-contours" select="$both/contours_location/contours/contour | $both/b_contours_location/contours/contour"/>
  <xsl:variable name="b-kind">
    <xsl:choose>
      <xsl:when test="$b-type"><xsl:call-template name="value"><xsl:with-param name="n" select="$b-type"/></xsl:call-template></xsl:when>
      <xsl:when test="$O and local-name($O) != local-name($R)"><xsl:call-template name="label"><xsl:with-param name="n" select="local-name($O)"/></xsl:call-template></xsl:when>
    </xsl:choose>
  </xsl:variable>

  <xsl:template match="/">
    <html lang="ru">
      <xsl:call-template name="head">
        <xsl:with-param name="title" select="normalize-space(concat($b-kind, ' ', $b-reg, ' — выписка из ЕГРН'))"/>
      </xsl:call-template>
      <body>
        <div class="doc">
          <xsl:call-template name="organ"/>
          
            <h1><xsl:value-of select="$form-title"/></h1>
            <h2><xsl:value-of select="$section-title"/></h2>
            <xsl:call-template name="basis"/>
            <xsl:if test="normalize-space($b-kind) != ''">
              <xsl:call-template name="kind-box">
                <xsl:with-param name="kind" select="$b-kind"/>
                <xsl:with-param name="caption" select="'вид объекта реестра границ'"/>
              </xsl:call-template>
            </xsl:if>
            <xsl:call-template name="reqline"/>
          
          <table class="kv">
            <tbody>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Реестровый номер границы:'"/>
                <xsl:with-param name="value" select="normalize-space($b-reg)"/>
              </xsl:call-template>
              <!-- the object's own description (kind of zone, name, number, …), row by row -->
              <xsl:apply-templates select="$b-info/@* | $b-info/*" mode="rest"/>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Дата внесения сведений в Единый государственный реестр недвижимости:'"/>
                <xsl:with-param name="value"><xsl:call-template name="date"><xsl:with-param name="v" select="$b-date"/></xsl:call-template></xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Даты изменения сведений:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value"><xsl:call-template name="join"><xsl:with-param name="nodes" select="$b-changes/*"/></xsl:call-template></xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Реквизиты решения об установлении (изменении) границы:'"/>
                <xsl:with-param name="value">
                  <xsl:for-each select="$b-decisions"><div><xsl:call-template name="document"/></div></xsl:for-each>
                </xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Содержание ограничений использования объектов недвижимости в границах зоны:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value" select="normalize-space($b-content)"/>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Виды разрешенного использования:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value">
                  <xsl:call-template name="rest-inline"><xsl:with-param name="nodes" select="$b-uses"/><xsl:with-param name="class" select="''"/></xsl:call-template>
                </xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Сведения о картографической основе:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value">
                  <xsl:call-template name="rest-inline"><xsl:with-param name="nodes" select="$b-map"/><xsl:with-param name="class" select="''"/></xsl:call-template>
                </xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Кадастровые номера земельных участков в границах:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value">
                  <xsl:call-template name="join"><xsl:with-param name="nodes" select="$b-parcels/*/cad_number | $b-parcels/cad_number"/></xsl:call-template>
                  <xsl:call-template name="rest-inline">
                    <xsl:with-param name="nodes" select="$b-parcels"/>
                    <xsl:with-param name="placed" select="$b-parcels/*/cad_number | $b-parcels/cad_number"/>
                    <xsl:with-param name="class" select="'line muted'"/>
                  </xsl:call-template>
                </xsl:with-param>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Получатель выписки:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value" select="normalize-space(/*/recipient_statement)"/>
              </xsl:call-template>
              <xsl:call-template name="row">
                <xsl:with-param name="label" select="'Статус записи:'"/>
                <xsl:with-param name="optional" select="true()"/>
                <xsl:with-param name="value" select="normalize-space(/*/status)"/>
              </xsl:call-template>
            </tbody>
          </table>
          <xsl:call-template name="rest-section">
            <xsl:with-param name="nodes" select="$R"/>
            <xsl:with-param name="placed" select="$b-reg | $b-type | $b-info | $b-date | $b-changes | $b-decisions | $b-content
                                                  | $b-uses | $b-map | $b-parcels | $b-contours"/>
          </xsl:call-template>

          <xsl:if test="$b-contours">
            <div class="part">
              <h2><xsl:value-of select="$location-title"/></h2>
              <xsl:call-template name="plan">
                <xsl:with-param name="main" select="$b-contours/entity_spatial"/>
                <xsl:with-param name="main-label" select="'граница'"/>
                <xsl:with-param name="caption" select="'План (чертеж, схема)'"/>
              </xsl:call-template>
            </div>
            <div class="part">
              <xsl:for-each select="$b-contours">
                <xsl:call-template name="contour-block">
                  <xsl:with-param name="lead"><xsl:if test="position() = 1"><h3>Сведения о характерных точках границы</h3></xsl:if></xsl:with-param>
                </xsl:call-template>
              </xsl:for-each>
            </div>
          </xsl:if>

          <xsl:call-template name="rest-section">
            <xsl:with-param name="nodes" select="/*"/>
            <xsl:with-param name="placed" select="$R | $nv-placed-statement | /*/recipient_statement | /*/status"/>
            <xsl:with-param name="title" select="'Прочие сведения о выписке'"/>
          </xsl:call-template>
          <xsl:call-template name="signature"/>
        </div>
      </body>
    </html>
  </xsl:template>

</xsl:stylesheet>
