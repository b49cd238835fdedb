// General-entity expansion against a DTD, used by entity decoding for text
// and attribute values of documents with a DTD. One rule set drives a
// measuring pass and a copying pass. Expansion is bounded three ways:
// nesting (a chain of at most kDtdMaxEntityNesting entities is expanded), recursion (a name
// already on the chain fails), and size: the bytes of replacement text
// scanned may not pass dtd_expansion_limit of the text expanded, both
// summed over every expansion against the DTD. That bounds the output,
// catches bombs built on empty entities, and stops many small references
// from adding up. The measuring pass remembers each entity's size per
// nesting depth, so a "billion laughs" subset is refused after a few dozen
// lookups instead of gigabytes of work.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "dtd/dtd.h"

// Sizes of one entity's expansion at each chain depth, valid while the
// DTD's entity generation is unchanged.
constexpr size_t kExpandedDepths = kDtdMaxEntityNesting;  // chains of fewer names expand further; deeper fails
struct dtd_entity_memo {
    uint32_t generation[kExpandedDepths];
    size_t length[kExpandedDepths];
    size_t work[kExpandedDepths];
};

thread_local uint64_t dtd_expand_steps = 0;

namespace {

thread_local dtd_expand_status t_last_status = dtd_expand_status::ok;
thread_local const char* t_bad_entity = nullptr;
thread_local const char* t_kept_name = nullptr;
thread_local size_t t_kept_length = 0;
thread_local bool t_kept_external = false;

inline size_t add_saturating(size_t a, size_t b) { return dtd_add_saturating(a, b); }
inline size_t allowance(const quorvel_dtd* dtd, size_t length, size_t* total) {
    return dtd_expansion_allowance(dtd, length, total);
}

// A reference name ends at ';'; these bytes mean the '&' starts no reference.
inline bool ends_reference_name(unsigned char c) {
    return c == '&' || c == '<' || c == ' ' || (c >= '\t' && c <= '\r');
}

struct expansion {
    quorvel_dtd* dtd;
    dtd_entity_chain* chain;
    char* out;        // NULL while measuring
    size_t capacity;  // bytes out may take (copying pass)
    size_t limit;     // most bytes this expansion may scan
    size_t length = 0;
    size_t work = 0;  // replacement-text bytes scanned so far
    dtd_expand_status status = dtd_expand_status::ok;
    const char* bad_entity = nullptr;  // lt_in_attribute: the entity whose text holds '<'
    // The first reference kept as written for naming no internal entity
    // (its name, not terminated), and whether it names an external one.
    const char* kept_name = nullptr;
    size_t kept_length = 0;
    bool kept_external = false;

    expansion(quorvel_dtd* d, dtd_entity_chain* c, char* o, size_t cap, size_t lim)
        : dtd(d), chain(c), out(o), capacity(cap), limit(lim) {}

    // One pass over the top-level text; the chain is left as it was found.
    // The text itself is not charged: plain text always decodes, whatever
    // earlier expansions used.
    bool run(const char* s, size_t n) {
        size_t base = chain->count;
        bool ok = text(s, n, false);
        chain->count = base;
        return ok;
    }

    bool fail(dtd_expand_status s) {
        status = s;
        return false;
    }

    bool emit(const char* bytes, size_t n) {
        if (out) {
            // Only a recursive DTD can make the copy outgrow the measure.
            if (n > capacity - length) return fail(dtd_expand_status::recursive_entity);
            std::memcpy(out + length, bytes, n);
        }
        length = add_saturating(length, n);
        return true;
    }

    // Literal text of a replacement text: in an attribute value its TAB,
    // LF and CR become spaces, as the value's own literal white space
    // does (a character reference gives its character as it is).
    bool emit_literal(const char* bytes, size_t n, bool replacement) {
        size_t from = length;
        if (!emit(bytes, n)) return false;
        if (out && replacement && chain->attribute)
            for (char* p = out + from; p < out + length; p++)
                if (*p == '\t' || *p == '\n' || *p == '\r') *p = ' ';
        return true;
    }

    bool charge(size_t n) {
        work = add_saturating(work, n);
        return work <= limit || fail(dtd_expand_status::too_large);
    }

    bool on_chain(const char* name, size_t n) const {
        for (size_t i = 0; i < chain->count; i++)
            if (std::strncmp(chain->names[i], name, n) == 0 && chain->names[i][n] == '\0') return true;
        return false;
    }

