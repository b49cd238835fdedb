// Code points, tokens and URI escaping, and the context functions
// collection, default-collation and default-language.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "dom/dom.h"
#include "xpath_functions/functions.h"

namespace {

// A pointer counts as an item only when its value is above kXpathLowestItem; smaller entries in a
// node set are skipped wherever this test is used.
bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

// Records the memory error on the context and returns null, so a failing path can end with a
// single return of this call.
quorvel_xpath_result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

// The XML Char ranges: tab, newline, carriage return, then everything from 0x20 except the
// surrogates 0xD800 to 0xDFFF and the two values 0xFFFE and 0xFFFF. For example, 0xD800 is
// rejected and 0x10000 is accepted.
bool xml_char(uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}


// The next code point of a UTF-8 text, never reading past its end; a
// malformed or cut-off sequence gives its first byte's value.
uint32_t next_code_point(const unsigned char*& p, const unsigned char* end) {
    unsigned char b = *p;
    // The sequence length comes from the lead byte's high bits. A continuation byte (10xxxxxx) or
    // a byte of 0xF8 or above gives 0 and is returned alone, like ASCII.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n <= 1 || static_cast<size_t>(end - p) < n) {
        p++;
        return b;
    }
    // Starts from the lead byte's payload bits and shifts six bits in per continuation byte. For
    // E2 82 AC: 0x2, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
    uint32_t cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t i = 1; i < n; i++) {
        // Only the lead byte is consumed, so the bytes after it are scanned again as new sequence
        // starts.
        if ((p[i] & 0xC0) != 0x80) {
            p++;
            return b;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += n;
    return cp;
}

// The texts of an argument's items (string values, tags removed); false
// with the context error on failure.
struct item_texts {
    // Owns count strings from malloc. The destructor frees exactly the first count, so a fill that
    // stops partway still releases everything stored.
    char** texts = nullptr;
    size_t count = 0;
    ~item_texts() {
        for (size_t i = 0; i < count; i++) std::free(texts[i]);
        std::free(texts);
    }
};

// Atomizes the evaluated argument. An atomic result gives one text, and a node set gives one text
// per item in order.
bool collect_texts(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument, item_texts& out) {
    quorvel_xpath_result* r = fn_atomized_items(c, evaluate_expr(c, argument));
    if (!r) return false;
    bool ok = true;
    // A node-set result whose set pointer is null matches neither branch, leaves out empty and
    // still returns true, which is the same as ().
    if (r->kind != XPATH_NODESET) {
        out.texts = static_cast<char**>(quorvel_plain_calloc(1, sizeof(char*)));
        if (out.texts && (out.texts[0] = xpath_to_string(r))) out.count = 1;
        else ok = false;
    } else if (const quorvel_xpath_node_set* s = r->value.nodeset) {
        // At least one slot is allocated, so an empty set still yields a non-null array and is not
        // mistaken for an allocation failure.
        out.texts = static_cast<char**>(quorvel_plain_calloc(s->count ? s->count : 1, sizeof(char*)));
        ok = out.texts != nullptr;
        for (size_t i = 0; ok && i < s->count; i++) {
            if (!is_item(s->items[i])) continue;
            char* t = get_node_text(s->items[i]);
            if (!t) ok = false;
            else out.texts[out.count++] = t;
        }
    }
    xpath_result_free(r);
    // Evaluation errors already returned above, so any failure left here is an allocation failure
    // and is reported as such.
    if (!ok) oom(c);
    return ok;
}

// Only the four XML blank characters count; form feed and other control characters do not.
bool xml_space(char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }

// Percent-encodes every UTF-8 byte of one string except ASCII letters, digits, "-._~" and the
// bytes listed in also_kept.
quorvel_xpath_result* percent_encode(quorvel_xpath_context* c, quorvel_xpath_ast_node* argument,
                                     const char* also_kept) {
    item_texts in;
    if (!collect_texts(c, argument, in)) return nullptr;
    if (in.count > 1) {
        // The argument is one string (or none), never the first of several.
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: A sequence of more than one item is not allowed as %s",
                                "the argument");
        return nullptr;
    }
    // An empty sequence encodes as the empty string.
    const char* text = in.count ? in.texts[0] : "";
    size_t n = std::strlen(text);
    // In the worst case each byte becomes three characters, plus the terminator. For example, "é"
    // is two bytes and becomes "%C3%A9".
    char* out = static_cast<char*>(quorvel_plain_malloc(3 * n + 1));
    if (!out) return oom(c);
    static constexpr char kHex[] = "0123456789ABCDEF";
    size_t k = 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        // Without the b guard, strchr would match the terminating NUL of the set string.
        bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                    (b && std::strchr("-._~", b)) || (b && std::strchr(also_kept, b));
        if (keep) {
            out[k++] = static_cast<char>(b);
        } else {
            out[k++] = '%';
            // High nibble first, in uppercase hex: a space (0x20) becomes "%20".
            out[k++] = kHex[b >> 4];
            out[k++] = kHex[b & 15];
        }
    }
    out[k] = '\0';
    return fn_string_result_take(c, out);
}

}  // namespace

// Fails with FODC0002 whatever the arguments are.
quorvel_xpath_result* fn_collection(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t) {
    xpath_context_fail_code(c, "FODC0002", "No default collection has been defined");
    return nullptr;
}

