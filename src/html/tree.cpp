// The provisional tree: scratch memory, nodes, opening elements, placing
// nodes (the HTML5 filters and foster parenting), text runs and comments.
#include <cstring>

#include "html/html.h"

namespace html {

// ---- Scratch memory -------------------------------------------------------------------------

namespace {

// Head of each chunk: chunks of the shared cache's size go back to it when
// the parse ends, so that the next document finds them warm instead of
// faulting in fresh pages (and the C library unmapping and trimming them).
struct chunk_head {
    // Chunks form a singly linked list with the newest first. The header sits at the start of the
    // chunk it describes.
    void* next;
    // The size the allocator actually returned, which can be larger than the size asked for.
    // scratch_release uses it to choose how the chunk is given back.
    size_t size;
    // The release function the allocator handed out together with this chunk. The chunk is
    // returned through it.
    quorvel_release_fn release;
    size_t unused;
};
// Keeps the header a multiple of 16 bytes, so the first allocation in a chunk lies at a 16-byte
// offset from the chunk's start.
static_assert(sizeof(chunk_head) % 16 == 0);

}  // namespace

void scratch_alloc_init(scratch* m, size_t input_length) {
    // Chunks double from 64 KiB (1 MiB for a large page) up to about a
    // quarter of the page's size: a page's nodes (about three times its
    // size) then take about a dozen chunks, few enough for the shared cache
    // to keep them all, of the same sizes for every page of about that size,
    // and the unused tail of the last one is at most a quarter of the page.
    m->chunk_size = input_length >= (size_t(256) << 10) ? size_t(1) << 20 : size_t(64) << 10;
    // Worked sizes. A 100 KiB page starts at 64 KiB, its quarter (25 KiB) is smaller, so the cap
    // stays 64 KiB. A 1 MiB page starts at 1 MiB and its quarter is 256 KiB, so the cap is 1 MiB.
    // A 16 MiB page doubles 1, 2, 4 MiB and stops there, because 4 MiB is no longer below its
    // quarter.
    size_t cap = m->chunk_size;
    while (cap < input_length / 4 && cap < (size_t(64) << 20)) cap *= 2;
    m->chunk_cap = cap;
}

// A bump allocator. Memory is never freed one allocation at a time, only all at once by
// scratch_release. Once `failed` is set, every later call returns nullptr, so a caller may test
// only the last result.
void* scratch_alloc(scratch* m, size_t n) {
    if (m->failed) return nullptr;
    // Refusing huge requests keeps the rounding below, and the header added to it, from wrapping
    // around SIZE_MAX.
    if (n > SIZE_MAX / 2) {
        m->failed = true;
        return nullptr;
    }
    // Rounds up to a multiple of 8 so every pointer handed out stays 8-aligned. For example, 13
    // becomes 16 and 16 stays 16.
    size_t size = (n + 7) & ~size_t(7);
    // While next and end are both null, as they are before the first chunk and after a release,
    // the room left is 0, so the first call always takes a chunk.
    if (static_cast<size_t>(m->end - m->next) < size) {
        size_t chunk = m->chunk_size;
        // A request larger than the current chunk size gets a chunk sized to hold exactly it plus
        // the header.
        if (chunk < size + sizeof(chunk_head)) chunk = size + sizeof(chunk_head);
        size_t actual = chunk;
        quorvel_release_fn release = nullptr;
        // `actual` may come back larger than `chunk`. It is kept for the release, but `end` below
        // is still set from the requested size.
        void* block = quorvel_large_alloc(chunk, &actual, &release);
        if (!block) {
            m->failed = true;
            return nullptr;
        }
        auto* h = static_cast<chunk_head*>(block);
        h->next = m->chunks;
        h->size = actual;
        h->release = release;
        // The new chunk becomes the head of the list. Whatever room was left in the previous chunk
        // is abandoned.
        m->chunks = block;
        m->next = static_cast<char*>(block) + sizeof(chunk_head);
        m->end = static_cast<char*>(block) + chunk;
        // Chunks grow with the parse up to the cap: the unused tail of the
        // last one is what the scratch holds beyond its nodes.
        if (m->chunk_size < m->chunk_cap) m->chunk_size *= 2;
    }
    void* p = m->next;
    m->next += size;
    return p;
}

// Copies `n` bytes and appends a NUL, so the result can also be read as a C string. With `n` of 0,
// `s` is not read and the result is just a NUL. Returns nullptr once the scratch has failed.
char* scratch_copy(scratch* m, const char* s, size_t n) {
    auto* p = static_cast<char*>(scratch_alloc(m, n + 1));
    if (!p) return nullptr;
    if (n) std::memcpy(p, s, n);
    p[n] = '\0';
    return p;
}

// Gives every chunk back. Chunks of at least kLargeBlockMin bytes go to retain_give, and smaller
// ones go to their own release function. Afterwards the scratch holds no memory, and the next
// scratch_alloc starts a new chunk. `failed` is left as it was.
void scratch_release(scratch* m) {
    for (void* c = m->chunks; c;) {
        auto* h = static_cast<chunk_head*>(c);
        // The link must be read before the chunk is given away, because the header lives inside
        // it.
        void* next = h->next;
        if (h->size >= kLargeBlockMin)
            retain_give(c, h->size, h->release);
        else
            quorvel_hooked_release(c, h->release);
        c = next;
    }
    m->chunks = nullptr;
    m->next = m->end = nullptr;
}

// ---- Tree operations -------------------------------------------------------------------------

void tree_append(hnode* parent, hnode* node) {
    // The node must already be detached. Its old parent and siblings are not updated here.
    node->parent = parent;
    node->next = nullptr;
    node->prev = parent->last;
    if (parent->last)
        parent->last->next = node;
    else
        parent->first = node;
    parent->last = node;
}

// Falls back to appending when `ref` is null or is not a child of `parent`. foster relies on this
// when it inserts after the last child.
void tree_insert_before(hnode* parent, hnode* ref, hnode* node) {
    if (!ref || ref->parent != parent) {
        tree_append(parent, node);
        return;
    }
    // Links the node between ref->prev and ref. When ref was the first child, the node becomes the
    // new first child.
    node->parent = parent;
    node->next = ref;
    node->prev = ref->prev;
    if (ref->prev)
        ref->prev->next = node;
    else
        parent->first = node;
    ref->prev = node;
}

// Does nothing for a node without a parent. Otherwise it unlinks the node, fixing up parent->first
// and parent->last at the ends, and then clears all three links so the node can be placed again.
void tree_detach(hnode* node) {
    hnode* parent = node->parent;
    if (!parent) return;
    if (node->prev)
        node->prev->next = node->next;
    else
        parent->first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        parent->last = node->prev;
    node->parent = node->next = node->prev = nullptr;
}

// The name is compared byte for byte, so it is case-sensitive. The first attribute that matches,
// in list order, wins.
hattr* find_attr(const hnode* e, const char* name, size_t length) {
    for (hattr* a = e->attrs; a; a = a->next)
        if (a->name_length == length && std::memcmp(a->name, name, length) == 0) return a;
    return nullptr;
}

hnode* new_node(parse_state* s, uint8_t kind) {
    // Text and comment nodes get only kLeafNodeSize bytes, so code must not touch hnode fields
    // beyond that size on those kinds.
    size_t size = kind == kText || kind == kComment ? kLeafNodeSize : sizeof(hnode);
    auto* n = static_cast<hnode*>(scratch_alloc(&s->mem, size));
    if (!n) {
        // On allocation failure the whole parse is told to stop.
        s->stop = true;
        return nullptr;
    }
    std::memset(static_cast<void*>(n), 0, size);
    n->kind = kind;
    // Zero is not "no tag": index 0 is "a". The tag must be set explicitly.
    n->tag = kTagNone;
    return n;
}

// ---- Small decisions ---------------------------------------------------------------------------

namespace {

// True when any byte fails is_blank. Empty text gives false.
bool has_non_blank(const char* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!is_blank(static_cast<unsigned char>(p[i]))) return true;
    return false;
}

// The same test as has_non_blank, but with the is_html_space predicate.
bool has_non_space(const char* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (!is_html_space(static_cast<unsigned char>(p[i]))) return true;
    return false;
}

// Matches by the element's own name, case-insensitively, regardless of namespace. A null node or a
// node that is not an element gives false.
bool name_is(const hnode* e, const char* lower) { return e && e->kind == kElement && ieq(e->data, e->length, lower); }

// annotation-xml whose encoding makes its content HTML.
bool html_annotation(const hnode* e) {
    // The attribute name must be exactly "encoding" in lowercase, because find_attr does not fold
    // case. The value is matched case-insensitively.
    if (!name_is(e, "annotation-xml")) return false;
    hattr* a = find_attr(e, "encoding", 8);
    return a && (ieq(a->value, a->value_length, "text/html") || ieq(a->value, a->value_length, "application/xhtml+xml"));
}

// Head-type elements by name: they may precede the body's content.
bool head_type(const hnode* e) {
    // These names are tested by spelling, not by tag id, so elements in any namespace count.
    static constexpr const char* kNames[] = {"title",    "meta",    "link",  "base",     "basefont", "bgsound",
                                             "script",   "style",   "noframes", "noscript", "template"};
    for (const char* n : kNames)
        if (name_is(e, n)) return true;
    return false;
}

}  // namespace

