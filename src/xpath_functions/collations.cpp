// URI references resolved against the static base URI, and collation
// arguments. The library compares strings by code point (and, for
// the substring tests, with ASCII case folding on request); a collation
// argument names one of those by its URI, written absolute or relative to
// the static base URI, and any other name is FOCH0002.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "xpath_functions/functions.h"

namespace {

// These are compared whole, with strcmp, against the name or its resolved form.
constexpr char kCodepoint[] = "http://www.w3.org/2005/xpath-functions/collation/codepoint";
constexpr char kHtmlAscii[] = "http://www.w3.org/2005/xpath-functions/collation/html-ascii-case-insensitive";

size_t scheme_length(const char* s) { return fn_uri_scheme_length(s); }

// Drops "." segments and resolves ".." segments of the path that starts at
// out.data + from and runs to the first '?' or '#'.
void remove_dot_segments(fn_text& out, size_t from) {
    // A builder that has failed or has no data is left unchanged.
    if (out.failed || !out.data) return;
    char* path = out.data + from;
    // The query and fragment are excluded from segment processing and appended back unchanged.
    size_t path_length = std::strcspn(path, "?#");
    fn_text clean;
    const char* r = path;
    const char* end = path + path_length;
    while (r < end) {
        const char* seg = r;
        while (r < end && *r != '/') r++;
        size_t n = static_cast<size_t>(r - seg);
        bool last = r == end;
        // A "." segment is dropped. When it ends the path, the slash before it stays, so "a/."
        // becomes "a/".
        if (n == 1 && seg[0] == '.') {
            if (last) clean.append("", 0);
        } else if (n == 2 && seg[0] == '.' && seg[1] == '.') {
            // Back to the slash before the last segment kept.
            while (clean.length && clean.data[clean.length - 1] != '/') clean.length--;
            if (clean.length > 1) {
                clean.length--;
                while (clean.length && clean.data[clean.length - 1] != '/') clean.length--;
            }
            // Re-terminates after the length was cut back.
            if (clean.data) clean.data[clean.length] = '\0';
        } else {
            clean.append(seg, n);
            if (!last) clean.append('/');
        }
        if (!last) r++;
    }
    if (clean.failed) {
        out.failed = true;
        return;
    }
    fn_text rest;
    // The rest is copied before out is truncated, because end points into out's own buffer.
    rest.append(end);
    out.length = from;
    out.data[from] = '\0';
    out.append(clean.data ? clean.data : "", clean.length);
    out.append(rest.data ? rest.data : "", rest.length);
    if (rest.failed) out.failed = true;
}

// The URI a reference without a scheme names against an absolute base.
void resolve_relative(const char* base, const char* reference, fn_text& out) {
    size_t scheme = scheme_length(base);
    const char* after = base + scheme + 1;
    size_t authority_end = scheme + 1;
    if (after[0] == '/' && after[1] == '/') authority_end += 2 + std::strcspn(after + 2, "/?#");
    size_t base_path_end = authority_end + std::strcspn(base + authority_end, "?#");
    // A network-path reference keeps only the base's scheme and gets no dot-segment removal.
    if (reference[0] == '/' && reference[1] == '/') {
        out.append(base, scheme + 1);
        out.append(reference);
        return;
    }
    if (reference[0] == '/') {
        out.append(base, authority_end);
        out.append(reference);
    } else if (!reference[0] || reference[0] == '#') {
        // An empty or fragment-only reference keeps the base with its query but drops the base's
        // fragment.
        out.append(base, base_path_end + std::strcspn(base + base_path_end, "#"));
        out.append(reference);
        return;
    } else if (reference[0] == '?') {
        // A query reference replaces the base's query and fragment.
        out.append(base, base_path_end);
        out.append(reference);
        return;
    } else {
        size_t keep = base_path_end;
        while (keep > authority_end && base[keep - 1] != '/') keep--;
        out.append(base, keep);
        if (keep == authority_end && authority_end > scheme + 1) out.append('/');
        out.append(reference);
    }
    // Dots are removed only for absolute-path and merged references, and only after the authority.
    remove_dot_segments(out, authority_end);
}

}  // namespace

