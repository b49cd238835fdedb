// The lenient DTD declaration parser: entity, element, attribute-list and
// notation declarations, comments, conditional sections and parameter-entity
// references, with a caller's loader for external parameter entities.
// Called for stand-alone DTDs, external subsets and the document parser's
// internal subsets. Nothing here recurses on input: nested INCLUDE sections
// and re-parsed substitution texts are frames on an explicit stack, and all
// text produced by parameter-entity substitution is counted against the
// DTD's expansion allowance (dtd_expansion_limit, shared with general-entity
// expansion), so hostile input ends in has_error, never in a stack overflow
// or unbounded memory. Before a declaration is substituted, the size it
// would reach is measured from sizes remembered per entity and level, so a
// nest of references that would pass the allowance is refused before any of
// it is built: the work stays linear in the text actually made.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/small_stack.h"
#include "core/utf8.h"
#include "parser/parser.h"

namespace {

// Parameter-entity references are followed down to this level; deeper ones
// stay as written (top level) or unreplaced (inside declarations).
constexpr int kMaxPeLevel = 15;
constexpr size_t kMaxPeName = 127;

// quorvel_dtd_entity::open bits: the entity's text is being parsed as a
// frame, or being measured or substituted into a declaration. A reference
// to an entity with either bit set is a recursion.
constexpr int kOpenFrame = 1;
constexpr int kOpenSubstituting = 2;

}  // namespace

thread_local uint64_t dtd_pe_steps = 0;

// Sizes of one parameter entity's replacement text once substituted from a
// level on, valid while the DTD's entity generation is unchanged; and where
// the substitution being made holds that text already, valid for the
// substitution whose number is in made_in.
struct dtd_pe_memo {
    uint32_t generation[kMaxPeLevel + 2];
    size_t size[kMaxPeLevel + 2];
    uint32_t made_in[kMaxPeLevel + 2];
    size_t made_at[kMaxPeLevel + 2];
};

namespace {

char kCdataType[] = "CDATA";

// White space as isspace sees it in the POSIX locale.
inline bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ASCII letters and digits, '-', '.', ':', '_' and every byte from 0x80.
inline bool is_name_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == ':' || c == '_' || c >= 0x80;
}

// A name a start tag could carry: it starts with a letter, '_' or a byte
// from 0x80, and a colon in it leaves neither side empty. Declarations for
// anything else are dropped: their defaults would put attributes in the tree
// that no writer can put out as XML.
inline bool is_attribute_name(const char* name) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80)) return false;
    size_t n = std::strlen(name);
    return name[n - 1] != ':';
}

inline const char* skip_space(const char* p, const char* end) {
    while (p < end && is_space(static_cast<unsigned char>(*p))) p++;
    return p;
}

inline bool starts_with(const char* p, const char* end, const char* word, size_t n) {
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
}
#define STARTS_WITH(p, end, literal) starts_with(p, end, literal, sizeof(literal) - 1)

inline const char* find_byte(const char* p, const char* end, char c) {
    return p < end ? static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p))) : nullptr;
}

inline const char* find_text(const char* p, const char* end, const char* needle, size_t n) {
    if (p >= end) return nullptr;
    return static_cast<const char*>(memmem(p, static_cast<size_t>(end - p), needle, n));
}

// The "]]>" that closes the conditional section whose content starts at p:
// every "<![" opens one more level, every "]]>" closes one.
const char* section_end(const char* p, const char* end) {
    int depth = 1;
    while (end - p >= 3) {
        if (p[0] == '<' && p[1] == '!' && p[2] == '[') {
            depth++;
            p += 3;
        } else if (p[0] == ']' && p[1] == ']' && p[2] == '>') {
            if (--depth == 0) return p;
            p += 3;
        } else {
            p++;
        }
    }
    return nullptr;
}

// A run of text being parsed: the document's subset, an INCLUDE section's
// content, or a text made by parameter-entity substitution.
struct parse_frame {
    const char* cursor;
    const char* end;
    int level;
    bool include;  // an INCLUDE section: counted in include_depth
    // The parameter entity whose text this is (its open flag is cleared
    // when the frame ends), and the system identifier of the module the
    // text comes from, which relative identifiers declared in it are read
    // against (NULL: the text handed to the parse).
    quorvel_dtd_entity* entity = nullptr;
    const char* base = nullptr;
};

// Where the declarations of a loaded module start: past a byte-order mark
// and the text declaration ("<?xml version=... encoding=...?>").
size_t text_declaration_end(const char* s, size_t n) {
    size_t i = 0;
    if (n >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF)
        i = 3;
    if (n - i > 5 && std::memcmp(s + i, "<?xml", 5) == 0 && is_space(static_cast<unsigned char>(s[i + 5]))) {
        if (const char* close = find_text(s + i + 5, s + n, "?>", 2)) i = static_cast<size_t>(close + 2 - s);
    }
    return i;
}

// Whether a system identifier starts with a URI scheme ("http:", "file:").
bool has_scheme(const char* id) {
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!alpha(*id)) return false;
    for (const char* p = id + 1; *p; p++) {
        if (*p == ':') return true;
        if (!alpha(*p) && !(*p >= '0' && *p <= '9') && *p != '+' && *p != '-' && *p != '.') return false;
    }
    return false;
}

// Text under construction: a substitution result, made straight into a
// pool block of its measured size (fixed), or on the heap before its pool
// copy when a loader's texts make the size unknown.
struct grow_text {
    char* data = nullptr;
    size_t length = 0;
    size_t capacity = 0;
    bool fixed = false;  // data is the pool's: never grown or freed here
    grow_text() = default;
    grow_text(const grow_text&) = delete;
    grow_text& operator=(const grow_text&) = delete;
    ~grow_text() {
        if (!fixed) std::free(data);
    }
};

thread_local char t_lt_in_default[320];  // room for the longest message: three names of 64 bytes and the text
thread_local char t_recursion[192];

void release_loaded(char* block) {
    if (quorvel_dealloc_function release = g_quorvel_dealloc_function)
        release(block);
    else
        std::free(block);
}

struct parse_context {
    quorvel_dtd* dtd;
    quorvel_pool* pool;
    const char* origin;      // the text handed to the parse
    const char* origin_end;
    size_t budget;  // bytes of substituted text this parse may still make
    size_t limit;   // the DTD's whole allowance, for the message
    size_t made = 0;  // bytes of substituted text made, booked on the DTD at the end
    uint32_t substitution = 0;  // the one being made (quorvel_dtd::pe_substitutions)
    int include_depth = 0;
    dtd_parse_outcome outcome = dtd_parse_outcome::clean;
    // The construct of the original text being parsed (substituted texts
    // live in the pool), and where the first refusal was met.
    const char* anchor = nullptr;
    const char* refused_at = nullptr;

    bool stopped() const {
        return outcome == dtd_parse_outcome::too_large || outcome == dtd_parse_outcome::too_deep ||
               outcome == dtd_parse_outcome::no_memory || outcome == dtd_parse_outcome::recursive;
    }
    void malformed() { dtd->has_error = 1; }
    // A declaration that cannot be stored stops the parse: the DTD would
    // lack it with nothing said.
    void no_memory() {
        dtd->has_error = 1;
        if (!stopped()) outcome = dtd_parse_outcome::no_memory;
    }
    // A reference to entity e met while e's own text is being read or
    // substituted: following it could only repeat that text (until a
    // limit), so the parse stops here.
    void recursion(const quorvel_dtd_entity* e) {
        dtd->has_error = 1;
        if (stopped()) return;
        outcome = dtd_parse_outcome::recursive;
        if (!refused_at) refused_at = anchor;
        const char* name = e->name ? e->name : "";
        std::snprintf(t_recursion, sizeof t_recursion,
                      "recursive parameter entity '%.64s': it refers to itself, directly or through other entities",
                      *name == '%' ? name + 1 : name);
        quorvel_set_last_error(t_recursion);
    }
    // Element type -> its first ID attribute's name, for "one ID per element type".
    quorvel_hash_table* id_attributes = nullptr;
    // Element type -> its first NOTATION attribute's name: an element type
    // has at most one.
    quorvel_hash_table* notation_attributes = nullptr;
    // Declarations whose notations and element types are checked once the
    // whole text is read (they may be declared later): NOTATION
    // attributes and unparsed entities, with where each was declared.
    struct pending_check {
        const quorvel_dtd_attribute_decl* attribute;
        const quorvel_dtd_entity* entity;
        const char* at;
    };
    pending_check* pending = nullptr;
    size_t pending_count = 0, pending_capacity = 0;

