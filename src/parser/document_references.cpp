// References in texts and attribute values expanded against a DTD in one
// pass, for the document parser.
#include "parser/document_parser.h"

namespace quorvel_dp {

// File-private: the compiler may then specialise and inline them into the
// one entry point, as the hot runs need.
namespace {

// ---- References against a DTD --------------------------------------------------------------
// With a DTD, texts and attribute values holding '&' expand through the DTD
// path: a measuring pass, a copying pass and a pool copy per run. Most runs
// hold only predefined entities, character references and entities whose
// replacement texts hold no markup; quick_expand expands those in one pass
// into the state's scratch buffer, by the same rules and with the same
// booking against the DTD's expansion allowance, each entity's expansion
// made once per document and copied at every later reference. Whatever it
// does not settle (a recursive entity, a chain deeper than kQuickNesting,
// a character reference the DTD path would refuse, the allowance running
// out) it leaves to the DTD path, which then sees the run untouched and
// decides as it always does.

// A reference name ends at ';'; these bytes mean the '&' starts no reference.
inline bool ends_reference_name(unsigned char c) { return c == '&' || c == '<' || c == ' ' || (c >= '\t' && c <= '\r'); }

// Scratch room for the expansion. No reference expands to more than it is
// written with, except an entity: so the run's length bounds the output
// until the first entity, and each entity reserves room for its expansion,
// the rest of the text referencing it and what the enclosing levels still
// write (quick_walk::pending) before writing.
inline char* quick_reserve(dp_state* s, char* out, size_t more) {
    size_t used = static_cast<size_t>(out - s->scratch);
    if (more <= s->scratch_capacity - used) return out;
    size_t want = s->scratch_capacity ? s->scratch_capacity : 256;
    while (want - used < more) {
        if (want > SIZE_MAX / 2) return nullptr;
        want *= 2;
    }
    auto* grown = static_cast<char*>(quorvel_work_realloc(s->scratch, used, want));
    if (!grown) return nullptr;
    s->scratch = grown;
    s->scratch_capacity = want;
    return grown + used;
}

// The first '&' in [p, end), or end.
inline const char* next_amp(const char* p, const char* end) {
    auto* q = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)));
    return q ? q : end;
}

// Copies a top-level run from p to out up to its first '&' or NUL (or
// end), whose position it answers: each 16-byte block is stored whole and
// then searched, one load and one store per block. Reads and writes up to
// 15 bytes past the stop (padding; scratch room).
inline const char* copy_to_amp(char* out, const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i zero = _mm_setzero_si128();
    const char* from = p;
    for (; p < end; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p - from)), v);
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, zero));
        if (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hit))) {
            const char* q = p + __builtin_ctz(m);
            return q < end ? q : end;
        }
    }
    return end;
#else
    const char* q = p;
    while (q < end && *q != '&' && *q) q++;
    std::memcpy(out, p, static_cast<size_t>(q - p));
    return q;
#endif
}

// What one expansion of a run has met: the entities being expanded
// (outermost first), and for the texts expanded so far the replacement
// text they scanned (the DTD path's booking), the longest chain of
// entities below and whether a replacement text held TAB, LF or CR.
struct quick_walk {
    const quorvel_dtd_entity* chain[kQuickNesting];
    size_t depth = 0;
    size_t pending = 0;  // bytes the enclosing levels have still to write (scratch room kept for them)
    size_t work = 0;
    // Replacement text scanned by the whole run so far, and what the DTD
    // still allows it: each reference is booked before its text is copied,
    // so a run that would pass the allowance is declined (and refused by
    // the DTD path's measure) having written no more than the allowance.
    size_t spent = 0;
    size_t budget = SIZE_MAX;
    uint32_t reach = 0;
    bool white = false;
    bool attribute = false;
};

// True when an entity on the chain is named name[0, n): a reference to it
// is recursive, whatever the name would mean otherwise.
// Books n more bytes of replacement text against the run's allowance;
// false when they do not fit (nothing booked).
inline bool book(quick_walk& w, size_t n) {
    if (n > w.budget - w.spent) return false;
    w.spent += n;
    return true;
}

inline bool on_chain(const quick_walk& w, const char* name, size_t n) {
    for (size_t i = 0; i < w.depth; i++)
        if (std::strncmp(w.chain[i]->name, name, n) == 0 && w.chain[i]->name[n] == '\0') return true;
    return false;
}

