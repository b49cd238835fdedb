// The SAX parser object and its exports: creation, the feed driver (read
// the chunk where it lies, carry over what it left unconsumed), the
// one-call parse, the mode setters, and the pause and abort hooks the pull
// parser and the recorder use. The reading rules themselves are in
// sax_tokenizer.cpp.
#include <cstdlib>
#include <cstring>

#include "parser/parser.h"
#include "parser/wf_check.h"

namespace {

constexpr size_t kBlockInputMin = 256 * 1024;
// The first stretch of a chunk read on with a carried tail; each further
// stretch is twice the bytes held.
constexpr size_t kCarryStep = 512;

// Room for `need` bytes in own: 256 times a power of two. What own holds
// is kept only while it is being read.
bool own_reserve(quorvel_sax_parser* p, size_t need) {
    if (need <= p->capacity) return true;
    size_t capacity = p->capacity ? p->capacity : 256;
    while (capacity < need) {
        if (capacity > SIZE_MAX / 2) return false;
        capacity *= 2;
    }
    const bool live = p->input == p->own;
    char* fresh;
    if (p->input_block) {
        fresh = static_cast<char*>(quorvel_work_alloc(capacity));
        if (!fresh) return false;
        if (live) std::memcpy(fresh, p->own, p->length);
        quorvel_arena_destroy(p->input_block);
        p->input_block = nullptr;
    } else {
        fresh = static_cast<char*>(quorvel_work_realloc(p->own, live ? p->length : 0, capacity));
        if (!fresh) return false;
    }
    if (live) p->input = fresh;
    p->own = fresh;
    p->capacity = capacity;
    return true;
}

// Appends to own, which is being read.
bool own_append(quorvel_sax_parser* p, const char* bytes, size_t n) {
    if (n > SIZE_MAX - p->length || !own_reserve(p, p->length + n)) return false;
    if (n) std::memcpy(p->own + p->length, bytes, n);
    p->length += n;
    return true;
}

// The single feed of a large one-shot parse: a cached block when one fits.
void input_take_block(quorvel_sax_parser* p, size_t length) {
    if (p->own || length < kBlockInputMin) return;
    if (quorvel_arena* block = quorvel_arena_create(length)) {
        p->input_block = block;
        p->own = block->data;
        p->input = p->own;
        p->capacity = block->capacity;
    }
}

// Switches reading to [bytes, bytes + n) from offset `at`, with the count
// carried over: the bytes before `at` were read already.
inline void read_from(quorvel_sax_parser* p, const char* bytes, size_t n, size_t at) {
    sax_count_to(p, p->pos);
    p->input = bytes;
    p->length = n;
    p->pos = at;
    p->counted = at;
}

// Leaves only unconsumed bytes, and only in own: consumed ones are dropped
// (counted first), and what is left of a caller's chunk is copied, as the
// chunk is the caller's again when the feed returns. One-shot input never
// moves: the strings handed out point into it; held input stays where the
// caller keeps it.
bool keep_rest(quorvel_sax_parser* p) {
    if (p->one_shot || (p->input_held && p->input != p->own)) return true;
    sax_count_to(p, p->pos);
    size_t rest = p->length - p->pos;
    if (p->input != p->own) {
        if (rest && !own_reserve(p, rest)) return false;
        if (rest) std::memcpy(p->own, p->input + p->pos, rest);
    } else if (p->pos && rest) {
        std::memmove(p->own, p->own + p->pos, rest);
    }
    p->input = p->own;
    p->length = rest;
    p->pos = 0;
    p->counted = 0;
    return true;
}

int finish_run(quorvel_sax_parser* p, int result) {
    if (result == 0 && !keep_rest(p)) {
        sax_report_out_of_memory(p);
        result = -1;
    }
    if (result != 0) {
        if (p->result == 0) p->result = -2;
        // Nothing more is read; the caller's chunk is not kept either.
        if (!p->one_shot) {
            p->input = p->own;
            p->length = p->pos = p->counted = 0;
        }
    }
    return p->result;
}

// A streaming feed. With nothing carried over the chunk is read where it
// lies. A carried tail is read on with the chunk's first bytes appended to
// it, a growing stretch at a time, until the parser has passed the tail;
// reading then goes on in the chunk itself. Every construct waiting at a
// stretch's end resumes where its search stopped, so no byte is scanned
// twice, and events do not depend on where the stretches end.
int feed_streaming(quorvel_sax_parser* p, const char* chunk, size_t length, bool is_final) {
    size_t taken = 0;
    if (p->pos < p->length) {
        if (length == 0) {
            p->is_final = is_final;
            return finish_run(p, sax_run(p));
        }
        const size_t base = p->length;  // where chunk[0] lands in own
        while (taken < length) {
            size_t step = p->length - p->pos > kCarryStep ? p->length - p->pos : kCarryStep;
            if (step > length - taken) step = length - taken;
            if (!own_append(p, chunk + taken, step)) return sax_report_out_of_memory(p);
            taken += step;
            p->is_final = is_final && taken == length;
            if (sax_run(p) != 0) return finish_run(p, -1);
            if (p->paused) {
                // Resumed later over own alone: it takes the rest now.
                if (!own_append(p, chunk + taken, length - taken)) return sax_report_out_of_memory(p);
                p->is_final = is_final;
                return finish_run(p, 0);
            }
            if (p->pos >= base && taken < length) {
                read_from(p, chunk, length, p->pos - base);
                break;
            }
        }
        if (p->input == p->own) return finish_run(p, 0);
    } else {
        read_from(p, chunk, length, 0);
    }
    p->is_final = is_final;
    return finish_run(p, sax_run(p));
}

// Strict mode: the chunk passes the well-formedness check before it is
// read, so no event comes from markup past the first fault. False when
// the check failed; the error is then reported as a parse error.
bool strict_feed(quorvel_sax_parser* p, const char* chunk, size_t length, bool is_final) {
    wf_failure f;
    if (wf_checker_feed(p->strict_check, chunk, length, is_final, &f)) return true;
    p->error_flag = 1;
    p->state = kSaxFailed;
    if (p->result == 0) p->result = std::strcmp(f.message, "out of memory") == 0 ? -1 : -2;
    if (p->handler->error) p->handler->error(p->user, f.message, f.line, f.column);
    if (!p->one_shot) {
        p->input = p->own;
        p->length = p->pos = p->counted = 0;
    }
    return false;
}

// A UTF-8 feed: the chunk as the tokenizer reads it.
int feed_utf8(quorvel_sax_parser* p, const char* chunk, size_t length, bool is_final) {
    if (p->strict_check && !strict_feed(p, chunk, length, is_final)) return p->result;
    dtd_count_expansion_input(p->dtd, length);
    // One-shot reads in place and so needs the whole input at once.
    if (p->one_shot && (p->fed || !is_final)) p->one_shot = 0;
    p->fed = 1;
    if (!p->one_shot) return feed_streaming(p, chunk, length, is_final);
    input_take_block(p, length);
    p->input = p->own;
    if (!own_append(p, chunk, length)) return sax_report_out_of_memory(p);
    p->is_final = 1;
    return finish_run(p, sax_run(p));
}

constexpr int32_t kEncodingUtf8 = 1;
constexpr int32_t kEncodingUtf16le = 2;
constexpr int32_t kEncodingUtf16be = 3;

// The encoding the first bytes tell (at least four, or all there are): a
// UTF-16 byte-order mark, or '<' followed by a character, each in two bytes
// with one NUL (never UTF-8, where NUL is no character). *mark: bytes of a
// byte-order mark to skip.
int32_t tell_encoding(const uint8_t* b, size_t n, size_t* mark) {
    *mark = 0;
    if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        *mark = 2;
        return b[0] == 0xFF ? kEncodingUtf16le : kEncodingUtf16be;
    }
    if (n >= 4 && b[0] == '<' && b[1] == 0 && b[2] != 0 && b[3] == 0) return kEncodingUtf16le;
    if (n >= 4 && b[0] == 0 && b[1] == '<' && b[2] == 0 && b[3] != 0) return kEncodingUtf16be;
    return kEncodingUtf8;
}

