<?xml version="1.0"?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:exslt="http://exslt.org/common" xmlns:xlink="http://www.w3.org/1999/xlink" extension-element-prefixes="exslt" exclude-result-prefixes="exslt" version="1.0">

<!-- ********************************************************************

     This file is part of the XSL DocBook Stylesheet distribution.
     See ../README or http://cdn.docbook.org/release/xsl/current/ for
     copyright and other information.

     ******************************************************************** -->

<!-- ==================================================================== -->
<!-- The "basic" method derived from Jeni Tennison's work. -->
<!-- The "kosek" method contributed by Jirka Kosek. -->
<!-- The "kimber" method contributed by Eliot Kimber of Innodata Isogen. -->

<xsl:variable name="kimber.imported" select="0"/>
<xsl:variable name="kosek.imported" select="0"/>

<xsl:key name="letter" match="indexterm" use="translate(substring(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 1, 1),'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;','AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>

<xsl:key name="primary" match="indexterm" use="normalize-space(concat(primary/@sortas, &quot; &quot;, primary))"/>

<xsl:key name="secondary" match="indexterm" use="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)))"/>

<xsl:key name="tertiary" match="indexterm" use="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)))"/>

<!-- this key used for automatic links from see and seealso to primary -->
<xsl:key name="primaryonly" match="indexterm" use="normalize-space(primary)"/>

<xsl:key name="endofrange" match="indexterm[@class='endofrange']" use="@startref"/>

<xsl:key name="primary-section" match="indexterm[not(secondary) and not(see)]" use="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, generate-id((ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()]))"/>

<xsl:key name="secondary-section" match="indexterm[not(tertiary) and not(see)]" use="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, generate-id((ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()]))"/>

<xsl:key name="tertiary-section" match="indexterm[not(see)]" use="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)), &quot; &quot;, generate-id((ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()]))"/>

<xsl:key name="see-also" match="indexterm[seealso]" use="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)), &quot; &quot;, seealso)"/>

<xsl:key name="see" match="indexterm[see]" use="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)), &quot; &quot;, see)"/>

<xsl:key name="sections" match="*[@id or @xml:id]" use="@id|@xml:id"/>


<xsl:template name="generate-index">
  <xsl:param name="scope" select="(ancestor::book|/)[last()]"/>

  <xsl:choose>
    <xsl:when test="$index.method = 'kosek'">
      <xsl:call-template name="generate-kosek-index">
        <xsl:with-param name="scope" select="$scope"/>
      </xsl:call-template>
    </xsl:when>
    <xsl:when test="$index.method = 'kimber'">
      <xsl:call-template name="generate-kimber-index">
        <xsl:with-param name="scope" select="$scope"/>
      </xsl:call-template>
    </xsl:when>

    <xsl:otherwise>
      <xsl:call-template name="generate-basic-index">
        <xsl:with-param name="scope" select="$scope"/>
      </xsl:call-template>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>
      
<xsl:template name="generate-basic-index">
  <xsl:param name="scope" select="NOTANODE"/>

  <xsl:variable name="role">
    <xsl:if test="$index.on.role != 0">
      <xsl:value-of select="@role"/>
    </xsl:if>
  </xsl:variable>

  <xsl:variable name="type">
    <xsl:if test="$index.on.type != 0">
      <xsl:value-of select="@type"/>
    </xsl:if>
  </xsl:variable>

  <xsl:variable name="terms" select="//indexterm                         [count(.|key('letter',                           translate(substring(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 1, 1),                              'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;',                              'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))                           [count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1                           and not(@class = 'endofrange')]"/>

  <xsl:variable name="alphabetical" select="$terms[contains(concat('Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'),                                         substring(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 1, 1))]"/>

  <xsl:variable name="others" select="$terms[not(contains(concat('Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;',                                                  'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'),                                              substring(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 1, 1)))]"/>
  <div class="index">
    <xsl:if test="$others">
      <xsl:choose>
        <xsl:when test="normalize-space($type) != '' and                          $others[@type = $type][count(.|key('primary', normalize-space(concat(primary/@sortas, &quot; &quot;, primary)))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1]">
          <div class="indexdiv">
            <h3>
              <xsl:call-template name="gentext">
                <xsl:with-param name="key" select="'index symbols'"/>
              </xsl:call-template>
            </h3>
            <dl>
              <xsl:apply-templates select="$others[count(.|key('primary', normalize-space(concat(primary/@sortas, &quot; &quot;, primary)))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1]" mode="index-symbol-div">
                <xsl:with-param name="position" select="position()"/>                                
                <xsl:with-param name="scope" select="$scope"/>
                <xsl:with-param name="role" select="$role"/>
                <xsl:with-param name="type" select="$type"/>
                <xsl:sort select="translate(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
              </xsl:apply-templates>
            </dl>
          </div>
        </xsl:when>
        <xsl:when test="normalize-space($type) != ''"> 
          <!-- Output nothing, as there isn't a match for $other using this $type -->
        </xsl:when>  
        <xsl:otherwise>
          <div class="indexdiv">
            <h3>
              <xsl:call-template name="gentext">
                <xsl:with-param name="key" select="'index symbols'"/>
              </xsl:call-template>
            </h3>
            <dl>
              <xsl:apply-templates select="$others[count(.|key('primary',                                           normalize-space(concat(primary/@sortas, &quot; &quot;, primary)))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1]" mode="index-symbol-div">
                <xsl:with-param name="position" select="position()"/>                                
                <xsl:with-param name="scope" select="$scope"/>
                <xsl:with-param name="role" select="$role"/>
                <xsl:with-param name="type" select="$type"/>
                <xsl:sort select="translate(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
              </xsl:apply-templates>
            </dl>
          </div>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>

    <xsl:apply-templates select="$alphabetical[count(.|key('letter',                                  translate(substring(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 1, 1),                                            'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;','AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1]" mode="index-div-basic">
      <xsl:with-param name="position" select="position()"/>
      <xsl:with-param name="scope" select="$scope"/>
      <xsl:with-param name="role" select="$role"/>
      <xsl:with-param name="type" select="$type"/>
      <xsl:sort select="translate(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
    </xsl:apply-templates>
  </div>