// Returns the same codepoint collation URI that fn_check_collation accepts. The length leaves out
// the array's terminator.
quorvel_xpath_result* fn_default_collation(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t) {
    static constexpr char kCodepoint[] = "http://www.w3.org/2005/xpath-functions/collation/codepoint";
    return fn_string_result_copy(c, kCodepoint, sizeof kCodepoint - 1);
}

quorvel_xpath_result* fn_default_language(quorvel_xpath_context* c, quorvel_xpath_ast_node**, size_t) {
    quorvel_xpath_result* r = fn_string_result_copy(c, "en", 2);
    // Marks the result as xs:language rather than as a plain string.
    if (r) r->type_name = "xs:language";
    return r;
}

// Each item's text is read as a base-10 integer, and the code points are concatenated as UTF-8.
quorvel_xpath_result* fn_codepoints_to_string(quorvel_xpath_context* c, quorvel_xpath_ast_node** args,
                                              size_t count) {
    // A wrong arity returns null without recording any error.
    if (count != 1) return nullptr;
    item_texts in;
    if (!collect_texts(c, args[0], in)) return nullptr;
    // Each code point takes at most four UTF-8 bytes. For (65, 8364), 1 + 3 bytes of the 9
    // allocated are used.
    char* out = static_cast<char*>(quorvel_plain_malloc(4 * in.count + 1));
    if (!out) return oom(c);
    size_t k = 0;
    for (size_t i = 0; i < in.count; i++) {
        const char* t = in.texts[i];
        char* end = nullptr;
        long long v = std::strtoll(t, &end, 10);
        while (end && xml_space(*end)) end++;
        // Rejects text with no digits (end == t) and anything other than trailing blanks after the
        // number, such as "65x" or "6.5", because strtoll stops at the '.'.
        if (end == t || !end || *end) {
            std::free(out);
            xpath_context_fail_code(c, "XPTY0004", "codepoints-to-string expects integers, got '%.40s'", t);
            return nullptr;
        }
        // The range is checked before the cast so that large values cannot wrap. For example,
        // 0x1000000041 would otherwise truncate to 0x41.
        if (v < 0 || v > 0x10FFFF || !xml_char(static_cast<uint32_t>(v))) {
            std::free(out);
            xpath_context_fail_code(c, "FOCH0001", "Code point %lld is not a valid XML character", v);
            return nullptr;
        }
        k += quorvel_utf8_encode(static_cast<uint32_t>(v), out + k);
    }
    out[k] = '\0';
    return fn_string_result_take(c, out);
}

quorvel_xpath_result* fn_string_to_codepoints(quorvel_xpath_context* c, quorvel_xpath_ast_node** args,
                                              size_t count) {
    if (count != 1) return nullptr;
    item_texts in;
    if (!collect_texts(c, args[0], in)) return nullptr;
    quorvel_xpath_result* r = seq_new();
    if (!r) return oom(c);
    const char* text = in.count ? in.texts[0] : "";
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + std::strlen(text);
    while (p < end) {
        char item[16];
        // The decoded value has at most seven decimal digits (a 4-byte lead allows up to
        // 0x1FFFFF), so the 16-byte buffer never truncates the prefix, digits and terminator.
        std::snprintf(item, sizeof item, "\x03N%u", static_cast<unsigned>(next_code_point(p, end)));
        if (!seq_push_str(r, item)) {
            xpath_result_free(r);
            return oom(c);
        }
    }
    return r;
}

// The token is trimmed of blanks, and each input text is split on runs of blanks. A match is an
// exact byte-for-byte whole token. For example, input "a  bc" with token " bc " is true.
quorvel_xpath_result* fn_contains_token(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 2) return nullptr;
    item_texts input, token;
    if (!collect_texts(c, args[0], input) || !collect_texts(c, args[1], token)) return nullptr;
    // The token must be exactly one item; an empty sequence is also an error here.
    if (token.count != 1) {
        xpath_context_fail_code(c, "XPTY0004", "contains-token expects one token, got %zu", token.count);
        return nullptr;
    }
    const char* t = token.texts[0];
    while (xml_space(*t)) t++;
    size_t tn = std::strlen(t);
    while (tn && xml_space(t[tn - 1])) tn--;
    bool found = false;
    // An all-blank or empty token gives tn == 0, so the loop is skipped and the result is false.
    for (size_t i = 0; tn && !found && i < input.count; i++) {
        const char* p = input.texts[i];
        while (*p && !found) {
            while (xml_space(*p)) p++;
            const char* start = p;
            while (*p && !xml_space(*p)) p++;
            // Trailing blanks produce an empty final piece, which never equals a token whose
            // length is nonzero.
            found = static_cast<size_t>(p - start) == tn && !std::memcmp(start, t, tn);
        }
    }
    return fn_boolean_result(c, found);
}

quorvel_xpath_result* fn_encode_for_uri(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 1) return nullptr;
    // Only unreserved characters pass unescaped.
    return percent_encode(c, args[0], "");
}

quorvel_xpath_result* fn_iri_to_uri(quorvel_xpath_context* c, quorvel_xpath_ast_node** args, size_t count) {
    if (count != 1) return nullptr;
    // Reserved characters and '%' are also kept, so an existing "%20" passes through unchanged,
    // while spaces and non-ASCII bytes are escaped.
    return percent_encode(c, args[0], "#;/?:@&=+$,[]!'()*%");
}
