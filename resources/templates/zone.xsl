<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: extracts about a zone or territory of the register of boundaries (extract_about_zone):
  zones with special conditions of use, territorial zones, territories and the like. The layout
  of boundary.xsl with the zone's title; the zone's description (kind, name, number, index,
  deciding body) comes as rows of the main table.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="boundary.xsl"/>
  <xsl:variable name="form-title" select="'Выписка из Единого государственного реестра недвижимости о зоне, территории'"/>
  <xsl:variable name="section-title" select="'Сведения о зоне, территории'"/>
  <xsl:variable name="location-title" select="'Описание местоположения границ зоны, территории'"/>
</xsl:stylesheet>
