// The pattern-language matcher of schema pattern facets and RELAX NG
// `pattern` parameters, run on the code-point matcher of the regular
// expression functions. A pattern is checked against this language's own
// syntax while it is rewritten into the function dialect: the whole value
// is matched (the rewrite anchors both ends), `^` and `$` are ordinary
// characters, groups do not capture, and what only the function dialect has
// (back-references, reluctant quantifiers, `(?:`, `\$`) is refused.
#include "xsd/xsd.h"

#include <cstring>

#include "core/core.h"
#include "xpath_functions/functions.h"

struct rre_program {
    xre_program* code;
    // One idle matcher kept for the next match, taken and put back with
    // atomic exchanges so concurrent callers never share one; a caller who
    // finds the slot empty makes its own.
    xre_matcher* spare;
};

namespace {

// Rewrites pattern into out (room for 3 * strlen + 8 bytes); false when the
// pattern is not in this language. Only the lexical differences are handled
// here; everything the two dialects share is checked by the compiler.
bool translate(const char* pattern, char* out, size_t& written) {
    const char* s = pattern;
    size_t o = 0;
    out[o++] = '^';
    out[o++] = '(';
    out[o++] = '?';
    out[o++] = ':';
    int class_depth = 0;         // nesting of classes and subtractions
    int group_depth = 0;         // open groups; a ')' must close one of them
    bool after_quantifier = false;  // the previous token was a quantifier
    bool class_start = false;       // just after '[' (a '^' here negates)
    while (*s) {
        char c = *s;
        if (c == '\\') {
            char e = s[1];
            if (e == '\0' || (e >= '0' && e <= '9') || e == '$') return false;
            if (e == 'p' || e == 'P') {
                // Copied up to its '}', as the compiler reads it, so that a
                // stray ']' or '^' inside the braces is not taken for syntax.
                const char* close = std::strchr(s, '}');
                if (!close || s[2] != '{') return false;
                size_t n = static_cast<size_t>(close - s) + 1;
                std::memcpy(out + o, s, n);
                o += n;
                s += n;
            } else {
                out[o++] = c;
                out[o++] = e;
                s += 2;
            }
            after_quantifier = false;
            class_start = false;
            continue;
        }
        if (class_depth > 0) {
            if (c == '[' && s > pattern && s[-1] == '-' && !class_start) {
                class_depth++;
                class_start = true;
                out[o++] = c;
                s++;
                continue;
            }
            if (c == ']' && !class_start) class_depth--;
            class_start = false;
            out[o++] = c;
            s++;
            continue;
        }
        switch (c) {
            case '[':
                class_depth = 1;
                class_start = true;
                out[o++] = c;
                break;
            case '^':
            case '$':
                out[o++] = '\\';
                out[o++] = c;
                break;
            case '(':
                if (s[1] == '?') return false;
                group_depth++;
                out[o++] = '(';
                out[o++] = '?';
                out[o++] = ':';
                break;
            case '?':
            case '*':
            case '+':
            case '}':
                if (after_quantifier && c == '?') return false;
                out[o++] = c;
                s++;
                after_quantifier = true;
                continue;
            case ')':
                // Unbalanced, it would close the group wrapped around the
                // whole pattern and let a later '(' be closed by its end.
                if (group_depth == 0) return false;
                group_depth--;
                out[o++] = c;
                break;
            default: out[o++] = c; break;
        }
        after_quantifier = false;
        s++;
    }
    if (group_depth != 0 || class_depth != 0) return false;
    out[o++] = ')';
    out[o++] = '$';
    out[o] = '\0';
    written = o;
    return true;
}

}  // namespace

rre_program* rre_compile(const char* pattern) {
    if (!pattern) return nullptr;
    size_t length = std::strlen(pattern);
    char* text = static_cast<char*>(quorvel_work_alloc(3 * length + 8));
    if (!text) return nullptr;
    size_t written = 0;
    xre_program* code = nullptr;
    if (translate(pattern, text, written)) code = xre_compile(text, written, nullptr, nullptr);
    quorvel_work_free(text);
    if (!code) return nullptr;
    rre_program* prog = static_cast<rre_program*>(quorvel_work_calloc(sizeof(rre_program)));
    if (!prog) {
        xre_free(code);
        return nullptr;
    }
    prog->code = code;
    return prog;
}

void rre_free(rre_program* program) {
    if (!program) return;
    xre_matcher_free(program->spare);
    xre_free(program->code);
    quorvel_work_free(program);
}

int rre_match(const rre_program* prog, const char* value, size_t length) {
    if (!prog || (!value && length)) return 0;
    if (length && std::memchr(value, '\0', length)) return 0;
    // The spare slot is the only state a match changes; the program itself
    // stays as compiled.
    xre_matcher** slot = const_cast<xre_matcher**>(&prog->spare);
    xre_matcher* m = __atomic_exchange_n(slot, nullptr, __ATOMIC_ACQUIRE);
    if (!m) m = xre_matcher_new(prog->code);
    if (!m) {
        xsd_lost_memory = true;
        return 0;
    }
    int64_t groups[2];
    xre_status status = XRE_OK;
    xre_begin_call(m);  // the kept matcher's budget is this match's alone
    int r = xre_search(m, value ? value : "", length, 0, groups, &status);
    if (r < 0 && status == XRE_NO_MEMORY) xsd_lost_memory = true;
    xre_matcher* empty = nullptr;
    if (!__atomic_compare_exchange_n(slot, &empty, m, false, __ATOMIC_RELEASE, __ATOMIC_RELAXED))
        xre_matcher_free(m);
    return r == 1 ? 1 : 0;
}

int rre_accepts(const char* pattern) {
    rre_program* prog = rre_compile(pattern);
    if (!prog) return 0;
    rre_free(prog);
    return 1;
}

int rng_regex_matches(const char* pattern, const char* value) {
    if (!pattern || !value) return 0;
    rre_program* prog = rre_compile(pattern);
    if (!prog) return 0;
    int r = rre_match(prog, value, std::strlen(value));
    rre_free(prog);
    return r;
}
