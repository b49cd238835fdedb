// Attribute values holding a reference the parser kept as written: an
// entity that no declaration it read resolves (an external subset it did
// not read may declare it). The value holds the reference's text, "&name;",
// as the string value the document gives; written back, that '&' must stay
// the reference it was, while any other '&' of the value (from "&amp;", a
// character reference or an entity's text) is escaped as ever. The start
// tag as the parser read it tells them apart: its raw value is cut at each
// kept reference, the pieces between are read as the parser reads them,
// and when the whole gives the value the attribute holds now (it was not
// set anew since), the pieces are written escaped and the references as
// they were written. The default parser keeps such a reference whether or
// not the document has a DOCTYPE (as it keeps one in text as a reference
// node), so a document without one writes it back the same way, and
// canonical XML of canonical XML is itself. Only values with '&' come here.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dom/dom.h"
#include "output/output.h"

namespace {

inline bool kept_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The raw value of e's attribute written with the qualified name name, or
// NULL: the start tag is read once per element into raw, and each search
// begins after the attribute found last.
const char* kept_raw_value_of(ser_kept_raw* raw, quorvel_element* e, const char* name, size_t name_length) {
    if (raw->element != e) {
        std::free(raw->names);
        std::free(raw->sorted);
        raw->element = nullptr;
        raw->names = nullptr;
        raw->sorted = nullptr;
        raw->count = raw->next = 0;
        size_t count = quorvel_element_attributes_raw(e, nullptr, nullptr, 0);
        ser_kept_reference_steps += count + 1;
        if (!count) return nullptr;
        auto** block = static_cast<const char**>(std::malloc(2 * count * sizeof(char*)));
        if (!block) return nullptr;
        raw->names = block;
        raw->count = quorvel_element_attributes_raw(e, block, block + count, count);
        raw->element = e;
    }
    if (!raw->count) return nullptr;
    const char* const* names = raw->names;
    const char* const* values = names + raw->count;
    auto is = [&](size_t i) {
        ser_kept_reference_steps++;
        return names[i] && std::strncmp(names[i], name, name_length) == 0 && names[i][name_length] == '\0';
    };
    // Written in the order of the start tag: the one after the last found.
    if (raw->next < raw->count && is(raw->next)) return values[raw->next++];
    // Written in another order (canonical XML sorts them): by name.
    if (!raw->sorted) {
        raw->sorted = static_cast<size_t*>(std::malloc(raw->count * sizeof(size_t)));
        if (!raw->sorted) return nullptr;
        for (size_t i = 0; i < raw->count; i++) raw->sorted[i] = i;
        std::sort(raw->sorted, raw->sorted + raw->count, [names](size_t a, size_t b) {
            ser_kept_reference_steps++;
            return std::strcmp(names[a] ? names[a] : "", names[b] ? names[b] : "") < 0;
        });
    }
    // The first index whose name is not below name (names compared as
    // strcmp does, name being name_length bytes).
    auto below = [&](size_t i) {
        ser_kept_reference_steps++;
        const char* n = names[i] ? names[i] : "";
        int c = std::strncmp(n, name, name_length);
        return c < 0;
    };
    size_t lo = 0, hi = raw->count;
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (below(raw->sorted[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    for (; lo < raw->count; lo++) {
        size_t i = raw->sorted[lo];
        const char* n = names[i] ? names[i] : "";
        if (std::strncmp(n, name, name_length) != 0) break;
        if (is(i)) {
            raw->next = i + 1;
            return values[i];
        }
    }
    return nullptr;
}

// Reads raw text as the parser reads an attribute value: white space as
// spaces (a CR LF pair as one), then references decoded, the DTD's
// entities expanded when there is one. A malloc block, or NULL.
char* kept_read_piece(const quorvel_document* doc, const char* s, size_t n) {
    char* normalised = static_cast<char*>(std::malloc(n + 1));
    if (!normalised) return nullptr;
    size_t k = 0;
    for (size_t i = 0; i < n; i++) {
        if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') continue;
        normalised[k++] = kept_space(s[i]) ? ' ' : s[i];
    }
    normalised[k] = '\0';
    quorvel_string_view view{normalised, k};
    int strict = g_quorvel_strict_mode;
    g_quorvel_strict_mode = 0;
    char* decoded;
    if (doc->dtd) {
        // Expanding through the DTD counts against its expansion allowance,
        // which threads writing or reading the same document share.
        quorvel_document_lazy_lock(doc);
        decoded = quorvel_decode_entities_view_with_dtd(&view, doc->dtd, nullptr);
        quorvel_document_lazy_unlock(doc);
    } else {
        decoded = quorvel_decode_entities_view(&view, nullptr);
    }
    g_quorvel_strict_mode = strict;
    std::free(normalised);
    return decoded;
}

// Length of the kept reference at raw[i] ('&'), or 0 when none is there:
// a named reference that reading leaves as it is written.
size_t kept_reference_at(const quorvel_document* doc, const char* raw, size_t i, size_t n) {
    if (i + 1 >= n || raw[i + 1] == '#') return 0;
    size_t j = i + 1;
    while (j < n && raw[j] != ';' && raw[j] != '&' && !kept_space(raw[j])) j++;
    if (j >= n || raw[j] != ';' || !ser_xml_name(raw + i + 1, j - i - 1)) return 0;
    size_t length = j + 1 - i;
    char* read = kept_read_piece(doc, raw + i, length);
    bool kept = read && std::strlen(read) == length && std::memcmp(read, raw + i, length) == 0;
    std::free(read);
    return kept ? length : 0;
}

// Walks the pieces of raw: emit(text, n, reference) for each, the text of
// a piece read as the parser reads it. False when reading failed or emit
// said stop.
template <typename Emit>
bool kept_walk_pieces(const quorvel_document* doc, const char* raw, size_t n, Emit&& emit) {
    size_t start = 0;
    for (size_t i = 0; i < n; i++) {
        if (raw[i] != '&') continue;
        size_t length = kept_reference_at(doc, raw, i, n);
        if (!length) continue;
        if (i > start) {
            char* piece = kept_read_piece(doc, raw + start, i - start);
            bool go = piece && emit(piece, std::strlen(piece), false);
            std::free(piece);
            if (!go) return false;
        }
        if (!emit(raw + i, length, true)) return false;
        i += length - 1;
        start = i + 1;
    }
    if (n > start) {
        char* piece = kept_read_piece(doc, raw + start, n - start);
        bool go = piece && emit(piece, std::strlen(piece), false);
        std::free(piece);
        if (!go) return false;
    }
    return true;
}

}  // namespace

thread_local uint64_t ser_kept_reference_steps = 0;

bool ser_kept_reference_pieces(quorvel_document* doc, quorvel_element* e, const char* name, size_t name_length,
                               const char* value, size_t value_length, ser_piece_fn emit, void* context,
                               ser_kept_raw* cache) {
    if (!doc || !e || !cache || !std::memchr(value, '&', value_length)) return false;
    const char* raw = kept_raw_value_of(cache, e, name, name_length);
    if (!raw) return false;
    size_t raw_length = std::strlen(raw);
    ser_kept_reference_steps += raw_length;
    // The value must be what the raw text reads as, with a kept reference in it.
    size_t at = 0;
    bool any_reference = false;
    bool same = kept_walk_pieces(doc, raw, raw_length, [&](const char* s, size_t n, bool reference) {
        any_reference |= reference;
        if (n > value_length - at || std::memcmp(value + at, s, n) != 0) return false;
        at += n;
        return true;
    });
    if (!same || at != value_length || !any_reference) return false;
    return kept_walk_pieces(doc, raw, raw_length, [&](const char* s, size_t n, bool reference) {
        return emit(context, s, n, reference);
    });
}

bool ser_write_kept_value(ser_buffer* b, quorvel_document* doc, quorvel_element* e, const char* name,
                          size_t name_length, const char* value, size_t value_length, ser_kept_raw* raw) {
    auto emit = [](void* context, const char* text, size_t n, bool reference) {
        auto* out = static_cast<ser_buffer*>(context);
        if (reference)
            buffer_append_len(out, text, n);
        else
            ser_append_escaped(out, text, n, SER_ESCAPE_ATTR_XML);
        return !out->out_of_memory;
    };
    if (ser_kept_reference_pieces(doc, e, name, name_length, value, value_length, emit, b, raw)) return true;
    return b->out_of_memory != 0;  // emitted in part: the failure stands
}