char* quick_level(dp_state* s, char* out, const char* p, const char* end, quick_walk& w, bool padded);

// The expansion of internal entity e (named name[0, n), its replacement
// text holding no '<') written at out, from the document's cache or
// expanded and kept there, with what it met added to w. rest: bytes of
// the level referencing it still to be written after it. NULL when the
// DTD path must decide.
char* quick_entity_text(dp_state* s, char* out, quorvel_dtd_entity* e, const char* name, size_t n, size_t rest,
                        quick_walk& w) {
    const uint64_t word = name_word(name, n);
    quick_entity& slot = s->quick_cache[quick_slot(word, n)];
    if (slot.entity == e) {
        if (w.depth + slot.depth > kQuickNesting || (w.attribute && slot.white) || !book(w, slot.work)) return nullptr;
        if (!(out = quick_reserve(s, out, slot.length + rest + w.pending + 16))) return nullptr;
        out = static_cast<char*>(std::memcpy(out, slot.text, slot.length)) + slot.length;
        w.work += slot.work;
        if (slot.depth > w.reach) w.reach = slot.depth;
        w.white = w.white || slot.white;
        return out;
    }
    if (w.depth >= kQuickNesting) return nullptr;
    size_t text_length = 0;
    const char* text = dtd_replacement_text(s->dtd, e, &text_length);
    if (!text || std::memchr(text, '<', text_length)) return nullptr;
    const bool own_white = dtd_replacement_holds_white(e);
    // In an attribute value its TAB, LF and CR become spaces: the DTD path's.
    if (w.attribute && own_white) return nullptr;
    // The entity's own text now, what it references as each is met.
    if (!book(w, text_length)) return nullptr;
    if (!(out = quick_reserve(s, out, text_length + rest + w.pending + 16))) return nullptr;
    const size_t from = static_cast<size_t>(out - s->scratch);
    const size_t work = w.work, pending = w.pending;
    const uint32_t reach = w.reach;
    const bool white = w.white;
    w.work = 0;
    w.reach = 0;
    w.white = false;
    w.pending = pending + rest;
    w.chain[w.depth++] = e;
    out = quick_level(s, out, text, text + text_length, w, false);
    w.depth--;
    if (!out) return nullptr;
    quick_entity made{e, nullptr, static_cast<size_t>(out - s->scratch) - from, word, n, text_length + w.work,
                      1 + w.reach, own_white || w.white, false};
    w.work = work + made.work;
    w.reach = made.depth > reach ? made.depth : reach;
    w.white = white || made.white;
    w.pending = pending;
    if (w.attribute && made.white) return nullptr;
    // 16 spare bytes: quick_top copies whole blocks.
    if (char* kept = static_cast<char*>(quorvel_pool_alloc(s->pool, made.length + 16))) {
        std::memcpy(kept, s->scratch + from, made.length);
        made.text = kept;
        slot = made;
    }
    return out;
}

