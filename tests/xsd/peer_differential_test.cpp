// Schemas and instances from a seeded generator, judged by the library and by
// two other validators run as processes: libxml2's, judging as xmllint does
// but every schema in one process (libxml2_batch_validator.cpp), and
// Xerces-C's DOMCount sample. Where the two agree on whether a schema
// compiles or an instance is valid, the library must agree too; where they
// disagree the case says nothing about the library (the summary notes which
// one it follows). Three rules neither peer applies are set aside, by the
// shape of the schema: particle attribution between counted particles of one
// name, a restriction of a union's enumeration values against its base's,
// and a restriction's element type against the base's where it is a list of
// the base's type (libxml2 does not compare the types, Xerces-C takes a list
// for derived from its item type).
// Three instance shapes of the general generator are set aside, by the
// instance's shape, never by the library's answer: Xerces-C refuses an
// attribute its type declares prohibited though the type's wildcard takes
// it, and one written in another form than its fixed value (3.0 for 3.),
// libxml2 a number with blanks around it.
// A second generator writes the instance checks that hang on a value's
// meaning; an instance of a shape one peer is known to judge against the
// standard is compared with the other peer alone: Xerces-C takes an empty choice as empty
// content and a field selecting an element of a complex type without simple
// content as no value; libxml2 finds no unparsed entity and no ID or IDREF
// inside a list of unions, and compares an element of a union type with
// its fixed value as written. A third generator writes the counting facets
// (length, minLength, maxLength of strings, token and normalizedString
// values, anyURI, hexBinary and base64Binary in octets and lists in items;
// totalDigits and fractionDigits) in chains of restrictions, with values
// one below, at and one above each bound: where an off-by-one shows, which
// the general generator reaches too seldom to catch. A fourth writes
// unique, key and keyref constraints over typed fields, declared on the
// document element or on a group element that nests in itself, with
// values equal by value but not by text; the peer faults it meets are set
// aside by the instance's shape (see identity_generator.h): Xerces-C
// compares list and union values as written, takes a keyref declared on
// another element than its key for one out of scope and reads the fields
// of nested scopes of one constraint twice; libxml2 takes -0 for another
// number than 0 and passes tuples that two scopes hold up the tree wrongly.
// Skipped when either program is missing, except in CI
// (CI=true), where a missing peer fails the test: a comparison that cannot
// run must not pass.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz/libxml2_xsd_validity.h"
#include "support/sanitizers.h"
#include "xsd/facet_bounds_generator.h"
#include "xsd/identity_generator.h"
#include "xsd/instance_rules_generator.h"
#include "xsd/schema_generator.h"
#include "xsd/xsd_support.h"

namespace {

std::string peer_program(const char* name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::filesystem::path p = std::filesystem::path(list.substr(start, end - start)) / name;
        std::error_code ec;
        if (end > start && std::filesystem::is_regular_file(p, ec)) return p.string();
        start = end + 1;
    }
    return "";
}

// The output of a shell command and whether it ended by itself (not by a
// signal, such as a crash).
std::string command_output(const std::string& command, bool* ended = nullptr) {
    std::string out;
    FILE* f = popen(command.c_str(), "r");
    if (!f) return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    int status = pclose(f);
    if (ended) *ended = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) < 128;
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

struct peer_case {
    std::string schema_path, schema_text;
    xsdgen::shape made;
    std::vector<std::string> instance_paths, instance_texts;
    // Per instance: the peers its verdict is compared with (both, unless the
    // instance holds a shape one of them is known to judge wrongly).
    std::vector<xsdgen::trust> trusted;
};

// A verdict per schema and per instance: 1 yes, 0 no, -1 not known.
struct peer_verdicts {
    std::vector<int> compiled;
    std::vector<std::vector<int>> valid;
    void size_like(const std::vector<peer_case>& cases) {
        compiled.assign(cases.size(), -1);
        valid.clear();
        for (const peer_case& c : cases) valid.emplace_back(c.instance_paths.size(), -1);
    }
};

