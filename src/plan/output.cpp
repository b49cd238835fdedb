// XML output of plan results and the document rebuild.
//
// Both go through one traversal: the declarations of the whole tree are
// collected and checked first, then every element's content (lists
// dissolved, source order restored) is handed to a writer, which either
// appends text or builds document nodes. The traversal keeps its own stack,
// and every check that keeps the XML namespace-well-formed (names, prefixes,
// repeated attributes, characters) is made once, for both.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/utf8.h"
#include "plan/plan.h"

namespace {

// Turns a plan result into XML text or into a new document. plan_prepare first gathers every
// prefix and URI the tree carries into one list and refuses conflicts, because all declarations
// are written on the top element. The traversal then walks the elements with its own stack. For
// each element it collects the items, checks names, prefixes, attributes and characters, and hands
// each piece to a plan_writer. text_writer appends escaped text to a growing buffer, with optional
// layout; doc_writer creates elements and attaches each one to its parent when it closes.
constexpr const char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";
// Namespace name of the xmlns prefix; add_decl refuses to bind any prefix to it.
constexpr const char kXmlnsUri[] = "http://www.w3.org/2000/xmlns/";

// ---- Characters and names ---------------------------------------------------------

// Decodes one UTF-8 sequence at s (n bytes left); 0 for an invalid one.
size_t utf8_next(const unsigned char* s, size_t n, uint32_t* cp) {
    unsigned char c = s[0];
    // An ASCII byte is its own code point.
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    size_t len;
    uint32_t v, min;
    // The lead byte gives the sequence length, its payload bits and the smallest code point that
    // length may encode.
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        v = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        v = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        v = c & 0x07;
        min = 0x10000;
    } else {
        // Continuation bytes, and lead bytes from 0xF8 up, cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid.
    if (len > n) return 0;
    for (size_t i = 1; i < len; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (s[i] & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates are refused. For example, C0 80 decodes
    // to 0, which is below the minimum 0x80, so the answer is 0.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
}

// The Char production of XML 1.0: TAB, LF and CR are the only controls below 0x20, and surrogates,
// U+FFFE and U+FFFF are excluded.
bool xml_char(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

// True when s[0, n) is valid UTF-8 whose first code point passes quorvel_xml_name_start and every
// later one passes quorvel_xml_name_char. The empty name is refused.
bool plan_is_ncname(const char* s, size_t n) {
    if (!n) return false;
    auto* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        uint32_t c;
        size_t len = utf8_next(p + i, n - i, &c);
        if (!len || !(i == 0 ? quorvel_xml_name_start(c) : quorvel_xml_name_char(c))) return false;
        i += len;
    }
    return true;
}

// True when every code point of s[0, n) is an XML Char. Printable ASCII passes byte by byte
// without decoding, and the empty text is true.
bool plan_is_xml_text(const char* s, size_t n) {
    auto* p = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        if (p[i] >= 0x20 && p[i] < 0x80) {
            i++;
            continue;
        }
        uint32_t c;
        size_t len = utf8_next(p + i, n - i, &c);
        if (!len || !xml_char(c)) return false;
        i += len;
    }
    return true;
}

// ---- Names, entries and forms ------------------------------------------------------------

namespace {

// The part after the first colon: p:a gives a, and a name with no colon comes back whole.
inline const char* after_colon(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Row -1 (no row) and any row past the entry's count are both invalid.
inline bool valid_row(const quorvel_plan_entry* entry, int32_t row) {
    return entry && row >= 0 && uint32_t(row) < entry->child_row_count;
}

}  // namespace

// The prefix always comes from the value. The value's own name, or for elements its row's name,
// supplies only the local part. With neither, the local part stays empty and check_name refuses
// it.
plan_name plan_value_output_name(const quorvel_plan* plan, const quorvel_plan_value* v, bool element) {
    plan_name n{plan_value_prefix(v), ""};
    if (const char* own = plan_value_name(v)) {
        n.local = after_colon(own);
    } else if (element && plan_value_element_row(v) < plan->element_row_count) {
        // A row name is written the way a value's own name is: without any
        // prefix it was written with, which only the value's prefix gives.
        const char* row_name = plan->entries[plan_value_element_row(v)].name;
        if (row_name) n.local = after_colon(row_name);
    }
    return n;
}

// The entry whose child rows describe v's content: the element row that its parent's child row
// points to, else v's own element row, else NULL.
const quorvel_plan_entry* plan_children_entry(const quorvel_plan* plan, const quorvel_plan_entry* parent,
                                              const quorvel_plan_value* v) {
    if (valid_row(parent, plan_value_child_row(v))) {
        int32_t target = parent->child_rows[plan_value_child_row(v)].element_row_index;
        if (target >= 0 && uint32_t(target) < plan->element_row_count) return &plan->entries[target];
    }
    if (plan_value_element_row(v) < plan->element_row_count) return &plan->entries[plan_value_element_row(v)];
    return nullptr;
}

// Decides how an item is written: as raw markup, an element, or escaped text. A leaf becomes an
// element when its row in the parent entry is not a text row; a leaf with no valid row is text.
plan_item_form plan_item_form_of(const quorvel_plan_entry* parent, const quorvel_plan_value* v) {
    if (v->kind == kValueRaw) return kFormRaw;
    // An element value keeps its markup whatever row it came from: writing
    // it as text would drop its attributes and children.
    if (v->kind == kValueElement) return kFormElement;
    if (valid_row(parent, plan_value_child_row(v)) && parent->child_rows[plan_value_child_row(v)].kind != kPlanText)
        return kFormElement;
    return kFormText;
}

// Appends v's content to items, dissolving list values depth-first, nested lists included. It then
// orders only the appended range, by position and on a tie by order_index. Entries already in
// items belong to enclosing elements and stay untouched. Answers false when memory runs out,
// possibly with part of the range already appended.
bool plan_collect_items(const quorvel_plan_value* v, plan_vec<const quorvel_plan_value*>* items) {
    size_t start = items->size;
    struct level {
        const quorvel_plan_value* list;
        size_t next;
    };
    plan_vec<level> lists;
    if (!lists.push(level{v, 0})) return false;
    while (lists.size) {
        level& top = lists.data[lists.size - 1];
        if (top.next >= top.list->branch.child_count) {
            lists.size--;
            continue;
        }
        const quorvel_plan_value* c = top.list->branch.children[top.next++];
        if (c->kind == kValueList) {
            if (!lists.push(level{c, 0})) return false;
        } else if (!items->push(c)) {
            return false;
        }
    }
    auto before = [](const quorvel_plan_value* a, const quorvel_plan_value* b) {
        if (a->position != b->position) return a->position < b->position;
        return a->order_index < b->order_index;
    };
    const quorvel_plan_value** first = items->data + start;
    const quorvel_plan_value** last = items->data + items->size;
    // The sort runs only when the content is found out of order.
    if (!std::is_sorted(first, last, before)) std::sort(first, last, before);
    return true;
}

// ---- Declarations and checks --------------------------------------------------------------

namespace {

// Adds prefix and uri to decls, or answers why it cannot: 0, QUORVEL_ERR_INVALID_ARGUMENT or
// QUORVEL_ERR_MEMORY. All declarations end up on the top element, so a prefix may name only one
// URI in the whole tree.
int add_decl(plan_vec<plan_decl>* decls, const char* prefix, const char* uri) {
    size_t plen = std::strlen(prefix), ulen = std::strlen(uri);
    if (!plan_is_ncname(prefix, plen) || !plan_is_xml_text(uri, ulen)) return QUORVEL_ERR_INVALID_ARGUMENT;
    // Neither the xmlns prefix nor its namespace name can be declared.
    if (std::strcmp(prefix, "xmlns") == 0 || std::strcmp(uri, kXmlnsUri) == 0) return QUORVEL_ERR_INVALID_ARGUMENT;
    bool xml_prefix = std::strcmp(prefix, "xml") == 0;
    bool xml_uri = std::strcmp(uri, kXmlUri) == 0;
    // The xml prefix and its URI are accepted only together. That pair is never stored, because
    // declared() answers xml without a declaration.
    if (xml_prefix || xml_uri) return xml_prefix && xml_uri ? 0 : QUORVEL_ERR_INVALID_ARGUMENT;
    // A prefixed declaration cannot undeclare.
    if (!ulen) return QUORVEL_ERR_INVALID_ARGUMENT;
    // A repeated pair is accepted once: p to urn:a twice passes, but p to urn:a and then p to
    // urn:b is refused.
    for (size_t i = 0; i < decls->size; i++) {
        if (std::strcmp(decls->data[i].prefix, prefix) != 0) continue;
        return std::strcmp(decls->data[i].uri, uri) == 0 ? 0 : QUORVEL_ERR_INVALID_ARGUMENT;
    }
    return decls->push(plan_decl{prefix, uri}) ? 0 : QUORVEL_ERR_MEMORY;
}

}  // namespace

// Fills out->decls with every prefix and URI pair the tree carries, on values and on attributes,
// in first-seen order; that is the order they are written. Only branches are pushed, so leaves are
// checked but not descended into. Answers the first add_decl failure.
int plan_prepare(const quorvel_plan*, const quorvel_plan_value* value, plan_prepared* out) {
    // Value first, then its attributes, then its children, depth-first.
    struct level {
        const quorvel_plan_value* v;
        size_t next;
    };
    plan_vec<level> stack;
    auto visit = [&](const quorvel_plan_value* v) -> int {
        if (plan_value_prefix(v) && plan_value_uri(v)) {
            if (int st = add_decl(&out->decls, plan_value_prefix(v), plan_value_uri(v))) return st;
        }
        if (!plan_value_branches(v)) return 0;
        const char** prefixes = plan_attr_prefixes(v);
        const char** uris = plan_attr_uris(v);
        // A NULL prefix array skips the loop. An attribute adds a pair only when both its prefix
        // and its URI are set.
        for (size_t i = 0; prefixes && i < v->branch.attr_count; i++) {
            if (prefixes[i] && uris[i]) {
                if (int st = add_decl(&out->decls, prefixes[i], uris[i])) return st;
            }
        }
        return stack.push(level{v, 0}) ? 0 : QUORVEL_ERR_MEMORY;
    };
    if (int st = visit(value)) return st;
    while (stack.size) {
        level& top = stack.data[stack.size - 1];
        if (top.next >= top.v->branch.child_count) {
            stack.size--;
            continue;
        }
        if (int st = visit(top.v->branch.children[top.next++])) return st;
    }
    return 0;
}

// ---- The shared traversal ------------------------------------------------------------------

namespace {

// Receives the checked tree. Every call answers 0 or a failure status.
struct plan_writer {
    // attrs: the element's captured attributes, checked; decls only for the
    // top element.
    virtual int start(const plan_name& name, const quorvel_plan_value* v, const plan_vec<plan_decl>* decls,
                      bool empty, int depth) = 0;
    // Closes the element start opened; empty when it had no content, top
    // for the top element.
    virtual int end(const plan_name& name, bool empty, bool top) = 0;
    // A leaf written as an element: start tag, text, end tag, with no attributes.
    virtual int leaf_element(const plan_name& name, const char* text, size_t n) = 0;
    // Character data; the text writer escapes it.
    virtual int text(const char* text, size_t n) = 0;
    // Markup passed on as is, never escaped or checked.
    virtual int raw(const char* text, size_t n) = 0;
    virtual int line(int depth) = 0;  // a line break and the indentation of depth
};

// Walks one value with an explicit stack and checks names, attributes and characters before any
// part of an element reaches the writer. items holds the content of every open element; each level
// owns a range [start, end) stacked on its ancestors' ranges. keys is scratch space for one
// element's attributes.
struct traversal {
    const quorvel_plan* plan;
    const plan_prepared* prepared;
    plan_writer* writer;
    bool indent;

    plan_vec<const quorvel_plan_value*> items;
    struct attr_key {
        const char* uri;
        const char* local;
    };
    plan_vec<attr_key> keys;

    // Resolves a prefix given as n bytes, which need not end in NUL. xml is built in; every other
    // prefix must be among the tree's declarations, else the answer is NULL.
    const char* declared(const char* prefix, size_t n) const {
        if (n == 3 && std::memcmp(prefix, "xml", 3) == 0) return kXmlUri;
        for (size_t i = 0; i < prepared->decls.size; i++) {
            const plan_decl& d = prepared->decls.data[i];
            if (std::strlen(d.prefix) == n && std::memcmp(d.prefix, prefix, n) == 0) return d.uri;
        }
        return nullptr;
    }

    // Every declaration sits on the top element, so a prefix found in the list is in scope at
    // every depth.
    int check_name(const plan_name& name) const {
        if (!plan_is_ncname(name.local, std::strlen(name.local))) return QUORVEL_ERR_INVALID_ARGUMENT;
        if (name.prefix) {
            size_t n = std::strlen(name.prefix);
            if (!plan_is_ncname(name.prefix, n) || !declared(name.prefix, n)) return QUORVEL_ERR_INVALID_ARGUMENT;
        }
        return 0;
    }

    // Each name is split at its first colon and keyed by namespace URI and local name, with an
    // empty URI for unprefixed names. Sorting the keys puts duplicates side by side. For example,
    // with p and q both bound to urn:u, p:id and q:id share the key (urn:u, id) and are refused.
    // add_decl never stores an empty URI, so id and p:id never clash.
    int check_attributes(const quorvel_plan_value* v) {
        keys.size = 0;
        for (size_t i = 0; i < v->branch.attr_count; i++) {
            const char* name = plan_attr_names(v)[i];
            const char* value = plan_attr_values(v)[i];
            const char* colon = std::strchr(name, ':');
            const char* local = colon ? colon + 1 : name;
            const char* uri = "";
            if (!plan_is_ncname(local, std::strlen(local))) return QUORVEL_ERR_INVALID_ARGUMENT;
            if (colon) {
                size_t plen = static_cast<size_t>(colon - name);
                if (!plan_is_ncname(name, plen)) return QUORVEL_ERR_INVALID_ARGUMENT;
                uri = declared(name, plen);  // xmlns is never declared
                if (!uri) return QUORVEL_ERR_INVALID_ARGUMENT;
            } else if (std::strcmp(name, "xmlns") == 0) {
                return QUORVEL_ERR_INVALID_ARGUMENT;  // a declaration, not an attribute
            }
            if (!plan_is_xml_text(value, std::strlen(value))) return QUORVEL_ERR_INVALID_ARGUMENT;
            if (!keys.push(attr_key{uri, local})) return QUORVEL_ERR_MEMORY;
        }
        if (keys.size < 2) return 0;
        auto less = [](const attr_key& a, const attr_key& b) {
            int c = std::strcmp(a.uri, b.uri);
            return c ? c < 0 : std::strcmp(a.local, b.local) < 0;
        };
        std::sort(keys.data, keys.data + keys.size, less);
        for (size_t i = 1; i < keys.size; i++)
            if (!less(keys.data[i - 1], keys.data[i])) return QUORVEL_ERR_INVALID_ARGUMENT;
        return 0;
    }

    // One open element: its content range in items, the cursor next, its depth, and whether line
    // breaks go around its children.
    struct level {
        const quorvel_plan_value* v;
        const quorvel_plan_entry* entry;  // the children's entry
        plan_name name;
        size_t start, end, next;
        int depth;
        bool indented;
        bool space_preserved;  // xml:space="preserve" in effect on the content
    };

    // The xml:space attribute among v's attributes: 1 "preserve", 2
    // "default", 0 none (blanks around the value apart).
    static int xml_space(const quorvel_plan_value* v) {
        // Only the first xml:space attribute counts.
        for (size_t i = 0; i < v->branch.attr_count; i++) {
            if (std::strcmp(plan_attr_names(v)[i], "xml:space") != 0) continue;
            const char* s = plan_attr_values(v)[i];
            s += std::strspn(s, " \t\r\n");
            size_t n = std::strlen(s);
            while (n && std::strchr(" \t\r\n", s[n - 1])) n--;
            if (n == 8 && std::memcmp(s, "preserve", 8) == 0) return 1;
            return n == 7 && std::memcmp(s, "default", 7) == 0 ? 2 : 0;
        }
        return 0;
    }
    plan_vec<level> stack;

    // Opens element value v (parent's children entry: parent).
    // parent_preserved: xml:space="preserve" is in effect on the parent.
    int open(const quorvel_plan_value* v, const quorvel_plan_entry* parent, int depth, bool top,
             bool parent_preserved) {
        plan_name name = plan_value_output_name(plan, v, true);
        if (int st = check_name(name)) return st;
        if (int st = check_attributes(v)) return st;
        // start is the current end of items, because this element's content is collected right on
        // top of its ancestors' ranges. end and next are set once that content is collected.
        level lv{v, plan_children_entry(plan, parent, v), name, items.size, 0, 0, depth, false, false};
        // Where xml:space="preserve" is in effect every character of the
        // content counts: no layout is added ("default" below lays out again).
        if (indent) {
            const int space = xml_space(v);
            // An element without xml:space inherits its parent's state, and default turns layout
            // back on below a preserve.
            lv.space_preserved = space == 1 || (space == 0 && parent_preserved);
        }
        if (!plan_collect_items(v, &items)) return QUORVEL_ERR_MEMORY;
        lv.end = items.size;
        lv.next = lv.start;
        // Layout is added only when indenting, with content present, outside preserve, and with no
        // raw item among the children. A single raw item turns layout off for the whole element.
        if (indent && lv.end > lv.start && !lv.space_preserved) {
            lv.indented = true;
            for (size_t i = lv.start; i < lv.end; i++)
                if (items.data[i]->kind == kValueRaw) lv.indented = false;
        }
        // Declarations are passed only with the top element.
        if (int st = writer->start(name, v, top ? &prepared->decls : nullptr, lv.end == lv.start, depth)) return st;
        // An empty element is closed at once and never pushed, and its empty range is dropped.
        if (lv.end == lv.start) {
            items.size = lv.start;
            return writer->end(name, true, top);
        }
        return stack.push(lv) ? 0 : QUORVEL_ERR_MEMORY;
    }

    int text_of(const quorvel_plan_value* v) {
        const char* s = plan_value_text(v) ? plan_value_text(v) : "";
        size_t n = plan_value_length(v);
        if (!plan_is_xml_text(s, n)) return QUORVEL_ERR_INVALID_ARGUMENT;
        return writer->text(s, n);
    }

    // Writes value: a raw or text value directly, an element through the stack. Each pass either
    // closes the top element once its range is used up, or writes that element's next item; an
    // element item pushes a new level.
    int run(const quorvel_plan_value* value) {
        if (value->kind == kValueRaw)
            return writer->raw(plan_value_text(value) ? plan_value_text(value) : "",
                               plan_value_length(value));
        if (value->kind != kValueElement) return text_of(value);
        if (int st = open(value, nullptr, 0, true, false)) return st;
        while (stack.size) {
            level& lv = stack.data[stack.size - 1];
            if (lv.next >= lv.end) {
                // The level is copied before popping, and its range is cut from items so the
                // parent's range is on top again.
                level done = lv;
                stack.size--;
                items.size = done.start;
                // An indented element's closing tag goes on its own line at the element's own
                // depth. With indent 2, r holding two leaves is written as <r>, then each leaf on
                // its own line indented by two spaces, then </r> on its own line.
                if (done.indented)
                    if (int st = writer->line(done.depth)) return st;
                if (int st = writer->end(done.name, false, stack.size == 0)) return st;
                continue;
            }
            // lv is not used after the switch, because open may grow the stack and move it.
            const quorvel_plan_value* item = items.data[lv.next++];
            int depth = lv.depth + 1;
            const quorvel_plan_entry* entry = lv.entry;
            if (lv.indented)
                if (int st = writer->line(depth)) return st;
            switch (plan_item_form_of(entry, item)) {
                case kFormRaw:
                    if (int st = writer->raw(plan_value_text(item) ? plan_value_text(item) : "",
                                             plan_value_length(item)))
                        return st;
                    break;
                case kFormText:
                    if (int st = text_of(item)) return st;
                    break;
                case kFormElement:
                    if (item->kind == kValueElement) {
                        if (int st = open(item, entry, depth, false, lv.space_preserved)) return st;
                    } else {
                        // A leaf gets only the name it carries. Without one, the local name is
                        // empty and check_name refuses it.
                        plan_name name = plan_value_output_name(plan, item, false);
                        if (int st = check_name(name)) return st;
                        const char* s = plan_value_text(item) ? plan_value_text(item) : "";
                        size_t n = plan_value_length(item);
                        if (!plan_is_xml_text(s, n)) return QUORVEL_ERR_INVALID_ARGUMENT;
                        if (int st = writer->leaf_element(name, s, n)) return st;
                    }
                    break;
            }
        }
        return 0;
    }
};

// ---- XML text ----------------------------------------------------------------------------------

// A growing malloc'd buffer: the text goes to the caller, who frees it with
// quorvel_free_string.
struct text_buffer {
    char* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    // failed is sticky: after one failed allocation every later put is dropped, and the writers
    // report QUORVEL_ERR_MEMORY.
    bool failed = false;
    // The destructor frees only what take has not handed out.
    ~text_buffer() { std::free(data); }

    // Makes room for more bytes past size. Capacity starts at 256 and doubles until more than more
    // bytes are free: size 200, capacity 256 and more 100 grow the buffer to 512. The call refuses
    // once doubling would overflow.
    bool reserve(size_t more) {
        if (failed) return false;
        if (more <= capacity - size && data) return true;
        size_t cap = capacity ? capacity : 256;
        while (cap - size <= more) {
            if (cap > SIZE_MAX / 2) return failed = true, false;
            cap *= 2;
        }
        char* p = static_cast<char*>(std::realloc(data, cap));
        if (!p) return failed = true, false;
        data = p;
        capacity = cap;
        return true;
    }
    void put(const char* s, size_t n) {
        // One byte more than n is reserved, so take can always add the terminating NUL.
        if (!reserve(n + 1)) return;
        if (n) std::memcpy(data + size, s, n);
        size += n;
    }
    void put(const char* s) { put(s, std::strlen(s)); }
    void put(char c) { put(&c, 1); }
    // Hands the NUL-terminated text to the caller and forgets it, so the destructor does not free
    // it.
    char* take() {
        if (!reserve(1)) return nullptr;
        data[size] = '\0';
        char* out = data;
        data = nullptr;
        return out;
    }

    // Text: markup characters and CR (which a reader would turn into LF);
    // attribute values also the quote and the white space a reader would
    // normalise.
    void escaped(const char* s, size_t n, bool attribute) {
        // run marks the start of the stretch not yet copied; each replaced byte flushes that
        // stretch and then writes its reference. '>' is always escaped, which keeps ]]> out of
        // content. Only the double quote is escaped among quotes, since values are written between
        // double quotes.
        size_t run = 0;
        for (size_t i = 0; i < n; i++) {
            const char* rep = nullptr;
            switch (s[i]) {
                case '&': rep = "&amp;"; break;
                case '<': rep = "&lt;"; break;
                case '>': rep = "&gt;"; break;
                case '\r': rep = "&#13;"; break;
                case '"': rep = attribute ? "&quot;" : nullptr; break;
                case '\t': rep = attribute ? "&#9;" : nullptr; break;
                case '\n': rep = attribute ? "&#10;" : nullptr; break;
                default: break;
            }
            if (!rep) continue;
            put(s + run, i - run);
            put(rep);
            run = i + 1;
        }
        put(s + run, n - run);
    }
    void name(const plan_name& n) {
        if (n.prefix) {
            put(n.prefix);
            put(':');
        }
        put(n.local);
    }
};

struct text_writer final : plan_writer {
    text_buffer out;
    // indent spaces per level, unless indent_string is set; that string is then repeated once per
    // level instead.
    int indent = 0;
    const char* indent_string = nullptr;

    // Every writer call reports through the buffer's sticky failure flag.
    int status() const { return out.failed ? QUORVEL_ERR_MEMORY : 0; }

    int start(const plan_name& name, const quorvel_plan_value* v, const plan_vec<plan_decl>* decls, bool empty,
              int) override {
        out.put('<');
        out.name(name);
        // Declarations come before the element's own attributes, in the order plan_prepare found
        // them.
        if (decls) {
            for (size_t i = 0; i < decls->size; i++) {
                out.put(" xmlns:");
                out.put(decls->data[i].prefix);
                out.put("=\"");
                out.escaped(decls->data[i].uri, std::strlen(decls->data[i].uri), true);
                out.put('"');
            }
        }
        for (size_t i = 0; i < v->branch.attr_count; i++) {
            out.put(' ');
            // Attribute names are written as stored, after check_attributes has passed them.
            out.put(plan_attr_names(v)[i]);
            out.put("=\"");
            out.escaped(plan_attr_values(v)[i], std::strlen(plan_attr_values(v)[i]), true);
            out.put('"');
        }
        out.put(empty ? "/>" : ">");
        return status();
    }
    int end(const plan_name& name, bool empty, bool top) override {
        if (!empty) {
            out.put("</");
            out.name(name);
            out.put('>');
        }
        // Output written with layout ends with a newline after the top element.
        if (top && indent > 0) out.put('\n');
        return status();
    }
    int leaf_element(const plan_name& name, const char* text, size_t n) override {
        out.put('<');
        out.name(name);
        out.put('>');
        out.escaped(text, n, false);
        out.put("</");
        out.name(name);
        out.put('>');
        return status();
    }
    int text(const char* text, size_t n) override {
        out.escaped(text, n, false);
        return status();
    }
    int raw(const char* text, size_t n) override {
        out.put(text, n);
        return status();
    }
    // For example, depth 2 with indent 2 writes LF and four spaces.
    int line(int depth) override {
        out.put('\n');
        for (int i = 0; i < depth; i++) {
            if (indent_string)
                out.put(indent_string);
            else
                for (int k = 0; k < indent; k++) out.put(' ');
        }
        return status();
    }
};

}  // namespace

// ---- Document rebuild ---------------------------------------------------------------------

namespace {

// Builds the document bottom-up: an element is appended to its parent only
// once its own content is complete, so every append goes under an element
// that has no parent yet and nothing climbs a deep tree.
struct doc_writer final : plan_writer {
    quorvel_document* doc = nullptr;
    plan_vec<quorvel_element*> open;
    quorvel_element* root = nullptr;
    plan_vec<char> scratch;

    // Joins prefix and local name with a colon in scratch, so the result is overwritten by the
    // next call. A name without a prefix comes back as its local part.
    const char* qname(const plan_name& n) {
        if (!n.prefix) return n.local;
        size_t pl = std::strlen(n.prefix), ll = std::strlen(n.local);
        // Room for prefix, colon, local name and NUL; the last memcpy copies the NUL.
        if (!scratch.grow(pl + ll + 2)) return nullptr;
        std::memcpy(scratch.data, n.prefix, pl);
        scratch.data[pl] = ':';
        std::memcpy(scratch.data + pl + 1, n.local, ll + 1);
        return scratch.data;
    }

    // Appends node to the innermost open element. A NULL node, or a nonzero answer from the
    // append, is reported as QUORVEL_ERR_MEMORY. quorvel_document_from_plan_result passes only
    // element values, so an element is always open here.
    int add(quorvel_node* node) {
        if (!node) return QUORVEL_ERR_MEMORY;
        return quorvel_element_append_child(open.data[open.size - 1], node) ? QUORVEL_ERR_MEMORY : 0;
    }

    // The element is created detached and stays on open until end attaches it.
    int start(const plan_name& name, const quorvel_plan_value* v, const plan_vec<plan_decl>* decls, bool,
              int) override {
        const char* qn = qname(name);
        if (!qn) return QUORVEL_ERR_MEMORY;
        quorvel_element* e = quorvel_element_new_with_attributes(doc, qn, plan_attr_names(v), plan_attr_values(v), v->branch.attr_count);
        if (!e) return QUORVEL_ERR_MEMORY;
        if (decls) {
            for (size_t i = 0; i < decls->size; i++)
                if (quorvel_element_add_namespace_definition(e, decls->data[i].prefix, decls->data[i].uri))
                    return QUORVEL_ERR_MEMORY;
        }
        return open.push(e) ? 0 : QUORVEL_ERR_MEMORY;
    }
    int end(const plan_name&, bool, bool) override {
        // The closed element goes under the new top of open. When none is left it is the root,
        // which the caller attaches to the document.
        quorvel_element* e = open.data[--open.size];
        if (!open.size) {
            root = e;
            return 0;
        }
        return add(quorvel_element_as_node(e));
    }
    int leaf_element(const plan_name& name, const char* text, size_t) override {
        const char* qn = qname(name);
        if (!qn) return QUORVEL_ERR_MEMORY;
        quorvel_element* e = quorvel_element_new_with_attributes(doc, qn, nullptr, nullptr, 0);
        if (!e) return QUORVEL_ERR_MEMORY;
        // Empty text sets nothing, leaving the element without text.
        if (*text && quorvel_element_set_text(e, text)) return QUORVEL_ERR_MEMORY;
        return add(quorvel_element_as_node(e));
    }
    // Empty text adds no node.
    int text(const char* text, size_t n) override { return n ? add(quorvel_text_node_create(doc, text)) : 0; }
    // Raw XML is kept as text: the rebuild does not parse.
    int raw(const char* text, size_t n) override { return n ? add(quorvel_text_node_create(doc, text)) : 0; }
    // Layout is never added to a rebuilt document.
    int line(int) override { return 0; }
};

// Shared body of both serialize entry points: declarations and checks first, then the indentation
// options, then the traversal. Answers the text, which the caller frees with quorvel_free_string,
// or NULL with *status set.
char* serialize(const quorvel_plan* plan, const quorvel_plan_value* value, const quorvel_plan_serialize_options* options,
                int* status) {
    if (!plan || !value) {
        if (status) *status = QUORVEL_ERR_INVALID_ARGUMENT;
        return nullptr;
    }
    plan_prepared prepared;
    int st = plan_prepare(plan, value, &prepared);
    text_writer writer;
    if (options) {
        writer.indent = options->indent;
        writer.indent_string = options->indent_string;
        // Indentation is white space between tags; anything else would be
        // written into the content, markup included.
        if (writer.indent > 0 && writer.indent_string &&
            writer.indent_string[std::strspn(writer.indent_string, " \t\r\n")] != '\0')
            st = QUORVEL_ERR_INVALID_ARGUMENT;
    }
    if (!st) {
        // The traversal indents exactly when indent is positive; items, keys and stack start
        // empty.
        traversal t{plan, &prepared, &writer, writer.indent > 0, {}, {}, {}};
        st = t.run(value);
    }
    // The text is taken only on success, and a failed final allocation still reports
    // QUORVEL_ERR_MEMORY.
    char* text = st ? nullptr : writer.out.take();
    if (!st && !text) st = QUORVEL_ERR_MEMORY;
    if (status) *status = st;
    return text;
}

}  // namespace

extern "C" {

// Without options the output is compact, with no layout.
QUORVEL_API char* quorvel_plan_serialize(const quorvel_plan* plan, const quorvel_plan_value* value, int* status) {
    if (status) *status = 0;
    return serialize(plan, value, nullptr, status);
}

QUORVEL_API char* quorvel_plan_serialize_ext(const quorvel_plan* plan, const quorvel_plan_value* value,
                                             const quorvel_plan_serialize_options* options, size_t options_size,
                                             int* status) {
    if (status) *status = 0;
    // options_size is the caller's size of the options struct. A size smaller than this build's
    // struct is refused, and only this struct's fields are read from a larger one.
    if (options && options_size < sizeof(quorvel_plan_serialize_options)) {
        if (status) *status = QUORVEL_ERR_INVALID_ARGUMENT;
        return nullptr;
    }
    return serialize(plan, value, options, status);
}

// Rebuilds an element value as a new document with that element as its root. Any failure frees the
// document and answers NULL.
QUORVEL_API quorvel_document* quorvel_document_from_plan_result(const quorvel_plan* plan,
                                                                const quorvel_plan_value* value, int* status) {
    if (status) *status = 0;
    if (!plan || !value || value->kind != kValueElement) {
        if (status) *status = QUORVEL_ERR_INVALID_ARGUMENT;
        return nullptr;
    }
    plan_prepared prepared;
    int st = plan_prepare(plan, value, &prepared);
    if (st) {
        if (status) *status = st;
        return nullptr;
    }
    doc_writer writer;
    writer.doc = quorvel_document_create();
    if (!writer.doc) {
        if (status) *status = QUORVEL_ERR_MEMORY;
        return nullptr;
    }
    // indent is false, and doc_writer ignores line breaks anyway.
    traversal t{plan, &prepared, &writer, false, {}, {}, {}};
    st = t.run(value);
    // A successful run leaves the top element in writer.root, and attaching it to the document
    // completes the rebuild.
    if (!st && (!writer.root || quorvel_document_set_root(writer.doc, writer.root))) st = QUORVEL_ERR_MEMORY;
    if (st) {
        quorvel_document_free(writer.doc);
        if (status) *status = st;
        return nullptr;
    }
    return writer.doc;
}

}  // extern "C"
