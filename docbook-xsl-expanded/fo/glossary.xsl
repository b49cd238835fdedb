<?xml version="1.0"?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:fo="http://www.w3.org/1999/XSL/Format" xmlns:xlink="http://www.w3.org/1999/xlink" exclude-result-prefixes="xlink" version="1.0">

<!-- ********************************************************************

     This file is part of the XSL DocBook Stylesheet distribution.
     See ../README or http://cdn.docbook.org/release/xsl/current/ for
     copyright and other information.

     ******************************************************************** -->

<!-- ==================================================================== -->

<xsl:template match="glossary">
  <xsl:call-template name="make-glossary"/>
</xsl:template>

<xsl:template match="glossdiv/title"/>
<xsl:template match="glossdiv/subtitle"/>
<xsl:template match="glossdiv/titleabbrev"/>

<!-- ==================================================================== -->

<xsl:template name="make-glossary">
  <xsl:param name="divs" select="glossdiv"/>
  <xsl:param name="entries" select="glossentry"/>
  <xsl:param name="preamble" select="*[not(self::title                                            or self::subtitle                                            or self::glossdiv                                            or self::glossentry)]"/>

  
<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="language">
  <xsl:call-template name="l10n.language"/>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="lowercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.input</xsl:with-param>
  </xsl:call-template>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="uppercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.output</xsl:with-param>
  </xsl:call-template>
</xsl:variable>


  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <xsl:variable name="presentation">
    <xsl:call-template name="pi.dbfo_glossary-presentation"/>
  </xsl:variable>

  <xsl:variable name="term-width">
    <xsl:call-template name="pi.dbfo_glossterm-width"/>
  </xsl:variable>

  <xsl:variable name="width">
    <xsl:choose>
      <xsl:when test="$term-width = ''">
        <xsl:value-of select="$glossterm.width"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$term-width"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <fo:block id="{$id}">
    <xsl:call-template name="glossary.titlepage"/>
  </fo:block>

  <xsl:if test="$preamble">
    <xsl:apply-templates select="$preamble"/>
  </xsl:if>

  <xsl:choose>
    <xsl:when test="$presentation = 'list'">
      <xsl:apply-templates select="$divs" mode="glossary.as.list">
        <xsl:with-param name="width" select="$width"/>
      </xsl:apply-templates>
      <xsl:if test="$entries">
        <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
          <xsl:choose>
            <xsl:when test="$glossary.sort != 0">
              <xsl:apply-templates select="$entries" mode="glossary.as.list">
                                  <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:otherwise>
              <xsl:apply-templates select="$entries" mode="glossary.as.list"/>
            </xsl:otherwise>
          </xsl:choose>
        </fo:list-block>
      </xsl:if>
    </xsl:when>
    <xsl:when test="$presentation = 'blocks'">
      <xsl:apply-templates select="$divs" mode="glossary.as.blocks"/>
      <xsl:choose>
        <xsl:when test="$glossary.sort != 0">
          <xsl:apply-templates select="$entries" mode="glossary.as.blocks">
                          <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
          </xsl:apply-templates>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates select="$entries" mode="glossary.as.blocks"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:when>
    <xsl:when test="$glossary.as.blocks != 0">
      <xsl:apply-templates select="$divs" mode="glossary.as.blocks"/>
      <xsl:choose>
        <xsl:when test="$glossary.sort != 0">
          <xsl:apply-templates select="$entries" mode="glossary.as.blocks">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
          </xsl:apply-templates>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates select="$entries" mode="glossary.as.blocks"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:when>
    <xsl:otherwise>
      <xsl:apply-templates select="$divs" mode="glossary.as.list">
        <xsl:with-param name="width" select="$width"/>
      </xsl:apply-templates>
      <xsl:if test="$entries">
        <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
          <xsl:choose>
            <xsl:when test="$glossary.sort != 0">
              <xsl:apply-templates select="$entries" mode="glossary.as.list">
                                        <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:otherwise>
              <xsl:apply-templates select="$entries" mode="glossary.as.list"/>
            </xsl:otherwise>
          </xsl:choose>
        </fo:list-block>
      </xsl:if>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template match="book/glossary|part/glossary|/glossary" priority="2">
  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <xsl:variable name="master-reference">
    <xsl:call-template name="select.pagemaster"/>
  </xsl:variable>

  <fo:page-sequence hyphenate="{$hyphenate}" master-reference="{$master-reference}">
    <xsl:attribute name="language">
      <xsl:call-template name="l10n.language"/>
    </xsl:attribute>

    <xsl:attribute name="format">
      <xsl:call-template name="page.number.format">
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>
    </xsl:attribute>
    
    <xsl:attribute name="initial-page-number">
      <xsl:call-template name="initial.page.number">
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>
    </xsl:attribute>

    <xsl:attribute name="force-page-count">
      <xsl:call-template name="force.page.count">
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>
    </xsl:attribute>

    <xsl:attribute name="hyphenation-character">
      <xsl:call-template name="gentext">
        <xsl:with-param name="key" select="'hyphenation-character'"/>
      </xsl:call-template>
    </xsl:attribute>
    <xsl:attribute name="hyphenation-push-character-count">
      <xsl:call-template name="gentext">
        <xsl:with-param name="key" select="'hyphenation-push-character-count'"/>
      </xsl:call-template>
    </xsl:attribute>
    <xsl:attribute name="hyphenation-remain-character-count">
      <xsl:call-template name="gentext">
        <xsl:with-param name="key" select="'hyphenation-remain-character-count'"/>
      </xsl:call-template>
    </xsl:attribute>

    <xsl:apply-templates select="." mode="running.head.mode">
      <xsl:with-param name="master-reference" select="$master-reference"/>
    </xsl:apply-templates>
    <xsl:apply-templates select="." mode="running.foot.mode">
      <xsl:with-param name="master-reference" select="$master-reference"/>
    </xsl:apply-templates>

    <fo:flow flow-name="xsl-region-body">
      <xsl:call-template name="set.flow.properties">
        <xsl:with-param name="element" select="local-name(.)"/>
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>

      <xsl:call-template name="make-glossary"/>
    </fo:flow>
  </fo:page-sequence>
