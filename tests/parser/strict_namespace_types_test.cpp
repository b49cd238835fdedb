// Strict mode reads a namespace declaration's value as its declared
// attribute type normalises it: a type other than CDATA drops the spaces at
// either end and makes every run of them one, and the namespace name is
// that value. libxml2 (a test oracle) gives every verdict of the table.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <string>

#include "quorvel.h"
#include "support/doc_holder.h"
#include "support/libxml2_verdict.h"
#include "support/strict_scope.h"

namespace strict_namespace_types {


// Counts the error callbacks a SAX parse of text raises, so zero means the SAX route found no
// fault in it.
int sax_errors(const std::string& text) {
    // The handler is built once; only its eleventh slot, an error callback, is set, and the
    // captureless lambda adds one to the int it gets as user data.
    static const quorvel_sax_handler h{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr,
                                       [](void* u, const char*, int, int) { ++*static_cast<int*>(u); }};
    int errors = 0;
    // The address of errors is passed as user data, so each error callback lands on this count;
    // the parse's own return value is not looked at.
    quorvel_sax_parse(text.data(), text.size(), &h, &errors);
    return errors;
}

// Each case pairs a document with the verdict both libxml2 and strict mode must give. For example,
// in the first case xmlns:b's NMTOKEN value ' urn:x ' becomes 'urn:x', the same name as xmlns:a's,
// so bar carries one attribute twice and the verdict is false.
const struct {
    const char* what;
    const char* document;
    // The verdict expected of libxml2, of the strict tree parse and of the SAX parse alike.
    bool well_formed;
} kCases[] = {
    {"two prefixes, one name once normalised",
     "<!DOCTYPE foo [<!ATTLIST foo xmlns:a CDATA #IMPLIED xmlns:b NMTOKEN #IMPLIED>]>"
     "<foo xmlns:a='urn:x' xmlns:b=' urn:x '><bar a:attr='1' b:attr='2'/></foo>",
     false},
    {"the same names, normalised to two",
     "<!DOCTYPE foo [<!ATTLIST foo xmlns:a NMTOKEN #IMPLIED xmlns:b NMTOKEN #IMPLIED>]>"
     "<foo xmlns:a=' urn:x ' xmlns:b=' urn:y '><bar a:attr='1' b:attr='2'/></foo>",
     true},
    {"an enumeration normalises too",
     "<!DOCTYPE foo [<!ATTLIST foo xmlns:b (urn:x|urn:y) #IMPLIED>]>"
     "<foo xmlns:a='urn:x' xmlns:b='\turn:x\n'><bar a:attr='1' b:attr='2'/></foo>",
     false},
    {"the xml namespace bound to another prefix once normalised",
     "<!DOCTYPE foo [<!ATTLIST foo xmlns:p NMTOKEN #IMPLIED>]>"
     "<foo xmlns:p=' http://www.w3.org/XML/1998/namespace '/>",
     false},
    {"the prefix xml bound to its own namespace once normalised",
     "<!DOCTYPE foo [<!ATTLIST foo xmlns:xml NMTOKEN #IMPLIED>]>"
     "<foo xmlns:xml=' http://www.w3.org/XML/1998/namespace '/>",
     true},
    {"the prefix xml with spaces, as CDATA", "<foo xmlns:xml=' http://www.w3.org/XML/1998/namespace '/>", false},
    {"a default namespace normalised to the xmlns namespace",
     "<!DOCTYPE foo [<!ATTLIST foo xmlns NMTOKEN #IMPLIED>]><foo xmlns=' http://www.w3.org/2000/xmlns/ '/>", false},
    {"a default from the declaration, normalised",
     "<!DOCTYPE foo [<!ATTLIST foo xmlns:b NMTOKEN ' urn:x '>]>"
     "<foo xmlns:a='urn:x'><bar a:attr='1' b:attr='2'/></foo>",
     false},
    {"a reference giving the spaces",
     "<!DOCTYPE foo [<!ENTITY s ' '><!ATTLIST foo xmlns:b NMTOKEN #IMPLIED>]>"
     "<foo xmlns:a='urn:x' xmlns:b='&s;urn:x&#32;'><bar a:attr='1' b:attr='2'/></foo>",
     false},
};

TEST(StrictNamespaceTypes, NamespaceNamesAreNormalisedByTheirDeclaredType) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.document);
        const std::string text = c.document;
        // The table is checked against the oracle before strict mode is judged, so a wrong entry
        // in it fails here rather than as a fault of strict mode.
        ASSERT_EQ(libxml2_reads_namespace_well_formed(text), c.well_formed);
        // Made anew for each case, so both parses below run inside it.
        strict_scope strict(1);
        int status = 0;
        doc_holder d(quorvel_parse_string(text.data(), text.size(), &status));
        // On a mismatch the parser's last error is printed beside the failure.
        EXPECT_EQ(d.doc != nullptr, c.well_formed) << quorvel_last_error();
        // The SAX route must agree too: no error callbacks exactly when the document is
        // well-formed.
        EXPECT_EQ(sax_errors(text) == 0, c.well_formed);
    }
}

}  // namespace strict_namespace_types