    bool push(const char* name) {
        if (chain->count == chain->capacity) {
            size_t cap = chain->capacity ? chain->capacity * 2 : 16;
            const char** grown;
            if (chain->heap) {
                grown = static_cast<const char**>(quorvel_plain_realloc(chain->names, cap * sizeof *grown));
            } else {
                grown = static_cast<const char**>(quorvel_plain_malloc(cap * sizeof *grown));
                if (grown && chain->count) std::memcpy(grown, chain->names, chain->count * sizeof *grown);
            }
            if (!grown) return fail(dtd_expand_status::no_memory);
            chain->names = grown;
            chain->capacity = cap;
            chain->heap = true;
        }
        chain->names[chain->count++] = name;
        return true;
    }

    bool entity(quorvel_dtd_entity* e);
    // replacement: s is an entity's replacement text, not the text expanded.
    bool text(const char* s, size_t n, bool replacement);
};

dtd_entity_memo* memo_of(quorvel_dtd* dtd, quorvel_dtd_entity* e) {
    if (!e->memo) {
        e->memo = static_cast<dtd_entity_memo*>(quorvel_pool_alloc(dtd->pool, sizeof(dtd_entity_memo)));
        if (e->memo) std::memset(e->memo, 0, sizeof *e->memo);
    }
    return e->memo;
}

// Expands one entity's replacement text in place of its reference.
bool expansion::entity(quorvel_dtd_entity* e) {
    dtd_expand_steps++;
    size_t n = 0;
    const char* text_of = dtd_replacement_text(dtd, e, &n);
    if (!text_of) return fail(dtd_expand_status::no_memory);
    // Markup cannot stand in an attribute value.
    if (chain->attribute && std::memchr(text_of, '<', n)) {
        bad_entity = e->name;
        return fail(dtd_expand_status::lt_in_attribute);
    }
    size_t depth = chain->count;
    // Nested too deep: refused, as the content of entities nested so deep is.
    if (depth >= kExpandedDepths) return fail(dtd_expand_status::too_deep);
    dtd_entity_memo* memo = out ? nullptr : memo_of(dtd, e);
    if (memo && memo->generation[depth] == dtd->entity_generation) {
        length = add_saturating(length, memo->length[depth]);
        return charge(memo->work[depth]);
    }
    size_t length_before = length;
    size_t work_before = work;
    if (!charge(n) || !push(e->name)) return false;
    bool ok = text(text_of, n, true);
    chain->count--;
    if (ok && memo) {
        memo->generation[depth] = dtd->entity_generation;
        memo->length[depth] = length - length_before;
        memo->work[depth] = work - work_before;
    }
    return ok;
}

bool expansion::text(const char* s, size_t n, bool replacement) {
    if (n == 0) return true;
    dtd_expand_steps += n;
    const char* end = s + n;
    const char* last_semicolon = static_cast<const char*>(memrchr(s, ';', n));
    while (s < end) {
        const char* amp = static_cast<const char*>(std::memchr(s, '&', static_cast<size_t>(end - s)));
        const char* stop = amp ? amp : end;
        if (stop > s && !emit_literal(s, static_cast<size_t>(stop - s), replacement)) return false;
        if (!amp) return true;
        s = amp;
        if (s + 1 < end && s[1] == '#') {
            uint32_t code_point = 0;
            const char* after = nullptr;
            char_ref_result r = quorvel_char_ref_parse(s + 2, end, &code_point, &after);
            if (r == char_ref_result::complete) {
                char bytes[4];
                if (!emit(bytes, quorvel_utf8_encode(code_point, bytes))) return false;
                s = after;
                continue;
            }
            // With no ';' anywhere after it, the '&' is plain text.
            if (!last_semicolon || last_semicolon < s) {
                if (!emit("&", 1)) return false;
                s++;
                continue;
            }
            return fail(dtd_expand_status::malformed_char_ref);
        }
        const char* name = s + 1;
        const char* q = name;
        while (q < end && *q != ';' && !ends_reference_name(static_cast<unsigned char>(*q))) q++;
        if (q >= end || *q != ';') {
            if (!emit("&", 1)) return false;
            s++;
            continue;
        }
        size_t name_length = static_cast<size_t>(q - name);
        if (on_chain(name, name_length)) return fail(dtd_expand_status::recursive_entity);
        char predefined = quorvel_predefined_entity(name, name_length);
        if (predefined) {
            if (!emit(&predefined, 1)) return false;
            s = q + 1;
            continue;
        }
        quorvel_dtd_entity* e = nullptr;
        // A general entity: parameter entities share the table under '%'.
        if (dtd && name_length && name[0] != '%')
            e = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, name, name_length));
        // An attribute value cannot hold what the library does not read:
        // a reference to an external entity there is no value at all.
        if (e && e->is_external && chain->attribute) {
            bad_entity = e->name;
            return fail(dtd_expand_status::external_in_attribute);
        }
        if (!e || e->is_external || !e->value) {
            if (!kept_name) {
                kept_name = name;
                kept_length = name_length;
                kept_external = e != nullptr;
            }
            if (!emit(s, static_cast<size_t>(q + 1 - s))) return false;
        } else if (!entity(e)) {
            return false;
        }
        s = q + 1;
    }
    return true;
}