    void defer(const quorvel_dtd_attribute_decl* a, const quorvel_dtd_entity* e) {
        if (dtd->declaration_fault) return;
        if (pending_count == pending_capacity) {
            size_t c = pending_capacity ? pending_capacity * 2 : 8;
            auto* q = static_cast<pending_check*>(quorvel_plain_realloc(static_cast<void*>(pending), c * sizeof(pending_check)));
            if (!q) {
                no_memory();
                return;
            }
            pending = q;
            pending_capacity = c;
        }
        pending[pending_count++] = pending_check{a, e, anchor};
    }

    // Notes the first validity fault of the declarations, at the
    // declaration being read (at: where it lies, NULL for that one).
    void declaration_fault(const char* at, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        if (dtd->declaration_fault) return;
        char text[300];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        char* copy = quorvel_pool_strndup(pool, text, std::strlen(text));
        if (!copy) {
            no_memory();
            return;
        }
        if (!at) at = anchor;
        dtd->declaration_fault = copy;
        dtd->declaration_fault_at = at;
        int line = 1;
        const char* line_start = origin;
        for (const char* r = origin; at && at >= origin && r < at && r < origin_end; r++)
            if (*r == '\n') {
                line++;
                line_start = r + 1;
            }
        dtd->declaration_fault_line = line;
        dtd->declaration_fault_column = at && at >= origin && at <= origin_end ? static_cast<int>(at - line_start) + 1 : 1;
    }

    void too_large() {
        if (outcome == dtd_parse_outcome::no_memory || outcome == dtd_parse_outcome::recursive) return;
        dtd->has_error = 1;
        outcome = dtd_parse_outcome::too_large;
        if (!refused_at) refused_at = anchor;
        quorvel_set_last_errorf("DTD parameter-entity expansion exceeds the limit of %zu bytes", limit);
    }
    // A literal of a declaration (entity value, attribute default) at
    // [p, p + n) of the frame: false, with the refusal noted, when it holds
    // a malformed character reference.
    bool references_sound(const char* p, size_t n) {
        const char* bad = dp_first_bad_char_ref(p, p + n);
        if (!bad) return true;
        dtd->has_error = 1;
        if (outcome == dtd_parse_outcome::clean || outcome == dtd_parse_outcome::malformed) {
            outcome = dtd_parse_outcome::bad_char_ref;
            refused_at = bad >= origin && bad < origin_end ? bad : anchor;
            quorvel_set_last_error("Malformed character reference in DTD");
        }
        return false;
    }
    // The first internal entity referred to in [p, p + n) whose replacement
    // text holds markup, directly or through others (*at: its '&'); NULL
    // when there is none.
    quorvel_dtd_entity* markup_reference(const char* p, size_t n, const char** at) {
        const char* end = p + n;
        for (const char* r = p; (r = static_cast<const char*>(std::memchr(r, '&', static_cast<size_t>(end - r)))); r++) {
            const char* name = r + 1;
            if (name < end && *name == '#') continue;  // a character reference gives a character, never markup
            const char* semicolon = static_cast<const char*>(std::memchr(name, ';', static_cast<size_t>(end - name)));
            if (!semicolon) break;
            size_t length = static_cast<size_t>(semicolon - name);
            if (!length || quorvel_predefined_entity(name, length)) continue;
            auto* e = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, name, length));
            if (e && !e->is_external && e->value && dtd_entity_holds_markup(dtd, e)) {
                *at = r;
                return e;
            }
        }
        return nullptr;
    }

    // An attribute default at [p, p + n) of the frame: false, with the
    // refusal noted, when it holds '<' (no attribute value may: a default
    // is one whether or not it is ever applied), written as it is or in the
    // replacement text of an internal entity it refers to, directly or
    // through others. An entity not declared yet is not looked into.
    // `literal` is the default's opening quote in the frame's text.
    bool default_sound(const char* p, size_t n, const char* element, const char* attribute, const char* literal) {
        const char* bad = static_cast<const char*>(std::memchr(p, '<', n));
        quorvel_dtd_entity* entity = bad ? nullptr : markup_reference(p, n, &bad);
        if (!bad) return true;
        // Named is the entity whose own replacement text holds the '<'.
        bool walked_to_end = false;
        for (int depth = 0; entity && depth < 64; depth++) {
            size_t length = 0;
            const char* text = dtd_replacement_text(dtd, entity, &length);
            const char* at = nullptr;
            quorvel_dtd_entity* inner = text && !std::memchr(text, '<', length) ? markup_reference(text, length, &at) : nullptr;
            if (!inner) {
                walked_to_end = true;
                break;
            }
            entity = inner;
        }
        // An entity counts as holding markup for a reference to an external
        // entity too: that is no '<', and the default's expansion refuses it.
        // (A chain longer than the walk holds its '<' further on.)
        if (entity && walked_to_end) {
            size_t length = 0;
            const char* text = dtd_replacement_text(dtd, entity, &length);
            if (text && !std::memchr(text, '<', length)) return true;
        }
        dtd->has_error = 1;
        if (outcome == dtd_parse_outcome::clean || outcome == dtd_parse_outcome::malformed) {
            outcome = dtd_parse_outcome::lt_in_default;
            const char* written = literal + 1 + (bad - p);
            refused_at = written >= origin && written < origin_end ? written : anchor;
            if (entity)
                std::snprintf(t_lt_in_default, sizeof t_lt_in_default,
                              "'<' in the default value of attribute '%.64s' of element '%.64s': the replacement "
                              "text of entity '%.64s' holds markup",
                              attribute, element, entity->name ? entity->name : "");
            else
                std::snprintf(t_lt_in_default, sizeof t_lt_in_default,
                              "'<' in the default value of attribute '%.64s' of element '%.64s'", attribute, element);
            quorvel_set_last_error(t_lt_in_default);
        }
        return false;
    }
    void too_deep() {
        dtd->has_error = 1;
        outcome = dtd_parse_outcome::too_deep;
        quorvel_set_last_errorf("DTD conditional sections nested more than %d deep", kDtdMaxIncludeNesting);
    }

    // Appends to a substitution text, within the budget. False when the
    // budget or memory ran out (the outcome says which).
    bool append(grow_text& text, const char* bytes, size_t n) {
        if (!reserve(text, n)) return false;
        if (n) std::memcpy(text.data + text.length, bytes, n);
        text.length += n;
        return true;
    }
    // Room for n more bytes (and a NUL) in a substitution text, within the
    // budget. False when the budget or memory ran out (the outcome says
    // which).
    bool reserve(grow_text& text, size_t n) {
        dtd_pe_steps += n;
        if (n > budget || text.length > budget - n) {
            too_large();
            return false;
        }
        if (text.length + n + 1 > text.capacity) {
            if (text.fixed) {
                // Only a measure that missed something could get here.
                malformed();
                return false;
            }
            size_t cap = text.capacity ? text.capacity : 256;
            while (cap < text.length + n + 1) cap *= 2;
            void* grown = quorvel_plain_realloc(text.data, cap);
            if (!grown) {
                no_memory();
                return false;
            }
            text.data = static_cast<char*>(grown);
            text.capacity = cap;
        }
        return true;
    }

    // A pool copy of a finished substitution text, charged to the budget.
    char* keep(const char* bytes, size_t n) {
        if (n > budget) {
            too_large();
            return nullptr;
        }
        char* copy = quorvel_pool_strndup(pool, bytes, n);
        if (!copy) {
            no_memory();
            return nullptr;
        }
        budget -= n;
        made += n;
        return copy;
    }

    char* copy(const char* p, size_t n) {
        char* s = quorvel_pool_strndup(pool, p, n);
        if (!s) no_memory();
        return s;
    }

    // A name (leading white space skipped) copied into the pool; *out NULL
    // when there is none. Returns the position after it.
    const char* name(const char* p, const char* end, char** out) {
        p = skip_space(p, end);
        const char* start = p;
        while (p < end && is_name_byte(static_cast<unsigned char>(*p))) p++;
        *out = p > start ? copy(start, static_cast<size_t>(p - start)) : nullptr;
        return p;
    }

    // A quoted string (leading white space skipped), running to the same
    // quote or to the end of the text; *out NULL when no quote comes first.
    // With sound given, a string holding a malformed character reference is
    // refused (references_sound): *out stays NULL and *sound becomes false.
    const char* quoted(const char* p, const char* end, char** out, bool* sound = nullptr) {
        const char* q = skip_space(p, end);
        *out = nullptr;
        if (q >= end || (*q != '"' && *q != '\'')) return p;
        char quote = *q++;
        const char* close = find_byte(q, end, quote);
        const char* stop = close ? close : end;
        if (!sound || (*sound = references_sound(q, static_cast<size_t>(stop - q))))
            *out = copy(q, static_cast<size_t>(stop - q));
        return close ? close + 1 : end;
    }

    // Notes the first module the DTD misses.
    void unread(quorvel_dtd_entity* e, const char* why) {
        if (dtd->unread_module) return;
        dtd->unread_module = e->system_id && *e->system_id ? e->system_id : e->name;
        dtd->unread_reason = why;
    }
    // Why external parameter entity e cannot be loaded; NULL when it can.
    // The loader reads on behalf of the DTD: a thread whose resource policy
    // allows no reading does not call it.
    const char* unloadable(const quorvel_dtd_entity* e) const {
        if (!e->system_id || !*e->system_id) return "it has no system identifier";
        if (!dtd->pe_loader) return "no loader is set";
        if (quorvel_get_resource_policy() == QUORVEL_RESOURCES_NONE) return "the resource policy allows no reading";
        return nullptr;
    }
    // The text of external parameter entity e from the loader, past its
    // text declaration, in the pool and charged to the budget; NULL (the
    // module noted as unread unless a limit stopped the parse) when it
    // cannot be had.
    const char* load(quorvel_dtd_entity* e, size_t* n) {
        if (const char* why = unloadable(e)) {
            unread(e, why);
            return nullptr;
        }
        size_t length = 0;
        char* loaded = dtd->pe_loader(dtd->pe_loader_data, e->system_id, &length);
        if (!loaded) {
            unread(e, "the loader gave no text");
            return nullptr;
        }
        size_t skip = text_declaration_end(loaded, length);
        char* copy = keep(loaded + skip, length - skip);
        release_loaded(loaded);
        if (!copy) return nullptr;
        *n = length - skip;
        return copy;
    }
    // A system identifier declared in the module at base, read against it:
    // a relative one takes the module's folder. Absolute ones, and every
    // one declared outside a module, stay as written.
    const char* resolve(const char* base, const char* id) {
        if (!base || !*id || *id == '/' || has_scheme(id)) return id;
        const char* slash = std::strrchr(base, '/');
        if (!slash) return id;
        size_t folder = static_cast<size_t>(slash + 1 - base);
        size_t n = std::strlen(id);
        auto* out = static_cast<char*>(quorvel_pool_alloc(pool, folder + n + 1));
        if (!out) {
            no_memory();
            return id;
        }
        std::memcpy(out, base, folder);
        std::memcpy(out + folder, id, n + 1);
        return out;
    }

    quorvel_dtd_entity* parameter_entity(const char* name, size_t n) {
        char key[kMaxPeName + 2];
        key[0] = '%';
        std::memcpy(key + 1, name, n);
        return static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, key, n + 1));
    }

    size_t substituted_size(const char* text, size_t length, int level, bool* replaces = nullptr);
    size_t entity_size(quorvel_dtd_entity* entity, int level);
    char* substitute(const char* text, size_t length, int level, size_t* out_length);
    // As substitute, for the literal of an entity value: each replacement
    // stands where its reference stood, with no space around it.
    char* substitute_literal(const char* text, size_t length, int level, size_t* out_length) {
        in_literal = true;
        char* replaced = substitute(text, length, level, out_length);
        in_literal = false;
        return replaced;
    }
    bool in_literal = false;
    bool substitute_into(grow_text& out, const char* text, size_t length, int level, bool* replaced);
};

