// The extension functions a transformation offers beside the XSLT ones:
// exslt:node-set (and node-set), regexp:test, regexp:match, regexp:replace,
// date:date-time and date:add. The regexp: functions use the library's
// XPath regular expressions (the matcher behind fn:matches); each distinct
// pattern is compiled once per run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dom/dom.h"
#include "xpath/xpath.h"
#include "xpath_functions/functions.h"
#include "xslt/xslt.h"

// Per-run state hung on the transform by cache_of: a singly linked list of compiled patterns,
// newest first, plus the scratch document that add_match_text fills. xslt_regex_cache_free
// releases the entries and this struct, but not the scratch document.
struct xslt_regex_cache {
    // Head of the list. xslt_regex_for pushes new entries at the front and searches the list in
    // order, comparing both the pattern and the matcher flags.
    xslt_regex_entry* entries;
    // Number of entries in the list. Once it reaches kRegexCacheCap, no more entries are added.
    size_t count;
    quorvel_document* scratch;  // listed in the run's temporary documents
};

// Patterns kept per run. Patterns taken from the data may all differ; past
// this many the rest are compiled for their one call, so the cache neither
// grows with the input nor makes each lookup slower.
constexpr size_t kRegexCacheCap = 64;

namespace {

// The transform travels as the context's function user data. A null context or null data yields
// null, which the regexp functions treat as having no cache.
quorvel_xslt_transform* transform_of(quorvel_xpath_context* context) {
    return context ? static_cast<quorvel_xslt_transform*>(context->function_user_data) : nullptr;
}

// Creates the cache on first use with zeroed fields. If that allocation fails, it returns null and
// callers work uncached with one-off entries.
xslt_regex_cache* cache_of(quorvel_xslt_transform* t) {
    if (!t) return nullptr;
    if (!t->regex_cache) t->regex_cache = static_cast<xslt_regex_cache*>(xslt_calloc(1, sizeof(xslt_regex_cache)));
    return t->regex_cache;
}

void release_local(xslt_regex_entry* e, xslt_regex_entry* local) { xslt_regex_release(e, local); }

// Flags the context as out of memory and returns null, the value every caller hands back for that
// failure.
quorvel_xpath_result* out_of_memory(quorvel_xpath_context* context) {
    xpath_context_fail_memory(context);
    return nullptr;
}

// Builds a node-set result around an empty set. On allocation failure it frees what it made, flags
// memory and returns null.
quorvel_xpath_result* empty_set_result(quorvel_xpath_context* context) {
    quorvel_xpath_node_set* set = xpath_nodeset_new();
    quorvel_xpath_result* r = set ? xpath_result_new(XPATH_NODESET) : nullptr;
    if (!r) {
        if (set) xpath_nodeset_free(set);
        xpath_context_fail_memory(context);
        return nullptr;
    }
    r->value.nodeset = set;
    return r;
}

// The two texts of a (string, pattern) call; false when either failed.
bool two_texts(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count, char** a, char** b) {
    *a = *b = nullptr;
    // Fewer than two arguments gives false with no failure recorded, so callers tell a short call
    // from a failed evaluation by checking count themselves.
    if (count < 2) return false;
    *a = fn_arg_string(context, arguments[0]);
    if (!*a) return false;
    *b = fn_arg_string(context, arguments[1]);
    // The first text is freed here so that on false both outputs are null and the caller has
    // nothing to free.
    if (!*b) {
        std::free(*a);
        *a = nullptr;
        return false;
    }
    return true;
}

// Reads a decimal integer as strtol does; false when there are no digits.
bool read_long(const char** p, long* out) {
    // strtol skips leading white space and takes an optional sign, so "-05" reads as -5. When no
    // digit is consumed, neither *out nor *p changes.
    char* end = nullptr;
    long v = std::strtol(*p, &end, 10);
    if (end == *p) return false;
    *out = v;
    *p = end;
    return true;
}

// Division rounded toward negative infinity, where C++ truncates. For floor_div(-1, 12), q starts
// at 0, the remainder -1 is nonzero and the signs differ, so q becomes -1. floor_div(13, 12) stays
// 1. date_add needs this so month totals below year zero still give a year and a month from 1 to
// 12.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
    return q;
}

}  // namespace