void report(const expansion& x, size_t total) {
    t_last_status = x.status;
    t_bad_entity = x.bad_entity;
    if (x.status == dtd_expand_status::too_large)
        quorvel_set_last_errorf("Entity expansion exceeds the limit of %zu bytes", total);
    else if (x.status == dtd_expand_status::recursive_entity)
        quorvel_set_last_error("Recursive entity reference in entity expansion");
    else if (x.status == dtd_expand_status::too_deep)
        quorvel_set_last_errorf("entity references nested more than %zu entities deep", kDtdMaxEntityNesting);
    else if (x.status == dtd_expand_status::lt_in_attribute)
        quorvel_set_last_errorf("the replacement text of entity '%.64s' holds '<', which an attribute value may not",
                                x.bad_entity ? x.bad_entity : "");
    else if (x.status == dtd_expand_status::external_in_attribute)
        quorvel_set_last_errorf("a reference to the external entity '%.64s' in an attribute value",
                                x.bad_entity ? x.bad_entity : "");
}

// Whether e's replacement text holds what in_text finds there, or refers
// to an internal entity whose replacement text does, followed through its
// references however deep. The answer is kept in e's State for the DTD's
// entity generation (Generation): 1 no, 2 yes; 3 + i while e is the i-th
// entity of the walk's pending list. Entities that refer to each other in
// a cycle share one answer, so a "no" is kept only once the whole cycle is
// looked at (Tarjan's strongly connected components): an entity whose walk
// met one still pending answers only as part of that one. The walk keeps
// its own stack, so a long chain cannot exhaust the thread's.
template <int quorvel_dtd_entity::*State, uint32_t quorvel_dtd_entity::*Generation, bool External, class InText>
bool holds_through_references(quorvel_dtd* dtd, quorvel_dtd_entity* e, InText in_text) {
    const uint32_t generation = dtd->entity_generation;
    auto settled = [&](quorvel_dtd_entity* x) {
        return x->*Generation == generation && (x->*State == 1 || x->*State == 2);
    };
    if (settled(e)) return e->*State == 2;
    struct frame {
        quorvel_dtd_entity* entity;
        const char* next;  // where the search for the next reference goes on
        const char* end;
        size_t index, low;  // the entity's place in pending, the lowest place it reaches
        bool found;
    };
    frame frames_inline[16];
    quorvel_dtd_entity* pending_inline[16];
    frame* frames = frames_inline;
    quorvel_dtd_entity** pending = pending_inline;
    size_t frame_count = 0, frame_capacity = 16, pending_count = 0, pending_capacity = 16;
    bool out_of_memory = false;
    auto grow = [&out_of_memory](auto** items, auto* inline_items, size_t* capacity) {
        using item = std::remove_pointer_t<std::remove_pointer_t<decltype(items)>>;
        size_t bigger = *capacity * 2;
        auto* grown = static_cast<item*>(std::malloc(bigger * sizeof(item)));
        if (!grown) {
            out_of_memory = true;
            return false;
        }
        std::memcpy(grown, *items, *capacity * sizeof(item));
        if (*items != inline_items) std::free(*items);
        *items = grown;
        *capacity = bigger;
        return true;
    };
    // Starts the walk of x; false when memory ran out.
    auto enter = [&](quorvel_dtd_entity* x) {
        if (frame_count == frame_capacity && !grow(&frames, frames_inline, &frame_capacity)) return false;
        if (pending_count == pending_capacity && !grow(&pending, pending_inline, &pending_capacity)) return false;
        size_t n = 0;
        const char* text = dtd_replacement_text(dtd, x, &n);
        x->*Generation = generation;
        x->*State = static_cast<int>(3 + pending_count);
        pending[pending_count] = x;
        frames[frame_count++] = frame{x, text, text ? text + n : nullptr, pending_count, pending_count,
                                      text && in_text(text, n)};
        pending_count++;
        return true;
    };
    bool answer = false;
    if (enter(e)) {
        while (frame_count) {
            frame& f = frames[frame_count - 1];
            quorvel_dtd_entity* ref = nullptr;
            while (!f.found && f.next && f.next < f.end) {
                const char* amp = static_cast<const char*>(std::memchr(f.next, '&', static_cast<size_t>(f.end - f.next)));
                if (!amp) break;
                const char* name = amp + 1;
                const char* q = name;
                while (q < f.end && *q != ';' && !ends_reference_name(static_cast<unsigned char>(*q))) q++;
                f.next = q < f.end && *q == ';' ? q + 1 : amp + 1;
                if (q >= f.end || *q != ';' || q == name || *name == '#' || *name == '%') continue;
                auto* r = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(dtd->entities, name, static_cast<size_t>(q - name)));
                if (External && r && r->is_external) {
                    f.found = true;
                    break;
                }
                if (!r || r->is_external || !r->value) continue;
                if (settled(r)) {
                    f.found = r->*State == 2;
                } else if (r->*Generation == generation && r->*State >= 3) {
                    // Pending: r and every entity on the walk since it are one cycle.
                    f.low = std::min(f.low, static_cast<size_t>(r->*State - 3));
                } else {
                    ref = r;
                    break;
                }
            }
            if (ref) {
                if (!enter(ref)) break;
                continue;
            }
            frame done = f;
            frame_count--;
            // Any entity reaching one that holds it holds it too.
            if (done.found) done.entity->*State = 2;
            if (done.low == done.index) {
                // The first entity of its cycle: the answer is the cycle's.
                for (size_t i = done.index; i < pending_count; i++) pending[i]->*State = done.found ? 2 : 1;
                pending_count = done.index;
            }
            if (frame_count) {
                frame& parent = frames[frame_count - 1];
                parent.found = parent.found || done.found;
                parent.low = std::min(parent.low, done.low);
            } else {
                answer = done.found;
            }
        }
    }
    if (out_of_memory) {
        // Entities left pending would read as a cycle to the next question:
        // forget every kept answer instead (a safe, rare slowdown). Assuming
        // markup sends the text through the full parse.
        dtd->entity_generation++;
        answer = true;
    }
    if (frames != frames_inline) std::free(frames);
    if (pending != pending_inline) std::free(pending);
    return answer;
}

