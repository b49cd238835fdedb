// The document parser's step for "<!" declarations that are neither
// comments nor CDATA: a DOCTYPE gives the document its doctype node and a
// DTD parsed from the internal subset; other declarations are skipped.
// A DOCTYPE keyword run into its name is reported to the caller, which
// decides; the main loop resumes where this step ends.
#include "dom/dom.h"
#include "parser/document_parser.h"
#include "parser/parser.h"

namespace {

char* skip_ws(char* p, char* end) {
    while (p < end && dp_is_space(static_cast<unsigned char>(*p))) p++;
    return p;
}

// A quoted literal at p: its bytes up to the same quote (or the end). False
// when p holds no quote.
bool literal(char*& p, char* end, char** text, size_t* length) {
    if (p >= end || (*p != '"' && *p != '\'')) return false;
    char quote = *p++;
    char* start = p;
    auto* close = static_cast<char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
    char* stop = close ? close : end;
    *text = start;
    *length = static_cast<size_t>(stop - start);
    p = close ? close + 1 : end;
    return true;
}

char* copy_literal(quorvel_pool* pool, const char* text, size_t length) {
    return length ? quorvel_pool_strndup(pool, text, length) : nullptr;
}

// False when an identifier could not be copied for lack of memory.
bool external_id(char* p, char* end, quorvel_pool* pool, quorvel_doctype* node) {
    p = skip_ws(p, end);
    if (end - p < 6 || !node) return true;
    bool system = std::memcmp(p, "SYSTEM", 6) == 0;
    bool pub = std::memcmp(p, "PUBLIC", 6) == 0;
    if (!system && !pub) return true;
    char* q = p + 6;
    char* after = skip_ws(q, end);
    if (after == q) return true;
    char* text;
    size_t length;
    if (!literal(after, end, &text, &length)) return true;
    if (system) {
        node->system_id = copy_literal(pool, text, length);
        return node->system_id || !length;
    }
    node->public_id = copy_literal(pool, text, length);
    if (!node->public_id && length) return false;
    q = skip_ws(after, end);
    if (q == after) return true;
    if (!literal(q, end, &text, &length)) return true;
    node->system_id = copy_literal(pool, text, length);
    return node->system_id || !length;
}

// Past the "?>" that closes a processing instruction whose body starts at
// p, or end when there is none.
char* pi_end(char* p, char* end) {
    while (end - p >= 2) {
        auto* mark = static_cast<char*>(std::memchr(p, '?', static_cast<size_t>(end - p - 1)));
        if (!mark) break;
        if (mark[1] == '>') return mark + 2;
        p = mark + 1;
    }
    return end;
}

}  // namespace

