<?xml version="1.0" encoding="UTF-8"?>
<!-- Norvalis: built-in template for extract_about_boundary. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="boundary.xsl"/>
</xsl:stylesheet>
