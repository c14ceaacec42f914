<?xml version="1.0" encoding="UTF-8"?>
<!-- Norvalis: built-in template for extract_base_params_car_parking_space. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="base-params.xsl"/>
</xsl:stylesheet>
