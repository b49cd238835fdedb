// Strict parsing of documents with an internal subset: the full check reads
// the prolog (the subset's declarations, entity values, attribute defaults)
// and the parse's own watch goes on over the body, letting a reference pass
// when the entities the subset declared make it sound wherever it stands.
// Sound documents are vouched for without the full check and parse as in
// the default mode; every fault, in the subset or in what a reference
// brings in, is refused with the full check's own message (rule, line,
// column); what the watch cannot judge alone gets the full check's verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/strict_test_support.h"
#include "quorvel.h"

namespace {

TEST(StrictSubset, SoundSubsetsAndTheirReferencesAreVouchedFor) {
    const std::vector<std::string> cases = {
        // Text and markup entities in content, once and again, nested.
        "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e '<c/>'>]><r>&e;&e;</r>",
        "<!DOCTYPE doc [\n  <!ENTITY name \"Acme &amp; Co\">\n  <!ENTITY sig '<b>&name;</b> &#169;'>\n]>\n"
        "<doc><p>&sig; and &name;</p><p a='&name;'>&sig;</p></doc>",
        "<!DOCTYPE r [<!ENTITY a '&b;!'><!ENTITY b 'x'>]><r>&a;</r>",
        "<!DOCTYPE r [<!ENTITY long 'a long replacement text, with more than sixteen bytes of name'>\n"
        "<!ENTITY a.much.longer.entity-name '&long;'>]><r>&a.much.longer.entity-name;&long;</r>",
        // Markup that binds its own prefixes, whatever is bound around it.
        "<!DOCTYPE r [<!ENTITY e \"<p:c xmlns:p='urn:p' p:a='1'/>\">]><r xmlns:p='urn:q'>&e;<d>&e;</d></r>",
        // Entities in attribute values, also in the defaults the subset declares.
        "<!DOCTYPE r [<!ENTITY v 'one &amp; two'><!ATTLIST c k CDATA '&v;'>]><r a='&v;&v;'><c/><c k='x'/></r>",
        "<!DOCTYPE r [<!ATTLIST r a CDATA 'x' b CDATA #IMPLIED><!ATTLIST c xmlnsx CDATA 'y'>]><r><c/></r>",
        // A default namespace the subset declares binds no prefix.
        "<!DOCTYPE r [<!ATTLIST r xmlns CDATA #FIXED 'urn:r'><!ATTLIST c xmlns CDATA 'urn:c' xmlns:p CDATA #IMPLIED>]>"
        "<r xmlns:p='urn:p'><c/><p:c xmlns='urn:d'/></r>",
        // External parsed entities in content are not read.
        "<!DOCTYPE r [<!ENTITY x SYSTEM 'x.xml'>]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x PUBLIC '-//A//B' 'x.xml'><!NOTATION n SYSTEM 'n'>]><r>&x;</r>",
        // Undeclared entities where an external subset or a parameter entity may declare them.
        "<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'x'>]><r>&e;&f;<c a='&g;'/></r>",
        "<?xml version='1.0' standalone='no'?><!DOCTYPE r PUBLIC '-//A//B' 'r.dtd' [ ]><r>&nbsp;</r>",
        "<!DOCTYPE r [<!ENTITY % p '<!ENTITY e \"x\">'> %p;]><r>&e;&other;</r>",
        // Comments, PIs and white space in the subset; the prolog around it.
        "<?xml version='1.0' encoding='UTF-8'?>\n<!-- head -->\n<!DOCTYPE r [\n<!-- a ] comment -->\n<?pi ]?>\n"
        "<!ELEMENT r (#PCDATA|c)*>\n<!ENTITY e \"]\">\n]>\n<!-- after -->\n<r>&e;</r>\n<?end?>",
        "\xEF\xBB\xBF<!DOCTYPE p:r [<!ENTITY e 'caf\xC3\xA9'>]><p:r xmlns:p='urn:p'>&e;</p:r>",
        // Entity names beyond ASCII.
        "<!DOCTYPE r [<!ENTITY caf\xC3\xA9 'x'><!ENTITY \xE4\xB8\xAD '&caf\xC3\xA9;'>]><r a='&\xE4\xB8\xAD;'>&caf\xC3\xA9;</r>",
        // What comes before the DOCTYPE, standalone="no" written other ways.
        "<?xml version='1.0' standalone=\"no\"?>\r\n<?pi x?><!-- c -->\t<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'x'>]><r>&e;&f;</r>",
        "<?xml version = '1.0' encoding = 'UTF-8' standalone = 'no' ?><!DOCTYPE r PUBLIC '-//A//B' 'r.dtd' [ ]><r a='&f;'/>",
        // Every byte a public identifier may hold, white space of every kind
        // in comments, every attribute type.
        "<!DOCTYPE r [<!NOTATION n PUBLIC \"-//A b//EN (x) 'q' +,./:=?;!*#@$_%\r\n\">\n<!-- \t\r\n\ttabs\n\n and lines\t -->\n"
        "<!ATTLIST r a NOTATION (n) #IMPLIED b ENTITIES #IMPLIED c (x|y) 'x' d\tCDATA\t#FIXED\t'd' e ID #IMPLIED\n"
        "\tf IDREF #IMPLIED g IDREFS #IMPLIED h ENTITY #IMPLIED i NMTOKEN #IMPLIED j NMTOKENS #IMPLIED>]><r c='y'/>",
        // Entity values of plain runs between references, white space of every kind.
        "<!DOCTYPE r [<!ENTITY e \"a\tb\nc\r\nd &#38;#38; (&#38;#38;#38) &amp;amp; caf\xC3\xA9 &#x20AC; <c k='v'>end</c>\">]>"
        "<r>&e;<d a='x'>&e;</d></r>",
        // Large subsets: more declarations than the first tables hold, long replacement texts.
        [] {
            std::string text = "<!DOCTYPE r [";
            for (int i = 0; i < 700; i++)
                text += "<!ENTITY n" + std::to_string(i) + " '" + std::string(i % 50, 'v') + (i ? "&n" + std::to_string(i / 2) + ";'>" : "'>") +
                        "<!ATTLIST c" + std::to_string(i % 90) + " a" + std::to_string(i) + " CDATA 'd&n0;'>";
            return text + "<!ENTITY n0 'the first binds'><!ENTITY big '" + std::string(20000, 'b') + "&n1;'>]>" +
                   "<r><c5/>&n699;&big;<c89 a='&n3;&big;'/></r>";
        }(),
    };
    for (const std::string& text : cases) stricttest::expect_vouched(text);
}

TEST(StrictSubset, FaultsInTheSubsetOrWhatItBringsInGetTheFullChecksMessage) {
    const std::vector<std::string> cases = {
        // An entity used before its declaration (in a default), or never declared.
        "<!DOCTYPE r [<!ATTLIST r a CDATA '&e;'><!ENTITY e 'x'>]><r/>",
        "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;&f;</r>",
        "<!DOCTYPE r [<!ENTITY e 'x'>]>\n<r>\n <c a='&f;'/></r>",
        // standalone='yes': the external subset may declare nothing the document uses.
        "<?xml version='1.0' standalone='yes'?><!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'x'>]><r>&e;&f;</r>",
        // Replacement text that is no balanced content.
        "<!DOCTYPE r [<!ENTITY e '<c>'>]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e '</r><r>'>]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY a '<c>'><!ENTITY b '&a;</c>'>]><r>&b;</r>",
        "<!DOCTYPE r [<!ENTITY e 'x]]>y'>]><r>text &e;</r>",
        "<!DOCTYPE r [<!ENTITY e '&#38;#1;'>]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e \"<c a='1' a='2'/>\">]><r>&e;</r>",
        // A prefix bound nowhere: not inside the entity, not around the reference.
        "<!DOCTYPE r [<!ENTITY e '<p:c/>'>]><r>&e;</r>",
        // '<' in what an attribute value brings in, directly or through another entity.
        "<!DOCTYPE r [<!ENTITY e '<c/>'>]><r a='&e;'/>",
        "<!DOCTYPE r [<!ENTITY e '&#60;'><!ENTITY f 'x&e;'>]><r><c a='&f;'/></r>",
        "<!DOCTYPE r [<!ENTITY e 'a<b'><!ATTLIST r a CDATA '&e;'>]><r/>",
        // External and unparsed entities where they may not stand.
        "<!DOCTYPE r [<!ENTITY x SYSTEM 'x.xml'>]><r a='&x;'/>",
        "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u.gif' NDATA n>]><r>&u;</r>",
        "<!DOCTYPE r [<!NOTATION n SYSTEM 'n'><!ENTITY u SYSTEM 'u.gif' NDATA n>]><r a='&u;'/>",
        // Recursion.
        "<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r>&a;</r>",
        "<!DOCTYPE r [<!ENTITY a 'x&a;'>]><r k='&a;'/>",
        // Parameter entities where the internal subset allows none.
        "<!DOCTYPE r [<!ENTITY % p 'CDATA'><!ATTLIST r a %p; #IMPLIED>]><r/>",
        "<!DOCTYPE r [<!ENTITY % p 'x'><!ENTITY e '%p;'>]><r/>",
        "<!DOCTYPE r [%undeclared]><r/>",
        // Conditional sections and stray bytes in the internal subset.
        "<!DOCTYPE r [<![INCLUDE[<!ENTITY e 'x'>]]>]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e 'x'> junk]><r/>",
        "<!DOCTYPE r [<!ENTITY e 'x'>]]><r/>",
        "<!DOCTYPE r [<!ELEMENT r ANY>] extra><r/>",
        "<!DOCTYPE r [<!ENTITY e 'x\x01'>]><r/>",
        // standalone="yes", however written: the external subset may declare nothing the document uses.
        "<?xml version='1.0' encoding='UTF-8' standalone=\"yes\"?><!DOCTYPE r PUBLIC '-//A//B' 'r.dtd' [ ]><r a='&f;'/>",
        "<?xml version = '1.0' standalone = 'yes' ?>\n<!-- c --><!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY % p ''>%p;]><r>&f;</r>",
        // Bytes out of place in entity values, after a plain run.
        "<!DOCTYPE r [<!ENTITY e 'plain text then %p; later'>]><r/>",
        "<!DOCTYPE r [<!ENTITY e 'plain text then a\x0B control'>]><r/>",
        "<!DOCTYPE r [<!ENTITY e 'caf\xC3\xA9 then \xEF\xBF\xBE'>]><r/>",
        "<!DOCTYPE r [<!ENTITY e 'plain text then & alone'>]><r/>",
        // Bytes out of place in comments, public identifiers, names, attribute types.
        "<!DOCTYPE r [<!-- line\n\tmore\r\n\x01 -->]><r/>",
        "<!DOCTYPE r [<!-- a long comment with tabs\tand lines\nand a\x7F-\x0B control -->]><r/>",
        "<!DOCTYPE r [<!NOTATION n PUBLIC 'a{b'>]><r/>",
        "<!DOCTYPE r [<!NOTATION n PUBLIC '-//A\tB//EN'>]><r/>",
        "<!DOCTYPE r [<!NOTATION n PUBLIC '-//A\xC3\xA9//B'>]><r/>",
        "<!DOCTYPE r [<!ENTITY ab\xC2\xA0" "c 'x'>]><r/>",
        "<!DOCTYPE r [<!ENTITY a.b-c_d:e 'x'>]><r/>",
        "<!DOCTYPE r [<!ATTLIST r a CDATAX 'x'>]><r/>",
        "<!DOCTYPE r [<!ATTLIST r a IDREF#IMPLIED>]><r/>",
        "<!DOCTYPE r [<!ATTLIST r a NMTOKENS>]><r/>",
        "<!DOCTYPE r [<!ATTLIST r a Entity #IMPLIED>]><r/>",
        "<!DOCTYPE r [<!ATTLIST r a NOTATION(n) #IMPLIED>]><r/>",
        // Faults before the DOCTYPE.
        "<?xml version='1.0'?>junk<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "\x0C<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        " <?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<?xml version='1.0' standalone='maybe'?><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<?xml version='1.0' standalone='yes' encoding='UTF-8'?><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<!-- a -- b --><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<?pi \x01?><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<?pi?><?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<!DOCTYPE r><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        "<!ELEMENT r ANY><!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r>",
        // The subset's place: after the root, or a second DOCTYPE.
        "<!DOCTYPE r [<!ENTITY e 'x'>]><!DOCTYPE r [<!ENTITY e 'x'>]><r/>",
        "<r/><!DOCTYPE r [<!ENTITY e 'x'>]>",
        "<?xml version='1.0'?><!DOCTYPE r SYSTEM 'r.dtd'><!DOCTYPE r [ ]><r/>",
        // Faults after references the watch let pass.
        "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;<c a='&e;'/>]]></r>",
        "<!DOCTYPE r [<!ENTITY e '<c/>'>]><r>&e;<c a='1'b='2'/></r>",
        "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;</r><r/>",
        // References outside the root.
        "<!DOCTYPE r [<!ENTITY e 'x'>]>&e;<r/>",
        "<!DOCTYPE r [<!ENTITY e 'x'>]>\n<r/>\n&e;\n",
        "<!DOCTYPE r [<!ENTITY e '<r/>'>]>&e;",
    };
    for (const std::string& text : cases) stricttest::expect_refused_with_full_check_message(text);
}

// What depends on more than the subset: markup of an entity using the
// prefixes bound around its reference, defaults that bind or use a prefix.
TEST(StrictSubset, WhatTheSubsetCannotSettleGetsTheFullChecksVerdict) {
    struct case_ {
        std::string text;
        bool well_formed;
    };
    const std::vector<case_> cases = {
        {"<!DOCTYPE r [<!ENTITY e '<p:c/>'>]><r xmlns:p='urn:p'>&e;</r>", true},
        {"<!DOCTYPE r [<!ENTITY e \"<c p:a='1'/>\">]><r xmlns:p='urn:p'><d>&e;</d></r>", true},
        {"<!DOCTYPE r [<!ENTITY e \"<c p:a='1' q:a='2'/>\">]><r xmlns:p='urn:p' xmlns:q='urn:p'>&e;</r>", false},
        {"<!DOCTYPE r [<!ATTLIST r xmlns:p CDATA 'urn:p'>]><r><p:c/></r>", true},
        {"<!DOCTYPE r [<!ATTLIST c xmlns:p CDATA ''>]><r><c/></r>", false},
        {"<!DOCTYPE r [<!ATTLIST c p:a CDATA 'x'>]><r xmlns:p='urn:p'><c p:a='y'/></r>", true},
        {"<!DOCTYPE r [<!ATTLIST c p:a CDATA 'x'>]><r><c/></r>", false},
        {"<!DOCTYPE r [<!ATTLIST c xmlns CDATA 'http://www.w3.org/2000/xmlns/'>]><r><c/></r>", false},
        {"<!DOCTYPE r [<!ATTLIST c xmlns CDATA 'http://www.w3.org/XML/1998/namespace'>]><r><c/></r>", false},
        {"<!DOCTYPE r [<!ATTLIST c xmlns CDATA 'http://www.w3.org/XML/1998/&#110;amespace'>]><r><c/></r>", false},
        {"<!DOCTYPE r [<!ATTLIST c xmlns CDATA ' urn:c'>]><r><c/></r>", true},
    };
    for (const case_& c : cases) stricttest::expect_left_to_full_check(c.text, c.well_formed);
}

}  // namespace

