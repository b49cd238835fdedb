// DTD validation and attribute defaults. quorvel_dtd_validate reports the
// first violation of a document against a DTD; the defaults walk (document
// parser under flag 0x02, the XSLT processor) adds declared #FIXED and
// literal defaults. Both walk the tree along its parent links, so depth costs
// neither call frames nor heap, and every element is reached.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/utf8.h"
#include "dom/dom.h"
#include "parser/parser.h"

bool dp_xml_token(const char* s, size_t n, bool name) {
    if (n == 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        size_t bad = 0;
        size_t length = quorvel_utf8_sequence(p + i, n - i, &bad);
        if (!length) return false;
        uint32_t c = quorvel_utf8_decode(p + i, length);
        bool ok = c == ':' || (name && i == 0 ? quorvel_xml_name_start(c) : quorvel_xml_name_char(c));
        if (!ok) return false;
        i += length;
    }
    return true;
}

thread_local uint64_t dtd_content_steps = 0;

namespace {

// ---- Tree walk --------------------------------------------------------------------

inline quorvel_element* element_parent(const quorvel_element* e) {
    return static_cast<quorvel_element*>(quorvel_link_get(e, &e->parent));
}

inline quorvel_element* next_element(quorvel_node* n) {
    while (n && n->kind != QUORVEL_NODE_ELEMENT) n = quorvel_node_next_raw(n);
    return reinterpret_cast<quorvel_element*>(n);
}

inline quorvel_element* first_child_element(const quorvel_element* e) {
    return next_element(quorvel_elem_first_child_raw(e));
}

// The element after e in document order within top's subtree, NULL at its end.
quorvel_element* walk_next(quorvel_element* e, const quorvel_element* top) {
    if (quorvel_element* child = first_child_element(e)) return child;
    while (e && e != top) {
        if (quorvel_element* sibling = next_element(quorvel_node_next_raw(&e->head))) return sibling;
        e = element_parent(e);
    }
    return nullptr;
}

inline bool is_space(unsigned char c) { return std::isspace(c) != 0; }

inline const char* name_of(const quorvel_element* e) {
    const char* name = quorvel_element_get_name(e);
    return name ? name : "";
}

// ---- Error reporting ---------------------------------------------------------------

constexpr size_t kMessageBytes = 256;

// Fills the caller's record: heap copies of the message and of the element's
// name (NULL when a copy cannot be made). A previous content is overwritten.
void set_error(quorvel_dtd_error* error, const char* message, const char* element) {
    if (!error) return;
    error->message = xsd_strdup(message);
    error->detail = element ? xsd_strdup(element) : nullptr;
    error->code = 0;
}

// Formats into a buffer of size bytes (the message is cut to size - 1).
__attribute__((format(printf, 3, 4))) void format_message(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(out, size, format, args);
    va_end(args);
}

// ---- Content-check cache -------------------------------------------------------------
//
// Elements that share a model and a child sequence are matched once. A hit
// needs the same model (by address), the same count and hash, and the same
// names: the hash alone would let another list's verdict through.

constexpr size_t kCacheEntries = 64;

struct content_cache_entry {
    const char* model;
    size_t count;
    uint32_t hash;
    const char** names;  // malloc'd copy of the child-name pointers, NULL for none
    int result;
    bool in_use;
    char message[kMessageBytes];
};

struct content_cache {
    content_cache_entry entries[kCacheEntries];
    size_t next;

    content_cache() : entries{}, next(0) {}
    ~content_cache() {
        for (content_cache_entry& e : entries) std::free(e.names);
    }
    content_cache(const content_cache&) = delete;
    content_cache& operator=(const content_cache&) = delete;

    const content_cache_entry* find(const char* model, const char* const* names, size_t count, uint32_t hash) const {
        for (const content_cache_entry& e : entries) {
            if (!e.in_use || e.model != model || e.count != count || e.hash != hash) continue;
            size_t i = 0;
            while (i < count && (e.names[i] == names[i] || std::strcmp(e.names[i], names[i]) == 0)) i++;
            if (i == count) return &e;
        }
        return nullptr;
    }

    // A list that cannot be copied is simply not remembered.
    void store(const char* model, const char* const* names, size_t count, uint32_t hash, int result,
               const char* message) {
        const char** copy = nullptr;
        if (count) {
            copy = static_cast<const char**>(quorvel_plain_malloc(count * sizeof *copy));
            if (!copy) return;
            std::memcpy(copy, names, count * sizeof *copy);
        }
        content_cache_entry& e = entries[next];
        next = (next + 1) % kCacheEntries;
        std::free(e.names);
        e.model = model;
        e.count = count;
        e.hash = hash;
        e.names = copy;
        e.result = result;
        e.in_use = true;
        std::snprintf(e.message, sizeof e.message, "%s", message);
    }
};

uint32_t child_names_hash(const char* const* names, size_t count) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < count; i++) {
        for (const char* p = names[i]; *p; p++) {
            h ^= static_cast<unsigned char>(*p);
            h *= 16777619u;
        }
        h ^= static_cast<unsigned char>(',');
        h *= 16777619u;
    }
    return h;
}

// ---- Content models -------------------------------------------------------------------
//
// A model is compiled once per validation into its syntax tree, nodes in
// pre-order (a group before its parts), and matched completely, as the
// position automaton of the model does: the state is the set of name
// occurrences (positions) the children so far can end at. Ambiguous models
// ((b*, b), ((a, b) | (a, c))) therefore accept exactly the sequences they
// describe, without backtracking.
//
// A child moves the state without a pass over the model: an index gives the
// positions of its name, and each of them is taken when the state lets the
// model enter it, which is decided on the way from the position up to the
// root, against marks left by the current positions on their own way up
// (which groups a match can end at). Matching a child thus costs the
// positions of its name and of the state, times their depth, however wide
// the model. Mixed content compiles to its set of names.

enum cm_kind : unsigned char { kCmName, kCmSeq, kCmChoice };

struct cm_node {
    cm_kind kind;
    char sign;         // 0, '?', '*', '+'
    bool nullable;     // matches no child
    bool ends_parent;  // a match of the node can be the end of its group's
    bool from_parent;  // entering its group can enter the node (a choice's part, or no required part before it)
    int first_part;    // groups: the first part, -1 for none
    int next;          // the next part of the same group, -1 after the last
    int name;          // names: index into cm_model::names
    int parent;        // -1 for the root
    // Parts of a sequence: the first part that is not nullable at or after
    // this one (gate_at) and strictly after it (gate_after), as node
    // indices; node_count + the group's index for none. A part ending a
    // match lets a later part begin the next child exactly when the two
    // have one gate: nothing between them is required.
    int gate_at;
    int gate_after;
};

struct cm_name {
    const char* text;  // in the model's text
    size_t length;
};

// Every node and every name takes at least one byte of the model's text,
// so arrays of its length hold them (in the validation's pool).
struct cm_model {
    cm_node* nodes;
    size_t node_count;
    cm_name* names;  // the distinct names of the model
    size_t name_count;
    // The positions of each name: positions[first_position[id] ..
    // first_position[id + 1]).
    int* first_position;
    int* positions;
    // Name lookup: a table of name index + 1 (0 empty) when the text is
    // long, NULL when the names are few enough to compare in turn.
    int* slots;
    size_t slot_mask;
    bool mixed;  // (#PCDATA | ...): names only, no nodes
    char mixed_sign;
    char fault[kMessageBytes];  // why the model is malformed; empty when it compiled
};

inline bool cm_is(const cm_name& n, const char* name) {
    return std::strncmp(name, n.text, n.length) == 0 && name[n.length] == '\0';
}

inline bool cm_repeats(const cm_node& n) { return n.sign == '*' || n.sign == '+'; }

// The model's index of the name, -1 when it has no such name. steps counts
// the names compared.
int cm_lookup(const cm_model& m, const char* name, uint64_t& steps) {
    if (!m.slots) {
        for (size_t id = 0; id < m.name_count; id++) {
            steps++;
            if (cm_is(m.names[id], name)) return static_cast<int>(id);
        }
        return -1;
    }
    size_t length = std::strlen(name);
    for (size_t slot = quorvel_fnv1a(name, length) & m.slot_mask;; slot = (slot + 1) & m.slot_mask) {
        steps++;
        int entry = m.slots[slot];
        if (!entry) return -1;
        const cm_name& n = m.names[entry - 1];
        if (n.length == length && std::memcmp(n.text, name, length) == 0) return entry - 1;
    }
}

// A model's text longer than this gets a name table (shorter ones have
// few enough names to compare in turn).
constexpr size_t kCmTableText = 64;

// An empty name table for a model of length bytes in model.slots (NULL for
// a short one); false when memory ran out. Names take a byte each and a
// separator between them, so there are at most length / 2 + 1.
bool cm_name_table(quorvel_pool* pool, cm_model& model, size_t length) {
    model.slots = nullptr;
    model.slot_mask = 0;
    if (length <= kCmTableText) return true;
    size_t size = 16;
    while (size < length + 2) size *= 2;
    model.slots = static_cast<int*>(quorvel_pool_alloc(pool, size * sizeof(int)));
    if (!model.slots) return false;
    std::memset(model.slots, 0, size * sizeof(int));
    model.slot_mask = size - 1;
    return true;
}

// Adds a name (text, length) unless the model has it; its index.
size_t cm_intern(cm_model& model, const char* text, size_t length) {
    if (!model.slots) {
        size_t id = 0;
        while (id < model.name_count &&
               !(model.names[id].length == length && std::memcmp(model.names[id].text, text, length) == 0))
            id++;
        if (id == model.name_count) model.names[model.name_count++] = cm_name{text, length};
        return id;
    }
    size_t slot = quorvel_fnv1a(text, length) & model.slot_mask;
    for (; model.slots[slot]; slot = (slot + 1) & model.slot_mask) {
        auto id = static_cast<size_t>(model.slots[slot] - 1);
        if (model.names[id].length == length && std::memcmp(model.names[id].text, text, length) == 0) return id;
    }
    model.slots[slot] = static_cast<int>(model.name_count + 1);
    model.names[model.name_count] = cm_name{text, length};
    return model.name_count++;
}

