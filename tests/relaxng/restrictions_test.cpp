// The restrictions a grammar must meet on attributes and interleave,
// judged across refs as if each stood expanded: verdicts (checked against
// Jing) and the messages of refusals. An empty message means the grammar
// loads.
#include <string>
#include <vector>

#include "relaxng/rng.h"
#include "relaxng/rng_support.h"

namespace {

using rngtest::element;
using rngtest::grammar;

// One expected outcome for a schema given as full text: the label shown when a check fails, the
// schema itself, and the refusal message without its "RELAX NG: " prefix, or empty when the schema
// should load.
struct restriction_case {
    // Appended to every failed expectation so the failing case can be found among many in one
    // test.
    const char* what;
    // A complete schema document, usually built by rngtest::element or rngtest::grammar, or
    // written out by hand where a case needs its own root element or namespace bindings.
    std::string schema;
    // Compared after "RELAX NG: " is put in front of it, so a case writes only the part naming the
    // pattern and the rule broken.
    std::string message;
};

// Each schema loads when its message is empty, else is refused with it.
void check_loads(const std::vector<restriction_case>& cases) {
    // Each case is parsed and freed on its own, so a refusal in one case leaves nothing behind for
    // the next.
    for (const auto& c : cases) {
        // The status is handed to the parser but never inspected; the verdict rests only on the
        // returned pointer and on quorvel_last_error.
        int status = 0;
        // The schema is passed as a pointer and an explicit length taken from the string, not as a
        // null-terminated string.
        quorvel_rng* rng = quorvel_rng_parse(c.schema.data(), c.schema.size(), &status);
        // An empty message chooses the loading branch; any other text means the grammar must be
        // refused with exactly that message.
        if (c.message.empty()) {
            // When a grammar that should load is refused, the last error is printed with the label
            // so the reason shows; a null error is replaced by an empty string before it reaches
            // the stream.
            EXPECT_NE(rng, nullptr) << c.what << ": " << (quorvel_last_error() ? quorvel_last_error() : "");
        } else {
            // A refused grammar is reported by a null return, not by a partly built grammar.
            EXPECT_EQ(rng, nullptr) << c.what;
            // Read only after the parse, since the message compared is the one that parse left.
            const char* last = quorvel_last_error();
            // The match is exact, prefix included: a message of "element e: duplicate attribute
            // \"a\" in group" expects "RELAX NG: element e: duplicate attribute \"a\" in group". A
            // null error becomes an empty string, so it fails the comparison instead of being
            // dereferenced.
            EXPECT_EQ(std::string(last ? last : ""), "RELAX NG: " + c.message) << c.what;
        }
        // Called with whatever the parse returned, which is null in every case that expects a
        // refusal.
        quorvel_rng_free(rng);
    }
}

// Duplicate attributes in a group or interleave, attributes whose name class is anyName or nsName
// outside a repeat, duplicate element names and text on both sides of an interleave, each across
// refs. The message names the element or define whose content holds the clash, so the clash in the
// second of two elements reports "element y".
TEST(RngRestrictions, Verdicts) {
    // The RELAX NG structure namespace, used by cases that write their own root element so they
    // can bind extra prefixes such as p, or name the xml namespace by URI.
    const std::string ns = rngtest::kNs;
    // Cases in pairs: a clash next to a nearly identical pattern that loads, such as one define
    // referenced twice in a group (refused) against twice in a choice (loads), or nsName of the
    // same namespace against another one.
    const std::vector<restriction_case> cases = {
        {"name/name in group", element("e", "<attribute name='a'/><attribute name='a'/>"), "element e: duplicate attribute \"a\" in group"},
        {"name/name, other namespaces", element("e", "<attribute name='a' ns='urn:x'/><attribute name='a' ns='urn:y'/>"), ""},
        {"name/name, same namespace by prefix", "<element name='e' xmlns='" + ns + "' xmlns:p='urn:x'><attribute name='p:a'/><attribute name='a' ns='urn:x'/></element>", "element e: duplicate attribute \"{urn:x}a\" in group"},
        {"name/nsName", element("e", "<attribute name='a'/><oneOrMore><attribute><nsName ns=''/></attribute></oneOrMore>"), "element e: duplicate attribute \"a\" in group"},
        {"name/nsName of another namespace", element("e", "<attribute name='a'/><oneOrMore><attribute><nsName ns='urn:x'/></attribute></oneOrMore>"), ""},
        {"nsName except the name", element("e", "<attribute name='a'/><oneOrMore><attribute><nsName ns=''><except><name>a</name></except></nsName></attribute></oneOrMore>"), ""},
        {"nsName/anyName except that namespace", element("e", "<oneOrMore><attribute><nsName ns='urn:x'/></attribute></oneOrMore><oneOrMore><attribute><anyName><except><nsName ns='urn:x'/></except></anyName></attribute></oneOrMore>"), ""},
        {"nsName/anyName except another namespace", element("e", "<oneOrMore><attribute><nsName ns='urn:x'/></attribute></oneOrMore><oneOrMore><attribute><anyName><except><nsName ns='urn:y'/></except></anyName></attribute></oneOrMore>"), "element e: duplicate attribute in group: both name classes take other names of namespace \"urn:x\""},
        {"nsName except a name / anyName except nsName except that name", element("e", "<oneOrMore><attribute><nsName ns='urn:x'><except><name ns='urn:x'>b</name></except></nsName></attribute></oneOrMore><oneOrMore><attribute><anyName><except><nsName ns='urn:x'><except><name ns='urn:x'>b</name></except></nsName></except></anyName></attribute></oneOrMore>"), ""},
        {"anyName except names / the remaining name", element("e", "<oneOrMore><attribute><anyName><except><name>a</name><name>b</name></except></anyName></attribute></oneOrMore><attribute name='b'/>"), ""},
        {"choice of names / one of them", element("e", "<attribute><choice><name>a</name><name>b</name></choice></attribute><attribute name='b'/>"), "element e: duplicate attribute \"b\" in group"},
        {"choice of names / none of them", element("e", "<attribute><choice><name>a</name><name>b</name></choice></attribute><attribute name='c'/>"), ""},
        {"choice holding nsName / name of that namespace", element("e", "<oneOrMore><attribute><choice><name>a</name><nsName ns='urn:x'/></choice></attribute></oneOrMore><attribute name='z' ns='urn:x'/>"), "element e: duplicate attribute \"{urn:x}z\" in group"},
        {"two levels of refs", grammar("<element name='e'><ref name='p'/><ref name='q'/></element>", "<define name='p'><ref name='p2'/></define><define name='p2'><optional><attribute name='a'/></optional></define><define name='q'><group><empty/><ref name='q2'/></group></define><define name='q2'><attribute name='a'/></define>"), "element e: duplicate attribute \"a\" in group"},
        {"one define referenced twice in a group", grammar("<element name='e'><ref name='p'/><ref name='p'/></element>", "<define name='p'><attribute name='a'/></define>"), "element e: duplicate attribute \"a\" in group"},
        {"one define referenced twice in a choice", grammar("<element name='e'><choice><ref name='p'/><ref name='p'/></choice></element>", "<define name='p'><attribute name='a'/></define>"), ""},
        {"the same attribute in two elements", grammar("<element name='e'><ref name='p'/><element name='f'><ref name='p'/></element></element>", "<define name='p'><attribute name='a'/></define>"), ""},
        {"one definition in the groups of two elements",
         grammar("<element name='r'><element name='x'><ref name='p'/><attribute name='b'/></element><element name='y'><ref name='q'/><attribute name='b'/></element><element name='z'><ref name='p'/><attribute name='b'/></element></element>",
                 "<define name='p'><attribute name='a'/></define><define name='q'><ref name='p'/></define>"),
         ""},
        {"one definition in two groups, the second clashing",
         grammar("<element name='r'><element name='x'><ref name='p'/><attribute name='b'/></element><element name='y'><ref name='p'/><attribute name='a'/></element></element>",
                 "<define name='p'><attribute name='a'/></define>"),
         "element y: duplicate attribute \"a\" in group"},
        {"in interleave", element("e", "<interleave><attribute name='a'/><optional><attribute name='a'/></optional></interleave>"), "element e: duplicate attribute \"a\" in interleave"},
        {"interleave of other names", element("e", "<interleave><attribute name='a'/><attribute name='b'/></interleave>"), ""},
        {"attributes in choice", element("e", "<choice><attribute name='a'/><attribute name='a'/></choice>"), ""},
        {"choice beside the same name", element("e", "<choice><attribute name='a'/><attribute name='b'/></choice><attribute name='b'/>"), "element e: duplicate attribute \"b\" in group"},
        {"anyName under oneOrMore", element("e", "<oneOrMore><attribute><anyName/></attribute></oneOrMore>"), ""},
        {"anyName under zeroOrMore", element("e", "<zeroOrMore><attribute><anyName/></attribute></zeroOrMore>"), ""},
        {"anyName under optional only", element("e", "<optional><attribute><anyName/></attribute></optional>"), "element e: attribute with anyName or nsName outside oneOrMore or zeroOrMore"},
        {"nsName alone", element("e", "<attribute><nsName ns='urn:x'/></attribute>"), "element e: attribute with anyName or nsName outside oneOrMore or zeroOrMore"},
        {"anyName except, alone", element("e", "<attribute><anyName><except><name>a</name></except></anyName></attribute>"), "element e: attribute with anyName or nsName outside oneOrMore or zeroOrMore"},
        {"choice of names needs no oneOrMore", element("e", "<attribute><choice><name>a</name><name>b</name></choice></attribute>"), ""},
        {"anyName via a ref inside oneOrMore", grammar("<element name='e'><oneOrMore><ref name='w'/></oneOrMore></element>", "<define name='w'><attribute><anyName/></attribute></define>"), ""},
        {"anyName via a ref outside oneOrMore", grammar("<element name='e'><ref name='w'/></element>", "<define name='w'><attribute><anyName/></attribute></define>"), "element e: attribute with anyName or nsName outside oneOrMore or zeroOrMore"},
        {"oneOrMore outside the element does not count", grammar("<element name='r'><oneOrMore><element name='e'><attribute><anyName/></attribute></element></oneOrMore></element>", ""), "element e: attribute with anyName or nsName outside oneOrMore or zeroOrMore"},
        {"element names in interleave", element("e", "<interleave><element name='a'><empty/></element><optional><element name='a'><text/></element></optional></interleave>"), "element e: duplicate element \"a\" in interleave"},
        {"element names in group", element("e", "<group><element name='a'><empty/></element><element name='a'><text/></element></group>"), ""},
        {"element nsName / name in interleave", element("e", "<interleave><element name='a' ns='urn:x'><empty/></element><element><nsName ns='urn:x'/><empty/></element></interleave>"), "element e: duplicate element \"{urn:x}a\" in interleave"},
        {"element anyName except / name in interleave", element("e", "<interleave><element name='a'><empty/></element><zeroOrMore><element><anyName><except><name>a</name></except></anyName><empty/></element></zeroOrMore></interleave>"), ""},
        {"elements in interleave via refs", grammar("<element name='e'><interleave><ref name='x'/><ref name='y'/></interleave></element>", "<define name='x'><ref name='b'/></define><define name='y'><choice><ref name='b'/><empty/></choice></define><define name='b'><element name='b'><empty/></element></define>"), "element e: duplicate element \"b\" in interleave"},
        {"text on both sides of interleave", element("e", "<interleave><text/><group><element name='a'><empty/></element><text/></group></interleave>"), "element e: text in two branches of interleave"},
        {"mixed holding text", element("e", "<mixed><element name='a'><empty/></element><text/></mixed>"), "element e: text in two branches of mixed"},
        {"mixed in mixed", element("e", "<mixed><mixed><element name='a'><empty/></element></mixed></mixed>"), "element e: text in two branches of mixed"},
        {"mixed of two elements", element("e", "<mixed><element name='a'><empty/></element><element name='b'><text/></element></mixed>"), ""},
        {"text in attribute and interleave", element("e", "<interleave><attribute name='a'><text/></attribute><text/></interleave>"), ""},
        {"group with notAllowed", element("e", "<choice><empty/><group><attribute name='a'/><attribute name='a'/><notAllowed/></group></choice>"), ""},
        {"notAllowed alternative", element("e", "<choice><group><attribute name='a'/><attribute name='a'/></group><notAllowed/></choice>"), "element e: duplicate attribute \"a\" in group"},
        {"optional notAllowed is empty", element("e", "<attribute name='a'/><optional><notAllowed/><attribute name='a'/></optional>"), ""},
        {"attribute with notAllowed value", element("e", "<attribute name='a'/><attribute name='a'><notAllowed/></attribute><empty/>"), ""},
        {"unreachable define", grammar("<element name='e'><empty/></element>", "<define name='u'><element name='u'><attribute name='a'/><attribute name='a'/></element></define>"), ""},
        {"combine interleave", grammar("<element name='e'><ref name='p'/></element>", "<define name='p' combine='interleave'><attribute name='a'/></define><define name='p' combine='interleave'><attribute name='a'/></define>"), "define p: duplicate attribute \"a\" in interleave"},
        {"combine choice", grammar("<element name='e'><ref name='p'/></element>", "<define name='p' combine='choice'><attribute name='a'/></define><define name='p' combine='choice'><attribute name='a'/></define>"), ""},
        {"xml:lang twice", "<element name='e' xmlns='" + ns + "'><attribute name='xml:lang'/><optional><attribute name='lang' ns='http://www.w3.org/XML/1998/namespace'/></optional></element>", "element e: duplicate attribute \"{http://www.w3.org/XML/1998/namespace}lang\" in group"},
    };
    // Each case is checked through rngtest::expect_load_verdict with its label, schema and
    // expected message.
    for (const auto& c : cases) rngtest::expect_load_verdict(c.what, c.schema, c.message);
}

// A group, interleave, oneOrMore, mixed, list or attribute holding
// notAllowed is taken away, with everything in it, before the rules are
// judged: nothing inside it refuses the grammar, nor does a definition
// only such patterns refer to, wherever the notAllowed stands among the
// operands. A definition also reached another way is judged (verdicts
// checked against Jing).
TEST(RngRestrictions, NotAllowedTakesItsHoldersAwayFirst) {
    // Two distinct empty elements; only u is ever repeated, so v can stand beside a clash without
    // adding one.
    const std::string u = "<element name='u'><empty/></element>", v = "<element name='v'><empty/></element>";
    // An interleave of u with itself, which on its own breaks the rule on element names in
    // interleave with "duplicate element \"u\" in interleave".
    const std::string uu = "<interleave>" + u + u + "</interleave>";
    // Wraps content as root element r of a grammar, so a clash left standing in the content
    // reports "element r", and one inside a definition reports "define" with its name.
    auto in_r = [](const std::string& content, const std::string& defines = "") {
        return grammar("<element name='r'>" + content + "</element>", defines);
    };
    // Every case with notAllowed inside a holder of the clash loads. The last three refuse: a
    // definition also reached outside the removed group, a notAllowed that is only one alternative
    // of a choice, and a clash beside a choice whose alternative alone holds notAllowed.
    const std::vector<restriction_case> cases = {
        {"choice holding a clash, then notAllowed", in_r("<group><choice>" + uu + v + "</choice><notAllowed/></group>"), ""},
        {"optional holding a clash", in_r("<group><optional>" + uu + "</optional><notAllowed/></group>"), ""},
        {"inside interleave", in_r("<interleave><choice>" + uu + v + "</choice><notAllowed/></interleave>"), ""},
        {"notAllowed first", in_r("<group><notAllowed/>" + uu + "</group>"), ""},
        {"oneOrMore", in_r("<oneOrMore>" + uu + "<notAllowed/></oneOrMore>"), ""},
        {"mixed", in_r("<mixed><interleave><text/>" + u + "</interleave><notAllowed/></mixed>"), ""},
        {"nested groups", in_r("<group><group><choice>" + uu + v + "</choice>" + v + "</group><notAllowed/></group>"), ""},
        {"a ref to notAllowed", in_r("<group>" + uu + "<ref name='n'/></group>", "<define name='n'><choice><notAllowed/><notAllowed/></choice></define>"), ""},
        {"attributes", in_r("<group><attribute name='a'/><attribute name='a'/><notAllowed/></group>"), ""},
        {"element content", in_r("<element name='q'><group>" + uu + "<notAllowed/></group></element>"), ""},
        {"a definition only a notAllowed group reaches", in_r("<group><ref name='d'/><notAllowed/></group>", "<define name='d'>" + uu + "</define>"), ""},
        {"an element only a notAllowed group reaches", in_r("<group><ref name='d'/><notAllowed/></group>", "<define name='d'><element name='x'>" + uu + "</element></define>"), ""},
        {"an element in an attribute only a notAllowed group reaches", in_r("<group><ref name='d'/><notAllowed/></group>", "<define name='d'><attribute name='a'>" + u + "</attribute></define>"), ""},
        {"a definition also reached another way", in_r("<choice><group><ref name='d'/><notAllowed/></group><ref name='d'/></choice>", "<define name='d'>" + uu + "</define>"),
         "define d: duplicate element \"u\" in interleave"},
        {"a notAllowed alternative leaves the clash", in_r("<group><attribute name='a'/><choice><attribute name='a'/><notAllowed/></choice></group>"),
         "element r: duplicate attribute \"a\" in group"},
        {"a clash beside a notAllowed alternative", in_r("<choice><group><notAllowed/>" + v + "</group><empty/></choice>" + uu),
         "element r: duplicate element \"u\" in interleave"},
    };
    // Checked the same way as the verdicts above, through rngtest::expect_load_verdict.
    for (const auto& c : cases) rngtest::expect_load_verdict(c.what, c.schema, c.message);
}

// A chain of definitions thousands deep, each wrapping the next: the
// attribute at its far end still meets the one beside the first ref.
TEST(RngRestrictions, LongChainsOfRefs) {
    // The same chain is built twice; only the name of the attribute beside the first ref changes,
    // a in the clashing pass and b in the other.
    for (const bool clash : {true, false}) {
        std::string defines;
        // Definitions d0 to d4999 each wrap a ref to the next one, and d5000 holds the attribute,
        // so the chain has 5001 definitions.
        const int depth = 5000;
        // Even levels wrap the ref in group and odd ones in optional: d0 is a group around ref d1,
        // d1 an optional around ref d2. An optional attribute beside the same name still clashes,
        // so the wrappers do not change the verdict.
        for (int i = 0; i < depth; i++)
            defines += "<define name='d" + std::to_string(i) + "'>" + (i % 2 ? "<optional>" : "<group>") +
                       "<ref name='d" + std::to_string(i + 1) + "'/>" + (i % 2 ? "</optional>" : "</group>") +
                       "</define>";
        // The far end of the chain, the only definition that holds an attribute.
        defines += "<define name='d" + std::to_string(depth) + "'><attribute name='a'/></define>";
        // Element e holds ref d0 and then one attribute; with a, expanding the chain puts two
        // attributes named a in element e's group.
        std::string schema = grammar(std::string("<element name='e'><ref name='d0'/><attribute name='") +
                                         (clash ? "a" : "b") + "'/></element>",
                                     defines);
        // The status is unused; only the returned pointer and the last error are checked.
        int status = 0;
        quorvel_rng* rng = quorvel_rng_parse(schema.data(), schema.size(), &status);
        // Null exactly when the attribute names clash, and a grammar in the non-clashing pass must
        // load.
        EXPECT_EQ(rng == nullptr, clash);
        if (clash) {
            // The clash is reported for element e, the element whose content holds both
            // attributes, not for any of the 5001 definitions the chain passes through.
            EXPECT_EQ(std::string(quorvel_last_error()), "RELAX NG: element e: duplicate attribute \"a\" in group");
        }
        // Freed in both passes, with null passed in the clashing one.
        quorvel_rng_free(rng);
    }
}

// A notAllowed at the far end of a chain of definitions thousands deep
// (groups, interleaves and oneOrMores, each wrapping the next) takes the
// whole chain away, and with it the group beside its first ref: nothing
// that group holds is judged, nor the definitions only it refers to. With
// empty at the far end instead, they are (verdicts checked against Jing on
// shorter chains).
TEST(RngRestrictions, NotAllowedAtTheEndOfALongChain) {
    // Wrappers used in turn by i % 3: d0 is a group, d1 a oneOrMore, d2 an interleave, d3 a group
    // again, and so on down the chain.
    const char* const kWrappers[] = {"group", "oneOrMore", "interleave"};
    // One pass with notAllowed at the far end, where every case must load, and one with empty,
    // where every case must be refused.
    for (const bool ends_not_allowed : {true, false}) {
        std::string chain;
        const int depth = 5000;
        // Each definition d_i wraps a ref to d_{i+1} and an element named x_i; the element names
        // all differ, so the interleave levels of the chain never clash on their own.
        for (int i = 0; i < depth; i++) {
            std::string w = kWrappers[i % 3];
            chain += "<define name='d" + std::to_string(i) + "'><" + w + "><ref name='d" + std::to_string(i + 1) +
                     "'/><element name='x" + std::to_string(i) + "'><empty/></element></" + w + "></define>";
        }
        // The last definition, d5000, decides the passes: notAllowed there makes its holder d4999
        // notAllowed, and so on up to d0 and the group beside it in element e.
        chain += "<define name='d" + std::to_string(depth) + "'>" + (ends_not_allowed ? "<notAllowed/>" : "<empty/>") +
                 "</define>";
        // Puts the case's content before ref d0 inside one group in element e, so the content is
        // taken away together with the chain when the chain ends in notAllowed. Extra definitions
        // are added after the chain's.
        auto beside_chain = [&](const std::string& content, const std::string& defines = "") {
            return grammar("<element name='e'><group>" + content + "<ref name='d0'/></group></element>", chain + defines);
        };
        // Turns a message into the expected result of this pass: empty, meaning the grammar loads,
        // when the chain ends in notAllowed, otherwise the refusal message itself.
        auto refused = [&](const std::string& message) { return ends_not_allowed ? std::string() : message; };
        // An empty element interleaved with itself in the definition named bad, giving an element
        // clash that only that definition holds.
        const std::string u = "<element name='u'><empty/></element>";
        // Two clashes and two misplaced patterns, each either written straight into the group or
        // kept in a definition that only the group refers to.
        const std::vector<restriction_case> cases = {
            {"two attributes of one name", beside_chain("<attribute name='a'/><attribute name='a'/>"),
             refused("element e: duplicate attribute \"a\" in group")},
            {"an attribute inside an attribute", beside_chain("<attribute name='a'><attribute name='b'/></attribute>"),
             refused("element e: attribute inside an attribute (RELAX NG 7.1.1)")},
            {"a definition holding a clash", beside_chain("<ref name='bad'/>", "<define name='bad'><interleave>" + u + u + "</interleave></define>"),
             refused("define bad: duplicate element \"u\" in interleave")},
            {"a definition holding a misplaced pattern",
             beside_chain("<ref name='bad'/>", "<define name='bad'><attribute name='a'><attribute name='b'/></attribute></define>"),
             refused("define bad: attribute inside an attribute (RELAX NG 7.1.1)")},
        };
        // Checked with check_loads, which compares the whole message with its prefix, in both
        // passes.
        check_loads(cases);
    }
}

// The compile's steps for n attributes and n elements, each in its own
// definition, the elements interleaved.
uint64_t steps_for_definitions(int n) {
    // Builds a grammar holding 2n definitions: for each k, a definition holding attribute a_k and
    // one holding element e_k.
    std::string refs, defines, elements;
    for (int i = 0; i < n; i++) {
        std::string k = std::to_string(i);
        // Each attribute ref is optional, so root r holds n differently named attributes that must
        // be weighed against each other in one group.
        refs += "<optional><ref name='a" + k + "'/></optional>";
        defines += "<define name='a" + k + "'><attribute name='a" + k + "'/></define>";
        defines += "<define name='e" + k + "'><element name='e" + k + "'><empty/></element></define>";
        // Every element ref sits in its own zeroOrMore inside one interleave, so the n element
        // names are weighed against each other there; comparing them pair by pair would grow with
        // n squared.
        elements += "<zeroOrMore><ref name='e" + k + "'/></zeroOrMore>";
    }
    std::string schema = grammar("<element name='r'>" + refs + "<interleave>" + elements + "</interleave></element>",
                                 defines);
    // rng_compile_steps is a counter of compile work; it is reset first so the value read counts
    // only this load.
    rng_compile_steps = 0;
    // Read straight after the load and before the grammar is freed.
    quorvel_rng* rng = rngtest::load(schema);
    uint64_t steps = rng_compile_steps;
    // The grammar is freed and only the count is kept.
    quorvel_rng_free(rng);
    return steps;
}

// A chain of definitions, each a group of an attribute and a ref to the
// next: each level adds its attribute to what the next one holds.
uint64_t steps_for_chain(int n) {
    // Builds a chain of n definitions; expanding d0 gathers all n attributes, one more at each
    // level going up.
    std::string defines;
    // Level i is a group of an optional attribute a_i and a ref to d_{i+1}, so every level checks
    // its attribute against everything the levels below hold.
    for (int i = 0; i < n; i++)
        defines += "<define name='d" + std::to_string(i) + "'><group><optional><attribute name='a" + std::to_string(i) +
                   "'/></optional><ref name='d" + std::to_string(i + 1) + "'/></group></define>";
    // d_n closes the chain with empty, so the deepest group pairs its attribute with nothing.
    defines += "<define name='d" + std::to_string(n) + "'><empty/></define>";
    // The root element e refers only to d0; every other definition is reached through the chain.
    std::string schema = grammar("<element name='e'><ref name='d0'/></element>", defines);
    // The counter is reset and read right around the load, as in steps_for_definitions.
    rng_compile_steps = 0;
    quorvel_rng* rng = rngtest::load(schema);
    uint64_t steps = rng_compile_steps;
    quorvel_rng_free(rng);
    return steps;
}

// Doubling the depth may at most multiply the count by 2.5, while quadratic work would multiply it
// by about 4. With n at 1,000,000, twice must stay at or below 2,500,000, where a quadratic check
// would give about 4,000,000.
TEST(RngRestrictions, CheckOfNestedGroupsGrowsLinearly) {
    // 4000 and 8000 levels are both deep enough that fixed costs of the compile do not decide the
    // ratio.
    uint64_t n = steps_for_chain(4000);
    uint64_t twice = steps_for_chain(8000);
    // Requires more than one step per level, so a counter that barely moves cannot pass the ratio
    // check below by accident.
    ASSERT_GT(n, 4000u);
    // n * 5 / 2 multiplies before it divides, so an odd n loses at most half a step to integer
    // division; a uint64_t leaves no risk of overflow at these sizes.
    EXPECT_LE(twice, n * 5 / 2) << n << " steps for 4000 levels, " << twice << " for 8000";
}

// Each attribute and element is weighed against the others through one
// table: twice the patterns, about twice the work.
TEST(RngRestrictions, CheckGrowsLinearly) {
    // 4000 and then 8000 of each, so twice against n compares 16,000 definitions with 8,000.
    uint64_t n = steps_for_definitions(4000);
    uint64_t twice = steps_for_definitions(8000);
    // The bound is 8000 because the grammar holds 4000 attributes and 4000 elements: more than one
    // step per pattern.
    ASSERT_GT(n, 8000u);
    // The same ratio of 5/2 as the nested-groups test: linear growth passes, quadratic growth does
    // not.
    EXPECT_LE(twice, n * 5 / 2) << n << " steps for 4000 of each, " << twice << " for 8000";
}

}  // namespace