// exslt:node-set. A node-set value passes through unchanged; any other kind of value, or a call
// with no argument, gives an empty node-set.
quorvel_xpath_result* xslt_fn_node_set(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                       size_t count) {
    if (count < 1) return empty_set_result(context);
    // A null from evaluation is passed on as is.
    quorvel_xpath_result* value = fn_evaluate(context, arguments[0]);
    if (!value) return nullptr;
    if (value->kind != XPATH_NODESET) {
        xpath_result_free(value);
        return empty_set_result(context);
    }
    // The value is handed on whole: its set, its owned items and the
    // documents it keeps stay together.
    if (!value->value.nodeset) {
        // A node-set result may carry a null set, so an empty one is put in and callers can read
        // value->value.nodeset without a check.
        value->value.nodeset = xpath_nodeset_new();
        if (!value->value.nodeset) {
            xpath_result_free(value);
            xpath_context_fail_memory(context);
            return nullptr;
        }
    }
    return value;
}

namespace {

// The EXSLT flags of a regexp: call: 'g' (every match) is the call's own;
// 'i' goes to the matcher; other letters are ignored.
struct regexp_flags {
    // Set by 'g' and read only by match and replace. It never reaches the matcher, so it is not
    // part of the cache key.
    bool global = false;
    // Either "" or "i". It is passed as the flags string to xslt_regex_for, where it keys the
    // cache together with the pattern, so one pattern used with and without 'i' gives two entries.
    char matcher[2] = "";
};

// Reads the flags argument at index (absent: no flags); false when its
// evaluation failed.
bool read_flags(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments, size_t count, size_t index,
                regexp_flags* flags) {
    // A missing flags argument leaves the defaults and is not an error.
    if (index >= count) return true;
    char* text = fn_arg_string(context, arguments[index]);
    if (!text) return false;
    for (const char* p = text; *p; p++) {
        if (*p == 'g') flags->global = true;
        else if (*p == 'i') flags->matcher[0] = 'i';
    }
    std::free(text);
    return true;
}

// A text node holding input[from, to) in the run's scratch document, added
// to set; false when memory ran out.
bool add_match_text(quorvel_xslt_transform* t, quorvel_xpath_node_set* set, const char* input, int64_t from,
                    int64_t to) {
    // The text node lives in the run's own scratch document, not in whatever
    // result document is being built now: a stylesheet function's output
    // document, for one, is gone when it returns.
    quorvel_document* doc = xslt_run_scratch_document(t);
    // A negative from, as for a group that took no part in the match, gives an empty text node
    // rather than none, so group nodes keep their positions in the set.
    size_t length = from >= 0 && to >= from ? static_cast<size_t>(to - from) : 0;
    char* text = static_cast<char*>(xslt_alloc(length + 1));
    quorvel_node* node = nullptr;
    if (doc && text) {
        if (length) std::memcpy(text, input + from, length);
        text[length] = '\0';
        node = quorvel_text_node_create(doc, text);
    }
    xslt_free(text);
    // False both when no node could be made and when adding it to the set failed.
    return node && xpath_nodeset_add(set, node);
}

// Where the next search starts after a match [from, to): past an empty
// match by one character.
size_t next_start(const char* input, size_t length, int64_t from, int64_t to) {
    // Example: with input bytes C3 A9 and an empty match at 0, at moves to 1. It then skips A9,
    // whose top bits are 10, and ends at 2, so the next search never starts inside a UTF-8
    // character. At the end of input, at stays at length.
    size_t at = static_cast<size_t>(to);
    if (to == from && at < length) {
        at++;
        while (at < length && (static_cast<unsigned char>(input[at]) & 0xC0) == 0x80) at++;
    }
    return at;
}

}  // namespace

