// Generated plans, documents and event lists for the round-trip property
// test and the fuzz targets, and the round-trip check itself. Choices come
// from a caller-supplied source, so the same code runs on fuzz bytes and on
// a seeded generator.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "quorvel.h"

namespace plangen {

// choose(n): a number below n (0 for n == 0).
using chooser = std::function<size_t(size_t)>;

// A chooser drawing uniformly from rng, which must outlive it.
inline chooser seeded(std::mt19937& rng) {
    // A zero bound returns 0 directly, because uniform_int_distribution(0, n - 1) with n == 0
    // would wrap n - 1 to the largest size_t. Each call draws from rng, so a fixed seed replays
    // the same sequence of choices.
    return [&rng](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
}

// The draw is uniform over the entries, so an entry listed twice comes up twice as often. options
// must not be empty: choose(0) returns 0, which is no index into an empty list.
inline const char* pick_text(const chooser& choose, const std::vector<const char*>& options) {
    return options[choose(options.size())];
}

// A specification whose texts and arrays it owns.
struct spec_holder {
    // Indexed in step with attrs and children: finish reads attrs[i] and children[i] for each
    // element row, so all three must have the same length.
    std::vector<quorvel_plan_element_row> elements;
    std::vector<std::vector<quorvel_plan_attr_row>> attrs;
    std::vector<std::vector<quorvel_plan_child_row>> children;
    // Each predicate list sits behind its own unique_ptr, so the data() pointer a child row keeps
    // stays valid when the outer vector grows and moves its entries.
    std::vector<std::unique_ptr<std::vector<quorvel_plan_predicate_row>>> predicates;
    // Value-initialized, so every field finish does not set starts at zero.
    quorvel_plan_spec spec{};

    // Call only after every row has been added. It stores data() pointers into attrs and children,
    // and a later push_back could reallocate and leave them dangling. The returned pointer refers
    // into this holder.
    const quorvel_plan_spec* finish() {
        for (size_t i = 0; i < elements.size(); i++) {
            elements[i].attr_row_count = static_cast<uint32_t>(attrs[i].size());
            // An empty list is passed as a null pointer with count 0, not as an empty vector's
            // storage.
            elements[i].attr_rows = attrs[i].empty() ? nullptr : attrs[i].data();
            elements[i].child_row_count = static_cast<uint32_t>(children[i].size());
            elements[i].child_rows = children[i].empty() ? nullptr : children[i].data();
        }
        spec.abi_version = 1;
        spec.element_row_count = static_cast<uint32_t>(elements.size());
        spec.element_rows = elements.data();
        return &spec;
    }
};

inline const std::vector<const char*>& row_names() {
    // "a" and "b" appear twice, so each is drawn with probability 2/10. Generated child rows also
    // get a null name, a name with a space and the empty string.
    static const std::vector<const char*> v = {"a", "b", "c", "p:a", "q:b", "a", "b", nullptr, "x y", ""};
    return v;
}
inline const std::vector<const char*>& prefixes() {
    // Three of the nine entries are null, so a drawn prefix is absent one time in three.
    static const std::vector<const char*> v = {nullptr, nullptr, nullptr, "p", "q", "r", "xmlns", "a b", "xml"};
    return v;
}
inline const std::vector<const char*>& uris() {
    // "urn:p" appears twice. The list also holds null, an empty URI and one with a quote,
    // ampersand and angle bracket, which need escaping in an attribute value.
    static const std::vector<const char*> v = {nullptr, "urn:p", "urn:q", "urn:\"&<r", "", "urn:p"};
    return v;
}

// A random valid (or nearly valid) specification of up to four element rows.
inline void make_spec(const chooser& choose, spec_holder* h) {
    // Between one and four rows. Each row first gets an empty attribute list and an empty child
    // list, so finish finds both lists for every row.
    size_t rows = 1 + choose(4);
    h->elements.assign(rows, quorvel_plan_element_row{});
    h->attrs.assign(rows, {});
    h->children.assign(rows, {});
    for (size_t e = 0; e < rows; e++) {
        quorvel_plan_element_row& r = h->elements[e];
        // Any nonzero draw of choose(8) names the row, so one row in eight gets a null name.
        r.name = choose(8) ? pick_text(choose, {"root", "r", "p:root", "item"}) : nullptr;
        r.ns_mode = static_cast<uint8_t>(choose(4));
        r.ns_uri = pick_text(choose, uris());
        r.prefix = pick_text(choose, prefixes());
        r.flags = static_cast<uint16_t>(choose(32));
        // Zero to three attributes per row.
        size_t na = choose(4);
        for (size_t i = 0; i < na; i++) {
            quorvel_plan_attr_row a{};
            a.name = pick_text(choose, {"x", "y", "p:x", nullptr, "z"});
            a.ns_mode = static_cast<uint8_t>(choose(3));
            // With ns_mode 1 the URI is only urn:p or urn:q. Other modes draw from the full list,
            // including null and the empty URI.
            a.ns_uri = a.ns_mode == 1 ? pick_text(choose, {"urn:p", "urn:q"}) : pick_text(choose, uris());
            a.out_prefix = choose(3) == 0 ? pick_text(choose, prefixes()) : nullptr;
            h->attrs[e].push_back(a);
        }
        // Zero to five children per row.
        size_t nc = choose(6);
        for (size_t i = 0; i < nc; i++) {
            quorvel_plan_child_row c{};
            c.name = pick_text(choose, row_names());
            c.kind = static_cast<uint8_t>(choose(9));
            c.type_tag = static_cast<uint8_t>(choose(4));
            // choose(rows + 1) - 1 spans -1 to rows - 1. With two rows, draws 0, 1 and 2 give -1,
            // 0 and 1. Kind 3 never keeps -1 and is pointed at row 0 instead.
            c.element_row_index = static_cast<int32_t>(choose(rows + 1)) - 1;
            if (c.kind == 3 && c.element_row_index < 0) c.element_row_index = 0;
            c.ns_mode = static_cast<uint8_t>(choose(5));
            c.ns_check = static_cast<uint8_t>(choose(2));
            c.ns_uri = pick_text(choose, uris());
            c.prefix = choose(3) == 0 ? pick_text(choose, prefixes()) : nullptr;
            // One child in four gets a single predicate row. Its list is moved into h->predicates,
            // which keeps it alive while the child row points at it.
            if (choose(4) == 0) {
                auto preds = std::make_unique<std::vector<quorvel_plan_predicate_row>>();
                preds->push_back({pick_text(choose, {"x", "y", "p:x", nullptr}), pick_text(choose, {"1", "2", nullptr})});
                c.predicate_count = 1;
                c.predicates = preds->data();
                h->predicates.push_back(std::move(preds));
            }
            h->children[e].push_back(c);
        }
    }
}

// A random small document with namespaces, attributes, text and CDATA.
// A generated specification (kept in *h) and the plan built from it, or
// NULL with *status set when the build refuses it.
inline quorvel_plan* make_plan(const chooser& choose, spec_holder* h, int* status) {
    // Afterwards *h holds the rows the specification points at. *status is cleared first, so a
    // build that succeeds without writing it still reports 0.
    make_spec(choose, h);
    *status = 0;
    return quorvel_plan_build(h->finish(), status);
}

inline std::string make_document(const chooser& choose) {
    static const char* const names[] = {"a", "b", "c", "p:a", "q:b", "item"};
    static const char* const texts[] = {"1", " 2 ", "x&amp;y", "true", "&lt;t&gt;", "3.5", "a\tb", "&#13;", "\xC3\xA9"};
    // The root binds p and q, so every prefixed element and attribute below is bound. A nested
    // element may rebind p to urn:p2.
    std::string out = "<root xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"";
    if (choose(2)) out += " x=\"1\"";
    if (choose(2)) out += " p:x=\"2\"";
    out += ">";
    struct open_el {
        std::string name;
        int depth;
    };
    std::vector<std::string> stack;
    // 4 to 27 steps. Choices 0 and 1 open an element (one draw in three), 2 closes the innermost,
    // 3 adds text, 4 a CDATA section and 5 an empty element.
    size_t steps = 4 + choose(24);
    for (size_t i = 0; i < steps; i++) {
        switch (choose(6)) {
            case 0:
            case 1:
                // Open elements below the root are capped at five. At the cap, an open step adds
                // nothing.
                if (stack.size() < 5) {
                    std::string n = names[choose(6)];
                    out += "<" + n;
                    if (choose(3) == 0) out += " xmlns:p=\"urn:p2\"";
                    if (choose(2)) out += " x=\"" + std::string(choose(2) ? "1" : "2") + "\"";
                    if (choose(3) == 0) out += " y=\"a&#9;b\"";
                    if (choose(4) == 0) out += " q:x=\"q\"";
                    out += ">";
                    stack.push_back(n);
                }
                break;
            case 2:
                if (!stack.empty()) {
                    out += "</" + stack.back() + ">";
                    stack.pop_back();
                }
                break;
            case 3: out += texts[choose(9)]; break;
            case 4: out += "<![CDATA[c<d]]>"; break;
            default: out += "<" + std::string(names[choose(6)]) + "/>"; break;
        }
    }
    // Closes whatever is still open, innermost first, so every start tag has its end tag before
    // </root>.
    while (!stack.empty()) {
        out += "</" + stack.back() + ">";
        stack.pop_back();
    }
    return out + "</root>";
}

// A random event list against a plan built from h (balanced most of the time).
inline std::vector<quorvel_plan_event> make_events(const chooser& choose, const spec_holder& h,
                                                   std::vector<std::string>* store) {
    std::vector<quorvel_plan_event> events;
    size_t rows = h.elements.size();
    int depth = 0;
    size_t steps = 1 + choose(24);
    // Each step adds at most one string, so reserving steps + 8 keeps store from reallocating as
    // long as it starts with at most eight strings. A reallocation moves the strings and can
    // invalidate the value pointers taken from store->back().data().
    store->reserve(steps + 8);
    auto event = [&](int32_t op) {
        quorvel_plan_event ev{};
        ev.op = op;
        // The row is below rows unless choose(16) draws 0. Then the bound grows by one and rows
        // itself, one past the last row, can come out: with rows = 3 that is choose(4), giving 0
        // to 3. An out-of-range row has no children to count.
        ev.element_row_index = static_cast<uint32_t>(choose(rows + (choose(16) == 0)));
        size_t nc = ev.element_row_index < rows ? h.children[ev.element_row_index].size() : 0;
        // Spans -1 to the row's child count, so the index can also be one past the last child.
        ev.child_row_index = static_cast<int32_t>(choose(nc + 2)) - 1;
        return ev;
    };
    static const char* const values[] = {"v", "1", "a<b&c", "\r\n", "\x01", "\xFF", "", "t\"q"};
    static const char* const attr_names[] = {"x", "y", "p:x", "q:y", "x", "a b", "xmlns", "xmlns:p"};
    // The list always starts with an op 1 event whose child index is forced to -1, counted as
    // depth 1.
    events.push_back(event(1));
    events.back().child_row_index = -1;
    depth = 1;
    // The loop stops early once depth reaches zero. Draws 0–2 add op 1 and raise depth, 3–4 add op
    // 3 and lower it, 5–7 add op 0 with a value, 8 adds op 2 with an attribute name and value, and
    // 9 adds op 7.
    for (size_t i = 0; i < steps && depth > 0; i++) {
        size_t what = choose(10);
        if (what < 3) {
            events.push_back(event(1));
            depth++;
        } else if (what < 5) {
            events.push_back(event(3));
            depth--;
        } else if (what < 8) {
            quorvel_plan_event ev = event(0);
            store->push_back(values[choose(8)]);
            ev.value = store->back().data();
            ev.value_length = store->back().size();
            events.push_back(ev);
        } else if (what < 9) {
            quorvel_plan_event ev = event(2);
            ev.attr_name = attr_names[choose(8)];
            store->push_back(values[choose(8)]);
            ev.value = store->back().data();
            ev.value_length = store->back().size();
            events.push_back(ev);
        } else {
            events.push_back(event(7));
        }
    }
    while (depth-- > 0 && choose(32) != 0) events.push_back(quorvel_plan_event{3, 0, -1, {}, nullptr, nullptr, 0});
    return events;
}

// Takes ownership of a library string: a null pointer becomes the empty string, and the original
// is released with quorvel_free_string after the copy.
inline std::string take(char* s) {
    std::string out = s ? s : "";
    quorvel_free_string(s);
    return out;
}

// Number of values in a result.
inline size_t value_count(const quorvel_plan_value* v) {
    // Depth-first with an explicit stack instead of recursion, counting the root and every
    // descendant once. A root with two childless children gives 3.
    size_t n = 0;
    std::vector<const quorvel_plan_value*> stack{v};
    while (!stack.empty()) {
        const quorvel_plan_value* c = stack.back();
        stack.pop_back();
        n++;
        for (size_t i = 0; i < quorvel_plan_value_count(c); i++) stack.push_back(quorvel_plan_value_at(c, i));
    }
    return n;
}

// Same traversal, returning true at the first value of kind 3 anywhere in the tree, the root
// included.
inline bool has_raw(const quorvel_plan_value* v) {
    std::vector<const quorvel_plan_value*> stack{v};
    while (!stack.empty()) {
        const quorvel_plan_value* c = stack.back();
        stack.pop_back();
        if (quorvel_plan_value_kind(c) == 3) return true;
        for (size_t i = 0; i < quorvel_plan_value_count(c); i++) stack.push_back(quorvel_plan_value_at(c, i));
    }
    return false;
}

// The round trip of one result: when output succeeds, the text parses, and
// the rebuild agrees with it (same status; without raw values, the same
// canonical form as the text parsed back). An empty string when all holds,
// else what failed.
inline std::string check_round_trip(const quorvel_plan* plan, const quorvel_plan_value* result,
                                    const std::function<bool(const std::string&)>& peer_parses = nullptr) {
    // The statuses start at 1, not 0, so a call that returns text without writing its status fails
    // the agreement check below.
    int st = 1;
    char* text = quorvel_plan_serialize(plan, result, &st);
    // A zero status must come with text, and a nonzero status without it.
    if ((st == 0) != (text != nullptr)) return "serialize status and text disagree";
    std::string xml = take(text);
    int rst = 1;
    quorvel_document* rebuilt = quorvel_document_from_plan_result(plan, result, &rst);
    if ((rst == 0) != (rebuilt != nullptr)) {
        quorvel_document_free(rebuilt);
        return "rebuild status and document disagree";
    }
    // For a result whose root is not of kind 0, only the rebuild's refusal is checked: rst must be
    // -5, and the serialized text is not parsed.
    if (quorvel_plan_value_kind(result) != 0) {
        quorvel_document_free(rebuilt);
        return rst == -5 ? "" : "rebuild of a non-element did not refuse";
    }
    std::string problem;
    // Serialize and rebuild must agree on status. When both fail with the same status nothing more
    // is checked, and the result passes.
    if (st != rst) {
        problem = "serialize gave " + std::to_string(st) + " but rebuild " + std::to_string(rst);
    } else if (st == 0) {
        int pst = 0;
        quorvel_document* parsed = quorvel_parse_string(xml.data(), xml.size(), &pst);
        if (!parsed) {
            problem = "output does not parse: " + xml;
        } else {
            // peer_parses, when given, is a second parser that must also accept the output.
            if (peer_parses && !peer_parses(xml)) problem = "peer refuses output: " + xml;
            // Canonical forms are compared only when the peer accepted and no value in the result
            // has kind 3.
            if (problem.empty() && !has_raw(result)) {
                std::string a = take(quorvel_c14n_canonicalize(parsed));
                std::string b = take(quorvel_c14n_canonicalize(rebuilt));
                if (a != b) problem = "parsed output and rebuild differ:\n  " + a + "\n  " + b + "\n  from " + xml;
            }
            quorvel_document_free(parsed);
        }
    }
    quorvel_document_free(rebuilt);
    return problem;
}

}  // namespace plangen
