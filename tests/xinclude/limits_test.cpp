// What one include processing call may do: how many inclusions and bytes
// it places, how deep includes nest, which includes close a loop, and what
// is left of the document when a limit or the memory runs out.
#include <string>
#include <vector>

#include "support/failing_alloc.h"
#include "xinclude/xinclude.h"
#include "xinclude/xinclude_support.h"

namespace {

using namespace xinclude_test;

std::string includes(const std::string& href, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += "<xi:include href='" + href + "'/>";
    return out;
}

std::string holder(const std::string& name, const std::string& body) {
    return "<" + name + " " + kXi + ">" + body + "</" + name + ">";
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

using XincludeLimits = Files;

// Ten includes per level: each level's file includes the next level's ten
// times, the last one a small leaf. The inclusions placed are counted, not
// the files read, so four levels (11,110 inclusions) are refused although
// only a handful of files are read.
TEST_F(XincludeLimits, FanOutCountsEveryInclusionPlaced) {
    struct {
        int levels;
        int status;
        size_t leaves;
    } cases[] = {{3, 0, 1000}, {4, QUORVEL_ERR_IO, 0}};
    for (const auto& c : cases) {
        write("leaf.xml", "<leaf/>");
        for (int level = 1; level < c.levels; level++) {
            std::string next = level + 1 < c.levels ? "l" + std::to_string(level + 1) + ".xml" : "leaf.xml";
            write("l" + std::to_string(level) + ".xml", holder("l", includes(next, 10)));
        }
        // Changes made before the limit is met are taken back too: a used
        // fallback whose content needed a namespace declaration, a text
        // include and a whole document with a top-level comment.
        write("t.txt", "text");
        write("c.xml", "<!--c--><c/>");
        std::string text = holder("r", "<xi:include href='missing.xml'><xi:fallback xmlns:q='urn:q'><q:x/>" +
                                            includes("leaf.xml", 1) + "</xi:fallback></xi:include>" +
                                            "<xi:include href='t.txt' parse='text'/>" + includes("c.xml", 1) +
                                            includes(c.levels > 1 ? "l1.xml" : "leaf.xml", 10));
        int status = run(text);
        EXPECT_EQ(status, c.status) << c.levels << ": " << last_error();
        std::string out = serialize(doc.get());
        if (c.status == 0) {
            EXPECT_EQ(occurrences(out, "<leaf xml:base=\"leaf.xml\"/>"), c.leaves + 1) << c.levels;
            EXPECT_EQ(out.find("<xi:include"), std::string::npos) << c.levels;
        } else {
            EXPECT_NE(std::string(last_error()).find("10000 inclusions"), std::string::npos) << last_error();
            EXPECT_EQ(out, serialize(parse(text).get())) << c.levels;
        }
    }
}

// A 16 MiB file (its bulk white space in the DTD, so the parsed document
// stays small) counts its bytes each time it is placed: a hundred whole
// includes pass 1 GiB. A hundred includes of one element of it count that
// element's size once the file has been read.
TEST_F(XincludeLimits, RepeatedIncludesCountTheirBytesEachTime) {
    write("big.xml", "<!DOCTYPE big [" + std::string(size_t(16) << 20, ' ') + "]><big><small/></big>");
    struct {
        const char* href;
        int status;
    } cases[] = {{"big.xml", QUORVEL_ERR_IO}, {"big.xml#element(/1/1)", 0}};
    for (const auto& c : cases) {
        std::string text = holder("r", "<xi:include href='t.txt' parse='text'/>" + includes(c.href, 100));
        write("t.txt", "text");
        EXPECT_EQ(run(text), c.status) << c.href << ": " << last_error();
        std::string out = serialize(doc.get());
        if (c.status == 0) {
            EXPECT_EQ(occurrences(out, "<small xml:base=\"big.xml\"/>"), 100u) << c.href;
        } else {
            EXPECT_NE(std::string(last_error()).find("1 GiB"), std::string::npos) << last_error();
            EXPECT_EQ(out, serialize(parse(text).get())) << c.href;
        }
    }
}

// Each file includes the next; the chain ends in <end/>. The document
// included at the 33rd level keeps its includes in place.
TEST_F(XincludeLimits, IncludesNestAtMostThirtyTwoLevels) {
    struct {
        int files;  // c0 .. c<files-1> include the next, c<files> is the end
        int status;
    } cases[] = {{32, 0}, {33, QUORVEL_ERR_IO}, {40, QUORVEL_ERR_IO}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.files; i++)
            write("c" + std::to_string(i) + ".xml", holder("c", includes("c" + std::to_string(i + 1) + ".xml", 1)));
        write("c" + std::to_string(c.files) + ".xml", "<end/>");
        EXPECT_EQ(run(holder("r", includes("c0.xml", 1))), c.status) << c.files << ": " << last_error();
        std::string out = serialize(doc.get());
        EXPECT_EQ(occurrences(out, "<c "), std::min(c.files, 33)) << c.files;
        if (c.status == 0) {
            EXPECT_NE(out.find("<end xml:base=\"c" + std::to_string(c.files) + ".xml\"/>"), std::string::npos) << c.files;
        } else {
            EXPECT_NE(std::string(last_error()).find("32 nested"), std::string::npos) << last_error();
            EXPECT_NE(out.find("<xi:include href=\"c33.xml\"/>"), std::string::npos) << c.files;
        }
    }
    // A document met first near the top, then again deeper down, is read
    // anew there rather than copied with includes nested past the limit.
    for (int i = 0; i < 31; i++)
        write("d" + std::to_string(i) + ".xml", holder("d", includes("d" + std::to_string(i + 1) + ".xml", 1)));
    write("d31.xml", holder("d", includes("deep.xml", 1)));
    write("deep.xml", holder("deep", includes("c30.xml", 1)));
    write("c30.xml", holder("c", includes("c31.xml", 1)));
    write("c31.xml", "<end/>");
    EXPECT_EQ(run(holder("r", includes("deep.xml", 1) + includes("deep.xml", 1) + includes("d0.xml", 1))),
              QUORVEL_ERR_IO);
    EXPECT_NE(std::string(last_error()).find("32 nested"), std::string::npos) << last_error();
    EXPECT_EQ(occurrences(serialize(doc.get()), "<end xml:base=\"c31.xml\"/>"), 2u);
}

// A pointer that selects an element holding the include that names it
// again is a loop, whichever way the pointer is written and whether the
// document is the caller's or an included one.
TEST_F(XincludeLimits, PointersIntoTheElementBeingExpandedAreLoops) {
    const std::string cut = "<xi:fallback>cut</xi:fallback>";
    struct {
        std::string name;
        std::string main;  // written as main.xml
        std::string p;     // written as p.xml
        std::string expected;
    } cases[] = {
        {"shorthand into the caller's document",
         holder("r", "<one xml:id='one'><xi:include href='main.xml#one'>" + cut + "</xi:include></one>"), "",
         "xml:id=\"one\">cut</one>"},
        {"xpointer attribute into an included whole document", holder("r", includes("p.xml", 1)),
         holder("p", "<one xml:id='one'><xi:include href='p.xml' xpointer='one'>" + cut + "</xi:include></one>"),
         "xml:id=\"one\">cut</one>"},
        {"element() into the element a shorthand selected", holder("r", includes("p.xml#one", 1)),
         holder("p", "<one xml:id='one'><xi:include href='p.xml' xpointer='element(one)'>" + cut +
                         "</xi:include></one>"),
         "xml:id=\"one\" xml:base=\"p.xml\">cut</one>"},
        {"a whole document from inside one of its elements", holder("r", includes("p.xml#one", 1)),
         holder("p", "<one xml:id='one'><xi:include href='p.xml'>" + cut + "</xi:include></one>"),
         "xml:id=\"one\" xml:base=\"p.xml\">cut</one>"},
    };
    for (const auto& c : cases) {
        if (!c.p.empty()) write("p.xml", c.p);
        EXPECT_EQ(run(c.main), 0) << c.name << ": " << last_error();
        std::string out = serialize(doc.get());
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(occurrences(out, "<one "), 1u) << c.name << ": " << out;
        // Without fallback the include stays, named as a loop.
        std::string bare = c.main;
        std::string p = c.p;
        for (std::string* text : {&bare, &p})
            for (size_t at; (at = text->find(cut)) != std::string::npos;) text->erase(at, cut.size());
        if (!p.empty()) write("p.xml", p);
        EXPECT_EQ(run(bare), QUORVEL_ERR_IO) << c.name;
        EXPECT_NE(std::string(last_error()).find("loop"), std::string::npos) << c.name << ": " << last_error();
        EXPECT_EQ(occurrences(serialize(doc.get()), "<one "), 1u) << c.name << ": " << serialize(doc.get());
    }
    // Another element of the same document is no loop.
    write("p.xml", holder("p", "<one xml:id='one'/><two xml:id='two'><xi:include href='p.xml#one'/></two>"));
    EXPECT_EQ(run(holder("r", "<xi:include href='p.xml' xpointer='two'/>")), 0) << last_error();
    std::string out = serialize(doc.get());
    EXPECT_NE(out.find("xml:id=\"one\"/></two></r>"), std::string::npos) << out;
    EXPECT_EQ(occurrences(out, "<one "), 1u) << out;
}

// Each allocation of a call fails in turn, alone or with all that follow,
// until the call runs without a failure: it answers QUORVEL_ERR_MEMORY with
// the document as it was, or 0 with the full result, and once the document
// is freed nothing is left allocated.
TEST_F(XincludeLimits, FailedAllocationsLeaveTheDocumentUnchanged) {
    write("a.xml", "<!--top--><a xmlns:q='urn:q'><q:b>1</q:b>" + std::string("<xi:include ") + kXi +
                       " href='b.xml'/></a>");
    write("b.xml", "<b><c xml:id='c'>2</c></b>");
    write("t.txt", "text");
    // Fallbacks on the includes: a failure taken for a missing resource
    // would show as a fallback used.
    const std::string none = "<xi:fallback>none</xi:fallback></xi:include>";
    std::string text = holder(
        "r", "<s>" + includes("a.xml", 2) + "<xi:include href='a.xml'>" + none + "</s>" +
                 "<xi:include href='b.xml#c'/><xi:include href='b.xml' xpointer='xpointer(//c)'>" + none +
                 "<xi:include href='t.txt' parse='text'/><xi:include href='t.txt' parse='text'>" + none +
                 "<xi:include href='missing.xml'><xi:fallback xmlns:f='urn:f'><f:x>" + includes("b.xml", 1) +
                 "</f:x></xi:fallback></xi:include>");
    std::string path = write("main.xml", text);
    doc = parse(text);
    ASSERT_EQ(quorvel_xinclude_process(doc.get(), path.c_str()), 0) << last_error();
    const std::string expected = serialize(doc.get());
    const std::string original = serialize(parse(text).get());
    for (bool every_later : {false, true}) {
        SCOPED_TRACE(every_later ? "the nth allocation and all later ones fail" : "the nth allocation fails");
        hooks::failed = true;
        for (int n = 1; n < 100000 && hooks::failed; n++) {
            SCOPED_TRACE(n);
            doc = parse(text);
            hooks::fail_nth(n, every_later);
            quorvel_set_memory_management_functions(hooks::failing_nth, hooks::counted_free);
            int status = quorvel_xinclude_process(doc.get(), path.c_str());
            quorvel_set_memory_management_functions(nullptr, nullptr);
            std::string out = serialize(doc.get());
            if (status == 0) {
                ASSERT_EQ(out, expected);
            } else {
                ASSERT_TRUE(hooks::failed);
                ASSERT_EQ(status, QUORVEL_ERR_MEMORY) << last_error();
                ASSERT_EQ(out, original);
            }
            doc.reset();
            ASSERT_EQ(hooks::live, 0);
        }
        EXPECT_FALSE(hooks::failed);
    }
}

}  // namespace