</xsl:template>

<xsl:template match="glossary/glossaryinfo"/>
<xsl:template match="glossary/info"/>
<xsl:template match="glossary/title"/>
<xsl:template match="glossary/subtitle"/>
<xsl:template match="glossary/titleabbrev"/>

<!-- ==================================================================== -->

<xsl:template match="glosslist">
  
<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="language">
  <xsl:call-template name="l10n.language"/>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="lowercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.input</xsl:with-param>
  </xsl:call-template>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="uppercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.output</xsl:with-param>
  </xsl:call-template>
</xsl:variable>


  <xsl:variable name="presentation">
    <xsl:call-template name="pi.dbfo_glosslist-presentation"/>
  </xsl:variable>

  <xsl:variable name="term-width">
    <xsl:call-template name="pi.dbfo_glossterm-width"/>
  </xsl:variable>

  <xsl:variable name="width">
    <xsl:choose>
      <xsl:when test="$term-width = ''">
        <xsl:value-of select="$glossterm.width"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$term-width"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:if test="title or info/title">
    <xsl:apply-templates select="(title|info/title)[1]" mode="list.title.mode"/>
  </xsl:if>

  <xsl:choose>
    <xsl:when test="$presentation = 'list'">
      <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
        <xsl:choose>
          <xsl:when test="$glossary.sort != 0">
            <xsl:apply-templates select="glossentry" mode="glossary.as.list">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
            </xsl:apply-templates>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="glossentry" mode="glossary.as.list"/>
          </xsl:otherwise>
        </xsl:choose>
      </fo:list-block>
    </xsl:when>
    <xsl:when test="$presentation = 'blocks'">
      <xsl:choose>
        <xsl:when test="$glossary.sort != 0">
          <xsl:apply-templates select="glossentry" mode="glossary.as.blocks">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
          </xsl:apply-templates>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates select="glossentry" mode="glossary.as.blocks"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:when>
    <xsl:when test="$glosslist.as.blocks != 0">
      <xsl:choose>
        <xsl:when test="$glossary.sort != 0">
          <xsl:apply-templates select="glossentry" mode="glossary.as.blocks">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
          </xsl:apply-templates>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates select="glossentry" mode="glossary.as.blocks"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:when>
    <xsl:otherwise>
      <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
        <xsl:choose>
          <xsl:when test="$glossary.sort != 0">
            <xsl:apply-templates select="glossentry" mode="glossary.as.list">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
            </xsl:apply-templates>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="glossentry" mode="glossary.as.list"/>
          </xsl:otherwise>
        </xsl:choose>
      </fo:list-block>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!-- ==================================================================== -->
<!-- Glossary collection -->

<xsl:template match="glossary[@role='auto']" priority="2">
  <xsl:variable name="collection" select="document($glossary.collection, .)"/>
  <xsl:if test="$glossary.collection = ''">
    <xsl:message>
      <xsl:text>Warning: processing automatic glossary </xsl:text>
      <xsl:text>without a glossary.collection file.</xsl:text>
    </xsl:message>
  </xsl:if>

  <xsl:if test="not($collection) and $glossary.collection != ''">
    <xsl:message>
      <xsl:text>Warning: processing automatic glossary but unable to </xsl:text>
      <xsl:text>open glossary.collection file '</xsl:text>
      <xsl:value-of select="$glossary.collection"/>
      <xsl:text>'</xsl:text>
    </xsl:message>
  </xsl:if>

  <xsl:call-template name="make-auto-glossary"/>
