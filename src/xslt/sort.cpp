// Sorting of the items xsl:apply-templates (and the other instructions with
// xsl:sort children) process: every key is evaluated once per item into a
// key table, then a stable merge sort orders the item indexes, so equal
// items keep their input order and large selections sort in O(n log n).
#include <cstdlib>
#include <cstring>

#include "core/merge_sort.h"
#include "core/utf8.h"
#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

namespace {

struct sort_key_value {
    char* text;       // owned; NULL counts as ""
    double number;    // numeric keys, and typed numbers
    int32_t is_number;
    char typed;       // one typed number or point in time (number stands for it): see xslt_typed_number
    bool empty;       // the key is the empty sequence
};

}  // namespace

char xslt_typed_number(const quorvel_xpath_result* r, double* out) {
    if (r->kind == XPATH_NUMBER) {
        *out = r->value.number;
        return 'n';
    }
    if (r->kind == XPATH_STRING && r->type_name) {
        // One typed value held as its text.
        const char* type = r->type_name;
        const char tag = !std::strcmp(type, "xs:dateTime") ? 'T' : !std::strcmp(type, "xs:date") ? kXpathTagEmpty
                         : !std::strcmp(type, "xs:time") ? 't' : 0;
        int64_t whole = 0;
        double fraction = 0;
        if (!tag || !xpath_typed_instant(tag, r->value.string ? r->value.string : "", &whole, &fraction)) return 0;
        *out = static_cast<double>(whole) + fraction;
        return tag;
    }
    if (r->kind != XPATH_NODESET || !r->value.nodeset || r->value.nodeset->count != 1) return 0;
    const quorvel_node* n = r->value.nodeset->items[0];
    if (reinterpret_cast<uintptr_t>(n) <= kXpathLowestItem || n->kind != kXpathCarrierNode) return 0;
    const auto* c = reinterpret_cast<const quorvel_xpath_carrier*>(n);
    if (!c->text || c->length < 2 || c->text[0] != kXpathTagMark) return 0;
    const char tag = c->text[1];
    if (tag == kXpathTagInteger || tag == kXpathTagDecimal || tag == kXpathTagFloat || tag == kXpathTagDouble) {
        *out = xpath_string_to_number(c->text + 2);
        return 'n';
    }
    // Dates, dateTimes and times in different zones compare by the instant
    // they name, not by their text.
    if (tag == 'T' || tag == kXpathTagEmpty || tag == 't') {
        int64_t whole = 0;
        double fraction = 0;
        if (!xpath_typed_instant(tag, c->text + 2, &whole, &fraction)) return 0;
        *out = static_cast<double>(whole) + fraction;
        return tag;
    }
    return 0;
}

namespace {

// The code point at *p (a byte of ill-formed UTF-8 stands for itself),
// *p moved past it.
uint32_t next_code_point(const unsigned char** p) {
    size_t bad = 0;
    const size_t n = quorvel_utf8_sequence(*p, 4, &bad);
    if (!n) return *(*p)++;
    uint32_t cp = quorvel_utf8_decode(*p, n);
    *p += n;
    return cp;
}

// The simple lower-case partner of a code point (itself where it has none).
uint32_t lower_of(uint32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    size_t lo = 0, hi = kXpathCaseMappingCount;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kXpathCaseMappings[mid].code_point < cp) lo = mid + 1;
        else hi = mid;
    }
    return lo < kXpathCaseMappingCount && kXpathCaseMappings[lo].code_point == cp ? kXpathCaseMappings[lo].lower : cp;
}

}  // namespace