// The positions of each name and each part's links to its group; false
// when memory ran out.
bool cm_index(quorvel_pool* pool, cm_model& model) {
    model.first_position = nullptr;
    model.positions = nullptr;
    const size_t n = model.node_count;
    if (model.mixed || n == 0) return true;
    model.first_position = static_cast<int*>(quorvel_pool_alloc(pool, (model.name_count + 1) * sizeof(int)));
    model.positions = static_cast<int*>(quorvel_pool_alloc(pool, n * sizeof(int)));
    if (!model.first_position || !model.positions) return false;
    // Counting sort of the name nodes by name, in pre-order within a name.
    std::memset(model.first_position, 0, (model.name_count + 1) * sizeof(int));
    for (size_t i = 0; i < n; i++)
        if (model.nodes[i].kind == kCmName) model.first_position[model.nodes[i].name + 1]++;
    for (size_t id = 0; id < model.name_count; id++) model.first_position[id + 1] += model.first_position[id];
    for (size_t i = 0; i < n; i++) {
        const cm_node& node = model.nodes[i];
        if (node.kind != kCmName) continue;
        // first_position[name] runs ahead while filling and is put back below.
        model.positions[model.first_position[node.name]++] = static_cast<int>(i);
    }
    for (size_t id = model.name_count; id > 0; id--) model.first_position[id] = model.first_position[id - 1];
    model.first_position[0] = 0;

    model.nodes[0].parent = -1;
    model.nodes[0].ends_parent = model.nodes[0].from_parent = false;
    model.nodes[0].gate_at = model.nodes[0].gate_after = -1;
    for (size_t g = 0; g < n; g++) {
        const cm_node& group = model.nodes[g];
        if (group.kind == kCmName) continue;
        const int none = static_cast<int>(n + g);
        const bool choice = group.kind == kCmChoice;
        // Parts whose gate_at, and whose gate_after, are not known yet start
        // at at_run and after_run.
        int at_run = group.first_part, after_run = group.first_part;
        bool required_before = false;
        for (int p = group.first_part; p >= 0; p = model.nodes[static_cast<size_t>(p)].next) {
            cm_node& part = model.nodes[static_cast<size_t>(p)];
            part.parent = static_cast<int>(g);
            part.from_parent = choice || !required_before;
            part.gate_at = part.gate_after = -1;
            if (choice || part.nullable) continue;
            required_before = true;
            for (int k = at_run; k >= 0; k = model.nodes[static_cast<size_t>(k)].next) {
                model.nodes[static_cast<size_t>(k)].gate_at = p;
                if (k == p) break;
            }
            at_run = part.next;
            for (int k = after_run; k != p; k = model.nodes[static_cast<size_t>(k)].next)
                model.nodes[static_cast<size_t>(k)].gate_after = p;
            after_run = p;
        }
        if (choice) {
            for (int p = group.first_part; p >= 0; p = model.nodes[static_cast<size_t>(p)].next)
                model.nodes[static_cast<size_t>(p)].ends_parent = true;
            continue;
        }
        for (int k = at_run; k >= 0; k = model.nodes[static_cast<size_t>(k)].next)
            model.nodes[static_cast<size_t>(k)].gate_at = none;
        for (int k = after_run; k >= 0; k = model.nodes[static_cast<size_t>(k)].next)
            model.nodes[static_cast<size_t>(k)].gate_after = none;
        for (int p = group.first_part; p >= 0; p = model.nodes[static_cast<size_t>(p)].next) {
            cm_node& part = model.nodes[static_cast<size_t>(p)];
            part.ends_parent = part.gate_after == none;
        }
    }
    return true;
}

struct cm_parser {
    const char* cur;
    const char* end;
    const char* element;
    cm_model& model;

    void skip_space() {
        while (cur < end && is_space(static_cast<unsigned char>(*cur))) cur++;
    }
    char sign() {
        skip_space();
        if (cur < end && (*cur == '?' || *cur == '*' || *cur == '+')) return *cur++;
        return 0;
    }
    // what: a message naming the element.
    bool fail(const char* what) {
        if (!model.fault[0]) std::snprintf(model.fault, sizeof model.fault, "Content model of '%s' %s", element, what);
        return false;
    }

    // A name at the cursor; *index receives its node.
    bool name_particle(int* index) {
        if (cur < end && *cur == '#') return fail("mixes #PCDATA with element content");
        if (cur >= end || std::strchr("()*+,?|", *cur) || is_space(static_cast<unsigned char>(*cur)))
            return fail("expected a name");
        const char* name = cur;
        while (cur < end && !is_space(static_cast<unsigned char>(*cur)) && !std::strchr("()*+,?|", *cur)) cur++;
        size_t id = cm_intern(model, name, static_cast<size_t>(cur - name));
        *index = static_cast<int>(model.node_count);
        char s = sign();
        model.nodes[model.node_count++] = cm_node{kCmName, s, s == '?' || s == '*', false, false, -1, -1,
                                                  static_cast<int>(id), -1, -1, -1};
        return true;
    }

    // The group at the cursor ('('), read without recursion: the groups
    // still open stand in open (room for one per byte of the text), so a
    // model nested however deep compiles. *index receives its node.
    struct open_group {
        int self;        // the group's node
        int last;        // its last part so far, -1 for none
        char separator;  // ',' or '|' once a second part came, else 0
    };
    bool group(open_group* open, int* index) {
        size_t depth = 0;
        for (;;) {
            // A particle: open groups until a name.
            skip_space();
            int part = -1;
            if (cur < end && *cur == '(') {
                cur++;
                int self = static_cast<int>(model.node_count);
                model.nodes[model.node_count++] = cm_node{kCmSeq, 0, false, false, false, -1, -1, -1, -1, -1, -1};
                open[depth++] = open_group{self, -1, 0};
                continue;
            }
            if (!name_particle(&part)) return false;
            // The part joins the innermost open group; each ')' then closes
            // one and makes it a part of the group around it.
            for (;;) {
                open_group& g = open[depth - 1];
                if (g.last < 0)
                    model.nodes[static_cast<size_t>(g.self)].first_part = part;
                else
                    model.nodes[static_cast<size_t>(g.last)].next = part;
                g.last = part;
                skip_space();
                if (cur < end && *cur == ')') {
                    cur++;
                    close(g);
                    part = g.self;
                    if (--depth == 0) {
                        *index = part;
                        return true;
                    }
                    continue;
                }
                if (cur >= end || (*cur != ',' && *cur != '|')) return fail("expected ')'");
                if (g.separator && *cur != g.separator) return fail("is malformed");
                g.separator = *cur++;
                break;
            }
        }
    }

    // A group whose ')' was read: its kind, sign and nullability (its parts
    // come after it and are complete).
    void close(const open_group& g) {
        cm_node& done = model.nodes[static_cast<size_t>(g.self)];
        done.kind = g.separator == '|' ? kCmChoice : kCmSeq;
        done.sign = sign();
        bool all = true, any = false;
        for (int p = done.first_part; p >= 0; p = model.nodes[static_cast<size_t>(p)].next) {
            all = all && model.nodes[static_cast<size_t>(p)].nullable;
            any = any || model.nodes[static_cast<size_t>(p)].nullable;
        }
        done.nullable = done.sign == '?' || done.sign == '*' || (done.kind == kCmSeq ? all : any);
    }
};

// A compiled model in pool, NULL when memory ran out.
cm_model* cm_compile(quorvel_pool* pool, const char* text, const char* element) {
    size_t length = std::strlen(text);
    auto* compiled = static_cast<cm_model*>(quorvel_pool_alloc(pool, sizeof(cm_model)));
    if (!compiled) return nullptr;
    cm_model& model = *compiled;
    model.nodes = static_cast<cm_node*>(quorvel_pool_alloc(pool, (length + 1) * sizeof(cm_node)));
    model.names = static_cast<cm_name*>(quorvel_pool_alloc(pool, (length + 1) * sizeof(cm_name)));
    auto* open = static_cast<cm_parser::open_group*>(quorvel_pool_alloc(pool, (length + 1) * sizeof(cm_parser::open_group)));
    if (!model.nodes || !model.names || !open || !cm_name_table(pool, model, length)) return nullptr;
    model.node_count = model.name_count = 0;
    model.mixed = false;
    model.mixed_sign = 0;
    model.fault[0] = '\0';
    cm_parser p{text, text + length, element, model};
    p.skip_space();
    int root = -1;
    if (p.cur >= p.end || *p.cur != '(') {
        p.fail("is malformed");
    } else if (p.group(open, &root)) {
        p.skip_space();
        if (p.cur != p.end) p.fail("is malformed");
    }
    if (model.fault[0]) {
        model.node_count = model.name_count = 0;
        model.slots = nullptr;
    }
    return cm_index(pool, model) ? compiled : nullptr;
}

// Mixed content: the names between the first '(' and the last ')',
// separated by '|' and white space, "#PCDATA" left out; and the sign after
// the ')'. NULL when memory ran out.
cm_model* cm_compile_mixed(quorvel_pool* pool, const char* text, const char* element) {
    size_t length = std::strlen(text);
    auto* compiled = static_cast<cm_model*>(quorvel_pool_alloc(pool, sizeof(cm_model)));
    if (!compiled) return nullptr;
    cm_model& model = *compiled;
    model.nodes = nullptr;
    model.node_count = model.name_count = 0;
    model.mixed = true;
    model.mixed_sign = 0;
    model.fault[0] = '\0';
    model.names = static_cast<cm_name*>(quorvel_pool_alloc(pool, (length + 1) * sizeof(cm_name)));
    if (!model.names || !cm_name_table(pool, model, length)) return nullptr;
    const char* open = std::strchr(text, '(');
    const char* close = std::strrchr(text, ')');
    if (!open || !close || close < open) {
        format_message(model.fault, kMessageBytes, "Content model of '%s' is malformed", element);
    } else {
        const char* p = open + 1;
        while (p < close) {
            while (p < close && (*p == '|' || is_space(static_cast<unsigned char>(*p)))) p++;
            const char* token = p;
            while (p < close && *p != '|' && !is_space(static_cast<unsigned char>(*p))) p++;
            auto n = static_cast<size_t>(p - token);
            if (n == 0 || (n == 7 && std::memcmp(token, "#PCDATA", 7) == 0)) continue;
            cm_intern(model, token, n);
        }
        const char* s = close + 1;
        while (*s && is_space(static_cast<unsigned char>(*s))) s++;
        model.mixed_sign = *s;
    }
    return cm_index(pool, model) ? compiled : nullptr;
}

