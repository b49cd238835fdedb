<?xml version="1.0"?>
<!-- Lists the books of a library as an HTML page, oldest first; the page's
     heading comes from the parameter "title". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" indent="yes"/>
  <xsl:param name="title" select="'Books'"/>
  <xsl:template match="/library">
    <html>
      <head><title><xsl:value-of select="$title"/></title></head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <ul>
          <xsl:apply-templates select="book">
            <xsl:sort select="@year" data-type="number"/>
          </xsl:apply-templates>
        </ul>
      </body>
    </html>
  </xsl:template>
  <xsl:template match="book">
    <li><xsl:value-of select="title"/> (<xsl:value-of select="@year"/>), <xsl:value-of select="author"/></li>
  </xsl:template>
</xsl:stylesheet>