// Converts the carried bytes and then chunk from UTF-16 to UTF-8 into
// p->wide and feeds that. A code unit or surrogate pair cut by the chunk's
// end waits for the next feed. A lone surrogate (or one cut by the end of
// the input) becomes the byte 0xFF, which no UTF-8 text holds, so the
// reader refuses it where it stands, however the input was cut into feeds;
// should the reader not look at it (inside a DOCTYPE), the parse still
// fails at the end of the input.
int feed_utf16(quorvel_sax_parser* p, const char* chunk, size_t length, bool is_final) {
    const size_t carried = p->carry_length;
    if (length > SIZE_MAX / 2 - 8) return sax_report_out_of_memory(p);
    const size_t total = carried + length;
    // At most three bytes for two, four for a pair of four.
    const size_t need = total / 2 * 3 + 4;
    if (need > p->wide_capacity) {
        char* fresh = static_cast<char*>(quorvel_work_alloc(need));
        if (!fresh) return sax_report_out_of_memory(p);
        quorvel_work_free(p->wide);
        p->wide = fresh;
        p->wide_capacity = need;
    }
    auto byte = [&](size_t i) -> uint32_t {
        return i < carried ? p->carry[i] : static_cast<unsigned char>(chunk[i - carried]);
    };
    const bool little = p->encoding == kEncodingUtf16le;
    auto unit = [&](size_t i) -> uint32_t {
        return little ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1);
    };
    char* w = p->wide;
    size_t i = 0;
    while (total - i >= 2) {
        uint32_t u = unit(i);
        uint32_t cp = u;
        size_t used = 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (total - i < 4) {
                if (!is_final) break;  // the pair's second half comes later
                cp = 0x110000;
            } else {
                uint32_t low = unit(i + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    used = 4;
                } else {
                    cp = 0x110000;
                }
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            cp = 0x110000;
        }
        if (cp < 0x80) {
            *w++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *w++ = static_cast<char>(0xC0 | (cp >> 6));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *w++ = static_cast<char>(0xE0 | (cp >> 12));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x110000) {
            *w++ = static_cast<char>(0xF0 | (cp >> 18));
            *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *w++ = '\xFF';
            p->wide_malformed = 1;
        }
        i += used;
    }
    size_t rest = total - i;
    if (is_final && rest) {
        // An odd byte at the end.
        *w++ = '\xFF';
        p->wide_malformed = 1;
        rest = 0;
    }
    uint8_t keep[4];
    for (size_t k = 0; k < rest && k < 4; k++) keep[k] = static_cast<uint8_t>(byte(i + k));
    p->carry_length = static_cast<uint8_t>(rest);
    std::memcpy(p->carry, keep, rest);
    return feed_utf8(p, p->wide, static_cast<size_t>(w - p->wide), is_final);
}

