// Two rules of valid schemas, compared with the other validators where they
// judge them as the standard does: a default or fixed value is checked
// against its type's facets as the type's whiteSpace facet makes it (" ab "
// is the enumeration value "ab" of a type that collapses), for elements and
// attributes, atomic and list types; and a restriction's element
// declarations are compared with the base's at their place in the content
// model (the second `e` of a sequence with the base's second `e`), for
// nillable and block. Each row says which peer is an oracle for it: libxml2
// (linked) does not compare a restriction's declarations, and Xerces-C
// (DOMCount, run once over all rows) reads a list value with a trailing
// space and refuses some restrictions for its own stricter particle rules;
// those rows are judged by the library's expected verdict alone.
#include <gtest/gtest.h>
#include <libxml/xmlschemas.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/peers.h"
#include "xsd/xsd_support.h"

namespace {

// One schema case: compiles is the verdict expected from the library, and the two oracle flags say
// whether libxml2 and Xerces-C are held to that same verdict.
struct row {
    const char* what;
    std::string body;
    bool compiles;
    bool libxml2_oracle;
    bool xerces_oracle;
};

// Builds a simple type named t that restricts base with the given facets. For example,
// simple(kCollapseAb) makes t a string that collapses whitespace and allows only "ab".
std::string simple(const char* facets, const char* base = "xs:string") {
    return std::string("<xs:simpleType name='t'><xs:restriction base='") + base + "'>" + facets +
           "</xs:restriction></xs:simpleType>";
}

// Facets shared by most value rows: a value is collapsed first, so " ab " becomes "ab" before it
// is checked against the enumeration.
const char kCollapseAb[] = "<xs:whiteSpace value='collapse'/><xs:enumeration value='ab'/>";

std::vector<row> value_rows() {
    // List type l with xs:string items; the list rows restrict it as t, so enumeration and pattern
    // see the whitespace-normalised list value.
    const std::string list = "<xs:simpleType name='l'><xs:list itemType='xs:string'/></xs:simpleType>";
    return {
        {"element default padded, collapse", simple(kCollapseAb) + "<xs:element name='r' type='t' default=' ab '/>",
         true, true, true},
        {"element fixed padded, collapse", simple(kCollapseAb) + "<xs:element name='r' type='t' fixed='&#9;ab&#10;'/>",
         true, true, true},
        {"element fixed, inner space collapsed",
         simple("<xs:whiteSpace value='collapse'/><xs:enumeration value='a b'/>") +
             "<xs:element name='r' type='t' fixed='  a   b '/>",
         true, true, true},
        {"element fixed, another value after collapsing", simple(kCollapseAb) + "<xs:element name='r' type='t' fixed=' a b '/>",
         false, true, true},
        {"element default padded, string preserves", simple("<xs:enumeration value='ab'/>") +
             "<xs:element name='r' type='t' default=' ab '/>",
         false, true, true},
        {"replace keeps the spaces",
         simple("<xs:whiteSpace value='replace'/><xs:enumeration value='a  b'/>") +
             "<xs:element name='r' type='t' default='a&#9; b'/>",
         true, true, true},
        {"token base collapses", simple("<xs:enumeration value='ab'/>", "xs:token") +
             "<xs:element name='r' type='t' default=' ab '/>",
         true, true, true},
        {"derived from a collapsing type", simple(kCollapseAb) +
             "<xs:simpleType name='u'><xs:restriction base='t'><xs:enumeration value='ab'/></xs:restriction></xs:simpleType>"
             "<xs:element name='r' type='u' default=' ab'/>",
         true, true, true},
        {"attribute default padded", simple(kCollapseAb) +
             "<xs:element name='r'><xs:complexType><xs:attribute name='x' type='t' default=' ab '/></xs:complexType>"
             "</xs:element>",
         true, true, true},
        {"attribute fixed padded", simple(kCollapseAb) +
             "<xs:attributeGroup name='g'><xs:attribute name='x' type='t' fixed='ab  '/></xs:attributeGroup>"
             "<xs:element name='r'><xs:complexType><xs:attributeGroup ref='g'/></xs:complexType></xs:element>",
         true, true, true},
        {"attribute default of another value", simple(kCollapseAb) +
             "<xs:element name='r'><xs:complexType><xs:attribute name='x' type='t' default=' abc '/></xs:complexType>"
             "</xs:element>",
         false, true, true},
        {"list enumeration, padded default",
         list + "<xs:simpleType name='t'><xs:restriction base='l'><xs:enumeration value='a b'/></xs:restriction>"
                "</xs:simpleType><xs:element name='r' type='t' default=' a  b '/>",
         true, true, true},
        {"list of collapsing items",
         "<xs:simpleType name='s'><xs:restriction base='xs:string'>" + std::string(kCollapseAb) +
             "</xs:restriction></xs:simpleType><xs:simpleType name='t'><xs:list itemType='s'/></xs:simpleType>"
             "<xs:element name='r' type='t' default='  ab   ab '/>",
         true, true, true},
        {"list pattern sees collapsed items",
         list + "<xs:simpleType name='t'><xs:restriction base='l'><xs:pattern value='a b'/></xs:restriction>"
                "</xs:simpleType><xs:element name='r' type='t' default=' a  b '/>",
         true, true, false},
        {"list pattern, another value", list +
             "<xs:simpleType name='t'><xs:restriction base='l'><xs:pattern value='a b'/></xs:restriction>"
             "</xs:simpleType><xs:element name='r' type='t' default='a c'/>",
         false, true, true},
        {"length after collapsing", simple("<xs:whiteSpace value='collapse'/><xs:maxLength value='2'/>") +
             "<xs:element name='r' type='t' default=' ab '/>",
         true, true, true},
    };
}

// A base with content `base` and a restriction of it with `derived`.
std::string restriction(const std::string& base, const std::string& derived) {
    // Emits base type b, type d restricting it, and root element r of type d, so compiling the
    // schema forces the library to check d against b.
    return "<xs:complexType name='b'>" + base +
           "</xs:complexType><xs:complexType name='d'><xs:complexContent><xs:restriction base='b'>" + derived +
           "</xs:restriction></xs:complexContent></xs:complexType><xs:element name='r' type='d'/>";
}

std::vector<row> place_rows() {
    // e and en differ only in nillable, so a row's verdict depends on which position holds the
    // nillable declaration.
    const std::string e = "<xs:element name='e' type='xs:int'/>";
    const std::string en = "<xs:element name='e' type='xs:int' nillable='true'/>";
    const std::string f = "<xs:element name='f' type='xs:int'/>";
    // These wrappers nest content models, so the same e/en pairs can be placed inside sequences
    // and choices at different depths.
    auto seq = [](const std::string& s) { return "<xs:sequence>" + s + "</xs:sequence>"; };
    auto choice = [](const std::string& s) { return "<xs:choice>" + s + "</xs:choice>"; };
    return {
        {"sequence identical to its base", restriction(seq(e + en), seq(e + en)), true, true, true},
        {"nested sequences identical", restriction(seq(seq(e) + seq(en)), seq(seq(e) + seq(en))), true, true, true},
        {"choice identical", restriction(choice(e + seq(f + en)), choice(e + seq(f + en))), true, true, true},
        {"choice narrowed to a branch",
         restriction(seq(f + choice(en + "<xs:element name='g' type='xs:int'/>")), seq(f + en)), true, true, false},
        {"occurrences narrowed",
         restriction(seq(e + "<xs:element name='e' type='xs:int' nillable='true' minOccurs='0' maxOccurs='3'/>"),
                     seq(e + "<xs:element name='e' type='xs:int' nillable='true' maxOccurs='2'/>")),
         true, true, true},
        {"optional nillable left out", restriction(seq(e + "<xs:element name='e' type='xs:int' nillable='true' minOccurs='0'/>"), seq(e)),
         true, true, true},
        {"types narrowed at their places",
         restriction(seq(e + en), seq("<xs:element name='e' type='xs:short'/>"
                                      "<xs:element name='e' type='xs:short' nillable='true'/>")),
         true, true, true},
        {"block kept at the place",
         restriction(seq(e + "<xs:element name='e' type='xs:int' block='extension'/>"),
                     seq("<xs:element name='e' type='xs:int' block='extension'/>"
                         "<xs:element name='e' type='xs:int' block='extension'/>")),
         true, true, true},
        // Refused: a declaration nillable, or blocking less, than the base's
        // at its own place.
        {"first made nillable", restriction(seq(e + en), seq(en + en)), false, false, true},
        {"nillable at the other place", restriction(seq(en + e), seq(e + en)), false, false, false},
        {"block dropped at the place",
         restriction(seq("<xs:element name='e' type='xs:int' block='extension'/>" + e),
                     seq(e + "<xs:element name='e' type='xs:int' block='extension'/>")),
         false, false, true},
        {"nillable in a nested sequence", restriction(seq(seq(e) + seq(en)), seq(seq(en) + seq(en))), false, false,
         true},
    };
}

int library_compiles(const row& r, std::string* message) {
    // Starts at 99 so that a compile which never writes the status still counts as a refusal: only
    // an explicit 0 makes library_compiles return 1.
    int status = 99;
    xsdtest::handle x = xsdtest::compile(xsdtest::schema(r.body), &status);
    // The error text is read from the compiled handle when one was made, and otherwise from the
    // library's last error; a null text becomes an empty message, so the EXPECT in check always
    // has a string to print.
    const char* m = x ? quorvel_xsd_error(x.get()) : quorvel_last_error();
    *message = m ? m : "";
    return status == 0 ? 1 : 0;
}

// Structured error handler that drops every message, so schemas that libxml2 refuses on purpose
// leave nothing on the test output.
void quiet(void*, xmlError*) {}

// Returns 1 when libxml2 parses the schema text into a schema and 0 otherwise; the text's size is
// cast to int because the parser context takes an int length.
int libxml2_compiles(const std::string& text) {
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
    xmlSchemaSetParserStructuredErrors(pc, quiet, nullptr);
    xmlSchemaPtr s = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    // Only whether parsing produced a schema matters, so the schema is freed at once and the
    // pointer is used after this only as a yes or no.
    if (s) xmlSchemaFree(s);
    return s ? 1 : 0;
}

// Looks for the named program in three fixed folders, in order, and returns the first existing
// path; an empty string means none was found, which check tests for.
std::string program(const char* name) {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string p = std::string(dir) + "/" + name;
        if (std::filesystem::exists(p)) return p;
    }
    return "";
}