</xsl:template>

<!-- This template not used if html/autoidx-kosek.xsl is imported -->
<xsl:template name="generate-kosek-index">
  <xsl:param name="scope" select="NOTANODE"/>

  <xsl:variable name="vendor" select="system-property('xsl:vendor')"/>
  <xsl:if test="contains($vendor, 'libxslt')">
    <xsl:message terminate="yes">
      <xsl:text>ERROR: the 'kosek' index method does not </xsl:text>
      <xsl:text>work with the xsltproc XSLT processor.</xsl:text>
    </xsl:message>
  </xsl:if>


  <xsl:if test="$exsl.node.set.available = 0">
    <xsl:message terminate="yes">
      <xsl:text>ERROR: the 'kosek' index method requires the </xsl:text>
      <xsl:text>exslt:node-set() function. Use a processor that </xsl:text>
      <xsl:text>has it, or use a different index method.</xsl:text>
    </xsl:message>
  </xsl:if>

  <xsl:if test="$kosek.imported = 0">
    <xsl:message terminate="yes">
      <xsl:text>ERROR: the 'kosek' index method requires the
</xsl:text>
      <xsl:text>kosek index extensions be imported:
</xsl:text>
      <xsl:text>  xsl:import href="html/autoidx-kosek.xsl"</xsl:text>
    </xsl:message>
  </xsl:if>

</xsl:template>

<!-- This template not used if html/autoidx-kimber.xsl is imported -->
<xsl:template name="generate-kimber-index">
  <xsl:param name="scope" select="NOTANODE"/>

  <xsl:variable name="vendor" select="system-property('xsl:vendor')"/>
  <xsl:if test="not(contains($vendor, 'SAXON '))">
    <xsl:message terminate="yes">
      <xsl:text>ERROR: the 'kimber' index method requires the </xsl:text>
      <xsl:text>Saxon version 6 or 8 XSLT processor.</xsl:text>
    </xsl:message>
  </xsl:if>

  <xsl:if test="$kimber.imported = 0">
    <xsl:message terminate="yes">
      <xsl:text>ERROR: the 'kimber' index method requires the
</xsl:text>
      <xsl:text>kimber index extensions be imported:
</xsl:text>
      <xsl:text>  xsl:import href="html/autoidx-kimber.xsl"</xsl:text>
    </xsl:message>
  </xsl:if>

</xsl:template>

<xsl:template match="indexterm" mode="index-div-basic">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>

  <xsl:variable name="key" select="translate(substring(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 1, 1),                          'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;','AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>

  <xsl:if test="key('letter', $key)[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]                 [count(.|key('primary', normalize-space(concat(primary/@sortas, &quot; &quot;, primary)))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1]">
    <div class="indexdiv">
      <xsl:if test="contains(concat('Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ'), $key)">
        <h3>
          <xsl:value-of select="translate($key, 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
        </h3>
      </xsl:if>
      <dl>
        <xsl:apply-templates select="key('letter', $key)[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]                                      [count(.|key('primary', normalize-space(concat(primary/@sortas, &quot; &quot;, primary)))                                      [count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])=1]" mode="index-primary">
          <xsl:with-param name="position" select="position()"/>
          <xsl:with-param name="scope" select="$scope"/>
          <xsl:with-param name="role" select="$role"/>
          <xsl:with-param name="type" select="$type"/>
          <xsl:sort select="translate(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
        </xsl:apply-templates>
      </dl>
    </div>
  </xsl:if>
</xsl:template>

<xsl:template match="indexterm" mode="index-symbol-div">
  <xsl:param name="scope" select="/"/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>

  <xsl:variable name="key" select="translate(substring(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 1, 1),                                              'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;','AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>

  <xsl:apply-templates select="key('letter', $key)                                [count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][count(.|key('primary', normalize-space(concat(primary/@sortas, &quot; &quot;, primary)))[1]) = 1]" mode="index-primary">
    <xsl:with-param name="position" select="position()"/>
    <xsl:with-param name="scope" select="$scope"/>
    <xsl:with-param name="role" select="$role"/>
    <xsl:with-param name="type" select="$type"/>
    <xsl:sort select="translate(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
  </xsl:apply-templates>