// The length of a parameter-entity reference at text[i] ('%') that
// substitution at level replaces: 0 when it is none (then only the '%' is
// passed over). *name_length receives the name's length.
inline size_t reference_end(const char* text, size_t length, size_t i, size_t* name_length) {
    size_t q = i + 1;
    while (q < length && text[q] != ';' && text[q] != '%' && !is_space(static_cast<unsigned char>(text[q]))) q++;
    *name_length = q - (i + 1);
    return q < length && text[q] == ';' && *name_length >= 1 && *name_length <= kMaxPeName ? q + 1 : 0;
}

// The size text[0, length) reaches when its references are substituted at
// level and those of the replacement texts in turn one level deeper, as
// substitute_into makes it (internal entities only: what a loader would
// give is not known before it is asked). Saturates. *replaces, when given,
// becomes true when substitution would replace anything.
size_t parse_context::substituted_size(const char* text, size_t length, int level, bool* replaces) {
    dtd_pe_steps += length;
    size_t size = 0;
    size_t i = 0;
    while (i < length) {
        const char* pct = static_cast<const char*>(std::memchr(text + i, '%', length - i));
        if (!pct) return dtd_add_saturating(size, length - i);
        size = dtd_add_saturating(size, static_cast<size_t>(pct - (text + i)));
        i = static_cast<size_t>(pct - text);
        size_t name_length = 0;
        size_t after = level <= kMaxPeLevel ? reference_end(text, length, i, &name_length) : 0;
        quorvel_dtd_entity* entity = after ? parameter_entity(text + i + 1, name_length) : nullptr;
        if (entity && !entity->is_external && entity->value) {
            if (entity->open) {
                recursion(entity);
                return SIZE_MAX;
            }
            size = dtd_add_saturating(size, dtd_add_saturating(2, entity_size(entity, level + 1)));
            if (stopped()) return SIZE_MAX;
            if (replaces) *replaces = true;
            i = after;
        } else {
            if (entity && entity->is_external) {
                if (const char* why = unloadable(entity))
                    unread(entity, why);
                else if (replaces)
                    *replaces = true;
            }
            size = dtd_add_saturating(size, 1);
            i++;
        }
    }
    return size;
}

// Remembered per entity and level: every level is measured once, so a nest
// of references costs a few scans of each replacement text, whatever size
// it stands for. The recursion goes one level deeper per call and stops
// below kMaxPeLevel + 1, where references are no longer replaced.
size_t parse_context::entity_size(quorvel_dtd_entity* entity, int level) {
    if (!entity->pe_memo) {
        entity->pe_memo = static_cast<dtd_pe_memo*>(quorvel_pool_alloc(pool, sizeof(dtd_pe_memo)));
        if (!entity->pe_memo) {
            no_memory();
            return SIZE_MAX;
        }
        std::memset(entity->pe_memo, 0, sizeof *entity->pe_memo);
    }
    dtd_pe_memo* memo = entity->pe_memo;
    if (memo->generation[level] == dtd->entity_generation) return memo->size[level];
    entity->open |= kOpenSubstituting;
    size_t size = substituted_size(entity->value, entity->value_length, level);
    entity->open &= ~kOpenSubstituting;
    if (stopped()) return SIZE_MAX;  // a recursion: nothing to remember
    memo->generation[level] = dtd->entity_generation;
    memo->size[level] = size;
    return size;
}