// DOMCount over one instance per schema in one run: a schema is refused
// when an error line names its file. Empty when the run failed.
std::vector<int> xerces_compiles(const std::string& domcount, const std::vector<row>& rows) {
    // Every schema, instance and the list file are written into this one folder, so the paths
    // DOMCount prints are the paths kept in schemas.
    xsdtest::temp_folder dir("places");
    std::vector<std::string> schemas;
    std::string list;
    for (size_t i = 0; i < rows.size(); i++) {
        // The row index is in both file names, so schema i, instance i and verdict i all belong to
        // rows[i].
        schemas.push_back(dir.write("s" + std::to_string(i) + ".xsd", xsdtest::schema(rows[i].body)));
        // Each instance is an empty root r that names its own schema by location, so validating it
        // makes DOMCount load and check that schema; the list file gets one instance path per
        // line.
        list += dir.write("i" + std::to_string(i) + ".xml",
                          "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:noNamespaceSchemaLocation='" +
                              schemas.back() + "'/>") +
                "\n";
    }
    const std::string list_path = dir.write("list", list);
    // Runs DOMCount once over the whole list with validation, namespaces, schema processing and
    // full schema checking on; stderr is merged into the pipe so error lines can be read here.
    FILE* out = popen((domcount + " -v=always -n -s -f -l " + list_path + " 2>&1").c_str(), "r");
    if (!out) return {};
    std::set<std::string> refused;
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
        std::string text = line;
        for (const char* lead : {"Error at file ", "Fatal Error at file "})
            if (text.rfind(lead, 0) == 0) refused.insert(text.substr(std::strlen(lead), text.find(", line ") - std::strlen(lead)));
    }
    int status = pclose(out);
    // A failed pclose or a process that did not exit normally gives an empty result; a non-zero
    // exit code alone is still read as a normal run.
    if (status == -1 || !WIFEXITED(status)) return {};
    std::vector<int> verdicts;
    // A schema counts as accepted unless an error line named its exact path; verdicts keep the
    // order of rows.
    for (const std::string& s : schemas) verdicts.push_back(refused.count(s) ? 0 : 1);
    return verdicts;
}