// A level that is out of range, or whose element is in the HTML namespace, is never a point. For
// the others, only the element's name decides, plus annotation-xml whose encoding is HTML.
bool is_int_point(const parse_state* s, size_t level) {
    if (level >= s->open_count || s->open_ns[level] == kNsHtml) return false;
    const hnode* e = s->open[level];
    static constexpr const char* kNames[] = {"mi", "mo", "mn", "ms", "mtext", "foreignobject", "desc", "title"};
    for (const char* n : kNames)
        if (name_is(e, n)) return true;
    return html_annotation(e);
}

// Picks the namespace of a new start tag from the current element. An empty stack gives HTML. The
// names are compared with memcmp, so the caller passes them in lowercase. Example: in
// <math><mi><b>, the current element is a MathML mi and "b" is neither mglyph nor malignmark, so b
// goes to HTML.
uint8_t start_ns(const parse_state* s, const char* name, size_t length) {
    if (s->open_count == 0) return kNsHtml;
    // svg and math always start their own namespace, even inside HTML content.
    if (length == 3 && std::memcmp(name, "svg", 3) == 0) return kNsSvg;
    if (length == 4 && std::memcmp(name, "math", 4) == 0) return kNsMath;
    const hnode* cur = current(s);
    uint8_t ns = s->open_ns[s->open_count - 1];
    if (ns == kNsHtml) return kNsHtml;
    if (ns == kNsMath) {
        if (name_is(cur, "mi") || name_is(cur, "mo") || name_is(cur, "mn") || name_is(cur, "ms") ||
            name_is(cur, "mtext")) {
            bool keep = (length == 6 && std::memcmp(name, "mglyph", 6) == 0) ||
                        (length == 10 && std::memcmp(name, "malignmark", 10) == 0);
            return keep ? kNsMath : kNsHtml;
        }
        // annotation-xml passes HTML to its children only when html_annotation accepts its
        // encoding. Otherwise they stay MathML.
        if (name_is(cur, "annotation-xml")) return html_annotation(cur) ? kNsHtml : kNsMath;
        return kNsMath;
    }
    // Inside SVG, the children of foreignobject, desc and title are HTML. Every other child stays
    // SVG.
    if (name_is(cur, "foreignobject") || name_is(cur, "desc") || name_is(cur, "title")) return kNsHtml;
    return kNsSvg;
}