</xsl:template>

<xsl:template name="make-auto-glossary">
  <xsl:param name="collection" select="document($glossary.collection, .)"/>
  <xsl:param name="terms" select="//glossterm[not(parent::glossdef)]|//firstterm"/>
  <xsl:param name="preamble" select="*[not(self::title                                            or self::subtitle                                            or self::glossdiv                                            or self::glossentry)]"/>

  
<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="language">
  <xsl:call-template name="l10n.language"/>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="lowercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.input</xsl:with-param>
  </xsl:call-template>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="uppercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.output</xsl:with-param>
  </xsl:call-template>
</xsl:variable>


  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <xsl:variable name="presentation">
    <xsl:call-template name="pi.dbfo_glossary-presentation"/>
  </xsl:variable>

  <xsl:variable name="term-width">
    <xsl:call-template name="pi.dbfo_glossterm-width"/>
  </xsl:variable>

  <xsl:variable name="width">
    <xsl:choose>
      <xsl:when test="$term-width = ''">
        <xsl:value-of select="$glossterm.width"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$term-width"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <xsl:if test="$glossary.collection = ''">
    <xsl:message>
      <xsl:text>Warning: processing automatic glossary </xsl:text>
      <xsl:text>without a glossary.collection file.</xsl:text>
    </xsl:message>
  </xsl:if>

  <fo:block id="{$id}">
    <xsl:call-template name="glossary.titlepage"/>
  </fo:block>

  <xsl:if test="$preamble">
    <xsl:apply-templates select="$preamble"/>
  </xsl:if>

  <xsl:choose>
    <xsl:when test="glossdiv and $collection//glossdiv">
      <xsl:for-each select="$collection//glossdiv">
        <!-- first see if there are any in this div -->
        <xsl:variable name="exist.test">
          <xsl:for-each select="glossentry">
            <xsl:variable name="cterm" select="glossterm"/>
            <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
              <xsl:value-of select="glossterm"/>
            </xsl:if>
          </xsl:for-each>
        </xsl:variable>

        <xsl:if test="$exist.test != ''">
          <xsl:choose>
            <xsl:when test="$presentation = 'list'">
              <xsl:apply-templates select="." mode="auto-glossary-as-list">
                <xsl:with-param name="width" select="$width"/>
                <xsl:with-param name="terms" select="$terms"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:when test="$presentation = 'blocks'">
              <xsl:apply-templates select="." mode="auto-glossary-as-blocks">
                <xsl:with-param name="terms" select="$terms"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:when test="$glossary.as.blocks != 0">
              <xsl:apply-templates select="." mode="auto-glossary-as-blocks">
                <xsl:with-param name="terms" select="$terms"/>
              </xsl:apply-templates>
            </xsl:when>
            <xsl:otherwise>
              <xsl:apply-templates select="." mode="auto-glossary-as-list">
                <xsl:with-param name="width" select="$width"/>
                <xsl:with-param name="terms" select="$terms"/>
              </xsl:apply-templates>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:if>
      </xsl:for-each>
    </xsl:when>
    <xsl:otherwise>
      <xsl:choose>
        <xsl:when test="$presentation = 'list'">
          <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
            <xsl:choose>
              <xsl:when test="$glossary.sort != 0">
                <xsl:for-each select="$collection//glossentry">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
                  <xsl:variable name="cterm" select="glossterm"/>
                  <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
                    <xsl:apply-templates select="." mode="auto-glossary-as-list"/>
                  </xsl:if>
                </xsl:for-each>
              </xsl:when>
              <xsl:otherwise>
                <xsl:for-each select="$collection//glossentry">
                  <xsl:variable name="cterm" select="glossterm"/>
                  <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
                    <xsl:apply-templates select="." mode="auto-glossary-as-list"/>
                  </xsl:if>
                </xsl:for-each>
              </xsl:otherwise>
            </xsl:choose>
          </fo:list-block>
        </xsl:when>
        <xsl:when test="$presentation = 'blocks' or                         $glossary.as.blocks != 0">
          <xsl:choose>
            <xsl:when test="$glossary.sort != 0">
              <xsl:for-each select="$collection//glossentry">
                                        <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
                <xsl:variable name="cterm" select="glossterm"/>
                <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
                  <xsl:apply-templates select="." mode="auto-glossary-as-blocks"/>
                </xsl:if>
              </xsl:for-each>
            </xsl:when>
            <xsl:otherwise>
              <xsl:for-each select="$collection//glossentry">
                <xsl:variable name="cterm" select="glossterm"/>
                <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
                  <xsl:apply-templates select="." mode="auto-glossary-as-blocks"/>
                </xsl:if>
              </xsl:for-each>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:when>
        <xsl:otherwise>
          <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
            <xsl:choose>
              <xsl:when test="$glossary.sort != 0">
                <xsl:for-each select="$collection//glossentry">

                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
                  <xsl:variable name="cterm" select="glossterm"/>
                  <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
                    <xsl:apply-templates select="." mode="auto-glossary-as-list"/>
                  </xsl:if>
                </xsl:for-each>
              </xsl:when>
              <xsl:otherwise>
                <xsl:for-each select="$collection//glossentry">
                  <xsl:variable name="cterm" select="glossterm"/>
                  <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
                    <xsl:apply-templates select="." mode="auto-glossary-as-list"/>
                  </xsl:if>
                </xsl:for-each>
              </xsl:otherwise>
            </xsl:choose>
          </fo:list-block>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template match="book/glossary[@role='auto']|                      part/glossary[@role='auto']|                      /glossary[@role='auto']" priority="2.5">
  <xsl:variable name="id"><xsl:call-template name="object.id"/></xsl:variable>

  <xsl:variable name="master-reference">
    <xsl:call-template name="select.pagemaster"/>
  </xsl:variable>

  <xsl:if test="$glossary.collection = ''">
    <xsl:message>
      <xsl:text>Warning: processing automatic glossary </xsl:text>
      <xsl:text>without a glossary.collection file.</xsl:text>
    </xsl:message>
  </xsl:if>

  <fo:page-sequence hyphenate="{$hyphenate}" master-reference="{$master-reference}">
    <xsl:attribute name="language">
      <xsl:call-template name="l10n.language"/>
    </xsl:attribute>
    <xsl:attribute name="format">
      <xsl:call-template name="page.number.format">
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>
    </xsl:attribute>

    <xsl:attribute name="initial-page-number">
      <xsl:call-template name="initial.page.number">
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>
    </xsl:attribute>

    <xsl:attribute name="force-page-count">
      <xsl:call-template name="force.page.count">
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>
    </xsl:attribute>

    <xsl:attribute name="hyphenation-character">
      <xsl:call-template name="gentext">
        <xsl:with-param name="key" select="'hyphenation-character'"/>
      </xsl:call-template>
    </xsl:attribute>
    <xsl:attribute name="hyphenation-push-character-count">
      <xsl:call-template name="gentext">
        <xsl:with-param name="key" select="'hyphenation-push-character-count'"/>
      </xsl:call-template>
    </xsl:attribute>
    <xsl:attribute name="hyphenation-remain-character-count">
      <xsl:call-template name="gentext">
        <xsl:with-param name="key" select="'hyphenation-remain-character-count'"/>
      </xsl:call-template>
    </xsl:attribute>

    <xsl:apply-templates select="." mode="running.head.mode">
      <xsl:with-param name="master-reference" select="$master-reference"/>
    </xsl:apply-templates>
    <xsl:apply-templates select="." mode="running.foot.mode">
      <xsl:with-param name="master-reference" select="$master-reference"/>
    </xsl:apply-templates>

    <fo:flow flow-name="xsl-region-body">
      <xsl:call-template name="set.flow.properties">
        <xsl:with-param name="element" select="local-name(.)"/>
        <xsl:with-param name="master-reference" select="$master-reference"/>
      </xsl:call-template>

      <xsl:call-template name="make-auto-glossary"/>
    </fo:flow>
  </fo:page-sequence>
