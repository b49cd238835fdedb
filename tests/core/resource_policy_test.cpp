// The per-thread resource policy: every loader that reads files for an
// expression, a schema or a document, and the environment functions, under
// each policy and each way out of a confined folder; plus the setter's
// checks, its per-thread scope, and devices and pipes that are never read.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "quorvel.h"
#include "core/resource_policy.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"
#include "support/scratch_dir.h"

namespace {

constexpr const char* kEnvName = "QUORVEL_POLICY_PROBE";

// A scratch tree: base/ is the confined folder, outside/ its sibling. Each
// resource exists inside (value "in") and outside (value "out"), and
// base/link.* and base/near.* are symbolic links to the outside and the
// inside copy.
struct tree {
    scratch_dir scratch{"quorvel_policy"};
    std::string root, base, outside;

    tree() {
        if (!scratch.ok()) return;
        root = scratch.path;
        base = scratch.folder("base");
        outside = scratch.folder("outside");
        for (const char* where : {"in", "out"}) {
            const std::string dir = std::string(where) == "in" ? base : outside;
            const std::string v = where;
            write(dir + "/r.xml", "<r><v>" + v + "</v></r>");
            write(dir + "/r.txt", v + "\nsecond\n");
            write(dir + "/r.json", "{\"v\": \"" + v + "\"}");
            // An included grammar and a referenced pattern, each naming the
            // element it allows after where it lies.
            write(dir + "/r.inc.rng",
                  "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><start><element name='" + v +
                      "'><empty/></element></start></grammar>");
            write(dir + "/r.ext.rng",
                  "<element name='" + v + "' xmlns='http://relaxng.org/ns/structure/1.0'><empty/></element>");
            // A stylesheet module whose named template writes where it lies.
            write(dir + "/r.xsl", "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                                  "<xsl:template name='v'>" + v + "</xsl:template></xsl:stylesheet>");
            // A schema document for every XML Schema include kind.
            write(dir + "/r.xsd",
                  "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='" + v + "'/></xs:schema>");
        }
        for (const char* ext : {"xml", "txt", "json", "inc.rng", "ext.rng", "xsl", "xsd"}) {
            link(outside + "/r." + ext, base + "/link." + ext);
            link(base + "/r." + ext, base + "/near." + ext);
        }
    }
    void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    void link(const std::string& target, const std::string& path) {
        // A link that cannot be made makes the cases that use it fail on their own.
        [[maybe_unused]] int made = symlink(target.c_str(), path.c_str());
    }
};

// Resets the calling thread to the default policy when a case ends.
struct policy_reset {
    ~policy_reset() { quorvel_set_resource_policy(QUORVEL_RESOURCES_ALL, nullptr); }
};

std::string take(char* s) {
    std::string out = s ? s : "";
    quorvel_free_string(s);
    return out;
}

// What a failed load says: "refused" when the policy refused it.
std::string failure(const char* message) {
    std::string m = message ? message : "";
    return m.find("resource policy") == std::string::npos ? "failed: " + m : "refused";
}

// The string value of an XPath expression, or its failure as "refused" or
// "failed" and the error code.
std::string xpath(const std::string& expression) {
    quorvel_document* doc = quorvel_parse_string("<x/>", 4, nullptr);
    quorvel_xpath_context context;
    EXPECT_TRUE(xpath_context_init(&context, doc, xpath_document_node(doc)));
    char message[256];
    quorvel_xpath_ast_node* tree = xpath_parse_text(expression.data(), expression.size(), message, sizeof message);
    std::string out;
    if (!tree) {
        out = std::string("syntax: ") + message;
    } else {
        quorvel_xpath_result* r = evaluate_expr(&context, tree);
        if (r) out = take(quorvel_xpath_result_string(r));
        else out = (std::strstr(context.error, "resource policy") ? "refused " : "failed ") + std::string(context.error_code);
        xpath_result_free(r);
        ast_node_free(tree);
    }
    xpath_context_cleanup(&context);
    quorvel_document_free(doc);
    return out;
}

std::string xquery(const std::string& query) {
    quorvel_document* doc = quorvel_parse_string("<x/>", 4, nullptr);
    quorvel_xquery* q = quorvel_xquery_parse(query.data(), query.size());
    quorvel_xpath_result* r = q ? quorvel_xquery_eval(q, doc, nullptr) : nullptr;
    std::string out = r ? take(quorvel_xpath_result_string(r)) : failure(quorvel_last_error());
    quorvel_xpath_result_free(r);
    quorvel_xquery_free(q);
    quorvel_document_free(doc);
    return out;
}

// A Schematron assert that holds when the document can be read.
std::string schematron(const std::string& path) {
    const std::string text = "<sch:schema xmlns:sch='http://purl.oclc.org/dsdl/schematron'><sch:pattern>"
                             "<sch:rule context='/'><sch:assert test=\"doc('" + path +
                             "')//v\">unread</sch:assert></sch:rule></sch:pattern></sch:schema>";
    int status = 0;
    quorvel_schematron* schema = quorvel_schematron_parse(text.data(), text.size(), &status);
    quorvel_document* doc = quorvel_parse_string("<x/>", 4, nullptr);
    std::string out = !schema ? "no schema" : quorvel_schematron_valid(schema, doc) ? "valid" : "invalid";
    quorvel_document_free(doc);
    quorvel_schematron_free(schema);
    return out;
}

// Loads a schema file written into the base folder (the caller's own file,
// read under every policy) that includes or references href; a loaded
// grammar says which element it allows.
std::string relaxng(const tree& t, const std::string& body) {
    const std::string main = t.base + "/main.rng";
    std::ofstream(main, std::ios::binary) << body;
    int status = 0;
    quorvel_rng* rng = quorvel_rng_parse_file(main.c_str(), &status);
    std::string out;
    if (!rng) {
        out = failure(quorvel_last_error());
        if (out.rfind("refused", 0) == 0) out = "refused " + std::to_string(status);
    } else {
        for (const char* name : {"in", "out"}) {
            std::string text = std::string("<") + name + "/>";
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
            if (quorvel_rng_validate(rng, doc) == 1) out = name;
            quorvel_document_free(doc);
        }
    }
    quorvel_rng_free(rng);
    std::remove(main.c_str());
    return out;
}

std::string relaxng_include(const tree& t, const std::string& href) {
    return relaxng(t, "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><include href='" + href + "'/></grammar>");
}

std::string relaxng_external(const tree& t, const std::string& href) {
    return relaxng(t, "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><start><externalRef href='" + href +
                          "'/></start></grammar>");
}

// Compiles a schema file written into the base folder (the caller's own
// file, read under every policy) whose element (include, import, redefine
// or override) names the path; the schema then says which element it
// allows. Locations are relative to the schema's folder.
std::string xsd(const tree& t, const char* kind, const std::string& path, std::string* message = nullptr) {
    std::string location = path;
    if (location.rfind(t.base + "/", 0) == 0)
        location = location.substr(t.base.size() + 1);
    else if (location.rfind(t.outside + "/", 0) == 0)
        location = "../outside/" + location.substr(t.outside.size() + 1);
    const bool import = std::strcmp(kind, "import") == 0;
    const std::string main = t.base + "/main.xsd";
    std::ofstream(main, std::ios::binary)
        << "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' version='1.1'"
        << (import ? " targetNamespace='urn:main'" : "") << "><xs:" << kind << " schemaLocation='" << location
        << "'/></xs:schema>";
    int status = 0;
    quorvel_xsd* x = quorvel_xsd_compile_file(main.c_str(), &status);
    std::string out;
    // The message names the element that named the file ("line 1, column
    // C: "): the checks here are about what it says of the file.
    const char* m = x ? quorvel_xsd_error(x) : nullptr;
    if (m && std::strncmp(m, "line 1, column ", 15) == 0 && std::strstr(m, ": ")) m = std::strstr(m, ": ") + 2;
    if (message) *message = m ? m : "";
    if (!x || status != 0) {
        out = failure(m);
        if (out.rfind("refused", 0) == 0) out = "refused " + std::to_string(status);
    } else {
        for (const char* name : {"in", "out"}) {
            std::string text = std::string("<") + name + "/>";
            quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
            if (quorvel_xsd_validate(x, doc) == 1) out = name;
            quorvel_document_free(doc);
        }
    }
    quorvel_xsd_free(x);
    std::remove(main.c_str());
    return out;
}

// A text include read by the library itself (no loader given).
std::string xinclude(const tree& t, const std::string& href) {
    const std::string text = "<r xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='" + href +
                             "' parse='text'/></r>";
    quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
    int rc = quorvel_xinclude_process(doc, (t.base + "/doc.xml").c_str());
    std::string out;
    if (rc != 0) {
        out = failure(quorvel_last_error());
        if (out.rfind("refused", 0) == 0) out = "refused " + std::to_string(rc);
    } else {
        quorvel_xpath_result* r = quorvel_xpath_eval(doc, nullptr, "substring-before(/r, codepoints-to-string(10))");
        out = r ? take(quorvel_xpath_result_string(r)) : "no result";
        quorvel_xpath_result_free(r);
    }
    quorvel_document_free(doc);
    return out;
}

// The text a stylesheet around body writes for <x/>, or its failure.
std::string xslt(const std::string& body) {
    const std::string text = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                             "<xsl:output method='text'/>" + body + "</xsl:stylesheet>";
    quorvel_xslt* x = quorvel_xslt_parse(text.data(), text.size());
    if (!x) return failure(quorvel_last_error());
    quorvel_document* doc = quorvel_parse_string("<x/>", 4, nullptr);
    char* out = quorvel_xslt_apply_string(x, doc);
    std::string shown = out ? take(out) : failure(quorvel_last_error());
    quorvel_document_free(doc);
    quorvel_xslt_free(x);
    return shown;
}

std::string xslt_module(const std::string& kind, const std::string& href) {
    return xslt("<xsl:" + kind + " href='" + href + "'/><xsl:template match='/'><xsl:call-template name='v'/>"
                "</xsl:template>");
}

// A loader: how it reads the file of a stem ("r", "link" ...) with a path
// built by the case, and what it gives for the inside file, the outside one
// and a refused one.
struct loader {
    const char* name;
    const char* ext;  // the extension of the file it reads
    std::function<std::string(const tree&, const std::string& path)> load;
    const char* in;
    const char* out;
    const char* refused;
};

const loader kLoaders[] = {
    {"XPathDoc", "xml", [](const tree&, const std::string& p) { return xpath("string(doc('" + p + "')//v)"); }, "in",
     "out", "refused FODC0002"},
    {"XPathDocAvailable", "xml", [](const tree&, const std::string& p) { return xpath("doc-available('" + p + "')"); },
     "true", "true", "false"},
    {"XPathUnparsedText", "txt",
     [](const tree&, const std::string& p) { return xpath("substring-before(unparsed-text('" + p + "'), codepoints-to-string(10))"); },
     "in", "out", "refused FOUT1170"},
    {"XPathUnparsedTextAvailable", "txt",
     [](const tree&, const std::string& p) { return xpath("unparsed-text-available('" + p + "')"); }, "true", "true",
     "false"},
    {"XPathUnparsedTextLines", "txt",
     [](const tree&, const std::string& p) { return xpath("unparsed-text-lines('" + p + "')[1]"); }, "in", "out",
     "refused FOUT1170"},
    {"XPathJsonDoc", "json", [](const tree&, const std::string& p) { return xpath("json-doc('" + p + "')?v"); }, "in",
     "out", "refused FOUT1170"},
    // The environment does not depend on the path: only ALL shows it.
    {"XPathEnvironmentVariable", "txt",
     [](const tree&, const std::string&) { return xpath(std::string("string(environment-variable('") + kEnvName + "'))"); },
     "", "seen", ""},
    {"XPathAvailableEnvironmentVariables", "txt",
     [](const tree&, const std::string&) { return xpath(std::string("available-environment-variables() = '") + kEnvName + "'"); },
     "false", "true", "false"},
    {"XQueryDoc", "xml", [](const tree&, const std::string& p) { return xquery("string(doc('" + p + "')//v)"); }, "in",
     "out", "refused"},
    {"SchematronAssertDoc", "xml", [](const tree&, const std::string& p) { return schematron(p); }, "valid", "valid",
     "invalid"},
    {"RelaxngInclude", "inc.rng", relaxng_include, "in", "out", "refused -2"},
    {"RelaxngExternalRef", "ext.rng", relaxng_external, "in", "out", "refused -2"},
    {"XIncludeDefaultLoader", "txt", xinclude, "in", "out", "refused -7"},
    {"XsltDocument", "xml",
     [](const tree&, const std::string& p) { return xslt("<xsl:template match='/'><xsl:value-of select=\"document('" + p + "')//v\"/></xsl:template>"); },
     "in", "out", "refused"},
    {"XsltDocumentOfANode", "xml",
     [](const tree&, const std::string& p) {
         return xslt("<xsl:variable name='h'><h>" + p + "</h></xsl:variable>"
                     "<xsl:template match='/'><xsl:value-of select=\"document(exslt:node-set($h)/h)//v\" "
                     "xmlns:exslt='http://exslt.org/common'/></xsl:template>");
     },
     "in", "out", "refused"},
    {"XsltEvaluateDocument", "xml",
     [](const tree&, const std::string& p) {
         return xslt("<xsl:template match='/'><xsl:evaluate xpath=\"&quot;document('" + p + "')//v&quot;\"/></xsl:template>");
     },
     "in", "out", "refused"},
    {"XsltInclude", "xsl", [](const tree&, const std::string& p) { return xslt_module("include", p); }, "in", "out",
     "refused"},
    {"XsltImport", "xsl", [](const tree&, const std::string& p) { return xslt_module("import", p); }, "in", "out",
     "refused"},
    {"XsdInclude", "xsd", [](const tree& t, const std::string& p) { return xsd(t, "include", p); }, "in", "out",
     "refused -2"},
    {"XsdImport", "xsd", [](const tree& t, const std::string& p) { return xsd(t, "import", p); }, "in", "out",
     "refused -2"},
    {"XsdRedefine", "xsd", [](const tree& t, const std::string& p) { return xsd(t, "redefine", p); }, "in", "out",
     "refused -2"},
    {"XsdOverride", "xsd", [](const tree& t, const std::string& p) { return xsd(t, "override", p); }, "in", "out",
     "refused -2"},
};

enum class expect { in, out, refused };

// A policy and a path to one of the tree's files.
struct scenario {
    const char* name;
    int policy;
    std::function<std::string(const tree&, const std::string& ext)> path;
    expect outcome;
};

const scenario kScenarios[] = {
    {"AllReadsAnywhere", QUORVEL_RESOURCES_ALL, [](const tree& t, const std::string& e) { return t.outside + "/r." + e; },
     expect::out},
    {"ConfinedInside", QUORVEL_RESOURCES_CONFINED,
     [](const tree& t, const std::string& e) { return t.base + "/r." + e; }, expect::in},
    {"ConfinedLinkWithin", QUORVEL_RESOURCES_CONFINED,
     [](const tree& t, const std::string& e) { return t.base + "/near." + e; }, expect::in},
    {"ConfinedAbsoluteOutside", QUORVEL_RESOURCES_CONFINED,
     [](const tree& t, const std::string& e) { return t.outside + "/r." + e; }, expect::refused},
    {"ConfinedDotDot", QUORVEL_RESOURCES_CONFINED,
     [](const tree& t, const std::string& e) { return t.base + "/../outside/r." + e; }, expect::refused},
    {"ConfinedSymlinkOut", QUORVEL_RESOURCES_CONFINED,
     [](const tree& t, const std::string& e) { return t.base + "/link." + e; }, expect::refused},
    {"NoneInside", QUORVEL_RESOURCES_NONE, [](const tree& t, const std::string& e) { return t.base + "/r." + e; },
     expect::refused},
};

struct policy_case {
    const loader* load;
    const scenario* when;
};

void PrintTo(const policy_case& c, std::ostream* os) { *os << c.load->name << " / " << c.when->name; }

class ResourcePolicyLoaders : public ::testing::TestWithParam<policy_case> {
protected:
    static void SetUpTestSuite() { setenv(kEnvName, "seen", 1); }
    static void TearDownTestSuite() { unsetenv(kEnvName); }
};

TEST_P(ResourcePolicyLoaders, ReadsOnlyWhatThePolicyAllows) {
    const loader& l = *GetParam().load;
    const scenario& s = *GetParam().when;
    tree t;
    ASSERT_FALSE(t.root.empty());
    policy_reset reset;
    ASSERT_EQ(quorvel_set_resource_policy(s.policy, t.base.c_str()), QUORVEL_OK);
    const char* expected = s.outcome == expect::in ? l.in : s.outcome == expect::out ? l.out : l.refused;
    EXPECT_EQ(l.load(t, s.path(t, l.ext)), expected);
}

std::vector<policy_case> all_cases() {
    std::vector<policy_case> cases;
    for (const loader& l : kLoaders)
        for (const scenario& s : kScenarios) cases.push_back({&l, &s});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, ResourcePolicyLoaders, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<policy_case>& info) {
                             return std::string(info.param.load->name) + "_" + info.param.when->name;
                         });

// A refused path says so, and names nothing about what lies outside: a
// missing file outside reads as refused, a missing one inside as missing.
TEST(ResourcePolicy, RefusalMessages) {
    tree t;
    ASSERT_FALSE(t.root.empty());
    policy_reset reset;
    ASSERT_EQ(quorvel_set_resource_policy(QUORVEL_RESOURCES_CONFINED, t.base.c_str()), QUORVEL_OK);
    quorvel_document* doc = quorvel_parse_string("<x/>", 4, nullptr);
    struct row {
        std::string expression, message;
    } rows[] = {
        {"doc('" + t.outside + "/r.xml')", "doc(): cannot read " + t.outside + "/r.xml: refused by the resource policy"},
        {"doc('" + t.outside + "/nothing.xml')",
         "doc(): cannot read " + t.outside + "/nothing.xml: refused by the resource policy"},
        {"doc('" + t.base + "/nothing.xml')", "doc(): cannot read " + t.base + "/nothing.xml: No such file or directory"},
        {"unparsed-text('/etc/passwd')", "unparsed-text(): cannot read /etc/passwd: refused by the resource policy"},
        {"json-doc('/proc/self/maps')", "json-doc(): cannot read /proc/self/maps: refused by the resource policy"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expression);
        EXPECT_EQ(quorvel_xpath_eval(doc, nullptr, r.expression.c_str()), nullptr);
        EXPECT_EQ(std::string(quorvel_document_last_error(doc)), r.message);
    }
    quorvel_document_free(doc);

    // A schema document outside says the same whether it exists or not.
    for (const char* location : {"../outside/r.xsd", "../outside/nothing.xsd", "../../../../etc/passwd"}) {
        SCOPED_TRACE(location);
        std::string message;
        EXPECT_EQ(xsd(t, "include", location, &message), "refused -2");
        EXPECT_EQ(message, std::string("src-include: the document '") + location +
                               "' named by include cannot be read: refused by the resource policy");
    }

    // The files a caller names itself are read under every policy.
    ASSERT_EQ(quorvel_set_resource_policy(QUORVEL_RESOURCES_NONE, nullptr), QUORVEL_OK);
    quorvel_document* own = quorvel_parse_file((t.outside + "/r.xml").c_str(), nullptr);
    EXPECT_NE(own, nullptr);
    quorvel_document_free(own);
}

TEST(ResourcePolicy, SetterChecksItsArguments) {
    tree t;
    ASSERT_FALSE(t.root.empty());
    policy_reset reset;
    const std::string file = t.base + "/r.xml";
    struct row {
        const char* name;
        int policy;
        const char* base;
        int status;
        int after;  // the policy in force afterwards
    } rows[] = {
        {"unknown value", 3, t.base.c_str(), QUORVEL_ERR_INVALID_ARGUMENT, QUORVEL_RESOURCES_NONE},
        {"negative value", -1, nullptr, QUORVEL_ERR_INVALID_ARGUMENT, QUORVEL_RESOURCES_NONE},
        {"confined without a base", QUORVEL_RESOURCES_CONFINED, nullptr, QUORVEL_ERR_NULL_ARGUMENT,
         QUORVEL_RESOURCES_NONE},
        {"confined to a missing folder", QUORVEL_RESOURCES_CONFINED, "/nonexistent/quorvel", QUORVEL_ERR_INVALID_ARGUMENT,
         QUORVEL_RESOURCES_NONE},
        {"confined to a file", QUORVEL_RESOURCES_CONFINED, file.c_str(), QUORVEL_ERR_INVALID_ARGUMENT,
         QUORVEL_RESOURCES_NONE},
        {"confined to an empty path", QUORVEL_RESOURCES_CONFINED, "", QUORVEL_ERR_INVALID_ARGUMENT,
         QUORVEL_RESOURCES_NONE},
        {"confined to a folder", QUORVEL_RESOURCES_CONFINED, t.base.c_str(), QUORVEL_OK, QUORVEL_RESOURCES_CONFINED},
        {"all without a base", QUORVEL_RESOURCES_ALL, nullptr, QUORVEL_OK, QUORVEL_RESOURCES_ALL},
        {"none without a base", QUORVEL_RESOURCES_NONE, nullptr, QUORVEL_OK, QUORVEL_RESOURCES_NONE},
    };
    EXPECT_EQ(quorvel_get_resource_policy(), QUORVEL_RESOURCES_ALL);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(quorvel_set_resource_policy(QUORVEL_RESOURCES_NONE, nullptr), QUORVEL_OK);
        EXPECT_EQ(quorvel_set_resource_policy(r.policy, r.base), r.status);
        EXPECT_EQ(quorvel_get_resource_policy(), r.after);
    }
}

