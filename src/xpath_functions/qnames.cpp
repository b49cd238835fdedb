// The QName functions (fn:QName, xs:QName and the three accessors), and two
// small functions of the same group: escape-html-uri and format-number with
// the default decimal format. A QName value carries its namespace URI in its
// own text (see xpath_qname_text), so the accessors never depend on what was
// built before.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "dom/dom.h"
#include "xpath_functions/functions.h"

namespace {

using result = quorvel_xpath_result;

bool is_item(const quorvel_node* n) { return reinterpret_cast<uintptr_t>(n) > kXpathLowestItem; }

result* oom(quorvel_xpath_context* c) {
    xpath_context_fail_memory(c);
    return nullptr;
}

result* empty(quorvel_xpath_context* c) {
    result* r = seq_new();
    return r ? r : oom(c);
}

result* typed_copy(quorvel_xpath_context* c, const char* text, size_t length, const char* type) {
    result* r = fn_string_result_copy(c, text, length);
    if (r) r->type_name = type;
    return r;
}

// The single item of a value: the item itself for a one-item sequence, NULL
// for the empty sequence; *many is set for more than one item.
const quorvel_node* single_item(const result* v, bool* many) {
    *many = false;
    const quorvel_node* item = nullptr;
    if (const quorvel_xpath_node_set* s = v->value.nodeset)
        for (size_t i = 0; i < s->count; i++) {
            if (!is_item(s->items[i])) continue;
            if (item) {
                *many = true;
                return nullptr;
            }
            item = s->items[i];
        }
    return item;
}

// Evaluates an argument of type xs:QName?: false on failure (reported);
// true with *text NULL for the empty sequence, else the QName's text
// (malloc'd, lexical form and namespace).
bool qname_argument(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument, const char* function,
                    char** text) {
    *text = nullptr;
    result* v = fn_evaluate(c, argument);
    if (!v) return false;
    bool ok = false;
    if (v->kind == XPATH_STRING && v->type_name && !std::strcmp(v->type_name, "xs:QName")) {
        const char* s = v->value.string ? v->value.string : "";
        *text = static_cast<char*>(quorvel_plain_malloc(std::strlen(s) + 1));
        if (!*text) return xpath_result_free(v), oom(c), false;
        std::strcpy(*text, s);
        ok = true;
    } else if (v->kind == XPATH_NODESET) {
        bool many;
        const quorvel_node* item = single_item(v, &many);
        if (!item && !many) {
            ok = true;
        } else if (item && item->kind == kXpathCarrierNode) {
            const auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(item);
            if (carrier->ref_kind == XPATH_REF_NONE && carrier->length >= 2 && carrier->text[0] == kXpathTagMark &&
                carrier->text[1] == 'Z') {
                *text = static_cast<char*>(quorvel_plain_malloc(carrier->length - 1));
                if (!*text) return xpath_result_free(v), oom(c), false;
                std::memcpy(*text, carrier->text + 2, carrier->length - 2);
                (*text)[carrier->length - 2] = '\0';
                ok = true;
            }
        }
    }
    xpath_result_free(v);
    if (!ok) xpath_context_fail_code(c, "XPTY0004", "XPTY0004: %s expects an xs:QName", function);
    return ok;
}

// Evaluates an argument of type xs:string? (or xs:string when required):
// false on failure (reported); *text NULL for the empty sequence.
bool string_argument(quorvel_xpath_context* c, const quorvel_xpath_ast_node* argument, const char* function,
                     bool required, char** text) {
    *text = nullptr;
    result* v = fn_evaluate(c, argument);
    if (!v) return false;
    bool string_typed = true;
    if (v->kind == XPATH_NODESET) {
        bool many;
        const quorvel_node* item = single_item(v, &many);
        if (many || (!item && required)) {
            xpath_result_free(v);
            xpath_context_fail_code(c, "XPTY0004", "XPTY0004: %s expects %s string", function,
                                    required ? "one" : "at most one");
            return false;
        }
        if (!item) {
            xpath_result_free(v);
            return true;
        }
        // Strings, untyped values and nodes; other typed items are refused.
        if (item->kind == kXpathCarrierNode) {
            const auto* carrier = reinterpret_cast<const quorvel_xpath_carrier*>(item);
            bool tagged = carrier->length >= 2 && carrier->text[0] == kXpathTagMark;
            char tag = tagged ? carrier->text[1] : 0;
            string_typed = carrier->ref_kind == XPATH_REF_NODE ||
                           (carrier->ref_kind == XPATH_REF_NONE &&
                            (!tagged || tag == 'U' || tag == kXpathTagAttribute));
        }
    } else if (v->kind == XPATH_STRING) {
        string_typed = !v->type_name || xpath_result_matches_type(v, "xs:string") ||
                       xpath_result_matches_type(v, "xs:anyURI") || xpath_result_matches_type(v, "xs:untypedAtomic");
    } else {
        string_typed = false;
    }
    if (!string_typed) {
        xpath_result_free(v);
        xpath_context_fail_code(c, "XPTY0004", "XPTY0004: %s expects a string", function);
        return false;
    }
    *text = xpath_to_string(v);
    xpath_result_free(v);
    if (!*text) return oom(c), false;
    return true;
}

// The parts of a QName text.
struct qname_parts {
    const char* prefix;
    size_t prefix_length;  // 0: no prefix
    const char* local;
    size_t local_length;
    const char* uri;
    size_t uri_length;
};

qname_parts parts_of(const char* text) {
    const char* lexical = xpath_qname_lexical(text);
    size_t n = std::strlen(lexical);
    const char* colon = std::strchr(lexical, ':');
    qname_parts p{};
    p.uri = text;
    p.uri_length = xpath_qname_uri_length(text);
    if (colon) {
        p.prefix = lexical;
        p.prefix_length = static_cast<size_t>(colon - lexical);
        p.local = colon + 1;
        p.local_length = n - p.prefix_length - 1;
    } else {
        p.prefix = "";
        p.local = lexical;
        p.local_length = n;
    }
    return p;
}

bool is_qname(const char* s, size_t n) {
    const char* colon = static_cast<const char*>(std::memchr(s, ':', n));
    if (!colon) return xpath_is_ncname(s, n);
    size_t k = static_cast<size_t>(colon - s);
    return xpath_is_ncname(s, k) && xpath_is_ncname(colon + 1, n - k - 1);
}

}  // namespace