</xsl:template>

<xsl:template match="glossdiv" mode="auto-glossary-as-list">
  <xsl:param name="width" select="$glossterm.width"/>
  <xsl:param name="terms" select="."/>

  
<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="language">
  <xsl:call-template name="l10n.language"/>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="lowercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.input</xsl:with-param>
  </xsl:call-template>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="uppercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.output</xsl:with-param>
  </xsl:call-template>
</xsl:variable>


  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <xsl:variable name="preamble" select="*[not(self::title                             or self::subtitle                             or self::glossentry)]"/>

  <fo:block id="{$id}">
    <xsl:call-template name="glossdiv.titlepage"/>
  </fo:block>

  <xsl:apply-templates select="$preamble"/>

  <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
    <xsl:choose>
      <xsl:when test="$glossary.sort != 0">
        <xsl:for-each select="glossentry">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
          <xsl:variable name="cterm" select="glossterm"/>
          <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
            <xsl:apply-templates select="." mode="auto-glossary-as-list"/>
          </xsl:if>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="glossentry">
          <xsl:variable name="cterm" select="glossterm"/>
          <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
            <xsl:apply-templates select="." mode="auto-glossary-as-list"/>
          </xsl:if>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>
  </fo:list-block>
</xsl:template>

<xsl:template match="glossentry" mode="auto-glossary-as-list">
  <xsl:apply-templates select="." mode="glossary.as.list"/>