// Each thread has its own policy: one thread confined to nothing while
// another, started with the default, reads the same file.
TEST(ResourcePolicy, ThreadsKeepTheirOwnPolicy) {
    tree t;
    ASSERT_FALSE(t.root.empty());
    const std::string expression = "string(doc('" + t.base + "/r.xml')//v)";
    std::latch confined(1), read(1);
    std::string refused_result, default_result;
    int default_policy = -1;
    std::thread a([&] {
        quorvel_set_resource_policy(QUORVEL_RESOURCES_NONE, nullptr);
        confined.count_down();
        refused_result = xpath(expression);
        read.wait();  // the other thread has read meanwhile under its own policy
        refused_result += "|" + xpath(expression);
    });
    std::thread b([&] {
        confined.wait();
        default_policy = quorvel_get_resource_policy();
        default_result = xpath(expression);
        read.count_down();
    });
    a.join();
    b.join();
    EXPECT_EQ(refused_result, "refused FODC0002|refused FODC0002");
    EXPECT_EQ(default_policy, QUORVEL_RESOURCES_ALL);
    EXPECT_EQ(default_result, "in");
    EXPECT_EQ(quorvel_get_resource_policy(), QUORVEL_RESOURCES_ALL);
}

// Devices and pipes are never read, under any policy: /dev/zero never ends
// and a pipe without a writer blocks its reader.
TEST(ResourcePolicy, OnlyRegularFilesAreRead) {
    tree t;
    ASSERT_FALSE(t.root.empty());
    const std::string fifo = t.base + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct row {
        std::string path;
        std::string expression;
        const char* code;
    } rows[] = {
        {"/dev/zero", "json-doc('/dev/zero')", "FOUT1170"},
        {fifo, "json-doc('" + fifo + "')", "FOUT1170"},
        {"/dev/zero", "unparsed-text('/dev/zero')", "FOUT1170"},
        {fifo, "unparsed-text('" + fifo + "')", "FOUT1170"},
        {fifo, "doc('" + fifo + "')", "FODC0002"},
        {fifo, "doc-available('" + fifo + "')", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expression);
        EXPECT_EQ(xpath(r.expression), r.code ? "failed " + std::string(r.code) : "false");
    }
    for (const std::string& href : {std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(href);
        int status = 0;
        const std::string main = t.base + "/main.rng";
        std::ofstream(main, std::ios::binary) << "<grammar xmlns='http://relaxng.org/ns/structure/1.0'><include href='"
                                              << href << "'/></grammar>";
        EXPECT_EQ(quorvel_rng_parse_file(main.c_str(), &status), nullptr);
        EXPECT_EQ(status, QUORVEL_ERR_PARSE);
        EXPECT_EQ(std::string(quorvel_last_error()), "RELAX NG: include " + href + ": not a regular file");
        std::remove(main.c_str());
        EXPECT_EQ(xinclude(t, href), "failed: XInclude: include of \"" + href + "\" left in place: not a regular file, and no fallback");
    }
    // A stylesheet reads no pipe either, and writes none: a result document
    // onto an existing pipe is refused at once, not left waiting for a reader.
    std::string read = xslt("<xsl:template match='/'><xsl:value-of select=\"document('" + fifo + "')\"/></xsl:template>");
    EXPECT_EQ(read.rfind("failed: ", 0), 0u) << read;
    EXPECT_NE(read.find("document(): not a regular file"), std::string::npos) << read;
    EXPECT_EQ(xslt_module("include", fifo), "failed: xsl:include at line 1: cannot read '" + fifo + "': not a regular file");
    EXPECT_EQ(xslt_module("import", "/dev/zero"), "failed: xsl:import at line 1: cannot read '/dev/zero': not a regular file");
    const std::string writer = "<xsl:stylesheet version='2.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                               "<xsl:template match='/'><xsl:result-document href='pipe'><o/></xsl:result-document>"
                               "</xsl:template></xsl:stylesheet>";
    quorvel_xslt* x = quorvel_xslt_parse(writer.data(), writer.size());
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(quorvel_xslt_set_output_base(x, t.base.c_str()), QUORVEL_OK);
    quorvel_document* doc = quorvel_parse_string("<x/>", 4, nullptr);
    quorvel_document* out = quorvel_xslt_apply(x, doc);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(std::string(quorvel_last_error()), "xsl:result-document href=\"pipe\" cannot be written: not a regular file (line 1)");
    quorvel_document_free(out);
    quorvel_document_free(doc);
    quorvel_xslt_free(x);
    // Schema documents: a pipe would hang the compile, a device never end.
    for (const char* location : {"pipe", "../../../dev/zero"}) {
        for (const char* kind : {"include", "import", "redefine", "override"}) {
            SCOPED_TRACE(std::string(kind) + " " + location);
            EXPECT_EQ(xsd(t, kind, t.base + "/" + location),
                      "failed: src-" + std::string(kind) + ": the document '" + location + "' named by " + kind +
                          " cannot be read: not a regular file");
        }
    }
    unlink(fifo.c_str());
}

// A schema document past the size limit of resource reads is refused
// before a byte is read (the file here is sparse: it takes no disk).
TEST(ResourcePolicy, SchemaDocumentsKeepToTheSizeLimit) {
    tree t;
    ASSERT_FALSE(t.root.empty());
    const std::string big = t.base + "/big.xsd";
    t.write(big, "");
    ASSERT_EQ(truncate(big.c_str(), off_t(kResourceMaxBytes) + 1), 0);
    std::string message;
    const std::string outcome = xsd(t, "include", big, &message);
    EXPECT_EQ(outcome, "failed: " + message);
    EXPECT_EQ(message, "src-include: the document 'big.xsd' named by include cannot be read: larger than the limit of 1 GiB");
}

// The reader stops at its limit, also for files that report no size (as
// under /proc) or grow while read.
TEST(ResourcePolicy, ReaderKeepsToItsLimit) {
    tree t;
    ASSERT_FALSE(t.root.empty());
    const std::string ten = t.base + "/ten.txt";
    t.write(ten, "0123456789");
    struct row {
        std::string path;
        size_t limit;
        quorvel_resource_read outcome;
    } rows[] = {
        {ten, 10, kResourceRead},
        {ten, 9, kResourceTooLarge},
        {"/proc/self/status", size_t(1) << 20, kResourceRead},
        {"/proc/self/status", 4, kResourceTooLarge},
        {t.base, 1 << 20, kResourceNotRegular},
        {t.base + "/missing", 1 << 20, kResourceUnreadable},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path + " limit " + std::to_string(r.limit));
        size_t length = 99;
        quorvel_resource_read outcome = kResourceRefused;
        char* data = quorvel_resource_read_file(r.path.c_str(), r.limit, &length, &outcome);
        EXPECT_EQ(outcome, r.outcome);
        EXPECT_EQ(data != nullptr, r.outcome == kResourceRead);
        if (data) {
            EXPECT_GT(length, 0u);
            EXPECT_LE(length, r.limit);
            EXPECT_EQ(std::strlen(data), length);
        }
        std::free(data);
    }
}

}  // namespace
