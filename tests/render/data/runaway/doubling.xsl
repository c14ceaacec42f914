<?xml version="1.0" encoding="UTF-8"?>
<!-- Doubles a string until it is 256 MB long: memory grows without end in sight. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <p><xsl:call-template name="double"/></p>
  </xsl:template>
  <xsl:template name="double">
    <xsl:param name="text" select="'0123456789abcdef'"/>
    <xsl:choose>
      <xsl:when test="string-length($text) &lt; 268435456">
        <xsl:call-template name="double">
          <xsl:with-param name="text" select="concat($text, $text)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="string-length($text)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
