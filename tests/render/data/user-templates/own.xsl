<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:my="urn:my">
  <xsl:include href="parts/heading.xsl"/>
  <my:label>Свой шаблон пользователя</my:label>
  <xsl:output method="html" encoding="utf-8"/>
  <xsl:template match="/">
    <html><body><p><xsl:value-of select="document('')/*/my:label"/></p><xsl:call-template name="heading"/></body></html>
  </xsl:template>
</xsl:stylesheet>