// One level of the DTD path's expansion of [p, end): the run itself (an
// empty chain) or the replacement text of the innermost entity on the
// chain. References to internal entities holding no markup expand through
// the document's cache, nested up to kQuickNesting deep. NULL when the DTD
// path must decide, else the output's new end.
char* quick_level(dp_state* s, char* out, const char* p, const char* end, quick_walk& w, bool padded) {
    if (p == end) return out;
    const char* last_semicolon = nullptr;
    bool semicolon_known = false;
    while (p < end) {
        const char* amp;
        if (padded) {
            amp = copy_to_amp(out, p, end);
            out += amp - p;
        } else {
            amp = next_amp(p, end);
            out = static_cast<char*>(std::memcpy(out, p, static_cast<size_t>(amp - p))) + (amp - p);
        }
        if (amp == end) return out;
        // A NUL byte: the DTD path expands only the text before it.
        if (*amp == '\0') return nullptr;
        p = amp;
        const char* r = p + 1;
        size_t left = static_cast<size_t>(end - r);
        // The five predefined entities, written out: the name scan below
        // would end at the same ';' and find the same name.
        if (left >= 4) {
            uint32_t word;
            std::memcpy(&word, r, 4);
            char predefined = 0;
            size_t name_length = 0;
            switch (r[0]) {
                case 'l':  // "lt;"
                case 'g':  // "gt;"
                    if ((word & 0xFFFF00u) == (uint32_t('t') << 8 | uint32_t(';') << 16)) {
                        predefined = r[0] == 'l' ? '<' : '>';
                        name_length = 2;
                    }
                    break;
                case 'a':  // "amp;" "apos;"
                    if (word == (uint32_t('a') | uint32_t('m') << 8 | uint32_t('p') << 16 | uint32_t(';') << 24)) {
                        predefined = '&';
                        name_length = 3;
                    } else if (left >= 5 && r[4] == ';' &&
                               word == (uint32_t('a') | uint32_t('p') << 8 | uint32_t('o') << 16 | uint32_t('s') << 24)) {
                        predefined = '\'';
                        name_length = 4;
                    }
                    break;
                case 'q':  // "quot;"
                    if (left >= 5 && r[4] == ';' &&
                        word == (uint32_t('q') | uint32_t('u') << 8 | uint32_t('o') << 16 | uint32_t('t') << 24)) {
                        predefined = '"';
                        name_length = 4;
                    }
                    break;
                default: break;
            }
            if (predefined && !on_chain(w, r, name_length)) {
                *out++ = predefined;
                p = r + name_length + 1;
                continue;
            }
        }
        if (left && r[0] == '#') {
            uint32_t cp = 0;
            const char* d = r + 1;
            bool hex = d < end && (*d == 'x' || *d == 'X');
            if (hex) d++;
            const char* digits = d;
            for (; d < end && d - digits < 7; d++) {
                unsigned v;
                unsigned char b = static_cast<unsigned char>(*d);
                if (b >= '0' && b <= '9')
                    v = b - '0';
                else if (hex && (b | 0x20) >= 'a' && (b | 0x20) <= 'f')
                    v = (b | 0x20) - 'a' + 10;
                else
                    break;
                cp = cp * (hex ? 16 : 10) + v;
            }
            if (d > digits && d < end && *d == ';' && quorvel_is_xml_char(cp)) {
                out += quorvel_utf8_encode(cp, out);
                p = d + 1;
                continue;
            }
            // Anything less plain: the shared reader decides.
            const char* after = nullptr;
            if (quorvel_char_ref_parse(r + 1, end, &cp, &after) == char_ref_result::complete) {
                out += quorvel_utf8_encode(cp, out);
                p = after;
                continue;
            }
            // In the run itself it is one no document may hold: the caller's
            // check refuses it. In a replacement text, with no ';' anywhere
            // after it the '&' is plain text; else the reference is
            // malformed and the DTD path refuses the run.
            if (!w.depth) return nullptr;
            if (!semicolon_known) {
                last_semicolon = static_cast<const char*>(memrchr(p, ';', static_cast<size_t>(end - p)));
                semicolon_known = true;
            }
            if (last_semicolon && last_semicolon >= p) return nullptr;
            *out++ = '&';
            p++;
            continue;
        }
        const char* name = r;
        const char* q = name;
        while (q < end && *q != ';' && *q && !ends_reference_name(static_cast<unsigned char>(*q))) q++;
        if (q < end && *q == '\0') return nullptr;  // the DTD path would stop at it
        if (q >= end || *q != ';') {
            *out++ = '&';
            p++;
            continue;
        }
        size_t name_length = static_cast<size_t>(q - name);
        // An entity being expanded is on the chain: a recursive reference.
        if (on_chain(w, name, name_length)) return nullptr;
        if (char predefined = quorvel_predefined_entity(name, name_length)) {
            *out++ = predefined;
            p = q + 1;
            continue;
        }
        quorvel_dtd_entity* e = nullptr;
        if (name_length && name[0] != '%')
            e = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(s->dtd->entities, name, name_length));
        // In an attribute value the DTD path refuses it; in an entity's
        // text it stays a reference, which the content parse makes.
        if (e && e->is_external && (w.attribute || w.depth)) return nullptr;
        if (!e || e->is_external || !e->value) {
            if (!w.depth) s->quick_kept = true;
            std::memcpy(out, p, static_cast<size_t>(q + 1 - p));
            out += q + 1 - p;
        } else if (!(out = quick_entity_text(s, out, e, name, name_length, static_cast<size_t>(end - q), w))) {
            return nullptr;
        }
        p = q + 1;
    }
    return out;
}

