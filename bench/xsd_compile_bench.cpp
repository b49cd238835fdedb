// XML Schema compilation beside libxml2's xmlSchemaParse: a generated
// schema shaped like an industry message set, ten documents (a main one
// including eight and importing one in a namespace of its own) with 240
// complex types, 160 simple types with patterns, enumerations and bounds,
// model groups, attribute groups and global elements referring across
// files. Both compile from the same files; each round compiles the whole
// set once.
// A second table compiles a chain of complex types, each extending the
// one before by an optional element, at two lengths four times apart: a
// compile linear in the chain takes about four times as long for the
// longer one, a quadratic one sixteen times. A third table validates an
// element of the chain's last type holding every child, at the same two
// lengths. A fourth compiles DocBook 5's schema beside libxml2.
// Run: ./build/bench/quorvel_xsd_compile_bench [rounds]
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

namespace fs = std::filesystem;

// Number of module files that main.xsd includes. Together with main.xsd and common.xsd this gives
// the ten documents the header counts.
constexpr int kIncluded = 8;
// Each pass of module's loop emits one simple type and one complex type. Every fourth pass (i = 0,
// 4, …, 20) also emits a derived D type, and every pass emits one global element. So each file
// holds 24 simple types, 24 C types, 6 D types and 24 elements.
constexpr int kTypesPerFile = 24;

// Leaves the xs:schema start tag open. Each caller appends its own targetNamespace, namespace
// declarations and the closing '>'.
const char kHead[] =
    "<?xml version=\"1.0\"?>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "elementFormDefault=\"qualified\" ";

// Types of file f: simple types S<f>_<i>, complex types C<f>_<i> whose
// content refers to types of the previous file, groups and attribute groups.
std::string module(int f, const char* tns, const char* prefix) {
    // The returned text has no closing </xs:schema>. Callers append it themselves, so that
    // main.xsd can have its includes inserted first.
    std::string s = kHead;
    s += std::string("targetNamespace=\"") + tns + "\" xmlns:" + prefix + "=\"" + tns + "\" xmlns:c=\"urn:bench:common\">\n";
    // Every module imports the common namespace. Without this import, the c:PartyType and
    // c:AmountType references in each complex type would not resolve.
    s += "<xs:import namespace=\"urn:bench:common\" schemaLocation=\"common.xsd\"/>\n";
    std::string p = std::string(prefix) + ":";
    // File 0 (main.xsd) refers to its own simple types, and file f refers to file f-1. This chains
    // module8 back through module1 to main.
    int prev = f == 0 ? 0 : f - 1;
    for (int i = 0; i < kTypesPerFile; i++) {
        std::string n = std::to_string(f) + "_" + std::to_string(i);
        s += "<xs:annotation><xs:documentation xml:lang=\"en\">Type set " + n + "</xs:documentation></xs:annotation>\n";
        // The index mod 3 picks the facet style: 0 gives pattern plus maxLength on string, 1 gives
        // six enumerated tokens, 2 gives decimal bounds with fractionDigits.
        switch (i % 3) {
            case 0:
                // The digit count in the pattern is 2 + i % 5, so i = 0 gives {2}, i = 3 gives {5}
                // and i = 6 gives {3}.
                s += "<xs:simpleType name=\"S" + n + "\"><xs:restriction base=\"xs:string\"><xs:pattern value=\"[A-Z]{2}[0-9]{" +
                     std::to_string(2 + i % 5) + "}\"/><xs:maxLength value=\"12\"/></xs:restriction></xs:simpleType>\n";
                break;
            case 1:
                s += "<xs:simpleType name=\"S" + n + "\"><xs:restriction base=\"xs:token\">";
                for (int k = 0; k < 6; k++) s += "<xs:enumeration value=\"V" + std::to_string(k) + "\"/>";
                s += "</xs:restriction></xs:simpleType>\n";
                break;
            default:
                s += "<xs:simpleType name=\"S" + n + "\"><xs:restriction base=\"xs:decimal\"><xs:minInclusive value=\"0\"/>"
                     "<xs:maxInclusive value=\"99999\"/><xs:fractionDigits value=\"2\"/></xs:restriction></xs:simpleType>\n";
        }
        // The referenced simple type wraps around the 24 types. For example, f = 3, i = 23 gives
        // m:S2_0, and f = 0, i = 5 gives m:S0_6 in the same file.
        std::string ref_type = p + "S" + std::to_string(prev) + "_" + std::to_string((i + 1) % kTypesPerFile);
        // The group G<f> and attribute group AG<f> referenced here are emitted after the loop.
        // References to global components resolve regardless of their order in the document.
        s += "<xs:complexType name=\"C" + n + "\"><xs:sequence>"
             "<xs:element name=\"Code\" type=\"" + p + "S" + n + "\"/>"
             "<xs:element name=\"Other\" type=\"" + ref_type + "\" minOccurs=\"0\"/>"
             "<xs:element name=\"Party\" type=\"c:PartyType\" minOccurs=\"0\" maxOccurs=\"5\"/>"
             "<xs:choice minOccurs=\"0\"><xs:element name=\"Amount\" type=\"c:AmountType\"/>"
             "<xs:element name=\"Text\" type=\"xs:string\"/></xs:choice>"
             "<xs:group ref=\"" + p + "G" + std::to_string(f) + "\" minOccurs=\"0\"/>"
             "</xs:sequence><xs:attributeGroup ref=\"" + p + "AG" + std::to_string(f) + "\"/>"
             "<xs:attribute name=\"seq\" type=\"xs:positiveInteger\"/></xs:complexType>\n";
        // Each D type extends the C type of the same index, appending an unbounded optional Extra
        // date after the base sequence.
        if (i % 4 == 0)
            s += "<xs:complexType name=\"D" + n + "\"><xs:complexContent><xs:extension base=\"" + p + "C" + n +
                 "\"><xs:sequence><xs:element name=\"Extra\" type=\"xs:date\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
                 "</xs:sequence></xs:extension></xs:complexContent></xs:complexType>\n";
        s += "<xs:element name=\"E" + n + "\" type=\"" + p + "C" + n + "\"/>\n";
    }
    // One model group per file, shared by all 24 complex types of that file. Its xs:any with
    // ##other admits lax content from other namespaces.
    s += "<xs:group name=\"G" + std::to_string(f) + "\"><xs:sequence><xs:element name=\"Note\" type=\"xs:string\" "
         "minOccurs=\"0\" maxOccurs=\"unbounded\"/><xs:any namespace=\"##other\" processContents=\"lax\" minOccurs=\"0\"/>"
         "</xs:sequence></xs:group>\n";
    // One attribute group per file. Its version attribute is fixed to 1.0.
    s += "<xs:attributeGroup name=\"AG" + std::to_string(f) + "\"><xs:attribute name=\"id\" type=\"xs:ID\"/>"
         "<xs:attribute name=\"lang\" type=\"xs:language\"/><xs:attribute name=\"version\" type=\"xs:string\" "
         "fixed=\"1.0\"/></xs:attributeGroup>\n";
    return s;
}

