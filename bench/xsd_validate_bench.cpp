// XML Schema validation beside libxml2's xmlSchemaValidateDoc: generated
// order records of about 10 and 100 MB against a schema with typed
// attributes, enumerations, patterns, bounded and unbounded occurrences, a
// key and a keyref. Each library parses the same bytes once; what is timed
// is validation alone (median of the rounds). Memory: peak resident size
// growth during the validations of each library, measured in a child
// process per library so the two do not mix.
// Then rows for wide shapes: a repeated choice of 10,000 and 40,000
// elements and as many optional attributes (time only).
// Run: ./build/bench/quorvel_xsd_validate_bench [rounds] [sizes in MB, e.g. 10,100]
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quorvel.h"

namespace {

// Raw string, so sizeof kSchema - 1 is its length without the closing NUL. The key makes each
// order's id unique, and the keyref requires every payment's order attribute to equal one of those
// ids. The id is also xs:ID, so it must be an NCName; the generator's "o" prefix keeps it from
// starting with a digit.
const char kSchema[] = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:bench:orders"
           xmlns:o="urn:bench:orders" elementFormDefault="qualified">
  <xs:simpleType name="Sku"><xs:restriction base="xs:string"><xs:pattern value="[A-Z]{3}-[0-9]{5}"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Status"><xs:restriction base="xs:token">
    <xs:enumeration value="open"/><xs:enumeration value="paid"/><xs:enumeration value="shipped"/><xs:enumeration value="closed"/>
  </xs:restriction></xs:simpleType>
  <xs:simpleType name="Qty"><xs:restriction base="xs:int"><xs:minInclusive value="1"/><xs:maxInclusive value="999"/></xs:restriction></xs:simpleType>
  <xs:simpleType name="Money"><xs:restriction base="xs:decimal"><xs:minInclusive value="0"/><xs:fractionDigits value="2"/></xs:restriction></xs:simpleType>
  <xs:complexType name="Address"><xs:sequence>
    <xs:element name="street" type="xs:string"/>
    <xs:element name="city" type="xs:string"/>
    <xs:element name="zip"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{5}"/></xs:restriction></xs:simpleType></xs:element>
    <xs:element name="country" type="xs:string" minOccurs="0"/>
  </xs:sequence></xs:complexType>
  <xs:complexType name="Line"><xs:sequence>
    <xs:element name="sku" type="o:Sku"/>
    <xs:element name="qty" type="o:Qty"/>
    <xs:element name="price" type="o:Money"/>
    <xs:element name="note" type="xs:string" minOccurs="0" maxOccurs="3"/>
  </xs:sequence><xs:attribute name="no" type="xs:positiveInteger" use="required"/></xs:complexType>
  <xs:complexType name="Order"><xs:sequence>
    <xs:element name="customer" type="xs:string"/>
    <xs:element name="date" type="xs:date"/>
    <xs:element name="ship" type="o:Address"/>
    <xs:element name="line" type="o:Line" maxOccurs="unbounded"/>
  </xs:sequence>
    <xs:attribute name="id" type="xs:ID" use="required"/>
    <xs:attribute name="status" type="o:Status" use="required"/>
    <xs:attribute name="priority" type="xs:boolean"/>
  </xs:complexType>
  <xs:complexType name="Ref"><xs:attribute name="order" type="xs:string" use="required"/><xs:attribute name="amount" type="o:Money"/></xs:complexType>
  <xs:element name="orders">
    <xs:complexType><xs:sequence>
      <xs:element name="order" type="o:Order" maxOccurs="unbounded"/>
      <xs:element name="payment" type="o:Ref" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence></xs:complexType>
    <xs:key name="orderKey"><xs:selector xpath="o:order"/><xs:field xpath="@id"/></xs:key>
    <xs:keyref name="paymentRef" refer="o:orderKey"><xs:selector xpath="o:payment"/><xs:field xpath="@order"/></xs:keyref>
  </xs:element>
</xs:schema>
)";

// Exactly the four values the Status enumeration allows, indexed by n % 4 so they appear in turn.
const char* const kStatus[] = {"open", "paid", "shipped", "closed"};

