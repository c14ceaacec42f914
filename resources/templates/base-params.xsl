<?xml version="1.0" encoding="UTF-8"?>
<!--
  Norvalis: "Выписка из ЕГРН об основных характеристиках и зарегистрированных правах на объект
  недвижимости" (extract_base_params_*). The layout of the object extract with the brief form's
  title, section titles and numbering (section 2 carries the documents-basis row).
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="property.xsl"/>
  <xsl:variable name="brief" select="true()"/>
</xsl:stylesheet>