// True only in the HTML5 mode, before the body has been seen, when the top of the stack is
// noscript and every level below it is html. Nothing but head-type elements, html and blank text
// may have been placed at the top level.
bool in_head_noscript(const parse_state* s) {
    if (!s->html5 || s->body_seen || s->open_count == 0) return false;
    if (s->open_ids[s->open_count - 1] != kTag_noscript) return false;
    for (size_t i = 0; i + 1 < s->open_count; i++)
        if (s->open_ids[i] != kTag_html) return false;
    return !s->top_has_content;
}

namespace {

// "script" matched case-insensitively at p and followed by a delimiter.
inline int script_word(const char* p, const char* end) {
    static const char kWord[] = "script";
    for (int i = 0; i < 6; i++) {
        if (p + i >= end) return 0;
        if (ascii_lower(p[i]) != kWord[i]) return 0;
    }
    if (p + 6 >= end) return 0;
    unsigned char c = static_cast<unsigned char>(p[6]);
    return (is_html_space(c) || c == '/' || c == '>') ? 1 : -1;
}

}  // namespace

// Finds the end of a script element's raw text. It follows three levels: plain data, escaped text
// after "<!--", and double-escaped text after a "<script" inside the escape. It returns the '<' of
// the closing "</script" tag, or `end` when there is none.
const char* script_scan(const char* start, const char* end) {
    enum { kData, kLt, kBang, kBangDash, kEsc, kEscDash, kEscDashDash, kEscLt, kDbl, kDblDash, kDblDashDash, kDblLt };
    int state = kData;
    const char* p = start;
    while (p < end) {
        char c = *p;
        switch (state) {
            case kData:
                if (c == '<') state = kLt;
                p++;
                break;
            case kLt:
                if (c == '/') {
                    // p is on the '/', so p - 1 is the '<' that opened the end tag.
                    if (script_word(p + 1, end) == 1) return p - 1;
                    state = kData;
                    p++;
                } else if (c == '!') {
                    state = kBang;
                    p++;
                } else {
                    // The byte is not consumed, so it is looked at again in the data state. "<<"
                    // therefore still opens a tag at the second '<'.
                    state = kData;
                }
                break;
            case kBang:
                state = c == '-' ? kBangDash : kData;
                if (c == '-') p++;
                break;
            case kBangDash:
                // "<!--" moves straight to the two-dash state, so "<!-->" returns to plain data at
                // once.
                state = c == '-' ? kEscDashDash : kData;
                if (c == '-') p++;
                break;
            case kEsc:
            case kEscDash:
            case kEscDashDash:
                if (c == '-') {
                    // Dashes count up from kEsc to kEscDash to kEscDashDash and stay there. Any
                    // other byte below falls back to kEsc.
                    state = state == kEsc ? kEscDash : kEscDashDash;
                } else if (c == '<') {
                    state = kEscLt;
                } else if (c == '>' && state == kEscDashDash) {
                    // "-->" ends the escape.
                    state = kData;
                } else {
                    state = kEsc;
                }
                p++;
                break;
            case kEscLt:
                if (c == '/') {
                    // Inside the escape, "</script" still ends the whole script.
                    if (script_word(p + 1, end) == 1) return p - 1;
                    state = kEsc;
                    p++;
                } else if (script_word(p, end) == 1) {
                    state = kDbl;
                    p += 7;
                } else {
                    state = kEsc;
                }
                break;
            case kDbl:
            case kDblDash:
            case kDblDashDash:
                if (c == '-') {
                    state = state == kDbl ? kDblDash : kDblDashDash;
                } else if (c == '<') {
                    state = kDblLt;
                } else if (c == '>' && state == kDblDashDash) {
                    state = kData;
                } else {
                    state = kDbl;
                }
                p++;
                break;
            case kDblLt:
                // "</script" plus a delimiter only leaves the double escape for the escaped state.
                // It does not end the script. p += 8 skips "/script" and its delimiter.
                if (c == '/' && script_word(p + 1, end) == 1) {
                    state = kEsc;
                    p += 8;
                } else {
                    state = kDbl;
                    // A '/' that does not start "script" is consumed. Any other byte is looked at
                    // again in kDbl.
                    if (c == '/') p++;
                }
                break;
        }
    }
    // No end tag was found, so the rest of the input is script text.
    return end;
}