quorvel_xpath_result* fn_qname(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) {
    if (!context || count != 2) return nullptr;
    char* uri = nullptr;
    char* lexical = nullptr;
    if (!string_argument(context, args[0], "QName", false, &uri)) return nullptr;
    if (!string_argument(context, args[1], "QName", true, &lexical)) {
        std::free(uri);
        return nullptr;
    }
    size_t n = std::strlen(lexical);
    result* r = nullptr;
    if (!is_qname(lexical, n)) {
        xpath_context_fail_code(context, "FOCA0002", "FOCA0002: '%.100s' is not a lexical QName", lexical);
    } else if ((!uri || !*uri) && std::memchr(lexical, ':', n)) {
        xpath_context_fail_code(context, "FOCA0002", "FOCA0002: The prefixed name '%.100s' needs a namespace URI",
                                lexical);
    } else {
        char* text = xpath_qname_text(lexical, n, uri);
        r = text ? fn_string_result_take(context, text) : oom(context);
        if (r) r->type_name = "xs:QName";
    }
    std::free(uri);
    std::free(lexical);
    return r;
}

quorvel_xpath_result* fn_qname_ctor(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) {
    return fn_construct(context, args, count, "xs:QName");
}

quorvel_xpath_result* fn_local_from_qname(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                          size_t count) {
    if (!context || count != 1) return nullptr;
    char* text;
    if (!qname_argument(context, args[0], "local-name-from-QName", &text)) return nullptr;
    if (!text) return empty(context);
    qname_parts p = parts_of(text);
    result* r = typed_copy(context, p.local, p.local_length, "xs:NCName");
    std::free(text);
    return r;
}

quorvel_xpath_result* fn_prefix_from_qname(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                           size_t count) {
    if (!context || count != 1) return nullptr;
    char* text;
    if (!qname_argument(context, args[0], "prefix-from-QName", &text)) return nullptr;
    if (!text) return empty(context);
    qname_parts p = parts_of(text);
    result* r = p.prefix_length ? typed_copy(context, p.prefix, p.prefix_length, "xs:NCName") : empty(context);
    std::free(text);
    return r;
}