// Replaces the parameter-entity references of one declaration, and those
// of each replacement text in turn one level deeper, in one pass: every
// byte of the result is made once. A replacement counts as if a space
// stood on either side ("<!ELEMENT%e;" declares e's name); an external
// entity's loaded text (through the loader) is substituted one level
// deeper. Returns a pool text, or NULL when nothing was replaced or when
// the parse has to stop.
char* parse_context::substitute(const char* text, size_t length, int level, size_t* out_length) {
    if (level > kMaxPeLevel || !std::memchr(text, '%', length)) return nullptr;
    // The size of the result: refused now when that passes the allowance,
    // before any of it is made; and nothing is made when nothing would be
    // replaced.
    bool replaces = false;
    size_t size = substituted_size(text, length, level, &replaces);
    if (stopped()) return nullptr;
    if (size > budget) {
        too_large();
        return nullptr;
    }
    if (!replaces) return nullptr;
    grow_text out;
    if (!dtd->pe_loader) {
        // Internal entities only: the measure is the size, made once in place.
        out.data = static_cast<char*>(quorvel_pool_alloc(pool, size + 1));
        if (!out.data) {
            no_memory();
            return nullptr;
        }
        out.capacity = size + 1;
        out.fixed = true;
    }
    bool replaced = false;
    substitution = ++dtd->pe_substitutions;
    if (!substitute_into(out, text, length, level, &replaced) || !replaced) return nullptr;
    *out_length = out.length;
    if (!out.fixed) return keep(out.data, out.length);
    out.data[out.length] = '\0';
    budget -= out.length;
    made += out.length;
    return out.data;
}

bool parse_context::substitute_into(grow_text& out, const char* text, size_t length, int level, bool* replaced) {
    size_t i = 0;
    while (i < length) {
        const char* pct = static_cast<const char*>(std::memchr(text + i, '%', length - i));
        size_t literal = pct ? static_cast<size_t>(pct - (text + i)) : length - i;
        if (!append(out, text + i, literal)) return false;
        i += literal;
        if (!pct) break;
        size_t name_length = 0;
        size_t after = level <= kMaxPeLevel ? reference_end(text, length, i, &name_length) : 0;
        quorvel_dtd_entity* entity = after ? parameter_entity(text + i + 1, name_length) : nullptr;
        if (entity && !entity->is_external && entity->value) {
            if (entity->open) {
                recursion(entity);
                return false;
            }
            if (!in_literal && !append(out, " ", 1)) return false;
            // Without a loader an entity makes the same text wherever it
            // stands at one level: each later time it is copied from the
            // first, so a nest of references costs what it makes.
            dtd_pe_memo* memo = dtd->pe_loader ? nullptr : entity->pe_memo;
            size_t at = out.length;
            if (memo && memo->made_in[level + 1] == substitution &&
                memo->generation[level + 1] == dtd->entity_generation) {
                size_t n = memo->size[level + 1];
                if (!reserve(out, n)) return false;
                std::memcpy(out.data + out.length, out.data + memo->made_at[level + 1], n);
                out.length += n;
            } else {
                entity->open |= kOpenSubstituting;
                bool ok = substitute_into(out, entity->value, entity->value_length, level + 1, replaced);
                entity->open &= ~kOpenSubstituting;
                if (!ok) return false;
                if (memo && out.length - at == memo->size[level + 1] &&
                    memo->generation[level + 1] == dtd->entity_generation) {
                    memo->made_in[level + 1] = substitution;
                    memo->made_at[level + 1] = at;
                }
            }
            if (!in_literal && !append(out, " ", 1)) return false;
            *replaced = true;
            i = after;
            continue;
        }
        if (entity && entity->is_external && !unloadable(entity)) {
            if (entity->open) {
                recursion(entity);
                return false;
            }
            size_t loaded_length = 0;
            if (char* loaded = dtd->pe_loader(dtd->pe_loader_data, entity->system_id, &loaded_length)) {
                // Measured only as it is made: what a loader gives is not
                // known before.
                size_t skip = text_declaration_end(loaded, loaded_length);
                entity->open |= kOpenSubstituting;
                bool ok = substitute_into(out, loaded + skip, loaded_length - skip, level + 1, replaced);
                entity->open &= ~kOpenSubstituting;
                release_loaded(loaded);
                if (!ok) return false;
                *replaced = true;
                i = after;
                continue;
            }
            unread(entity, "the loader gave no text");
        }
        if (!append(out, "%", 1)) return false;
        i++;
    }
    return true;
}

enum class step { next, stop, push };

// Skips to just past the next '>' (the frame stops when there is none).
step skip_declaration(parse_frame& f, const char* p) {
    const char* gt = find_byte(p, f.end, '>');
    if (!gt) return step::stop;
    f.cursor = gt + 1;
    return step::next;
}

// '%' between declarations: the entity's replacement text (an external
// one's as the loader gives it) is parsed as a frame of its own, then the
// rest of this frame. Frames nest as deep as entities refer to entities;
// one that refers to itself, directly or through others, is refused. Each
// text read counts against the allowance, so a nest of references cannot
// make unbounded work.
step parameter_reference(parse_context& ctx, parse_frame& f, const char* p, parse_frame* child) {
    const char* q = p + 1;
    while (q < f.end && *q != ';' && !is_space(static_cast<unsigned char>(*q))) q++;
    size_t name_length = static_cast<size_t>(q - (p + 1));
    if (q < f.end && *q == ';' && name_length >= 1 && name_length <= kMaxPeName && f.level <= kMaxPeLevel) {
        f.cursor = q + 1;
        quorvel_dtd_entity* entity = ctx.parameter_entity(p + 1, name_length);
        if (!entity) return step::next;
        if (entity->open) {
            ctx.recursion(entity);
            return step::stop;
        }
        const char* text = nullptr;
        size_t n = 0;
        if (entity->is_external) {
            text = ctx.load(entity, &n);
            if (!text) return ctx.stopped() ? step::stop : step::next;
        } else {
            if (!entity->value) return step::next;
            n = entity->value_length;
            dtd_pe_steps += n;
            if (n >= ctx.budget) {
                ctx.too_large();
                return step::stop;
            }
            ctx.budget -= n + 1;
            ctx.made += n + 1;
            text = entity->value;
        }
        entity->open = kOpenFrame;
        *child = parse_frame{text, text + n, f.level, false, entity, entity->is_external ? entity->system_id : f.base};
        return step::push;
    }
    const char* semicolon = find_byte(p, f.end, ';');
    if (!semicolon) return step::stop;
    f.cursor = semicolon + 1;
    return step::next;
}

// Replaces the character references of a sound literal in place (each is
// longer than the character it stands for); the new length.
size_t replace_char_refs(char* text, size_t n) {
    char* end = text + n;
    char* amp = static_cast<char*>(memmem(text, n, "&#", 2));
    if (!amp) return n;
    char* out = amp;
    for (char* p = amp; p < end;) {
        uint32_t code_point = 0;
        const char* after = nullptr;
        if (p[0] == '&' && p + 1 < end && p[1] == '#' &&
            quorvel_char_ref_parse(p + 2, end, &code_point, &after) == char_ref_result::complete) {
            out += quorvel_utf8_encode(code_point, out);
            p = const_cast<char*>(after);
        } else {
            *out++ = *p++;
        }
    }
    *out = '\0';
    return static_cast<size_t>(out - text);
}

