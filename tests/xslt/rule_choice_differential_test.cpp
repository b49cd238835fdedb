// Template rule choice compared with xsltproc on generated stylesheets and
// documents. Each stylesheet holds many modes; in each mode a few template
// rules match the same nodes, most of them at one priority: patterns of the
// same default priority written differently (a, x:a, @k, *[@k], b/a, x:*,
// node(), ...), explicit priorities made equal, rules in an included module
// (the same import precedence, placed where the include stands) and in
// imported ones (lower precedence, the later import above the earlier),
// xsl:apply-imports among them. Of rules of the same precedence and
// priority the last in stylesheet order wins, as xsltproc chooses (XSLT 1.0
// allows that or an error); a higher priority wins over a later rule, a
// higher precedence over a higher priority. Each rule writes its name, so a
// wrong choice shows in the output line of its mode and document.
// xsltproc runs once per stylesheet over all its documents, the runs from
// one shell script. Skipped without xsltproc, except in CI (CI=true), where
// a missing peer fails the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "quorvel.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/sanitizers.h"

namespace fs = std::filesystem;

namespace {

class rng {
public:
    explicit rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[static_cast<size_t>(below(static_cast<int>(v.size())))]; }

private:
    uint64_t state_;
};

// Patterns grouped by their default priority: within a group any two tie
// where both match.
const std::vector<std::vector<std::string>> kPatternGroups = {
    // 0: a name test
    {"a", "x:a", "b", "x:b", "@k", "@x:n", "@m", "processing-instruction('p')", "a|b", "x:a|@k"},
    // -0.25: a namespace wildcard
    {"x:*", "@x:*", "x:*|@x:*"},
    // -0.5: a wildcard or node test
    {"*", "node()", "text()", "@*", "comment()", "processing-instruction()", "*|@*", "node()|@*"},
    // 0.5: anything more
    {"a[@k]", "*[@k]", "b/a", "*/a", "r//a", "a[1]", "x:a[@k='1']", "*[not(@m)]", "node()[1]", "@k[.='1']",
     "text()[.='t']", "*[@k]/@k", "/r/*", "x:*[1]", "b//*", "*[2]"},
};

const std::vector<std::string> kExplicitPriorities = {"1", "2", "0", "-1", "0.5", "-0.5", "3"};

// The modules of a stylesheet: main includes inc (at some place among its
// rules) and imports imp1 then imp2 (imp2 above imp1); imp1 includes
// imp1inc.
enum module { m_main, m_inc, m_imp1, m_imp2, m_imp1inc, kModules };
const char* const kModuleNames[kModules] = {"main", "inc", "imp1", "imp2", "imp1inc"};

struct generated_sheet {
    std::string modules[kModules];
    int modes = 0;
};

std::string attribute_escape(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\'' ? std::string("&apos;") : c == '<' ? std::string("&lt;") : std::string(1, c);
    return out;
}