</xsl:template>

<xsl:template match="indexterm" mode="index-primary">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>

  <xsl:variable name="key" select="normalize-space(concat(primary/@sortas, &quot; &quot;, primary))"/>
  <xsl:variable name="refs" select="key('primary', $key)[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]"/>
  <dt>
    <xsl:if test="$autolink.index.see != 0">
      <!-- add internal id attribute to form see and seealso links -->
      <xsl:attribute name="id">
        <xsl:value-of select="concat('ientry-', generate-id())"/>
      </xsl:attribute>
    </xsl:if>
    <xsl:for-each select="$refs/primary">
      <xsl:if test="@id or @xml:id">
        <xsl:choose>
          <xsl:when test="$generate.id.attributes = 0">
            <a name="{(@id|@xml:id)[1]}"/>
          </xsl:when>
          <xsl:otherwise>
            <span>
              <xsl:call-template name="id.attribute"/>
            </span>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:if>
    </xsl:for-each>
    <xsl:value-of select="primary"/>
    <xsl:choose>
      <xsl:when test="$index.links.to.section = 1">
        <xsl:for-each select="$refs[@zone != '' or generate-id() = generate-id(key('primary-section', concat($key, &quot; &quot;, generate-id((ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()])))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]">
          <xsl:apply-templates select="." mode="reference">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$refs[not(see)                               and not(secondary)][count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]">
          <xsl:apply-templates select="." mode="reference">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:if test="$refs[not(secondary)]/*[self::see]">
      <xsl:apply-templates select="$refs[generate-id() = generate-id(key('see', concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, &quot; &quot;, &quot; &quot;, see))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]" mode="index-see">
        <xsl:with-param name="position" select="position()"/>
        <xsl:with-param name="scope" select="$scope"/>
        <xsl:with-param name="role" select="$role"/>
        <xsl:with-param name="type" select="$type"/>
        <xsl:sort select="translate(see, 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
      </xsl:apply-templates>
    </xsl:if>
  </dt>
  <xsl:choose>
    <xsl:when test="$refs/secondary or $refs[not(secondary)]/*[self::seealso]">
      <dd>
        <dl>
          <xsl:apply-templates select="$refs[generate-id() = generate-id(key('see-also', concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, &quot; &quot;, &quot; &quot;, seealso))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]" mode="index-seealso">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
            <xsl:sort select="translate(seealso, 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
          </xsl:apply-templates>
          <xsl:apply-templates select="$refs[secondary and count(.|key('secondary', concat($key, &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary))))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1]" mode="index-secondary">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
            <xsl:sort select="translate(normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
          </xsl:apply-templates>
        </dl>
      </dd>
    </xsl:when>
    <!-- HTML5 requires dd for each dt -->
    <xsl:when test="$div.element = 'section'">
      <dd/>
    </xsl:when>
  </xsl:choose>
</xsl:template>

<xsl:template match="indexterm" mode="index-secondary">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>

  <xsl:variable name="key" select="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)))"/>
  <xsl:variable name="refs" select="key('secondary', $key)[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]"/>
  <dt>
    <xsl:for-each select="$refs/secondary">
      <xsl:if test="@id or @xml:id">
        <xsl:choose>
          <xsl:when test="$generate.id.attributes = 0">
            <a name="{(@id|@xml:id)[1]}"/>
          </xsl:when>
          <xsl:otherwise>
            <span>
              <xsl:call-template name="id.attribute"/>
            </span>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:if>
    </xsl:for-each>
    <xsl:value-of select="secondary"/>
    <xsl:choose>
      <xsl:when test="$index.links.to.section = 1">
        <xsl:for-each select="$refs[@zone != '' or generate-id() = generate-id(key('secondary-section', concat($key, &quot; &quot;, generate-id((ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()])))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]">
          <xsl:apply-templates select="." mode="reference">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$refs[not(see)                                 and not(tertiary)][count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]">
          <xsl:apply-templates select="." mode="reference">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:if test="$refs[not(tertiary)]/*[self::see]">
      <xsl:apply-templates select="$refs[generate-id() = generate-id(key('see', concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, &quot; &quot;, see))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]" mode="index-see">
        <xsl:with-param name="position" select="position()"/>
        <xsl:with-param name="scope" select="$scope"/>
        <xsl:with-param name="role" select="$role"/>
        <xsl:with-param name="type" select="$type"/>
        <xsl:sort select="translate(see, 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
      </xsl:apply-templates>
    </xsl:if>
  </dt>
  <xsl:choose>
    <xsl:when test="$refs/tertiary or $refs[not(tertiary)]/*[self::seealso]">
      <dd>
        <dl>
          <xsl:apply-templates select="$refs[generate-id() = generate-id(key('see-also', concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, &quot; &quot;, seealso))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]" mode="index-seealso">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
            <xsl:sort select="translate(seealso, 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
          </xsl:apply-templates>
          <xsl:apply-templates select="$refs[tertiary and count(.|key('tertiary', concat($key, &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary))))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]) = 1]" mode="index-tertiary">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
            <xsl:sort select="translate(normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)), 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
          </xsl:apply-templates>
        </dl>
      </dd>
    </xsl:when>
    <!-- HTML5 requires dd for each dt -->
    <xsl:when test="$div.element = 'section'">
      <dd/>
    </xsl:when>
  </xsl:choose>