int check_mixed(const cm_model& m, const char* element, const char* const* names, size_t count, char* message) {
    if (m.fault[0]) {
        format_message(message, kMessageBytes, "%s", m.fault);
        return 0;
    }
    if (count == 0) return 1;
    uint64_t steps = 0;
    for (size_t i = 0; i < count; i++) {
        if (cm_lookup(m, names[i], steps) < 0) {
            dtd_content_steps += steps;
            format_message(message, kMessageBytes, "Element '%s' child '%s' is not allowed by the mixed content model",
                           element, names[i]);
            return 0;
        }
    }
    dtd_content_steps += steps;
    if (m.mixed_sign != '*') {
        format_message(message, kMessageBytes, "Element '%s' mixed content model allows no element children",
                       element);
        return 0;
    }
    return 1;
}

// The matcher's scratch, sized for the largest model so far. The marks of
// one child's step carry the step's number (stamp), so a new step needs no
// clearing.
struct cm_scratch {
    // Dense flags for the refusal message (a pass over the model): at (the
    // previous child matched that position), ends (a match of the node can
    // end at the previous child) and enter (the node may begin at the next).
    unsigned char* at = nullptr;  // malloc'd, with ends, enter and entered after it
    unsigned char* ends = nullptr;
    unsigned char* enter = nullptr;
    unsigned char* entered = nullptr;  // the step's verdict on entering a node, where stamped
    // Ints, malloc'd as one block: marks and memo stamps per node, and per
    // gate (2 per node) its stamp and the first part that ends a match
    // under it; the state (positions), the next state and a walk's path.
    uint32_t* ends_stamp = nullptr;
    uint32_t* enter_stamp = nullptr;
    uint32_t* gate_stamp = nullptr;
    int* gate_first = nullptr;
    int* state = nullptr;
    int* next_state = nullptr;
    int* path = nullptr;
    uint32_t stamp = 0;
    size_t capacity = 0;
    cm_scratch() = default;
    ~cm_scratch() {
        std::free(at);
        std::free(ends_stamp);
    }
    cm_scratch(const cm_scratch&) = delete;
    cm_scratch& operator=(const cm_scratch&) = delete;
    bool reserve(size_t n) {
        if (n <= capacity) return true;
        void* bytes = quorvel_plain_realloc(at, 4 * n);
        if (!bytes) return false;
        at = static_cast<unsigned char*>(bytes);
        capacity = 0;  // until the ints are had too
        void* ints = quorvel_plain_realloc(ends_stamp, 9 * n * sizeof(uint32_t));
        if (!ints) return false;
        ends = at + n;
        enter = at + 2 * n;
        entered = at + 3 * n;
        ends_stamp = static_cast<uint32_t*>(ints);
        enter_stamp = ends_stamp + n;
        gate_stamp = ends_stamp + 2 * n;
        gate_first = reinterpret_cast<int*>(ends_stamp + 4 * n);
        state = reinterpret_cast<int*>(ends_stamp + 6 * n);
        next_state = reinterpret_cast<int*>(ends_stamp + 7 * n);
        path = reinterpret_cast<int*>(ends_stamp + 8 * n);
        std::memset(ends_stamp, 0, 4 * n * sizeof(uint32_t));
        stamp = 0;
        capacity = n;
        return true;
    }
    // A fresh stamp for a step; the stamps start over when they run out.
    void next_step() {
        if (++stamp == 0) {
            std::memset(ends_stamp, 0, 4 * capacity * sizeof(uint32_t));
            stamp = 1;
        }
    }
};

// Works out the dense ends and enter for the state in s.at; start: no child yet.
void cm_advance_flags(const cm_model& m, cm_scratch& s, bool start) {
    const size_t n = m.node_count;
    for (size_t i = n; i-- > 0;) {
        const cm_node& node = m.nodes[i];
        if (node.kind == kCmName) {
            s.ends[i] = s.at[i];
            continue;
        }
        bool e = false;
        for (int p = node.first_part; p >= 0; p = m.nodes[static_cast<size_t>(p)].next) {
            auto k = static_cast<size_t>(p);
            e = node.kind == kCmSeq ? s.ends[k] || (e && m.nodes[k].nullable) : e || s.ends[k];
        }
        s.ends[i] = e;
    }
    s.enter[0] = start || (cm_repeats(m.nodes[0]) && s.ends[0]);
    for (size_t i = 0; i < n; i++) {
        const cm_node& node = m.nodes[i];
        if (node.kind == kCmName) continue;
        bool can = s.enter[i];
        for (int p = node.first_part; p >= 0; p = m.nodes[static_cast<size_t>(p)].next) {
            auto k = static_cast<size_t>(p);
            const cm_node& part = m.nodes[k];
            s.enter[k] = can || (cm_repeats(part) && s.ends[k]);
            if (node.kind == kCmSeq)
                can = s.ends[k] || (can && part.nullable);
        }
    }
}

// Why the children stop matching after the first matched ones (the state
// in s.state, count positions; start: none matched yet): the sequence
// could end there and more follow, or a name is still required (the first
// the model could take next).
void cm_refusal(const cm_model& m, cm_scratch& s, size_t state_count, bool start, bool accepting,
                const char* element, size_t count, size_t matched, char* message) {
    if (accepting) {
        format_message(message, kMessageBytes, "Element '%s' has %zu child(ren) but the content model accepts %zu",
                       element, count, matched);
        return;
    }
    std::memset(s.at, 0, m.node_count);
    for (size_t i = 0; i < state_count; i++) s.at[s.state[i]] = 1;
    cm_advance_flags(m, s, start);
    dtd_content_steps += 3 * m.node_count;
    for (size_t i = 0; i < m.node_count; i++) {
        const cm_node& node = m.nodes[i];
        if (node.kind != kCmName || !s.enter[i]) continue;
        const cm_name& name = m.names[static_cast<size_t>(node.name)];
        int length = name.length > 200 ? 200 : static_cast<int>(name.length);
        if (node.sign == '+')
            format_message(message, kMessageBytes, "Element '%s' content model requires one or more '%.*s'", element,
                           length, name.text);
        else
            format_message(message, kMessageBytes, "Element '%s' content model requires '%.*s'", element, length,
                           name.text);
        return;
    }
    format_message(message, kMessageBytes, "Element '%s' does not match its content model", element);
}

// Marks, under the step's stamp, every node a match can end at after the
// state's positions: each position and the groups above it as far as its
// ends can end theirs. A sequence's part so marked is also recorded under
// its gate_after, the earliest such part per gate.
void cm_mark_ends(const cm_model& m, cm_scratch& s, size_t state_count, uint64_t& steps) {
    const uint32_t stamp = s.stamp;
    for (size_t i = 0; i < state_count; i++) {
        int x = s.state[i];
        for (;;) {
            auto k = static_cast<size_t>(x);
            if (s.ends_stamp[k] == stamp) break;
            s.ends_stamp[k] = stamp;
            steps++;
            const cm_node& node = m.nodes[k];
            if (node.parent < 0) break;
            if (m.nodes[static_cast<size_t>(node.parent)].kind == kCmSeq) {
                auto gate = static_cast<size_t>(node.gate_after);
                if (s.gate_stamp[gate] != stamp || s.gate_first[gate] > x) {
                    s.gate_stamp[gate] = stamp;
                    s.gate_first[gate] = x;
                }
            }
            if (!node.ends_parent) break;
            x = node.parent;
        }
    }
}

// Whether the next child may begin at node p, given the marks of
// cm_mark_ends: a repeated node that a match ends at may start again; a
// sequence's part may begin after an earlier part that ends a match with
// nothing required between; and a part may begin where its group does
// when nothing before it is required in it. Every node of the way up gets
// the answer (theirs is the same), so walks share their common part.
bool cm_can_enter(const cm_model& m, cm_scratch& s, int p, bool start, uint64_t& steps) {
    const uint32_t stamp = s.stamp;
    size_t length = 0;
    bool result = false;
    for (int x = p;;) {
        auto k = static_cast<size_t>(x);
        if (s.enter_stamp[k] == stamp) {
            result = s.entered[k] != 0;
            break;
        }
        s.path[length++] = x;
        steps++;
        const cm_node& node = m.nodes[k];
        if (cm_repeats(node) && s.ends_stamp[k] == stamp) {
            result = true;
            break;
        }
        if (node.parent < 0) {
            result = start;
            break;
        }
        if (m.nodes[static_cast<size_t>(node.parent)].kind == kCmSeq) {
            auto gate = static_cast<size_t>(node.gate_at);
            if (s.gate_stamp[gate] == stamp && s.gate_first[gate] < x) {
                result = true;
                break;
            }
        }
        if (!node.from_parent) break;
        x = node.parent;
    }
    for (size_t i = 0; i < length; i++) {
        auto k = static_cast<size_t>(s.path[i]);
        s.enter_stamp[k] = stamp;
        s.entered[k] = result;
    }
    return result;
}

// 1 when the children match, 0 when not (message says why), -1 when the
// scratch could not be had.
int check_element_content(const cm_model& m, cm_scratch& s, const char* element, const char* const* names,
                          size_t count, char* message) {
    if (m.fault[0]) {
        format_message(message, kMessageBytes, "%s", m.fault);
        return 0;
    }
    if (!s.reserve(m.node_count)) return -1;
    uint64_t steps = 0;
    size_t state_count = 0;
    for (size_t c = 0;; c++) {
        s.next_step();
        cm_mark_ends(m, s, state_count, steps);
        const bool accepting = c == 0 ? m.nodes[0].nullable : s.ends_stamp[0] == s.stamp;
        if (c == count) {
            dtd_content_steps += steps;
            if (accepting) return 1;
            cm_refusal(m, s, state_count, c == 0, false, element, count, c, message);
            return 0;
        }
        size_t next_count = 0;
        const int id = cm_lookup(m, names[c], steps);
        if (id >= 0) {
            for (int i = m.first_position[id]; i < m.first_position[id + 1]; i++) {
                const int p = m.positions[i];
                steps++;
                if (cm_can_enter(m, s, p, c == 0, steps)) s.next_state[next_count++] = p;
            }
        }
        if (next_count == 0) {
            dtd_content_steps += steps;
            cm_refusal(m, s, state_count, c == 0, accepting, element, count, c, message);
            return 0;
        }
        std::swap(s.state, s.next_state);
        state_count = next_count;
    }
}

// ---- Validation ------------------------------------------------------------------------

// #REQUIRED declarations of one element, in the table's walk order.
struct required_decl {
    quorvel_dtd_attribute_decl* decl;
    required_decl* next;
};
struct required_list {
    required_decl* first;
    required_decl* last;
};