// Where each pattern may stand once the grammar is simplified: refs to
// definitions expanded, optional and zeroOrMore read as choices with
// empty, empty operands dropped and notAllowed taking its holders along.
// An empty message means the grammar loads.
TEST(RngRestrictions, PlacesOfPatterns) {
    // Places where attribute, element, list, data, value, text, empty and group may not stand, the
    // forms the start may take, and how repeated starts and definitions combine. Most messages
    // name the rule's section, prefixed by the element, define or start the pattern was found in.
    // Element bar whose content is notAllowed is not itself a holder that gets taken away, so its
    // group's two data are still judged.
    const std::vector<restriction_case> cases = {
        {"attribute in attribute", element("e", "<attribute name='a'><attribute name='b'/></attribute>"), "element e: attribute inside an attribute (RELAX NG 7.1.1)"},
        {"element in attribute, in a choice", element("e", "<attribute name='a'><choice><element name='b'><empty/></element><text/></choice></attribute>"), "element e: element inside an attribute (RELAX NG 7.1.1)"},
        {"element in attribute through a ref", grammar("<element name='e'><attribute name='a'><ref name='v'/></attribute></element>", "<define name='v'><choice><value>x</value><ref name='b'/></choice></define><define name='b'><element name='b'><empty/></element></define>"), "element e: element inside an attribute (RELAX NG 7.1.1)"},
        {"element in attribute under notAllowed", element("e", "<choice><attribute name='a'><group><element name='b'><empty/></element><notAllowed/></group></attribute><empty/></choice>"), ""},
        {"attribute in group in oneOrMore", element("e", "<oneOrMore><group><attribute name='a'/><element name='b'><empty/></element></group></oneOrMore>"), "element e: attribute inside a group or interleave inside oneOrMore (RELAX NG 7.1.2)"},
        {"attribute in interleave in zeroOrMore through a ref", grammar("<element name='e'><zeroOrMore><ref name='g'/></zeroOrMore></element>", "<define name='g'><interleave><attribute name='a'/><text/></interleave></define>"), "element e: attribute inside a group or interleave inside oneOrMore (RELAX NG 7.1.2)"},
        {"attribute in oneOrMore beside an empty operand", element("e", "<oneOrMore><group><attribute name='a'/><empty/></group></oneOrMore>"), ""},
        {"attribute in choice in oneOrMore", element("e", "<oneOrMore><choice><attribute name='a'/><element name='b'><empty/></element></choice></oneOrMore>"), ""},
        {"list in list", element("e", "<list><list><data type='token'/></list></list>"), "element e: list inside a list (RELAX NG 7.1.3)"},
        {"text in list through mixed", element("e", "<list><mixed><value>a</value></mixed></list>"), "element e: interleave inside a list (RELAX NG 7.1.3)"},
        {"element in list", element("e", "<list><element name='b'><empty/></element></list>"), "element e: element inside a list (RELAX NG 7.1.3)"},
        {"group and oneOrMore in list", element("e", "<list><oneOrMore><data type='token'/></oneOrMore><optional><value>x</value></optional></list>"), ""},
        {"attribute in except", element("e", "<data type='string'><except><attribute name='a'/></except></data>"), "element e: attribute inside the except of data (RELAX NG 7.1.4)"},
        {"optional in except", element("e", "<data type='string'><except><optional><value>a</value></optional></except></data>"), "element e: empty inside the except of data (RELAX NG 7.1.4)"},
        {"group in except", element("e", "<data type='string'><except><group><value>a</value><value>b</value></group></except></data>"), "element e: group inside the except of data (RELAX NG 7.1.4)"},
        {"choice of values and data in except", element("e", "<data type='string'><except><choice><value>a</value><data type='token'/></choice></except></data>"), ""},
        {"attribute in start", grammar("<attribute name='a'/>"), "start: attribute in the start (only elements, choices and notAllowed) (RELAX NG 7.1.5)"},
        {"optional element in start", grammar("<optional><element name='e'><empty/></element></optional>"), "start: empty in the start (only elements, choices and notAllowed) (RELAX NG 7.1.5)"},
        {"group in start through a ref", grammar("<ref name='g'/>", "<define name='g'><element name='a'><empty/></element><element name='b'><empty/></element></define>"), "start: group in the start (only elements, choices and notAllowed) (RELAX NG 7.1.5)"},
        {"choice of elements and notAllowed in start", grammar("<choice><element name='a'><empty/></element><notAllowed/><ref name='b'/></choice>", "<define name='b'><element name='b'><empty/></element></define>"), ""},
        {"empty start", grammar("<empty/>"), "start: empty in the start (only elements, choices and notAllowed) (RELAX NG 7.1.5)"},
        {"notAllowed start", grammar("<notAllowed/>"), ""},
        {"a schema whose root is a choice of elements", "<choice xmlns='" + std::string(rngtest::kNs) + "'><element name='a'><empty/></element><element name='b'><text/></element></choice>", ""},
        {"a schema whose root is an attribute", "<attribute name='a' xmlns='" + std::string(rngtest::kNs) + "'/>", "start: attribute in the start (only elements, choices and notAllowed) (RELAX NG 7.1.5)"},
        {"two starts without combine", "<grammar xmlns='" + std::string(rngtest::kNs) + "'><start><element name='a'><empty/></element></start><start><element name='b'><empty/></element></start></grammar>", "start: more than one start without combine"},
        {"starts combined by choice and interleave", "<grammar xmlns='" + std::string(rngtest::kNs) + "'><start combine='choice'><element name='a'><empty/></element></start><start combine='interleave'><element name='b'><empty/></element></start></grammar>", "start: combined both by choice and by interleave"},
        {"a bare start and one with combine", "<grammar xmlns='" + std::string(rngtest::kNs) + "'><start><element name='a'><empty/></element></start><start combine='choice'><element name='b'><empty/></element></start></grammar>", ""},
        {"two bare definitions among combined ones", grammar("<element name='e'><ref name='x'/></element>", "<define name='x'><element name='a'><empty/></element></define><define name='x' combine='choice'><element name='b'><empty/></element></define><define name='x'><element name='c'><empty/></element></define>"), "define x: redefined without combine"},
        {"definitions combined both ways", grammar("<element name='e'><ref name='x'/></element>", "<define name='x' combine='choice'><element name='a'><empty/></element></define><define name='x' combine='interleave'><element name='b'><empty/></element></define>"), "define x: combined both by choice and by interleave"},
        {"an attribute named xmlns", element("e", "<attribute name=' xmlns'/>"), "attribute: a name class may not name a namespace declaration"},
        {"empty beside an element in start", grammar("<group><empty/><element name='a'><empty/></element></group>"), ""},
        {"two data in a group", element("e", "<group><data type='token'/><data type='token'/></group>"), "element e: its content sets data, value or list beside other content or repeats them (RELAX NG 7.2)"},
        {"data beside an element", element("e", "<data type='token'/><element name='b'><empty/></element>"), "element e: its content sets data, value or list beside other content or repeats them (RELAX NG 7.2)"},
        {"oneOrMore of data", element("e", "<oneOrMore><data type='token'/></oneOrMore>"), "element e: its content sets data, value or list beside other content or repeats them (RELAX NG 7.2)"},
        {"value beside text through mixed", element("e", "<mixed><value>a</value></mixed>"), "element e: its content sets data, value or list beside other content or repeats them (RELAX NG 7.2)"},
        {"element with notAllowed content is kept", element("foo", "<choice><group><element name='bar'><notAllowed/></element><data type='token'/><data type='token'/></group><element name='baz'><empty/></element></choice>"), "element foo: its content sets data, value or list beside other content or repeats them (RELAX NG 7.2)"},
        {"data beside attributes, choice of data and element", element("e", "<attribute name='a'/><choice><data type='token'/><element name='b'><empty/></element></choice>"), ""},
        {"optional data", element("e", "<optional><data type='int' datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'/></optional><attribute name='a'><list><oneOrMore><value>x</value></oneOrMore></list></attribute>"), ""},
        {"unreachable define breaking a rule", grammar("<element name='e'><empty/></element>", "<define name='u'><attribute name='a'><attribute name='b'/></attribute></define>"), ""},
        {"define breaking a rule on its own", grammar("<element name='e'><ref name='d'/></element>", "<define name='d'><list><list><value>a</value></list></list></define>"), "define d: list inside a list (RELAX NG 7.1.3)"},
    };
    // Checked with check_loads, so each message must match in full, prefix included.
    check_loads(cases);
}