quorvel_xpath_result* fn_ns_from_qname(quorvel_xpath_context* context, quorvel_xpath_ast_node** args, size_t count) {
    if (!context || count != 1) return nullptr;
    char* text;
    if (!qname_argument(context, args[0], "namespace-uri-from-QName", &text)) return nullptr;
    if (!text) return empty(context);
    qname_parts p = parts_of(text);
    result* r = typed_copy(context, p.uri, p.uri_length, "xs:anyURI");
    std::free(text);
    return r;
}

// Every byte outside printable ASCII is written as %HH (UTF-8 bytes each on
// their own), as HTML user agents expect in attribute URIs.
quorvel_xpath_result* fn_escape_html_uri(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                         size_t count) {
    if (!context || count != 1) return nullptr;
    char* text;
    if (!string_argument(context, args[0], "escape-html-uri", false, &text)) return nullptr;
    if (!text) return fn_string_result_copy(context, "", 0);
    size_t n = std::strlen(text), escaped = 0;
    for (size_t i = 0; i < n; i++) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b > 0x7E) escaped++;
    }
    char* out = static_cast<char*>(quorvel_plain_malloc(n + 2 * escaped + 1));
    if (!out) {
        std::free(text);
        return oom(context);
    }
    static const char kHex[] = "0123456789ABCDEF";
    char* w = out;
    for (size_t i = 0; i < n; i++) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b > 0x7E) {
            *w++ = '%';
            *w++ = kHex[b >> 4];
            *w++ = kHex[b & 15];
        } else {
            *w++ = static_cast<char>(b);
        }
    }
    *w = '\0';
    std::free(text);
    return fn_string_result_take(context, out);
}

// ---- format-number with the default decimal format -------------------------------------------------