</xsl:template>

<xsl:template match="glossdiv" mode="auto-glossary-as-blocks">
  <xsl:param name="terms" select="."/>

  
<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="language">
  <xsl:call-template name="l10n.language"/>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="lowercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.input</xsl:with-param>
  </xsl:call-template>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="uppercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.output</xsl:with-param>
  </xsl:call-template>
</xsl:variable>


  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <xsl:variable name="preamble" select="*[not(self::title                             or self::subtitle                             or self::glossentry)]"/>

  <fo:block id="{$id}">
    <xsl:call-template name="glossdiv.titlepage"/>
  </fo:block>

  <xsl:apply-templates select="$preamble"/>

  <xsl:choose>
    <xsl:when test="$glossary.sort != 0">
      <xsl:for-each select="glossentry">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
        <xsl:variable name="cterm" select="glossterm"/>
        <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
          <xsl:apply-templates select="." mode="auto-glossary-as-blocks"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:when>
    <xsl:otherwise>
      <xsl:for-each select="glossentry">
        <xsl:variable name="cterm" select="glossterm"/>
        <xsl:if test="$terms[@baseform = $cterm or . = $cterm]">
          <xsl:apply-templates select="." mode="auto-glossary-as-blocks"/>
        </xsl:if>
      </xsl:for-each>
    </xsl:otherwise>
  </xsl:choose>

</xsl:template>

<xsl:template match="glossentry" mode="auto-glossary-as-blocks">
  <xsl:apply-templates select="." mode="glossary.as.blocks"/>
</xsl:template>

<!-- ==================================================================== -->
<!-- Format glossary as a list -->

<xsl:template match="glossdiv" mode="glossary.as.list">
  <xsl:param name="width" select="$glossterm.width"/>

  
<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="language">
  <xsl:call-template name="l10n.language"/>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="lowercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.input</xsl:with-param>
  </xsl:call-template>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="uppercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.output</xsl:with-param>
  </xsl:call-template>
</xsl:variable>


  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <xsl:variable name="entries" select="glossentry"/>

  <xsl:variable name="preamble" select="*[not(self::title                             or self::subtitle                             or self::glossentry)]"/>

  <fo:block id="{$id}">
    <xsl:call-template name="glossdiv.titlepage"/>
  </fo:block>

  <xsl:apply-templates select="$preamble"/>

  <fo:list-block provisional-distance-between-starts="{$width}" provisional-label-separation="{$glossterm.separation}" xsl:use-attribute-sets="normal.para.spacing">
    <xsl:choose>
      <xsl:when test="$glossary.sort != 0">
        <xsl:apply-templates select="$entries" mode="glossary.as.list">
                                <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
        </xsl:apply-templates>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates select="$entries" mode="glossary.as.list"/>
      </xsl:otherwise>
    </xsl:choose>
  </fo:list-block>
</xsl:template>

<!--
GlossEntry ::=
  GlossTerm, Acronym?, Abbrev?,
  (IndexTerm)*,
  RevHistory?,
  (GlossSee | GlossDef+)
-->

<xsl:template match="glossentry" mode="glossary.as.list">
  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <fo:list-item xsl:use-attribute-sets="glossentry.list.item.properties">
    <xsl:call-template name="anchor">
      <xsl:with-param name="conditional">
        <xsl:choose>
          <xsl:when test="$glossterm.auto.link != 0                           or $glossary.collection != ''">0</xsl:when>
          <xsl:otherwise>1</xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>

    <fo:list-item-label end-indent="label-end()">
      <fo:block xsl:use-attribute-sets="glossterm.list.properties">
        <xsl:choose>
          <xsl:when test="$glossentry.show.acronym = 'primary'">
            <xsl:choose>
              <xsl:when test="acronym|abbrev">
                <xsl:apply-templates select="acronym|abbrev" mode="glossary.as.list"/>
                <xsl:text> (</xsl:text>
                <xsl:apply-templates select="glossterm" mode="glossary.as.list"/>
                <xsl:text>)</xsl:text>
              </xsl:when>
              <xsl:otherwise>
                <xsl:apply-templates select="glossterm" mode="glossary.as.list"/>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:when>

          <xsl:when test="$glossentry.show.acronym = 'yes'">
            <xsl:apply-templates select="glossterm" mode="glossary.as.list"/>

            <xsl:if test="acronym|abbrev">
              <xsl:text> (</xsl:text>
              <xsl:apply-templates select="acronym|abbrev" mode="glossary.as.list"/>
              <xsl:text>)</xsl:text>
            </xsl:if>
          </xsl:when>

          <xsl:otherwise>
            <xsl:apply-templates select="glossterm" mode="glossary.as.list"/>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:apply-templates select="indexterm"/>
      </fo:block>
    </fo:list-item-label>

    <fo:list-item-body start-indent="body-start()">
      <fo:block xsl:use-attribute-sets="glossdef.list.properties">
        <xsl:apply-templates select="glosssee|glossdef" mode="glossary.as.list"/>
      </fo:block>
    </fo:list-item-body>
  </fo:list-item>