step entity_declaration(parse_context& ctx, parse_frame& f, const char* p) {
    const char* q = skip_space(p + 8, f.end);
    bool parameter = q < f.end && *q == '%';
    if (parameter) q++;
    q = skip_space(q, f.end);
    const char* name = q;
    while (q < f.end && is_name_byte(static_cast<unsigned char>(*q))) q++;
    size_t name_length = static_cast<size_t>(q - name);
    if (name_length == 0) {
        ctx.malformed();
        return skip_declaration(f, q);
    }
    size_t key_length = name_length + (parameter ? 1 : 0);
    auto* entity = static_cast<quorvel_dtd_entity*>(quorvel_pool_alloc(ctx.pool, sizeof(quorvel_dtd_entity) + key_length + 1));
    if (!entity) {
        ctx.no_memory();
        return skip_declaration(f, q);
    }
    std::memset(entity, 0, sizeof *entity);
    char* key = reinterpret_cast<char*>(entity + 1);
    if (parameter) key[0] = '%';
    std::memcpy(key + (parameter ? 1 : 0), name, name_length);
    key[key_length] = '\0';
    entity->name = key;
    entity->external = ctx.dtd->reading_external || f.base;
    // A module's relative identifiers are read against its own place.
    const char* base = parameter ? f.base : nullptr;

    q = skip_space(q, f.end);
    if (STARTS_WITH(q, f.end, "SYSTEM")) {
        entity->is_external = 1;
        q = ctx.quoted(q + 6, f.end, &entity->system_id);
    } else if (STARTS_WITH(q, f.end, "PUBLIC")) {
        entity->is_external = 1;
        q = ctx.quoted(q + 6, f.end, &entity->public_id);
        q = ctx.quoted(q, f.end, &entity->system_id);
    } else {
        bool sound = true;
        q = ctx.quoted(q, f.end, &entity->value, &sound);
        // A value with a malformed character reference: the declaration is
        // dropped, not kept without its value.
        if (!sound) return skip_declaration(f, q);
        // Outside the internal subset a parameter-entity reference in the
        // value is replaced as the entity is declared, by the text of the
        // entity as declared before it: in a literal with no space around
        // it (the spaces are for references between the tokens of a
        // declaration), so "'%v;'" quotes v's text, as a general entity's
        // "[%v;]" brackets it. (In the internal subset such a reference is
        // not well-formed; it stays as written there.)
        if (entity->value && entity->external && std::strchr(entity->value, '%')) {
            size_t n = 0;
            char* replaced = ctx.substitute_literal(entity->value, std::strlen(entity->value), f.level, &n);
            if (ctx.stopped()) return step::stop;
            if (replaced) entity->value = replaced;
        }
        if (entity->value) entity->value_length = std::strlen(entity->value);
        // A parameter entity's character references are replaced as it is
        // declared: what it brings is read as if the characters had been
        // written ("&#34;" quotes a default, "&#38;#60;" leaves "&#60;").
        if (parameter && entity->value) entity->value_length = replace_char_refs(entity->value, entity->value_length);
    }
    if (base && entity->system_id) {
        const char* resolved = ctx.resolve(base, entity->system_id);
        entity->system_id = const_cast<char*>(resolved);
    }
    q = skip_space(q, f.end);
    if (STARTS_WITH(q, f.end, "NDATA")) q = ctx.name(q + 5, f.end, &entity->notation);
    const char* gt = find_byte(q, f.end, '>');
    if (!gt) {
        ctx.malformed();
        return step::stop;
    }
    if (entity->notation && !ttdtd_lookup_entity(ctx.dtd, entity->name)) ctx.defer(nullptr, entity);
    dtd_add_entity(ctx.dtd, entity);
    f.cursor = gt + 1;
    return step::next;
}

// The length of the name or token at p (up to white space, '|', ')' or
// the end).
size_t token_length(const char* p) {
    size_t n = 0;
    while (p[n] && !is_space(static_cast<unsigned char>(p[n])) && p[n] != '|' && p[n] != ')' && p[n] != '(') n++;
    return n;
}

// The first name or token that a '|'-separated list (an enumeration, a
// NOTATION list or a mixed content model) holds twice, or NULL. mixed: the
// list is a mixed content model, whose #PCDATA is no name.
const char* repeated_token(const char* list, bool mixed) {
    const char* tokens[64];
    size_t count = 0;
    quorvel_hash_table* seen = nullptr;
    quorvel_pool* scratch = nullptr;
    const char* found = nullptr;
    for (const char* p = list; *p && !found;) {
        while (*p && (is_space(static_cast<unsigned char>(*p)) || *p == '|' || *p == '(' || *p == ')' || *p == '*')) p++;
        if (!*p) break;
        size_t n = token_length(p);
        if (!n) {
            p++;
            continue;
        }
        if (!(mixed && n == 7 && std::memcmp(p, "#PCDATA", 7) == 0)) {
            if (count < 64) {
                for (size_t i = 0; i < count && !found; i++)
                    if (token_length(tokens[i]) == n && std::memcmp(tokens[i], p, n) == 0) found = p;
                tokens[count++] = p;
            } else {
                // A long list goes through a table of its own.
                if (!seen) {
                    scratch = quorvel_pool_create_with_page_size(4096);
                    seen = scratch ? quorvel_hash_table_create(scratch, 256) : nullptr;
                    for (size_t i = 0; seen && i < count; i++)
                        if (!quorvel_hash_table_set(seen, tokens[i], token_length(tokens[i]), const_cast<char*>(tokens[i]), scratch))
                            seen = nullptr;
                    if (!seen) break;  // no memory: the list is not checked further
                }
                if (quorvel_hash_table_get(seen, p, n))
                    found = p;
                else if (!quorvel_hash_table_set(seen, p, n, const_cast<char*>(p), scratch))
                    break;
            }
        }
        p += n;
    }
    if (scratch) quorvel_pool_destroy(scratch);
    return found;
}

// Whether a default value (its references read) is a value of the
// declared type: names, name tokens and their lists, a value of an
// enumeration. Other types take any value here; whether an ENTITY default
// names an unparsed entity is asked where it is applied. A default that is
// never applied (a later declaration of an attribute) need only have its
// type's form; one of an enumeration is not checked (libxml2 does not
// either), as nothing ever takes it.
bool default_fits(const quorvel_dtd_attribute_decl* decl, const char* value, bool applied) {
    const char* type = decl->type;
    bool listed = decl->values != nullptr;
    bool names = !listed && (std::strcmp(type, "IDREF") == 0 || std::strcmp(type, "IDREFS") == 0 || std::strcmp(type, "ID") == 0 ||
                             std::strcmp(type, "ENTITY") == 0 || std::strcmp(type, "ENTITIES") == 0);
    bool tokens = !listed && (std::strcmp(type, "NMTOKEN") == 0 || std::strcmp(type, "NMTOKENS") == 0);
    bool list = !listed && (std::strcmp(type, "IDREFS") == 0 || std::strcmp(type, "NMTOKENS") == 0 || std::strcmp(type, "ENTITIES") == 0);
    if ((!listed && !names && !tokens) || (listed && !applied)) return true;
    // The value as the type normalizes it: white space around and between tokens.
    const char* p = value;
    size_t count = 0;
    while (*p) {
        while (*p && is_space(static_cast<unsigned char>(*p))) p++;
        if (!*p) break;
        const char* t = p;
        while (*p && !is_space(static_cast<unsigned char>(*p))) p++;
        size_t n = static_cast<size_t>(p - t);
        count++;
        if (listed) {
            // One of the enumerated values (a NOTATION type's notations).
            bool any = false;
            for (const char* r = decl->values; *r && !any;) {
                while (*r && (is_space(static_cast<unsigned char>(*r)) || *r == '|' || *r == '(' || *r == ')')) r++;
                size_t k = token_length(r);
                if (!k) break;
                any = k == n && std::memcmp(r, t, n) == 0;
                r += k;
            }
            if (!any) return false;
        } else if (!dp_xml_token(t, n, names)) {
            return false;
        }
    }
    return count == 1 || (count > 1 && list);
}