namespace {

using XincludeEarlyLimits = xinclude_test::Files;

// A resource placed again costs what it cost the first time, so a call
// whose later includes of one resource would pass a limit stops when it
// places that resource again, before making the copies, and says the same
// as when the copies are made one by one. Counted: the inclusions placed.
TEST_F(XincludeEarlyLimits, RepeatedResourcesStopBeforeTheCopies) {
    // 16 MiB each time, the parsed document small (white space in the DTD).
    write("big.xml", "<!DOCTYPE big [" + std::string(size_t(16) << 20, ' ') + "]><big><small/></big>");
    write("leaf.xml", "<leaf/>");
    write("t.txt", std::string(size_t(16) << 20, 't'));
    for (int level = 1; level < 4; level++) {
        std::string next = level + 1 < 4 ? "l" + std::to_string(level + 1) + ".xml" : "leaf.xml";
        write("l" + std::to_string(level) + ".xml", holder("l", includes(next, 10)));
    }
    struct {
        const char* what;
        std::string body;
        const char* message;
        uint64_t at_most;  // inclusions placed before the call stops
    } cases[] = {
        {"whole document past the bytes", includes("big.xml", 200), "1 GiB", 2},
        {"behind other includes, in a nested element", "<a>" + includes("leaf.xml", 3) + "<b>" +
                                                           includes("big.xml", 100) + "</b></a>",
         "1 GiB", 5},
        {"text past the bytes", std::string(100, ' ') + "<p>" +
                                    [] {
                                        std::string out;
                                        for (int i = 0; i < 80; i++) out += "<xi:include href='t.txt' parse='text'/>";
                                        return out;
                                    }() + "</p>",
         "1 GiB", 2},
        // Ten of l1 are 11,110 inclusions: the second l1 sees the other nine.
        {"fan-out past the count", includes("l1.xml", 10), "10000 inclusions", 1200},
    };
    for (const auto& c : cases) {
        std::string text = holder("r", c.body);
        xinclude::xinclude_placements = 0;
        EXPECT_EQ(run(text), QUORVEL_ERR_IO) << c.what;
        EXPECT_NE(std::string(last_error()).find(c.message), std::string::npos) << c.what << ": " << last_error();
        EXPECT_LE(xinclude::xinclude_placements, c.at_most) << c.what;
        EXPECT_EQ(serialize(doc.get()), serialize(parse(text).get())) << c.what;
    }
    // Under the limits every copy is made: 60 of big.xml are 960 MiB.
    EXPECT_EQ(run(holder("r", includes("big.xml", 60))), 0) << last_error();
    EXPECT_EQ(occurrences(serialize(doc.get()), "<small/>"), 60u);
}

}  // namespace