// Appends whole orders until the text reaches bytes, so the last order can overshoot, and the
// payments come after that; the result is always somewhat larger than asked. Order 0, for example,
// gets id o0, status open, priority true (0 % 7 == 0) and date 2024-01-01.
std::string records(size_t bytes) {
    std::string s = "<?xml version=\"1.0\"?>\n<orders xmlns=\"urn:bench:orders\">\n";
    size_t n = 0;
    while (s.size() < bytes) {
        char buf[1024];
        // Each field stays inside its facet: month 1..12, day 1..28, zip five digits from n %
        // 100000, street number below 999.
        std::snprintf(buf, sizeof buf,
                      "<order id=\"o%zu\" status=\"%s\"%s><customer>Customer %zu</customer><date>2024-%02zu-%02zu</date>"
                      "<ship><street>%zu Main Street</street><city>Springfield</city><zip>%05zu</zip></ship>\n",
                      n, kStatus[n % 4], n % 7 == 0 ? " priority=\"true\"" : "", n, 1 + n % 12, 1 + n % 28, n % 999,
                      n % 100000);
        s += buf;
        // One to four lines per order, from 1 + n % 4; order 5 gets two. Only the first line
        // carries a note, well under the three allowed.
        for (size_t l = 0; l < 1 + n % 4; l++) {
            std::snprintf(buf, sizeof buf,
                          "  <line no=\"%zu\"><sku>ABC-%05zu</sku><qty>%zu</qty><price>%zu.%02zu</price>%s</line>\n", l + 1,
                          (n * 7 + l) % 100000, 1 + (n + l) % 50, 1 + n % 500, n % 100,
                          l == 0 ? "<note>fragile</note>" : "");
            s += buf;
        }
        s += "</order>\n";
        n++;
    }
    // Payments follow all orders because the root's sequence puts them last. Ids 0, 3, 6 … below n
    // all name existing orders, so the keyref holds.
    for (size_t i = 0; i < n; i += 3) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "<payment order=\"o%zu\" amount=\"%zu.50\"/>\n", i, i % 900);
        s += buf;
    }
    s += "</orders>\n";
    return s;
}

// ru_maxrss is the process's high-water mark in kilobytes on Linux and never falls. A difference
// of two readings is growth of that peak only: zero if validation stays below what compiling and
// parsing already reached.
long peak_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The upper middle for an even count (four values give index 2); 0 when no round ran.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One library's rounds in a child process: writes "median_ms peak_growth_kb ok".
void run_child(int which, const std::string& doc, int rounds, int fd) {
    double ms = 0;
    long before = 0, after = 0;
    int ok = 0;
    std::vector<double> times;
    if (which == 0) {
        int status = 0;
        quorvel_xsd* x = quorvel_xsd_compile(kSchema, sizeof kSchema - 1, &status);
        quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), &status);
        // Read after compiling and parsing, so their memory stays out of the growth.
        before = peak_rss_kb();
        for (int r = 0; r < rounds; r++) {
            auto t0 = std::chrono::steady_clock::now();
            ok = quorvel_xsd_validate(x, d);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        after = peak_rss_kb();
        // On an invalid verdict, reports only the first recorded error.
        if (ok != 1 && quorvel_xsd_error_count(x)) std::fprintf(stderr, "quorvel: %s\n", quorvel_xsd_error_at(x, 0));
        quorvel_document_free(d);
        quorvel_xsd_free(x);
    } else {
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(kSchema, sizeof kSchema - 1);
        xmlSchemaPtr schema = xmlSchemaParse(pc);
        xmlDocPtr d = xmlReadMemory(doc.data(), int(doc.size()), "orders.xml", nullptr, XML_PARSE_HUGE);
        before = peak_rss_kb();
        for (int r = 0; r < rounds; r++) {
            // A fresh validation context per round, created and freed outside the timed span.
            xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
            auto t0 = std::chrono::steady_clock::now();
            // libxml2 returns 0 for valid, a positive count for invalid and a negative value on
            // internal error; only 0 becomes 1, matching this library's valid verdict.
            ok = xmlSchemaValidateDoc(vc, d) == 0 ? 1 : 0;
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            xmlSchemaFreeValidCtxt(vc);
        }
        after = peak_rss_kb();
        xmlFreeDoc(d);
        xmlSchemaFree(schema);
        xmlSchemaFreeParserCtxt(pc);
    }
    ms = median(times);
    char out[128];
    // Three fields in the order the parent's sscanf reads them back.
    int n = std::snprintf(out, sizeof out, "%.2f %ld %d\n", ms, after - before, ok);
    // A single write; the parent does a single read of up to 127 bytes.
    if (write(fd, out, size_t(n)) < 0) std::perror("write");
}

// Wide shapes: a repeated choice of n elements with n children, and n
// optional attributes all present. Each costs time linear (or n log n) in
// n; the rows at two sizes show the growth.
std::string wide_choice_schema(int n) {
    // No target namespace and untyped elements, so any content is accepted; n = 3 declares e0, e1
    // and e2 in one repeated choice.
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='r'><xs:complexType>"
                    "<xs:choice maxOccurs='unbounded'>";
    for (int i = 0; i < n; i++) s += "<xs:element name='e" + std::to_string(i) + "'/>";
    return s + "</xs:choice></xs:complexType></xs:element></xs:schema>";
}

std::string wide_choice_doc(int n) {
    std::string s = "<r>";
    // 7919 shares no factor with 10000 or 40000, so i * 7919 % n visits each index once in
    // scattered order; for n = 10000, i = 1 gives e7919 and i = 2 gives e5838. The product stays
    // below 2^31 for i under 40000.
    for (int i = 0; i < n; i++) s += "<e" + std::to_string((i * 7919) % n) + "/>";
    return s + "</r>";
}

std::string wide_attributes_schema(int n) {
    std::string s = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='r'><xs:complexType>";
    // Untyped attributes take any simple value, so 'v' is valid for each.
    for (int i = 0; i < n; i++) s += "<xs:attribute name='a" + std::to_string(i) + "'/>";
    return s + "</xs:complexType></xs:element></xs:schema>";
}