</xsl:template>

<xsl:template match="glossentry/glossterm" mode="glossary.as.list">
  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>
  <fo:inline id="{$id}">
    <xsl:apply-templates/>
  </fo:inline>
  <xsl:if test="following-sibling::glossterm">, </xsl:if>
</xsl:template>

<xsl:template match="glossentry/acronym" mode="glossary.as.list">
  <xsl:apply-templates/>
  <xsl:if test="following-sibling::acronym|following-sibling::abbrev">, </xsl:if>
</xsl:template>

<xsl:template match="glossentry/abbrev" mode="glossary.as.list">
  <xsl:apply-templates/>
  <xsl:if test="following-sibling::acronym|following-sibling::abbrev">, </xsl:if>
</xsl:template>

<xsl:template match="glossentry/revhistory" mode="glossary.as.list">
</xsl:template>

<xsl:template match="glossentry/glosssee" mode="glossary.as.list">
  <xsl:variable name="otherterm" select="@otherterm"/>
  <xsl:variable name="targets" select="key('id', $otherterm)"/>
  <xsl:variable name="target" select="$targets[1]"/>
  <xsl:variable name="xlink" select="@xlink:href"/>

  <fo:block>
    <xsl:variable name="template">
      <xsl:call-template name="gentext.template">
        <xsl:with-param name="context" select="'glossary'"/>
        <xsl:with-param name="name" select="'see'"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="title">
      <xsl:choose>
        <xsl:when test="$target">
          <fo:basic-link internal-destination="{$otherterm}" xsl:use-attribute-sets="xref.properties">
            <xsl:apply-templates select="$target" mode="xref-to"/>
          </fo:basic-link>
        </xsl:when>
        <xsl:when test="$xlink">
          <xsl:call-template name="simple.xlink">
            <xsl:with-param name="content">
              <xsl:apply-templates/>
            </xsl:with-param>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="$otherterm != '' and not($target)">
          <xsl:message>
            <xsl:text>Warning: glosssee @otherterm reference not found: </xsl:text>
            <xsl:value-of select="$otherterm"/>
          </xsl:message>
          <xsl:apply-templates mode="glossary.as.list"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates mode="glossary.as.list"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:call-template name="substitute-markup">
      <xsl:with-param name="template" select="$template"/>
      <xsl:with-param name="title" select="$title"/>
    </xsl:call-template>
  </fo:block>
</xsl:template>

<xsl:template match="glossentry/glossdef" mode="glossary.as.list">
  <xsl:apply-templates select="*[local-name(.) != 'glossseealso']"/>
  <xsl:if test="glossseealso">
    <fo:block>
      <xsl:variable name="template">
        <xsl:call-template name="gentext.template">
          <xsl:with-param name="context" select="'glossary'"/>
          <xsl:with-param name="name" select="'seealso'"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:variable name="title">
        <xsl:apply-templates select="glossseealso" mode="glossary.as.list"/>
      </xsl:variable>
      <xsl:call-template name="substitute-markup">
        <xsl:with-param name="template" select="$template"/>
        <xsl:with-param name="title" select="$title"/>
      </xsl:call-template>
    </fo:block>
  </xsl:if>
</xsl:template>

<xsl:template match="glossentry/glossdef/para[1]|glossentry/glossdef/simpara[1]" mode="glossary.as.list">
  <fo:block>
    <xsl:apply-templates/>
  </fo:block>
</xsl:template>

<xsl:template match="glossseealso" mode="glossary.as.list">
  <xsl:variable name="otherterm" select="@otherterm"/>
  <xsl:variable name="targets" select="key('id', $otherterm)"/>
  <xsl:variable name="target" select="$targets[1]"/>
  <xsl:variable name="xlink" select="@xlink:href"/>

  <xsl:choose>
    <xsl:when test="$target">
      <fo:basic-link internal-destination="{$otherterm}" xsl:use-attribute-sets="xref.properties">
        <xsl:apply-templates select="$target" mode="xref-to"/>
      </fo:basic-link>
    </xsl:when>
    <xsl:when test="$xlink">
      <xsl:call-template name="simple.xlink">
        <xsl:with-param name="content">
          <xsl:apply-templates/>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:when>
    <xsl:when test="$otherterm != '' and not($target)">
      <xsl:message>
        <xsl:text>Warning: glossseealso @otherterm reference not found: </xsl:text>
        <xsl:value-of select="$otherterm"/>
      </xsl:message>
      <xsl:apply-templates mode="glossary.as.list"/>
    </xsl:when>
    <xsl:otherwise>
      <xsl:apply-templates mode="glossary.as.list"/>
    </xsl:otherwise>
  </xsl:choose>

  <xsl:choose>
    <xsl:when test="position() = last()"/>
    <xsl:otherwise>
		<xsl:call-template name="gentext.template">
		  <xsl:with-param name="context" select="'glossary'"/>
		  <xsl:with-param name="name" select="'seealso-separator'"/>
		</xsl:call-template>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!-- ==================================================================== -->
