// Loading RELAX NG grammars: what is refused, with which status and text,
// and how includes, overrides and external grammars are put together.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "relaxng/rng_support.h"

namespace {

using rngtest::element;
using rngtest::grammar;
using rngtest::kNs;

// One refusal case: what names the case and is passed with it to expect_load_verdict, schema is
// the grammar text handed to the loader, and message is the text that load must report.
struct refusal {
    const char* what;
    std::string schema;
    std::string message;
};

// kB is an element named b with empty content; many grammars below use it as the body of a start
// or define, so they stay valid apart from the one error each case carries.
const std::string kB = "<element name='b'><empty/></element>";

// Every schema here is loaded from text, so it has no base URI; that is why the include and
// externalRef cases fail on the missing base rather than on the file they name.
TEST(RngLoad, SchemaErrorsFromText) {
    // ns is the default-namespace declaration written by hand into cases that do not use the
    // element and grammar helpers; the first case leaves it out to get a root outside that
    // namespace.
    const std::string ns = std::string("xmlns='") + kNs + "'";
    const std::vector<refusal> cases = {
        {"root outside the namespace", "<element name='a'/>", "root element is not in the RELAX NG namespace"},
        {"root that is no pattern", "<define name='d' " + ns + ">" + kB + "</define>", "define at line 1: is not a pattern"},
        {"unknown pattern element", element("a", "<foo/>"), "foo at line 1: is not a pattern"},
        {"nested grammar", element("a", "<grammar/>"), "grammar at line 1: no <start>"},
        {"grammar without start", "<grammar " + ns + "><define name='x'>" + kB + "</define></grammar>",
         "grammar: no <start>"},
        {"element without name", element("a", "<element><empty/></element>"), "element at line 1: has neither a name attribute nor a name class"},
        {"name class choice holding a pattern",
         element("a", "<element><choice><name>b</name><empty/></choice><empty/></element>"),
         "empty at line 1: is not a name class (name, anyName, nsName, choice)"},
        {"anyName in the except of anyName",
         element("a", "<element><anyName><except><anyName/></except></anyName><empty/></element>"),
         "anyName: not allowed inside the except of anyName or nsName"},
        {"anyName in the except of nsName, below a choice",
         element("a", "<element><nsName><except><choice><name>b</name><anyName/></choice></except></nsName><empty/></element>"),
         "anyName: not allowed inside the except of anyName or nsName"},
        {"nsName in the except of nsName",
         element("a", "<element><nsName ns='urn:x'><except><nsName ns='urn:x'/></except></nsName><empty/></element>"),
         "nsName: not allowed inside the except of nsName"},
        {"except holding nothing", element("a", "<element><anyName><except/></anyName><empty/></element>"),
         "except at line 1: must hold a name class"},
        {"attribute name class naming xmlns",
         element("a", "<attribute><choice><name>b</name><name ns=''>xmlns</name></choice></attribute>"),
         "attribute: a name class may not name a namespace declaration"},
        {"attribute with two patterns, by name class",
         element("a", "<attribute><name>b</name><text/><empty/></attribute>"), "attribute at line 1: holds too many children: <empty> is one more pattern"},
        {"attribute with two patterns, by name", element("a", "<attribute name='b'><value>x</value><value>y</value></attribute>"),
         "attribute at line 1: holds too many children: <value> is one more pattern"},
        {"attribute nsName of the xmlns namespace",
         element("a", "<oneOrMore><attribute><nsName ns='http://www.w3.org/2000/xmlns'/></attribute></oneOrMore>"),
         "attribute: a name class may not name a namespace declaration"},
        {"name element that is no QName", element("a", "<element><name>1b</name><empty/></element>"), "name: not a QName"},
        {"attribute without name", element("a", "<attribute/>"), "attribute at line 1: has neither a name attribute nor a name class"},
        {"unknown parameter", element("a", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='decimal'><param name='whiteSpace'>collapse</param></data>"),
         "invalid parameter: whiteSpace"},
        {"unknown XML Schema datatype",
         element("a", "<data type='integr' datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'/>"),
         "data: unknown datatype \"integr\" of the XML Schema library"},
        // A reference no definition answers is the schema's fault, found
        // when it loads, not a verdict on each document.
        {"undefined ref in the start", grammar("<ref name='nothing'/>", ""), "ref \"nothing\": no definition of that name"},
        {"undefined ref in content", element("a", "<ref name='nothing'/>"), "ref \"nothing\": no definition of that name"},
        {"undefined ref in a definition the start reaches",
         grammar("<element name='a'><ref name='x'/></element>", "<define name='x'><ref name='y'/></define>"),
         "ref \"y\": no definition of that name"},
        {"param without name", element("a", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param>3</param></data>"), "param at line 1: the attribute \"name\" is missing"},
        {"refused pattern", element("a", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'>a**</param></data>"),
         "pattern: unsupported construct in \"a**\""},
        {"pattern with a back-reference", element("a", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'>(a)\\1</param></data>"),
         "pattern: unsupported construct in \"(a)\\1\""},
        {"pattern bound past 32 bits", element("a", "<data datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes' type='token'><param name='pattern'>a{9999999999}</param></data>"),
         "pattern: unsupported construct in \"a{9999999999}\""},
        {"ref without name", element("a", "<ref/>"), "ref at line 1: the attribute \"name\" is missing"},
        {"externalRef without href", element("a", "<externalRef/>"), "externalRef at line 1: the attribute \"href\" is missing"},
        {"parentRef", element("a", "<parentRef name='x'/>"), "parentRef \"x\": no grammar around the grammar it stands in"},
        {"define without name", grammar(kB, "<define>" + kB + "</define>"), "define at line 1: the attribute \"name\" is missing"},
        {"define repeated without combine", grammar(kB, "<define name='x'>" + kB + "</define><define name='x'>" + kB + "</define>"),
         "define x: redefined without combine"},
        {"include from text", grammar(kB, "<include href='x.rng'/>"), "include x.rng: no base URI (use quorvel_rng_parse_file)"},
        {"include without href", grammar(kB, "<include/>"), "include at line 1: the attribute \"href\" is missing"},
        {"externalRef from text", element("a", "<externalRef href='x.rng'/>"),
         "externalRef x.rng: no base URI (use quorvel_rng_parse_file)"},
        {"undeclared prefix", element("a", "<element name='p:b'><empty/></element>"), "element: undeclared prefix in \"p:b\""},
        // Refs that go round without passing an element would loop every walker.
        {"define that refers to itself", grammar("<element name='a'><ref name='a'/></element>",
                                                 "<define name='a'><choice><ref name='a'/><attribute name='x'/></choice></define>"),
         "define a: refers to itself outside an element"},
        {"start that goes round", grammar("<ref name='a'/>", "<define name='a'><ref name='b'/></define><define name='b'><ref name='a'/></define>"),
         "define b: refers to itself outside an element"},
        {"cycle behind a group", grammar("<element name='r'><ref name='a'/></element>",
                                         "<define name='a'><group><optional><ref name='a'/></optional>" + kB + "</group></define>"),
         "define a: refers to itself outside an element"},
    };
    // Each case goes through expect_load_verdict with its label, its schema and the refusal text
    // it must produce.
    for (const auto& c : cases) rngtest::expect_load_verdict(c.what, c.schema, c.message);
}

// A value must be a value of its datatype, and a param one its facet
// takes for that datatype, as the params before it leave it; otherwise
// the grammar is refused when it loads, as Jing and xmllint refuse it
// (such a value was compared as written, so "x" matched an int).
TEST(RngLoad, ValuesAndParamsFitTheirDatatypes) {
    // xsd selects the XML Schema datatype library for the value and data helpers below; compat
    // selects the compatibility library and is used only by the ID case.
    const std::string xsd = "datatypeLibrary='http://www.w3.org/2001/XMLSchema-datatypes'";
    const std::string compat = "datatypeLibrary='http://relaxng.org/ns/compatibility/datatypes/1.0'";
    // value builds an element r whose only content is one value of the given type, so the value
    // text itself is what the loader must check against that type.
    auto value = [&](const std::string& type, const std::string& text) {
        return element("r", "<value type='" + type + "' " + xsd + ">" + text + "</value>");
    };
    // data builds an element r holding a data pattern of the given type, with the params written
    // inside it in order; the order matters because each param is judged by what the params before
    // it leave.
    auto data = [&](const std::string& type, const std::string& params) {
        return element("r", "<data type='" + type + "' " + xsd + ">" + params + "</data>");
    };
    // param writes one param element with its text unchanged, so spacing such as " 2 " reaches the
    // loader as written.
    auto param = [](const char* name, const char* text) {
        return std::string("<param name='") + name + "'>" + text + "</param>";
    };
    // Refusals and accepted schemas share one list; entries with an empty message are the accepted
    // counterparts, e.g. " 12 " is an int once the spaces around it are collapsed, and 1 is a
    // boolean where TRUE is not.
    const std::vector<refusal> cases = {
        {"int value x", value("int", "x"), "value: \"x\" is not a value of datatype \"int\""},
        {"date value 2020-02-30", value("date", "2020-02-30"), "value: \"2020-02-30\" is not a value of datatype \"date\""},
        {"boolean value TRUE", value("boolean", "TRUE"), "value: \"TRUE\" is not a value of datatype \"boolean\""},
        {"unsignedByte value 300", value("unsignedByte", "300"), "value: \"300\" is not a value of datatype \"unsignedByte\""},
        {"value in except", element("r", "<data type='date' " + xsd + "><except><value type='date'>2020-02-30</value></except></data>"),
         "value: \"2020-02-30\" is not a value of datatype \"date\""},
        {"QName of an undeclared prefix", value("QName", "p:x"), "value: the prefix of \"p:x\" is not declared"},
        {"unknown type of a value", value("integr", "1"), "value: unknown datatype \"integr\" of the XML Schema library"},
        {"compatibility ID of two words", element("r", "<value type='ID' " + compat + ">a b</value>"), "value: \"a b\" is not a value of datatype \"ID\""},
        {"int value with spaces", value("int", " 12 "), ""},
        {"boolean value 1", value("boolean", "1"), ""},
        {"valid value in except", element("r", "<data type='date' " + xsd + "><except><value type='date'>2020-02-28</value></except></data>"), ""},
        {"QName of a declared prefix", element("r", "<value type='QName' " + xsd + " xmlns:p='urn:p'>p:x</value>"), ""},
        {"token of the built-in library", element("r", "<value type='token' datatypeLibrary=''>any thing</value>"), ""},
        {"maxLength -1", data("string", param("maxLength", "-1")), "param maxLength: \"-1\" is not a non-negative integer"},
        {"fractionDigits x", data("decimal", param("fractionDigits", "x")), "param fractionDigits: \"x\" is not a non-negative integer"},
        {"totalDigits 0", data("int", param("totalDigits", "0")), "param totalDigits: \"0\" is not a positive integer"},
        {"minInclusive -5 on unsignedByte", data("unsignedByte", param("minInclusive", "-5")), "param minInclusive: \"-5\" is not a value of datatype \"unsignedByte\""},
        {"maxExclusive 1.5 on int", data("int", param("maxExclusive", "1.5")), "param maxExclusive: \"1.5\" is not a value of datatype \"int\""},
        {"maximum below the minimum before it", data("int", param("minInclusive", "5") + param("maxInclusive", "2")),
         "param maxInclusive: \"2\" is outside what the params before it allow"},
        {"length of an int", data("int", param("length", "3")), "param length: datatype \"int\" has no such facet"},
        {"bounds of a string", data("string", param("minInclusive", "a")), "param minInclusive: datatype \"string\" has no such facet"},
        {"digits of a date", data("date", param("totalDigits", "3")), "param totalDigits: datatype \"date\" has no such facet"},
        {"minLength with spaces", data("string", param("minLength", " 2 ")), ""},
        {"bounds within each other", data("int", param("minInclusive", "2") + param("maxInclusive", "5")), ""},
        {"length of a list type", data("NMTOKENS", param("length", "2")), ""},
        {"bounds of a date", data("date", param("minInclusive", "2020-01-01")), ""},
    };
    // Ordering trace: minInclusive 5 leaves only values from 5 up, so a later maxInclusive 2 lies
    // outside them and is refused, while minInclusive 2 then maxInclusive 5 leaves the range 2 to
    // 5 and loads.
    for (const auto& c : cases) rngtest::expect_load_verdict(c.what, c.schema, c.message);
    // The refused schemas' instances are no longer taken as written.
    EXPECT_EQ(rngtest::validate(value("int", " 12 "), "<r>012</r>"), 1);
    // 6 is outside the range 2 to 5 the two params leave, so this is a verdict of 0 on the
    // document, not a refusal of the grammar.
    EXPECT_EQ(rngtest::validate(data("int", param("minInclusive", "2") + param("maxInclusive", "5")), "<r>6</r>"), 0);
}

// Refs that go round outside an element refuse a grammar only where the
// start reaches them: definitions nothing uses are not looked at.
TEST(RngLoad, DefinitionsTheStartNeverReachesAreNotChecked) {
    // Each entry only adds definitions; none is reached from the start built below, yet each holds
    // a ring of refs that would be refused if the start did reach it.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a definition that is a ref to itself", "<define name='bar'><ref name='bar'/></define>"},
        {"two definitions that go round",
         "<define name='p'><ref name='q'/></define><define name='q'><choice><ref name='p'/><empty/></choice></define>"},
        {"a ring behind an unused element", "<define name='u'><element name='u'><ref name='p'/></element></define>"
                                            "<define name='p'><group><ref name='p'/>" + kB + "</group></define>"},
    };
    // The start is element a with an optional b whose definition is kB, so only the names a and b
    // are reachable; the case's definitions are appended after b.
    for (const auto& c : cases) {
        std::string schema = grammar("<element name='a'><optional><ref name='b'/></optional></element>",
                                     "<define name='b'>" + kB + "</define>" + c.second);
        // <a><b/></a> matches the reachable part, so the load must succeed despite the unreached
        // ring, giving a verdict of 1.
        EXPECT_EQ(rngtest::validate(schema, "<a><b/></a>"), 1) << c.first;
        // u is not reachable from the start in any case, so a document using it is invalid rather
        // than a load error.
        EXPECT_EQ(rngtest::validate(schema, "<a><u/></a>"), 0) << c.first;
    }
}

TEST(RngLoad, StatusesOfTheEntryPoints) {
    // status starts at 123 so each check below shows the entry point wrote it instead of leaving
    // an old value.
    int status = 123;
    // A null text pointer with length 0 must fail with the null-argument status, not be read as an
    // empty schema.
    EXPECT_EQ(quorvel_rng_parse(nullptr, 0, &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
    EXPECT_EQ(quorvel_rng_parse_file(nullptr, &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NULL_ARGUMENT);
    // Text that is not well-formed gives the parser's own status.
    const char bad[] = "<element";
    // sizeof bad counts the terminating NUL, so subtracting 1 passes just the eight characters of
    // "<element", which end inside a start tag.
    EXPECT_EQ(quorvel_rng_parse(bad, sizeof bad - 1, &status), nullptr);
    // Only a nonzero status is required, since this one comes from the XML parser and not from the
    // RELAX NG checks.
    EXPECT_NE(status, 0);
    // NULL status pointers are fine.
    std::string ok = element("a", "<empty/>");
    // A null status pointer on a successful load must still yield a grammar.
    quorvel_rng* rng = quorvel_rng_parse(ok.data(), ok.size(), nullptr);
    EXPECT_NE(rng, nullptr);
    quorvel_rng_free(rng);
    // Freeing a null grammar must be accepted and do nothing.
    quorvel_rng_free(nullptr);
    // A failing parse with a null status pointer must still just return null.
    EXPECT_EQ(quorvel_rng_parse(bad, sizeof bad - 1, nullptr), nullptr);
    // A recursion through an element is fine.
    std::string recursive = grammar("<ref name='a'/>", "<define name='a'><element name='a'><zeroOrMore><ref name='a'/></zeroOrMore></element></define>");
    // Here ref a goes round through element a, so the check that refuses ref cycles outside
    // elements lets it through, and the status is set to 0.
    rng = quorvel_rng_parse(recursive.data(), recursive.size(), &status);
    EXPECT_NE(rng, nullptr);
    EXPECT_EQ(status, 0);
    quorvel_rng_free(rng);
}

// Schema files in a temporary folder.
class RngFiles : public ::testing::Test {
protected:
    // The folder name joins the process id and the current test's name, so separate test
    // processes, and the tests within one process, never share a folder.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvel-rng-load-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // create_directories makes any missing parent and does nothing if the folder already
        // exists.
        std::filesystem::create_directories(dir_);
    }
    // remove_all deletes the folder with every file and subfolder the test wrote, such as
    // sub/deep.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // write creates any folders named in name, e.g. sub/deep for sub/deep/b.rng; the stream
    // truncates, so writing main.rng again in a loop replaces the previous case's schema.
    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir_ / name;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary destroyed at the end of this statement, so the file is flushed
        // and closed before its path is returned and loaded; binary mode keeps the bytes
        // unchanged.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // The loaded grammar, or NULL with the reason in *why.
    quorvel_rng* load(const std::string& path, std::string* why, int* status = nullptr) {
        // s is local so the load can always report a status, even when the caller passes no status
        // pointer.
        int s = 0;
        quorvel_rng* rng = quorvel_rng_parse_file(path.c_str(), &s);
        if (status) *status = s;
        // The reason is read only when the load fails; a null last error becomes an empty string
        // so why is never assigned from a null pointer.
        if (!rng && why) *why = quorvel_last_error() ? quorvel_last_error() : "";
        return rng;
    }
    // verdict parses text with no status pointer and returns the validator's result, which the
    // tests expect as 1 for valid and 0 for invalid; the document is freed here, the grammar stays
    // with the caller.
    int verdict(quorvel_rng* rng, const std::string& text) {
        quorvel_document* doc = quorvel_parse_string(text.data(), text.size(), nullptr);
        int v = quorvel_rng_validate(rng, doc);
        quorvel_document_free(doc);
        return v;
    }
    // dir_ is set in SetUp and used by write and by tests that build paths directly, as FileErrors
    // does for a file it never writes.
    std::filesystem::path dir_;
};

TEST_F(RngFiles, FileErrors) {
    std::string why;
    int status = 0;
    // none.rng is never written, so opening it must fail.
    std::string missing = (dir_ / "none.rng").string();
    EXPECT_EQ(load(missing, &why, &status), nullptr);
    // A missing file gives the parse status, and the reason names the path followed by the
    // system's error text.
    EXPECT_EQ(status, QUORVEL_ERR_PARSE);
    EXPECT_EQ(why, "cannot open schema file '" + missing + "': No such file or directory");
    const std::string bad = write("bad.rng", "<grammar");
    EXPECT_EQ(load(bad, &why, &status), nullptr);
    EXPECT_EQ(why, "schema file is not well-formed XML: XML parse error at byte 8: unexpected end of input: "
                   "malformed start tag (expected an attribute name, '>' or '/>') (line 1, column 9) in file '" +
                       bad + "'");

    // inc.rng is a valid grammar with start kB and a define a, the target of the override cases.
    const std::string inc = grammar(kB, "<define name='a'>" + kB + "</define>");
    write("inc.rng", inc);
    struct file_case {
        const char* what;
        std::string schema;
        std::string message;
    };
    // Each case is written as main.rng in the test folder, so hrefs such as inc.rng and nope.rng
    // resolve beside it; the bogus case expects the bare syntax message, with no include prefix
    // before it.
    const std::vector<file_case> cases = {
        {"include that cannot be read", grammar(kB, "<include href='nope.rng'/>"), "include nope.rng: cannot open"},
        {"override of nothing", grammar(kB, "<include href='inc.rng'><define name='zz'>" + kB + "</define></include>"),
         "include inc.rng: define \"zz\" does not override anything"},
        {"override with an error after a good child",
         grammar(kB, "<include href='inc.rng'><define name='a'>" + kB + "<bogus/></define></include>"),
         "bogus at line 1: is not a pattern"},
        {"override start of a grammar without start",
         grammar(kB, "<include href='nostart.rng'><start>" + kB + "</start></include>"),
         "include nostart.rng: \"start\" does not override anything"},
        {"unexpected element in include", grammar(kB, "<include href='inc.rng'><element name='q'/></include>"),
         "element at line 1: is not include content (start, define, div)"},
        {"externalRef that cannot be read", element("a", "<externalRef href='nope.rng'/>"),
         "externalRef nope.rng: cannot open"},
    };
    // nostart.rng has a define but no start, so a start inside its include has nothing to replace;
    // it only has to exist before the loop loads it.
    write("nostart.rng", std::string("<grammar xmlns='") + kNs + "'><define name='a'>" + kB + "</define></grammar>");
    // main.rng is rewritten on each pass, so every load sees only the schema of its own case.
    for (const auto& c : cases) {
        std::string path = write("main.rng", c.schema);
        EXPECT_EQ(load(path, &why), nullptr) << c.what;
        // A file load's reason carries the "RELAX NG: " prefix ahead of the text each case names.
        EXPECT_EQ(why, std::string("RELAX NG: ") + c.message) << c.what;
    }
}

// An externalRef or include is read from where the xml:base attributes
// around it place it: each base, innermost first, puts the reference in its
// own folder, until one names its file from the root.
TEST_F(RngFiles, XmlBasePlacesReferencedFiles) {
    // a.rng in the test folder holds top and sub/a.rng holds a, so which of the two a document
    // accepts shows which folder the href resolved in.
    write("a.rng", element("top", "<empty/>"));
    write("sub/a.rng", element("a", "<empty/>"));
    write("sub/deep/b.rng", element("b", "<empty/>"));
    write("sub/g.rng", grammar(element("g", "<empty/>")));
    // sub is an absolute path, used by the absolute-base, file URI and absolute-href cases.
    const std::string sub = (dir_ / "sub").string();
    // Trace of the nested case: the innermost base deep/y names a file y in deep, under the folder
    // of x, which is sub/, so b.rng resolves to sub/deep/b.rng; likewise base sub/y puts a.rng in
    // sub.
    const struct {
        const char* what;
        std::string schema;
        const char* valid;
        const char* invalid;
    } cases[] = {
        {"a base naming a file", element("r", "<externalRef xml:base='sub/y' href='a.rng'/>"), "<r><a/></r>",
         "<r><top/></r>"},
        {"no base: the file's own folder", element("r", "<externalRef href='a.rng'/>"), "<r><top/></r>", "<r><a/></r>"},
        {"bases nested, a folder and a file", element("r", "<group xml:base='sub/'><group xml:base='x'><group "
                                                           "xml:base='deep/y'><externalRef href='b.rng'/></group>"
                                                           "</group></group>"),
         "<r><b/></r>", "<r><a/></r>"},
        {"an absolute base", element("r", "<externalRef xml:base='" + sub + "/' href='a.rng'/>"), "<r><a/></r>",
         "<r><top/></r>"},
        {"a file URI", element("r", "<externalRef xml:base='file://" + sub + "/' href='a.rng'/>"), "<r><a/></r>",
         "<r><top/></r>"},
        {"an absolute href wins over the base", element("r", "<externalRef xml:base='x/' href='" + sub + "/a.rng'/>"),
         "<r><a/></r>", "<r><top/></r>"},
        {"an include under the grammar's base",
         std::string("<grammar xmlns='") + kNs + "' xml:base='sub/'><include href='g.rng'/></grammar>", "<g/>",
         "<a/>"},
    };
    // main.rng is rewritten for each case, so the no-base case resolves a.rng in the test folder
    // and gets top.
    for (const auto& c : cases) {
        std::string why;
        quorvel_rng* rng = load(write("main.rng", c.schema), &why);
        // ASSERT ends the test on a failed load, so verdict never gets a null grammar; the reason
        // is printed with the label.
        ASSERT_NE(rng, nullptr) << c.what << ": " << why;
        EXPECT_EQ(verdict(rng, c.valid), 1) << c.what;
        EXPECT_EQ(verdict(rng, c.invalid), 0) << c.what;
        quorvel_rng_free(rng);
    }
}

// A file that includes itself must stop with an error instead of recursing without end.
TEST_F(RngFiles, CyclesOfFilesStop) {
    std::string why;
    std::string self = write("self.rng", grammar(kB, "<include href='self.rng'/>"));
    EXPECT_EQ(load(self, &why), nullptr);
    // rfind from position 0 only tests that why begins with this text, so the include chain must
    // appear at least three times.
    EXPECT_EQ(why.rfind("RELAX NG: include self.rng: include self.rng: include self.rng: ", 0), 0u) << why;
    // Even with the repeated chain, the whole reason must fit in 255 characters.
    EXPECT_LE(why.size(), 255u);

    write("one.rng", element("one", "<externalRef href='two.rng'/>"));
    std::string two = write("two.rng", element("two", "<externalRef href='one.rng'/>"));
    // Loading two.rng follows to one.rng and back to two.rng, and the reason lists that path
    // outermost reference first.
    EXPECT_EQ(load(two, &why), nullptr);
    EXPECT_EQ(why.rfind("RELAX NG: externalRef one.rng: externalRef two.rng: ", 0), 0u) << why;
}

TEST_F(RngFiles, IncludesAndOverrides) {
    // inc.rng in sub starts at element a, whose content is ref c, and c is an element old; the
    // main grammar below overrides c.
    write("sub/inc.rng", grammar("<ref name='a'/>", "<define name='a'><element name='a'><ref name='c'/></element></define>"
                                                    "<define name='c'><element name='old'><empty/></element></define>"));
    std::string why;
    // The override replaces the included definition; a div is transparent.
    std::string main = write("main.rng", std::string("<grammar xmlns='") + kNs +
                                             "'><include href='sub/inc.rng'><div><define name='c'><element name='new'><empty/></element></define></div></include></grammar>");
    quorvel_rng* rng = load(main, &why);
    ASSERT_NE(rng, nullptr) << why;
    // new comes from the override inside the div, and old is no longer allowed.
    EXPECT_EQ(verdict(rng, "<a><new/></a>"), 1);
    EXPECT_EQ(verdict(rng, "<a><old/></a>"), 0);
    quorvel_rng_free(rng);

    // An ns on the include applies to the included grammar.
    main = write("ns.rng", std::string("<grammar xmlns='") + kNs + "'><include href='sub/inc.rng' ns='urn:x'/></grammar>");
    rng = load(main, &why);
    ASSERT_NE(rng, nullptr) << why;
    // The xmlns on a is inherited by old, so both elements are in urn:x.
    EXPECT_EQ(verdict(rng, "<a xmlns='urn:x'><old/></a>"), 1);
    EXPECT_EQ(verdict(rng, "<a><old/></a>"), 0);
    quorvel_rng_free(rng);
}

TEST_F(RngFiles, ExternalGrammarKeepsItsOwnNames) {
    // ext.rng and main.rng both define x, as different elements; each grammar's refs must keep to
    // its own definition.
    write("ext.rng", grammar("<ref name='x'/>", "<define name='x'><element name='ext-x'><empty/></element></define>"));
    std::string main =
        write("main.rng", grammar("<element name='root'><externalRef href='ext.rng'/><ref name='x'/></element>",
                                  "<define name='x'><element name='main-x'><empty/></element></define>"));
    std::string why;
    quorvel_rng* rng = load(main, &why);
    ASSERT_NE(rng, nullptr) << why;
    // The externalRef gives ext-x from ext.rng's own x, then main's ref x gives main-x; either
    // element twice fails because each name fits only its own place.
    EXPECT_EQ(verdict(rng, "<root><ext-x/><main-x/></root>"), 1);
    EXPECT_EQ(verdict(rng, "<root><main-x/><main-x/></root>"), 0);
    EXPECT_EQ(verdict(rng, "<root><ext-x/><ext-x/></root>"), 0);
    quorvel_rng_free(rng);

    // An ns on the externalRef applies to the referenced pattern.
    write("plain.rng", element("p", "<empty/>"));
    // plain.rng's root element p names no ns, so the externalRef's ns urn:p applies and p in no
    // namespace is refused.
    main = write("main2.rng", element("root", "<externalRef href='plain.rng' ns='urn:p'/>"));
    rng = load(main, &why);
    ASSERT_NE(rng, nullptr) << why;
    EXPECT_EQ(verdict(rng, "<root><p xmlns='urn:p'/></root>"), 1);
    EXPECT_EQ(verdict(rng, "<root><p/></root>"), 0);
    quorvel_rng_free(rng);
}

}  // namespace

TEST_F(RngFiles, NamespaceInForceReachesIncludedPatterns) {
    // The ns of the including grammar (or of an element around the include
    // or externalRef) reaches the unprefixed names of the file referenced,
    // unless that file names its own, as XHTML's modules rely on.
    const std::string x = "urn:x";
    // mod.rng names no ns, so its p takes the urn:x of main.rng; own.rng sets urn:own on its
    // grammar, which keeps q there.
    write("mod.rng", std::string("<grammar xmlns='") + kNs + "'><define name='p'><element name='p'><text/></element></define></grammar>");
    write("own.rng", std::string("<grammar ns='urn:own' xmlns='") + kNs + "'><define name='q'><element name='q'><empty/></element></define></grammar>");
    // ext.rng is reached by an externalRef inside a group within doc, so its unprefixed e also
    // takes urn:x.
    write("ext.rng", element("e", "<empty/>"));
    std::string main = write("main.rng", std::string("<grammar ns='") + x + "' xmlns='" + kNs +
                                             "'><include href='mod.rng'/><include href='own.rng'/>"
                                             "<start><element name='doc'><ref name='p'/><ref name='q'/>"
                                             "<group><externalRef href='ext.rng'/></group></element></start></grammar>");
    std::string why;
    quorvel_rng* rng = load(main, &why);
    ASSERT_NE(rng, nullptr) << why;
    // With xmlns='urn:x' on doc, p and e inherit urn:x and q sets urn:own, matching each pattern.
    EXPECT_EQ(verdict(rng, "<doc xmlns='urn:x'><p>t</p><q xmlns='urn:own'/><e/></doc>"), 1);
    // p in no namespace fails, since mod.rng's p was placed in urn:x.
    EXPECT_EQ(verdict(rng, "<doc xmlns='urn:x'><p xmlns=''>t</p><q xmlns='urn:own'/><e/></doc>"), 0);
    // q inheriting urn:x fails, because own.rng's own ns keeps it in urn:own.
    EXPECT_EQ(verdict(rng, "<doc xmlns='urn:x'><p>t</p><q/><e/></doc>"), 0);
    // e in no namespace fails, so the externally referenced file took urn:x too.
    EXPECT_EQ(verdict(rng, "<doc xmlns='urn:x'><p>t</p><q xmlns='urn:own'/><e xmlns=''/></doc>"), 0);
    quorvel_rng_free(rng);
}

// An external grammar is a nested grammar where its externalRef stands: its
// parentRefs find the definitions of the grammar around the externalRef.
// An external file whose root is another pattern stands as if written
// there: its refs find that grammar's definitions. An included file is
// checked by the same syntax rules.
TEST_F(RngFiles, ExternalFilesAmongNestedGrammars) {
    // sub.rng's parentRef item reaches the grammar around its externalRef, main's item, the
    // element outer; its ref item keeps to its own definition, own.
    write("sub.rng", std::string("<grammar xmlns='") + kNs +
                         "'><start><element name='sub'><parentRef name='item'/><ref name='item'/></element></start>"
                         "<define name='item'><element name='own'><empty/></element></define></grammar>");
    // piece.rng's root is an element, not a grammar, so its ref item resolves in the nested
    // grammar where its externalRef stands, whose item is inner.
    write("piece.rng", std::string("<element name='piece' xmlns='") + kNs + "'><ref name='item'/></element>");
    // bad.rng is well-formed, but its define carries an attribute extra that the syntax rules
    // refuse.
    write("bad.rng", std::string("<grammar xmlns='") + kNs + "'><define name='x' extra='1'><empty/></define></grammar>");
    std::string main = write("main.rng", grammar("<element name='r'><externalRef href='sub.rng'/>"
                                                  "<grammar><start><externalRef href='piece.rng'/></start>"
                                                  "<define name='item'><element name='inner'><empty/></element></define></grammar>"
                                                  "</element>",
                                                  "<define name='item'><element name='outer'><empty/></element></define>"));
    std::string why;
    quorvel_rng* rng = load(main, &why);
    ASSERT_NE(rng, nullptr) << why;
    // sub must hold outer from the parentRef then own from the ref, and piece must hold inner.
    EXPECT_EQ(verdict(rng, "<r><sub><outer/><own/></sub><piece><inner/></piece></r>"), 1);
    // own twice fails: the parentRef must reach main's outer, not sub.rng's own item.
    EXPECT_EQ(verdict(rng, "<r><sub><own/><own/></sub><piece><inner/></piece></r>"), 0);
    // outer in piece fails: piece.rng's ref goes to the nested grammar's item, not to main's.
    EXPECT_EQ(verdict(rng, "<r><sub><outer/><own/></sub><piece><outer/></piece></r>"), 0);
    quorvel_rng_free(rng);
    std::string including = write("inc.rng", grammar("<element name='r'><empty/></element>", "<include href='bad.rng'/>"));
    EXPECT_EQ(load(including, &why), nullptr);
    // The included file's syntax error is reported with the include that reached it as prefix.
    EXPECT_EQ(why, "RELAX NG: include bad.rng: define at line 1: attribute \"extra\" is not allowed here");
}