struct validation {
    quorvel_dtd* dtd;
    quorvel_dtd_error* error;
    quorvel_pool* pool;            // scratch of this call: ID table and required index
    quorvel_hash_table* ids;
    quorvel_hash_table* required;  // element name -> required_list; NULL: walk the declarations
    content_cache cache;
    const char** names = nullptr;  // child-name scratch
    size_t names_capacity = 0;
    quorvel_element* at = nullptr;  // the element being checked, for the error's place
    bool standalone = false;        // the document declares standalone="yes"
    // Content models compiled by this call, by declaration, and
    // the matcher's scratch.
    quorvel_hash_table* models = nullptr;  // declaration name -> cm_model (pool)
    cm_scratch scratch;
    // Qualified names of prefixed elements, one copy each (in pool).
    quorvel_hash_table* qnames = nullptr;

    validation(quorvel_dtd* d, quorvel_dtd_error* e)
        : dtd(d), error(e), pool(nullptr), ids(nullptr), required(nullptr) {}
    ~validation() {
        std::free(names);
        if (pool) quorvel_pool_destroy(pool);
    }
    validation(const validation&) = delete;
    validation& operator=(const validation&) = delete;
};

enum class verdict { valid, invalid, failed };

// The record keeps the message as it is; the thread's last-error text also
// gets it, followed by the element's line and column when the document
// kept them, and the position for quorvel_last_error_position.
verdict invalid(validation& v, const char* message, const char* element) {
    set_error(v.error, message, element);
    quorvel_source_position place{};
    if (v.at) quorvel_node_source_position(quorvel_element_as_node(v.at), &place);
    if (place.line > 0) {
        quorvel_set_last_errorf("DTD validation: %s (line %d, column %d)", message, place.line, place.column);
        last_error_line = place.line;
        last_error_column = place.column;
    } else {
        quorvel_set_last_errorf("DTD validation: %s", message);
    }
    return verdict::invalid;
}

// White space among e's children that a character reference gave (the
// parser marks such text): character data, not the white space element
// content may hold.
bool has_reference_space(const quorvel_element* e) {
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c))
        if (c->kind == QUORVEL_NODE_TEXT && (c->flags & kTextRefSpace)) return true;
    return false;
}

bool has_text(const quorvel_element* e) {
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c))
        if (c->kind == QUORVEL_NODE_TEXT) {
            auto* t = reinterpret_cast<const quorvel_text*>(c);
            const char* text = quorvel_text_get_content(t);
            if ((t->head.flags & kTextCounted) ? t->length != 0 : text && *text) return true;
        }
    return false;
}

bool has_char_content(const quorvel_element* e) {
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c)) {
        const char* text = nullptr;
        size_t length = 0;
        if (c->kind == QUORVEL_NODE_TEXT) {
            auto* t = reinterpret_cast<const quorvel_text*>(c);
            text = quorvel_text_get_content(t);
            length = (t->head.flags & kTextCounted) ? t->length : std::strlen(text);
        } else if (c->kind == QUORVEL_NODE_CDATA) {
            // A CDATA section is character data, even empty or blank.
            return true;
        }
        for (size_t i = 0; text && i < length; i++)
            if (!is_space(static_cast<unsigned char>(text[i]))) return true;
    }
    return false;
}

// The element's name as written, prefix and all: DTD validity knows no
// namespaces, and a DTD names element types (in declarations, content
// models and the DOCTYPE) by these. A prefixed name is built once per call
// and kept in its pool, so every element of that name gets the same copy;
// NULL when memory ran out.
const char* qualified_name(validation& v, const quorvel_element* e) {
    const char* local = name_of(e);
    const char* prefix = quorvel_element_prefix(e);
    if (!prefix) return local;
    if (!v.qnames && !(v.qnames = quorvel_hash_table_create(v.pool, 16))) return nullptr;
    size_t p = std::strlen(prefix), l = std::strlen(local), n = p + 1 + l;
    char buffer[256];
    char* q = n < sizeof buffer ? buffer : static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!q) return nullptr;
    std::memcpy(q, prefix, p);
    q[p] = ':';
    std::memcpy(q + p + 1, local, l + 1);
    auto* found = static_cast<const char*>(quorvel_hash_table_get(v.qnames, q, n));
    if (!found) {
        char* copy = quorvel_pool_strndup(v.pool, q, n);
        if (copy && quorvel_hash_table_set(v.qnames, copy, n, copy, v.pool)) found = copy;
    }
    if (q != buffer) std::free(q);
    return found;
}

// The qualified names of e's element children in v.names; false when the
// array cannot be had (memory ran out: there is no verdict).
bool collect_child_names(validation& v, const quorvel_element* e, size_t* count) {
    size_t n = 0;
    for (quorvel_element* c = first_child_element(e); c; c = next_element(quorvel_node_next_raw(&c->head))) {
        if (n == v.names_capacity) {
            size_t capacity = v.names_capacity ? v.names_capacity * 2 : 64;
            void* grown = quorvel_plain_realloc(v.names, capacity * sizeof *v.names);
            if (!grown) return false;
            v.names = static_cast<const char**>(grown);
            v.names_capacity = capacity;
        }
        const char* name = qualified_name(v, c);
        if (!name) return false;
        v.names[n++] = name;
    }
    *count = n;
    return true;
}

verdict check_content(validation& v, const quorvel_element* e, const char* element,
                      const quorvel_dtd_element_decl* decl) {
    switch (decl->content_kind) {
        case kContentEmpty:
            if (first_child_element(e)) return invalid(v, "Element declared EMPTY has element children", element);
            if (has_char_content(e)) return invalid(v, "Element declared EMPTY has character content", element);
            // Not even white space, a comment or a processing instruction.
            if (quorvel_elem_first_child_raw(e)) return invalid(v, "Element declared EMPTY has content", element);
            return verdict::valid;
        case kContentAny: return verdict::valid;
        case kContentElements:
            if (has_char_content(e)) return invalid(v, "Element content model does not allow character data", element);
            if (has_reference_space(e))
                return invalid(v, "Element content model does not allow character data: white space from a character reference",
                               element);
            // White space a reader that skips external declarations would
            // take for character data.
            if (v.standalone && decl->external && has_text(e))
                return invalid(v, "Standalone document: white space in element content declared outside the internal subset",
                               element);
            break;
        default: break;
    }
    const char* model = decl->content_model;
    if (!model || !*model) return verdict::valid;
    size_t count = 0;
    if (!collect_child_names(v, e, &count)) return verdict::failed;
    uint32_t hash = child_names_hash(v.names, count);
    if (const content_cache_entry* hit = v.cache.find(model, v.names, count, hash))
        return hit->result ? verdict::valid : invalid(v, hit->message, element);
    char message[kMessageBytes] = "";
    int result = 0;
    if (!v.models && !(v.models = quorvel_hash_table_create(v.pool, 64))) return verdict::failed;
    size_t key = std::strlen(element);
    auto* compiled = static_cast<cm_model*>(quorvel_hash_table_get(v.models, element, key));
    if (!compiled) {
        compiled = std::strstr(model, "#PCDATA") ? cm_compile_mixed(v.pool, model, element)
                                                 : cm_compile(v.pool, model, element);
        if (!compiled || !quorvel_hash_table_set(v.models, element, key, compiled, v.pool)) return verdict::failed;
    }
    if (compiled->mixed) {
        result = check_mixed(*compiled, element, v.names, count, message);
    } else {
        result = check_element_content(*compiled, v.scratch, element, v.names, count, message);
        if (result < 0) return verdict::failed;
    }
    v.cache.store(model, v.names, count, hash, result, message);
    return result ? verdict::valid : invalid(v, message, element);
}

// Groups the #REQUIRED declarations by their element's name. Without memory
// the index is dropped and each element walks the declarations instead (the
// failure is counted all the same: the call answers out of memory).
void build_required_index(validation& v) {
    quorvel_hash_table* index = quorvel_hash_table_create(v.pool, 64);
    if (!index) return;
    const quorvel_hash_table* table = v.dtd->attributes;
    for (size_t b = 0; table && b < table->bucket_count; b++) {
        for (quorvel_hash_entry* entry = table->buckets[b]; entry; entry = entry->next) {
            auto* decl = static_cast<quorvel_dtd_attribute_decl*>(entry->value);
            if (!decl || decl->default_kind != kDefaultRequired || !decl->element_name || !decl->attribute_name ||
                !*decl->attribute_name)
                continue;
            size_t length = std::strlen(decl->element_name);
            auto* list = static_cast<required_list*>(quorvel_hash_table_get(index, decl->element_name, length));
            auto* item = static_cast<required_decl*>(quorvel_pool_alloc(v.pool, sizeof(required_decl)));
            if (!list) {
                list = static_cast<required_list*>(quorvel_pool_alloc(v.pool, sizeof(required_list)));
                if (!list || !quorvel_hash_table_set(index, decl->element_name, length, list, v.pool)) return;
                list->first = list->last = nullptr;
            }
            if (!item) {
                // The list is incomplete: forget the index altogether.
                return;
            }
            item->decl = decl;
            item->next = nullptr;
            if (list->last)
                list->last->next = item;
            else
                list->first = item;
            list->last = item;
        }
    }
    v.required = index;
}

verdict check_required(validation& v, quorvel_element* e, const char* element) {
    char message[200];
    auto missing = [&](const quorvel_dtd_attribute_decl* decl) {
        if (quorvel_element_has_attribute(e, decl->attribute_name)) return false;
        format_message(message, sizeof message, "Element '%s' missing #REQUIRED attribute '%s'", element,
                       decl->attribute_name);
        return true;
    };
    if (v.required) {
        // Of several missing, the first by name: the tables' order changes
        // from process to process.
        auto* list = static_cast<required_list*>(quorvel_hash_table_get(v.required, element, std::strlen(element)));
        const quorvel_dtd_attribute_decl* first = nullptr;
        for (required_decl* r = list ? list->first : nullptr; r; r = r->next)
            if (!quorvel_element_has_attribute(e, r->decl->attribute_name) &&
                (!first || std::strcmp(r->decl->attribute_name, first->attribute_name) < 0))
                first = r->decl;
        if (first && missing(first)) return invalid(v, message, element);
        return verdict::valid;
    }
    const quorvel_hash_table* table = v.dtd->attributes;
    for (size_t b = 0; table && b < table->bucket_count; b++) {
        for (quorvel_hash_entry* entry = table->buckets[b]; entry; entry = entry->next) {
            auto* decl = static_cast<quorvel_dtd_attribute_decl*>(entry->value);
            if (!decl || decl->default_kind != kDefaultRequired || !decl->element_name || !decl->attribute_name ||
                !*decl->attribute_name || std::strcmp(decl->element_name, element) != 0)
                continue;
            if (missing(decl)) return invalid(v, message, element);
        }
    }
    return verdict::valid;
}