// Writes common.xsd, module1.xsd to module8.xsd and main.xsd into dir. Each of them is opened in
// binary mode so the text is written byte for byte.
void write_schema(const fs::path& dir) {
    {
        // The enclosing braces close common.xsd before the module streams open.
        std::ofstream out(dir / "common.xsd", std::ios::binary);
        out << kHead << "targetNamespace=\"urn:bench:common\" xmlns:c=\"urn:bench:common\">\n"
            << "<xs:complexType name=\"PartyType\"><xs:sequence><xs:element name=\"Name\" type=\"xs:string\"/>"
               "<xs:element name=\"Id\" type=\"xs:token\" minOccurs=\"0\"/></xs:sequence>"
               "<xs:attribute name=\"role\" type=\"xs:NMTOKEN\"/></xs:complexType>\n"
            << "<xs:complexType name=\"AmountType\"><xs:simpleContent><xs:extension base=\"xs:decimal\">"
               "<xs:attribute name=\"currency\" type=\"xs:string\" use=\"required\"/></xs:extension></xs:simpleContent>"
               "</xs:complexType>\n</xs:schema>\n";
    }
    for (int f = 1; f <= kIncluded; f++) {
        std::ofstream out(dir / ("module" + std::to_string(f) + ".xsd"), std::ios::binary);
        // Every included module shares main's target namespace urn:bench:main. An xs:include needs
        // a matching (or absent) namespace.
        out << module(f, "urn:bench:main", "m") << "</xs:schema>\n";
    }
    std::ofstream out(dir / "main.xsd", std::ios::binary);
    std::string text = module(0, "urn:bench:main", "m");
    std::string includes;
    for (int f = 1; f <= kIncluded; f++) includes += "<xs:include schemaLocation=\"module" + std::to_string(f) + ".xsd\"/>\n";
    // Puts the eight xs:include elements just ahead of main's xs:import, directly after the schema
    // start tag.
    size_t at = text.find("<xs:import");
    text.insert(at, includes);
    out << text << "</xs:schema>\n";
}