<!-- Format glossary blocks -->

<xsl:template match="glossdiv" mode="glossary.as.blocks">
  
<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="language">
  <xsl:call-template name="l10n.language"/>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="lowercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.input</xsl:with-param>
  </xsl:call-template>
</xsl:variable>

<xsl:variable xmlns:xsl="http://www.w3.org/1999/XSL/Transform" name="uppercase">
  <xsl:call-template name="gentext">
    <xsl:with-param name="key">normalize.sort.output</xsl:with-param>
  </xsl:call-template>
</xsl:variable>


  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <xsl:variable name="entries" select="glossentry"/>
  <xsl:variable name="preamble" select="*[not(self::title                             or self::subtitle                             or self::glossentry)]"/>

  <fo:block id="{$id}">
    <xsl:call-template name="glossdiv.titlepage"/>
  </fo:block>

  <xsl:apply-templates select="$preamble"/>

  <xsl:choose>
    <xsl:when test="$glossary.sort != 0">
      <xsl:apply-templates select="$entries" mode="glossary.as.blocks">
                  <xsl:sort lang="{$language}" select="normalize-space(translate(concat(@sortas, glossterm[not(parent::glossentry/@sortas) or parent::glossentry/@sortas = '']), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))"/>
      </xsl:apply-templates>
    </xsl:when>
    <xsl:otherwise>
      <xsl:apply-templates select="$entries" mode="glossary.as.blocks"/>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!--
GlossEntry ::=
  GlossTerm, Acronym?, Abbrev?,
  (IndexTerm)*,
  RevHistory?,
  (GlossSee | GlossDef+)
-->

<xsl:template match="glossentry" mode="glossary.as.blocks">
  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>

  <fo:block xsl:use-attribute-sets="glossterm.block.properties">
    <xsl:call-template name="anchor">
      <xsl:with-param name="conditional">
        <xsl:choose>
          <xsl:when test="$glossterm.auto.link != 0                           or $glossary.collection != ''">0</xsl:when>
          <xsl:otherwise>1</xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>

    <xsl:choose>
      <xsl:when test="$glossentry.show.acronym = 'primary'">
        <xsl:choose>
          <xsl:when test="acronym|abbrev">
            <xsl:apply-templates select="acronym|abbrev" mode="glossary.as.blocks"/>
            <xsl:text> (</xsl:text>
            <xsl:apply-templates select="glossterm" mode="glossary.as.blocks"/>
            <xsl:text>)</xsl:text>
          </xsl:when>
          <xsl:otherwise>
            <xsl:apply-templates select="glossterm" mode="glossary.as.blocks"/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>

      <xsl:when test="$glossentry.show.acronym = 'yes'">
        <xsl:apply-templates select="glossterm" mode="glossary.as.blocks"/>

        <xsl:if test="acronym|abbrev">
          <xsl:text> (</xsl:text>
          <xsl:apply-templates select="acronym|abbrev" mode="glossary.as.blocks"/>
          <xsl:text>)</xsl:text>
        </xsl:if>
      </xsl:when>

      <xsl:otherwise>
        <xsl:apply-templates select="glossterm" mode="glossary.as.blocks"/>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:apply-templates select="indexterm"/>
  </fo:block>

  <fo:block xsl:use-attribute-sets="glossdef.block.properties">
    <xsl:apply-templates select="glosssee|glossdef" mode="glossary.as.blocks"/>
  </fo:block>
</xsl:template>

<xsl:template match="glossentry/glossterm" mode="glossary.as.blocks">
  <xsl:variable name="id">
    <xsl:call-template name="object.id"/>
  </xsl:variable>
  <fo:inline id="{$id}">
    <xsl:apply-templates/>
  </fo:inline>
  <xsl:if test="following-sibling::glossterm">, </xsl:if>
</xsl:template>

<xsl:template match="glossentry/acronym" mode="glossary.as.blocks">
  <xsl:apply-templates/>
  <xsl:if test="following-sibling::acronym|following-sibling::abbrev">, </xsl:if>