// Returns the number of characters before the ':' when the text starts with a letter followed by
// letters, digits, '+', '-' or '.'. Otherwise it returns 0, so "1a:x" and "ab" both give 0.
size_t fn_uri_scheme_length(const char* s) {
    if (!((*s >= 'a' && *s <= 'z') || (*s >= 'A' && *s <= 'Z'))) return 0;
    size_t n = 1;
    while ((s[n] >= 'a' && s[n] <= 'z') || (s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= '0' && s[n] <= '9') ||
           s[n] == '+' || s[n] == '-' || s[n] == '.')
        n++;
    return s[n] == ':' ? n : 0;
}

char* fn_uri_resolve(const quorvel_xpath_context* c, const char* reference) {
    // A reference that already has a scheme is returned as a fresh copy without resolution; the
    // caller frees it.
    if (scheme_length(reference)) return xpath_plain_strdup(reference);
    // The static base URI is the working directory when the caller gave none.
    fn_text base;
    if (c && c->static_base_uri && scheme_length(c->static_base_uri)) {
        base.append(c->static_base_uri);
    } else {
        char* directory = quorvel_file_uri_of_path("./");
        if (!directory) return nullptr;
        base.append(directory);
        std::free(directory);
    }
    // An allocation failure in the base builder gives null.
    if (base.failed) return nullptr;
    fn_text resolved;
    resolve_relative(base.data, reference, resolved);
    return resolved.take();
}

char* fn_uri_resolve_against(const char* base, const char* reference) {
    // Returns null when the base is missing or lacks a scheme, and also when the reference already
    // has one, unlike fn_uri_resolve.
    if (!base || !scheme_length(base) || scheme_length(reference)) return nullptr;
    fn_text resolved;
    resolve_relative(base, reference, resolved);
    return resolved.take();
}

// Exact names are matched first. Any other absolute name is unknown without resolving. A relative
// name is resolved against the static base URI, so "codepoint" under a base ending in the
// collation directory names the codepoint collation.
fn_collation fn_collation_named(const quorvel_xpath_context* c, const char* uri) {
    if (!uri) return FN_COLLATION_UNKNOWN;
    if (!std::strcmp(uri, kCodepoint)) return FN_COLLATION_CODEPOINT;
    if (!std::strcmp(uri, kHtmlAscii)) return FN_COLLATION_HTML_ASCII;
    if (scheme_length(uri)) return FN_COLLATION_UNKNOWN;
    char* resolved = fn_uri_resolve(c, uri);
    fn_collation named = !resolved                              ? FN_COLLATION_UNKNOWN
                         : !std::strcmp(resolved, kCodepoint) ? FN_COLLATION_CODEPOINT
                         : !std::strcmp(resolved, kHtmlAscii) ? FN_COLLATION_HTML_ASCII
                                                              : FN_COLLATION_UNKNOWN;
    std::free(resolved);
    return named;
}

void fn_fail_collation(quorvel_xpath_context* c, const char* format, const char* uri) {
    char message[256];
    // The format gets the URI, or a placeholder when there was not one string, and the message is
    // cut at 255 bytes. It is then passed through "%s", so '%' in a URI is not read as a
    // conversion.
    std::snprintf(message, sizeof message, format, uri ? uri : "(not one string)");
    xpath_context_fail_code(c, "FOCH0002", "%s", message);
}

bool fn_check_collation(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument) {
    quorvel_xpath_result* r = fn_evaluate(c, argument);
    if (!r) return false;
    size_t items = 0;
    if (r->kind != XPATH_NODESET) items = 1;
    else if (const quorvel_xpath_node_set* s = r->value.nodeset)
        for (size_t i = 0; i < s->count; i++)
            if (reinterpret_cast<uintptr_t>(s->items[i]) > kXpathLowestItem) items++;
    // Only exactly one item is converted to text. Zero or several items leave uri null, which
    // fn_collation_named treats as unknown.
    bool single = items == 1;
    char* uri = single ? xpath_to_string(r) : nullptr;
    xpath_result_free(r);
    if (single && !uri) {
        xpath_context_fail_memory(c);
        return false;
    }
    // Only the codepoint collation passes; the html-ascii collation is also rejected here.
    bool ok = fn_collation_named(c, uri) == FN_COLLATION_CODEPOINT;
    if (!ok) fn_fail_collation(c, "FOCH0002: Unsupported collation: %.200s", uri);
    std::free(uri);
    return ok;
}