// The validity constraints on an attribute's declaration that can be
// checked as it is read: one ID attribute and one NOTATION attribute per
// element type, an ID attribute's default, the same value twice in an enumeration, a default
// that is no value of its type. NOTATION attributes wait for the end. A
// later declaration of the same attribute binds nothing, but it is still
// a declaration: its enumeration must not repeat a value, and its default
// must have its type's form.
void check_attribute_declaration(parse_context& ctx, const quorvel_dtd_attribute_decl* decl, bool binding) {
    if (ctx.dtd->declaration_fault) return;
    const char* element = decl->element_name;
    const char* attribute = decl->attribute_name;
    bool listed = decl->values != nullptr;
    if (binding && !listed && std::strcmp(decl->type, "ID") == 0) {
        if (!ctx.id_attributes) ctx.id_attributes = quorvel_hash_table_create(ctx.pool, 16);
        size_t n = std::strlen(element);
        if (auto* first = static_cast<const char*>(ctx.id_attributes ? quorvel_hash_table_get(ctx.id_attributes, element, n) : nullptr)) {
            ctx.declaration_fault(nullptr, "Element '%.80s' has a second ID attribute '%.80s' (the first is '%.80s')", element, attribute, first);
            return;
        }
        if (ctx.id_attributes) quorvel_hash_table_set(ctx.id_attributes, element, n, const_cast<char*>(attribute), ctx.pool);
        if (decl->default_kind != kDefaultImplied && decl->default_kind != kDefaultRequired) {
            ctx.declaration_fault(nullptr, "ID attribute '%.80s' of element '%.80s' has a default: it must be #IMPLIED or #REQUIRED", attribute, element);
            return;
        }
    }
    if (listed) {
        if (const char* twice = repeated_token(decl->values, false)) {
            size_t n = token_length(twice);
            ctx.declaration_fault(nullptr, "Attribute '%.80s' of element '%.80s' lists the value '%.*s' twice", attribute, element,
                                  static_cast<int>(n > 80 ? 80 : n), twice);
            return;
        }
        if (binding && std::strcmp(decl->type, "NOTATION") == 0) {
            if (!ctx.notation_attributes) ctx.notation_attributes = quorvel_hash_table_create(ctx.pool, 16);
            size_t n = std::strlen(element);
            if (auto* first = static_cast<const char*>(
                    ctx.notation_attributes ? quorvel_hash_table_get(ctx.notation_attributes, element, n) : nullptr)) {
                ctx.declaration_fault(nullptr, "Element '%.80s' has a second NOTATION attribute '%.80s' (the first is '%.80s')",
                                      element, attribute, first);
                return;
            }
            if (ctx.notation_attributes)
                quorvel_hash_table_set(ctx.notation_attributes, element, n, const_cast<char*>(attribute), ctx.pool);
            ctx.defer(decl, nullptr);
        }
    }
    const char* value = decl->default_value;
    char* expanded = nullptr;
    if (value && std::strchr(value, '&')) {
        // Character references and the predefined entities are the value's
        // own text. Another entity must be an internal one declared before
        // the default: its replacement text goes in as it does in any
        // attribute value, and the value made is what has to fit the type.
        bool plain = true;
        for (const char* r = std::strchr(value, '&'); r; r = std::strchr(r + 1, '&')) {
            if (r[1] == '#') continue;
            const char* semi = std::strchr(r, ';');
            if (!semi) continue;
            size_t n = static_cast<size_t>(semi - r - 1);
            if (quorvel_predefined_entity(r + 1, n)) continue;
            plain = false;
            auto* e = n && r[1] != '%' ? static_cast<const quorvel_dtd_entity*>(quorvel_hash_table_get(ctx.dtd->entities, r + 1, n))
                                       : nullptr;
            int shown = static_cast<int>(n > 80 ? 80 : n);
            if (!e) {
                ctx.declaration_fault(nullptr, "Default value of attribute '%.80s' of element '%.80s' refers to the entity '%.*s', which is not declared before it",
                                      attribute, element, shown, r + 1);
                return;
            }
            if (e->is_external || !e->value) {
                ctx.declaration_fault(nullptr, "Default value of attribute '%.80s' of element '%.80s' refers to the external entity '%.*s'",
                                      attribute, element, shown, r + 1);
                return;
            }
        }
        if (plain) {
            quorvel_string_view view{value, std::strlen(value)};
            value = quorvel_decode_entities_view(&view, ctx.pool);
        } else {
            const char* storage[16];
            dtd_entity_chain chain = dtd_chain_on(storage, 16);
            chain.attribute = true;
            value = expanded = dtd_expand_text(ctx.dtd, value, std::strlen(value), &chain, nullptr, nullptr);
            dtd_chain_release(&chain);
            // Markup in the replacement text is refused at the declaration
            // on its own; a recursive or oversized one cannot be a value.
            dtd_expand_status status = dtd_last_expand_status();
            size_t kept_length = 0;
            bool external = false;
            const char* kept = value ? dtd_last_kept_reference(&kept_length, &external) : nullptr;
            if (!value && status == dtd_expand_status::external_in_attribute) {
                kept = dtd_last_expand_entity();
                kept_length = kept ? std::strlen(kept) : 0;
                external = true;
            }
            if (kept) {
                // Through the entities' own texts, the same rules hold.
                int shown = static_cast<int>(kept_length > 80 ? 80 : kept_length);
                if (external)
                    ctx.declaration_fault(nullptr, "Default value of attribute '%.80s' of element '%.80s' refers to the external entity '%.*s'",
                                          attribute, element, shown, kept);
                else
                    ctx.declaration_fault(nullptr, "Default value of attribute '%.80s' of element '%.80s' refers to the entity '%.*s', which is not declared before it",
                                          attribute, element, shown, kept);
                std::free(expanded);
                return;
            }
            if (!value && (status == dtd_expand_status::recursive_entity || status == dtd_expand_status::too_large ||
                           status == dtd_expand_status::malformed_char_ref || status == dtd_expand_status::too_deep))
                ctx.declaration_fault(nullptr, "Default value '%.80s' of attribute '%.80s' of element '%.80s' cannot be expanded: %.80s",
                                      decl->default_value, attribute, element, quorvel_last_error() ? quorvel_last_error() : "");
        }
    }
    if (value && !default_fits(decl, value, binding))
        ctx.declaration_fault(nullptr, "Default value '%.80s' of attribute '%.80s' of element '%.80s' is no value of its type %.80s",
                              decl->default_value, attribute, element, listed ? decl->values : decl->type);
    std::free(expanded);
}

// The checks that wait for the whole text: a NOTATION attribute's
// notations and an unparsed entity's notation are declared, and no
// NOTATION attribute is declared for an EMPTY element type.
void check_deferred(parse_context& ctx) {
    for (size_t i = 0; i < ctx.pending_count && !ctx.dtd->declaration_fault; i++) {
        const parse_context::pending_check& c = ctx.pending[i];
        ctx.anchor = c.at;
        if (const quorvel_dtd_entity* e = c.entity) {
            if (!quorvel_hash_table_get(ctx.dtd->notations, e->notation, std::strlen(e->notation)))
                ctx.declaration_fault(c.at, "Entity '%.80s' names the notation '%.80s', which is not declared", e->name, e->notation);
            continue;
        }
        const quorvel_dtd_attribute_decl* a = c.attribute;
        for (const char* r = a->values; *r;) {
            while (*r && (is_space(static_cast<unsigned char>(*r)) || *r == '|' || *r == '(' || *r == ')')) r++;
            size_t k = token_length(r);
            if (!k) break;
            if (!quorvel_hash_table_get(ctx.dtd->notations, r, k)) {
                ctx.declaration_fault(c.at, "NOTATION attribute '%.80s' of element '%.80s' lists the notation '%.*s', which is not declared",
                                      a->attribute_name, a->element_name, static_cast<int>(k > 80 ? 80 : k), r);
                break;
            }
            r += k;
        }
        if (ctx.dtd->declaration_fault) break;
        auto* element = static_cast<const quorvel_dtd_element_decl*>(
            quorvel_hash_table_get(ctx.dtd->elements, a->element_name, std::strlen(a->element_name)));
        if (element && element->content_kind == kContentEmpty)
            ctx.declaration_fault(c.at, "NOTATION attribute '%.80s' is declared for the EMPTY element '%.80s'", a->attribute_name,
                                  a->element_name);
    }
}