// Whether e's replacement text holds '<', a reference to an external
// entity (which stays a reference node: the text is parsed as content to
// make it) or a reference to an internal entity holding markup.
bool holds_markup(quorvel_dtd* dtd, quorvel_dtd_entity* e) {
    return holds_through_references<&quorvel_dtd_entity::markup, &quorvel_dtd_entity::markup_generation, true>(
        dtd, e, [](const char* s, size_t n) { return std::memchr(s, '<', n) != nullptr; });
}

// Whether e's replacement text holds "&#" or a reference to an internal
// entity whose replacement text does.
bool holds_char_ref(quorvel_dtd* dtd, quorvel_dtd_entity* e) {
    return holds_through_references<&quorvel_dtd_entity::char_ref, &quorvel_dtd_entity::char_ref_generation, false>(
        dtd, e, [](const char* s, size_t n) { return memmem(s, n, "&#", 2) != nullptr; });
}

}  // namespace

const char* dtd_replacement_text(quorvel_dtd* dtd, quorvel_dtd_entity* e, size_t* length) {
    *length = 0;
    if (!e || !e->value) return nullptr;
    if (!e->replacement) {
        const char* v = e->value;
        size_t n = e->value_length;
        if (!memmem(v, n, "&#", 2)) {
            e->replacement = e->value;
            e->replacement_length = n;
        } else {
            // Character references only shrink the text.
            char* out = static_cast<char*>(dtd && dtd->pool ? quorvel_pool_alloc(dtd->pool, n + 1) : nullptr);
            if (!out) return nullptr;
            size_t k = 0;
            const char* end = v + n;
            for (const char* p = v; p < end;) {
                uint32_t code_point = 0;
                const char* after = nullptr;
                if (p[0] == '&' && p + 1 < end && p[1] == '#' &&
                    quorvel_char_ref_parse(p + 2, end, &code_point, &after) == char_ref_result::complete) {
                    k += quorvel_utf8_encode(code_point, out + k);
                    p = after;
                } else {
                    out[k++] = *p++;
                }
            }
            out[k] = '\0';
            e->replacement = out;
            e->replacement_length = k;
        }
    }
    *length = e->replacement_length;
    return e->replacement;
}