</xsl:template>

<xsl:template match="indexterm" mode="index-tertiary">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>

  <xsl:variable name="key" select="concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)))"/>
  <xsl:variable name="refs" select="key('tertiary', $key)[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]"/>
  <dt>
    <xsl:for-each select="$refs/tertiary">
      <xsl:if test="@id or @xml:id">
        <xsl:choose>
          <xsl:when test="$generate.id.attributes = 0">
            <a name="{(@id|@xml:id)[1]}"/>
          </xsl:when>
          <xsl:otherwise>
            <span>
              <xsl:call-template name="id.attribute"/>
            </span>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:if>
    </xsl:for-each>
    <xsl:value-of select="tertiary"/>
    <xsl:choose>
      <xsl:when test="$index.links.to.section = 1">
        <xsl:for-each select="$refs[@zone != '' or generate-id() = generate-id(key('tertiary-section', concat($key, &quot; &quot;, generate-id((ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()])))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]">
          <xsl:apply-templates select="." mode="reference">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$refs[not(see)][count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]">
          <xsl:apply-templates select="." mode="reference">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
          </xsl:apply-templates>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:if test="$refs/see">
      <xsl:apply-templates select="$refs[generate-id() = generate-id(key('see', concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)), &quot; &quot;, see))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]" mode="index-see">
        <xsl:with-param name="position" select="position()"/>
        <xsl:with-param name="scope" select="$scope"/>
        <xsl:with-param name="role" select="$role"/>
        <xsl:with-param name="type" select="$type"/>
        <xsl:sort select="translate(see, 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
      </xsl:apply-templates>
    </xsl:if>
  </dt>
  <xsl:choose>
    <xsl:when test="$refs/seealso">
      <dd>
        <dl>
          <xsl:apply-templates select="$refs[generate-id() = generate-id(key('see-also', concat(normalize-space(concat(primary/@sortas, &quot; &quot;, primary)), &quot; &quot;, normalize-space(concat(secondary/@sortas, &quot; &quot;, secondary)), &quot; &quot;, normalize-space(concat(tertiary/@sortas, &quot; &quot;, tertiary)), &quot; &quot;, seealso))[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1])]" mode="index-seealso">
            <xsl:with-param name="position" select="position()"/>
            <xsl:with-param name="scope" select="$scope"/>
            <xsl:with-param name="role" select="$role"/>
            <xsl:with-param name="type" select="$type"/>
            <xsl:sort select="translate(seealso, 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>
          </xsl:apply-templates>
        </dl>
      </dd>
    </xsl:when>
    <!-- HTML5 requires dd for each dt -->
    <xsl:when test="$div.element = 'section'">
      <dd/>
    </xsl:when>
  </xsl:choose>
</xsl:template>