// Builds a single-document schema with no target namespace. Type t0 holds one optional x0, and
// each t_i extends t_{i-1} by one optional x_i. The global element r takes the last type, so for
// types = 2000 the effective content of r is the sequence x0 … x1999. The types argument is
// expected to be at least 1.
std::string extension_chain(int types) {
    std::string s = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:complexType name=\"t0\">"
                    "<xs:sequence><xs:element name=\"x0\" minOccurs=\"0\"/></xs:sequence></xs:complexType>\n";
    for (int i = 1; i < types; i++)
        s += "<xs:complexType name=\"t" + std::to_string(i) + "\"><xs:complexContent><xs:extension base=\"t" +
             std::to_string(i - 1) + "\"><xs:sequence><xs:element name=\"x" + std::to_string(i) +
             "\" minOccurs=\"0\"/></xs:sequence></xs:extension></xs:complexContent></xs:complexType>\n";
    s += "<xs:element name=\"r\" type=\"t" + std::to_string(types - 1) + "\"/></xs:schema>\n";
    return s;
}

// Takes the vector by value, so sorting leaves the caller's samples untouched. For an even count
// it returns the upper middle value (four samples give the third smallest). The vector must not be
// empty; every caller pushes at least one sample because all round counts are at least 1.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument makes atoi return 0, which the next line raises to one round.
    int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (rounds < 1) rounds = 1;
    // The directory is named by process id, so concurrent runs write to separate directories.
    fs::path dir = fs::temp_directory_path() / ("quorvel-xsd-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    write_schema(dir);
    std::string main_path = (dir / "main.xsd").string();
    xmlInitParser();

    int status = 0;
    // An untimed compile by each library checks that the generated set is accepted before any
    // timing starts.
    quorvel_xsd* check = quorvel_xsd_compile_file(main_path.c_str(), &status);
    if (!check || status != 0) {
        std::fprintf(stderr, "libquorvel refuses the schema: %s\n", check ? quorvel_xsd_error(check) : "no handle");
        return 1;
    }
    // The document count in this message is fixed text, not computed.
    std::printf("libquorvel: %zu top-level declarations over 10 documents\n", quorvel_xsd_declaration_count(check));
    quorvel_xsd_free(check);
    // libxml2's parser context is only needed for the parse. The schema it returns outlives the
    // context and is freed separately.
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(main_path.c_str());
    xmlSchemaPtr ls = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    if (!ls) {
        std::fprintf(stderr, "libxml2 refuses the schema\n");
        return 1;
    }
    xmlSchemaFree(ls);

    std::vector<double> ours, theirs;
    // Each round times the two libraries back to back on the same files. Freeing is kept outside
    // both intervals. The libxml2 interval also covers creating its parser context.
    for (int r = 0; r < rounds; r++) {
        auto t0 = std::chrono::steady_clock::now();
        quorvel_xsd* x = quorvel_xsd_compile_file(main_path.c_str(), &status);
        auto t1 = std::chrono::steady_clock::now();
        quorvel_xsd_free(x);
        auto t2 = std::chrono::steady_clock::now();
        xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewParserCtxt(main_path.c_str());
        xmlSchemaPtr s = xmlSchemaParse(ctxt);
        auto t3 = std::chrono::steady_clock::now();
        xmlSchemaFree(s);
        xmlSchemaFreeParserCtxt(ctxt);
        ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
    double a = median(ours), b = median(theirs);
    std::printf("Schema compilation, median of %d rounds\n", rounds);
    std::printf("  libquorvel quorvel_xsd_compile_file  %8.3f ms\n", a);
    std::printf("  libxml2    xmlSchemaParse            %8.3f ms\n", b);
    // A value above 1 means libxml2 took longer than libquorvel.
    std::printf("  ratio (libxml2 / libquorvel)         %8.2f\n", b / a);
    // The remaining tables do not read these files: DocBook is read from its installed path and
    // the chain is compiled from memory.
    fs::remove_all(dir);

    // DocBook 5's schema (Debian docbook5-xml): three documents, large
    // repeated choices whose particle attribution dominates the compile.
    const char* docbook = "/usr/share/xml/docbook/schema/xsd/5.0/docbook.xsd";
    // The DocBook row runs only when the schema is installed at this path; otherwise one line
    // reports the skip.
    if (fs::exists(docbook)) {
        std::vector<double> db_ours, db_theirs;
        for (int r = 0; r < rounds; r++) {
            auto t0 = std::chrono::steady_clock::now();
            quorvel_xsd* x = quorvel_xsd_compile_file(docbook, &status);
            auto t1 = std::chrono::steady_clock::now();
            // Unlike the first table, this one checks the result of every timed round. A refusal
            // ends the program before the chain tables run.
            if (!x || status != 0) {
                std::fprintf(stderr, "libquorvel refuses DocBook 5: %s\n", x ? quorvel_xsd_error(x) : "no handle");
                return 1;
            }
            quorvel_xsd_free(x);
            auto t2 = std::chrono::steady_clock::now();
            xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewParserCtxt(docbook);
            xmlSchemaPtr s = xmlSchemaParse(ctxt);
            auto t3 = std::chrono::steady_clock::now();
            xmlSchemaFree(s);
            xmlSchemaFreeParserCtxt(ctxt);
            db_ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            db_theirs.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        }
        double da = median(db_ours), dbt = median(db_theirs);
        std::printf("DocBook 5 schema compilation, median of %d rounds\n", rounds);
        std::printf("  libquorvel quorvel_xsd_compile_file  %8.3f ms\n", da);
        std::printf("  libxml2    xmlSchemaParse            %8.3f ms\n", dbt);
        std::printf("  ratio (libxml2 / libquorvel)         %8.2f\n", dbt / da);
    } else {
        std::printf("DocBook 5 row skipped: %s is not installed (docbook5-xml)\n", docbook);
    }

    // The chain rows: fewer rounds, each compile is larger.
    const int chain_rounds = std::max(3, rounds / 5);
    // The lengths are four times apart, so a growth near 4 indicates linear cost and a growth near
    // 16 indicates quadratic cost.
    const int lengths[] = {2000, 8000};
    double chain_ms[2] = {0, 0};
    std::printf("Chain of complex types extending each other, median of %d rounds\n", chain_rounds);
    for (int i = 0; i < 2; i++) {
        const std::string text = extension_chain(lengths[i]);
        std::vector<double> times;
        for (int r = 0; r < chain_rounds; r++) {
            auto t0 = std::chrono::steady_clock::now();
            // Compiles from the in-memory buffer with its explicit length; no file is involved.
            quorvel_xsd* x = quorvel_xsd_compile(text.data(), text.size(), &status);
            auto t1 = std::chrono::steady_clock::now();
            if (!x || status != 0) {
                std::fprintf(stderr, "libquorvel refuses the chain: %s\n", x ? quorvel_xsd_error(x) : "no handle");
                return 1;
            }
            quorvel_xsd_free(x);
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        chain_ms[i] = median(times);
        std::printf("  libquorvel %5d types                  %8.3f ms\n", lengths[i], chain_ms[i]);
    }
    std::printf("  growth for 4x the types (linear: ~4)    %8.2f\n", chain_ms[1] / chain_ms[0]);

    // Validation of an element of the chain's last type holding every
    // optional child: each child should cost the step to the next one, not
    // a pass over all the particles still to come.
    double valid_ms[2] = {0, 0};
    // Validation is cheaper, so it takes at least 11 rounds, or the requested count if larger.
    const int valid_rounds = std::max(11, rounds);
    std::printf("An element of the chain's last type with every child, validation, median of %d rounds\n",
                valid_rounds);
    for (int i = 0; i < 2; i++) {
        const std::string text = extension_chain(lengths[i]);
        // The schema and the document are each built once per length, and only
        // quorvel_xsd_validate is timed below.
        quorvel_xsd* x = quorvel_xsd_compile(text.data(), text.size(), &status);
        // Children are written in chain order x0 … x(n-1). An extension places the base's content
        // before its own, so this is the only order the sequence accepts.
        std::string doc = "<r>";
        for (int k = 0; k < lengths[i]; k++) doc += "<x" + std::to_string(k) + "/>";
        doc += "</r>";
        quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), &status);
        // An untimed validation first confirms that the instance is accepted. A null handle, a
        // null document or any result other than 1 stops the program.
        if (!x || !d || quorvel_xsd_validate(x, d) != 1) {
            std::fprintf(stderr, "libquorvel does not validate the chain's instance\n");
            return 1;
        }
        std::vector<double> times;
        for (int r = 0; r < valid_rounds; r++) {
            auto t0 = std::chrono::steady_clock::now();
            int v = quorvel_xsd_validate(x, d);
            auto t1 = std::chrono::steady_clock::now();
            // Any non-1 result in a timed round exits with status 1 and prints nothing.
            if (v != 1) return 1;
            times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        quorvel_document_free(d);
        quorvel_xsd_free(x);
        valid_ms[i] = median(times);
        std::printf("  libquorvel %5d children               %8.3f ms\n", lengths[i], valid_ms[i]);
    }
    // As with the compile table, about 4 means each child costs a constant step and about 16 means
    // cost grows with the children still to come.
    std::printf("  growth for 4x the children (linear: ~4) %8.2f\n", valid_ms[1] / valid_ms[0]);
    return 0;
}
