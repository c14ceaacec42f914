<?xml version="1.0" encoding="UTF-8"?>
<!-- Asks for 600 dictionaries that are not there, then recurses without end:
     the recursion is what fails the transform. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <p><xsl:call-template name="dictionaries"/></p>
    <p><xsl:call-template name="deeper"/></p>
  </xsl:template>
  <xsl:template name="dictionaries">
    <xsl:param name="left" select="600"/>
    <xsl:value-of select="document(concat('dict/missing-', $left, '.xml'))/dictionary/@name"/>
    <xsl:if test="$left &gt; 1">
      <xsl:call-template name="dictionaries"><xsl:with-param name="left" select="$left - 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>
  <xsl:template name="deeper">
    <xsl:param name="level" select="0"/>
    <xsl:call-template name="deeper"><xsl:with-param name="level" select="$level + 1"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