generated_sheet generate_sheet(rng& r, int modes) {
    generated_sheet g;
    g.modes = modes;
    // The rules of each module in order; main's include goes in at a drawn place.
    std::vector<std::string> rules[kModules];
    for (int m = 0; m < modes; m++) {
        std::string mode = "m" + std::to_string(m);
        // Most rules of a mode from one group, so that they tie.
        int group = r.below(static_cast<int>(kPatternGroups.size()));
        int count = 2 + r.below(5);
        std::string shared_priority = r.pick(kExplicitPriorities);
        for (int j = 0; j < count; j++) {
            int from = r.chance(70) ? group : r.below(static_cast<int>(kPatternGroups.size()));
            std::string pattern = r.pick(kPatternGroups[static_cast<size_t>(from)]);
            std::string priority;
            // An explicit priority: mostly the one the mode's others give.
            if (r.chance(25)) priority = r.chance(70) ? shared_priority : r.pick(kExplicitPriorities);
            int where = r.below(100);
            module in = where < 45 ? m_main : where < 65 ? m_inc : where < 78 ? m_imp2 : where < 90 ? m_imp1 : m_imp1inc;
            std::string name = mode + "." + std::to_string(j) + kModuleNames[in];
            std::string body = "<xsl:text>" + name + "(</xsl:text>";
            // Either the imported rules (or the built-in one) go on with
            // the children, or this rule does. Only the main module's
            // rules (and its included ones) apply imports: xsltproc's
            // xsl:apply-imports in an imported module tries every rule of a
            // lower precedence, not those that module imports, and one in
            // an imported module matching a text node runs that same rule
            // again.
            if ((in == m_main || in == m_inc) && r.chance(25))
                body += "<xsl:apply-imports/>";
            else
                body += "<xsl:apply-templates select='@*|node()' mode='" + mode + "'/>";
            body += "<xsl:text>)</xsl:text>";
            rules[in].push_back("<xsl:template match='" + attribute_escape(pattern) + "' mode='" + mode + "'" +
                                (priority.empty() ? "" : " priority='" + priority + "'") + ">" + body + "</xsl:template>\n");
        }
    }
    const std::string open =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:x='urn:x'>\n";
    std::string main = open + "<xsl:import href='imp1.xsl'/><xsl:import href='imp2.xsl'/>\n<xsl:output method='text'/>\n";
    main += "<xsl:template match='/'>";
    for (int m = 0; m < modes; m++)
        main += "<xsl:text>&#10;m" + std::to_string(m) + ": </xsl:text><xsl:apply-templates select='/*' mode='m" +
                std::to_string(m) + "'/>";
    main += "<xsl:text>&#10;</xsl:text></xsl:template>\n";
    size_t include_at = static_cast<size_t>(r.below(static_cast<int>(rules[m_main].size()) + 1));
    for (size_t i = 0; i <= rules[m_main].size(); i++) {
        if (i == include_at) main += "<xsl:include href='inc.xsl'/>\n";
        if (i < rules[m_main].size()) main += rules[m_main][i];
    }
    g.modules[m_main] = main + "</xsl:stylesheet>\n";
    for (module m : {m_inc, m_imp2, m_imp1inc}) {
        std::string text = open;
        for (const std::string& rule : rules[m]) text += rule;
        g.modules[m] = text + "</xsl:stylesheet>\n";
    }
    std::string imp1 = open;
    size_t imp1_include_at = static_cast<size_t>(r.below(static_cast<int>(rules[m_imp1].size()) + 1));
    for (size_t i = 0; i <= rules[m_imp1].size(); i++) {
        if (i == imp1_include_at) imp1 += "<xsl:include href='imp1inc.xsl'/>\n";
        if (i < rules[m_imp1].size()) imp1 += rules[m_imp1][i];
    }
    g.modules[m_imp1] = imp1 + "</xsl:stylesheet>\n";
    return g;
}

// A document of elements a, b, c, x:a, x:b under r, with attributes k, m
// and x:n, text, comments and processing instructions: no white space
// between the elements. The attribute in a namespace has a local name no
// other has: xsltproc matches an attribute name test without a prefix (@k)
// against an attribute in a namespace of that local name (x:k), against
// the rule that a name test without a prefix is in no namespace.
void generate_children(rng& r, int depth, std::string& out) {
    int n = 1 + r.below(depth == 0 ? 5 : 4);
    static const std::vector<std::string> names = {"a", "a", "b", "c", "x:a", "x:b"};
    for (int i = 0; i < n; i++) {
        int kind = r.below(100);
        if (kind < 12) {
            out += r.chance(50) ? "t" : "u";
            continue;
        }
        if (kind < 17) {
            out += "<!--c-->";
            continue;
        }
        if (kind < 22) {
            out += r.chance(60) ? "<?p d?>" : "<?q d?>";
            continue;
        }
        std::string name = r.pick(names);
        out += "<" + name;
        if (r.chance(45)) out += std::string(" k='") + (r.chance(50) ? "1" : "2") + "'";
        if (r.chance(25)) out += " m='1'";
        if (r.chance(15)) out += " x:n='1'";
        out += ">";
        if (depth < 3 && r.chance(60)) generate_children(r, depth + 1, out);
        out += "</" + name + ">";
    }
}

std::string generate_document(rng& r) {
    std::string out = "<r xmlns:x='urn:x'";
    if (r.chance(30)) out += " k='1'";
    out += ">";
    generate_children(r, 0, out);
    return out + "</r>\n";
}

using test_support::read_file;
using test_support::write_file;


// The modules of a stylesheet as one text, for a failure's message.
std::string modules_text(const fs::path& folder) {
    std::string out;
    for (const char* m : kModuleNames) out += std::string("-- ") + m + ".xsl\n" + read_file(folder / (std::string(m) + ".xsl"));
    return out;
}

