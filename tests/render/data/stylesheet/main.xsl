<?xml version="1.0" encoding="UTF-8"?>
<!-- The main stylesheet of the test set: imports, includes and a dictionary. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="base.xsl"/>
  <xsl:include href="parts/object.xsl"/>
  <xsl:output method="html" encoding="utf-8" indent="yes"/>

  <xsl:variable name="regions" select="document('dict/regions.xml')/regions"/>

  <xsl:template match="/">
    <html lang="ru">
      <head><title>Выписка</title></head>
      <body>
        <h1><xsl:call-template name="heading"/></h1>
        <p class="region">Регион: <xsl:value-of select="$regions/region[@code = current()/Extract/Region]"/></p>
        <xsl:apply-templates select="Extract/Object"/>
        <p class="end">Конец выписки</p>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