// regexp:test(string, regex, flags?)
quorvel_xpath_result* xslt_fn_regexp_test(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                          size_t count) {
    char *input, *pattern;
    // Fewer than two arguments gives false; a failed argument evaluation gives null.
    if (!two_texts(context, arguments, count, &input, &pattern)) return count < 2 ? fn_boolean_result(context, false) : nullptr;
    regexp_flags flags;
    if (!read_flags(context, arguments, count, 2, &flags)) {
        std::free(input);
        std::free(pattern);
        return nullptr;
    }
    // Filled with a one-off entry when the pattern is not kept in the cache; release_local frees
    // only that case.
    xslt_regex_entry local{};
    xslt_regex_entry* e = xslt_regex_for(transform_of(context), pattern, flags.matcher, &local);
    bool found = false;
    bool failed = !e;
    // A pattern that did not compile has no program and simply yields false.
    if (e && e->program) {
        int32_t groups = xre_group_count(e->program);
        // Room for the start and end of group 0, the whole match, and of each group: 2 × (groups +
        // 1) values, group g at 2g and 2g + 1.
        auto* offsets = static_cast<int64_t*>(quorvel_work_alloc(2 * (static_cast<size_t>(groups) + 1) * sizeof(int64_t)));
        xre_status status = XRE_OK;
        int r = offsets ? xre_search(e->matcher, input, std::strlen(input), 0, offsets, &status) : -1;
        found = r == 1;
        // Only a missing offsets buffer or the matcher's out-of-memory status count as failure;
        // other negative results read as no match.
        failed = r < 0 && (!offsets || status == XRE_NO_MEMORY);
        quorvel_work_free(offsets);
    }
    if (e) release_local(e, &local);
    std::free(input);
    std::free(pattern);
    if (failed) return out_of_memory(context);
    return fn_boolean_result(context, found);
}

// regexp:match(string, regex, flags?): without 'g' the whole match then
// each group's text; with 'g' every match.
quorvel_xpath_result* xslt_fn_regexp_match_v1(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                              size_t count) {
    char *input, *pattern;
    if (!two_texts(context, arguments, count, &input, &pattern)) return count < 2 ? empty_set_result(context) : nullptr;
    regexp_flags flags;
    if (!read_flags(context, arguments, count, 2, &flags)) {
        std::free(input);
        std::free(pattern);
        return nullptr;
    }
    quorvel_xslt_transform* t = transform_of(context);
    // The set exists before any search so each match is added as found. It is freed if anything
    // fails later.
    quorvel_xpath_result* result = empty_set_result(context);
    xslt_regex_entry local{};
    // Without a transform there is no scratch document to hold the match text, so no search is
    // made and the empty set is returned.
    xslt_regex_entry* e = result && t ? xslt_regex_for(t, pattern, flags.matcher, &local) : nullptr;
    bool failed = result && t && !e;
    if (e && e->program) {
        int32_t groups = xre_group_count(e->program);
        auto* offsets = static_cast<int64_t*>(quorvel_work_alloc(2 * (static_cast<size_t>(groups) + 1) * sizeof(int64_t)));
        failed = !offsets;
        const size_t length = std::strlen(input);
        size_t at = 0;
        // The test at <= length allows one last search at the very end, where an empty match can
        // still occur.
        while (offsets && !failed && at <= length) {
            xre_status status = XRE_OK;
            int r = xre_search(e->matcher, input, length, at, offsets, &status);
            if (r != 1) {
                failed = r < 0 && status == XRE_NO_MEMORY;
                break;
            }
            failed = !add_match_text(t, result->value.nodeset, input, offsets[0], offsets[1]);
            // Without 'g' only the first match is used: its whole text, then one node per group in
            // order. For example, "(a)(b)?" on "ac" gives "a", "a" and an empty node for the
            // unmatched second group.
            if (!flags.global) {
                for (int32_t g = 1; g <= groups && !failed; g++)
                    failed = !add_match_text(t, result->value.nodeset, input, offsets[2 * g], offsets[2 * g + 1]);
                break;
            }
            at = next_start(input, length, offsets[0], offsets[1]);
            // next_start cannot move past length, so without this stop an empty match at the end
            // would be found again forever.
            if (offsets[1] == offsets[0] && static_cast<size_t>(offsets[1]) >= length) break;
        }
        quorvel_work_free(offsets);
    }
    if (e) release_local(e, &local);
    std::free(input);
    std::free(pattern);
    if (failed) {
        if (result) xpath_result_free(result);
        return out_of_memory(context);
    }
    return result;
}