peer_verdicts library_verdicts(const std::vector<peer_case>& cases, std::vector<std::vector<std::string>>* first_messages) {
    peer_verdicts v;
    v.size_like(cases);
    first_messages->assign(cases.size(), {});
    for (size_t i = 0; i < cases.size(); i++) {
        int status = 99;
        xsdtest::handle x(quorvel_xsd_compile_file(cases[i].schema_path.c_str(), &status));
        v.compiled[i] = status == 0;
        if (status != 0) {
            (*first_messages)[i].push_back(x && quorvel_xsd_error(x.get()) ? quorvel_xsd_error(x.get()) : "");
            continue;
        }
        for (size_t j = 0; j < cases[i].instance_paths.size(); j++) {
            int ps = 0;
            quorvel_document* doc = quorvel_parse_file(cases[i].instance_paths[j].c_str(), &ps);
            if (!doc) continue;
            int r = quorvel_xsd_validate(x.get(), doc);
            v.valid[i][j] = r == 1 ? 1 : r == 0 ? 0 : -1;
            const char* m = quorvel_xsd_error_at(x.get(), 0);
            (*first_messages)[i].push_back(m ? m : "");
            quorvel_document_free(doc);
        }
    }
    return v;
}

// libxml2's validator over every job in one process of the batch program
// (libxml2_batch_validator.cpp), which judges each schema and its instances
// as xmllint does; started in the background, writing a file, and the pipe
// returned ends when it has.
FILE* start_libxml2(const std::string& program, const std::vector<peer_case>& cases, const xsdtest::temp_folder& dir) {
    std::string jobs;
    for (const peer_case& c : cases) {
        jobs += c.schema_path;
        for (const std::string& p : c.instance_paths) jobs += "\t" + p;
        jobs += "\n";
    }
    std::string list = dir.write("libxml2.jobs", jobs);
    return popen((program + " " + list + " > " + list + ".out 2>&1").c_str(), "r");
}

// The verdicts of the batch program's lines; a job it crashed or hung on
// keeps none (counted in *failed).
peer_verdicts libxml2_verdicts(FILE* running, const std::vector<peer_case>& cases, const xsdtest::temp_folder& dir, size_t* failed) {
    peer_verdicts v;
    v.size_like(cases);
    *failed = 0;
    if (!running) return v;
    char buf[256];
    while (fread(buf, 1, sizeof buf, running) > 0) {
    }
    pclose(running);
    std::ifstream in(dir.path / "libxml2.jobs.out", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        char* end = nullptr;
        unsigned long i = std::strtoul(line.c_str(), &end, 10);
        if (end == line.c_str() || *end != ' ' || i >= cases.size()) continue;
        std::string rest = end + 1;
        if (rest.rfind("failed ", 0) == 0) {
            ++*failed;
            continue;
        }
        if (rest.rfind("schema ", 0) == 0) {
            v.compiled[i] = rest == "schema compiled" ? 1 : rest == "schema refused" ? 0 : -1;
            continue;
        }
        unsigned long j = std::strtoul(rest.c_str(), &end, 10);
        if (end == rest.c_str() || *end != ' ' || j >= v.valid[i].size()) continue;
        std::string verdict = end + 1;
        v.valid[i][j] = verdict == "valid" ? 1 : verdict == "invalid" ? 0 : -1;
    }
    return v;
}

// DOMCount over a list of the instances; each finds its schema by its
// schema location hint. An error placed in a schema document refuses that
// schema; one placed in the instance makes it invalid. When the program
// crashes on an instance, that instance has no verdict and the run goes on
// from the next schema's.
peer_verdicts xerces_verdicts(const std::string& program, const std::vector<peer_case>& cases, const xsdtest::temp_folder& dir) {
    peer_verdicts v;
    v.size_like(cases);
    std::vector<std::pair<size_t, size_t>> order;
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < cases.size(); i++)
        for (size_t j = 0; j < cases[i].instance_paths.size(); j++) {
            position[cases[i].instance_paths[j]] = order.size();
            order.push_back({i, j});
        }
    std::vector<int> schema_error(cases.size(), 0);
    size_t next = 0;
    while (next < order.size()) {
        std::string list;
        for (size_t k = next; k < order.size(); k++) list += cases[order[k].first].instance_paths[order[k].second] + "\n";
        std::string path = dir.write("xerces.list", list);
        bool ended = false;
        std::string output = command_output(program + " -v=always -n -s -f -l " + path + " 2>&1 >/dev/null", &ended);
        size_t current = order.size();
        std::vector<int> state;  // per instance of this run: 1 valid so far, 0 invalid
        auto settle = [&] {
            if (current == order.size()) return;
            auto [i, j] = order[current];
            if (schema_error[i] == 0) v.compiled[i] = 1;
            if (v.valid[i][j] == -1) v.valid[i][j] = 1;
        };
        for (const std::string& line : lines_of(output)) {
            if (line.rfind("==Parsing== ", 0) == 0) {
                settle();
                auto it = position.find(line.substr(12));
                current = it == position.end() ? order.size() : it->second;
                continue;
            }
            size_t at = line.rfind("Error at file ", 0) == 0 ? 14 : line.rfind("Fatal Error at file ", 0) == 0 ? 20 : 0;
            if (!at || current == order.size()) continue;
            size_t end = line.find(", line ", at);
            std::string file = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            auto [i, j] = order[current];
            if (file == cases[i].instance_paths[j]) {
                v.valid[i][j] = 0;
            } else {
                schema_error[i] = 1;
                v.compiled[i] = 0;
            }
        }
        if (ended) {
            settle();
            break;
        }
        // The instance it crashed on keeps no verdict, and the others of its
        // schema are not tried (the crash comes with the schema).
        if (current == order.size()) break;
        size_t schema = order[current].first;
        v.valid[schema][order[current].second] = -1;
        next = current + 1;
        while (next < order.size() && order[next].first == schema) next++;
    }
    return v;
}