int xslt_compare_sort_texts(const char* a, const char* b, int32_t case_order) {
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    if (case_order < 0) return sign(std::strcmp(a, b));
    // A total order: the texts without case first, letters of every script
    // folded by their lower-case partners, and only texts equal but for
    // case in the order case-order asks.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    const unsigned char* first_p = nullptr;  // where the texts first differ in case
    const unsigned char* first_q = nullptr;
    while (*p && *q) {
        const unsigned char* at_p = p;
        const unsigned char* at_q = q;
        uint32_t x = *p < 0x80 ? *p++ : next_code_point(&p);
        uint32_t y = *q < 0x80 ? *q++ : next_code_point(&q);
        if (x == y) continue;
        uint32_t fx = lower_of(x), fy = lower_of(y);
        if (fx != fy) return fx < fy ? -1 : 1;
        if (!first_p) {
            first_p = at_p;
            first_q = at_q;
        }
    }
    if (*p || *q) return *p ? 1 : -1;
    if (!first_p) return 0;
    // The first letter that differs in case decides: an upper-case one (a
    // letter with a lower-case partner other than itself) comes first for
    // upper-first, last for lower-first.
    const uint32_t x = next_code_point(&first_p), y = next_code_point(&first_q);
    const bool upper_x = lower_of(x) != x, upper_y = lower_of(y) != y;
    if (upper_x == upper_y) return x < y ? -1 : 1;  // title and upper case forms: by code point
    return (upper_x ? -1 : 1) * (case_order ? 1 : -1);
}