bool dtd_entity_holds_markup(quorvel_dtd* dtd, quorvel_dtd_entity* e) {
    return dtd && e && !e->is_external && e->value && holds_markup(dtd, e);
}

bool dtd_entity_holds_char_ref(quorvel_dtd* dtd, quorvel_dtd_entity* e) {
    return dtd && e && !e->is_external && e->value && holds_char_ref(dtd, e);
}

bool dtd_any_entity_holds_char_ref(quorvel_dtd* dtd) {
    if (!dtd) return false;
    if (dtd->char_ref_entities && dtd->char_ref_generation == dtd->entity_generation) return dtd->char_ref_entities == 2;
    bool any = false;
    const quorvel_hash_table* table = dtd->entities;
    for (size_t i = 0; table && !any && i < table->bucket_count; i++)
        for (const quorvel_hash_entry* h = table->buckets[i]; h && !any; h = h->next) {
            auto* e = static_cast<quorvel_dtd_entity*>(h->value);
            any = e && e->name[0] != '%' && dtd_entity_holds_char_ref(dtd, e);
        }
    dtd->char_ref_entities = any ? 2 : 1;
    dtd->char_ref_generation = dtd->entity_generation;
    return any;
}

void dtd_chain_release(dtd_entity_chain* chain) {
    if (!chain) return;
    if (chain->heap) std::free(chain->names);
    chain->names = nullptr;
    chain->count = chain->capacity = 0;
    chain->heap = false;
}

dtd_expand_status dtd_last_expand_status() { return t_last_status; }
const char* dtd_last_kept_reference(size_t* length, bool* external) {
    *length = t_kept_length;
    *external = t_kept_external;
    return t_kept_name;
}
const char* dtd_last_expand_entity() { return t_bad_entity; }


char* dtd_expand_text(quorvel_dtd* dtd, const char* text, size_t length, dtd_entity_chain* chain,
                      quorvel_pool* pool, size_t* out_length) {
    if (out_length) *out_length = 0;
    if (!text) length = 0;
    if (const void* nul = length ? std::memchr(text, '\0', length) : nullptr)
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    const char* storage[16];
    dtd_entity_chain own = dtd_chain_on(storage, 16);
    if (!chain) chain = &own;
    size_t total = 0;
    size_t limit = allowance(dtd, length, &total);
    dtd_count_expansion_input(dtd, length);

    expansion measure(dtd, chain, nullptr, 0, limit);
    if (!measure.run(text, length)) {
        report(measure, total);
        dtd_chain_release(&own);
        return nullptr;
    }
    size_t n = measure.length;
    char* out = pool ? static_cast<char*>(quorvel_pool_alloc(pool, n + 1)) : static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!out) {
        t_last_status = dtd_expand_status::no_memory;
        dtd_chain_release(&own);
        return nullptr;
    }
    expansion copy(dtd, chain, out, n, limit);
    bool ok = copy.run(text, length);
    dtd_chain_release(&own);
    if (!ok || copy.length != n) {
        if (ok) copy.status = dtd_expand_status::recursive_entity;
        report(copy, total);
        if (!pool) std::free(out);
        return nullptr;
    }
    out[n] = '\0';
    if (dtd) dtd->expansion_work = add_saturating(dtd->expansion_work, copy.work);
    t_last_status = dtd_expand_status::ok;
    t_kept_name = copy.kept_name;
    t_kept_length = copy.kept_length;
    t_kept_external = copy.kept_external;
    if (out_length) *out_length = n;
    return out;
}

char* expand_entity_references(quorvel_dtd* dtd, const char* text, dtd_entity_chain* chain, size_t* length) {
    if (length) *length = 0;
    if (!text) return nullptr;
    return dtd_expand_text(dtd, text, std::strlen(text), chain, nullptr, length);
}

size_t calculate_expanded_length(quorvel_dtd* dtd, const char* text, dtd_entity_chain* chain) {
    if (!text || !*text) return 0;
    size_t length = std::strlen(text);
    const char* storage[16];
    dtd_entity_chain own = dtd_chain_on(storage, 16);
    if (!chain) chain = &own;
    size_t total = 0;
    expansion measure(dtd, chain, nullptr, 0, allowance(dtd, length, &total));
    bool ok = measure.run(text, length);
    dtd_chain_release(&own);
    t_last_status = measure.status;
    return ok ? measure.length : 0;
}