// Without a datatypeLibrary a data or value pattern is of the built-in
// library, which has string and token only (and no parameters); a name
// given to a QName element is read by the XML name rule, which no
// combining mark or digit may begin.
TEST(RngRestrictions, BuiltInLibraryAndNames) {
    // Begins with a space so it can be appended straight into an opening tag after its other
    // attributes.
    const std::string xsd = " datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";
    // Built-in library types and parameters, and where a datatypeLibrary on an outer element is
    // inherited; the name cases compare, as their labels say, a first character that may not begin
    // a name with the same character placed later, and with one that may.
    const std::vector<restriction_case> cases = {
        {"int without a library", element("e", "<data type='int'/>"), "data: the built-in datatype library has no type \"int\""},
        {"value of integer without a library", element("e", "<value type='integer'>1</value>"), "value: the built-in datatype library has no type \"integer\""},
        {"int of an outer library", "<element name='e' xmlns='" + std::string(rngtest::kNs) + "'" + xsd + "><data type='int'/></element>", ""},
        {"token and string without a library", element("e", "<attribute name='a'><data type='token'/></attribute><data type='string'/>"), ""},
        {"a parameter of a built-in type", element("e", "<data type='string'><param name='minLength'>1</param></data>"), "data: type \"string\" of the built-in datatype library takes no parameters"},
        {"a parameter of an XML Schema type", element("e", "<data type='string'" + xsd + "><param name='minLength'>1</param></data>"), ""},
        {"name starting with a combining mark", element("e", "<element><name>\xe0\xb8\xb5</name><empty/></element>"), "name: not a QName"},
        {"name starting with a combining acute", element("e", "<element><name>\xcc\x81x</name><empty/></element>"), "name: not a QName"},
        {"name attribute starting with a combining mark", element("e", "<element name='\xe0\xb8\xb5'><empty/></element>"), "element at line 1: name \"\xe0\xb8\xb5\" is not a QName"},
        {"name with a combining mark inside", element("e", "<element><name>a\xe0\xb8\xb5</name><empty/></element>"), ""},
        {"name starting with a Thai letter", element("e", "<element><name>\xe0\xb8\x81</name><empty/></element>"), ""},
        {"prefixed local part starting with a digit", "<element name='e' xmlns='" + std::string(rngtest::kNs) + "' xmlns:p='urn:p'><element><name>p:\xd9\xa1</name><empty/></element></element>", "name: not a QName"},
    };
    // Checked the same way, with the exact message, including a refusal that names the element by
    // its line rather than by its name.
    check_loads(cases);
}