// Runs every row through the library and, where that row is marked as an oracle for it, through
// libxml2, and only then through Xerces-C. The Xerces-C step comes last so that a missing DOMCount
// can only cut that part short.
void check(const std::vector<row>& rows) {
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string message;
        // The library must accept exactly the rows marked compiles; on a mismatch its error
        // message is printed.
        EXPECT_EQ(library_compiles(r, &message), r.compiles ? 1 : 0) << message;
        if (r.libxml2_oracle) {
            // libxml2 is held to the same verdict only for rows where its judgement follows the
            // standard.
            EXPECT_EQ(libxml2_compiles(xsdtest::schema(r.body)), r.compiles ? 1 : 0) << "libxml2";
        }
    }
    // The library and libxml2 checks above have already run, so they are done even when DOMCount
    // is absent.
    const std::string domcount = program("DOMCount");
    if (domcount.empty()) QUORVEL_SKIP_WITHOUT_PEER("DOMCount (package libxerces-c-samples) is not installed");
    const std::vector<int> xerces = xerces_compiles(domcount, rows);
    // An empty result from a failed run fails here, before the loop below reads xerces[i] for
    // every row.
    ASSERT_EQ(xerces.size(), rows.size()) << "DOMCount did not run";
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i].xerces_oracle) {
            // Rows where Xerces-C judges by its own stricter rules are skipped, so their verdict
            // rests on the library's check alone.
            EXPECT_EQ(xerces[i], rows[i].compiles ? 1 : 0) << "Xerces-C: " << rows[i].what;
        }
}

// Each value row pairs a default or fixed value with facets whose outcome depends on whitespace
// handling, for example " ab " against a collapsing enumeration of "ab".
TEST(XsdValuesAndPlaces, DefaultAndFixedValuesAfterTheWhiteSpaceFacet) { check(value_rows()); }

// Each place row compiles restriction d of base b, where the two content models differ only in the
// nillable or block setting of an e at one position.
TEST(XsdValuesAndPlaces, RestrictionDeclarationsComparedAtTheirPlace) { check(place_rows()); }

}  // namespace