// A declared default as the document would hold it: the DTD keeps it as
// written, references and all. *owned receives the expansion to free (or
// NULL); a value that does not expand stays as written, as does one that
// would get '<' from a replacement text (an entity declared after the
// default, which the declaration could not look into); NULL when memory
// ran out.
const char* declared_value(quorvel_dtd* dtd, const char* raw, char** owned) {
    *owned = nullptr;
    // A tab or line end written as it is in the declaration reads as a
    // space, as in any attribute value (one a character reference makes
    // stays what it names: the reference is still unexpanded here).
    char* spaced = nullptr;
    if (std::strpbrk(raw, "\t\n\r")) {
        size_t n = std::strlen(raw);
        if (!(spaced = static_cast<char*>(quorvel_plain_malloc(n + 1)))) return nullptr;
        for (size_t i = 0; i <= n; i++) spaced[i] = raw[i] == '\t' || raw[i] == '\n' || raw[i] == '\r' ? ' ' : raw[i];
        raw = spaced;
    }
    if (!std::strchr(raw, '&')) {
        *owned = spaced;
        return raw;
    }
    size_t length = 0;
    const char* names[16];
    dtd_entity_chain chain = dtd_chain_on(names, 16);
    chain.attribute = true;
    *owned = dtd_expand_text(dtd, raw, std::strlen(raw), &chain, nullptr, &length);
    dtd_chain_release(&chain);
    if (*owned) {
        std::free(spaced);
        return *owned;
    }
    if (dtd_last_expand_status() == dtd_expand_status::no_memory) {
        std::free(spaced);
        return nullptr;
    }
    *owned = spaced;
    return raw;
}

// A value of a tokenized type is read as the DTD's type normalizes it:
// spaces around it do not count (the tokens' own checks refuse those
// within). *length receives the trimmed length.
const char* trimmed(const char* value, size_t* length) {
    while (*value == ' ') value++;
    size_t n = std::strlen(value);
    while (n && value[n - 1] == ' ') n--;
    *length = n;
    return value;
}

// Steps through the white-space separated tokens of a value.
// Only spaces separate them: a tab or line end a character reference put
// there stays part of its token.
struct token_reader {
    const char* p;
    bool next(const char** token, size_t* length) {
        while (*p == ' ') p++;
        if (!*p) return false;
        *token = p;
        while (*p && *p != ' ') p++;
        *length = static_cast<size_t>(p - *token);
        return true;
    }
};

// Whether value[0, length) equals one of the '|'-separated alternatives
// between the parentheses of the type text, white space around each
// removed.
bool enumeration_allows(const char* type, const char* value, size_t length) {
    const char* p = std::strchr(type, '(');
    p = p ? p + 1 : type;
    const char* close = std::strrchr(p, ')');
    const char* end = close ? close : p + std::strlen(p);
    for (;;) {
        const char* bar = static_cast<const char*>(std::memchr(p, '|', static_cast<size_t>(end - p)));
        const char* stop = bar ? bar : end;
        const char* a = p;
        const char* b = stop;
        while (a < b && is_space(static_cast<unsigned char>(*a))) a++;
        while (b > a && is_space(static_cast<unsigned char>(b[-1]))) b--;
        if (static_cast<size_t>(b - a) == length && std::memcmp(a, value, length) == 0) return true;
        if (!bar) return false;
        p = bar + 1;
    }
}

// Whether a and b hold the same white-space separated tokens: a
// tokenized type's values compare as the type normalizes them.
bool same_tokens(const char* a, const char* b) {
    token_reader x{a}, y{b};
    const char* s = nullptr;
    const char* t = nullptr;
    size_t m = 0, n = 0;
    for (;;) {
        bool more_x = x.next(&s, &m), more_y = y.next(&t, &n);
        if (more_x != more_y) return false;
        if (!more_x) return true;
        if (m != n || std::memcmp(s, t, n) != 0) return false;
    }
}

verdict check_entities(validation& v, const char* element, const char* attribute, const char* value,
                       bool single) {
    char message[220];
    token_reader tokens{value};
    const char* token;
    size_t length;
    size_t count = 0;
    while (tokens.next(&token, &length)) {
        if (single && ++count > 1) {
            format_message(message, 200, "Attribute '%s' of type ENTITY holds more than one name", attribute);
            return invalid(v, message, element);
        }
        if (length > 255) {
            format_message(message, 200, "ENTITY name too long in attribute '%s'", attribute);
            return invalid(v, message, element);
        }
        char name[256];
        std::memcpy(name, token, length);
        name[length] = '\0';
        quorvel_dtd_entity* entity = ttdtd_lookup_entity(v.dtd, name);
        if (!entity) {
            format_message(message, 200, "Attribute '%s' references undeclared entity '%s'", attribute, name);
            return invalid(v, message, element);
        }
        if (!entity->notation) {
            format_message(message, 200, "Attribute '%s' references parsed entity '%s' (must be unparsed / have NDATA)",
                           attribute, name);
            return invalid(v, message, element);
        }
        const char* notation = entity->notation;
        if (!*notation || !quorvel_hash_table_get(v.dtd->notations, notation, std::strlen(notation))) {
            format_message(message, 220, "Entity '%s' references undeclared notation '%s'", name, notation);
            return invalid(v, message, element);
        }
    }
    return verdict::valid;
}

// Whether the DTD declares the namespace declaration of prefix (NULL: the
// default namespace) as an attribute of element; false also when memory
// for a long name ran out.
quorvel_dtd_attribute_decl* declaration_declared(quorvel_dtd* dtd, const char* element, const char* prefix) {
    if (!prefix || !*prefix) return ttdtd_lookup_attribute(dtd, element, "xmlns");
    size_t n = std::strlen(prefix);
    char buffer[128];
    char* name = n + 7 <= sizeof buffer ? buffer : static_cast<char*>(quorvel_plain_malloc(n + 7));
    if (!name) return nullptr;
    std::memcpy(name, "xmlns:", 6);
    std::memcpy(name + 6, prefix, n + 1);
    quorvel_dtd_attribute_decl* declared = ttdtd_lookup_attribute(dtd, element, name);
    if (name != buffer) std::free(name);
    return declared;
}

verdict check_attributes(validation& v, quorvel_element* e, const char* element) {
    char message[200];
    // Namespace declarations the element keeps apart from its attributes
    // are attributes to the DTD all the same.
    if (const quorvel_element_ext* ext = quorvel_elem_ext(e)) {
        for (const quorvel_ns_decl* d = quorvel_ext_decls(ext); d; d = d->next) {
            bool bare = !d->prefix || !*d->prefix;
            if (const quorvel_dtd_attribute_decl* decl = declaration_declared(v.dtd, element, d->prefix)) {
                // A #FIXED declaration holds the namespace name too.
                if (decl->default_kind != kDefaultFixed || !decl->default_value) continue;
                char* owned;
                const char* fixed = declared_value(v.dtd, decl->default_value, &owned);
                const char* uri = d->uri ? d->uri : "";
                bool differs = fixed && std::strcmp(fixed, uri) != 0;
                std::free(owned);
                if (!fixed) return verdict::failed;
                if (!differs) continue;
                format_message(message, sizeof message, "Attribute 'xmlns%s%s' has #FIXED value '%s' but document has '%s'",
                               bare ? "" : ":", bare ? "" : d->prefix, decl->default_value, uri);
                return invalid(v, message, element);
            }
            format_message(message, sizeof message, "No declaration for attribute 'xmlns%s%s' of element '%s'",
                           bare ? "" : ":", bare ? "" : d->prefix, element);
            return invalid(v, message, element);
        }
    }
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        if (!a->name || !a->name_length) continue;
        quorvel_dtd_attribute_decl* decl = ttdtd_lookup_attribute(v.dtd, element, a->name);
        if (!decl) {
            // Namespace declarations are attributes to the DTD as well.
            format_message(message, sizeof message, "No declaration for attribute '%s' of element '%s'", a->name,
                           element);
            return invalid(v, message, element);
        }
        if (!decl->type) continue;
        const char* name = a->name;
        // A listed type ("(ID)" is a list of one value) is not a keyword.
        const char* type = decl->values ? "" : decl->type;
        const char* value = quorvel_attribute_read_value(e, a);
        bool tokenized = std::strcmp(type, "CDATA") != 0;
        if (decl->default_kind == kDefaultFixed && decl->default_value) {
            char* owned;
            const char* fixed = declared_value(v.dtd, decl->default_value, &owned);
            bool differs = fixed && (tokenized ? !same_tokens(fixed, value) : std::strcmp(fixed, value) != 0);
            std::free(owned);
            if (!fixed) return verdict::failed;
            if (differs) {
                format_message(message, 200, "Attribute '%s' has #FIXED value '%s' but document has '%s'", name,
                               decl->default_value, value);
                return invalid(v, message, element);
            }
        }
        size_t length = 0;
        const char* token = trimmed(value, &length);
        if (std::strcmp(type, "ID") == 0) {
            if (!dp_xml_token(token, length, true)) {
                format_message(message, 180, "Attribute '%s' value '%s' is not a valid ID (a name)", name, value);
                return invalid(v, message, element);
            }
            if (quorvel_hash_table_get(v.ids, token, length)) {
                format_message(message, 160, "Duplicate ID value '%.*s'", static_cast<int>(length), token);
                return invalid(v, message, element);
            }
            if (!quorvel_hash_table_set(v.ids, token, length, v.ids, v.pool)) return verdict::failed;
        } else if (std::strcmp(type, "NMTOKEN") == 0) {
            if (!dp_xml_token(token, length, false)) {
                format_message(message, 180, "Attribute '%s' is not a valid NMTOKEN", name);
                return invalid(v, message, element);
            }
        } else if (std::strcmp(type, "NMTOKENS") == 0) {
            token_reader tokens{value};
            bool any = false;
            while (tokens.next(&token, &length)) {
                any = true;
                if (dp_xml_token(token, length, false)) continue;
                format_message(message, 180, "Attribute '%s' contains an invalid NMTOKENS token", name);
                return invalid(v, message, element);
            }
            if (!any) {
                format_message(message, 180, "Attribute '%s' holds no NMTOKENS token", name);
                return invalid(v, message, element);
            }
        } else if (decl->values && std::strcmp(decl->type, "NOTATION") != 0) {
            if (!enumeration_allows(decl->values, token, length)) {
                format_message(message, 200, "Attribute '%s' value '%s' is not in enumerated type %s", name, value,
                               decl->type);
                return invalid(v, message, element);
            }
        } else if (decl->values) {
            // A notation the type lists and the DTD declares.
            if (!enumeration_allows(decl->values, token, length) ||
                !quorvel_hash_table_get(v.dtd->notations, token, length)) {
                format_message(message, 200, "Attribute '%s' value '%s' is not a declared notation of NOTATION %s", name,
                               value, decl->values);
                return invalid(v, message, element);
            }
        } else if (std::strcmp(type, "ENTITY") == 0 || std::strcmp(type, "ENTITIES") == 0) {
            if (!length) {
                format_message(message, 200, "Attribute '%s' names no entity", name);
                return invalid(v, message, element);
            }
            verdict r = check_entities(v, element, name, value, type[6] == '\0');
            if (r != verdict::valid) return r;
        }
    }
    return verdict::valid;
}