// Scans the attribute bytes of an input tag. It returns true only when the first "type" attribute
// has the value "hidden", with case folded on both. Example: ` TYPE=Hidden>` gives true. ` type>`
// (no value) gives false. Reaching '>' or '/' where a name would start gives false.
bool input_type_hidden(const char* p, const char* end) {
    while (p < end) {
        while (p < end && is_html_space(static_cast<unsigned char>(*p))) p++;
        if (p >= end || *p == '>' || *p == '/') return false;
        const char* name = p;
        while (p < end && !is_html_space(static_cast<unsigned char>(*p)) && *p != '=' && *p != '>') p++;
        size_t name_length = static_cast<size_t>(p - name);
        while (p < end && is_html_space(static_cast<unsigned char>(*p))) p++;
        const char* value = nullptr;
        size_t value_length = 0;
        bool has_value = false;
        if (p < end && *p == '=') {
            p++;
            while (p < end && is_html_space(static_cast<unsigned char>(*p))) p++;
            has_value = true;
            // A quoted value runs to the matching quote, or to `end` if the quote is never closed.
            // The closing quote is then stepped over.
            if (p < end && (*p == '"' || *p == '\'')) {
                char q = *p++;
                value = p;
                while (p < end && *p != q) p++;
                value_length = static_cast<size_t>(p - value);
                if (p < end) p++;
            } else {
                // An unquoted value ends at a space or at '>'.
                value = p;
                while (p < end && !is_html_space(static_cast<unsigned char>(*p)) && *p != '>') p++;
                value_length = static_cast<size_t>(p - value);
            }
        }
        // An attribute with an empty name, which is text starting at '=', is skipped along with
        // any value already read after it.
        if (name_length == 0) {
            if (p < end && !has_value) p++;  // a lone '=': step over it
            continue;
        }
        // Only the first type attribute decides. Later ones are never looked at.
        if (ieq(name, name_length, "type")) return has_value && ieq(value, value_length, "hidden");
    }
    return false;
}