step element_declaration(parse_context& ctx, parse_frame& f, const char* p) {
    char* name = nullptr;
    const char* q = ctx.name(p + 9, f.end, &name);
    if (!name) {
        ctx.malformed();
        return skip_declaration(f, q);
    }
    auto* decl = static_cast<quorvel_dtd_element_decl*>(quorvel_pool_alloc(ctx.pool, sizeof(quorvel_dtd_element_decl)));
    if (!decl) {
        ctx.no_memory();
        return skip_declaration(f, q);
    }
    decl->name = name;
    decl->content_kind = kContentAny;
    decl->content_model = nullptr;
    decl->external = ctx.dtd->reading_external || f.base;
    q = skip_space(q, f.end);
    if (STARTS_WITH(q, f.end, "EMPTY")) {
        decl->content_kind = kContentEmpty;
        q += 5;
    } else if (STARTS_WITH(q, f.end, "ANY")) {
        q += 3;
    } else if (q < f.end && *q == '(') {
        // The model closes before the '>' that ends the declaration: a scan
        // that could run on past it would make every unclosed model of a
        // text read the rest of the text.
        const char* gt = find_byte(q, f.end, '>');
        const char* limit = gt ? gt : f.end;
        int depth = 0;
        const char* close = nullptr;
        for (const char* r = q; r < limit; r++) {
            if (*r == '(') {
                depth++;
            } else if (*r == ')' && --depth == 0) {
                close = r;
                break;
            }
        }
        if (close) {
            const char* model_end = close + 1;
            if (model_end < f.end && (*model_end == '?' || *model_end == '*' || *model_end == '+')) model_end++;
            size_t n = static_cast<size_t>(model_end - q);
            decl->content_model = ctx.copy(q, n);
            decl->content_kind = find_text(q, model_end, "#PCDATA", 7) ? kContentMixed : kContentElements;
            q = model_end;
        } else {
            ctx.malformed();
        }
    }
    const char* gt = find_byte(q, f.end, '>');
    if (!gt) {
        ctx.malformed();
        return step::stop;
    }
    if (quorvel_hash_table_get(ctx.dtd->elements, decl->name, std::strlen(decl->name)))
        ctx.declaration_fault(nullptr, "Redefinition of element '%.80s'", decl->name);
    else if (decl->content_kind == kContentMixed && decl->content_model)
        if (const char* twice = repeated_token(decl->content_model, true))
            ctx.declaration_fault(nullptr, "Definition of '%.80s' names '%.*s' twice in its mixed content", decl->name,
                                  static_cast<int>(token_length(twice) > 80 ? 80 : token_length(twice)), twice);
    dtd_add_element(ctx.dtd, decl);
    f.cursor = gt + 1;
    return step::next;
}

step attlist_declaration(parse_context& ctx, parse_frame& f, const char* p) {
    char* element = nullptr;
    const char* q = ctx.name(p + 9, f.end, &element);
    if (!element) {
        ctx.malformed();
        return skip_declaration(f, q);
    }
    for (;;) {
        q = skip_space(q, f.end);
        if (q >= f.end) {
            f.cursor = f.end;
            return step::next;
        }
        if (*q == '>') {
            f.cursor = q + 1;
            return step::next;
        }
        char* attribute = nullptr;
        q = ctx.name(q, f.end, &attribute);
        if (!attribute) {
            // Not an attribute: the rest of the declaration is skipped.
            // (Read from here as a construct of its own, a run of
            // "<!ATTLIST" openings would each search the text for the one
            // '>' at its end.)
            return skip_declaration(f, q);
        }
        char* type = kCdataType;
        char* values = nullptr;
        int kind = kDefaultImplied;
        char* value = nullptr;
        q = skip_space(q, f.end);
        if (q < f.end && *q == '(') {
            const char* close = find_byte(q + 1, f.end, ')');
            const char* stop = close ? close : f.end;
            type = ctx.copy(q + 1, static_cast<size_t>(stop - (q + 1)));
            values = ctx.copy(q, static_cast<size_t>((close ? close + 1 : f.end) - q));
            q = close ? close + 1 : f.end;
        } else {
            const char* word = q;
            while (q < f.end && !is_space(static_cast<unsigned char>(*q)) && *q != '>' && *q != '#') q++;
            if (q > word) type = ctx.copy(word, static_cast<size_t>(q - word));
            // A NOTATION type carries its list of notations: step over it,
            // or it would end the attribute list early.
            if (type && std::strcmp(type, "NOTATION") == 0) {
                const char* r = skip_space(q, f.end);
                if (r < f.end && *r == '(') {
                    const char* close = find_byte(r + 1, f.end, ')');
                    q = close ? close + 1 : f.end;
                    values = ctx.copy(r, static_cast<size_t>(q - r));
                }
            }
        }
        q = skip_space(q, f.end);
        bool sound = true;
        const char* literal = q;  // the default's quote
        if (q < f.end && (*q == '"' || *q == '\'')) {
            kind = kDefaultLiteral;
            q = ctx.quoted(q, f.end, &value, &sound);
        } else if (q < f.end && *q == '#') {
            const char* word = skip_space(q + 1, f.end);
            const char* r = word;
            while (r < f.end && is_name_byte(static_cast<unsigned char>(*r))) r++;
            size_t n = static_cast<size_t>(r - word);
            if (n == 8 && std::memcmp(word, "REQUIRED", 8) == 0) {
                kind = kDefaultRequired;
            } else if (n == 5 && std::memcmp(word, "FIXED", 5) == 0) {
                kind = kDefaultFixed;
                literal = skip_space(r, f.end);
                r = ctx.quoted(r, f.end, &value, &sound);
            }
            q = n ? r : q + 1;
        }
        if (ctx.stopped()) return step::stop;  // out of memory
        if (!type || !sound) continue;  // a malformed default: this attribute is dropped
        if (!is_attribute_name(attribute)) {
            ctx.malformed();
            continue;
        }
        if (value && !ctx.default_sound(value, std::strlen(value), element, attribute, literal)) continue;
        auto* decl = static_cast<quorvel_dtd_attribute_decl*>(
            quorvel_pool_alloc(ctx.pool, sizeof(quorvel_dtd_attribute_decl)));
        if (!decl) {
            ctx.no_memory();
            return step::stop;
        }
        decl->element_name = element;
        decl->attribute_name = attribute;
        decl->type = type;
        decl->default_kind = kind;
        decl->default_value = value;
        decl->values = values;
        decl->external = ctx.dtd->reading_external || f.base;
        check_attribute_declaration(ctx, decl, !ttdtd_lookup_attribute(ctx.dtd, element, attribute));
        dtd_add_attribute(ctx.dtd, decl);
    }
}

step notation_declaration(parse_context& ctx, parse_frame& f, const char* p) {
    const char* q = skip_space(p + 10, f.end);
    const char* name = q;
    while (q < f.end && is_name_byte(static_cast<unsigned char>(*q))) q++;
    size_t name_length = static_cast<size_t>(q - name);
    if (name_length == 0) {
        ctx.malformed();
        return skip_declaration(f, q);
    }
    auto* notation = static_cast<quorvel_dtd_notation*>(
        quorvel_pool_alloc(ctx.pool, sizeof(quorvel_dtd_notation) + name_length + 1));
    if (!notation) {
        ctx.no_memory();
        return skip_declaration(f, q);
    }
    char* stored = reinterpret_cast<char*>(notation + 1);
    std::memcpy(stored, name, name_length);
    stored[name_length] = '\0';
    notation->name = stored;
    notation->public_id = notation->system_id = nullptr;
    q = skip_space(q, f.end);
    if (STARTS_WITH(q, f.end, "SYSTEM")) {
        q = ctx.quoted(q + 6, f.end, &notation->system_id);
    } else if (STARTS_WITH(q, f.end, "PUBLIC")) {
        q = ctx.quoted(q + 6, f.end, &notation->public_id);
        q = ctx.quoted(q, f.end, &notation->system_id);
    }
    const char* gt = find_byte(q, f.end, '>');
    if (!gt) {
        ctx.malformed();
        return step::stop;
    }
    // A name declared by two notation declarations: the first binds.
    if (quorvel_hash_table_get(ctx.dtd->notations, notation->name, name_length))
        ctx.declaration_fault(nullptr, "Redefinition of notation '%.80s'", notation->name);
    dtd_add_notation(ctx.dtd, notation);
    f.cursor = gt + 1;
    return step::next;
}