// regexp:replace(string, regex, flags, replacement): the first match, or
// with 'g' every match, replaced; $N in the replacement is group N.
quorvel_xpath_result* xslt_fn_regexp_replace_v1(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                                size_t count) {
    // The replacement is the fourth argument, so a call without it gives an empty string.
    if (count < 4) return fn_string_result_copy(context, "", 0);
    char *input, *pattern;
    if (!two_texts(context, arguments, count, &input, &pattern)) return nullptr;
    regexp_flags flags;
    // The replacement is read only after the flags were read, so a null here covers either
    // failure.
    char* replacement = read_flags(context, arguments, count, 2, &flags) ? fn_arg_string(context, arguments[3]) : nullptr;
    if (!replacement) {
        std::free(input);
        std::free(pattern);
        return nullptr;
    }
    xslt_regex_entry local{};
    xslt_regex_entry* e = xslt_regex_for(transform_of(context), pattern, flags.matcher, &local);
    quorvel_xpath_result* result = nullptr;
    bool failed = !e;
    // A pattern that did not compile gives an empty string, not the input.
    if (e && !e->program) {
        result = fn_string_result_copy(context, "", 0);
    } else if (e) {
        int32_t groups = xre_group_count(e->program);
        size_t slots = 2 * (static_cast<size_t>(groups) + 1);
        auto* offsets = static_cast<int64_t*>(quorvel_work_alloc(slots * sizeof(int64_t)));
        size_t length = std::strlen(input);
        fn_text out;
        // copied marks how much of the input has been written to out. The text between copied and
        // each match start goes out before the replacement.
        size_t at = 0, copied = 0;
        failed = !offsets;
        while (offsets && !failed && at <= length) {
            xre_status status = XRE_OK;
            int found = xre_search(e->matcher, input, length, at, offsets, &status);
            if (found != 1) {
                failed = found < 0;
                break;
            }
            out.append(input + copied, static_cast<size_t>(offsets[0]) - copied);
            for (const char* r = replacement; *r; r++) {
                // $ with one digit names group N, and a second digit is literal, so "$12" is group
                // 1 then "2". A $ not followed by a digit is copied as is. A group above the
                // count, or one that took no part, inserts nothing.
                if (r[0] == '$' && r[1] >= '0' && r[1] <= '9') {
                    int32_t g = r[1] - '0';
                    if (g <= groups && offsets[2 * g] >= 0)
                        out.append(input + offsets[2 * g], static_cast<size_t>(offsets[2 * g + 1] - offsets[2 * g]));
                    r++;
                    continue;
                }
                out.append(*r);
            }
            copied = static_cast<size_t>(offsets[1]);
            // Without 'g' only the first match is replaced; the rest of the input is appended
            // after the loop.
            if (!flags.global) break;
            at = next_start(input, length, offsets[0], offsets[1]);
            // After an empty match, next_start skips one character, which is copied unchanged
            // here. Example: if "x*" with replacement "-" matches empty at each position of "ab",
            // out grows "-", "a", "-", "b", then a last "-" at the end, giving "-a-b-".
            if (at > copied) {
                out.append(input + copied, at - copied);
                copied = at;
            }
            // The same end-of-input stop as in regexp:match, for the same reason.
            if (offsets[1] == offsets[0] && static_cast<size_t>(offsets[1]) >= length) break;
        }
        if (!failed) {
            out.append(input + copied, length - copied);
            char* text = out.take();
            failed = !text;
            if (text) result = fn_string_result_take(context, text);
        }
        quorvel_work_free(offsets);
    }
    if (e) release_local(e, &local);
    std::free(input);
    std::free(pattern);
    std::free(replacement);
    if (failed && !result) return out_of_memory(context);
    return result;
}

// date:date-time. Returns the current UTC time as YYYY-MM-DDThh:mm:ssZ, taken from time() and
// gmtime_r, and ignores its arguments. If time() returns -1 or gmtime_r fails, the fixed epoch
// string is returned instead.
quorvel_xpath_result* xslt_fn_date_datetime(quorvel_xpath_context* context, quorvel_xpath_ast_node**, size_t) {
    char buffer[64];
    std::time_t now = std::time(nullptr);
    struct tm parts;
    if (now != static_cast<std::time_t>(-1) && gmtime_r(&now, &parts))
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    else
        std::snprintf(buffer, sizeof buffer, "1970-01-01T00:00:00Z");
    return fn_string_result_copy(context, buffer, std::strlen(buffer));
}

