// The HTML parse entry points: set-up, the parse, completion and the
// document's records.
#include <cstring>
#include <new>

#include "core/utf8.h"
#include "dom/dom.h"
#include "parser/parser.h"
#include "html/html.h"

namespace html {

namespace {

// The document's arena is sized from the finished provisional tree, so that
// the records are built inside one block (records far apart would need
// overflow links) without reserving room they never use; past the estimate
// the pool hands out further blocks.
constexpr size_t kBaseArena = 0x40080;
constexpr size_t kArenaCap = size_t(1) << 36;

size_t add_capped(size_t a, size_t b) { return a > kArenaCap - b ? kArenaCap : a + b; }

// Bytes of the records the tree will take, with some room to spare.
size_t record_estimate(const parse_state* s) {
    // Each record and string is rounded up to 8 bytes.
    constexpr size_t kAlign = 8;
    size_t total = 0;
    const hnode* lists[3] = {&s->prolog, &s->top, &s->post};
    for (const hnode* list : lists) {
        const hnode* n = list->first;
        while (n && total < kArenaCap) {
            size_t bytes = 0;
            switch (n->kind) {
                case kElement:
                    // Names are interned: a name of the tag table is met
                    // on every page, others are counted each time (an
                    // upper bound).
                    bytes = sizeof(quorvel_element);
                    if (n->tag == kTagNone) bytes += n->length + kAlign;
                    if (n->ns != kNsHtml) bytes += sizeof(quorvel_element_ext) + 2 * sizeof(quorvel_ns_decl) + kAlign;
                    for (const hattr* a = n->attrs; a; a = a->next) {
                        // Values of up to seven bytes stand in the record.
                        bytes += sizeof(quorvel_attribute) + a->name_length + kAlign;
                        if (a->value_length >= 8) bytes += a->value_length + kAlign;
                    }
                    break;
                case kText: bytes = sizeof(quorvel_text) + n->length + kAlign; break;
                default: bytes = sizeof(quorvel_comment) + n->length + kAlign; break;
            }
            total = add_capped(total, bytes);
            // Depth first, by the parent links.
            if (n->kind == kElement && n->first) {
                n = n->first;
                continue;
            }
            while (n && !n->next && n->parent != list) n = n->parent;
            n = n ? n->next : nullptr;
        }
    }
    return add_capped(total, total / 16);
}

quorvel_document* new_html_document(size_t length, size_t estimate) {
    quorvel_arena* arena = quorvel_arena_create(add_capped(kBaseArena, estimate));
    if (!arena) arena = quorvel_arena_create(0x10080);
    if (!arena) return nullptr;
    quorvel_pool* pool = quorvel_pool_create_arena_backed(arena, 1);
    if (!pool) {
        quorvel_arena_destroy(arena);
        return nullptr;
    }
    if (!arena->release) advise_huge_pages(arena->data, arena->capacity);
    // Element and attribute names repeat: one copy of each.
    if (length > 255) pool->intern = quorvel_hash_table_create(pool, 128);
    quorvel_document* doc = quorvel_document_place(pool);
    if (doc) doc->is_html = 1;
    return doc;
}

// The input as a UTF-8 decoder reads it: each ill-formed sequence (a stray
// byte, a cut sequence, an overlong form, an encoded surrogate, a value
// past U+10FFFF) becomes U+FFFD, so that no node holds bytes that are no
// characters. The text itself when it is well-formed, the usual case
// (*length unchanged); NULL when memory ran out.
char* repair_utf8(scratch* m, char* text, size_t* length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t n = *length;
    size_t i = 0, out = 0;
    bool repaired = false;
    while (i < n) {
        // Eight ASCII bytes at a time.
        if (n - i >= 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (!(w & 0x8080808080808080ull)) {
                i += 8;
                out += 8;
                continue;
            }
        }
        size_t bad = 0;
        size_t k = quorvel_utf8_sequence(p + i, n - i, &bad);
        if (k) {
            i += k;
            out += k;
        } else {
            i += bad;
            out += 3;
            repaired = true;
        }
    }
    if (!repaired) return text;
    char* fixed = static_cast<char*>(scratch_alloc(m, out + 1));
    if (!fixed) return nullptr;
    *quorvel_copy_replacing(fixed, p, n, quorvel_utf8_sequence) = '\0';
    *length = out;
    return fixed;
}

quorvel_document* fail(int* status, int code) {
    if (status) *status = code;
    quorvel_set_last_error(quorvel_status_string(code));
    return nullptr;
}

quorvel_document* refuse(int* status, int code) {
    if (status) *status = code;
    return nullptr;
}

quorvel_document* parse(const char* text, size_t length, const char* given, int* status, bool html5) {
    if (status) *status = QUORVEL_OK;
    if (!text) return fail(status, QUORVEL_ERR_NULL_ARGUMENT);
    if (length >= kMaxInput) return fail(status, QUORVEL_ERR_MEMORY);
    sniffed_encoding encoding = sniff_page_encoding(text, length, given);
    text += encoding.bom;
    length -= encoding.bom;
    if (encoding.kind == page_encoding::replacement) {
        quorvel_set_last_errorf("HTML: the page declares an encoding that is never decoded, as browsers do not "
                                "decode it either (ISO-2022-KR, ISO-2022-CN or HZ-GB-2312) (encoding limit)");
        return refuse(status, QUORVEL_ERR_PARSE);
    }
    if (encoding.kind == page_encoding::other || encoding.kind == page_encoding::user_defined) {
        // Bytes that are all ASCII read the same in every encoding a page
        // may declare.
        size_t at = first_non_ascii(text, length, encoding.name);
        if (at < length) {
            quorvel_set_last_errorf("HTML: the page is in %s (%s), which this parser does not decode (encoding "
                                    "limit): byte 0x%02X at offset %zu is no ASCII character",
                                    encoding.name, encoding.label_found ? "declared by a meta element" : "as asked",
                                    static_cast<unsigned char>(text[at]), at + encoding.bom);
            return refuse(status, QUORVEL_ERR_PARSE);
        }
        encoding.kind = page_encoding::utf8;
    }
    // The state holds the stack of open elements: too large for small
    // thread stacks, so it lives in working memory.
    void* block = quorvel_work_alloc(sizeof(parse_state));
    if (!block) return fail(status, QUORVEL_ERR_MEMORY);
    auto* s = new (block) parse_state();
    s->html5 = html5;
    s->top.kind = s->prolog.kind = s->post.kind = kList;
    scratch_alloc_init(&s->mem, length);
    // A writable copy of the input, as UTF-8: names are lower-cased in place.
    size_t decoded = 0;
    char* copy = decode_page(&s->mem, text, length, encoding.kind, &decoded);
    // Decoding may lengthen the text past what text nodes can hold.
    if (copy && decoded >= kMaxInput) copy = nullptr;
    quorvel_document* doc = nullptr;
    bool ok = false;
    if (copy) {
        // Line ends as HTML reads them, in both modes: CR LF and a lone CR
        // become LF.
        size_t n = dp_normalise_lines(copy, decoded);
        copy = repair_utf8(&s->mem, copy, &n);
        if (copy) {
            s->input = copy;
            s->end = copy + n;
            run_parser(s);
        }
        if (const char* limit = s->refused) {
            scratch_release(&s->mem);
            s->~parse_state();
            quorvel_work_free(block);
            if (status) *status = QUORVEL_ERR_PARSE;
            quorvel_set_last_error(limit);
            return nullptr;
        }
        ok = !s->mem.failed && complete_tree(s);
        if (ok) {
            doc = new_html_document(length, record_estimate(s));
            ok = doc && sink_document(s, doc);
        }
    }
    scratch_release(&s->mem);
    s->~parse_state();
    quorvel_work_free(block);
    if (!ok) {
        // Never a partial tree reported as a whole one.
        if (doc) quorvel_document_free(doc);
        return fail(status, QUORVEL_ERR_MEMORY);
    }
    return doc;
}

}  // namespace

}  // namespace html

extern "C" {

QUORVEL_API quorvel_document* quorvel_parse_html_string(const char* text, size_t length, int* status) {
    return html::parse(text, length, nullptr, status, true);
}

QUORVEL_API quorvel_document* quorvel_parse_html4_string(const char* text, size_t length, int* status) {
    return html::parse(text, length, nullptr, status, false);
}

QUORVEL_API quorvel_document* quorvel_parse_html_string_with_encoding(const char* text, size_t length,
                                                                const char* encoding, int* status) {
    if (encoding) {
        html::page_encoding kind;
        const char* name;
        if (!html::page_encoding_for_label(encoding, std::strlen(encoding), &kind, &name)) {
            if (status) *status = QUORVEL_ERR_INVALID_ARGUMENT;
            quorvel_set_last_errorf("HTML: \"%.200s\" names no encoding", encoding);
            return nullptr;
        }
    }
    return html::parse(text, length, encoding, status, true);
}

}  // extern "C"