// ---- Placing ------------------------------------------------------------------------------------

namespace {

// Keeps only the blank bytes of a text node, in place; false when none is left.
bool keep_blanks(hnode* t) {
    auto* p = const_cast<char*>(t->data);
    size_t k = 0;
    for (size_t i = 0; i < t->length; i++)
        if (is_blank(static_cast<unsigned char>(p[i]))) p[k++] = p[i];
    t->length = k;
    return k != 0;
}

// Decides whether a node placed in a table context moves out of the table. HTML elements in
// kTableFitTags stay, and so does input while input_hidden is set. Other elements move. Text moves
// only if it has a non-blank byte. Comments and other kinds never move.
bool fosterable(const parse_state* s, const hnode* n) {
    if (n->kind == kElement) {
        if (kTableFitTags.has(n->tag) && n->ns == kNsHtml) return false;
        if (n->tag == kTag_input && s->input_hidden) return false;
        return true;
    }
    if (n->kind == kText) return has_non_blank(n->data, n->length);
    return false;
}

// Records what a node placed at the top level means for in_head_noscript.
void note_top(parse_state* s, const hnode* n) {
    // Only elements other than head-type ones and html, and text that is not all blank, count as
    // content.
    if (n->kind == kElement && !head_type(n) && !name_is(n, "html")) s->top_has_content = true;
    if (n->kind == kText && has_non_blank(n->data, n->length)) s->top_has_content = true;
}

void foster(parse_state* s, hnode* node) {
    // Walks down the stack to the table nearest the top. It matches by name in any namespace.
    size_t i = s->open_count;
    while (i > 0 && !name_is(s->open[i - 1], "table")) i--;
    if (i > 0) {
        hnode* table = s->open[i - 1];
        // The table's parent may differ from the element below it on the
        // stack when the table was itself fostered, or when that element
        // left the stack (an a closed by a new a); its real parent wins.
        hnode* parent = table->parent ? table->parent : i > 1 ? s->open[i - 2] : &s->top;
        // The fostered node goes just before the table in the table's parent.
        tree_insert_before(parent, table, node);
        if (parent == &s->top) note_top(s, node);
        return;
    }
    // With no table open, the context comes from some other table-context element. The outermost
    // one on the stack, in the HTML namespace, becomes the anchor.
    size_t level = s->open_count;
    for (size_t k = 0; k < s->open_count; k++)
        if (s->open_ns[k] == kNsHtml && kTableContextTags.has(s->open_ids[k])) {
            level = k;
            break;
        }
    // No such element exists either, so the node simply goes into the current element.
    if (level == s->open_count) {
        tree_append(current(s), node);
        return;
    }
    hnode* anchor = s->open[level];
    hnode* parent = anchor->parent;
    // Steps over the table and section elements that directly follow the anchor, so the node lands
    // after the whole run.
    while (anchor->next && anchor->next->kind == kElement &&
           (name_is(anchor->next, "table") || name_is(anchor->next, "tbody") || name_is(anchor->next, "thead") ||
            name_is(anchor->next, "tfoot") || name_is(anchor->next, "tr")))
        anchor = anchor->next;
    // A detached anchor means the node goes to the top level.
    if (parent)
        tree_insert_before(parent, anchor->next, node);
    else
        tree_append(&s->top, node);
    if (node->parent == &s->top) note_top(s, node);
    // Pops the anchor and every level above it, so callers see a different current element after
    // this.
    s->open_count = level;
}

// In the HTML5 mode, fosterable nodes leave a table context. Everything else is appended to the
// current element, or to the top level when the stack is empty.
void placement(parse_state* s, hnode* node) {
    if (s->open_count == 0) {
        tree_append(&s->top, node);
        note_top(s, node);
        return;
    }
    hnode* cur = current(s);
    size_t top = s->open_count - 1;
    bool table_context = s->open_ns[top] == kNsHtml && kTableContextTags.has(s->open_ids[top]);
    // A form directly on top of an HTML table also counts as a table context.
    if (!table_context && s->open_ids[top] == kTag_form && s->open_ns[top] == kNsHtml && top > 0 &&
        s->open_ids[top - 1] == kTag_table && s->open_ns[top - 1] == kNsHtml)
        table_context = true;
    if (s->html5 && table_context && fosterable(s, node)) {
        foster(s, node);
        return;
    }
    tree_append(cur, node);
}

}  // namespace