// date:add. Takes a date given as a year, year-month or full date, plus a duration in years,
// months, weeks and days. Time parts of the duration are not applied, and input that cannot be
// read gives an empty string.
quorvel_xpath_result* xslt_fn_date_add(quorvel_xpath_context* context, quorvel_xpath_ast_node** arguments,
                                       size_t count) {
    char *date, *duration;
    if (!two_texts(context, arguments, count, &date, &duration)) return count < 2 ? fn_string_result_copy(context, "", 0) : nullptr;
    quorvel_xpath_result* result = nullptr;
    long year = 0, month = 1, day = 1;
    // A duration must start with 'P'; anything else gives an empty string.
    bool has_day = false, ok = duration[0] == 'P';
    const char* p = date;
    if (ok) {
        // A leading '-' marks a year before zero. It is consumed here and applied to the year
        // after reading.
        bool negative = *p == '-';
        if (negative) p++;
        ok = read_long(&p, &year);
        if (negative) year = -year;
    }
    // Month and day are optional. A missing one stays 1, and only a day that was read sets
    // has_day.
    if (ok && *p == '-') {
        const char* q = p + 1;
        if (read_long(&q, &month)) {
            p = q;
            if (*p == '-') {
                q = p + 1;
                if (read_long(&q, &day)) has_day = true;
            }
        }
    }
    // Limits keep every sum below in range; such dates are not dates.
    const long kLimit = 100000000L;
    if (ok && (year > kLimit || year < -kLimit || month > kLimit || month < -kLimit || day > kLimit || day < -kLimit))
        ok = false;
    int64_t months = 0, days = 0;
    // A duration starting "PT" adds nothing. Example: "P1Y2M3DT4H" gives months = 12 + 2 = 14 and
    // days = 3, and reading stops at T.
    if (ok && duration[1] != 'T') {
        const char* d = duration + 1;
        long n = 0;
        // Each number must be followed by a designator. An unknown one stops reading, keeping what
        // was summed so far. strtol takes a sign, so "P-1M" goes back one month, and a bare "P"
        // adds nothing.
        while (*d && read_long(&d, &n)) {
            if (n > kLimit || n < -kLimit) {
                ok = false;
                break;
            }
            char designator = *d;
            if (designator == 'Y') months += static_cast<int64_t>(n) * 12;
            else if (designator == 'M') months += n;
            else if (designator == 'W') days += static_cast<int64_t>(n) * 7;
            else if (designator == 'D') days += n;
            else break;
            d++;
            if (*d == 'T') break;
        }
    }
    if (!ok) {
        result = fn_string_result_copy(context, "", 0);
    } else {
        int64_t y = year, m = month, dd = day;
        // Months are added to a month count since year zero. Month 11 of year Y plus 3 gives 12Y +
        // 10 + 3 = 12Y + 13, which is year Y + 1, month 2.
        if (months) {
            int64_t total = y * 12 + (m - 1) + months;
            y = floor_div(total, 12);
            m = total - y * 12 + 1;
        }
        // Count from the first of the month so that out-of-range days and
        // months roll into the next units.
        int64_t base_total = y * 12 + (m - 1);
        // Done even when no months were added, so an input month 13 becomes month 1 of the next
        // year.
        int64_t by = floor_div(base_total, 12);
        int64_t bm = base_total - by * 12 + 1;
        // The day is taken as an offset from the first of the month, with the duration's days
        // added on top. Day 31 plus 10 days becomes the first plus 40 days.
        int64_t count_days = h_days_from_civil(by, bm, 1) + (dd - 1) + days;
        int ry = 0, rm = 0, rd = 0;
        h_civil_from_days(count_days, &ry, &rm, &rd);
        char buffer[64];
        // The year-month form is kept only when the input had no day and the result falls on a
        // first. Adding "P1M" to "YYYY-MM" stays year-month, while days that move off the first
        // give a full date.
        if (has_day || rd != 1)
            std::snprintf(buffer, sizeof buffer, "%04ld-%02u-%02u", static_cast<long>(ry), static_cast<unsigned>(rm),
                          static_cast<unsigned>(rd));
        else
            std::snprintf(buffer, sizeof buffer, "%04ld-%02u", static_cast<long>(ry), static_cast<unsigned>(rm));
        result = fn_string_result_copy(context, buffer, std::strlen(buffer));
    }
    std::free(date);
    std::free(duration);
    return result;
}

