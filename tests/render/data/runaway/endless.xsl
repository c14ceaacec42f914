<?xml version="1.0" encoding="UTF-8"?>
<!-- Visits every node of the extract once for every node, eight levels deep:
     on an extract of a few dozen nodes, trillions of steps, and it never
     recurses deep enough for libxslt to stop it. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/">
    <p>
      <xsl:for-each select="//node()"><xsl:for-each select="//node()"><xsl:for-each select="//node()">
        <xsl:for-each select="//node()"><xsl:for-each select="//node()"><xsl:for-each select="//node()">
          <xsl:for-each select="//node()"><xsl:for-each select="//node()">
            <xsl:if test="count(//node()) &lt; 0">never</xsl:if>
          </xsl:for-each></xsl:for-each>
        </xsl:for-each></xsl:for-each></xsl:for-each>
      </xsl:for-each></xsl:for-each></xsl:for-each>
    </p>
  </xsl:template>
</xsl:stylesheet>