// Notes where the parse stood when a node was placed under the html element
// or at the top level.
static void mark_top(parse_state* s, hnode* node) {
    hnode* p = node->parent;
    if (!p || !(p == &s->top || (p->kind == kElement && p->tag == kTag_html && p->parent == &s->top))) return;
    if (s->head_seen) node->flags |= kPlacedInHead;
    if (s->frameset_closed) node->flags |= kPlacedAfterBody;
    if (s->head_end_seen) node->flags |= kPlacedAfterHead;
    // After the html end tag the body has begun: what is placed then (blank
    // text too) goes into it, unless a frameset stands in its place.
    if (s->body_start_seen || s->body_seen || (s->after_html && !s->frameset_seen)) node->flags |= kPlacedInBody;
}

// Applies the HTML5 rules for text before placing a node. The loop repeats only after a colgroup
// split, so the rest of that text is tested against the new current element. Outside the HTML5
// mode none of the rules run. A null node is ignored.
void place(parse_state* s, hnode* node) {
    if (!node) return;
    if (!s->html5) {
        placement(s, node);
        return;
    }
    for (;;) {
        bool text = node->kind == kText;
        uint8_t cur = current_id(s);
        // Text in a frameset keeps only its blank bytes. If none are left, it is dropped.
        if (text && cur == kTag_frameset && !keep_blanks(node)) return;
        if (text && s->frameset_closed && s->open_count == 0 && !keep_blanks(node)) return;
        if (text && (s->after_body || s->after_html) && has_non_blank(node->data, node->length))
            s->text_after_body = true;
        // Before any milestone, while nothing has been placed at the top level or in a bare html
        // element, leading blank bytes are trimmed. All-blank text is dropped.
        if (text && !s->in_body && !s->body_seen && !s->frameset_seen && !s->head_seen && !s->head_end_seen &&
            !s->after_body &&
            !s->after_html &&
            ((s->open_count == 0 && !s->top.first) ||
             (s->open_count == 1 && s->open_ids[0] == kTag_html && !s->open[0]->first))) {
            while (node->length && is_blank(static_cast<unsigned char>(node->data[0]))) {
                node->data++;
                node->length--;
            }
            if (node->length == 0) return;
        }
        // Until content has started, all-blank text is dropped entirely.
        if (text && !s->content_started) {
            if (!has_non_blank(node->data, node->length)) return;
            s->content_started = true;
        }
        if (s->open_count == 0) break;
        // Non-blank text in a template whose mode at that level is 4 is dropped.
        if (text && cur == kTag_template && s->template_mode[s->open_count - 1] == 4 &&
            has_non_blank(node->data, node->length))
            return;
        // Non-space text in a noscript in the head pops the noscript, and the text then goes into
        // the noscript's parent.
        if (text && in_head_noscript(s) && has_non_space(node->data, node->length)) {
            s->open_count--;
            if (s->open_count == 0) break;
            cur = current_id(s);
        }
        // Non-blank text in an HTML colgroup is split. Its leading blanks stay in the colgroup,
        // which is then popped, and the rest is placed again against the new top. Example: " x"
        // leaves " " in the colgroup and reruns with "x". Without leading blanks, the colgroup is
        // popped and the whole text is placed in the parent's context.
        if (text && cur == kTag_colgroup && s->open_ns[s->open_count - 1] == kNsHtml &&
            has_non_blank(node->data, node->length)) {
            size_t lead = 0;
            while (lead < node->length && is_blank(static_cast<unsigned char>(node->data[lead]))) lead++;
            if (lead) {
                hnode* rest = new_node(s, kText);
                if (!rest) return;
                // The rest points into the same buffer as the blank part, so no bytes are copied.
                rest->data = node->data + lead;
                rest->length = node->length - lead;
                node->length = lead;
                tree_append(current(s), node);
                s->open_count--;
                node = rest;
                continue;
            }
            s->open_count--;
        }
        break;
    }
    placement(s, node);
    mark_top(s, node);
}