namespace {

bool digit_family(char c) { return c >= '0' && c <= '9'; }

// Active characters of the default decimal format (the exponent separator
// aside, which is active only between two active characters).
bool active(char c) { return digit_family(c) || c == '#' || c == '.' || c == ',' || c == '%' || c == ';'; }

const char kPerMille[] = "\xE2\x80\xB0";

bool per_mille_at(const char* p, const char* end) { return end - p >= 3 && !std::memcmp(p, kPerMille, 3); }

// Checks one sub-picture [p, end) against the rules of the picture syntax.
bool valid_subpicture(const char* p, const char* end) {
    int decimal = 0, percent = 0, per_mille = 0, digits = 0;
    bool seen_active = false, passive_after_active = false;
    bool in_fraction = false, mandatory_in_int = false, optional_in_fraction = false;
    char previous = 0;  // the previous active character
    for (const char* q = p; q < end;) {
        bool is_per_mille = per_mille_at(q, end);
        char c = *q;
        if (!is_per_mille && !active(c)) {
            if (seen_active) passive_after_active = true;
            q++;
            continue;
        }
        if (passive_after_active) return false;  // a passive character between active ones
        seen_active = true;
        if (is_per_mille) {
            per_mille++;
            q += 3;
            previous = '%';
            continue;
        }
        if (c == '%') percent++;
        else if (c == '.') {
            if (++decimal > 1 || previous == ',') return false;
            in_fraction = true;
        } else if (c == ',') {
            if (previous == ',' || previous == '.') return false;
        } else if (digit_family(c)) {
            digits++;
            if (!in_fraction) mandatory_in_int = true;
            else if (optional_in_fraction) return false;
        } else if (c == '#') {
            digits++;
            if (!in_fraction && mandatory_in_int) return false;
            if (in_fraction) optional_in_fraction = true;
        }
        previous = c;
        q++;
    }
    if (!digits || percent + per_mille > 1) return false;
    // A grouping separator may not end the integer part.
    const char* last_int = nullptr;
    for (const char* q = p; q < end; q++) {
        if (*q == '.') break;
        if (digit_family(*q) || *q == '#' || *q == ',') last_int = q;
    }
    return !last_int || *last_int != ',';
}

// The exponent part of a sub-picture [p, end): an "e" between two active
// characters. NULL when there is none.
const char* exponent_at(const char* p, const char* end) {
    for (const char* q = p + 1; q + 1 < end; q++)
        if (*q == 'e' && (active(q[-1]) || q[-1] == '\xB0') && active(q[1])) return q;
    return nullptr;
}

// A sub-picture with an exponent: its mantissa checks as a sub-picture
// without percent or per-mille, the exponent is decimal digits, and no
// active character follows them.
bool valid_with_exponent(const char* p, const char* end) {
    const char* e = exponent_at(p, end);
    if (!e) return valid_subpicture(p, end);
    for (const char* q = p; q < e; q++)
        if (*q == '%' || per_mille_at(q, e)) return false;
    const char* q = e + 1;
    while (q < end && digit_family(*q)) q++;
    if (q == e + 1) return false;
    for (; q < end; q++)
        if (active(*q) || per_mille_at(q, end)) return false;
    return valid_subpicture(p, e);
}

bool valid_picture(const char* picture) {
    const char* end = picture + std::strlen(picture);
    const char* split = static_cast<const char*>(std::memchr(picture, ';', static_cast<size_t>(end - picture)));
    if (!split) return valid_with_exponent(picture, end);
    if (std::memchr(split + 1, ';', static_cast<size_t>(end - split - 1))) return false;
    return valid_with_exponent(picture, split) && valid_with_exponent(split + 1, end);
}

// Formats a finite value under a sub-picture [p, end) that has an exponent
// (at e): the mantissa is scaled to as many integer digits as the mantissa
// has mandatory ones (into [0.1, 1) for none), formatted with the mantissa's
// picture, then the exponent with at least as many digits as the picture's.
// Puts n characters at position `at` of a malloc'd text of `length`
// characters; frees the text and gives NULL when memory runs out.
char* insert_chars(char* text, size_t length, size_t at, const char* chars, size_t n) {
    char* grown = static_cast<char*>(quorvel_plain_realloc(text, length + n + 1));
    if (!grown) {
        std::free(text);
        return nullptr;
    }
    std::memmove(grown + at + n, grown + at, length - at + 1);
    std::memcpy(grown + at, chars, n);
    return grown;
}

char* format_exponent(const char* p, const char* end, const char* e, const fn_digit_run& run) {
    int mandatory = 0, max_fraction = 0;
    bool fraction = false;
    for (const char* q = p; q < e; q++) {
        if (*q == '.') fraction = true;
        else if (*q == '0' && !fraction) mandatory++;
        else if ((*q == '0' || *q == '#') && fraction) max_fraction++;
    }
    const char* digits_end = e + 1;
    while (digits_end < end && digit_family(*digits_end)) digits_end++;
    int exponent_digits = static_cast<int>(digits_end - e - 1);
    // The mantissa's picture; with no digit to show in either part, one
    // fraction digit after a zero.
    size_t mantissa_length = static_cast<size_t>(e - p);
    char* mantissa_picture = static_cast<char*>(quorvel_plain_malloc(mantissa_length + 4));
    if (!mantissa_picture) return nullptr;
    std::memcpy(mantissa_picture, p, mantissa_length);
    mantissa_picture[mantissa_length] = '\0';
    if (mandatory == 0 && max_fraction == 0) {
        char* dot = std::strchr(mantissa_picture, '.');
        if (dot) {
            // "#." shows as "0.0": a zero before the point, one digit after.
            std::memmove(dot + 2, dot + 1, std::strlen(dot + 1) + 1);
            dot[1] = '0';
            char* last = nullptr;
            for (char* q = mantissa_picture; q < dot; q++)
                if (*q == '#') last = q;
            if (last) *last = '0';
        } else {
            // "#" alone: "0.0" in place of the last digit sign.
            char* last = std::strrchr(mantissa_picture, '#');
            if (last) {
                std::memmove(last + 3, last + 1, std::strlen(last + 1) + 1);
                last[0] = '0', last[1] = '.', last[2] = '0';
            }
        }
        max_fraction = 1;
    }
    // The mantissa has as many integer digits as its picture has mandatory
    // ones (is below one for none), chosen before it is rounded: its
    // digits are the value's, the point moved.
    long exponent = 0;
    size_t text_size = run.count + static_cast<size_t>(mandatory) + 4;
    char* mantissa_text = static_cast<char*>(quorvel_plain_malloc(text_size));
    if (!mantissa_text) {
        std::free(mantissa_picture);
        return nullptr;
    }
    size_t w = 0;
    if (run.count == 0) {
        mantissa_text[w++] = '0';
    } else {
        exponent = static_cast<long>(run.exponent) + 1 - mandatory;
        if (mandatory == 0) mantissa_text[w++] = '0';
        for (size_t k = 0; k < static_cast<size_t>(mandatory); k++)
            mantissa_text[w++] = k < run.count ? run.digits[k] : '0';
        if (run.count > static_cast<size_t>(mandatory)) {
            mantissa_text[w++] = '.';
            for (size_t k = static_cast<size_t>(mandatory); k < run.count; k++) mantissa_text[w++] = run.digits[k];
        }
    }
    mantissa_text[w] = '\0';
    (void)max_fraction;
    char* mantissa = quorvel_format_number_exact(mantissa_picture, &kDefaultNumberFormatSymbols, 0, mantissa_text);
    std::free(mantissa_text);
    std::free(mantissa_picture);
    if (!mantissa) return nullptr;
    size_t prefix = 0;
    while (p + prefix < e && p[prefix] != '#' && p[prefix] != '0' && p[prefix] != '.') prefix++;
    if (p + prefix < e && p[prefix] == '.' && run.count) {
        // A picture without integer digit signs (".#e0") writes a mantissa
        // below one as a fraction alone; one that rounding carried up to 1
        // gains an integer digit and keeps one fraction digit ("1.0e0").
        size_t ml = std::strlen(mantissa), k = prefix;
        if (k < ml && mantissa[k] == '-') k++;
        size_t digits_end = k;
        while (digits_end < ml && mantissa[digits_end] >= '0' && mantissa[digits_end] <= '9') digits_end++;
        if (digits_end > k && (digits_end == ml || mantissa[digits_end] != '.')) {
            mantissa = insert_chars(mantissa, ml, digits_end, ".0", 2);
            if (!mantissa) return nullptr;
        }
    }
    if (mandatory == 0 && p + prefix < e && p[prefix] == '#') {
        // A mantissa scaled below one still shows the integer digit its
        // picture has a sign for: its zero ("0.5e02" for "#.#e99"), where a
        // plain picture would drop it. A picture without integer digit signs
        // (".#e0") shows none.
        size_t ml = std::strlen(mantissa);
        if (prefix <= ml && !(prefix < ml && mantissa[prefix] >= '0' && mantissa[prefix] <= '9')) {
            mantissa = insert_chars(mantissa, ml, prefix, "0", 1);
            if (!mantissa) return nullptr;
        }
    }
    // The picture sets the exponent's least width, which can be any
    // length: the exponent is written straight into the result.
    const char* sign = exponent < 0 ? "-" : "";
    const long shown = exponent < 0 ? -exponent : exponent;
    int n = std::snprintf(nullptr, 0, "%s%0*ld", sign, exponent_digits, shown);
    if (n < 0) {
        std::free(mantissa);
        return nullptr;
    }
    size_t ml = std::strlen(mantissa), sl = static_cast<size_t>(end - digits_end);
    char* out = static_cast<char*>(quorvel_plain_realloc(mantissa, ml + 1 + static_cast<size_t>(n) + sl + 1));
    if (!out) {
        std::free(mantissa);
        return nullptr;
    }
    out[ml] = 'e';
    std::snprintf(out + ml + 1, static_cast<size_t>(n) + 1, "%s%0*ld", sign, exponent_digits, shown);
    std::memcpy(out + ml + 1 + n, digits_end, sl);
    out[ml + 1 + n + sl] = '\0';
    return out;
}

// One UTF-8 sequence at p (before end): its code point, with *length set;
// a byte that starts none is read alone.
uint32_t utf8_at(const char* p, const char* end, size_t* length) {
    auto b = [p](size_t i) { return static_cast<unsigned char>(p[i]) & 0x3Fu; };
    unsigned char lead = static_cast<unsigned char>(*p);
    size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (n > static_cast<size_t>(end - p)) n = 1;
    *length = n;
    switch (n) {
    case 2: return ((lead & 0x1Fu) << 6) | b(1);
    case 3: return ((lead & 0x0Fu) << 12) | (b(1) << 6) | b(2);
    case 4: return ((lead & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
    default: return lead;
    }
}

// The default symbols of a picture, in the order kEscapes stands for them
// when they are plain text of a picture written in other symbols.
const char* const kDefaultSigns[] = {".", ",", "%", "\xE2\x80\xB0", "#", ";", "e", "-",
                                     "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr char kFirstEscape = '\x0E';  // 0x0E ... 0x1F: no XML character
constexpr const char* kInfinityMark = "\x01";

char* copy_text(const char* s) {
    size_t n = std::strlen(s);
    char* out = static_cast<char*>(xpath_small_alloc(n + 1));
    if (out) std::memcpy(out, s, n + 1);
    return out;
}

uint32_t zero_of(const quorvel_number_format_symbols& s) {
    return s.wide_zero ? s.wide_zero : static_cast<unsigned char>(s.zero_digit ? s.zero_digit : '0');
}

// The symbol a format declares (its text; NULL fields take the default).
const char* symbol_or(const char* declared, const char* fallback) {
    return declared && *declared ? declared : fallback;
}

// A picture written in a format's symbols rewritten in the default ones:
// its declared symbols become the default characters, digits of its zero's
// family ASCII digits, and text that reads as a default symbol becomes an
// escape byte. malloc'd; NULL when memory runs out.
char* canonical_picture(const char* picture, const quorvel_number_format_symbols& s) {
    const char* declared[] = {symbol_or(s.decimal_separator, "."),
                              symbol_or(s.grouping_separator, ","),
                              symbol_or(s.percent, "%"),
                              symbol_or(s.per_mille, "\xE2\x80\xB0"),
                              symbol_or(s.digit, "#"),
                              symbol_or(s.pattern_separator, ";"),
                              symbol_or(s.exponent_separator, "e")};
    const char* defaults[] = {".", ",", "%", "\xE2\x80\xB0", "#", ";", "e"};
    uint32_t zero = zero_of(s);
    size_t n = std::strlen(picture);
    const char* end = picture + n;
    char* out = static_cast<char*>(xpath_small_alloc(n * 3 + 1));
    if (!out) return nullptr;
    size_t w = 0;
    for (const char* p = picture; p < end;) {
        bool done = false;
        for (size_t k = 0; k < std::size(declared) && !done; k++) {
            size_t len = std::strlen(declared[k]);
            if (!std::strncmp(p, declared[k], len)) {
                size_t dl = std::strlen(defaults[k]);
                std::memcpy(out + w, defaults[k], dl);
                w += dl;
                p += len;
                done = true;
            }
        }
        if (done) continue;
        size_t length = 1;
        uint32_t cp = utf8_at(p, end, &length);
        if (cp >= zero && cp <= zero + 9) {
            out[w++] = static_cast<char>('0' + (cp - zero));
            p += length;
            continue;
        }
        for (size_t k = 0; k < std::size(kDefaultSigns) && !done; k++) {
            size_t len = std::strlen(kDefaultSigns[k]);
            if (len <= static_cast<size_t>(end - p) && !std::strncmp(p, kDefaultSigns[k], len)) {
                out[w++] = static_cast<char>(kFirstEscape + k);
                p += len;
                done = true;
            }
        }
        if (done) continue;
        std::memcpy(out + w, p, length);
        w += length;
        p += length;
    }
    out[w] = '\0';
    return out;
}

// Text in the default symbols written back in a format's: the default
// symbols become the declared ones, ASCII digits the zero's family, escape
// bytes the text they stand for (and, with infinity, the infinity mark the
// format's infinity). malloc'd; NULL when memory runs out.
char* symbols_text(const char* text, const quorvel_number_format_symbols& s, bool infinity) {
    char minus[2] = {s.minus_sign ? s.minus_sign : '-', '\0'};
    const char* declared[] = {symbol_or(s.decimal_separator, "."), symbol_or(s.grouping_separator, ","),
                              symbol_or(s.percent, "%"), symbol_or(s.per_mille, "\xE2\x80\xB0"),
                              symbol_or(s.digit, "#"), symbol_or(s.pattern_separator, ";"),
                              symbol_or(s.exponent_separator, "e"), symbol_or(s.minus, minus)};
    const char* inf = symbol_or(s.infinity_text, "Infinity");
    uint32_t zero = zero_of(s);
    fn_text out;
    for (const char* p = text; *p;) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c >= static_cast<unsigned char>(kFirstEscape) && c < static_cast<unsigned char>(kFirstEscape) + std::size(kDefaultSigns)) {
            out.append(kDefaultSigns[c - static_cast<unsigned char>(kFirstEscape)]);
            p++;
        } else if (infinity && c == 1) {
            out.append(inf);
            p++;
        } else if (c >= '0' && c <= '9') {
            uint32_t cp = zero + (c - '0');
            char b[4];
            size_t k;
            if (cp < 0x80) b[0] = static_cast<char>(cp), k = 1;
            else if (cp < 0x800) b[0] = static_cast<char>(0xC0 | (cp >> 6)), b[1] = static_cast<char>(0x80 | (cp & 0x3F)), k = 2;
            else if (cp < 0x10000)
                b[0] = static_cast<char>(0xE0 | (cp >> 12)), b[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                b[2] = static_cast<char>(0x80 | (cp & 0x3F)), k = 3;
            else
                b[0] = static_cast<char>(0xF0 | (cp >> 18)), b[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                b[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), b[3] = static_cast<char>(0x80 | (cp & 0x3F)), k = 4;
            out.append(b, k);
            p++;
        } else {
            static const char kSigns[] = {'.', ',', '%', 0, '#', ';', 'e', '-'};
            bool done = false;
            if (!std::strncmp(p, "\xE2\x80\xB0", 3)) {
                out.append(declared[3]);
                p += 3;
                continue;
            }
            for (size_t k = 0; k < sizeof kSigns && !done; k++)
                if (kSigns[k] && *p == kSigns[k]) {
                    out.append(declared[k]);
                    p++;
                    done = true;
                }
            if (!done) out.append(p++, 1);
        }
    }
    return out.take();
}

// format-number's text: the picture engine, with exponents handled here.
// exact: the value's decimal text (an integer or decimal), or NULL.
char* format_number_text(const char* picture, double value, const char* exact,
                         const quorvel_number_format_symbols* symbols) {
    const char* end = picture + std::strlen(picture);
    const char* split = std::strchr(picture, ';');
    bool negative = exact ? exact[0] == '-' : std::signbit(value) && !std::isnan(value);
    const char* p = negative && split ? split + 1 : picture;
    const char* sub_end = split && !negative ? split : end;
    const char* e = exponent_at(p, sub_end);
    if (!e || (!exact && !std::isfinite(value))) return quorvel_format_number_exact(picture, symbols, value, exact);
    fn_digit_run run;
    if (!(exact ? fn_digit_run_of_text(exact, &run) : fn_digit_run_of_double(value, &run))) return nullptr;
    char* text = format_exponent(p, sub_end, e, run);
    if (!text || !negative || split) return text;
    // The derived negative form: a minus sign before the positive one.
    size_t n = std::strlen(text);
    char* out = static_cast<char*>(xpath_small_alloc(n + 2));
    if (out) {
        out[0] = symbols->minus_sign;
        std::memcpy(out + 1, text, n + 1);
    }
    xpath_small_free(text);
    return out;
}

}  // namespace

quorvel_xpath_result* fn_format_number_plain(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                             size_t count) {
    return fn_format_number_with(context, args, count, nullptr, nullptr);
}

quorvel_xpath_result* fn_format_number_with(quorvel_xpath_context* context, quorvel_xpath_ast_node** args,
                                            size_t count, fn_decimal_format_lookup lookup, void* data,
                                            bool any_as_number) {
    if (!context || count < 2 || count > 3) return nullptr;
    if (!args[0]) {
        xpath_context_fail(context, "NULL AST node");
        return nullptr;
    }
    // Atomized: an array gives its members.
    result* v = fn_atomized_items(context, evaluate_expr(context, args[0]));
    if (!v) return nullptr;
    double value = NAN;
    bool ok = true;
    // An integer or decimal is formatted from its exact digits (XPath 1.0
    // rules keep every number a double).
    char* exact = nullptr;
    if (v->kind == XPATH_NUMBER) {
        value = v->value.number;
        const char* type = xpath_numeric_type(v);
        if (!context->node_values_as_numbers && std::isfinite(value) &&
            (!std::strcmp(type, "xs:integer") || !std::strcmp(type, "xs:decimal"))) {
            exact = xpath_to_string(v);
            if (!exact) return xpath_result_free(v), oom(context);
        }
    } else if (v->kind == XPATH_NODESET) {
        bool many;
        const quorvel_node* item = single_item(v, &many);
        if (many) {
            ok = false;
        } else if (item) {
            const auto* carrier = item->kind == kXpathCarrierNode ? reinterpret_cast<const quorvel_xpath_carrier*>(item)
                                                                  : nullptr;
            bool tagged = carrier && carrier->length >= 2 && carrier->text[0] == kXpathTagMark;
            char tag = tagged ? carrier->text[1] : 0;
            bool number = tag == kXpathTagInteger || tag == kXpathTagDecimal || tag == kXpathTagDouble ||
                          (tag == kXpathTagFloat && carrier->length > 2 && carrier->text[2] != 'R' &&
                           carrier->text[2] != 'N');
            // Numbers, and untyped values read as doubles; strings are refused.
            ok = number || !carrier || tag == 'U' || tag == kXpathTagAttribute;
            if (ok) {
                char* t = get_node_text(item);
                if (!t) return xpath_result_free(v), oom(context);
                value = xpath_string_to_number(t);
                if (!std::strcmp(t, "INF")) value = INFINITY;
                if (!std::strcmp(t, "-INF")) value = -INFINITY;
                if ((tag == kXpathTagInteger || tag == kXpathTagDecimal) && !context->node_values_as_numbers &&
                    std::isfinite(value))
                    exact = t;
                else
                    xpath_small_free(t);
            }
        }
    } else {
        ok = false;
    }
    if (!ok && any_as_number && (v->kind != XPATH_NODESET || !v->value.nodeset || v->value.nodeset->count <= 1)) {
        value = quorvel_xpath_result_number(v);
        ok = true;
    }
    // A double or float zero keeps its sign ("-0"); integers and decimals
    // have no negative zero, and XPath 1.0 rules write none (as xsltproc).
    if (value == 0 && ok) {
        const char* type = xpath_numeric_type(v);
        if (context->node_values_as_numbers ||
            (type && (!std::strcmp(type, "xs:integer") || !std::strcmp(type, "xs:decimal"))))
            value = 0.0;
    }
    xpath_result_free(v);
    if (!ok) {
        xpath_small_free(exact);
        xpath_context_fail_code(context, "XPTY0004", "XPTY0004: format-number expects a number");
        return nullptr;
    }
    char* picture = nullptr;
    if (!string_argument(context, args[1], "format-number", true, &picture)) return xpath_small_free(exact), nullptr;
    quorvel_number_format_symbols symbols = kDefaultNumberFormatSymbols;
    char* name = nullptr;
    if (count == 3 && !string_argument(context, args[2], "format-number", false, &name)) {
        xpath_small_free(picture);
        xpath_small_free(exact);
        return nullptr;
    }
    // Without a caller's formats only the default one (no name) exists.
    bool known = lookup ? lookup(context, name, data, &symbols) : name == nullptr;
    if (!known) {
        xpath_context_fail_code(context, "FODF1280", "FODF1280: Unknown decimal format '%.100s'", name);
        xpath_small_free(name);
        xpath_small_free(picture);
        xpath_small_free(exact);
        return nullptr;
    }
    xpath_small_free(name);
    // The picture is read in the format's own symbols: it is rewritten in
    // the default ones (other text that looks like a default symbol kept
    // aside), formatted, and the result written back in the format's.
    char* canonical = canonical_picture(picture, symbols);
    xpath_small_free(picture);
    if (!canonical) return xpath_small_free(exact), oom(context);
    if (!valid_picture(canonical)) {
        char* shown = symbols_text(canonical, symbols, false);
        xpath_context_fail_code(context, "FODF1310", "FODF1310: Invalid picture for format-number: '%.100s'",
                                shown ? shown : canonical);
        xpath_small_free(shown);
        xpath_small_free(canonical);
        xpath_small_free(exact);
        return nullptr;
    }
    // Every digit of the family is a mandatory digit, as 0 is.
    for (char* p = canonical; *p; p++)
        if (*p >= '1' && *p <= '9') *p = '0';
    char* text = nullptr;
    if (!exact && std::isnan(value)) {
        text = copy_text(symbols.nan_text ? symbols.nan_text : "NaN");
    } else {
        quorvel_number_format_symbols engine = kDefaultNumberFormatSymbols;
        engine.infinity_text = kInfinityMark;
        char* made = format_number_text(canonical, value, exact, &engine);
        if (made) {
            text = symbols_text(made, symbols, true);
            xpath_small_free(made);
        }
    }
    xpath_small_free(canonical);
    xpath_small_free(exact);
    return text ? fn_string_result_take(context, text) : oom(context);
}