// Bytes below 64 that end a reference name: NUL, TAB-CR, space, '&', ';', '<'.
constexpr uint64_t kNameStops = 1ull | (0x1Full << '\t') | (1ull << ' ') | (1ull << '&') | (1ull << ';') | (1ull << '<');
inline bool name_stop(unsigned char c) { return c < 64 && ((kNameStops >> c) & 1); }

// Copies n bytes in 16-byte blocks, at least one: both sides have room for
// the last block.
inline void copy_blocks(char* out, const char* from, size_t n) {
    std::memcpy(out, from, 16);
    if (n > 16) [[unlikely]]
        for (size_t i = 16; i < n; i += 16) std::memcpy(out + i, from + i, 16);
}

// quick_level for a top-level run of the working copy, out in the scratch
// buffer with room for the rest of the run and 16 bytes: the same result,
// with the common references (predefined and character references through
// the shared decoder, entities met before) taken on a short path and the
// rest left to quick_level from the reference on.
//
// The '&' and NUL bytes of 64 bytes at a time are bits of one word, and no
// reference taken here holds another '&': the next stop is the next bit,
// found without waiting on the reference just read.
//
// Strict: strict mode's watch left the run's references to this pass
// (strict_refs): each reference read here is looked at too, and where
// quick_level takes over or the pass gives up, the rest of the run is
// looked at before; so every reference is, whatever the answer.
template <bool Strict>
char* quick_top(dp_state* s, char* out, const char* p, const char* end, size_t* work, size_t budget, bool attribute) {
    // The watch's look at the reference at p, decoded or not; the rest of
    // the run from p where quick_level is to read it.
    auto look = [s, end](const char* at) {
        if (Strict && s->watch && !strict_reference(at, end, true)) strict_give_up(s);
    };
    auto look_rest = [s, end](const char* at) {
        if (Strict && s->watch && !strict_references(at, end, true)) strict_give_up(s);
    };
    quick_walk w;
    w.attribute = attribute;
    w.budget = budget;
    const char* base = p;
    uint64_t m = dp_stops64(base, end);
    for (;;) {
        if (!m) {
            // No stop left in the window: its rest is plain.
            const char* next = base + 64;
            if (next >= end) {
                copy_blocks(out, p, static_cast<size_t>(end - p));
                *work = w.spent;
                return out + (end - p);
            }
            if (p < next) {
                copy_blocks(out, p, static_cast<size_t>(next - p));
                out += next - p;
                p = next;
            }
            base = p;
            m = dp_stops64(base, end);
            continue;
        }
        const char* amp = base + static_cast<size_t>(__builtin_ctzll(m));
        m &= m - 1;
        size_t span = static_cast<size_t>(amp - p);
        copy_blocks(out, p, span);
        out += span;
        p = amp;
        // The predefined entities and character references: the decoder
        // every parser shares (a NUL stop is read as no reference). Out has
        // room for the rest of the run.
        size_t written, used;
        switch (dp_read_reference<true>(p, end, out, &written, &used)) {
            case dp_reference::decoded:
                if (Strict && p[2] == 'X') look(p);  // "&#X" is no reference
                out += written;
                p += used;
                continue;
            case dp_reference::cut_off:
            case dp_reference::malformed:
                // Anything less plain: quick_level decides from here on.
                look_rest(p);
                out = quick_level(s, out, p, end, w, true);
                *work = w.spent;
                return out;
            case dp_reference::other: break;
        }
        if (*p == '\0') {  // the DTD path expands only the text before it
            look_rest(p);
            return nullptr;
        }
        const char* r = p + 1;
        const char* q = r;
        while (q < end && !name_stop(static_cast<unsigned char>(*q))) q++;
        if (q >= end || *q != ';') {
            if (q < end && *q == '\0') {  // the DTD path would stop at it
                look_rest(p);
                return nullptr;
            }
            look(p);
            *out++ = '&';
            p++;
            continue;
        }
        // Not predefined (matched above): an entity, or kept as written.
        size_t n = static_cast<size_t>(q - r);
        if (n && r[0] != '%') {
            uint64_t word;
            std::memcpy(&word, r, 8);
            word &= byte_mask(n);
            quick_entity& slot = s->quick_cache[quick_slot(word, n)];
            auto* e = static_cast<const quorvel_dtd_entity*>(slot.entity);
            if (!(e && slot.name_word == word && slot.name_length == n &&
                  (n <= 8 || std::memcmp(e->name + 8, r + 8, n - 8) == 0))) {
                auto* found = static_cast<quorvel_dtd_entity*>(quorvel_hash_table_get(s->dtd->entities, r, n));
                if (attribute && found && found->is_external) {
                    // The DTD path refuses it.
                    look_rest(p);
                    return nullptr;
                }
                e = found && !found->is_external && found->value ? found : nullptr;
                if (e && slot.entity != e) {
                    // First met (or its slot was taken): quick_level expands
                    // and keeps it.
                    look_rest(p);
                    out = quick_level(s, out, p, end, w, true);
                    *work = w.spent;
                    return out;
                }
            }
            if (e) {
                // The watch's answer for a name holds wherever it is used
                // in content again.
                if (Strict && !slot.vouched) {
                    look(p);
                    slot.vouched = s->watch != nullptr;
                }
                if (attribute && slot.white) return nullptr;
                if (!book(w, slot.work)) {
                    look_rest(p);
                    return nullptr;
                }
                if (!(out = quick_reserve(s, out, slot.length + static_cast<size_t>(end - q) + 16))) {
                    look_rest(q + 1);
                    return nullptr;
                }
                copy_blocks(out, slot.text, slot.length);
                out += slot.length;
                p = q + 1;
                continue;
            }
        }
        look(p);
        s->quick_kept = true;
        std::memcpy(out, p, static_cast<size_t>(q + 1 - p));
        out += q + 1 - p;
        p = q + 1;
    }
}

}  // namespace