// The name pointer is stored as given, not copied, so it must live as long as the tree. The
// element is placed first and pushed afterwards, so placement sees the stack without it.
hnode* open_element(parse_state* s, const char* name, size_t length, uint8_t id, uint8_t ns, hattr* attrs) {
    hnode* e = new_node(s, kElement);
    if (!e) return nullptr;
    e->data = name;
    e->length = length;
    e->tag = id;
    e->ns = ns;
    e->attrs = attrs;
    // Set before place, so the filters in place that hold back early text no longer apply once an
    // element exists.
    s->content_started = true;
    if (length == 15 && ns == kNsHtml && std::memcmp(name, "selectedcontent", 15) == 0) s->selectedcontent_seen = true;
    place(s, e);
    // When the stack is full, the element stays in the tree but is not pushed. It is still
    // returned while the parse stops.
    if (s->open_count >= kMaxOpen) {
        // Deeper trees are refused: every start tag searches the stack, so
        // an unbounded one would make a page of unclosed tags quadratic.
        s->refused = "HTML: more than 256 elements open at once (a limit of this parser)";
        s->stop = true;
    } else {
        // The first element opened on an empty stack becomes the root. Later ones do not replace
        // it.
        if (s->open_count == 0 && !s->root) s->root = e;
        s->open[s->open_count] = e;
        s->open_ns[s->open_count] = ns;
        s->open_ids[s->open_count] = id;
        // A new level starts with template mode 0.
        s->template_mode[s->open_count] = 0;
        s->open_count++;
    }
    return e;
}

