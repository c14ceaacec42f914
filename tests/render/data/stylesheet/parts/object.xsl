<?xml version="1.0" encoding="UTF-8"?>
<!-- Included from a subfolder: its dictionary is named relative to this file. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:variable name="units" select="document('units.xml')/units"/>

  <xsl:template match="Object">
    <div class="object">
      <p class="number">Кадастровый номер: <xsl:value-of select="CadastralNumber"/></p>
      <p class="name"><xsl:value-of select="Name"/></p>
      <p class="area">Площадь: <xsl:value-of select="Area"/>
        <xsl:text> </xsl:text>
        <xsl:value-of select="$units/unit[@code = current()/Area/@unit]"/></p>
    </div>
  </xsl:template>
</xsl:stylesheet>