// ---- Standalone documents ------------------------------------------------------------------
// A document that declares standalone="yes" says a reader that skips the
// declarations outside its internal subset (external, or in an external
// parameter entity) reads it the same. So no such declaration may give an
// element an attribute default it does not specify, no reference may name
// an entity declared there, and no attribute value may be one that the
// normalisation of a type declared there would change. (White space in
// element content declared there is checked with the content.)

// The attributes e's start tag gave as written: names in *names, values
// in *values; 0 with *known false when the tree does not keep them (an
// element made or changed through the tree API, or one whose tag gave
// none).
struct written_attributes {
    const char* names[64];
    const char* values[64];
    size_t count = 0;
    bool known = false;
};

void read_written(quorvel_element* e, written_attributes* w) {
    w->count = quorvel_element_attributes_raw(e, w->names, w->values, 64);
    // A parsed element (it has a place in the source) whose tag gave no
    // attribute keeps no list of them.
    w->known = w->count < 64 && (w->count > 0 || e->head.source_pos != 0);
}

// Whether the tag specified attribute name (not a default added since).
bool specified(quorvel_element* e, const written_attributes& w, const char* name) {
    if (!w.known) return quorvel_element_has_attribute(e, name) != 0;
    for (size_t i = 0; i < w.count; i++)
        if (std::strcmp(w.names[i], name) == 0) return true;
    return false;
}

// The first reference in text to an entity declared outside the internal
// subset (not one of the five predefined), or NULL; its name in name.
const quorvel_dtd_entity* external_reference(quorvel_dtd* dtd, const char* text, char* name, size_t room) {
    for (const char* p = std::strchr(text, '&'); p; p = std::strchr(p + 1, '&')) {
        const char* n = p + 1;
        const char* q = n;
        while (*q && *q != ';' && *q != '&' && *q != '<' && !is_space(static_cast<unsigned char>(*q))) q++;
        if (*q != ';' || q == n || *n == '#' || *n == '%' || static_cast<size_t>(q - n) >= room) continue;
        size_t length = static_cast<size_t>(q - n);
        if (quorvel_predefined_entity(n, length)) continue;
        auto* entity = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, n, length));
        if (entity && entity->external) {
            std::memcpy(name, n, length);
            name[length] = '\0';
            return entity;
        }
    }
    return nullptr;
}

verdict check_standalone(validation& v, quorvel_element* e, const char* element) {
    char message[300];
    written_attributes w;
    read_written(e, &w);
    // Defaults declared outside the internal subset that the tag does not specify.
    for (size_t i = 0; i < v.dtd->defaulted_count; i++) {
        const quorvel_dtd_attribute_decl* decl = v.dtd->defaulted[i];
        if (!decl->external || !decl->default_value || !decl->element_name || !decl->attribute_name ||
            std::strcmp(decl->element_name, element) != 0 || specified(e, w, decl->attribute_name))
            continue;
        format_message(message, sizeof message,
                       "Standalone document: attribute '%s' of element '%s' takes its default from a declaration "
                       "outside the internal subset",
                       decl->attribute_name, element);
        return invalid(v, message, element);
    }
    // References to entities declared there, in content and in values as written.
    char name[128];
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c; c = quorvel_node_next_raw(c)) {
        if (c->kind != QUORVEL_NODE_ENTITY_REF) continue;
        const char* ref = quorvel_entity_ref_node_name(c);
        if (!ref || quorvel_predefined_entity(ref, std::strlen(ref))) continue;
        const quorvel_dtd_entity* entity = ttdtd_lookup_entity(v.dtd, ref);
        if (!entity || !entity->external) continue;
        format_message(message, sizeof message,
                       "Standalone document: a reference to entity '%s', declared outside the internal subset", ref);
        return invalid(v, message, element);
    }
    for (size_t i = 0; w.known && i < w.count; i++) {
        if (!std::strchr(w.values[i], '&') || !external_reference(v.dtd, w.values[i], name, sizeof name)) continue;
        format_message(message, sizeof message,
                       "Standalone document: a reference to entity '%s', declared outside the internal subset", name);
        return invalid(v, message, element);
    }
    // Values a type declared there would normalise: spaces at either end or
    // two in a row.
    for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        if (!a->name || !a->name_length) continue;
        const quorvel_dtd_attribute_decl* decl = ttdtd_lookup_attribute(v.dtd, element, a->name);
        if (!decl || !decl->external || !decl->type || (!decl->values && std::strcmp(decl->type, "CDATA") == 0))
            continue;
        const char* value = quorvel_attribute_read_value(e, a);
        size_t n = value ? std::strlen(value) : 0;
        bool changes = n && (value[0] == ' ' || value[n - 1] == ' ' || std::strstr(value, "  "));
        if (!changes) continue;
        format_message(message, sizeof message,
                       "Standalone document: the value of attribute '%s' would be normalised by its type, declared "
                       "outside the internal subset",
                       a->name);
        return invalid(v, message, element);
    }
    return verdict::valid;
}

// The declaration of the element type named (qualified name as written);
// NULL when the DTD has none.
quorvel_dtd_element_decl* element_declaration(validation& v, const char* name) {
    return static_cast<quorvel_dtd_element_decl*>(quorvel_hash_table_get(v.dtd->elements, name, std::strlen(name)));
}

// The root element's name must be the one the document type declaration
// names (a document without one names none).
verdict check_root_name(validation& v, quorvel_document* doc, quorvel_element* root) {
    const quorvel_doctype* doctype = doc->doctype;
    if (!doctype || !doctype->name || !*doctype->name) return verdict::valid;
    const char* name = qualified_name(v, root);
    if (!name) return verdict::failed;
    if (std::strcmp(doctype->name, name) == 0) return verdict::valid;
    char message[kMessageBytes];
    format_message(message, sizeof message, "Root element '%s' is not the DOCTYPE's '%s'", name, doctype->name);
    v.at = root;
    return invalid(v, message, name);
}

verdict first_pass(validation& v, quorvel_element* root) {
    char message[kMessageBytes];
    for (quorvel_element* e = root; e; e = walk_next(e, root)) {
        v.at = e;
        const char* name = qualified_name(v, e);
        if (!name) return verdict::failed;
        // Every element needs a declaration, whatever its parent's model
        // (a child of an ANY element too); the declaration's name is the key
        // its attribute declarations are found under.
        quorvel_dtd_element_decl* decl = element_declaration(v, name);
        if (!decl) {
            format_message(message, sizeof message, "No declaration for element '%s'", name);
            return invalid(v, message, name);
        }
        const char* element = decl->name;
        verdict r = check_content(v, e, element, decl);
        if (r == verdict::valid) r = check_required(v, e, element);
        if (r == verdict::valid) r = check_attributes(v, e, element);
        if (r == verdict::valid && v.standalone) r = check_standalone(v, e, element);
        if (r != verdict::valid) return r;
    }
    return verdict::valid;
}

verdict idref_pass(validation& v, quorvel_element* root) {
    char message[200];
    for (quorvel_element* e = root; e; e = walk_next(e, root)) {
        v.at = e;
        // The first pass found every element declared.
        const char* element = qualified_name(v, e);
        if (!element) return verdict::failed;
        for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
            if (!a->name || !a->name_length) continue;
            quorvel_dtd_attribute_decl* decl = ttdtd_lookup_attribute(v.dtd, element, a->name);
            if (!decl || !decl->type || decl->values) continue;
            if (std::strcmp(decl->type, "IDREF") == 0) {
                const char* value = quorvel_attribute_read_value(e, a);
                size_t length = 0;
                const char* token = trimmed(value, &length);
                if (!length || !quorvel_hash_table_get(v.ids, token, length)) {
                    format_message(message, 180, "IDREF '%s' does not resolve to any ID", value);
                    return invalid(v, message, element);
                }
            } else if (std::strcmp(decl->type, "IDREFS") == 0) {
                token_reader tokens{quorvel_attribute_read_value(e, a)};
                const char* token;
                size_t length;
                bool any = false;
                while (tokens.next(&token, &length)) {
                    any = true;
                    if (quorvel_hash_table_get(v.ids, token, length)) continue;
                    format_message(message, 200, "IDREFS token '%.*s' does not resolve to any ID",
                                   static_cast<int>(length < 127 ? length : 127), token);
                    return invalid(v, message, element);
                }
                if (!any) {
                    format_message(message, 200, "IDREFS attribute '%s' names no ID", a->name);
                    return invalid(v, message, element);
                }
            }
        }
    }
    return verdict::valid;
}

// ---- Attribute defaults ------------------------------------------------------------------

// Whether name is that of a namespace declaration ("xmlns" or "xmlns:p"
// with p not empty); *prefix then receives p (NULL for "xmlns") and
// *prefix_length its length.
bool declaration_name(const char* name, size_t length, const char** prefix, size_t* prefix_length) {
    if (length < 5 || std::memcmp(name, "xmlns", 5) != 0) return false;
    if (length == 5) {
        *prefix = nullptr;
        *prefix_length = 0;
        return true;
    }
    if (name[5] != ':' || length == 6) return false;
    *prefix = name + 6;
    *prefix_length = length - 6;
    return true;
}

// The prefix an attribute named as a namespace declaration declares ("" for
// the default namespace), or NULL for any other attribute.
const char* declared_by_attribute(const quorvel_attribute* a, size_t* length) {
    const char* prefix;
    if (!a->name || !declaration_name(a->name, a->name_length, &prefix, length)) return nullptr;
    return prefix ? prefix : "";
}