// Builds a text node from raw bytes. It returns nullptr for an empty range, for text that is empty
// after NUL removal, or when memory runs out; only in that last case is the parse stopped. Text
// without '&' or NUL points straight into the input and is not copied.
hnode* text_node(parse_state* s, const char* start, const char* end) {
    if (start >= end) return nullptr;
    size_t n = static_cast<size_t>(end - start);
    // Foreign text is text whose current element is outside HTML and is not an integration point.
    // NULs in it are replaced rather than removed.
    bool foreign = s->open_count > 0 && s->open_ns[s->open_count - 1] != kNsHtml && !is_int_point(s, s->open_count - 1);
    const char* text = start;
    size_t length = n;
    bool has_amp = std::memchr(start, '&', n) != nullptr;
    bool has_nul = std::memchr(start, '\0', n) != nullptr;
    if (has_amp || has_nul) {
        // Without a '&' there is nothing to decode, but the bytes are copied anyway so the NULs
        // can be edited in place.
        char* decoded = has_amp ? decode_refs(&s->mem, start, end, false, s->html5, &length) : scratch_copy(&s->mem, start, n);
        if (!decoded) {
            s->stop = true;
            return nullptr;
        }
        // In foreign text, each NUL becomes the 3-byte UTF-8 encoding of U+FFFD, which is why 2
        // extra bytes are allocated per NUL. Elsewhere NULs are removed. Example: "a\0b" becomes
        // "ab" (length 2) in HTML, and a, EF BF BD, b (length 5) in SVG.
        if (std::memchr(decoded, '\0', length)) {
            if (foreign) {
                size_t nuls = 0;
                for (size_t i = 0; i < length; i++) nuls += decoded[i] == '\0';
                auto* out = static_cast<char*>(scratch_alloc(&s->mem, length + 2 * nuls + 1));
                if (!out) {
                    s->stop = true;
                    return nullptr;
                }
                size_t k = 0;
                for (size_t i = 0; i < length; i++) {
                    if (decoded[i] == '\0') {
                        out[k++] = '\xEF';
                        out[k++] = '\xBF';
                        out[k++] = '\xBD';
                    } else {
                        out[k++] = decoded[i];
                    }
                }
                decoded = out;
                length = k;
            } else {
                size_t k = 0;
                for (size_t i = 0; i < length; i++)
                    if (decoded[i] != '\0') decoded[k++] = decoded[i];
                length = k;
            }
        }
        text = decoded;
    }
    // The first byte that is not an HTML space clears frameset_ok. In foreign text, U+FFFD
    // sequences are also skipped, so the NULs replaced above do not clear the flag.
    if (s->html5 && s->frameset_ok) {
        for (size_t i = 0; i < length; i++) {
            auto c = static_cast<unsigned char>(text[i]);
            if (is_html_space(c)) continue;
            if (foreign && c == 0xEF && i + 2 < length && text[i + 1] == '\xBF' && text[i + 2] == '\xBD') {
                i += 2;
                continue;
            }
            s->frameset_ok = false;
            break;
        }
    }
    // NUL removal can leave nothing at all, for example when the text was "\0".
    if (length == 0) return nullptr;
    hnode* t = new_node(s, kText);
    if (!t) return nullptr;
    t->data = text;
    t->length = length;
    return t;
}

// Builds a comment from raw bytes. Every NUL becomes U+FFFD, whatever the namespace, and the copy
// ends in a NUL. If either allocation fails, the parse stops. In the HTML5 mode, a comment that
// comes before any content goes to the prolog list rather than the tree.
void bogus_comment(parse_state* s, const char* bytes, size_t length) {
    size_t nuls = 0;
    for (size_t i = 0; i < length; i++) nuls += bytes[i] == '\0';
    auto* copy = static_cast<char*>(scratch_alloc(&s->mem, length + 2 * nuls + 1));
    hnode* c = copy ? new_node(s, kComment) : nullptr;
    if (!c) {
        s->stop = true;
        return;
    }
    size_t k = 0;
    for (size_t i = 0; i < length; i++) {
        if (bytes[i] == '\0') {
            copy[k++] = '\xEF';
            copy[k++] = '\xBF';
            copy[k++] = '\xBD';
        } else {
            copy[k++] = bytes[i];
        }
    }
    copy[k] = '\0';
    c->data = copy;
    c->length = k;
    if (s->html5 && !s->content_started)
        tree_append(&s->prolog, c);
    else
        place(s, c);
}

// Turns the pending byte range into a text node and places it. The range is cleared before the
// node is built, so it is used up even if node creation fails. A null node from text_node reaches
// place, which ignores it.
void flush_pending(parse_state* s) {
    const char* a = s->pending;
    const char* b = s->pending_end;
    drop_pending(s);
    if (!a || a >= b) return;
    hnode* t = text_node(s, a, b);
    // When afe_count is nonzero, reconstruct runs before the text is placed. The exception is
    // all-blank text whose current element is a table-context tag, which skips it.
    if (t && s->html5 && s->afe_count && !(kTableContextTags.has(current_id(s)) && !has_non_blank(t->data, t->length)))
        reconstruct(s);
    place(s, t);
}

}  // namespace html