// Tells the encoding from the input's first bytes, holding them back while
// fewer than four have come, then feeds the chunk in it.
int feed_any(quorvel_sax_parser* p, const char* chunk, size_t length, bool is_final) {
    if (p->encoding == kEncodingUtf8) return feed_utf8(p, chunk, length, is_final);
    if (p->encoding) return feed_utf16(p, chunk, length, is_final);
    uint8_t first[4];
    size_t have = p->head_length;
    std::memcpy(first, p->head, have);
    size_t from_chunk = length < 4 - have ? length : 4 - have;
    std::memcpy(first + have, chunk, from_chunk);
    if (have + from_chunk < 4 && !is_final) {
        std::memcpy(p->head + have, chunk, from_chunk);
        p->head_length = static_cast<uint8_t>(have + from_chunk);
        if (!p->fed && p->one_shot) p->one_shot = 0;
        return p->result;
    }
    size_t mark;
    p->encoding = tell_encoding(first, have + from_chunk, &mark);
    p->head_length = 0;
    if (p->encoding == kEncodingUtf8) {
        if (!have) return feed_utf8(p, chunk, length, is_final);
        int r = feed_utf8(p, reinterpret_cast<const char*>(first), have, is_final && length == 0);
        if (r != 0 || length == 0) return r;
        return feed_utf8(p, chunk, length, is_final);
    }
    // The mark goes; bytes held back are carried into the conversion.
    size_t skip_held = mark < have ? mark : have;
    size_t skip_chunk = mark - skip_held;
    p->carry_length = static_cast<uint8_t>(have - skip_held);
    std::memcpy(p->carry, first + skip_held, p->carry_length);
    return feed_utf16(p, chunk + skip_chunk, length - skip_chunk, is_final);
}

}  // namespace

