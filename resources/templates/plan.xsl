<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: plans and coordinates of contours (entity_spatial) for the 2020+ extract templates.
  X is the northing and Y the easting: X runs up the page, Y to the right. The plan is inline
  SVG sized in millimetres at a round scale (1:100, 1:200, 1:500, 1:1000, …), so that a printed
  page keeps the scale it names. Ground coordinates are shifted to the plan's corner before they
  reach the browser (large coordinates lose precision in single-precision graphics).
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:nv="urn:norvalis:templates" exclude-result-prefixes="nv" extension-element-prefixes="nv">

  <!-- ============================================================ plan -->

  <!--
    main:   entity_spatial nodes of the object itself (bold; points numbered when numbers)
    parts:  entity_spatial nodes of its parts (dashed)
    others: other objects (thin red: buildings on a plot, buildings of a quarter)
    zones:  zones and boundaries (green, dotted)
    frame:  the quarter's boundary (dash-dot)
    fit:    what the plan is fitted to when not all of the above (a part within its plot)
    tags:   records to label with the last group of their cadastral number (at their points' mean)
    The plan is fitted to the frame, else to the bulk of the objects: an object whose first point
    lies far from it (a contour in another coordinate system, a typing error in a coordinate) is
    left out and named under the plan, so that one stray contour does not shrink the rest to dots.
    Every node-set here is read through explicit child paths: a '//' step over a large node-set
    costs libxml2 quadratic time.
  -->
  <xsl:template name="plan">
    <xsl:param name="main" select="/.."/>
    <xsl:param name="parts" select="/.."/>
    <xsl:param name="others" select="/.."/>
    <xsl:param name="zones" select="/.."/>
    <xsl:param name="frame" select="/.."/>
    <xsl:param name="fit" select="/.."/>
    <xsl:param name="tags" select="/.."/>
    <xsl:param name="numbers" select="true()"/>
    <xsl:param name="main-label" select="'граница объекта'"/>
    <xsl:param name="parts-label" select="'граница части'"/>
    <xsl:param name="others-label" select="'контуры иных объектов'"/>
    <xsl:param name="zones-label" select="'границы зон, территорий'"/>
    <xsl:param name="frame-label" select="'граница кадастрового квартала'"/>
    <xsl:param name="caption" select="''"/>
    <xsl:param name="maxw" select="150"/>
    <xsl:param name="maxh" select="180"/>
    <!-- one coordinate system per plan: the frame's, else the object's, else the first named;
         a contour that names none goes with any -->
    <xsl:variable name="sk">
      <xsl:choose>
        <xsl:when test="$frame/sk_id[normalize-space(.) != '']"><xsl:value-of select="normalize-space($frame/sk_id[normalize-space(.) != ''][1])"/></xsl:when>
        <xsl:when test="$main/sk_id[normalize-space(.) != '']"><xsl:value-of select="normalize-space($main/sk_id[normalize-space(.) != ''][1])"/></xsl:when>
        <!-- local variables are computed where they stand: this union only when it is needed -->
        <xsl:otherwise><xsl:value-of select="normalize-space((($frame | $main | $parts | $others | $zones)/sk_id[normalize-space(.) != ''])[1])"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="all" select="$main | $parts | $others | $zones | $frame"/>
    <xsl:variable name="shown" select="$all[normalize-space(sk_id) = $sk or normalize-space(sk_id) = '']"/>
    <xsl:call-template name="plan-fit">
      <xsl:with-param name="main" select="$main[normalize-space(sk_id) = $sk or normalize-space(sk_id) = '']"/>
      <xsl:with-param name="parts" select="$parts[normalize-space(sk_id) = $sk or normalize-space(sk_id) = '']"/>
      <xsl:with-param name="others" select="$others[normalize-space(sk_id) = $sk or normalize-space(sk_id) = '']"/>
      <xsl:with-param name="zones" select="$zones[normalize-space(sk_id) = $sk or normalize-space(sk_id) = '']"/>
      <xsl:with-param name="frame" select="$frame[normalize-space(sk_id) = $sk or normalize-space(sk_id) = '']"/>
      <xsl:with-param name="fit" select="$fit[normalize-space(sk_id) = $sk or normalize-space(sk_id) = '']"/>
      <xsl:with-param name="tags" select="$tags"/>
      <xsl:with-param name="numbers" select="$numbers"/>
      <xsl:with-param name="main-label" select="$main-label"/>
      <xsl:with-param name="parts-label" select="$parts-label"/>
      <xsl:with-param name="others-label" select="$others-label"/>
      <xsl:with-param name="zones-label" select="$zones-label"/>
      <xsl:with-param name="frame-label" select="$frame-label"/>
      <xsl:with-param name="caption" select="$caption"/>
      <xsl:with-param name="maxw" select="$maxw"/>
      <xsl:with-param name="maxh" select="$maxh"/>
      <xsl:with-param name="sk" select="$sk"/>
      <xsl:with-param name="hidden" select="count($all) - count($shown)"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The box the plan keeps: the frame's (or fit's) box, else the middle half of the objects'
       first points, widened by a margin; the objects whose first point falls outside it are
       left out. -->
  <xsl:template name="plan-fit">
    <xsl:param name="main"/>
    <xsl:param name="parts"/>
    <xsl:param name="others"/>
    <xsl:param name="zones"/>
    <xsl:param name="frame"/>
    <xsl:param name="fit"/>
    <xsl:param name="tags"/>
    <xsl:param name="numbers"/>
    <xsl:param name="main-label"/>
    <xsl:param name="parts-label"/>
    <xsl:param name="others-label"/>
    <xsl:param name="zones-label"/>
    <xsl:param name="frame-label"/>
    <xsl:param name="caption"/>
    <xsl:param name="maxw"/>
    <xsl:param name="maxh"/>
    <xsl:param name="sk"/>
    <xsl:param name="hidden"/>
    <!-- zones (often far larger) count only when there is nothing else -->
    <!-- (tests on each set, not on their union inside a predicate: libxml2 would build the
         union again for every zone) -->
    <xsl:variable name="zones-alone" select="not($main or $parts or $others or $frame or $fit)"/>
    <xsl:variable name="objects" select="$main | $parts | $others | $zones[$zones-alone]"/>
    <xsl:variable name="ref-shapes" select="$fit | $frame[not($fit)]"/>
    <xsl:variable name="ref-ords" select="$ref-shapes/spatials_elements/spatial_element/ordinates/ordinate[number(x) = number(x) and number(y) = number(y)]"/>
    <xsl:variable name="by-ref" select="count($ref-ords) &gt; 0"/>
    <!-- (local variables are computed where they stand: the first points only when needed) -->
    <xsl:variable name="anchors" select="$objects[not($by-ref)]/spatials_elements/spatial_element[1]/ordinates/ordinate[number(x) = number(x) and number(y) = number(y)][1]"/>
    <xsl:variable name="base" select="$ref-ords[$by-ref] | $anchors[not($by-ref)]"/>
    <xsl:variable name="n" select="count($base)"/>
    <!-- by the reference: its extremes; by the bulk: the quartiles of the first points -->
    <xsl:variable name="lo" select="floor($n * 0.25 * not($by-ref)) + 1"/>
    <xsl:variable name="hi" select="$n - floor($n * 0.25 * not($by-ref))"/>
    <xsl:variable name="x1"><xsl:for-each select="$base/x"><xsl:sort select="." data-type="number"/><xsl:if test="position() = $lo"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="x2"><xsl:for-each select="$base/x"><xsl:sort select="." data-type="number"/><xsl:if test="position() = $hi"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="y1"><xsl:for-each select="$base/y"><xsl:sort select="." data-type="number"/><xsl:if test="position() = $lo"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="y2"><xsl:for-each select="$base/y"><xsl:sort select="." data-type="number"/><xsl:if test="position() = $hi"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="span">
      <xsl:choose>
        <xsl:when test="$x2 - $x1 &gt; $y2 - $y1"><xsl:value-of select="$x2 - $x1"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$y2 - $y1"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <!-- a frame keeps what starts within its own size around it; the bulk keeps three times its
         spread, and never less than 2 km -->
    <xsl:variable name="margin">
      <xsl:choose>
        <xsl:when test="$by-ref"><xsl:value-of select="$span"/></xsl:when>
        <xsl:when test="3 * $span &gt; 2000"><xsl:value-of select="3 * $span"/></xsl:when>
        <xsl:otherwise>2000</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="bx1" select="$x1 - $margin"/>
    <xsl:variable name="bx2" select="$x2 + $margin"/>
    <xsl:variable name="by1" select="$y1 - $margin"/>
    <xsl:variable name="by2" select="$y2 + $margin"/>
    <xsl:variable name="keep" select="$n = 0 or $fit"/>
    <xsl:call-template name="plan-draw">
      <xsl:with-param name="main" select="$main[$keep or spatials_elements/spatial_element[1]/ordinates/ordinate[1][number(x) &gt;= $bx1 and number(x) &lt;= $bx2 and number(y) &gt;= $by1 and number(y) &lt;= $by2]]"/>
      <xsl:with-param name="parts" select="$parts[$keep or spatials_elements/spatial_element[1]/ordinates/ordinate[1][number(x) &gt;= $bx1 and number(x) &lt;= $bx2 and number(y) &gt;= $by1 and number(y) &lt;= $by2]]"/>
      <xsl:with-param name="others" select="$others[$keep or spatials_elements/spatial_element[1]/ordinates/ordinate[1][number(x) &gt;= $bx1 and number(x) &lt;= $bx2 and number(y) &gt;= $by1 and number(y) &lt;= $by2]]"/>
      <xsl:with-param name="zones" select="$zones"/>
      <xsl:with-param name="frame" select="$frame"/>
      <xsl:with-param name="fit" select="$ref-shapes"/>
      <xsl:with-param name="left-out" select="$objects[not($keep) and spatials_elements/spatial_element[1]/ordinates/ordinate[1][number(x) &lt; $bx1 or number(x) &gt; $bx2 or number(y) &lt; $by1 or number(y) &gt; $by2]]"/>
      <xsl:with-param name="cx" select="($x1 + $x2) div 2"/>
      <xsl:with-param name="cy" select="($y1 + $y2) div 2"/>
      <xsl:with-param name="tags" select="$tags"/>
      <xsl:with-param name="numbers" select="$numbers"/>
      <xsl:with-param name="main-label" select="$main-label"/>
      <xsl:with-param name="parts-label" select="$parts-label"/>
      <xsl:with-param name="others-label" select="$others-label"/>
      <xsl:with-param name="zones-label" select="$zones-label"/>
      <xsl:with-param name="frame-label" select="$frame-label"/>
      <xsl:with-param name="caption" select="$caption"/>
      <xsl:with-param name="maxw" select="$maxw"/>
      <xsl:with-param name="maxh" select="$maxh"/>
      <xsl:with-param name="sk" select="$sk"/>
      <xsl:with-param name="hidden" select="$hidden"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="plan-draw">
    <xsl:param name="main"/>
    <xsl:param name="parts"/>
    <xsl:param name="others"/>
    <xsl:param name="zones"/>
    <xsl:param name="frame"/>
    <xsl:param name="fit"/>
    <xsl:param name="left-out"/>
    <xsl:param name="cx"/>
    <xsl:param name="cy"/>
    <xsl:param name="tags"/>
    <xsl:param name="numbers"/>
    <xsl:param name="main-label"/>
    <xsl:param name="parts-label"/>
    <xsl:param name="others-label"/>
    <xsl:param name="zones-label"/>
    <xsl:param name="frame-label"/>
    <xsl:param name="caption"/>
    <xsl:param name="maxw"/>
    <xsl:param name="maxh"/>
    <xsl:param name="sk"/>
    <xsl:param name="hidden"/>
    <!-- the extent: the frame or what the plan is fitted to; else the objects kept; zones only
         when alone -->
    <xsl:variable name="no-fit" select="not($fit)"/>
    <xsl:variable name="zones-alone" select="not($main or $parts or $others)"/>
    <xsl:variable name="extent" select="$fit | $main[$no-fit] | $parts[$no-fit] | $others[$no-fit] | $zones[$no-fit and $zones-alone]"/>
    <xsl:variable name="ords" select="$extent/spatials_elements/spatial_element/ordinates/ordinate[number(x) = number(x) and number(y) = number(y)]"/>
    <div class="plan">
      <xsl:if test="$caption != ''"><div class="c"><xsl:value-of select="$caption"/></div></xsl:if>
      <xsl:choose>
        <xsl:when test="$ords">
          <xsl:call-template name="plan-svg">
            <xsl:with-param name="ords" select="$ords"/>
            <xsl:with-param name="main" select="$main"/>
            <xsl:with-param name="parts" select="$parts"/>
            <xsl:with-param name="others" select="$others"/>
            <xsl:with-param name="zones" select="$zones"/>
            <xsl:with-param name="frame" select="$frame"/>
            <xsl:with-param name="tags" select="$tags"/>
            <xsl:with-param name="numbers" select="$numbers"/>
            <xsl:with-param name="main-label" select="$main-label"/>
            <xsl:with-param name="parts-label" select="$parts-label"/>
            <xsl:with-param name="others-label" select="$others-label"/>
            <xsl:with-param name="zones-label" select="$zones-label"/>
            <xsl:with-param name="frame-label" select="$frame-label"/>
            <xsl:with-param name="maxw" select="$maxw"/>
            <xsl:with-param name="maxh" select="$maxh"/>
            <xsl:with-param name="sk" select="$sk"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <div class="none">Координаты характерных точек в выписке отсутствуют: план (чертеж, схема) не составлен.</div>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:if test="$left-out">
        <div class="left-out">
          <xsl:text>На плане не показаны объекты, контуры которых лежат далеко за пределами </xsl:text>
          <xsl:choose>
            <xsl:when test="$frame">границы кадастрового квартала</xsl:when>
            <xsl:otherwise>остальных контуров</xsl:otherwise>
          </xsl:choose>
          <xsl:text> (вероятно, их координаты указаны в иной системе координат или с ошибкой); их координаты приведены в таблицах: </xsl:text>
          <xsl:for-each select="$left-out">
            <xsl:if test="position() &gt; 1">; </xsl:if>
            <xsl:call-template name="shape-name"/>
            <xsl:variable name="a" select="spatials_elements/spatial_element[1]/ordinates/ordinate[1]"/>
            <xsl:variable name="dx" select="number($a/x) - $cx"/>
            <xsl:variable name="dy" select="number($a/y) - $cy"/>
            <xsl:variable name="d" select="(($dx &gt;= 0) * $dx - ($dx &lt; 0) * $dx) * (($dx * $dx) &gt;= ($dy * $dy))
                                           + (($dy &gt;= 0) * $dy - ($dy &lt; 0) * $dy) * (($dx * $dx) &lt; ($dy * $dy))"/>
            <xsl:text> (около </xsl:text>
            <xsl:call-template name="number"><xsl:with-param name="v" select="round($d div 1000)"/></xsl:call-template>
            <xsl:text> км)</xsl:text>
          </xsl:for-each>
          <xsl:text>.</xsl:text>
        </div>
      </xsl:if>
      <xsl:if test="$hidden &gt; 0">
        <div class="note c">
          <xsl:text>Контуры в иной системе координат, чем </xsl:text>
          <xsl:value-of select="$sk"/>
          <xsl:text>, на плане не показаны (</xsl:text>
          <xsl:value-of select="$hidden"/>
          <xsl:text>); их координаты приведены в таблицах.</xsl:text>
        </div>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- What a contour (entity_spatial, context) belongs to, as the tables name it. -->
  <xsl:template name="shape-name">
    <xsl:variable name="rec" select="ancestor::*[object/common_data/cad_number or b_object_zones_and_territories or part_number][1]"/>
    <xsl:choose>
      <xsl:when test="normalize-space($rec/part_number) != ''">часть <xsl:value-of select="normalize-space($rec/part_number)"/></xsl:when>
      <xsl:when test="$rec/b_object_zones_and_territories">
        <xsl:text>граница </xsl:text><xsl:value-of select="normalize-space($rec/b_object_zones_and_territories/b_object/reg_numb_border)"/>
      </xsl:when>
      <xsl:when test="$rec"><xsl:value-of select="normalize-space($rec/object/common_data/cad_number)"/></xsl:when>
      <xsl:otherwise>контур без обозначения</xsl:otherwise>
    </xsl:choose>
    <xsl:variable name="c" select="parent::contour"/>
    <xsl:if test="normalize-space($c/number_pp) != ''">, контур <xsl:value-of select="normalize-space($c/number_pp)"/></xsl:if>
  </xsl:template>

  <xsl:template name="plan-svg">
    <xsl:param name="ords"/>
    <xsl:param name="main"/>
    <xsl:param name="parts"/>
    <xsl:param name="others"/>
    <xsl:param name="zones"/>
    <xsl:param name="frame"/>
    <xsl:param name="tags"/>
    <xsl:param name="numbers"/>
    <xsl:param name="main-label"/>
    <xsl:param name="parts-label"/>
    <xsl:param name="others-label"/>
    <xsl:param name="zones-label"/>
    <xsl:param name="frame-label"/>
    <xsl:param name="maxw"/>
    <xsl:param name="maxh"/>
    <xsl:param name="sk"/>
    <xsl:variable name="minX"><xsl:for-each select="$ords/x"><xsl:sort select="." data-type="number"/><xsl:if test="position() = 1"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="maxX"><xsl:for-each select="$ords/x"><xsl:sort select="." data-type="number" order="descending"/><xsl:if test="position() = 1"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="minY"><xsl:for-each select="$ords/y"><xsl:sort select="." data-type="number"/><xsl:if test="position() = 1"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="maxY"><xsl:for-each select="$ords/y"><xsl:sort select="." data-type="number" order="descending"/><xsl:if test="position() = 1"><xsl:value-of select="number(.)"/></xsl:if></xsl:for-each></xsl:variable>
    <xsl:variable name="spanE" select="$maxY - $minY"/>
    <xsl:variable name="spanN" select="$maxX - $minX"/>
    <xsl:variable name="need-e" select="$spanE * 1000 div $maxw"/>
    <xsl:variable name="need-n" select="$spanN * 1000 div $maxh"/>
    <xsl:variable name="scale">
      <xsl:call-template name="nice-scale">
        <xsl:with-param name="need">
          <xsl:choose>
            <xsl:when test="$need-e &gt; $need-n"><xsl:value-of select="$need-e"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$need-n"/></xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:variable>
    <!-- ground metres per millimetre of paper -->
    <xsl:variable name="u" select="$scale div 1000"/>
    <xsl:variable name="pad" select="8 * $u"/>
    <xsl:variable name="w">
      <xsl:choose>
        <xsl:when test="$spanE &lt; 40 * $u"><xsl:value-of select="40 * $u"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$spanE"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="h">
      <xsl:choose>
        <xsl:when test="$spanN &lt; 20 * $u"><xsl:value-of select="20 * $u"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$spanN"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <!-- origin: the drawing is centred when it is smaller than the minimal frame -->
    <xsl:variable name="ox" select="$minY - $pad - ($w - $spanE) div 2"/>
    <!-- a band above the drawing holds the north arrow -->
    <xsl:variable name="top" select="12 * $u"/>
    <xsl:variable name="oy" select="$maxX + $top + ($h - $spanN) div 2"/>
    <xsl:variable name="vw" select="$w + 2 * $pad"/>
    <xsl:variable name="vh" select="$h + $pad + $top"/>
    <!-- the points to number, looked for only when the plan numbers them -->
    <xsl:variable name="numbered" select="$main[$numbers]/spatials_elements/spatial_element/ordinates/ordinate[number(x) = number(x) and number(y) = number(y)]"/>
    <xsl:variable name="show-numbers" select="$numbers and count($numbered) &lt;= 400"/>
    <!-- a number goes on the plan when its point stands at least this far from the point before
         it (ground metres for 3 mm of paper): crowded numbers are thinned out -->
    <xsl:variable name="gap2" select="9 * $u * $u"/>
    <svg style="overflow:hidden" width="{format-number($vw div $u, '0.#')}mm" height="{format-number($vh div $u, '0.#')}mm"
         viewBox="0 0 {format-number($vw, '0.##')} {format-number($vh, '0.##')}" role="img">
      <xsl:for-each select="$frame">
        <path fill="none" stroke="#000" stroke-width="1.2" stroke-dasharray="10,3,2,3" vector-effect="non-scaling-stroke">
          <xsl:attribute name="d"><xsl:call-template name="path-d"><xsl:with-param name="ox" select="$ox"/><xsl:with-param name="oy" select="$oy"/></xsl:call-template></xsl:attribute>
        </path>
      </xsl:for-each>
      <xsl:for-each select="$zones">
        <path fill="none" stroke="#1a8a1a" stroke-width="1" stroke-dasharray="2,2" vector-effect="non-scaling-stroke">
          <xsl:attribute name="d"><xsl:call-template name="path-d"><xsl:with-param name="ox" select="$ox"/><xsl:with-param name="oy" select="$oy"/></xsl:call-template></xsl:attribute>
        </path>
      </xsl:for-each>
      <xsl:for-each select="$main">
        <path fill="#f6dc8c" fill-opacity="0.45" fill-rule="evenodd" stroke="#000" stroke-width="1.4" vector-effect="non-scaling-stroke">
          <xsl:if test="spatials_elements/spatial_element/ordinates[count(ordinate) &lt; 3 or ordinate[1]/x != ordinate[last()]/x or ordinate[1]/y != ordinate[last()]/y]"><xsl:attribute name="fill">none</xsl:attribute></xsl:if>
          <xsl:attribute name="d"><xsl:call-template name="path-d"><xsl:with-param name="ox" select="$ox"/><xsl:with-param name="oy" select="$oy"/></xsl:call-template></xsl:attribute>
        </path>
      </xsl:for-each>
      <xsl:for-each select="$others">
        <path fill="#e8a0a0" fill-opacity="0.5" fill-rule="evenodd" stroke="#a01010" stroke-width="0.8" vector-effect="non-scaling-stroke">
          <xsl:if test="spatials_elements/spatial_element/ordinates[count(ordinate) &lt; 3 or ordinate[1]/x != ordinate[last()]/x or ordinate[1]/y != ordinate[last()]/y]"><xsl:attribute name="fill">none</xsl:attribute></xsl:if>
          <xsl:attribute name="d"><xsl:call-template name="path-d"><xsl:with-param name="ox" select="$ox"/><xsl:with-param name="oy" select="$oy"/></xsl:call-template></xsl:attribute>
        </path>
      </xsl:for-each>
      <xsl:for-each select="$parts">
        <path fill="#8cb4f0" fill-opacity="0.3" fill-rule="evenodd" stroke="#1c4fa8" stroke-width="1.2" stroke-dasharray="6,3" vector-effect="non-scaling-stroke">
          <xsl:if test="spatials_elements/spatial_element/ordinates[count(ordinate) &lt; 3 or ordinate[1]/x != ordinate[last()]/x or ordinate[1]/y != ordinate[last()]/y]"><xsl:attribute name="fill">none</xsl:attribute></xsl:if>
          <xsl:attribute name="d"><xsl:call-template name="path-d"><xsl:with-param name="ox" select="$ox"/><xsl:with-param name="oy" select="$oy"/></xsl:call-template></xsl:attribute>
        </path>
      </xsl:for-each>
      <xsl:if test="$show-numbers">
        <g font-size="{format-number(2.3 * $u, '0.###')}" font-family="DejaVu Sans, Arial, sans-serif" fill="#000">
          <xsl:for-each select="$main/spatials_elements/spatial_element/ordinates">
            <xsl:variable name="pts" select="ordinate[number(x) = number(x) and number(y) = number(y)]"/>
            <xsl:variable name="closed" select="count($pts) &gt; 2 and $pts[1]/x = $pts[last()]/x and $pts[1]/y = $pts[last()]/y"/>
            <xsl:for-each select="$pts[not($closed and position() = last())]">
              <xsl:variable name="cx" select="format-number(number(y) - $ox, '0.##')"/>
              <xsl:variable name="cy" select="format-number($oy - number(x), '0.##')"/>
              <circle cx="{$cx}" cy="{$cy}" r="{format-number(0.55 * $u, '0.###')}"/>
              <xsl:variable name="prev" select="preceding-sibling::ordinate[1]"/>
              <xsl:variable name="ddx" select="number(x) - number($prev/x)"/>
              <xsl:variable name="ddy" select="number(y) - number($prev/y)"/>
              <xsl:if test="not($prev) or not($ddx * $ddx + $ddy * $ddy &lt; $gap2)">
                <text x="{format-number(number(y) - $ox + 0.8 * $u, '0.##')}" y="{format-number($oy - number(x) - 0.8 * $u, '0.##')}">
                  <xsl:call-template name="point-number"><xsl:with-param name="i" select="position()"/></xsl:call-template>
                </text>
              </xsl:if>
            </xsl:for-each>
          </xsl:for-each>
        </g>
      </xsl:if>
      <xsl:if test="$tags">
        <g font-size="{format-number(1.7 * $u, '0.###')}" font-family="DejaVu Sans, Arial, sans-serif" fill="#333" text-anchor="middle">
          <xsl:choose>
            <xsl:when test="$nv-native"><xsl:copy-of select="nv:plan-labels($tags, $sk, $ox, $oy, $vw, $vh, $u)"/></xsl:when>
            <xsl:otherwise>
              <xsl:for-each select="$tags[normalize-space((contours_location/contours/contour/entity_spatial/sk_id | contours/contour/entity_spatial/sk_id)[1]) = $sk
                                       or not(contours_location/contours/contour/entity_spatial/sk_id | contours/contour/entity_spatial/sk_id)]">
                <xsl:variable name="t-ords" select="(contours_location/contours/contour/entity_spatial/spatials_elements/spatial_element/ordinates/ordinate | contours/contour/entity_spatial/spatials_elements/spatial_element/ordinates/ordinate)[number(x) = number(x) and number(y) = number(y)]"/>
                <xsl:variable name="tx" select="sum($t-ords/y) div count($t-ords) - $ox"/>
                <xsl:variable name="ty" select="$oy - sum($t-ords/x) div count($t-ords)"/>
                <!-- a record whose mean lies off the plan (a stray contour) gets no label, nor one too
                     small on paper to hold it (its first point less than 2.5 mm from its middle) -->
                <xsl:variable name="fx" select="number($t-ords[1]/y) - $ox - $tx"/>
                <xsl:variable name="fy" select="$oy - number($t-ords[1]/x) - $ty"/>
                <xsl:if test="$t-ords and $tx &gt;= 0 and $tx &lt;= $vw and $ty &gt;= 0 and $ty &lt;= $vh
                              and $fx * $fx + $fy * $fy &gt;= 6.25 * $u * $u">
                  <text x="{format-number($tx, '0.##')}" y="{format-number($ty, '0.##')}">
                    <xsl:call-template name="cad-tail"><xsl:with-param name="cn" select="normalize-space(object/common_data/cad_number)"/></xsl:call-template>
                  </text>
                </xsl:if>
              </xsl:for-each>
            </xsl:otherwise>
          </xsl:choose>
        </g>
      </xsl:if>
      <!-- north arrow and scale bar -->
      <g stroke="#000" fill="#000" font-family="DejaVu Sans, Arial, sans-serif" font-size="{format-number(2.6 * $u, '0.###')}">
        <path vector-effect="non-scaling-stroke" stroke-width="1"
              d="M {format-number($vw - 4 * $u, '0.##')},{format-number(1.5 * $u, '0.##')} l {format-number(-1.5 * $u, '0.##')},{format-number(5 * $u, '0.##')} l {format-number(3 * $u, '0.##')},0 z"/>
        <text stroke="none" text-anchor="end" x="{format-number($vw - 6.5 * $u, '0.##')}" y="{format-number(6 * $u, '0.##')}">С</text>
        <path vector-effect="non-scaling-stroke" stroke-width="1.5" fill="none"
              d="M {format-number(4 * $u, '0.##')},{format-number($vh - 3 * $u, '0.##')} h {format-number(20 * $u, '0.##')}"/>
        <text stroke="none" x="{format-number(4 * $u, '0.##')}" y="{format-number($vh - 4.2 * $u, '0.##')}">
          <xsl:call-template name="number"><xsl:with-param name="v" select="20 * $u"/></xsl:call-template>
          <xsl:text> м</xsl:text>
        </text>
      </g>
    </svg>
    <div class="scale">Масштаб 1:<xsl:value-of select="$scale"/></div>
    <!-- each swatch is drawn with its line's own stroke -->
    <div class="legend">
      <xsl:text>Условные обозначения:</xsl:text>
      <xsl:if test="$main"><xsl:call-template name="swatch"><xsl:with-param name="stroke" select="'#000'"/><xsl:with-param name="width" select="1.4"/></xsl:call-template><xsl:value-of select="$main-label"/></xsl:if>
      <xsl:if test="$parts"><xsl:call-template name="swatch"><xsl:with-param name="stroke" select="'#1c4fa8'"/><xsl:with-param name="width" select="1.2"/><xsl:with-param name="dash" select="'6,3'"/></xsl:call-template><xsl:value-of select="$parts-label"/></xsl:if>
      <xsl:if test="$others"><xsl:call-template name="swatch"><xsl:with-param name="stroke" select="'#a01010'"/><xsl:with-param name="width" select="0.8"/></xsl:call-template><xsl:value-of select="$others-label"/></xsl:if>
      <xsl:if test="$zones"><xsl:call-template name="swatch"><xsl:with-param name="stroke" select="'#1a8a1a'"/><xsl:with-param name="width" select="1"/><xsl:with-param name="dash" select="'2,2'"/></xsl:call-template><xsl:value-of select="$zones-label"/></xsl:if>
      <xsl:if test="$frame"><xsl:call-template name="swatch"><xsl:with-param name="stroke" select="'#000'"/><xsl:with-param name="width" select="1.2"/><xsl:with-param name="dash" select="'10,3,2,3'"/></xsl:call-template><xsl:value-of select="$frame-label"/></xsl:if>
      <xsl:if test="$show-numbers and $numbered"><span class="swt">•&#160;1</span>характерная точка и ее номер</xsl:if>
    </div>
    <xsl:if test="$numbers and not($show-numbers)">
      <div class="note c">Номера точек на плане не показаны: их больше 400; они приведены в таблицах координат.</div>
    </xsl:if>
  </xsl:template>

  <!-- A legend's sample of a line, in the plan's own pixels (1 px at 96 dpi = 0.2646 mm). -->
  <xsl:template name="swatch">
    <xsl:param name="stroke"/>
    <xsl:param name="width"/>
    <xsl:param name="dash" select="''"/>
    <svg class="sw" viewBox="0 0 34 11">
      <line x1="0" y1="5.5" x2="34" y2="5.5" stroke="{$stroke}" stroke-width="{$width}">
        <xsl:if test="$dash != ''"><xsl:attribute name="stroke-dasharray"><xsl:value-of select="$dash"/></xsl:attribute></xsl:if>
      </line>
    </svg>
  </xsl:template>

  <!-- The smallest of 1:100, 1:200, 1:500, 1:1000, … not below need. -->
  <xsl:template name="nice-scale">
    <xsl:param name="need"/>
    <xsl:param name="d" select="100"/>
    <xsl:choose>
      <xsl:when test="not($need &gt; $d) or $d &gt;= 100000000"><xsl:value-of select="$d"/></xsl:when>
      <xsl:when test="not($need &gt; 2 * $d)"><xsl:value-of select="2 * $d"/></xsl:when>
      <xsl:when test="not($need &gt; 5 * $d)"><xsl:value-of select="5 * $d"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="nice-scale">
          <xsl:with-param name="need" select="$need"/>
          <xsl:with-param name="d" select="10 * $d"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- SVG path data of the rings of the context entity_spatial; a ring whose last point repeats
       its first is closed. -->
  <xsl:template name="path-d">
    <xsl:param name="ox"/>
    <xsl:param name="oy"/>
    <xsl:choose>
      <xsl:when test="$nv-native"><xsl:value-of select="nv:path-d(., $ox, $oy)"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="path-d-rings"><xsl:with-param name="ox" select="$ox"/><xsl:with-param name="oy" select="$oy"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="path-d-rings">
    <xsl:param name="ox"/>
    <xsl:param name="oy"/>
    <xsl:for-each select="spatials_elements/spatial_element/ordinates">
      <xsl:variable name="pts" select="ordinate[number(x) = number(x) and number(y) = number(y)]"/>
      <xsl:for-each select="$pts">
        <xsl:choose>
          <xsl:when test="position() = 1">M</xsl:when>
          <xsl:otherwise><xsl:text> </xsl:text></xsl:otherwise>
        </xsl:choose>
        <xsl:value-of select="format-number(number(y) - $ox, '0.##')"/>
        <xsl:text>,</xsl:text>
        <xsl:value-of select="format-number($oy - number(x), '0.##')"/>
      </xsl:for-each>
      <xsl:if test="count($pts) &gt; 2 and $pts[1]/x = $pts[last()]/x and $pts[1]/y = $pts[last()]/y">Z</xsl:if>
      <xsl:text> </xsl:text>
    </xsl:for-each>
  </xsl:template>

  <!-- A point's number as the coordinates table shows it; i: its place in its ring. -->
  <xsl:template name="point-number">
    <xsl:param name="i"/>
    <xsl:choose>
      <xsl:when test="normalize-space(ord_nmb) != ''"><xsl:value-of select="normalize-space(ord_nmb)"/></xsl:when>
      <xsl:when test="normalize-space(num_geopoint) != ''"><xsl:value-of select="normalize-space(num_geopoint)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$i"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ============================================================ coordinates -->

  <!-- A contour: its number, cadastral number and area, its other details, its points. -->
  <xsl:template name="contour-block">
    <xsl:param name="c" select="."/>
    <xsl:param name="title" select="'Контур'"/>
    <!-- headings to print with the contour's first lines (a heading alone at a page's foot
         is what a printed form must not show) -->
    <xsl:param name="lead" select="/.."/>
    <!-- the form's table of points: 'land' (sections 3.2, 4.2), 'oks' (5.1), '' any other -->
    <xsl:param name="form" select="''"/>
    <xsl:variable name="many" select="count($c/../contour) &gt; 1"/>
    <div class="keep">
    <xsl:copy-of select="$lead"/>
    <xsl:if test="$many or $c/number_pp or $c/cad_number or $c/area">
      <h4>
        <xsl:value-of select="$title"/>
        <xsl:if test="normalize-space($c/number_pp) != ''">
          <xsl:text> № </xsl:text><xsl:value-of select="normalize-space($c/number_pp)"/>
        </xsl:if>
        <xsl:if test="normalize-space($c/cad_number) != ''">
          <xsl:text>, кадастровый номер </xsl:text><xsl:value-of select="normalize-space($c/cad_number)"/>
        </xsl:if>
        <xsl:if test="$c/area">
          <xsl:text>, площадь </xsl:text>
          <xsl:call-template name="area"><xsl:with-param name="a" select="$c/area"/></xsl:call-template>
        </xsl:if>
      </h4>
    </xsl:if>
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="$c"/>
      <xsl:with-param name="placed" select="$c/number_pp | $c/cad_number | $c/area | $c/entity_spatial"/>
      <xsl:with-param name="class" select="'note'"/>
    </xsl:call-template>
    <xsl:for-each select="$c/entity_spatial">
      <xsl:call-template name="points-table"><xsl:with-param name="form" select="$form"/></xsl:call-template>
    </xsl:for-each>
    </div>
  </xsl:template>

  <!-- The points of an entity_spatial (context node), a table per ring; a long one in a block
       the browser may skip laying out while it is off screen. -->
  <xsl:template name="points-table">
    <xsl:param name="es" select="."/>
    <xsl:param name="form" select="''"/>
    <xsl:if test="normalize-space($es/sk_id) != ''">
      <div class="note">
        <xsl:text>Система координат</xsl:text>
        <xsl:if test="$form = ''">:</xsl:if>
        <xsl:text> </xsl:text>
        <xsl:value-of select="normalize-space($es/sk_id)"/>
      </div>
    </xsl:if>
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="$es"/>
      <xsl:with-param name="placed" select="$es/sk_id | $es/spatials_elements/spatial_element/ordinates"/>
      <xsl:with-param name="class" select="'note'"/>
    </xsl:call-template>
    <xsl:variable name="rings" select="$es/spatials_elements/spatial_element/ordinates"/>
    <xsl:for-each select="$rings">
      <xsl:if test="count($rings) &gt; 1">
        <h4>
          <!-- a further element is a hole or a separate piece: the data do not say which -->
          <xsl:text>Элемент контура </xsl:text><xsl:value-of select="position()"/>
        </h4>
      </xsl:if>
      <xsl:variable name="pts" select="ordinate"/>
      <!-- the columns as points-ring names them; thousands of rings in a cadastral plan, most of
           them short: those straight to their table -->
      <xsl:choose>
        <xsl:when test="$nv-native and $form = '' and count($pts) &lt;= 60">
          <xsl:call-template name="points-ring">
            <xsl:with-param name="pts" select="$pts"/>
            <xsl:with-param name="cols" select="nv:point-columns($pts)"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="$nv-native">
          <xsl:call-template name="ring-table">
            <xsl:with-param name="pts" select="$pts"/>
            <xsl:with-param name="cols" select="nv:point-columns($pts)"/>
            <xsl:with-param name="form" select="$form"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="ring-table">
            <xsl:with-param name="pts" select="$pts"/>
            <xsl:with-param name="cols"
                select="concat('n', substring('g', 1, $pts/num_geopoint and $pts/ord_nmb), substring('r', 1, boolean($pts/r)),
                               substring('z', 1, boolean($pts/geopoint_zacrep)), substring('d', 1, boolean($pts/delta_geopoint)),
                               substring('o', 1, boolean($pts/geopoint_opred)),
                               substring('e', 1, $pts/@* or $pts/*[not(self::x or self::y or self::ord_nmb or self::num_geopoint
                                                                      or self::r or self::geopoint_zacrep or self::delta_geopoint
                                                                      or self::geopoint_opred)]))"/>
            <xsl:with-param name="form" select="$form"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <!-- A ring's table; a long one in a block the browser may skip laying out while it is off
       screen. -->
  <xsl:template name="ring-table">
    <xsl:param name="pts"/>
    <xsl:param name="cols"/>
    <xsl:param name="form"/>
    <xsl:choose>
      <xsl:when test="count($pts) &gt; 60">
        <div class="cv">
          <xsl:attribute name="style">
            <xsl:call-template name="cv-style"><xsl:with-param name="rows" select="count($pts)"/></xsl:call-template>
          </xsl:attribute>
          <xsl:call-template name="points-form-table">
            <xsl:with-param name="pts" select="$pts"/>
            <xsl:with-param name="cols" select="$cols"/>
            <xsl:with-param name="form" select="$form"/>
          </xsl:call-template>
        </div>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="points-form-table">
          <xsl:with-param name="pts" select="$pts"/>
          <xsl:with-param name="cols" select="$cols"/>
          <xsl:with-param name="form" select="$form"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A ring's table of points in the form's columns (form: 'land', 'oks', '' any other). -->
  <xsl:template name="points-form-table">
    <xsl:param name="pts"/>
    <xsl:param name="cols"/>
    <xsl:param name="form"/>
    <xsl:choose>
      <xsl:when test="$form = 'land'">
        <xsl:call-template name="points-land"><xsl:with-param name="pts" select="$pts"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="$form = 'oks'">
        <xsl:call-template name="points-oks"><xsl:with-param name="pts" select="$pts"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="points-ring">
          <xsl:with-param name="pts" select="$pts"/>
          <xsl:with-param name="cols" select="$cols"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="points-ring">
    <xsl:param name="pts"/>
    <xsl:param name="cols"/>
    <table class="small">
      <colgroup>
        <col style="width:11%"/>
        <xsl:if test="contains($cols, 'g')"><col style="width:11%"/></xsl:if>
        <col style="width:16%"/><col style="width:16%"/>
        <xsl:if test="contains($cols, 'r')"><col style="width:9%"/></xsl:if>
        <xsl:if test="contains($cols, 'z')"><col/></xsl:if>
        <xsl:if test="contains($cols, 'd')"><col style="width:17%"/></xsl:if>
        <xsl:if test="contains($cols, 'o')"><col/></xsl:if>
        <xsl:if test="contains($cols, 'e')"><col/></xsl:if>
      </colgroup>
      <thead>
        <tr>
          <th rowspan="2">Номер точки</th>
          <xsl:if test="contains($cols, 'g')"><th rowspan="2">Номер характерной точки</th></xsl:if>
          <th colspan="2">Координаты, м</th>
          <xsl:if test="contains($cols, 'r')"><th rowspan="2">Радиус, м</th></xsl:if>
          <xsl:if test="contains($cols, 'z')"><th rowspan="2">Описание закрепления на местности</th></xsl:if>
          <xsl:if test="contains($cols, 'd')"><th rowspan="2">Средняя квадратическая погрешность определения координат, м</th></xsl:if>
          <xsl:if test="contains($cols, 'o')"><th rowspan="2">Метод определения координат</th></xsl:if>
          <xsl:if test="contains($cols, 'e')"><th rowspan="2">Прочие сведения</th></xsl:if>
        </tr>
        <tr><th>X</th><th>Y</th></tr>
      </thead>
      <tbody>
        <!-- tens of thousands of rows in a cadastral plan: the program writes them (points-ring-rows
             is what it writes) -->
        <xsl:choose>
          <xsl:when test="contains($cols, 'e')">
            <xsl:call-template name="points-ring-rows"><xsl:with-param name="pts" select="$pts"/><xsl:with-param name="cols" select="$cols"/></xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <nv:point-rows columns="{$cols}">
              <xsl:fallback>
                <xsl:call-template name="points-ring-rows"><xsl:with-param name="pts" select="$pts"/><xsl:with-param name="cols" select="$cols"/></xsl:call-template>
              </xsl:fallback>
            </nv:point-rows>
          </xsl:otherwise>
        </xsl:choose>
      </tbody>
    </table>
  </xsl:template>

  <!-- The rows of points-ring: a row per point of the context ordinates (pts), columns decided
       once, cells without calls. -->
  <xsl:template name="points-ring-rows">
    <xsl:param name="pts"/>
    <xsl:param name="cols"/>
    <xsl:variable name="g" select="contains($cols, 'g')"/>
    <xsl:variable name="r" select="contains($cols, 'r')"/>
    <xsl:variable name="z" select="contains($cols, 'z')"/>
    <xsl:variable name="d" select="contains($cols, 'd')"/>
    <xsl:variable name="o" select="contains($cols, 'o')"/>
    <xsl:variable name="e" select="contains($cols, 'e')"/>
    <xsl:for-each select="$pts">
      <tr>
        <td class="c">
          <xsl:choose>
            <xsl:when test="normalize-space(ord_nmb) != ''"><xsl:value-of select="normalize-space(ord_nmb)"/></xsl:when>
            <xsl:when test="normalize-space(num_geopoint) != ''"><xsl:value-of select="normalize-space(num_geopoint)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="position()"/></xsl:otherwise>
          </xsl:choose>
        </td>
        <xsl:if test="$g"><td class="c"><xsl:value-of select="num_geopoint"/></td></xsl:if>
        <td class="n"><xsl:value-of select="x"/></td>
        <td class="n"><xsl:value-of select="y"/></td>
        <xsl:if test="$r"><td class="n"><xsl:value-of select="r"/></td></xsl:if>
        <xsl:if test="$z"><td><xsl:value-of select="geopoint_zacrep"/></td></xsl:if>
        <xsl:if test="$d"><td class="c"><xsl:value-of select="delta_geopoint"/></td></xsl:if>
        <xsl:if test="$o">
          <td>
            <xsl:choose>
              <xsl:when test="normalize-space(geopoint_opred/value) != ''"><xsl:value-of select="normalize-space(geopoint_opred/value)"/></xsl:when>
              <xsl:when test="geopoint_opred/code"><xsl:value-of select="normalize-space(geopoint_opred/code)"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="normalize-space(geopoint_opred)"/></xsl:otherwise>
            </xsl:choose>
          </td>
        </xsl:if>
        <xsl:if test="$e">
          <td>
            <xsl:call-template name="rest-inline">
              <xsl:with-param name="nodes" select="."/>
              <xsl:with-param name="placed" select="x | y | ord_nmb | num_geopoint | r | geopoint_zacrep | delta_geopoint | geopoint_opred"/>
              <xsl:with-param name="class" select="''"/>
            </xsl:call-template>
          </td>
        </xsl:if>
      </tr>
    </xsl:for-each>
  </xsl:template>

  <!-- The number a point has in the form's tables: its own number, the characteristic point's
       number beside it when that differs, else its place in its ring. -->
  <xsl:template name="form-point-number">
    <xsl:param name="i"/>
    <xsl:variable name="o" select="normalize-space(ord_nmb)"/>
    <xsl:variable name="g" select="normalize-space(num_geopoint)"/>
    <xsl:choose>
      <xsl:when test="$o != '' and $g != '' and $o != $g"><xsl:value-of select="concat($o, ' (', $g, ')')"/></xsl:when>
      <xsl:when test="$o != ''"><xsl:value-of select="$o"/></xsl:when>
      <xsl:when test="$g != ''"><xsl:value-of select="$g"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$i"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The other details of a point, in the last column of the form's tables. -->
  <xsl:template name="point-rest">
    <xsl:call-template name="rest-inline">
      <xsl:with-param name="nodes" select="self::*[@* or *[not(self::x or self::y or self::ord_nmb or self::num_geopoint or self::r
                                                              or self::geopoint_zacrep or self::delta_geopoint)]]"/>
      <xsl:with-param name="placed" select="x | y | ord_nmb | num_geopoint | r | geopoint_zacrep | delta_geopoint"/>
      <xsl:with-param name="class" select="'line muted'"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Sections 3.2 and 4.2 of a land extract: "Сведения о характерных точках границы". -->
  <xsl:template name="points-land">
    <xsl:param name="pts"/>
    <table class="small">
      <colgroup><col style="width:14%"/><col style="width:17%"/><col style="width:17%"/><col/><col style="width:26%"/></colgroup>
      <thead>
        <tr>
          <th rowspan="2">Номер точки</th>
          <th colspan="2">Координаты, м</th>
          <th rowspan="2">Описание закрепления на местности</th>
          <th rowspan="2">Средняя квадратическая погрешность определения координат характерных точек границы земельного участка, м</th>
        </tr>
        <tr><th>X</th><th>Y</th></tr>
        <tr class="colno"><th>1</th><th>2</th><th>3</th><th>4</th><th>5</th></tr>
      </thead>
      <tbody>
        <xsl:for-each select="$pts">
          <tr>
            <td class="c"><xsl:call-template name="form-point-number"><xsl:with-param name="i" select="position()"/></xsl:call-template></td>
            <td class="n"><xsl:value-of select="x"/></td>
            <td class="n"><xsl:value-of select="y"/></td>
            <td>
              <xsl:choose>
                <xsl:when test="normalize-space(geopoint_zacrep) != ''"><xsl:value-of select="normalize-space(geopoint_zacrep)"/></xsl:when>
                <xsl:otherwise>данные отсутствуют</xsl:otherwise>
              </xsl:choose>
              <xsl:call-template name="point-rest"/>
            </td>
            <td class="c">
              <xsl:choose>
                <xsl:when test="normalize-space(delta_geopoint) != ''"><xsl:value-of select="normalize-space(delta_geopoint)"/></xsl:when>
                <xsl:otherwise>-</xsl:otherwise>
              </xsl:choose>
            </td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

  <!-- Section 5.1 of a building's extract: "Сведения о координатах характерных точек контура". -->
  <xsl:template name="points-oks">
    <xsl:param name="pts"/>
    <table class="small">
      <colgroup><col style="width:12%"/><col style="width:15%"/><col style="width:15%"/><col style="width:10%"/><col/><col style="width:11%"/><col style="width:11%"/></colgroup>
      <thead>
        <tr>
          <th rowspan="2">Номер точки</th>
          <th colspan="2">Координаты, м</th>
          <th rowspan="2">Радиус, м</th>
          <th rowspan="2">Средняя квадратическая погрешность определения координат характерных точек контура, м</th>
          <th colspan="2">Глубина, высота, м</th>
        </tr>
        <tr><th>X</th><th>Y</th><th>H1</th><th>H2</th></tr>
        <tr class="colno"><th>1</th><th>2</th><th>3</th><th>4</th><th>5</th><th>6</th><th>7</th></tr>
      </thead>
      <tbody>
        <xsl:for-each select="$pts">
          <tr>
            <td class="c"><xsl:call-template name="form-point-number"><xsl:with-param name="i" select="position()"/></xsl:call-template></td>
            <td class="n"><xsl:value-of select="x"/></td>
            <td class="n"><xsl:value-of select="y"/></td>
            <td class="c">
              <xsl:choose>
                <xsl:when test="normalize-space(r) != ''"><xsl:value-of select="normalize-space(r)"/></xsl:when>
                <xsl:otherwise>-</xsl:otherwise>
              </xsl:choose>
            </td>
            <td class="c">
              <xsl:choose>
                <xsl:when test="normalize-space(delta_geopoint) != ''"><xsl:value-of select="normalize-space(delta_geopoint)"/></xsl:when>
                <xsl:otherwise>-</xsl:otherwise>
              </xsl:choose>
              <xsl:call-template name="point-rest"/>
            </td>
            <td class="c">данные отсутствуют</td>
            <td class="c">данные отсутствуют</td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

  <!-- Section 3.1 of a land extract: the boundary's parts (borders/border) in the form's columns. -->
  <xsl:template name="borders-table">
    <xsl:param name="borders"/>
    <xsl:variable name="multi" select="$borders/by_definition[normalize-space(nmb_contour) != '1' or normalize-space(spatial_element) != '1']"/>
    <table class="small">
      <colgroup>
        <col style="width:6%"/>
        <xsl:if test="$multi"><col style="width:8%"/></xsl:if>
        <col style="width:9%"/><col style="width:9%"/><col style="width:11%"/><col style="width:12%"/><col style="width:14%"/><col style="width:17%"/><col/>
      </colgroup>
      <thead>
        <tr>
          <th rowspan="2">Номер п/п</th>
          <xsl:if test="$multi"><th rowspan="2">Контур, элемент</th></xsl:if>
          <th colspan="2">Номер точки</th>
          <th rowspan="2">Дирек&#173;ционный угол</th>
          <th rowspan="2">Горизон&#173;тальное проло&#173;жение, м</th>
          <th rowspan="2">Описание закрепления на местности</th>
          <th rowspan="2">Кадастровые номера смежных участков</th>
          <th rowspan="2">Сведения об адресах правообладателей смежных земельных участков</th>
        </tr>
        <tr><th>началь&#173;ная</th><th>конеч&#173;ная</th></tr>
        <tr class="colno">
          <th>1</th>
          <xsl:if test="$multi"><th/></xsl:if>
          <th>2</th><th>3</th><th>4</th><th>5</th><th>6</th><th>7</th><th>8</th>
        </tr>
      </thead>
      <tbody>
        <xsl:for-each select="$borders">
          <xsl:variable name="holders" select="holders_related_lands"/>
          <xsl:variable name="fixing" select="geopoint_zacrep | by_definition/geopoint_zacrep"/>
          <tr>
            <td class="c"><xsl:value-of select="position()"/></td>
            <xsl:if test="$multi">
              <td class="c"><xsl:value-of select="by_definition/nmb_contour"/>, <xsl:value-of select="by_definition/spatial_element"/></td>
            </xsl:if>
            <td class="c"><xsl:value-of select="by_definition/point1"/></td>
            <td class="c"><xsl:value-of select="by_definition/point2"/></td>
            <td class="c"><xsl:value-of select="direction_angle"/></td>
            <td class="n"><xsl:value-of select="horizontal_distance"/></td>
            <td>
              <xsl:choose>
                <xsl:when test="normalize-space($fixing) != ''"><xsl:call-template name="join"><xsl:with-param name="nodes" select="$fixing"/></xsl:call-template></xsl:when>
                <xsl:otherwise>данные отсутствуют</xsl:otherwise>
              </xsl:choose>
            </td>
            <td>
              <xsl:call-template name="join">
                <xsl:with-param name="nodes" select="cadastral_numbs_adjacent_parcels/cadastral_numb_adjacent_parcel/cad_number"/>
              </xsl:call-template>
              <xsl:call-template name="rest-inline">
                <xsl:with-param name="nodes" select="."/>
                <xsl:with-param name="placed" select="by_definition/point1 | by_definition/point2 | by_definition/nmb_contour
                                                      | by_definition/spatial_element | direction_angle | horizontal_distance
                                                      | cadastral_numbs_adjacent_parcels/cadastral_numb_adjacent_parcel/cad_number
                                                      | $holders | $fixing"/>
                <xsl:with-param name="class" select="'line muted'"/>
              </xsl:call-template>
            </td>
            <td>
              <xsl:choose>
                <xsl:when test="normalize-space($holders) != ''">
                  <!-- each holder's address: its readable address, else its texts -->
                  <xsl:for-each select="$holders/* | $holders[not(*)]">
                    <span class="line">
                      <xsl:choose>
                        <xsl:when test=".//readable_address[normalize-space(.) != '']">
                          <xsl:value-of select="normalize-space((.//readable_address[normalize-space(.) != ''])[1])"/>
                        </xsl:when>
                        <xsl:otherwise>
                          <xsl:call-template name="join"><xsl:with-param name="nodes" select="descendant-or-self::*[not(*)]"/><xsl:with-param name="sep" select="', '"/></xsl:call-template>
                        </xsl:otherwise>
                      </xsl:choose>
                    </span>
                  </xsl:for-each>
                </xsl:when>
                <xsl:otherwise>данные отсутствуют</xsl:otherwise>
              </xsl:choose>
            </td>
          </tr>
        </xsl:for-each>
      </tbody>
    </table>
  </xsl:template>

</xsl:stylesheet>