// Expands [text, text + length) as quorvel_decode_entities_view_with_dtd
// would, books it against the DTD and answers the result (NUL-terminated)
// with its length: into `run` when it fits there (run holds the text and
// room bytes; in_place: the byte at `room` ends the run already and is left
// alone when the result fills the run), else into a new pool block. padded:
// the text lies in the working copy. NULL when the DTD path is to expand
// the text: then nothing has been booked or written.
char* quick_expand(dp_state* s, const char* text, size_t length, bool padded, char* run, size_t room, bool in_place,
                   size_t* out_length, bool attribute) {
    // The DTD path stops at a NUL byte: such runs are declined (a padded
    // run finds its NUL while scanning).
    if (length == 0 || (!padded && std::memchr(text, '\0', length))) return nullptr;
    if (!s->quick_cache) {
        auto* table = static_cast<quick_entity*>(quorvel_pool_alloc(s->pool, kQuickCacheSlots * sizeof(quick_entity)));
        if (!table) return nullptr;
        for (size_t i = 0; i < kQuickCacheSlots; i++) table[i] = quick_entity{};
        s->quick_cache = table;
    }
    char* out = quick_reserve(s, s->scratch, length + 16);
    size_t work = 0;
    s->quick_kept = false;
    if (!out) return nullptr;
    // What the DTD still allows this run to scan, booked reference by
    // reference as the run is expanded (dtd_account_expansion's rule).
    size_t total = 0;
    const size_t budget = dtd_expansion_allowance(s->dtd, length, &total);
    if (!padded) {
        quick_walk w;
        w.attribute = attribute;
        w.budget = budget;
        out = quick_level(s, out, text, text + length, w, false);
        work = w.spent;
    } else if (s->strict_refs && !attribute) [[unlikely]] {
        // Strict mode's look at the references comes with this pass.
        s->strict_refs = false;
        out = quick_top<true>(s, out, text, text + length, &work, budget, attribute);
    } else {
        out = quick_top<false>(s, out, text, text + length, &work, budget, attribute);
    }
    if (!out) return nullptr;
    size_t n = static_cast<size_t>(out - s->scratch);
    // A run that kept a reference as written stays as it was: its caller
    // may read it again.
    char* into = run && n <= room && !s->quick_kept ? run : static_cast<char*>(quorvel_pool_alloc(s->pool, n + 1));
    if (!into) return nullptr;
    if (work) {
        if (!dtd_account_expansion(s->dtd, length, work)) return nullptr;
    } else {
        // Nothing scanned: within any allowance.
        dtd_count_expansion_input(s->dtd, length);
    }
    std::memcpy(into, s->scratch, n);
    if (!(in_place && into == run && n == room)) into[n] = '\0';
    *out_length = n;
    return into;
}

}  // namespace quorvel_dp