// Returns the run's single scratch document, creating it on the first call and afterwards
// returning the copy held in the cache struct. It is pushed onto t->temp_docs, the run's list of
// temporary documents. Null when the transform, the cache or an allocation is missing.
quorvel_document* xslt_run_scratch_document(quorvel_xslt_transform* t) {
    xslt_regex_cache* cache = cache_of(t);
    if (!cache) return nullptr;
    if (cache->scratch) return cache->scratch;
    quorvel_document* doc = quorvel_document_create();
    auto* entry = doc ? static_cast<xslt_temp_doc*>(quorvel_work_alloc(sizeof(xslt_temp_doc))) : nullptr;
    if (!entry) {
        if (doc) quorvel_document_free(doc);
        return nullptr;
    }
    entry->document = doc;
    entry->next = t->temp_docs;
    t->temp_docs = entry;
    cache->scratch = doc;
    return doc;
}

// Returns a compiled matcher for a pattern and matcher flags. That is a cached entry matching both
// strings, else a new entry put in the cache. Else, when the cache is missing or full or an entry
// cannot be allocated, it returns *local filled as a one-off. Null only when memory runs out
// compiling or making the matcher, and every result must go back through xslt_regex_release with
// the same local.
xslt_regex_entry* xslt_regex_for(quorvel_xslt_transform* t, const char* pattern, const char* flags,
                                 xslt_regex_entry* local) {
    if (!flags) flags = "";
    xslt_regex_cache* cache = cache_of(t);
    if (cache)
        for (xslt_regex_entry* e = cache->entries; e; e = e->next)
            if (!std::strcmp(e->pattern, pattern) && !std::strcmp(e->flags, flags)) {
                // Each call that asks for the kept matcher has its own step budget.
                if (e->matcher) xre_begin_call(e->matcher);
                return e;
            }
    xre_status status = XRE_OK;
    xre_program* program = xre_compile(pattern, std::strlen(pattern), flags, &status);
    // Any other compile failure is not an error. The entry gets a null program and is still cached
    // when there is room, so a bad pattern is not recompiled and each caller returns its no-match
    // value.
    if (!program && status == XRE_NO_MEMORY) return nullptr;
    xre_matcher* matcher = program ? xre_matcher_new(program) : nullptr;
    if (program && !matcher) {
        xre_free(program);
        return nullptr;
    }
    // Pattern and flags share one allocation, the flags after the pattern.
    const size_t pattern_length = std::strlen(pattern), flags_length = std::strlen(flags);
    // Once count reaches kRegexCacheCap no entry is allocated and each new pattern takes the
    // one-off path.
    auto* e = cache && cache->count < kRegexCacheCap
                  ? static_cast<xslt_regex_entry*>(xslt_alloc(sizeof(xslt_regex_entry)))
                  : nullptr;
    auto* copy = e ? static_cast<char*>(xslt_alloc(pattern_length + flags_length + 2)) : nullptr;
    if (!e || !copy) {
        // No cache: the caller uses (and frees) a one-off entry.
        xslt_free(e);
        *local = xslt_regex_entry{nullptr, nullptr, program, matcher, nullptr};
        return local;
    }
    std::memcpy(copy, pattern, pattern_length + 1);
    std::memcpy(copy + pattern_length + 1, flags, flags_length + 1);
    *e = xslt_regex_entry{copy, copy + pattern_length + 1, program, matcher, cache->entries};
    cache->entries = e;
    cache->count++;
    return e;
}

// Frees the matcher and program only for a one-off entry; cached entries stay until
// xslt_regex_cache_free.
void xslt_regex_release(xslt_regex_entry* e, xslt_regex_entry* local) {
    if (e != local) return;
    if (local->matcher) xre_matcher_free(local->matcher);
    if (local->program) xre_free(local->program);
}

// Frees every cached entry with its matcher, program and pattern block, then the cache itself. It
// clears t->regex_cache so a later cache_of starts fresh, and leaves the scratch document alone.
void xslt_regex_cache_free(quorvel_xslt_transform* t) {
    xslt_regex_cache* cache = t->regex_cache;
    if (!cache) return;
    for (xslt_regex_entry* e = cache->entries; e;) {
        xslt_regex_entry* next = e->next;
        if (e->matcher) xre_matcher_free(e->matcher);
        if (e->program) xre_free(e->program);
        // pattern is the start of the block that also holds the flags, so this one free releases
        // both.
        xslt_free(e->pattern);
        xslt_free(e);
        e = next;
    }
    xslt_free(cache);
    t->regex_cache = nullptr;
}

