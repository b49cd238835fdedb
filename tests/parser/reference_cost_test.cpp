// The parsers' work on references grows with the number of references:
// twice as many cost at most about twice the work, whatever the reader,
// whether the entity is declared or kept as written, in text or in values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "parser/parser.h"
#include "quorvel.h"

namespace reference_cost {

// Each layout carries exactly n references to e: n runs of "ab&e;" as element text, the same n
// runs inside one attribute value, or n attributes each holding "x&e;".
enum class layout { text, one_value, one_attribute_each };
enum class reader { document, sax, pull };

struct form {
    const char* what;
    const char* prolog;
    layout shape;
};

// Appends the form's prolog and then the root element holding n references; for n = 2 in text
// layout the body is "<r>ab&e;ab&e;</r>".
std::string document_of(const form& f, int n) {
    std::string xml = f.prolog;
    switch (f.shape) {
        case layout::text:
            xml += "<r>";
            for (int i = 0; i < n; i++) xml += "ab&e;";
            xml += "</r>";
            break;
        case layout::one_value:
            xml += "<r a=\"";
            for (int i = 0; i < n; i++) xml += "ab&e;";
            xml += "\"/>";
            break;
        case layout::one_attribute_each:
            xml += "<r";
            // The index makes each attribute name distinct (a0, a1, ...), so a repeated-attribute
            // error cannot stop the read before every reference is seen.
            for (int i = 0; i < n; i++) xml += " a" + std::to_string(i) + "=\"x&e;\"";
            xml += "/>";
            break;
    }
    return xml;
}

// Gives the SAX reader a characters callback that throws the text away, so text delivery is
// exercised without keeping anything.
void ignore_text(void*, const char*, size_t) {}

// Reads xml with the reader; false when it was refused.
bool read(reader r, const std::string& xml) {
    switch (r) {
        case reader::document: {
            int status = 0;
            // Refusal is judged only by whether a document comes back; the status value is not
            // read.
            quorvel_document* doc = quorvel_parse_string(xml.data(), xml.size(), &status);
            quorvel_document_free(doc);
            return doc != nullptr;
        }
        case reader::sax: {
            quorvel_sax_handler h{};
            h.characters = ignore_text;
            return quorvel_sax_parse(xml.data(), xml.size(), &h, nullptr) == 0;
        }
        case reader::pull: {
            quorvel_pull* p = quorvel_pull_new(xml.data(), xml.size());
            if (!p) return false;
            bool ok = true;
            // Every event is drained to the end even after an error, so the reader does all its
            // work on the input.
            while (quorvel_pull_event* ev = quorvel_pull_next(p))
                if (ev->kind == QUORVEL_PULL_ERROR) ok = false;
            quorvel_pull_free(p);
            return ok;
        }
    }
    return false;
}

TEST(ReferenceCost, TwiceTheReferencesAtMostAboutTwiceTheWork) {
    const form forms[] = {
        {"declared, in text", "<!DOCTYPE r [<!ENTITY e \"vw\">]>", layout::text},
        {"declared, in one value", "<!DOCTYPE r [<!ENTITY e \"vw\">]>", layout::one_value},
        {"declared, one attribute each", "<!DOCTYPE r [<!ENTITY e \"vw\">]>", layout::one_attribute_each},
        {"declared with markup, in text", "<!DOCTYPE r [<!ENTITY e \"v<i/>w\">]>", layout::text},
        {"nested declared, in text", "<!DOCTYPE r [<!ENTITY f \"v\"><!ENTITY e \"&f;w&f;\">]>", layout::text},
        {"kept (external subset), in text", "<!DOCTYPE r SYSTEM \"r.dtd\">", layout::text},
        {"kept (external subset), in one value", "<!DOCTYPE r SYSTEM \"r.dtd\">", layout::one_value},
        {"kept (external subset), one attribute each", "<!DOCTYPE r SYSTEM \"r.dtd\">",
         layout::one_attribute_each},
        {"kept without a DTD, in text", "", layout::text},
        {"kept without a DTD, one attribute each", "", layout::one_attribute_each},
    };
    const struct {
        const char* name;
        reader r;
    } readers[] = {{"document", reader::document}, {"sax", reader::sax}, {"pull", reader::pull}};
    for (const form& f : forms) {
        for (const auto& rd : readers) {
            SCOPED_TRACE(std::string(f.what) + " / " + rd.name);
            uint64_t work[2] = {0, 0};
            bool read_both = true;
            for (int k = 0; k < 2; k++) {
                // The two sizes are 10000 and 20000 references, so the second read should cost
                // about twice the first.
                const std::string xml = document_of(f, 10000 * (k + 1));
                // dp_reference_steps is a global counter; the difference taken after the read is
                // the work of this read alone.
                const uint64_t before = dp_reference_steps;
                // read() is called before the && so it always runs, even after an earlier refusal.
                read_both = read(rd.r, xml) && read_both;
                work[k] = dp_reference_steps - before;
            }
            // The default parser reads every form; a reader that refuses
            // one refuses it at both sizes, and its work is not compared.
            if (rd.r == reader::document) {
                EXPECT_TRUE(read_both);
            }
            if (!read_both) continue;
            EXPECT_GT(work[0], 0u) << "the references cost nothing: the counter no longer sees this path";
            // The limit is twice the first cost plus 10% of it plus 64 steps; for work[0] = 50000
            // that gives 100000 + 10000 + 64 = 110064.
            EXPECT_LE(work[1], 2 * work[0] + 2 * work[0] / 10 + 64) << work[0] << " then " << work[1];
        }
    }
}

}  // namespace reference_cost