inline bool same_prefix(const char* have, size_t have_length, const char* wanted, size_t wanted_length) {
    return have_length == wanted_length && (wanted_length == 0 || std::memcmp(have, wanted, wanted_length) == 0);
}

// Whether e itself declares the prefix wanted[0, wanted_length) (length 0:
// the default namespace), by a declaration record or by an attribute named
// as one: one pass over them.
bool declares_prefix(const quorvel_element* e, const char* wanted, size_t wanted_length) {
    if (const quorvel_element_ext* ext = quorvel_elem_ext(e))
        for (const quorvel_ns_decl* d = quorvel_ext_decls(ext); d; d = d->next) {
            dtd_default_steps++;
            const char* p = d->prefix ? d->prefix : "";
            if (same_prefix(p, std::strlen(p), wanted, wanted_length)) return true;
        }
    for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
        dtd_default_steps++;
        size_t n = 0;
        if (const char* p = declared_by_attribute(a, &n); p && same_prefix(p, n, wanted, wanted_length)) return true;
    }
    return false;
}

// The prefixes one element declares, in a table of their own, for an
// element many namespace-declaration defaults apply to: each default then
// asks the table, not the element's whole list. Made on first use for each
// element; its arrays are kept for the next one.
constexpr size_t kManyDefaults = 8;
struct declared_prefixes {
    struct entry {
        const char* prefix;  // NULL: empty slot
        size_t length;
    };
    entry* slots = nullptr;
    size_t capacity = 0;  // a power of two
    const quorvel_element* element = nullptr;
    bool failed = false;  // no memory: the element's list is asked instead

    ~declared_prefixes() { std::free(slots); }

    static size_t hash(const char* p, size_t n) {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < n; i++) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
    void insert(const char* p, size_t n) {
        for (size_t i = hash(p, n) & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
            dtd_default_steps++;
            if (!slots[i].prefix) {
                slots[i] = entry{p, n};
                return;
            }
            if (same_prefix(slots[i].prefix, slots[i].length, p, n)) return;
        }
    }
    // Fills the table for e; false without memory.
    bool fill(const quorvel_element* e) {
        element = e;
        size_t count = 0;
        const quorvel_element_ext* ext = quorvel_elem_ext(e);
        for (const quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next) count++;
        for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) count++;
        dtd_default_steps += count;
        size_t want = 16;
        while (want < 2 * count + 2) want *= 2;
        if (want > capacity) {
            auto* grown = static_cast<entry*>(std::malloc(want * sizeof(entry)));
            if (!grown) return !(failed = true);
            std::free(slots);
            slots = grown;
            capacity = want;
        }
        std::memset(static_cast<void*>(slots), 0, capacity * sizeof(entry));
        for (const quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next) {
            const char* p = d->prefix ? d->prefix : "";
            insert(p, std::strlen(p));
        }
        for (const quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
            size_t n = 0;
            if (const char* p = declared_by_attribute(a, &n)) insert(p, n);
        }
        failed = false;
        return true;
    }
    bool has(const char* p, size_t n) const {
        for (size_t i = hash(p, n) & (capacity - 1);; i = (i + 1) & (capacity - 1)) {
            dtd_default_steps++;
            if (!slots[i].prefix) return false;
            if (same_prefix(slots[i].prefix, slots[i].length, p, n)) return true;
        }
    }
};

// Whether e already carries the attribute a default would add: by qualified
// name, by exactly the stored name (a prefix that is not bound still names
// the attribute), or, for "xmlns" and "xmlns:p", as a namespace declaration
// (a record or an attribute named as one; nothing binds the prefix "xmlns",
// so no other attribute can stand for it).
// bare: e had no attribute before its defaults, and the DTD declares each
// name once per element, so no added default can carry this one's name.
// declared: when not NULL, the table of e's declared prefixes.
bool has_default_target(quorvel_element* e, const char* name, bool bare = false,
                        declared_prefixes* declared = nullptr) {
    size_t length = std::strlen(name);
    const char* wanted;
    size_t wanted_length;
    if (declaration_name(name, length, &wanted, &wanted_length)) {
        if (!wanted) wanted = "";
        if (declared && (declared->element == e || declared->fill(e)) && !declared->failed)
            return declared->has(wanted, wanted_length);
        return declares_prefix(e, wanted, wanted_length);
    }
    if (!bare && quorvel_dom_attr_find(e, name, length)) return true;
    if (const char* colon = std::strchr(name, ':')) {
        size_t prefix_length = static_cast<size_t>(colon - name);
        const char* uri = prefix_length == 3 && std::memcmp(name, "xml", 3) == 0
                              ? kXmlNamespaceUri
                              : quorvel_element_lookup_namespace_n(e, name, prefix_length);
        if (uri && *uri && find_attr_expanded_len(e, uri, colon + 1, std::strlen(colon + 1))) return true;
    }
    return false;
}

// A defaulted declaration with its element-name hash and its place on the
// DTD's list; its value is expanded on first use and kept for the walk.
struct default_slot {
    uint16_t hash;   // quorvel_name_hash16 of the element name
    uint32_t order;  // place on the DTD's list
    quorvel_dtd_attribute_decl* decl;
    bool ready;
    const char* value;  // NULL when memory ran out
    char* expanded;     // what value points into when it had references
    // Pool copies shared by every attribute this declaration adds: its
    // name, its value (when too long to be kept inline) and the prefix.
    const char* name;
    size_t name_length;
    uint16_t name_hash;
    const char* stored_value;
    size_t value_length;
    char* prefix;
};

// A default of a type other than CDATA as an element holds it: no space at
// either end, one for each run (in *owned, made or reused; NULL when memory
// ran out).
const char* tokenized_default(const quorvel_dtd_attribute_decl* decl, const char* value, char** owned) {
    if (!value || !decl->type || (!decl->values && std::strcmp(decl->type, "CDATA") == 0)) return value;
    size_t n = std::strlen(value);
    if (!n || (value[0] != ' ' && value[n - 1] != ' ' && !std::strstr(value, "  "))) return value;
    char* out = *owned;
    if (!out) {
        out = static_cast<char*>(quorvel_plain_malloc(n + 1));
        if (!out) return nullptr;
        std::memcpy(out, value, n + 1);
        *owned = out;
    }
    size_t o = 0;
    for (size_t k = 0; k < n; k++) {
        if (out[k] == ' ' && (o == 0 || out[o - 1] == ' ')) continue;
        out[o++] = out[k];
    }
    if (o && out[o - 1] == ' ') o--;
    out[o] = '\0';
    return out;
}

// Makes the shared copies of a slot once its value is known. False when
// memory ran out.
bool share_slot(quorvel_pool* pool, default_slot& slot) {
    if (slot.name) return true;
    const char* name = slot.decl->attribute_name;
    slot.name_length = std::strlen(name);
    slot.value_length = std::strlen(slot.value);
    char* n = quorvel_pool_strndup(pool, name, slot.name_length);
    if (!n) return false;
    if (slot.value_length >= 8 && !(slot.stored_value = quorvel_pool_strndup(pool, slot.value, slot.value_length)))
        return false;
    if (const char* colon = std::strchr(name, ':')) {
        if (!(slot.prefix = quorvel_pool_strndup(pool, name, static_cast<size_t>(colon - name)))) return false;
    }
    slot.name_hash = quorvel_attribute_hash15(name, slot.name_length);
    slot.name = n;
    return true;
}

// Appends a default to e after *last (NULL: e has no attribute yet): a
// fresh record in the document's pool that shares the slot's copies, so
// each default costs one record (and a namespace record for a prefixed
// name), whatever the number of elements. False when it could not be linked.
bool append_default(quorvel_document* doc, quorvel_element* e, quorvel_attribute** last, const default_slot& slot) {
    auto* a = static_cast<quorvel_attribute*>(quorvel_pool_alloc(doc->pool, sizeof(quorvel_attribute)));
    if (!a) return false;
    std::memset(static_cast<void*>(a), 0, sizeof *a);
    a->name = const_cast<char*>(slot.name);
    a->name_length = slot.name_length;
    a->hash = slot.name_hash;
    if (slot.value_length < 8) {
        std::memcpy(a->inline_value, slot.value, slot.value_length + 1);
        a->value_length = slot.value_length | kAttrInlineValue;
    } else {
        a->value = const_cast<char*>(slot.stored_value);
        a->value_length = slot.value_length;
    }
    if (slot.prefix) {
        auto* ns = static_cast<quorvel_attr_ns*>(quorvel_pool_alloc(doc->pool, sizeof(quorvel_attr_ns)));
        if (!ns) return false;
        std::memset(static_cast<void*>(ns), 0, sizeof *ns);
        if (!quorvel_attr_ns_set(ns, slot.prefix, e, doc) || !tree_link_write(a, &a->ns, ns, doc)) return false;
    }
    bool linked = *last ? quorvel_link16_set_inline(*last, &(*last)->next, a, doc)
                        : tree_link_write(e, &e->first_attr, a, doc);
    if (!linked) return false;
    quorvel_element_attr_count_inc(e);
    *last = a;
    return true;
}

// False when memory ran out (value NULL: its expansion found none).
bool apply_default(quorvel_element* e, const quorvel_dtd_attribute_decl* decl, const char* value) {
    if (!value) return false;
    if (has_default_target(e, decl->attribute_name)) return true;
    return quorvel_element_set_attribute(e, decl->attribute_name, value) == QUORVEL_OK;
}

inline bool applies(const quorvel_dtd_attribute_decl* decl, const char* element) {
    return decl->element_name && decl->attribute_name && decl->default_value &&
           std::strcmp(decl->element_name, element) == 0;
}

}  // namespace

thread_local uint64_t dtd_default_steps = 0;