</xsl:template>

<xsl:template match="glossentry/abbrev" mode="glossary.as.blocks">
  <xsl:apply-templates/>
  <xsl:if test="following-sibling::acronym|following-sibling::abbrev">, </xsl:if>
</xsl:template>

<xsl:template match="glossentry/glosssee" mode="glossary.as.blocks">
  <xsl:variable name="otherterm" select="@otherterm"/>
  <xsl:variable name="targets" select="key('id', $otherterm)"/>
  <xsl:variable name="target" select="$targets[1]"/>
  <xsl:variable name="xlink" select="@xlink:href"/>

  <xsl:variable name="template">
    <xsl:call-template name="gentext.template">
      <xsl:with-param name="context" select="'glossary'"/>
      <xsl:with-param name="name" select="'see'"/>
    </xsl:call-template>
  </xsl:variable>
  <xsl:variable name="title">
    <xsl:choose>
      <xsl:when test="$target">
        <fo:basic-link internal-destination="{$otherterm}" xsl:use-attribute-sets="xref.properties">
          <xsl:apply-templates select="$target" mode="xref-to"/>
        </fo:basic-link>
      </xsl:when>
      <xsl:when test="$xlink">
        <xsl:call-template name="simple.xlink">
          <xsl:with-param name="content">
            <xsl:apply-templates/>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$otherterm != '' and not($target)">
        <xsl:message>
          <xsl:text>Warning: glosssee @otherterm reference not found: </xsl:text>
          <xsl:value-of select="$otherterm"/>
        </xsl:message>
        <xsl:apply-templates mode="glossary.as.blocks"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates mode="glossary.as.blocks"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable>
  <xsl:call-template name="substitute-markup">
    <xsl:with-param name="template" select="$template"/>
    <xsl:with-param name="title" select="$title"/>
  </xsl:call-template>
</xsl:template>

<xsl:template match="glossentry/glossdef" mode="glossary.as.blocks">
  <xsl:apply-templates select="*[local-name(.) != 'glossseealso']" mode="glossary.as.blocks"/>
  <xsl:if test="glossseealso">
    <fo:block>
      <xsl:variable name="template">
        <xsl:call-template name="gentext.template">
          <xsl:with-param name="context" select="'glossary'"/>
          <xsl:with-param name="name" select="'seealso'"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:variable name="title">
        <xsl:apply-templates select="glossseealso" mode="glossary.as.blocks"/>
      </xsl:variable>
      <xsl:call-template name="substitute-markup">
        <xsl:with-param name="template" select="$template"/>
        <xsl:with-param name="title" select="$title"/>
      </xsl:call-template>
    </fo:block>
  </xsl:if>
</xsl:template>

<xsl:template match="glossentry/glossdef/para[1]|glossentry/glossdef/simpara[1]" mode="glossary.as.blocks">
  <fo:block>
    <xsl:apply-templates/>
  </fo:block>
</xsl:template>

<!-- Handle any other glossdef content normally -->
<xsl:template match="*" mode="glossary.as.blocks">
  <xsl:apply-templates select="."/>
</xsl:template>

<xsl:template match="glossseealso" mode="glossary.as.blocks">
  <xsl:variable name="otherterm" select="@otherterm"/>
  <xsl:variable name="targets" select="key('id', $otherterm)"/>
  <xsl:variable name="target" select="$targets[1]"/>
  <xsl:variable name="xlink" select="@xlink:href"/>

  <xsl:choose>
    <xsl:when test="$target">
      <fo:basic-link internal-destination="{$otherterm}" xsl:use-attribute-sets="xref.properties">
        <xsl:apply-templates select="$target" mode="xref-to"/>
      </fo:basic-link>
    </xsl:when>
    <xsl:when test="$xlink">
      <xsl:call-template name="simple.xlink">
        <xsl:with-param name="content">
          <xsl:apply-templates/>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:when>
    <xsl:when test="$otherterm != '' and not($target)">
      <xsl:message>
        <xsl:text>Warning: glossseealso @otherterm reference not found: </xsl:text>
        <xsl:value-of select="$otherterm"/>
      </xsl:message>
      <xsl:apply-templates mode="glossary.as.blocks"/>
    </xsl:when>
    <xsl:otherwise>
      <xsl:apply-templates mode="glossary.as.blocks"/>
    </xsl:otherwise>
  </xsl:choose>

  <xsl:choose>
    <xsl:when test="position() = last()"/>
    <xsl:otherwise>
		<xsl:call-template name="gentext.template">
		  <xsl:with-param name="context" select="'glossary'"/>
		  <xsl:with-param name="name" select="'seealso-separator'"/>
		</xsl:call-template>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!-- ==================================================================== -->

</xsl:stylesheet>