namespace {

// A content model's groups nest to any depth, in strict mode as in the
// default mode: the well-formedness check keeps the open groups on a stack
// of its own (100,000 deep takes no call frame each), and still refuses a
// malformed group however deep it lies.
TEST(StrictSubset, ContentModelGroupsNestToAnyDepth) {
    auto model = [](size_t depth, const std::string& inner, const std::string& close) {
        std::string m;
        for (size_t i = 0; i < depth; i++) m += i % 2 ? "( " : "(";
        m += inner;
        for (size_t i = 0; i < depth; i++) m += close;
        return "<!DOCTYPE r [<!ELEMENT r " + m + "><!ELEMENT a EMPTY><!ELEMENT b EMPTY>]><r><a/></r>";
    };
    for (size_t depth : {size_t(1), size_t(200), size_t(201), size_t(202), size_t(1000), size_t(100000)}) {
        for (const char* close : {")", ")*", " )?", ")+"}) {
            const std::string text = model(depth, "a", close);
            SCOPED_TRACE(std::to_string(depth) + " groups closed by '" + close + "'");
            EXPECT_EQ(stricttest::full_check_message(text), "");
            stricttest::watched_outcome got = stricttest::watched_parse(text);
            EXPECT_NE(got.doc, nullptr) << got.error;
            quorvel_document_free(got.doc);
        }
        // A sequence and a choice as the innermost group, and beside a nested one.
        for (const char* inner : {"a,b?", "a|b", "(a|b)*,a", "a , (b)"}) {
            const std::string text = model(depth, inner, ")");
            SCOPED_TRACE(std::to_string(depth) + " groups around " + inner);
            EXPECT_EQ(stricttest::full_check_message(text), "");
        }
        // Faults deep inside stay faults.
        for (const char* inner : {"a,b|a", "", "a,", "a b", "#PCDATA"}) {
            if (depth == 1 && inner[0] == '#') continue;  // mixed content, when not nested
            const std::string text = model(depth, inner, ")");
            SCOPED_TRACE(std::to_string(depth) + " groups around the fault '" + std::string(inner) + "'");
            EXPECT_NE(stricttest::full_check_message(text), "");
            stricttest::watched_outcome got = stricttest::watched_parse(text);
            EXPECT_EQ(got.doc, nullptr);
            quorvel_document_free(got.doc);
        }
        const std::string unclosed = model(depth, "a", ")").substr(0, model(depth, "a", ")").find("><!ELEMENT a") - 1) +
                                     "><!ELEMENT a EMPTY>]><r><a/></r>";
        EXPECT_NE(stricttest::full_check_message(unclosed), "") << depth;
    }
}

}  // namespace