<xsl:template match="indexterm" mode="reference">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>
  <xsl:param name="position"/>
  <xsl:param name="separator" select="''"/>
  
  <xsl:variable name="term.separator">
    <xsl:call-template name="index.separator">
      <xsl:with-param name="key" select="'index.term.separator'"/>
    </xsl:call-template>
  </xsl:variable>

  <xsl:variable name="number.separator">
    <xsl:call-template name="index.separator">
      <xsl:with-param name="key" select="'index.number.separator'"/>
    </xsl:call-template>
  </xsl:variable>

  <xsl:variable name="range.separator">
    <xsl:call-template name="index.separator">
      <xsl:with-param name="key" select="'index.range.separator'"/>
    </xsl:call-template>
  </xsl:variable>

  <xsl:choose>
    <xsl:when test="$separator != ''">
      <xsl:value-of select="$separator"/>
    </xsl:when>
    <xsl:when test="$position = 1">
      <xsl:value-of select="$term.separator"/>
    </xsl:when>
    <xsl:otherwise>
      <xsl:value-of select="$number.separator"/>
    </xsl:otherwise>
  </xsl:choose>

  <xsl:choose>
    <xsl:when test="@zone and string(@zone)">
      <xsl:call-template name="reference">
        <xsl:with-param name="zones" select="normalize-space(@zone)"/>
        <xsl:with-param name="position" select="position()"/>
        <xsl:with-param name="scope" select="$scope"/>
        <xsl:with-param name="role" select="$role"/>
        <xsl:with-param name="type" select="$type"/>
      </xsl:call-template>
    </xsl:when>
    <xsl:otherwise>
      <a>
        <xsl:apply-templates select="." mode="class.attribute"/>
        <xsl:variable name="title">
          <xsl:choose>
            <xsl:when test="$index.prefer.titleabbrev != 0">
              <xsl:apply-templates select="(ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()]" mode="titleabbrev.markup"/>
            </xsl:when>
            <xsl:otherwise>
              <xsl:apply-templates select="(ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()]" mode="title.markup"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:variable>

        <xsl:attribute name="href">
          <xsl:choose>
            <xsl:when test="$index.links.to.section = 1">
              <xsl:call-template name="href.target">
                <xsl:with-param name="object" select="(ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()]"/>
                <xsl:with-param name="context" select="(//index[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))] | //setindex[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))])[1]"/>
              </xsl:call-template>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="href.target">
                <xsl:with-param name="object" select="."/>
                <xsl:with-param name="context" select="(//index[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))] | //setindex[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))])[1]"/>
              </xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>

        </xsl:attribute>

        <xsl:value-of select="$title"/> <!-- text only -->
      </a>

      <xsl:variable name="id" select="(@id|@xml:id)[1]"/>
      <xsl:if test="key('endofrange', $id)[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))]">
        <xsl:apply-templates select="key('endofrange', $id)[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][last()]" mode="reference">
          <xsl:with-param name="position" select="position()"/>
          <xsl:with-param name="scope" select="$scope"/>
          <xsl:with-param name="role" select="$role"/>
          <xsl:with-param name="type" select="$type"/>
          <xsl:with-param name="separator" select="$range.separator"/>
        </xsl:apply-templates>
      </xsl:if>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template name="reference">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>
  <xsl:param name="zones"/>

  <xsl:choose>
    <xsl:when test="contains($zones, ' ')">
      <xsl:variable name="zone" select="substring-before($zones, ' ')"/>
      <xsl:variable name="target" select="key('sections', $zone)"/>

      <a>
        <xsl:apply-templates select="." mode="class.attribute"/>
        <xsl:call-template name="id.attribute"/>
        <xsl:attribute name="href">
          <xsl:call-template name="href.target">
            <xsl:with-param name="object" select="$target[1]"/>
            <xsl:with-param name="context" select="//index[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]"/>
          </xsl:call-template>
        </xsl:attribute>
        <xsl:apply-templates select="$target[1]" mode="index-title-content"/>
      </a>
      <xsl:text>, </xsl:text>
      <xsl:call-template name="reference">
        <xsl:with-param name="zones" select="substring-after($zones, ' ')"/>
        <xsl:with-param name="position" select="position()"/>
        <xsl:with-param name="scope" select="$scope"/>
        <xsl:with-param name="role" select="$role"/>
        <xsl:with-param name="type" select="$type"/>
      </xsl:call-template>
    </xsl:when>
    <xsl:otherwise>
      <xsl:variable name="zone" select="$zones"/>
      <xsl:variable name="target" select="key('sections', $zone)"/>

      <a>
        <xsl:apply-templates select="." mode="class.attribute"/>
        <xsl:call-template name="id.attribute"/>
        <xsl:attribute name="href">
          <xsl:call-template name="href.target">
            <xsl:with-param name="object" select="$target[1]"/>
            <xsl:with-param name="context" select="//index[count(ancestor::node()|$scope) = count(ancestor::node()) and ($role = @role or $type = @type or (string-length($role) = 0 and string-length($type) = 0))][1]"/>
          </xsl:call-template>
        </xsl:attribute>
        <xsl:apply-templates select="$target[1]" mode="index-title-content"/>
      </a>
    </xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template match="indexterm" mode="index-see">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>

  <xsl:variable name="see" select="normalize-space(see)"/>

  <!-- can only link to primary, which should appear before comma
  in see "primary, secondary" entry -->
  <xsl:variable name="seeprimary">
    <xsl:choose>
      <xsl:when test="contains($see, ',')">
        <xsl:value-of select="substring-before($see, ',')"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$see"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:variable> 

  <xsl:variable name="seetarget" select="key('primaryonly', $seeprimary)[1]"/>

  <xsl:variable name="linkend">
    <xsl:if test="$seetarget">
      <xsl:value-of select="concat('#ientry-', generate-id($seetarget))"/>
    </xsl:if>
  </xsl:variable>

  <xsl:text> (</xsl:text>
  <xsl:call-template name="gentext">
    <xsl:with-param name="key" select="'see'"/>
  </xsl:call-template>
  <xsl:text> </xsl:text>
  <xsl:choose>
    <!-- manual links have precedence -->
    <xsl:when test="see/@linkend or see/@xlink:href">
      <xsl:call-template name="simple.xlink">
        <xsl:with-param name="node" select="see"/>
        <xsl:with-param name="content" select="$see"/>
      </xsl:call-template>
    </xsl:when>
    <xsl:when test="$autolink.index.see = 0">
      <xsl:value-of select="$see"/>
    </xsl:when>
    <xsl:when test="$seetarget">
      <a href="{$linkend}">
        <xsl:value-of select="$see"/>
      </a>
    </xsl:when>
    <xsl:otherwise>
      <xsl:value-of select="$see"/>
    </xsl:otherwise>
  </xsl:choose>
  <xsl:text>)</xsl:text>