long env_number(const char* name, long fallback) {
    const char* s = std::getenv(name);
    return s && *s ? std::strtol(s, nullptr, 10) : fallback;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

TEST(XsltRuleChoiceDifferential, SameRulesAsXsltproc) {
    if (std::system("command -v xsltproc >/dev/null 2>&1") != 0)
        QUORVEL_SKIP_WITHOUT_PEER("xsltproc is missing: install Debian's xsltproc");
    // The seed and the number of stylesheets may be changed to look further.
    const uint64_t seed = static_cast<uint64_t>(env_number("QUORVEL_XSLT_RULE_SEED", 11));
    const long sheets = env_number("QUORVEL_XSLT_RULE_SHEETS", sanitizers::any() ? 20 : 60);
    const int modes = 12, documents = 3;
    fs::path dir = fs::temp_directory_path() / ("quorvel-xslt-rules-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    rng r(seed);
    std::string script;
    std::vector<std::vector<std::string>> document_texts;
    for (long s = 0; s < sheets; s++) {
        fs::path sub = dir / ("s" + std::to_string(s));
        fs::create_directories(sub);
        generated_sheet g = generate_sheet(r, modes);
        for (int m = 0; m < kModules; m++) write_file(sub / (std::string(kModuleNames[m]) + ".xsl"), g.modules[m]);
        std::string inputs;
        document_texts.emplace_back();
        for (int d = 0; d < documents; d++) {
            document_texts.back().push_back(generate_document(r));
            write_file(sub / ("d" + std::to_string(d) + ".xml"), document_texts.back().back());
            inputs += " d" + std::to_string(d) + ".xml";
        }
        script += "(cd " + sub.string() + " && xsltproc --nonet main.xsl" + inputs + " > peer.out 2>&1 || echo FAILED >> peer.out)\n";
    }
    write_file(dir / "run.sh", script);
    ASSERT_EQ(std::system(("sh " + (dir / "run.sh").string()).c_str()), 0);

    size_t compared = 0, differing = 0, shown = 0;
    for (long s = 0; s < sheets; s++) {
        fs::path sub = dir / ("s" + std::to_string(s));
        std::string peer = read_file(sub / "peer.out");
        std::string mine;
        quorvel_xslt* x = quorvel_xslt_parse_file((sub / "main.xsl").string().c_str());
        if (!x) {
            mine = std::string("COMPILE ERROR: ") + quorvel_last_error();
        } else {
            for (int d = 0; d < documents; d++) {
                const std::string& text = document_texts[static_cast<size_t>(s)][static_cast<size_t>(d)];
                quorvel_document* src = quorvel_parse_string(text.data(), text.size(), nullptr);
                char* out = src ? quorvel_xslt_apply_string(x, src) : nullptr;
                mine += out ? out : std::string("ERROR: ") + quorvel_last_error() + "\n";
                quorvel_free_string(out);
                quorvel_document_free(src);
            }
            quorvel_xslt_free(x);
        }
        std::vector<std::string> a = lines_of(mine), b = lines_of(peer);
        if (a.size() != b.size()) {
            differing++;
            if (shown++ < 5)
                ADD_FAILURE() << "stylesheet " << s << " (seed " << seed << "): xsltproc wrote " << b.size()
                              << " lines, the library " << a.size() << "\nxsltproc:\n" << peer << "library:\n" << mine;
            continue;
        }
        for (size_t i = 0; i < a.size(); i++) {
            compared++;
            if (a[i] == b[i]) continue;
            differing++;
            if (shown++ < 5)
                ADD_FAILURE() << "stylesheet " << s << " (seed " << seed << "), document " << i / modes << ":\nxsltproc: " << b[i]
                              << "\nlibrary:  " << a[i] << "\nstylesheet:\n"
                              << modules_text(sub) << "document: " << document_texts[static_cast<size_t>(s)][i / modes];
        }
    }
    if (differing) ADD_FAILURE() << differing << " outputs of a mode differ from xsltproc's (the first 5 shown)";
    std::printf("[ rules    ] seed %llu: %zu outputs of a mode compared with xsltproc's, %zu differ\n",
                static_cast<unsigned long long>(seed), compared, differing);
    EXPECT_GT(compared, 0u);
    if (!std::getenv("QUORVEL_XSLT_RULE_KEEP")) fs::remove_all(dir);
}

}  // namespace