namespace {

// A number key is read as number() reads it: a text that is not wholly a
// number is NaN, and NaN sorts before every number.
void read_number(sort_key_value* k) {
    double v = xpath_string_to_number(k->text ? k->text : "");
    k->is_number = v == v;
    k->number = v;
}

int compare_numbers(const sort_key_value& a, const sort_key_value& b) {
    if (!a.is_number || !b.is_number) return a.is_number - b.is_number;
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

// Two typed numbers: NaN first (equal among themselves), then by value.
int compare_typed_numbers(const sort_key_value& a, const sort_key_value& b) {
    const bool a_nan = a.number != a.number, b_nan = b.number != b.number;
    if (a_nan || b_nan) return static_cast<int>(b_nan) - static_cast<int>(a_nan);
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

// Whether text is a language tag xml:lang allows (letters, then groups of
// letters and digits after hyphens, each of 1 to 8), or empty.
bool language_tag(const char* text) {
    if (!*text) return true;
    const char* p = text;
    for (bool first = true;; first = false) {
        size_t n = 0;
        while (n < 9 && (std::isalpha(static_cast<unsigned char>(p[n])) ||
                         (!first && std::isdigit(static_cast<unsigned char>(p[n])))))
            n++;
        if (n < 1 || n > 8) return false;
        p += n;
        if (!*p) return true;
        if (*p++ != '-') return false;
    }
}

}  // namespace

bool xslt_sort_value_allowed(const char* attribute, const char* value) {
    if (!std::strcmp(attribute, "order")) return !std::strcmp(value, "ascending") || !std::strcmp(value, "descending");
    if (!std::strcmp(attribute, "case-order"))
        return !std::strcmp(value, "upper-first") || !std::strcmp(value, "lower-first");
    // data-type: the two this library sorts by, or a prefixed name (another
    // processor's own type), which sorts as text.
    if (!std::strcmp(attribute, "data-type"))
        return !std::strcmp(value, "text") || !std::strcmp(value, "number") ||
               (std::strchr(value, ':') && value[0] != ':');
    if (!std::strcmp(attribute, "lang")) return language_tag(value);
    return true;
}

bool xslt_sort_settings_of(quorvel_xslt_transform* t, const quorvel_xslt_sort_key* k, quorvel_node* context,
                           xslt_sort_settings* out) {
    *out = xslt_sort_settings{k->numeric, k->descending, k->case_order};
    bool ok = true;
    auto value = [&](const char* avt, const char* attribute, auto&& use) {
        if (!ok || !avt) return;
        char* v = eval_avt(t, avt, context);
        if (!v) {
            ok = false;
            return;
        }
        // The value as given, blanks around it apart.
        char* start = v;
        while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r') start++;
        size_t n = std::strlen(start);
        while (n && (start[n - 1] == ' ' || start[n - 1] == '\t' || start[n - 1] == '\n' || start[n - 1] == '\r'))
            n--;
        start[n] = '\0';
        if (xslt_sort_value_allowed(attribute, start)) {
            use(start);
        } else {
            xslt_fail(t, "XTDE0030: xsl:sort %s=\"%.80s\" is not a value it may take", attribute, start);
            ok = false;
        }
        std::free(v);
    };
    value(k->order_avt, "order", [&](const char* v) { out->descending = std::strcmp(v, "descending") == 0; });
    value(k->data_type_avt, "data-type", [&](const char* v) { out->numeric = std::strcmp(v, "number") == 0; });
    value(k->case_order_avt, "case-order",
          [&](const char* v) { out->case_order = std::strcmp(v, "upper-first") == 0 ? 1 : 0; });
    value(k->lang_avt, "lang", [](const char*) {});
    if (ok && k->collation) {
        // Only the collations strings are compared with may be asked for.
        char* uri = eval_avt(t, k->collation, context);
        if (!uri) return false;
        if (!xslt_collation_known(uri)) {
            xslt_fail(t, "FOCH0002: xsl:sort collation \"%.200s\" is not supported", uri);
            ok = false;
        }
        std::free(uri);
        // A collation orders the texts itself: case-order has no say then.
        out->case_order = -1;
    }
    return ok;
}

char* string_value_deep(const quorvel_node* node) {
    if (!node) return nullptr;
    if (node->kind == QUORVEL_NODE_TEXT || node->kind == QUORVEL_NODE_CDATA) return get_node_text(node);
    size_t length = 0, capacity = 64;
    char* out = static_cast<char*>(std::malloc(capacity));
    if (!out) return nullptr;
    out[0] = '\0';
    if (node->kind != QUORVEL_NODE_ELEMENT) return out;
    // A walk by links (no recursion): down to first children, across, and up.
    const quorvel_node* top = node;
    const quorvel_node* n = quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(node));
    while (n) {
        if (n->kind == QUORVEL_NODE_TEXT || n->kind == QUORVEL_NODE_CDATA) {
            const char* s = n->kind == QUORVEL_NODE_TEXT
                                ? quorvel_text_get_content(reinterpret_cast<const quorvel_text*>(n))
                                : reinterpret_cast<const quorvel_comment*>(n)->content;
            size_t add = s ? std::strlen(s) : 0;
            if (length + add + 1 > capacity) {
                while (length + add + 1 > capacity) capacity *= 2;
                char* grown = static_cast<char*>(std::realloc(out, capacity));
                if (!grown) {
                    std::free(out);
                    return nullptr;
                }
                out = grown;
            }
            if (add) std::memcpy(out + length, s, add);
            length += add;
            out[length] = '\0';
        }
        const quorvel_node* child =
            n->kind == QUORVEL_NODE_ELEMENT ? quorvel_elem_first_child_raw(reinterpret_cast<const quorvel_element*>(n))
                                            : nullptr;
        if (child) {
            n = child;
            continue;
        }
        while (n && n != top) {
            if (const quorvel_node* next = quorvel_node_next_raw(n)) {
                n = next;
                break;
            }
            n = quorvel_node_parent_raw(n);
            if (n == top) n = nullptr;
        }
    }
    return out;
}

bool xslt_sort_items(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node** items,
                     size_t count, quorvel_node* context) {
    if (!instr || !instr->sorts || count < 2) return true;
    size_t spec_count = 0;
    for (const quorvel_xslt_sort_key* k = instr->sorts; k; k = k->next) spec_count++;
    if (count > SIZE_MAX / sizeof(sort_key_value) / spec_count) return false;
    auto* keys = static_cast<sort_key_value*>(quorvel_work_calloc(count * spec_count * sizeof(sort_key_value)));
    auto* order = static_cast<size_t*>(quorvel_work_alloc(count * sizeof(size_t)));
    auto* settings = static_cast<xslt_sort_settings*>(quorvel_work_alloc(spec_count * sizeof(xslt_sort_settings)));
    if (!keys || !order || !settings) {
        quorvel_work_free(keys);
        quorvel_work_free(order);
        quorvel_work_free(settings);
        return false;
    }
    {
        size_t s = 0;
        for (const quorvel_xslt_sort_key* k = instr->sorts; k; k = k->next, s++)
            if (!xslt_sort_settings_of(t, k, context, &settings[s])) {
                quorvel_work_free(keys);
                quorvel_work_free(order);
                quorvel_work_free(settings);
                return false;
            }
    }
    // Keys: each item is the context node and the current node of its own
    // keys, position and size those of the sorted sequence.
    size_t saved_position = t->position, saved_size = t->size;
    bool lost = false;  // a key's text could not be copied: the order would be wrong
    const bool typed = t->stylesheet && t->stylesheet->version >= 2;
    t->size = count;
    for (size_t i = 0; i < count; i++) {
        order[i] = i;
        t->position = i + 1;
        size_t s = 0;
        for (const quorvel_xslt_sort_key* k = instr->sorts; k; k = k->next, s++) {
            sort_key_value& v = keys[i * spec_count + s];
            if (k->select || k->content) {
                quorvel_xpath_ns_set* saved_ns = t->ns_set;
                if (k->ns_set) t->ns_set = k->ns_set;
                quorvel_xpath_result* r =
                    k->select ? xslt_eval(t, k->select, items[i]) : xslt_capture_sequence(t, k->content, items[i]);
                t->ns_set = saved_ns;
                // A key that could not be computed or copied leaves the
                // order unknown: the sort fails rather than guess.
                if (!r) {
                    lost = true;
                } else {
                    // Key texts live in the run's own memory, so that a
                    // refused allocation of theirs fails the sort.
                    char* text = k->select ? quorvel_xpath_result_string(r) : nullptr;
                    char* joined = k->select ? nullptr : value_of_string(t, r);
                    v.text = text ? xslt_strdup(text) : xslt_own_text(joined);
                    if (!v.text) lost = true;
                    if (text) quorvel_free_string(text);
                    if (typed && k->no_data_type) {
                        v.typed = xslt_typed_number(r, &v.number);
                        v.empty = quorvel_xpath_result_count(r) == 0;
                    }
                    quorvel_xpath_result_free(r);
                }
            } else {
                char* text = get_node_text(items[i]);
                if (!text) text = string_value_deep(items[i]);
                v.text = xslt_own_text(text);
                if (!v.text) lost = true;
            }
            if (settings[s].numeric) read_number(&v);
        }
    }
    t->position = saved_position;
    t->size = saved_size;
    // Typed keys of one sort key compare only within one type: a number
    // beside a string or a date cannot be ordered (XTDE1030).
    if (typed && !lost) {
        size_t s = 0;
        for (const quorvel_xslt_sort_key* k = instr->sorts; k && !lost; k = k->next, s++) {
            if (!k->no_data_type || settings[s].numeric) continue;
            bool seen = false;
            char first = 0;
            for (size_t i = 0; i < count; i++) {
                const sort_key_value& v = keys[i * spec_count + s];
                if (v.empty) continue;
                if (!seen) {
                    seen = true;
                    first = v.typed;
                } else if (v.typed != first) {
                    xslt_fail(t, "XTDE1030: xsl:sort: the sort keys are of types that cannot be compared");
                    lost = true;
                    break;
                }
            }
        }
    }
    auto less = [&](size_t a, size_t b) {
        size_t s = 0;
        for (const quorvel_xslt_sort_key* k = instr->sorts; k; k = k->next, s++) {
            const sort_key_value& x = keys[a * spec_count + s];
            const sort_key_value& y = keys[b * spec_count + s];
            const xslt_sort_settings& how = settings[s];
            int c = how.numeric ? compare_numbers(x, y)
                    : x.typed && x.typed == y.typed ? compare_typed_numbers(x, y)
                                                    : xslt_compare_sort_texts(x.text ? x.text : "", y.text ? y.text : "",
                                                                              how.case_order);
            if (how.descending) c = -c;
            if (c) return c < 0;
        }
        return false;
    };
    bool sorted = !lost && quorvel_merge_sort(order, count, less);
    if (sorted) {
        // Apply the permutation through the key table's scratch: the items
        // are copied out once, then written back in order.
        auto* copy = static_cast<quorvel_node**>(quorvel_work_alloc(count * sizeof(quorvel_node*)));
        if (copy) {
            std::memcpy(copy, items, count * sizeof(quorvel_node*));
            for (size_t i = 0; i < count; i++) items[i] = copy[order[i]];
            quorvel_work_free(copy);
        } else {
            sorted = false;
        }
    }
    for (size_t i = 0; i < count * spec_count; i++) xslt_free(keys[i].text);
    quorvel_work_free(keys);
    quorvel_work_free(order);
    quorvel_work_free(settings);
    return sorted;
}