</xsl:template>

<xsl:template match="indexterm" mode="index-seealso">
  <xsl:param name="scope" select="."/>
  <xsl:param name="role" select="''"/>
  <xsl:param name="type" select="''"/>

  <xsl:for-each select="seealso">
    <xsl:sort select="translate(., 'Aa&#xC0;&#xE0;&#xC1;&#xE1;&#xC2;&#xE2;&#xC3;&#xE3;&#xC4;&#xE4;&#xC5;&#xE5;&#x100;&#x101;&#x102;&#x103;&#x104;&#x105;&#x1CD;&#x1CE;&#x1DE;&#x1DF;&#x1E0;&#x1E1;&#x1FA;&#x1FB;&#x200;&#x201;&#x202;&#x203;&#x226;&#x227;&#x1E00;&#x1E01;&#x1E9A;&#x1EA0;&#x1EA1;&#x1EA2;&#x1EA3;&#x1EA4;&#x1EA5;&#x1EA6;&#x1EA7;&#x1EA8;&#x1EA9;&#x1EAA;&#x1EAB;&#x1EAC;&#x1EAD;&#x1EAE;&#x1EAF;&#x1EB0;&#x1EB1;&#x1EB2;&#x1EB3;&#x1EB4;&#x1EB5;&#x1EB6;&#x1EB7;Bb&#x180;&#x181;&#x253;&#x182;&#x183;&#x1E02;&#x1E03;&#x1E04;&#x1E05;&#x1E06;&#x1E07;Cc&#xC7;&#xE7;&#x106;&#x107;&#x108;&#x109;&#x10A;&#x10B;&#x10C;&#x10D;&#x187;&#x188;&#x255;&#x1E08;&#x1E09;Dd&#x10E;&#x10F;&#x110;&#x111;&#x18A;&#x257;&#x18B;&#x18C;&#x1C5;&#x1F2;&#x221;&#x256;&#x1E0A;&#x1E0B;&#x1E0C;&#x1E0D;&#x1E0E;&#x1E0F;&#x1E10;&#x1E11;&#x1E12;&#x1E13;Ee&#xC8;&#xE8;&#xC9;&#xE9;&#xCA;&#xEA;&#xCB;&#xEB;&#x112;&#x113;&#x114;&#x115;&#x116;&#x117;&#x118;&#x119;&#x11A;&#x11B;&#x204;&#x205;&#x206;&#x207;&#x228;&#x229;&#x1E14;&#x1E15;&#x1E16;&#x1E17;&#x1E18;&#x1E19;&#x1E1A;&#x1E1B;&#x1E1C;&#x1E1D;&#x1EB8;&#x1EB9;&#x1EBA;&#x1EBB;&#x1EBC;&#x1EBD;&#x1EBE;&#x1EBF;&#x1EC0;&#x1EC1;&#x1EC2;&#x1EC3;&#x1EC4;&#x1EC5;&#x1EC6;&#x1EC7;Ff&#x191;&#x192;&#x1E1E;&#x1E1F;Gg&#x11C;&#x11D;&#x11E;&#x11F;&#x120;&#x121;&#x122;&#x123;&#x193;&#x260;&#x1E4;&#x1E5;&#x1E6;&#x1E7;&#x1F4;&#x1F5;&#x1E20;&#x1E21;Hh&#x124;&#x125;&#x126;&#x127;&#x21E;&#x21F;&#x266;&#x1E22;&#x1E23;&#x1E24;&#x1E25;&#x1E26;&#x1E27;&#x1E28;&#x1E29;&#x1E2A;&#x1E2B;&#x1E96;Ii&#xCC;&#xEC;&#xCD;&#xED;&#xCE;&#xEE;&#xCF;&#xEF;&#x128;&#x129;&#x12A;&#x12B;&#x12C;&#x12D;&#x12E;&#x12F;&#x130;&#x197;&#x268;&#x1CF;&#x1D0;&#x208;&#x209;&#x20A;&#x20B;&#x1E2C;&#x1E2D;&#x1E2E;&#x1E2F;&#x1EC8;&#x1EC9;&#x1ECA;&#x1ECB;Jj&#x134;&#x135;&#x1F0;&#x29D;Kk&#x136;&#x137;&#x198;&#x199;&#x1E8;&#x1E9;&#x1E30;&#x1E31;&#x1E32;&#x1E33;&#x1E34;&#x1E35;Ll&#x139;&#x13A;&#x13B;&#x13C;&#x13D;&#x13E;&#x13F;&#x140;&#x141;&#x142;&#x19A;&#x1C8;&#x234;&#x26B;&#x26C;&#x26D;&#x1E36;&#x1E37;&#x1E38;&#x1E39;&#x1E3A;&#x1E3B;&#x1E3C;&#x1E3D;Mm&#x271;&#x1E3E;&#x1E3F;&#x1E40;&#x1E41;&#x1E42;&#x1E43;Nn&#xD1;&#xF1;&#x143;&#x144;&#x145;&#x146;&#x147;&#x148;&#x19D;&#x272;&#x19E;&#x220;&#x1CB;&#x1F8;&#x1F9;&#x235;&#x273;&#x1E44;&#x1E45;&#x1E46;&#x1E47;&#x1E48;&#x1E49;&#x1E4A;&#x1E4B;Oo&#xD2;&#xF2;&#xD3;&#xF3;&#xD4;&#xF4;&#xD5;&#xF5;&#xD6;&#xF6;&#xD8;&#xF8;&#x14C;&#x14D;&#x14E;&#x14F;&#x150;&#x151;&#x19F;&#x1A0;&#x1A1;&#x1D1;&#x1D2;&#x1EA;&#x1EB;&#x1EC;&#x1ED;&#x1FE;&#x1FF;&#x20C;&#x20D;&#x20E;&#x20F;&#x22A;&#x22B;&#x22C;&#x22D;&#x22E;&#x22F;&#x230;&#x231;&#x1E4C;&#x1E4D;&#x1E4E;&#x1E4F;&#x1E50;&#x1E51;&#x1E52;&#x1E53;&#x1ECC;&#x1ECD;&#x1ECE;&#x1ECF;&#x1ED0;&#x1ED1;&#x1ED2;&#x1ED3;&#x1ED4;&#x1ED5;&#x1ED6;&#x1ED7;&#x1ED8;&#x1ED9;&#x1EDA;&#x1EDB;&#x1EDC;&#x1EDD;&#x1EDE;&#x1EDF;&#x1EE0;&#x1EE1;&#x1EE2;&#x1EE3;Pp&#x1A4;&#x1A5;&#x1E54;&#x1E55;&#x1E56;&#x1E57;Qq&#x2A0;Rr&#x154;&#x155;&#x156;&#x157;&#x158;&#x159;&#x210;&#x211;&#x212;&#x213;&#x27C;&#x27D;&#x27E;&#x1E58;&#x1E59;&#x1E5A;&#x1E5B;&#x1E5C;&#x1E5D;&#x1E5E;&#x1E5F;Ss&#x15A;&#x15B;&#x15C;&#x15D;&#x15E;&#x15F;&#x160;&#x161;&#x218;&#x219;&#x282;&#x1E60;&#x1E61;&#x1E62;&#x1E63;&#x1E64;&#x1E65;&#x1E66;&#x1E67;&#x1E68;&#x1E69;Tt&#x162;&#x163;&#x164;&#x165;&#x166;&#x167;&#x1AB;&#x1AC;&#x1AD;&#x1AE;&#x288;&#x21A;&#x21B;&#x236;&#x1E6A;&#x1E6B;&#x1E6C;&#x1E6D;&#x1E6E;&#x1E6F;&#x1E70;&#x1E71;&#x1E97;Uu&#xD9;&#xF9;&#xDA;&#xFA;&#xDB;&#xFB;&#xDC;&#xFC;&#x168;&#x169;&#x16A;&#x16B;&#x16C;&#x16D;&#x16E;&#x16F;&#x170;&#x171;&#x172;&#x173;&#x1AF;&#x1B0;&#x1D3;&#x1D4;&#x1D5;&#x1D6;&#x1D7;&#x1D8;&#x1D9;&#x1DA;&#x1DB;&#x1DC;&#x214;&#x215;&#x216;&#x217;&#x1E72;&#x1E73;&#x1E74;&#x1E75;&#x1E76;&#x1E77;&#x1E78;&#x1E79;&#x1E7A;&#x1E7B;&#x1EE4;&#x1EE5;&#x1EE6;&#x1EE7;&#x1EE8;&#x1EE9;&#x1EEA;&#x1EEB;&#x1EEC;&#x1EED;&#x1EEE;&#x1EEF;&#x1EF0;&#x1EF1;Vv&#x1B2;&#x28B;&#x1E7C;&#x1E7D;&#x1E7E;&#x1E7F;Ww&#x174;&#x175;&#x1E80;&#x1E81;&#x1E82;&#x1E83;&#x1E84;&#x1E85;&#x1E86;&#x1E87;&#x1E88;&#x1E89;&#x1E98;Xx&#x1E8A;&#x1E8B;&#x1E8C;&#x1E8D;Yy&#xDD;&#xFD;&#xFF;&#x178;&#x176;&#x177;&#x1B3;&#x1B4;&#x232;&#x233;&#x1E8E;&#x1E8F;&#x1E99;&#x1EF2;&#x1EF3;&#x1EF4;&#x1EF5;&#x1EF6;&#x1EF7;&#x1EF8;&#x1EF9;Zz&#x179;&#x17A;&#x17B;&#x17C;&#x17D;&#x17E;&#x1B5;&#x1B6;&#x224;&#x225;&#x290;&#x291;&#x1E90;&#x1E91;&#x1E92;&#x1E93;&#x1E94;&#x1E95;&#x1E95;', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABBBBBBBBBBBBBCCCCCCCCCCCCCCCCCDDDDDDDDDDDDDDDDDDDDDDDDEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEFFFFFFGGGGGGGGGGGGGGGGGGGGHHHHHHHHHHHHHHHHHHHHIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIJJJJJJKKKKKKKKKKKKKKLLLLLLLLLLLLLLLLLLLLLLLLLLMMMMMMMMMNNNNNNNNNNNNNNNNNNNNNNNNNNNOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOPPPPPPPPQQQRRRRRRRRRRRRRRRRRRRRRRRSSSSSSSSSSSSSSSSSSSSSSSTTTTTTTTTTTTTTTTTTTTTTTTTUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUVVVVVVVVWWWWWWWWWWWWWWWXXXXXXYYYYYYYYYYYYYYYYYYYYYYYZZZZZZZZZZZZZZZZZZZZZ')"/>

    <xsl:variable name="seealso" select="normalize-space(.)"/>

    <!-- can only link to primary, which should appear before comma
    in seealso "primary, secondary" entry -->
    <xsl:variable name="seealsoprimary">
      <xsl:choose>
        <xsl:when test="contains($seealso, ',')">
          <xsl:value-of select="substring-before($seealso, ',')"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="$seealso"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:variable> 

    <xsl:variable name="seealsotarget" select="key('primaryonly', $seealsoprimary)[1]"/>

    <xsl:variable name="linkend">
      <xsl:if test="$seealsotarget">
        <xsl:value-of select="concat('#ientry-', generate-id($seealsotarget))"/>
      </xsl:if>
    </xsl:variable>

    <dt>
      <xsl:text>(</xsl:text>
      <xsl:call-template name="gentext">
        <xsl:with-param name="key" select="'seealso'"/>
      </xsl:call-template>
      <xsl:text> </xsl:text>
      <xsl:choose>
        <!-- manual links have precedence -->
        <xsl:when test="@linkend or @xlink:href">
          <xsl:call-template name="simple.xlink">
            <xsl:with-param name="node" select="."/>
            <xsl:with-param name="content" select="$seealso"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="$autolink.index.see = 0">
          <xsl:value-of select="$seealso"/>
        </xsl:when>
        <xsl:when test="$seealsotarget">
          <a href="{$linkend}">
            <xsl:value-of select="$seealso"/>
          </a>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="$seealso"/>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:text>)</xsl:text>
    </dt>

    <xsl:if test="$div.element = 'section'">
      <dd/>
    </xsl:if>
  </xsl:for-each>
