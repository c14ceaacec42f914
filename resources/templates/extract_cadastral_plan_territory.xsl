<?xml version="1.0" encoding="UTF-8"?>
<!-- Norvalis: built-in template for extract_cadastral_plan_territory. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="kpt.xsl"/>
</xsl:stylesheet>