int sax_resume(quorvel_sax_parser* p) {
    if (p->state == kSaxFailed) return p->result ? p->result : -1;
    if (p->state == kSaxEnded) return p->result;
    return finish_run(p, sax_run(p));
}

void sax_abort(quorvel_sax_parser* p) {
    p->error_flag = 1;
    if (p->result == 0) p->result = -1;
    p->state = kSaxFailed;
    p->paused = 0;
}

extern "C" {

QUORVEL_API quorvel_sax_parser* quorvel_sax_parser_create(const quorvel_sax_handler* handler, void* user) {
    if (!handler) {
        quorvel_set_last_error("NULL argument: handler");
        return nullptr;
    }
    auto* p = static_cast<quorvel_sax_parser*>(quorvel_work_calloc(sizeof(quorvel_sax_parser)));
    if (!p) return nullptr;
    quorvel_kernels_ensure();
    p->handler = handler;
    p->user = user;
    p->line = 1;
    p->column = 1;
    p->state = kSaxTopLevel;
    p->streaming = 1;
    p->at_start = 1;
    if (g_quorvel_strict_mode && !(p->strict_check = wf_checker_new(wf_kind::document))) {
        quorvel_work_free(p);
        return nullptr;
    }
    return p;
}

QUORVEL_API int quorvel_sax_parser_feed(quorvel_sax_parser* p, const char* chunk, size_t length, int is_final) {
    if (!p || !chunk) {
        quorvel_set_last_error(p ? "NULL argument: chunk" : "NULL argument: parser");
        return -1;
    }
    if (!p->started) {
        p->started = 1;
        if (p->handler->start_document) p->handler->start_document(p->user);
    }
    // Input after the end or a failure is not kept: a caller that goes on
    // feeding must not grow the parser.
    if (p->state == kSaxFailed || p->state == kSaxEnded) return sax_resume(p);
    if (p->paused) {
        // Only internal readers pause; a feed first finishes what is buffered.
        if (int r = sax_resume(p); r != 0 && p->state == kSaxFailed) return r;
        if (p->paused) return sax_report_out_of_memory(p);
    }
    return feed_any(p, chunk, length, is_final != 0);
}

QUORVEL_API void quorvel_sax_parser_free(quorvel_sax_parser* p) {
    if (!p) return;
    wf_checker_free(p->strict_check);
    sax_free_scratch(p);
    sax_free_entities(p);
    if (p->input_block)
        quorvel_arena_destroy(p->input_block);
    else
        quorvel_work_free(p->own);
    quorvel_work_free(p->text);
    quorvel_work_free(p->wide);
    quorvel_work_free(p->views);
    quorvel_work_free(p->dup_slots);
    quorvel_work_free(p);
}

QUORVEL_API int quorvel_sax_parse(const char* text, size_t length, const quorvel_sax_handler* handler, void* user) {
    if (!text || length == 0 || !handler) {
        quorvel_set_last_error(!text      ? "NULL argument: text"
                               : !handler ? "NULL argument: handler"
                                          : "XML parse error: empty input");
        return -1;
    }
    quorvel_sax_parser* p = quorvel_sax_parser_create(handler, user);
    if (!p) {
        quorvel_set_last_error("Memory allocation failed");
        return -1;
    }
    p->one_shot = 1;
    int result = quorvel_sax_parser_feed(p, text, length, 1);
    if (result == 0 && p->error_flag) result = -2;
    quorvel_sax_parser_free(p);
    return result;
}

QUORVEL_API int quorvel_sax_parser_set_streaming(quorvel_sax_parser* p, int on) {
    if (!p) return -1;
    p->streaming = on ? 1 : 0;
    return 0;
}

QUORVEL_API void quorvel_sax_parser_set_one_shot(quorvel_sax_parser* p, int on) {
    if (!p || p->fed) return;
    p->one_shot = on ? 1 : 0;
}

QUORVEL_API void quorvel_sax_parser_set_skip_flags(quorvel_sax_parser* p, int flags) {
    if (p) p->skip_flags = flags;
}

}  // extern "C"