</xsl:template>

<xsl:template match="*" mode="index-title-content">
  <xsl:variable name="title">
    <xsl:apply-templates select="(ancestor-or-self::set|ancestor-or-self::book|ancestor-or-self::part|ancestor-or-self::reference|ancestor-or-self::partintro|ancestor-or-self::chapter|ancestor-or-self::appendix|ancestor-or-self::preface|ancestor-or-self::article|ancestor-or-self::section|ancestor-or-self::sect1|ancestor-or-self::sect2|ancestor-or-self::sect3|ancestor-or-self::sect4|ancestor-or-self::sect5|ancestor-or-self::refentry|ancestor-or-self::refsect1|ancestor-or-self::refsect2|ancestor-or-self::refsect3|ancestor-or-self::simplesect|ancestor-or-self::bibliography|ancestor-or-self::glossary|ancestor-or-self::index|ancestor-or-self::webpage|ancestor-or-self::topic)[last()]" mode="title.markup"/>
  </xsl:variable>

  <xsl:value-of select="$title"/>
</xsl:template>

<xsl:template name="index.separator">
  <xsl:param name="key" select="''"/>
  <xsl:param name="lang">
    <xsl:call-template name="l10n.language"/>
  </xsl:param>

  <xsl:choose>
    <xsl:when test="$key = 'index.term.separator'">
      <xsl:choose>
        <!-- Use the override if not blank -->
        <xsl:when test="$index.term.separator != ''">
          <xsl:copy-of select="$index.term.separator"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="gentext.template">
            <xsl:with-param name="lang" select="$lang"/>
            <xsl:with-param name="context">index</xsl:with-param>
            <xsl:with-param name="name">term-separator</xsl:with-param>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:when>
    <xsl:when test="$key = 'index.number.separator'">
      <xsl:choose>
        <!-- Use the override if not blank -->
        <xsl:when test="$index.number.separator != ''">
          <xsl:copy-of select="$index.number.separator"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="gentext.template">
            <xsl:with-param name="lang" select="$lang"/>
            <xsl:with-param name="context">index</xsl:with-param>
            <xsl:with-param name="name">number-separator</xsl:with-param>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:when>
    <xsl:when test="$key = 'index.range.separator'">
      <xsl:choose>
        <!-- Use the override if not blank -->
        <xsl:when test="$index.range.separator != ''">
          <xsl:copy-of select="$index.range.separator"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="gentext.template">
            <xsl:with-param name="lang" select="$lang"/>
            <xsl:with-param name="context">index</xsl:with-param>
            <xsl:with-param name="name">range-separator</xsl:with-param>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:when>
  </xsl:choose>
</xsl:template>

</xsl:stylesheet>