namespace {

using XincludeFanOutCost = xinclude_test::Files;

// A document that holds an include left in place (here a loop) became what
// it is where it was included, so it is read and parsed anew for each
// include of it, and every read counts as an inclusion. A few kilobytes
// whose includes fan out over such documents then cost at most 10,000
// reads, each the text of its document, and the result holds no more than
// the text read: the work is bounded by what the limits count.
TEST_F(XincludeFanOutCost, DocumentsReadAnewAreCountedByTheirReads) {
    const std::string padding(200, 'p');
    for (int fan : {40, 101}) {
        SCOPED_TRACE(fan);
        xinclude_test::recording_loader loader;
        loader.texts[(dir / "a.xml").string()] = holder("a", includes("a.xml", 1) + includes("b.xml", fan));
        loader.texts[(dir / "b.xml").string()] = holder("b", includes("b.xml", 1) + padding);
        std::string text = holder("r", includes("a.xml", fan));
        quorvel_xinclude_options options = loader.options();
        int status = run(text, &options);
        EXPECT_EQ(status, QUORVEL_ERR_IO);
        size_t read = 0;
        for (const std::string& path : loader.asked) read += loader.texts[path].size();
        std::string out = serialize(doc.get());
        if (fan == 40) {
            // Every include of a.xml and b.xml read its document once.
            EXPECT_EQ(loader.asked.size(), size_t(fan + fan * fan));
            EXPECT_NE(std::string(last_error()).find("an inclusion loop"), std::string::npos) << last_error();
            EXPECT_EQ(occurrences(out, padding), size_t(fan * fan));
            // What was placed is the text read, with an xml:base each.
            EXPECT_LE(out.size(), text.size() + read + 64 * loader.asked.size());
        } else {
            // 101 + 101 * 101 reads are past the count: the call stops at it.
            EXPECT_LE(loader.asked.size(), size_t(10000));
            EXPECT_NE(std::string(last_error()).find("10000 inclusions"), std::string::npos) << last_error();
            EXPECT_EQ(out, serialize(parse(text).get()));
        }
    }
}

}  // namespace