// "<![": INCLUDE content becomes a frame of its own at the same level;
// every other section is skipped whole. The keyword may come from
// parameter-entity references ("<![%draft;[").
step conditional_section(parse_context& ctx, parse_frame& f, const char* p, parse_frame* child) {
    const char* q = p + 3;
    while (q < f.end && (is_space(static_cast<unsigned char>(*q)) || is_name_byte(static_cast<unsigned char>(*q)) ||
                         *q == '%' || *q == ';'))
        q++;
    const char* word = p + 3;
    const char* word_end = q;
    if (find_byte(word, word_end, '%')) {
        size_t n = 0;
        const char* substituted = ctx.substitute(word, static_cast<size_t>(word_end - word), f.level, &n);
        if (ctx.stopped()) return step::stop;
        if (substituted) {
            word = substituted;
            word_end = substituted + n;
        }
    }
    word = skip_space(word, word_end);
    while (word_end > word && is_space(static_cast<unsigned char>(word_end[-1]))) word_end--;
    if (word_end - word == 7 && std::memcmp(word, "INCLUDE", 7) == 0) {
        q = skip_space(q, f.end);
        if (q < f.end && *q == '[') q++;
        const char* close = section_end(q, f.end);
        if (!close) return step::stop;
        if (ctx.include_depth >= kDtdMaxIncludeNesting) {
            ctx.too_deep();
            return step::stop;
        }
        f.cursor = close + 3;
        *child = parse_frame{q, close, f.level, true, nullptr, f.base};
        return step::push;
    }
    const char* close = section_end(p + 3, f.end);
    if (!close) return step::stop;
    f.cursor = close + 3;
    return step::next;
}

// One construct at p (white space already skipped) of frame f.
step parse_step(parse_context& ctx, parse_frame& f, const char* p, parse_frame* child) {
    const char* end = f.end;
    if (STARTS_WITH(p, end, "<!--")) {
        const char* close = find_text(p + 4, end, "-->", 3);
        if (!close) return step::stop;
        f.cursor = close + 3;
        return step::next;
    }
    if (STARTS_WITH(p, end, "<?")) {
        // A processing instruction ends at "?>" only: a '>' or a whole
        // declaration written inside it declares nothing.
        const char* close = find_text(p + 2, end, "?>", 2);
        if (!close) return step::stop;
        f.cursor = close + 2;
        return step::next;
    }
    if (*p == '%') return parameter_reference(ctx, f, p, child);
    bool element = STARTS_WITH(p, end, "<!ELEMENT");
    bool attlist = !element && STARTS_WITH(p, end, "<!ATTLIST");
    bool notation = !element && !attlist && STARTS_WITH(p, end, "<!NOTATION");
    bool entity = !element && !attlist && !notation && STARTS_WITH(p, end, "<!ENTITY");
    if (element || attlist || notation || entity) {
        // The keyword ends at white space (or a parameter-entity reference,
        // whose replacement brings its own): "<!ATTLISTe" declares nothing.
        size_t keyword = notation ? 10 : entity ? 8 : 9;
        if (p + keyword >= end || (!is_space(static_cast<unsigned char>(p[keyword])) && p[keyword] != '%')) {
            ctx.malformed();
            return skip_declaration(f, p + keyword);
        }
    }
    if (element || attlist || notation) {
        size_t keyword = notation ? 10 : 9;
        if (const char* gt = find_byte(p + keyword, end, '>')) {
            size_t length = 0;
            char* substituted = ctx.substitute(p, static_cast<size_t>(gt + 1 - p), f.level, &length);
            if (ctx.stopped()) return step::stop;
            if (substituted) {
                // Every reference the levels allow is replaced already: what
                // is left stays as written.
                f.cursor = gt + 1;
                *child = parse_frame{substituted, substituted + length, kMaxPeLevel + 1, false, nullptr, f.base};
                return step::push;
            }
        }
        if (element) return element_declaration(ctx, f, p);
        if (attlist) return attlist_declaration(ctx, f, p);
        return notation_declaration(ctx, f, p);
    }
    if (entity) return entity_declaration(ctx, f, p);
    if (STARTS_WITH(p, end, "<![")) return conditional_section(ctx, f, p, child);
    return skip_declaration(f, p);
}

// The frames of one parse, walked until the text is used up or a limit stops it.
dtd_parse_outcome dtd_parse_walk(parse_context& ctx, const char* text, size_t length, int level) {
    quorvel_dtd* dtd = ctx.dtd;
    const int memory_before = dtd->out_of_memory;
    // Checks of the declarations that lose an allocation stop short (a
    // list not searched for a repeat, a default not expanded): any failed
    // allocation of the walk makes it a parse without memory.
    const size_t failures = quorvel_hooked_alloc_failures();
    quorvel_small_stack<parse_frame, 16> frames;
    if (!frames.push(parse_frame{text, text + length, level, false})) {
        dtd->has_error = 1;
        return dtd_parse_outcome::no_memory;
    }
    while (!frames.empty() && !ctx.stopped()) {
        parse_frame f = frames.top();
        const char* p = skip_space(f.cursor, f.end);
        if (p >= ctx.origin && p < ctx.origin_end) ctx.anchor = p;
        parse_frame child{};
        step s = p < f.end ? parse_step(ctx, f, p, &child) : step::stop;
        switch (s) {
            case step::next:
                frames.top() = f;
                break;
            case step::stop:
                if (frames.top().include) ctx.include_depth--;
                if (frames.top().entity) frames.top().entity->open = 0;
                frames.pop();
                break;
            case step::push:
                frames.top() = f;
                if (!frames.push(child)) {
                    if (child.entity) child.entity->open = 0;
                    ctx.no_memory();
                    break;
                }
                if (child.include) ctx.include_depth++;
                break;
        }
    }
    if (dtd->out_of_memory != memory_before || quorvel_hooked_alloc_failures() != failures) ctx.no_memory();
    // A parse stopped early leaves no entity open.
    for (; !frames.empty(); frames.pop())
        if (frames.top().entity) frames.top().entity->open = 0;
    if (ctx.stopped() || ctx.outcome == dtd_parse_outcome::bad_char_ref || ctx.outcome == dtd_parse_outcome::lt_in_default)
        return ctx.outcome;
    return dtd->has_error ? dtd_parse_outcome::malformed : dtd_parse_outcome::clean;
}

}  // namespace

dtd_parse_outcome dtd_parse_run(quorvel_dtd* dtd, const char* text, size_t length, int level, const char** at) {
    if (at) *at = nullptr;
    if (!dtd || !dtd->pool || !text || length == 0) return dtd_parse_outcome::clean;
    // Substitution draws on the allowance the DTD keeps for every expansion
    // against it, general entities included, and what it makes is booked
    // there: many parses of small texts into one DTD cannot add up to more
    // than one text may. (The declarations themselves are not counted as
    // input: a large entity value must not raise what its references may
    // expand to.)
    size_t limit = 0;
    size_t budget = dtd_expansion_allowance(dtd, length, &limit);
    parse_context ctx{dtd, dtd->pool, text, text + length, budget, limit};
    dtd_parse_outcome outcome = dtd_parse_walk(ctx, text, length, level);
    if (!ctx.stopped()) check_deferred(ctx);
    std::free(static_cast<void*>(ctx.pending));
    dtd->expansion_work = dtd_add_saturating(dtd->expansion_work, ctx.made);
    if (at) *at = ctx.refused_at;
    return outcome;
}


const char* dtd_parse_lt_in_default_message() { return t_lt_in_default; }

const char* dtd_parse_recursion_message() { return t_recursion; }

int dtd_parse_into(quorvel_dtd* dtd, const char* text, size_t length, int level) {
    dtd_parse_run(dtd, text, length, level);
    return dtd && dtd->has_error ? 0 : 1;
}