std::string wide_attributes_doc(int n) {
    std::string s = "<r";
    // Every declared attribute appears once, in declaration order.
    for (int i = 0; i < n; i++) s += " a" + std::to_string(i) + "='v'";
    return s + "/>";
}

// Median validation time of one library on a schema and a document.
double time_shape(int which, const std::string& schema, const std::string& doc, int rounds, int* ok) {
    // Same timing as run_child, but in this process and without a memory reading; compiling and
    // parsing happen before the loop and are not timed.
    std::vector<double> times;
    if (which == 0) {
        int status = 0;
        quorvel_xsd* x = quorvel_xsd_compile(schema.data(), schema.size(), &status);
        quorvel_document* d = quorvel_parse_string(doc.data(), doc.size(), &status);
        for (int r = 0; r < rounds; r++) {
            auto t0 = std::chrono::steady_clock::now();
            *ok = quorvel_xsd_validate(x, d);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        quorvel_document_free(d);
        quorvel_xsd_free(x);
    } else {
        // The schema length is narrowed to int for libxml2's signature.
        xmlSchemaParserCtxtPtr pc = xmlSchemaNewMemParserCtxt(schema.data(), int(schema.size()));
        xmlSchemaPtr parsed = xmlSchemaParse(pc);
        xmlDocPtr d = xmlReadMemory(doc.data(), int(doc.size()), "wide.xml", nullptr, XML_PARSE_HUGE);
        for (int r = 0; r < rounds; r++) {
            xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(parsed);
            auto t0 = std::chrono::steady_clock::now();
            *ok = xmlSchemaValidateDoc(vc, d) == 0 ? 1 : 0;
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            xmlSchemaFreeValidCtxt(vc);
        }
        xmlFreeDoc(d);
        xmlSchemaFree(parsed);
        xmlSchemaFreeParserCtxt(pc);
    }
    return median(times);
}

// Outer loop over sizes, then shape, then library; the name column becomes e.g. "choice10k", and
// "-" fills the memory column.
void wide_rows(int rounds) {
    for (int n : {10000, 40000}) {
        const std::string shapes[2][2] = {{wide_choice_schema(n), wide_choice_doc(n)},
                                          {wide_attributes_schema(n), wide_attributes_doc(n)}};
        for (int shape = 0; shape < 2; shape++)
            for (int which = 0; which < 2; which++) {
                int ok = 0;
                double ms = time_shape(which, shapes[shape][0], shapes[shape][1], rounds, &ok);
                std::printf("%-8s %-10s %12.1f %16s %6d\n",
                            ((shape == 0 ? "choice" : "attrs") + std::to_string(n / 1000) + "k").c_str(),
                            which == 0 ? "quorvel" : "libxml2", ms, "-", ok);
                // Flushed per row so results appear while the larger sizes are still running.
                std::fflush(stdout);
            }
    }
}

}  // namespace

// Size rows come first, each library in its own forked child, then the wide rows in this process.
int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    std::string sizes = argc > 2 ? argv[2] : "10,100";
    std::printf("%-8s %-10s %12s %16s %6s\n", "size", "library", "median ms", "peak growth MB", "valid");
    size_t pos = 0;
    while (pos < sizes.size()) {
        size_t comma = sizes.find(',', pos);
        if (comma == std::string::npos) comma = sizes.size();
        // A part that is not a number parses as 0.
        size_t mb = std::strtoul(sizes.substr(pos, comma - pos).c_str(), nullptr, 10);
        pos = comma + 1;
        // Sizes are taken in mebibytes: "10" asks for 10485760 bytes. The text is built once in
        // the parent, so both children validate the same bytes.
        std::string doc = records(mb << 20);
        for (int which = 0; which < 2; which++) {
            int fds[2];
            // A new pipe per child carries its single result line back.
            if (pipe(fds) != 0) return 1;
            pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                run_child(which, doc, rounds, fds[1]);
                // _exit skips stdio flushing, so the child does not write the header line still
                // buffered from before fork a second time.
                _exit(0);
            }
            // The parent drops its write end so read returns 0 if the child exits without writing.
            close(fds[1]);
            char buf[128] = {0};
            ssize_t got = read(fds[0], buf, sizeof buf - 1);
            close(fds[0]);
            waitpid(pid, nullptr, 0);
            double ms = 0;
            long kb = 0;
            int ok = 0;
            // If nothing arrived, the row shows zeros.
            if (got > 0) std::sscanf(buf, "%lf %ld %d", &ms, &kb, &ok);
            // The label is the generated size rounded down to whole mebibytes, not the size
            // requested.
            std::printf("%-8s %-10s %12.1f %16.1f %6d\n", (std::to_string(doc.size() >> 20) + "MB").c_str(),
                        which == 0 ? "quorvel" : "libxml2", ms, double(kb) / 1024.0, ok);
            std::fflush(stdout);
        }
    }
    wide_rows(rounds);
    return 0;
}