bool quorvel_dtd_apply_attribute_defaults(quorvel_document* doc) {
    if (!doc || !doc->dtd) return true;
    quorvel_dtd* dtd = doc->dtd;
    quorvel_element* root = quorvel_document_root(doc);
    if (!root || !dtd->defaulted || dtd->defaulted_count == 0) return true;
    size_t count = dtd->defaulted_count;
    bool complete = true;  // every default that applies was added

    // The declarations sorted by element-name hash, list order kept within
    // a hash, so each element finds its own in a binary search. Without
    // memory for it every element scans the whole list instead (the failure
    // is counted: the caller answers out of memory).
    auto* slots = static_cast<default_slot*>(quorvel_plain_calloc(count, sizeof(default_slot)));
    if (slots) {
        for (size_t i = 0; i < count; i++) {
            const char* name = dtd->defaulted[i]->element_name;
            slots[i].hash = name ? quorvel_name_hash16(name, std::strlen(name)) : 0;
            slots[i].order = static_cast<uint32_t>(i);
            slots[i].decl = dtd->defaulted[i];
        }
        std::qsort(slots, count, sizeof *slots, [](const void* x, const void* y) {
            auto* a = static_cast<const default_slot*>(x);
            auto* b = static_cast<const default_slot*>(y);
            if (a->hash != b->hash) return a->hash < b->hash ? -1 : 1;
            return a->order < b->order ? -1 : a->order > b->order ? 1 : 0;
        });
    }

    // The DTD names elements by their qualified names: a prefixed element
    // is looked up as prefix:local.
    char qualified_small[256];
    char* qualified_big = nullptr;
    declared_prefixes declared;
    for (quorvel_element* e = root; e; e = walk_next(e, root)) {
        const char* name = quorvel_element_get_name(e);
        if (!name) continue;
        if (const char* prefix = quorvel_element_prefix(e); prefix && *prefix) {
            size_t pn = std::strlen(prefix), ln = std::strlen(name);
            char* q = pn + ln + 2 <= sizeof qualified_small ? qualified_small : nullptr;
            if (!q) {
                std::free(qualified_big);
                q = qualified_big = static_cast<char*>(std::malloc(pn + ln + 2));
                if (!q) {
                    complete = false;
                    continue;
                }
            }
            std::memcpy(q, prefix, pn);
            q[pn] = ':';
            std::memcpy(q + pn + 1, name, ln + 1);
            name = q;
        }
        if (!slots) {
            dtd_default_steps += count;
            for (size_t i = 0; i < count; i++) {
                const quorvel_dtd_attribute_decl* decl = dtd->defaulted[i];
                if (!applies(decl, name)) continue;
                char* owned;
                complete &= apply_default(e, decl, declared_value(dtd, decl->default_value, &owned));
                std::free(owned);
            }
            continue;
        }
        uint16_t hash = quorvel_name_hash16(name, std::strlen(name));
        size_t lo = 0, hi = count;
        while (lo < hi) {
            dtd_default_steps++;
            size_t mid = lo + (hi - lo) / 2;
            if (slots[mid].hash < hash)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Defaults go on the end of e's chain, found once per element; an
        // element the attribute index already holds takes the general road,
        // which keeps the index right.
        bool direct = !doc->attribute_index && !(e->eflags & kElemAttrIndexed);
        quorvel_attribute* last = nullptr;
        bool last_found = false;
        const bool bare = direct && !quorvel_elem_first_attr(e);
        bool added = false;
        // Many defaults for one element: its declared prefixes go in a table
        // (made when a namespace declaration is first defaulted), so each
        // default costs the same however many the element declares.
        size_t candidates = 0;
        for (size_t i = lo; i < count && slots[i].hash == hash && candidates <= kManyDefaults; i++) candidates++;
        declared_prefixes* table = candidates > kManyDefaults ? &declared : nullptr;
        for (size_t i = lo; i < count && slots[i].hash == hash; i++) {
            default_slot& slot = slots[i];
            dtd_default_steps++;
            if (!applies(slot.decl, name)) continue;
            if (!slot.ready) {
                slot.value = declared_value(dtd, slot.decl->default_value, &slot.expanded);
                slot.value = tokenized_default(slot.decl, slot.value, &slot.expanded);
                slot.ready = true;
            }
            if (!slot.value) {
                // The expansion found no memory: nothing to add.
                complete = false;
                continue;
            }
            if (!direct || !share_slot(doc->pool, slot)) {
                complete &= apply_default(e, slot.decl, slot.value);
                last_found = false;
                continue;
            }
            if (has_default_target(e, slot.decl->attribute_name, bare, table)) continue;
            if (!last_found) {
                last = nullptr;
                for (quorvel_attribute* a = quorvel_elem_first_attr(e); a; a = quorvel_attr_next(a)) {
                    last = a;
                    dtd_default_steps++;
                }
                last_found = true;
            }
            if (append_default(doc, e, &last, slot)) {
                added = true;
            } else {
                last_found = false;
                complete = false;
            }
        }
        if (added) e->head.flags += kModStep;
    }
    std::free(qualified_big);
    // The chains grew behind the document's caches of them.
    doc->last_attr_element = nullptr;
    doc->last_attr = nullptr;
    quorvel_document_drop_element_index(doc);
    if (slots) {
        for (size_t i = 0; i < count; i++) std::free(slots[i].expanded);
        std::free(slots);
    }
    return complete;
}

bool dtd_namespace_defaults(quorvel_dtd* dtd, const dtd_ns_default** out, size_t* count) {
    *out = nullptr;
    *count = 0;
    if (!dtd) return true;
    if (dtd->ns_defaults_state == 1) {
        *out = dtd->ns_defaults;
        *count = dtd->ns_default_count;
        return true;
    }
    // Every declaration of the DTD, "" defaults too (an undeclaration).
    auto is_declaration = [](const quorvel_dtd_attribute_decl* d) {
        const char* name = d ? d->attribute_name : nullptr;
        return d && d->element_name && d->default_value &&
               (d->default_kind == kDefaultFixed || d->default_kind == kDefaultLiteral) && name &&
               std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || (name[5] == ':' && name[6]));
    };
    auto each_declaration = [&](auto visit) {
        const quorvel_hash_table* table = dtd->attributes;
        for (size_t i = 0; table && i < table->bucket_count; i++)
            for (const quorvel_hash_entry* h = table->buckets[i]; h; h = h->next) {
                auto* d = static_cast<const quorvel_dtd_attribute_decl*>(h->value);
                if (is_declaration(d) && !visit(d)) return false;
            }
        return true;
    };
    size_t n = 0;
    each_declaration([&](const quorvel_dtd_attribute_decl*) { return ++n != 0; });
    dtd_ns_default* list = nullptr;
    if (n) {
        list = static_cast<dtd_ns_default*>(quorvel_pool_alloc(dtd->pool, n * sizeof(dtd_ns_default)));
        if (!list) return false;
        size_t k = 0;
        bool made = each_declaration([&](const quorvel_dtd_attribute_decl* d) {
            // The value as a tag would hold it: references expanded, and
            // normalised further when the type is not CDATA.
            char* owned = nullptr;
            const char* value = declared_value(dtd, d->default_value, &owned);
            value = tokenized_default(d, value, &owned);
            const char* uri = value ? quorvel_pool_strndup(dtd->pool, value, std::strlen(value)) : nullptr;
            std::free(owned);
            if (!uri) return false;
            const char* name = d->attribute_name;
            list[k++] = dtd_ns_default{d->element_name, quorvel_name_hash16(d->element_name, std::strlen(d->element_name)),
                                       name, name[5] == ':' ? name + 6 : nullptr, uri};
            return true;
        });
        if (!made) return false;
        // By hash, then element and attribute name: the declarations an
        // element gets come in one order whatever the table's.
        std::sort(list, list + n, [](const dtd_ns_default& a, const dtd_ns_default& b) {
            if (a.hash != b.hash) return a.hash < b.hash;
            int k = std::strcmp(a.element, b.element);
            return k ? k < 0 : std::strcmp(a.attribute, b.attribute) < 0;
        });
    }
    dtd->ns_defaults = list;
    dtd->ns_default_count = n;
    dtd->ns_defaults_state = 1;
    *out = list;
    *count = n;
    return true;
}

extern "C" {

QUORVEL_API int quorvel_dtd_validate(quorvel_document* doc, quorvel_dtd* dtd, quorvel_dtd_error* error) {
    if (!doc || !dtd) {
        set_error(error, "NULL document or DTD passed to quorvel_dtd_validate", nullptr);
        return -1;
    }
    if (dtd->unread_module) {
        // Whatever the document holds, a DTD that misses a module cannot
        // call it valid.
        char message[kMessageBytes];
        format_message(message, sizeof message, "DTD module '%s' was not read: %s", dtd->unread_module,
                       dtd->unread_reason ? dtd->unread_reason : "it could not be loaded");
        set_error(error, message, nullptr);
        quorvel_set_last_errorf("DTD validation: %s", message);
        return 0;
    }
    if (dtd->declaration_fault) {
        // A declaration breaks a validity constraint of its own: reported
        // where it lies, in the document when the DTD is its internal
        // subset, else in the DTD's text.
        int line = dtd->declaration_fault_line, column = dtd->declaration_fault_column;
        const char* at = dtd->declaration_fault_at;
        if (doc->working_copy && doc->lines.block_first && at >= doc->working_copy &&
            at < doc->working_copy + doc->retained_length) {
            auto offset = static_cast<size_t>(at - doc->working_copy);
            size_t before = quorvel_line_index_before(&doc->lines, offset);
            size_t line_start = before ? quorvel_line_index_at(&doc->lines, before - 1) + 1 : 0;
            line = before + 1 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(before + 1);
            column = offset - line_start + 1 > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(offset - line_start + 1);
        }
        set_error(error, dtd->declaration_fault, nullptr);
        quorvel_set_last_errorf("DTD validation: %s (line %d, column %d)", dtd->declaration_fault, line, column);
        last_error_line = line;
        last_error_column = column;
        return 0;
    }
    quorvel_element* root = quorvel_document_root(doc);
    if (!root) return 1;
    // Every allocation of the checks is counted when it fails: a check that
    // lost one may have taken a shorter road (an index dropped, a lookup
    // under a name it could not build), so the call has no verdict then.
    const size_t failures = quorvel_hooked_alloc_failures();
    verdict r = verdict::failed;
    {
        validation v(dtd, error);
        // The ID table lives in a pool of this call, so repeated validations
        // against one DTD leave nothing behind.
        v.pool = quorvel_pool_create_with_page_size(4096);
        v.ids = v.pool ? quorvel_hash_table_create(v.pool, 16) : nullptr;
        if (v.ids) {
            build_required_index(v);
            v.standalone = doc->standalone == 1;
            r = check_root_name(v, doc, root);
            if (r == verdict::valid) r = first_pass(v, root);
            if (r == verdict::valid) r = idref_pass(v, root);
        }
    }
    if (r == verdict::failed || quorvel_hooked_alloc_failures() != failures) {
        if (error && r == verdict::invalid) {
            // The record this call made for a verdict it cannot give.
            std::free(error->message);
            std::free(error->detail);
        }
        set_error(error, "out of memory", nullptr);
        quorvel_set_last_error("DTD validation: out of memory");
        return -1;
    }
    return r == verdict::valid ? 1 : 0;
}

}  // extern "C"