// Whether a restriction of a union has an enumeration value with white
// space at either end (' b ' of a union of xs:int and xs:string).
bool union_enumeration_with_blanks(const std::string& schema) {
    return xsd_oracle::union_restricted_with(schema, "<xs:enumeration", [&](const std::string& self) {
        size_t at = schema.find(" name='" + self + "'>"), end = schema.find("Type>", at);
        const std::string open = "<xs:enumeration value='";
        for (at = schema.find(open, at); at < end; at = schema.find(open, at + 1)) {
            size_t from = at + open.size(), to = schema.find('\'', from);
            if (to > from && (schema[from] == ' ' || schema[to - 1] == ' ')) return true;
        }
        return false;
    });
}

long env_number(const char* name, long fallback) {
    const char* s = std::getenv(name);
    return s && *s ? std::strtol(s, nullptr, 10) : fallback;
}

TEST(XsdPeerDifferential, VerdictsAgreeWhereXmllintAndXercesAgree) {
#ifdef QUORVEL_XSD_LIBXML2_BATCH
    const std::string libxml2 = QUORVEL_XSD_LIBXML2_BATCH;
#else
    const std::string libxml2;
#endif
    std::error_code ec;
    const bool have_libxml2 = !libxml2.empty() && std::filesystem::is_regular_file(libxml2, ec);
    std::string xerces = peer_program("DOMCount");
    const char* ci = std::getenv("CI");
    const std::string missing = std::string("libxml2's batch validator (quorvel_xsd_libxml2_batch, built with the tests) ") +
                                (have_libxml2 ? "found" : "missing") + ", DOMCount (libxerces-c-samples) " +
                                (xerces.empty() ? "missing" : "found");
    if ((!have_libxml2 || xerces.empty()) && ci && !std::strcmp(ci, "true"))
        FAIL() << "CI=true and a validator to compare with is missing: " << missing;
    if (!have_libxml2 || xerces.empty()) GTEST_SKIP() << "needs both other validators to compare with: " << missing;
    // The seed and the number of schemas may be changed to look further. A
    // sanitizer's run takes the first fifth of the same schemas (the peers
    // run uninstrumented there, the same work as in a normal run).
    const uint64_t seed = static_cast<uint64_t>(env_number("QUORVEL_XSD_PEER_SEED", 75));
    const long schemas = env_number("QUORVEL_XSD_PEER_SCHEMAS", sanitizers::any() ? 300 : 1500);
    const long rule_schemas = env_number("QUORVEL_XSD_PEER_RULE_SCHEMAS", sanitizers::any() ? 80 : 400);
    const long bound_schemas = env_number("QUORVEL_XSD_PEER_BOUND_SCHEMAS", sanitizers::any() ? 60 : 250);
    const long identity_schemas = env_number("QUORVEL_XSD_PEER_IDENTITY_SCHEMAS", sanitizers::any() ? 50 : 200);
    const int per_schema = 8;
    xsdtest::temp_folder dir("peers");
    std::vector<peer_case> cases;
    xsdgen::draws d(seed);
    for (long i = 0; i < schemas; i++) {
        peer_case c;
        std::string name = "c" + std::to_string(i);
        xsdgen::generator g(d, (dir.path / (name + ".xsd")).string());
        xsdgen::generated out = g.run(per_schema);
        c.schema_text = out.schema;
        c.made = out.made;
        c.schema_path = dir.write(name + ".xsd", out.schema);
        for (size_t j = 0; j < out.instances.size(); j++) {
            c.instance_texts.push_back(out.instances[j]);
            c.instance_paths.push_back(dir.write(name + "_" + std::to_string(j) + ".xml", out.instances[j]));
        }
        c.trusted = out.trusted;
        cases.push_back(std::move(c));
    }
    // Schemas of the instance checks that hang on a value's meaning (ENTITY,
    // NOTATION, nilled elements, identity fields, empty choices, IDs in
    // lists of unions), from a generator of their own.
    // Each written to files and added as a case, with the peers each
    // instance is compared with.
    auto add_generated = [&](auto generator_of, xsdgen::draws& draws, long count, const char* prefix) {
        for (long i = 0; i < count; i++) {
            peer_case c;
            std::string name = prefix + std::to_string(i);
            auto g = generator_of(draws, (dir.path / (name + ".xsd")).string());
            auto out = g.run(per_schema);
            c.schema_text = out.schema;
            c.schema_path = dir.write(name + ".xsd", out.schema);
            for (size_t j = 0; j < out.instances.size(); j++) {
                c.instance_texts.push_back(out.instances[j]);
                c.instance_paths.push_back(dir.write(name + "_" + std::to_string(j) + ".xml", out.instances[j]));
            }
            c.trusted = out.trusted;
            cases.push_back(std::move(c));
        }
    };
    const size_t rule_start = cases.size();
    xsdgen::draws rd(seed ^ 0x5EEDu);
    add_generated([](xsdgen::draws& d, std::string path) { return xsdgen::rules_generator(d, path); }, rd, rule_schemas, "v");
    // Schemas of the counting facets (lengths of every kind of value, digits),
    // whose instances hold values one below, at and one above a bound.
    const size_t bound_start = cases.size();
    xsdgen::draws bd(seed ^ 0xB0u);
    add_generated([](xsdgen::draws& d, std::string path) { return xsdgen::bounds_generator(d, path); }, bd, bound_schemas, "b");
    // Schemas of identity constraints (unique, key and keyref over typed
    // fields), whose instances hold values equal by value but not by text.
    const size_t identity_start = cases.size();
    xsdgen::draws kd(seed ^ 0x1Du);
    add_generated([](xsdgen::draws& d, std::string path) { return xsdgen::identity_generator(d, path); }, kd, identity_schemas, "k");
    std::vector<std::vector<std::string>> messages;
    FILE* libxml2_run = start_libxml2(libxml2, cases, dir);
    peer_verdicts xe = xerces_verdicts(xerces, cases, dir);
    peer_verdicts lib = library_verdicts(cases, &messages);
    size_t libxml2_failed = 0;
    peer_verdicts xl = libxml2_verdicts(libxml2_run, cases, dir, &libxml2_failed);
    if (std::getenv("QUORVEL_XSD_PEER_KEEP")) std::filesystem::copy(dir.path, std::getenv("QUORVEL_XSD_PEER_KEEP"));

    size_t one_peer_instances = 0, rule_instances = 0, bound_instances = 0, identity_instances = 0;
    size_t compared_schemas = 0, compared_instances = 0, valid_instances = 0, split = 0, follows_libxml2 = 0, follows_xerces = 0;
    size_t faults = 0;
    // Disagreements by the comparison that found them: with both peers, with
    // libxml2 alone, with Xerces-C alone.
    size_t found_by[3] = {0, 0, 0};
    // And by the generator of the schema: the general one, the instance
    // checks', the counting facets', the identity constraints'.
    size_t found_in[4] = {0, 0, 0, 0};
    auto fault = [&](const std::string& what, size_t i, const std::string& instance, const std::string& message) {
        found_by[what.find("(libxml2)") != std::string::npos ? 1 : what.find("(Xerces-C)") != std::string::npos ? 2 : 0]++;
        found_in[i >= identity_start ? 3 : i >= bound_start ? 2 : i >= rule_start ? 1 : 0]++;
        if (++faults > 12) return;
        ADD_FAILURE() << what << " (schema " << i << " of seed " << seed << ")\nschema: " << cases[i].schema_text
                      << (instance.empty() ? "" : "instance: " + instance) << "library: " << message;
    };
    for (size_t i = 0; i < cases.size(); i++) {
        if (xl.compiled[i] < 0 || xe.compiled[i] < 0) continue;
        if (xl.compiled[i] != xe.compiled[i]) {
            split++;
            (lib.compiled[i] == xl.compiled[i] ? follows_libxml2 : follows_xerces)++;
            continue;
        }
        // Both peers compile schemas these rules refuse (see the top).
        if (xl.compiled[i] && !lib.compiled[i] &&
            (cases[i].made.ambiguous_sequence || cases[i].made.list_for_item_type ||
             xsd_oracle::union_restricted_with(cases[i].schema_text, "<xs:enumeration", [](const std::string&) { return true; })))
            continue;
        // And both refuse schemas these rules compile, each for a fault of
        // its own (libxml2's are those of the top). Xerces-C takes no
        // restriction of a union for derived from it where a
        // complex-content restriction gives it to an element or attribute
        // the base gives the union; compares a fixed value a restriction
        // keeps as written (04 is not 4); refuses a restriction
        // prohibiting an attribute its base has no use of (a prohibition
        // is no attribute use); and collapses the white space of a value
        // of a restriction of a union before its enumeration (' b ' of
        // xs:int and xs:string is no ' b ' to it), which the rules read by
        // the member that takes the value. Its refusal witnesses nothing
        // there, and libxml2's alone is no verdict to compare with.
        const xsdgen::shape& made = cases[i].made;
        if (!xl.compiled[i] && lib.compiled[i] &&
            (made.narrowed_union_type || made.fixed_value_reworded || made.prohibits_what_base_lacks ||
             union_enumeration_with_blanks(cases[i].schema_text)))
            continue;
        compared_schemas++;
        if (lib.compiled[i] != xl.compiled[i]) {
            fault(xl.compiled[i] ? "both peers compile a schema the library refuses" : "both peers refuse a schema the library compiles", i, "",
                  messages[i].empty() ? "" : messages[i][0]);
            continue;
        }
        if (!lib.compiled[i]) continue;
        for (size_t j = 0; j < cases[i].instance_paths.size(); j++) {
            int a = xl.valid[i][j], b = xe.valid[i][j], mine = lib.valid[i][j];
            xsdgen::trust t = cases[i].trusted[j];
            if (t == xsdgen::trust_none) continue;
            if (t != xsdgen::trust_both) {
                // A shape one peer is known to judge against the standard:
                // the other peer alone is the oracle.
                int oracle = t == xsdgen::trust_xmllint ? a : b;
                if (oracle < 0 || mine < 0) continue;
                one_peer_instances++;
                if (mine != oracle)
                    fault(std::string("the peer that reads this shape as the standard does (") +
                              (t == xsdgen::trust_xmllint ? "libxml2" : "Xerces-C") + ") " + (oracle ? "accepts" : "refuses") +
                              " an instance the library " + (mine ? "accepts" : "refuses"),
                          i, cases[i].instance_texts[j], j < messages[i].size() ? messages[i][j] : "");
                continue;
            }
            if (a < 0 || b < 0 || mine < 0) continue;
            if (a != b) {
                split++;
                (mine == a ? follows_libxml2 : follows_xerces)++;
                continue;
            }
            compared_instances++;
            rule_instances += i >= rule_start && i < bound_start;
            bound_instances += i >= bound_start && i < identity_start;
            identity_instances += i >= identity_start;
            valid_instances += a == 1;
            if (mine != a)
                fault(a ? "both peers accept an instance the library refuses" : "both peers refuse an instance the library accepts", i,
                      cases[i].instance_texts[j], j < messages[i].size() ? messages[i][j] : "");
        }
    }
    if (faults > 12) ADD_FAILURE() << faults << " disagreements in all (the first 12 shown)";
    if (faults)
        ADD_FAILURE() << "disagreements: " << found_by[0] << " with both peers, " << found_by[1] << " with libxml2 alone, " << found_by[2]
                      << " with Xerces-C alone; " << found_in[0] << " in the general generator's schemas, " << found_in[1]
                      << " in the instance checks', " << found_in[2] << " in the counting facets', " << found_in[3]
                      << " in the identity constraints'";
    std::printf("[ peers    ] seed %llu: %zu schemas and %zu instances compared (%zu of them valid; %zu of the instance-check "
                "generator's, %zu of the counting facets', %zu of the identity constraints'); %zu compared with one peer by their shape; %zu verdicts where the peers differ: "
                "the library sides with libxml2 on %zu, with Xerces-C on %zu; libxml2 crashed or hung on %zu schemas\n",
                static_cast<unsigned long long>(seed), compared_schemas, compared_instances, valid_instances, rule_instances,
                bound_instances, identity_instances, one_peer_instances, split, follows_libxml2, follows_xerces, libxml2_failed);
    // A generator that stops producing comparable cases would make the test
    // pass on nothing.
    EXPECT_GT(compared_instances, 0u);
    EXPECT_GT(rule_instances, 0u);
    EXPECT_GT(bound_instances, 0u);
    EXPECT_GT(identity_instances, 0u);
    EXPECT_GT(one_peer_instances, 0u);
}

}  // namespace