bool dp_parse_doctype(char** cursor, char* end, quorvel_pool* pool, quorvel_document* doc, quorvel_dtd** dtd,
                      bool keep, char** refused_at, const char** refused_why) {
    char* p = *cursor + 2;
    if (end - p < 7 || std::memcmp(p, "DOCTYPE", 7) != 0) {
        auto* gt = static_cast<char*>(std::memchr(p, '>', static_cast<size_t>(end > p ? end - p : 0)));
        *cursor = gt ? gt + 1 : end;
        return true;
    }
    p += 7;
    // The keyword and the name are two words: "<!DOCTYPEr" is malformed,
    // and only skipped.
    bool malformed = p < end && dp_is_name_char(static_cast<unsigned char>(*p));
    if (malformed) keep = false;
    p = skip_ws(p, end);
    char* name = p;
    while (p < end && dp_is_name_char(static_cast<unsigned char>(*p))) p++;
    char* name_end = p;

    // The declaration ends at the first '>' or '[' outside the quoted
    // identifiers, which may hold either.
    char* stop = name_end;
    while (stop < end && *stop != '>' && *stop != '[') {
        if (*stop == '"' || *stop == '\'') {
            auto* close = static_cast<char*>(std::memchr(stop + 1, *stop, static_cast<size_t>(end - stop - 1)));
            stop = close ? close + 1 : end;
        } else {
            stop++;
        }
    }
    char* subset = nullptr;
    size_t subset_length = 0;
    if (stop < end && *stop == '[') {
        subset = stop + 1;
        char* q = subset;
        while (q < end && *q != ']') {
            if (*q == '"' || *q == '\'') {
                auto* close = static_cast<char*>(std::memchr(q + 1, *q, static_cast<size_t>(end - q - 1)));
                q = close ? close + 1 : end;
            } else if (end - q >= 4 && std::memcmp(q, "<!--", 4) == 0) {
                ptrdiff_t f = g_find3_fn(q + 4, static_cast<size_t>(end - q - 4), '-', '-', '>');
                q = f < 0 ? end : q + 4 + f + 3;
            } else if (end - q >= 2 && q[0] == '<' && q[1] == '?') {
                // A processing instruction may hold ']', '>' and quotes
                // of its own: none of them ends the subset.
                q = pi_end(q + 2, end);
            } else {
                q++;
            }
        }
        subset_length = static_cast<size_t>(q - subset);
        if (q < end) {
            auto* gt = static_cast<char*>(std::memchr(q, '>', static_cast<size_t>(end - q)));
            *cursor = gt ? gt + 1 : end;
        } else {
            *cursor = end;
        }
    } else if (stop < end) {
        *cursor = stop + 1;
    } else {
        *cursor = end;
    }
    if (!keep) return !malformed;

    // What cannot be stored fails the parse as out of memory: the tree
    // would lack its doctype or a declaration with nothing said.
    auto no_memory = [&](char* at) {
        if (refused_at) *refused_at = at;
        if (refused_why) *refused_why = quorvel_dp::quorvel_dp_why::kMemory;
        return true;
    };
    quorvel_doctype* node = nullptr;
    if (name_end > name) {
        node = quorvel_doctype_create(name, static_cast<size_t>(name_end - name), pool);
        if (!node) return no_memory(name);
        doc->doctype = node;
    }
    // Line ends are read as LF throughout the declaration, so each CR LF
    // or lone CR of the identifiers and the subset becomes LF in place
    // (the cursor already points past the declaration).
    char* id_end = stop;
    if (std::memchr(name_end, '\r', static_cast<size_t>(stop - name_end)))
        id_end = name_end + dp_normalise_lines(name_end, static_cast<size_t>(stop - name_end));
    if (!external_id(name_end, id_end, pool, node)) return no_memory(name_end);
    if (!subset || subset_length == 0) return true;
    subset_length = dp_normalise_lines(subset, subset_length);
    if (node && !(node->internal_subset = quorvel_pool_strndup(pool, subset, subset_length))) return no_memory(subset);
    quorvel_dtd* parsed = quorvel_dtd_create(pool);
    if (!parsed) return no_memory(subset);
    const char* at = nullptr;
    dtd_parse_outcome outcome = dtd_parse_run(parsed, subset, subset_length, 0, &at);
    if (outcome == dtd_parse_outcome::no_memory) {
        quorvel_dtd_free(parsed);
        return no_memory(at ? const_cast<char*>(at) : subset);
    }
    if (at && refused_at &&
        (outcome == dtd_parse_outcome::bad_char_ref || outcome == dtd_parse_outcome::too_large ||
         outcome == dtd_parse_outcome::lt_in_default || outcome == dtd_parse_outcome::recursive)) {
        *refused_at = const_cast<char*>(at);  // in the subset: the caller's text
        if (refused_why)
            *refused_why = outcome == dtd_parse_outcome::bad_char_ref    ? "malformed character reference"
                           : outcome == dtd_parse_outcome::lt_in_default ? dtd_parse_lt_in_default_message()
                           : outcome == dtd_parse_outcome::recursive     ? dtd_parse_recursion_message()
                                                                         : "entity expansion exceeds the size limit";
    }
    if (!*dtd)
        *dtd = parsed;
    else
        quorvel_dtd_free(parsed);
    return true;
}
