// Documents that reference internal entities many times, some nested and
// some holding markup with further references: each entity is expanded
// once per document, so the expansion work does not grow with the number of
// references and the parse's reference work grows linearly with the text,
// in recover mode as in the others. Counted (bytes scanned by the parser
// on references, by the DTD's expansion), never timed. The rules the
// expansion keeps (booking against the size limit, recursion, nesting
// depth, white space in attribute values) hold for cached expansions too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dtd/dtd.h"
#include "parser/document_parser.h"
#include "parser/parser.h"
#include "quorvel.h"

namespace {

const char kSubset[] =
    "<!DOCTYPE book ["
    "<!ENTITY co 'Example &amp; Co'>"
    "<!ENTITY prod 'the &co; widget'>"
    "<!ENTITY full '&prod; (release &ver;, &#169; &co;)'>"
    "<!ENTITY ver '3.1.4'>"
    "<!ENTITY em '<em>important</em>'>"
    "<!ENTITY note '<note>see &prod; and &full;</note>'>"
    "<!ENTITY warn '<warning><para>Do not use &full; with &em;.</para></warning>'>"
    "]>";

// n paragraphs referencing the entities, in text and attribute values;
// faulty: every fourth paragraph carries a fault recover mode repairs.
std::string entity_heavy(int n, bool faulty) {
    static const char* const refs[] = {"&co;", "&prod;", "&full;", "&ver;", "&em;", "&note;", "&warn;"};
    std::string xml = std::string(kSubset) + "<book>";
    for (int p = 0; p < n; p++) {
        xml += "<para title='&full; &ver;'>";
        for (int r = 0; r < 14; r++) {
            xml += "word ";
            xml += refs[(p + r * 3) % 7];
            xml += ' ';
        }
        if (faulty && p % 4 == 0) xml += p % 8 ? "a < b &undeclared; AT&T " : "</unopened><b>open ";
        xml += "</para>";
    }
    return xml + "</book>";
}

struct cost {
    uint64_t parsed;    // dp_reference_steps
    uint64_t expanded;  // dtd_expand_steps
};

quorvel_document* parse(const std::string& xml, int recover, int* status, cost* spent) {
    const uint64_t parsed = dp_reference_steps, expanded = dtd_expand_steps;
    CParseOptions options{0, 0, 0, recover};
    quorvel_document* doc = quorvel_parse_string_ex(xml.data(), xml.size(), &options, status);
    if (spent) *spent = cost{dp_reference_steps - parsed, dtd_expand_steps - expanded};
    return doc;
}

std::string serialized(quorvel_document* doc) {
    char* text = quorvel_serialize_document(doc);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

TEST(EntityExpansionCache, WorkGrowsWithTheTextNotTheReferences) {
    for (int recover : {1, 0}) {
        for (bool faulty : {false, true}) {
            if (faulty && !recover) continue;
            SCOPED_TRACE(std::string(recover ? "recover" : "default") + (faulty ? ", faulty" : ""));
            cost spent[2];
            const int counts[2] = {400, 800};
            for (int k = 0; k < 2; k++) {
                int status = 0;
                quorvel_document* doc = parse(entity_heavy(counts[k], faulty), recover, &status, &spent[k]);
                ASSERT_NE(doc, nullptr) << quorvel_last_error();
                EXPECT_EQ(status, QUORVEL_OK) << quorvel_last_error();
                quorvel_document_free(doc);
            }
            // Twice the text, about twice the reference work.
            EXPECT_LT(spent[1].parsed, spent[0].parsed * 5 / 2) << spent[0].parsed << " " << spent[1].parsed;
            // Each entity expanded once per document: twice the references
            // add nothing (the DTD's expansion ran per reference before).
            EXPECT_LE(spent[1].expanded, spent[0].expanded + 64) << spent[0].expanded << " " << spent[1].expanded;
        }
    }
}

// The expansion read from the cache is the one the first reference made:
// the text and attribute values of every paragraph are the same.
TEST(EntityExpansionCache, EveryReferenceReadsTheSameExpansion) {
    std::string xml = std::string(kSubset) +
                      "<book><p t='&full;'>&note;|&full;</p><p t='&full;'>&note;|&full;</p>"
                      "<p t='&full;'>&note;|&full;</p></book>";
    int status = 0;
    quorvel_document* doc = parse(xml, 0, &status, nullptr);
    ASSERT_NE(doc, nullptr) << quorvel_last_error();
    const std::string p =
        "<p t=\"the Example &amp; Co widget (release 3.1.4, \xC2\xA9 Example &amp; Co)\"><note>see the Example &amp; "
        "Co widget and the Example &amp; Co widget (release 3.1.4, \xC2\xA9 Example &amp; Co)</note>|the Example "
        "&amp; Co widget (release 3.1.4, \xC2\xA9 Example &amp; Co)</p>";
    EXPECT_NE(serialized(doc).find("<book>" + p + p + p + "</book>"), std::string::npos) << serialized(doc);
    quorvel_document_free(doc);
}

// Nested entities expanded through the cache are booked against the
// expansion limit as the DTD's expansion books them: a nest of empty
// entities, seven levels of ten references, scans about 3.3 MB of
// replacement text per reference to its top, so five references pass and
// six pass the 16 MiB limit, in text and in attribute values, read first
// or from the cache.
TEST(EntityExpansionCache, CachedExpansionsAreBookedAgainstTheLimit) {
    std::string dtd = "<!DOCTYPE r [<!ENTITY a ''>";
    const char* names = "abcdefgh";
    for (int level = 1; level < 8; level++) {
        dtd += std::string("<!ENTITY ") + names[level] + " '";
        for (int i = 0; i < 10; i++) dtd += std::string("&") + names[level - 1] + ";";
        dtd += "'>";
    }
    dtd += "]>";
    struct form {
        const char* what;
        std::string body;
        bool refused;
    } forms[] = {
        {"five in text", "<r>&g;&g;&g;&g;&g;</r>", false},
        {"five in values", "<r a='&g;' b='&g;' c='&g;' d='&g;' e='&g;'/>", false},
        {"six in text", "<r>&g;&g;&g;&g;&g;&g;</r>", true},
        {"six in text, one run each", "<r><i>&g;</i><i>&g;</i><i>&g;</i><i>&g;</i><i>&g;</i><i>&g;</i></r>", true},
        {"six in values", "<r a='&g;' b='&g;' c='&g;' d='&g;' e='&g;' f='&g;'/>", true},
        {"five in text, one in a value", "<r a='&g;'>&g;&g;&g;&g;&g;</r>", true},
        {"one of the next level", "<r>&h;</r>", true},
    };
    for (const form& f : forms) {
        for (int recover : {0, 1}) {
            SCOPED_TRACE(std::string(f.what) + (recover ? ", recover" : ""));
            int status = 0;
            quorvel_document* doc = parse(dtd + f.body, recover, &status, nullptr);
            if (f.refused) {
                EXPECT_EQ(status, QUORVEL_ERR_PARSE);
                const char* error = quorvel_last_error();
                EXPECT_NE(std::string(error ? error : "").find("limit"), std::string::npos) << error;
            } else {
                EXPECT_EQ(status, QUORVEL_OK) << quorvel_last_error();
            }
            quorvel_document_free(doc);
        }
    }
}

// A chain of entities: a recursive reference anywhere on it is not
// expanded (the DTD's expansion decides: the run is kept as written), a
// chain deeper than entities may nest is refused naming the depth, and one
// just within it expands; white space an inner entity gives in an
// attribute value reads as spaces whether the expansion was cached or not.
TEST(EntityExpansionCache, ChainsKeepTheExpansionRules) {
    auto chain = [](int length, const char* last) {
        std::string dtd = "<!DOCTYPE r [";
        for (int i = 0; i < length; i++)
            dtd += "<!ENTITY e" + std::to_string(i) + " '[" +
                   (i + 1 < length ? "&e" + std::to_string(i + 1) + ";" : std::string(last)) + "]'>";
        return dtd + "]>";
    };
    struct form {
        const char* what;
        std::string xml;
        std::string expected;  // the serialization's end; empty: refused
    } forms[] = {
        {"recursive at the end", chain(5, "&e2;") + "<r>&e1;&e0;</r>", "]><r>&amp;e1;&amp;e0;</r>"},
        {"recursive, the inner met first", chain(5, "&e2;") + "<r>&e3;</r><!--&e0;-->", "]><r>&amp;e3;</r><!--&e0;-->"},
        {"recursive, in a value", chain(5, "&e2;") + "<r a='&e3;'/>", "]><r a=\"&amp;e3;\"/>"},
        {"forty deep", chain(40, "x") + "<r>&e1;&e0;</r>",
         ("]><r>" + std::string(39, '[') + "x" + std::string(39, ']') + std::string(40, '[') + "x" +
          std::string(40, ']') + "</r>")},
        {"forty-one deep", chain(41, "x") + "<r>&e1;&e0;</r>", ""},
        {"white in a value, cached", chain(3, "a&#9;b\tc") + "<r>&e0;<s v='&e0;'/><s v='&e1;'/></r>",
         "<r>[[[a\tb\tc]]]<s v=\"[[[a b c]]]\"/><s v=\"[[a b c]]\"/></r>"},
    };
    for (const form& f : forms) {
        for (int recover : {0, 1}) {
            SCOPED_TRACE(std::string(f.what) + (recover ? ", recover" : ""));
            int status = 0;
            quorvel_document* doc = parse(f.xml, recover, &status, nullptr);
            if (f.expected.empty()) {
                EXPECT_EQ(status, QUORVEL_ERR_PARSE);
                const char* error = quorvel_last_error();
                EXPECT_NE(std::string(error ? error : "").find("40 entities deep"), std::string::npos) << error;
            } else {
                ASSERT_EQ(status, QUORVEL_OK) << quorvel_last_error();
                std::string text = serialized(doc);
                const std::string& end = f.expected;
                EXPECT_TRUE(text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
                    << text.substr(text.size() > 300 ? text.size() - 300 : 0);
            }
            quorvel_document_free(doc);
        }
    }
}


// Entities whose names share a slot among the names lately referenced,
// referenced in turn: each name is looked up in the DTD's table once, not
// at every reference that follows one to the other, and every reference
// still expands to its own entity (three names for two places too).
TEST(EntityExpansionCache, NamesSharingASlotAreLookedUpOnce) {
    using quorvel_dp::name_word;
    using quorvel_dp::quick_slot;
    auto slot_of = [](const std::string& name) { return quick_slot(name_word(name.data(), name.size()), name.size()); };
    std::vector<std::string> names{"e0"};
    for (int i = 1; names.size() < 3 && i < 100000; i++) {
        std::string candidate = "e" + std::to_string(i);
        if (slot_of(candidate) == slot_of(names[0])) names.push_back(candidate);
    }
    ASSERT_EQ(names.size(), 3u);
    for (size_t used : {size_t(2), size_t(3)}) {
        SCOPED_TRACE(std::to_string(used) + " names");
        std::string xml = "<!DOCTYPE r [";
        for (size_t k = 0; k < used; k++)
            xml += "<!ENTITY " + names[k] + (k == 1 ? " '<m>" + names[k] + "</m>'>" : " '[" + names[k] + "]'>");
        xml += "]><r>";
        std::string expected = "<r>";
        for (int p = 0; p < 300; p++) {
            xml += "<p>";
            expected += "<p>";
            for (size_t k = 0; k < used; k++) {
                xml += "x &" + names[k] + ";";
                expected += k == 1 ? "x <m>" + names[k] + "</m>" : "x [" + names[k] + "]";
            }
            xml += "</p>";
            expected += "</p>";
        }
        xml += "</r>";
        expected += "</r>";
        for (int recover : {0, 1}) {
            int status = 0;
            const uint64_t before = dp_entity_lookups;
            quorvel_document* doc = parse(xml, recover, &status, nullptr);
            const uint64_t lookups = dp_entity_lookups - before;
            ASSERT_NE(doc, nullptr) << quorvel_last_error();
            EXPECT_NE(serialized(doc).find(expected), std::string::npos);
            quorvel_document_free(doc);
            // Two names keep their places; a third takes turns with them.
            if (used == 2) {
                EXPECT_LE(lookups, 8u) << lookups;
            }
        }
    }
}

// Entity content is parsed from a working copy per reference; once parsed,
// a copy's padding is where the next one starts, so the pool gives about
// the content's bytes per reference. Copies taken while one is parsed
// (nested entities) leave the ones still parsed whole: the answers stay
// those of copies of their own.
TEST(EntityExpansionCache, WorkingCopiesShareTheirPadding) {
    const std::string subset =
        "<!DOCTYPE r [<!ENTITY a '<a/>'><!ENTITY t 'x<b>&a;y</b>z'><!ENTITY n '<n>&t;&a;&t;</n>'>]>";
    // copied: the bytes a body's copies take at most, each its content,
    // its terminating byte and alignment, and the padding too where a copy
    // was taken while it was parsed (64 bytes more for every copy before).
    struct form {
        const char* what;
        const char* body;       // repeated
        const char* expansion;  // of one body, serialized
        size_t copied;
    } forms[] = {
        {"plain", "&a;", "<a/>", 8},
        {"between text", "-&a;-", "-<a/>-", 8},
        {"nested", "&n;", "<n>x<b><a/>y</b>z<a/>x<b><a/>y</b>z</n>", 80 + 2 * 80 + 3 * 8},
        {"nested in an element", "<p>&t;</p>&a;", "<p>x<b><a/>y</b>z</p><a/>", 80 + 8 + 8},
    };
    for (const form& f : forms) {
        for (int recover : {0, 1}) {
            SCOPED_TRACE(std::string(f.what) + (recover ? ", recover" : ""));
            const int count = 1000;
            std::string xml = subset + "<r>", expected = "<r>";
            for (int i = 0; i < count; i++) {
                xml += f.body;
                expected += f.expansion;
            }
            xml += "</r>";
            expected += "</r>";
            int status = 0;
            const uint64_t before = dp_entity_copy_bytes;
            quorvel_document* doc = parse(xml, recover, &status, nullptr);
            const uint64_t copied = dp_entity_copy_bytes - before;
            ASSERT_NE(doc, nullptr) << quorvel_last_error();
            EXPECT_NE(serialized(doc).find(expected), std::string::npos) << serialized(doc).substr(0, 300);
            // Blocks of 4 KiB end with a part too short for the next copy.
            EXPECT_LE(copied, count * f.copied * 17 / 16 + 4096) << copied;
            quorvel_document_free(doc);
        }
    }
}

// Content parsed from copies that share their blocks: names, prefixes,
// namespace declarations and xml:lang / xml:space values inside each copy
// stay those of its own reference, in whatever scope it stands, many
// references over; values referencing entities too. Counted with XPath
// over the whole tree.
TEST(EntityExpansionCache, SharedCopiesKeepEachReferenceInItsScope) {
    const std::string subset =
        "<!DOCTYPE r [<!ENTITY e \"<x:e xmlns:x='urn:x'><x:f/></x:e>\"><!ENTITY u '<u>v</u>'>"
        "<!ENTITY pe '<y:g/>'><!ENTITY l \"<t xml:lang='fr'><s>&u;</s></t>\">"
        "<!ENTITY sp \"<w xml:space='preserve'> a &u; </w>\"><!ENTITY txt 'T&amp;U'>]>";
    struct form {
        const char* what;
        const char* body;  // repeated
        const char* count;  // an XPath count of what each body adds `per` of
        int per;
    } forms[] = {
        {"namespace declared inside", "&e;&u;&e;", "count(//*[namespace-uri()='urn:x'])", 4},
        {"default namespaces of the references, a", "<p xmlns='urn:a'>&u;</p><p xmlns='urn:b'>&u;&u;</p>",
         "count(//*[local-name()='u'][namespace-uri()='urn:a'])", 1},
        {"default namespaces of the references, b", "<p xmlns='urn:a'>&u;</p><p xmlns='urn:b'>&u;&u;</p>",
         "count(//*[local-name()='u'][namespace-uri()='urn:b'])", 2},
        {"prefix bound where referenced", "<q xmlns:y='urn:y1'>&pe;</q><q xmlns:y='urn:y2'>&pe;&pe;</q>",
         "count(//*[local-name()='g'][namespace-uri()='urn:y2'])", 2},
        {"xml:lang inside", "&l;&u;", "count(//*[lang('fr')])", 3},
        {"xml:lang around", "<o xml:lang='de'>&u;&l;</o>", "count(//u[lang('de')])", 1},
        {"xml:space inside", "&sp;&u;", "count(//w[@xml:space='preserve'][.=' a v '])", 1},
        {"references in values", "<k a='&txt;' b='x&txt;y'>&u;</k>", "count(//k[@a='T&U'][@b='xT&Uy'][u])", 1},
    };
    for (const form& f : forms) {
        for (int recover : {0, 1}) {
            SCOPED_TRACE(std::string(f.what) + (recover ? ", recover" : ""));
            const int count = 300;
            std::string xml = subset + "<r>";
            for (int i = 0; i < count; i++) xml += f.body;
            xml += "</r>";
            int status = 0;
            quorvel_document* doc = parse(xml, recover, &status, nullptr);
            ASSERT_NE(doc, nullptr) << quorvel_last_error();
            quorvel_xpath_result* result = quorvel_xpath_eval(doc, nullptr, f.count);
            ASSERT_NE(result, nullptr) << quorvel_last_error();
            EXPECT_EQ(quorvel_xpath_result_number(result), double(count) * f.per);
            quorvel_xpath_result_free(result);
            quorvel_document_free(doc);
        }
    }
}

}  // namespace
