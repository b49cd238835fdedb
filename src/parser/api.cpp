// The exported parse functions (and the parse of a document the library
// drops itself): argument checks, input-encoding detection
// and conversion, the choice between the flat-record fast path and the
// document parser, and the mapping of outcomes to status codes. The
// document parser writes the thread's last-error text for what it refuses;
// the failures found here before it runs write their own.
#include <sys/stat.h>

#include <cstdio>

#include "core/encodings.h"
#include "core/files.h"
#include "dom/location.h"
#include "parser/parser.h"
#include "parser/strict_parse.h"
#include "parser/wf_check.h"

namespace {

inline void set_status(int* status, int value) {
    if (status) *status = value;
}

// A failure found before any parsing: its status and its own message (with
// no position, so that nothing of an earlier failure lingers).
quorvel_document* refuse(int* status, int code, const char* message) {
    set_status(status, code);
    quorvel_set_last_error(message);
    return nullptr;
}

// The refusal of a NULL or empty text, which every string form shares.
quorvel_document* refuse_text(int* status, const char* text) {
    return refuse(status, QUORVEL_ERR_PARSE, text ? "XML parse error: empty input" : "XML parse error: NULL text");
}

// The status of a well-formedness check's refusal: a check that lost an
// allocation stopped where it could not go on, so it refuses for memory.
void refused_by_check(size_t failures, int* status) {
    if (quorvel_hooked_alloc_failures() == failures) {
        set_status(status, QUORVEL_ERR_PARSE);
        return;
    }
    set_status(status, QUORVEL_ERR_MEMORY);
    quorvel_set_last_error("XML parse error: out of memory");
}

// Strict mode: the text is checked for well-formedness before it is
// parsed, so every reader refuses the same documents with the same rule,
// line and column. The default mode does not pay for the check.
inline bool strict_refuses(const char* text, size_t length, int* status) {
    if (!g_quorvel_strict_mode) return false;
    const size_t failures = quorvel_hooked_alloc_failures();
    if (wf_check_or_report(wf_kind::document, text, length)) return false;
    refused_by_check(failures, status);
    return true;
}

// Strict mode in the document parser's own pass: the parse watches for
// what well-formedness refuses and the parser lets pass (strict_parse.h). A
// parse that watched to its end and found nothing stands; any doubt, or a
// parse that failed, goes to the full check, whose refusal (with its rule,
// line and column) wins; when it passes, the parse's outcome stands.
quorvel_document* strict_parse(const char* text, size_t length, int flags, int drop_ws, int defaults, int keep_refs,
                               int* status) {
    quorvel_dp::t_strict_watch = true;
    quorvel_dp::t_strict_sound = false;
    quorvel_document* doc =
        direct_parse_internal(text, length, flags, kParseCopy, drop_ws, defaults, keep_refs, 0, status);
    quorvel_dp::t_strict_watch = false;
    if (doc && quorvel_dp::t_strict_sound) return doc;
    const size_t failures = quorvel_hooked_alloc_failures();
    if (wf_check_or_report(wf_kind::document, text, length)) return doc;
    if (doc) quorvel_document_free(doc);
    refused_by_check(failures, status);
    return nullptr;
}

// Fast path with no flags but the DTD's attribute defaults when asked for
// (defaults: 1), then the document parser in copy mode. A dropped document
// (dropped: kParseDropped) goes to the document parser at once: the fast
// path builds the same tree, with the records a dropped one goes without.
quorvel_document* parse_utf8(const char* text, size_t length, int dropped, int* status, int defaults = 0) {
    if (g_quorvel_strict_mode) return strict_parse(text, length, dropped, 0, defaults, 0, status);
    quorvel_document* doc = dropped ? nullptr : dp_il_try(text, length, 0, 0, defaults);
    if (!doc) doc = direct_parse_internal(text, length, dropped, kParseCopy, 0, defaults, 0, 0, status);
    else set_status(status, QUORVEL_OK);
    return doc;
}

// UTF-8 text with the flags of quorvel_parse_string_flags.
quorvel_document* parse_utf8_flags(const char* text, size_t length, int flags, int* status) {
    int drop_ws = (flags & 0x01) != 0, defaults = (flags & 0x02) != 0, keep_refs = (flags & 0x04) != 0;
    int recover = (flags & 0x20) != 0;
    // Recovering asks for what can be read: no well-formedness verdict.
    if (!recover && !(flags & 0x08) && g_quorvel_strict_mode)
        return strict_parse(text, length, flags & 0x18, drop_ws, defaults, keep_refs, status);
    if (!recover) {
        if (strict_refuses(text, length, status)) return nullptr;
        if (quorvel_document* doc = dp_il_try_flags(text, length, drop_ws, keep_refs, defaults, (flags & 0x10) != 0))
            return doc;
    }
    return direct_parse_internal(text, length, flags & 0x18, kParseCopy, drop_ws, defaults, keep_refs, recover, status);
}

// False when the copy of the name could not be made.
bool set_encoding(quorvel_document* doc, const char* name) {
    std::free(doc->declared_encoding);
    doc->declared_encoding = xsd_strdup(name);
    return doc->declared_encoding != nullptr;
}

// The UTF-16 byte order of the text: 1 little-endian, 2 big-endian, 0 none;
// *skip_mark tells whether a byte-order mark is to be skipped.
int utf16_order(const char* text, size_t length, bool* skip_mark) {
    *skip_mark = false;
    if (length <= 1) return 0;
    auto b = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
    int mark = b(0) == 0xFF && b(1) == 0xFE ? 1 : b(0) == 0xFE && b(1) == 0xFF ? 2 : 0;
    if (mark) {
        if (length <= 3) {
            *skip_mark = true;
            return mark;
        }
        if (b(2) != 0 || b(3) != 0) {
            *skip_mark = true;
            return mark;
        }
    }
    return utf16_detect_encoding(text, length);
}

// The UTF-16 text as UTF-8 in a fresh buffer (*n bytes and a NUL), or
// NULL with the status and message set.
char* utf16_as_utf8(const char* text, size_t length, int order, bool skip_mark, size_t* n, int* status) {
    size_t units = length / 2 - (skip_mark ? 1 : 0);
    if (units > (SIZE_MAX - 1) / 3) return refuse(status, QUORVEL_ERR_MEMORY, "Memory allocation failed"), nullptr;
    auto* buffer = static_cast<char*>(quorvel_plain_malloc(3 * units + 1));
    if (!buffer) return refuse(status, QUORVEL_ERR_MEMORY, "Memory allocation failed"), nullptr;
    *n = units ? utf16_to_utf8(text, length, buffer, 3 * units, order) : 0;
    buffer[*n] = '\0';
    if (*n == 0) {
        std::free(buffer);
        refuse(status, QUORVEL_ERR_PARSE, "XML parse error: no characters in the UTF-16 input");
        return nullptr;
    }
    return buffer;
}

// Plain UTF-8 at a glance: after leading white space a '<' that does not
// open "<?xml", and no NUL from it up to byte 64.
bool looks_utf8(const char* text, size_t length) {
    size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) i++;
    if (i >= length || text[i] != '<') return false;
    if (length - i >= 5 && std::memcmp(text + i, "<?xml", 5) == 0) return false;
    size_t stop = length < 64 ? length : 64;
    return i >= stop || std::memchr(text + i, '\0', stop - i) == nullptr;
}

// The encoding named by an XML declaration at the very start of the text,
// as a view into the text; false when there is no such declaration or it
// names no encoding. Only the declaration is read.
bool declared_value(const char* text, size_t length, const char* wanted, const char** name, size_t* name_length) {
    if (length < 6 || std::memcmp(text, "<?xml", 5) != 0) return false;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (!space(text[5])) return false;
    const char* end = text + length;
    const char* p = text + 5;
    for (;;) {
        while (p < end && space(*p)) p++;
        if (p >= end || *p == '?') return false;
        const char* key = p;
        while (p < end && !space(*p) && *p != '=' && *p != '?') p++;
        size_t key_length = static_cast<size_t>(p - key);
        while (p < end && space(*p)) p++;
        if (p >= end || *p != '=') return false;
        p++;
        while (p < end && space(*p)) p++;
        if (p >= end || (*p != '"' && *p != '\'')) return false;
        char quote = *p++;
        auto* close = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
        if (!close) return false;
        if (key_length == std::strlen(wanted) && std::memcmp(key, wanted, key_length) == 0) {
            *name = p;
            *name_length = static_cast<size_t>(close - p);
            return true;
        }
        p = close + 1;
    }
}

bool declared_encoding(const char* text, size_t length, const char** name, size_t* name_length) {
    return declared_value(text, length, "encoding", name, name_length);
}

// XML 1.1 is read by the XML 1.0 rules (see the limits on parsing), which
// would leave its line ends NEL and U+2028 in the text: a document that
// declares version 1.1 and holds one is refused, naming the limit.
bool refuses_xml11_line_ends(const char* text, size_t length, int* status) {
    const char* version;
    size_t n;
    if (!declared_value(text, length, "version", &version, &n) || n != 3 || std::memcmp(version, "1.1", 3) != 0)
        return false;
    for (size_t i = 0; i + 1 < length; i++) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0xC2) continue;
        bool nel = c == 0xC2 && static_cast<unsigned char>(text[i + 1]) == 0x85;
        bool ls = c == 0xE2 && i + 2 < length && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                  static_cast<unsigned char>(text[i + 2]) == 0xA8;
        if (!nel && !ls) continue;
        int line = 1, column = 1;
        for (size_t k = 0; k < i; k++) {
            if (text[k] == '\n') line++, column = 1;
            else column++;
        }
        quorvel_set_last_errorf("XML parse error: %s, a line end in XML 1.1, which this library reads by the XML 1.0 "
                                "rules (XML 1.1 limit) (line %d, column %d)",
                                nel ? "NEL (U+0085)" : "U+2028", line, column);
        last_error_line = line;
        last_error_column = column;
        set_status(status, QUORVEL_ERR_PARSE);
        return true;
    }
    return false;
}

// What the bytes of a text are, by its byte-order mark, its pattern of NUL
// bytes or the encoding its XML declaration names.
enum class input_kind { utf8, utf16, latin1, cp1252, ascii, other };

input_kind kind_of_name(const char* name, size_t length) {
    switch (quorvel_encoding_named(name, length)) {
    case quorvel_byte_encoding::unicode:
        return input_kind::utf8;
    case quorvel_byte_encoding::ascii:
        return input_kind::ascii;
    case quorvel_byte_encoding::latin1:
        return input_kind::latin1;
    case quorvel_byte_encoding::cp1252:
        return input_kind::cp1252;
    case quorvel_byte_encoding::other:
        break;
    }
    return input_kind::other;
}

// The first byte above 0x7F, or NULL.
const char* first_high_byte(const char* text, size_t length) {
    for (size_t i = 0; i < length; i++)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return text + i;
    return nullptr;
}

void line_and_column(const char* text, const char* at, int* line, int* column) {
    *line = 1;
    *column = 1;
    for (const char* p = text; p < at; p++) {
        if (*p == '\n') ++*line, *column = 1;
        else ++*column;
    }
}

// The text as UTF-8: the text itself, or a conversion (UTF-16, Latin-1,
// windows-1252) into *owned, which the caller frees. A declared encoding
// is honoured or refused, never misread: bytes above 0x7F under US-ASCII
// or under an encoding this library does not convert fail the parse,
// naming the encoding (an ASCII-only text reads the same in any of them).
// *encoding is the name the document then records (NULL: as declared).
struct utf8_view {
    const char* text = nullptr;
    size_t length = 0;
    char* owned = nullptr;
    const char* encoding = nullptr;
    ~utf8_view() { std::free(owned); }
};

bool as_utf8(const char* text, size_t length, utf8_view* v, int* status) {
    v->text = text;
    v->length = length;
    if (!looks_utf8(text, length)) {
        bool skip_mark;
        if (int order = utf16_order(text, length, &skip_mark)) {
            v->owned = utf16_as_utf8(text, length, order, skip_mark, &v->length, status);
            if (!v->owned) return false;
            v->text = v->owned;
            v->encoding = order == 1 ? "UTF-16LE" : "UTF-16BE";
            return !refuses_xml11_line_ends(v->text, v->length, status);
        }
    }
    if (refuses_xml11_line_ends(text, length, status)) return false;
    const char* name;
    size_t name_length;
    if (!declared_encoding(text, length, &name, &name_length)) return true;
    input_kind kind = kind_of_name(name, name_length);
    if (kind == input_kind::utf8) return true;
    const char* high = first_high_byte(text, length);
    if (!high) return true;
    // Bytes above 0x7F under US-ASCII make no well-formed document: the
    // lenient modes read them as UTF-8, strict mode refuses them.
    if (kind == input_kind::ascii && !g_quorvel_strict_mode) return true;
    if (kind == input_kind::latin1 || kind == input_kind::cp1252) {
        if (length > (SIZE_MAX - 1) / 3) return refuse(status, QUORVEL_ERR_MEMORY, "Memory allocation failed"), false;
        auto* buffer = static_cast<char*>(quorvel_plain_malloc(3 * length + 1));
        if (!buffer) return refuse(status, QUORVEL_ERR_MEMORY, "Memory allocation failed"), false;
        size_t o = 0;
        for (size_t i = 0; i < length; i++) {
            auto c = static_cast<unsigned char>(text[i]);
            uint32_t cp = c;
            if (kind == input_kind::cp1252 && c >= 0x80 && c < 0xA0) {
                cp = kQuorvelCp1252High[c - 0x80];
                if (!cp) {
                    std::free(buffer);
                    int line, column;
                    line_and_column(text, text + i, &line, &column);
                    quorvel_set_last_errorf("XML parse error: byte 0x%02X is no character in windows-1252, the "
                                            "encoding the document declares (line %d, column %d)",
                                            c, line, column);
                    last_error_line = line;
                    last_error_column = column;
                    set_status(status, QUORVEL_ERR_PARSE);
                    return false;
                }
            }
            o += quorvel_utf8_encode(cp, buffer + o);
        }
        buffer[o] = '\0';
        v->owned = buffer;
        v->text = buffer;
        v->length = o;
        v->encoding = kind == input_kind::latin1 ? "ISO-8859-1" : "windows-1252";
        return !refuses_xml11_line_ends(v->text, v->length, status);
    }
    int line, column;
    line_and_column(text, high, &line, &column);
    int n = static_cast<int>(name_length > 40 ? 40 : name_length);
    if (kind == input_kind::ascii)
        quorvel_set_last_errorf("XML parse error: byte 0x%02X is not US-ASCII, the encoding the document declares "
                                "(line %d, column %d)",
                                static_cast<unsigned char>(*high), line, column);
    else
        quorvel_set_last_errorf("XML parse error: byte 0x%02X in declared encoding \"%.*s\", which is not read "
                                "(encoding limit) (line %d, column %d)",
                                static_cast<unsigned char>(*high), n, name, line, column);
    last_error_line = line;
    last_error_column = column;
    set_status(status, QUORVEL_ERR_PARSE);
    return false;
}

// The document read from the converted text v, with the encoding it was
// read from; without memory for that name the parse fails as out of memory
// (the document would be taken for UTF-8 and written without its encoding).
quorvel_document* record_encoding(quorvel_document* doc, const utf8_view& v, int* status) {
    if (!doc || !v.encoding || set_encoding(doc, v.encoding)) return doc;
    quorvel_document_free(doc);
    return refuse(status, QUORVEL_ERR_MEMORY, "Memory allocation failed");
}

// Any text, with the flags of quorvel_parse_string_flags.
quorvel_document* parse_flags(const char* text, size_t length, int flags, int* status) {
    utf8_view v;
    if (!as_utf8(text, length, &v, status)) return nullptr;
    quorvel_document* doc = parse_utf8_flags(v.text, v.length, flags, status);
    return record_encoding(doc, v, status);
}

// Any text: UTF-8, UTF-16, or an encoding its declaration names.
quorvel_document* parse_string(const char* text, size_t length, int dropped, int* status, int defaults = 0) {
    set_status(status, QUORVEL_OK);
    if (!text || length == 0) return refuse_text(status, text);
    utf8_view v;
    if (!as_utf8(text, length, &v, status)) return nullptr;
    quorvel_document* doc = parse_utf8(v.text, v.length, dropped, status, defaults);
    return record_encoding(doc, v, status);
}

char* load_open_file(FILE* f, const char* path, size_t* length_out);

}  // namespace

quorvel_document* quorvel_parse_string_dropped(const char* text, size_t length, int* status) {
    return parse_string(text, length, kParseDropped, status);
}

quorvel_document* quorvel_parse_string_with_defaults(const char* text, size_t length, int* status) {
    return parse_string(text, length, 0, status, 1);
}

quorvel_document* quorvel_parse_string_well_formed(const char* text, size_t length, int* status) {
    const int saved = g_quorvel_strict_mode;
    g_quorvel_strict_mode = 1;
    quorvel_document* doc = parse_string(text, length, 0, status, 1);
    g_quorvel_strict_mode = saved;
    return doc;
}

extern "C" {

QUORVEL_API quorvel_document* quorvel_parse_string(const char* text, size_t length, int* status) {
    return parse_string(text, length, 0, status);
}

QUORVEL_API quorvel_document* quorvel_parse_string_flags(const char* text, size_t length, int flags, int* status) {
    set_status(status, QUORVEL_OK);
    if (!text || length == 0) return refuse_text(status, text);
    return parse_flags(text, length, flags, status);
}

QUORVEL_API quorvel_document* quorvel_parse_string_ex(const char* text, size_t length, const CParseOptions* options,
                                                      int* status) {
    if (!options) return quorvel_parse_string(text, length, status);
    int saved_strict = g_quorvel_strict_mode;
    int saved_depth = g_quorvel_max_depth;
    if (options->strict_mode >= 0) g_quorvel_strict_mode = options->strict_mode;
    if (options->max_depth > 0) g_quorvel_max_depth = options->max_depth;
    int flags = options->flags | (options->recover ? 0x20 : 0);
    int st = QUORVEL_OK;
    quorvel_document* doc = quorvel_parse_string_flags(text, length, flags, &st);
    g_quorvel_strict_mode = saved_strict;
    g_quorvel_max_depth = saved_depth;
    if (!doc && options->recover) {
        // Running out of memory stays a memory failure: recovering is for
        // malformed input.
        doc = quorvel_document_create();
        st = doc && st != QUORVEL_ERR_MEMORY ? QUORVEL_ERR_PARSE : QUORVEL_ERR_MEMORY;
    }
    set_status(status, st);
    return doc;
}

QUORVEL_API quorvel_document* quorvel_parse_string_inplace(char* buffer, size_t length, int* status) {
    set_status(status, QUORVEL_OK);
    if (!buffer || length == 0) return refuse_text(status, buffer);
    buffer[length] = '\0';
    utf8_view v;
    if (!as_utf8(buffer, length, &v, status)) return nullptr;
    if (v.owned) {
        // Converted text is parsed from its own copy.
        quorvel_document* doc = parse_utf8(v.text, v.length, 0, status);
        return record_encoding(doc, v, status);
    }
    if (strict_refuses(buffer, length, status)) return nullptr;
    return direct_parse_internal(buffer, length, 0, kParseInPlace, 0, 0, 0, 0, status);
}

QUORVEL_API quorvel_document* quorvel_parse_string_with_encoding(const char* text, size_t length, int* status) {
    return parse_string(text, length, 0, status);
}

QUORVEL_API char* quorvel_load_file(const char* path, size_t* length_out) {
    if (length_out) *length_out = 0;
    if (!path) {
        quorvel_set_last_error("NULL argument: path");
        return nullptr;
    }
    FILE* f = quorvel_file_open_read(path);
    return f ? load_open_file(f, path, length_out) : nullptr;
}

}  // extern "C"

namespace {

// The rest of quorvel_load_file, for the file f it opened (closed here).
char* load_open_file(FILE* f, const char* path, size_t* length_out) {
    char* buffer = nullptr;
    long size = -1;
    bool no_memory = false;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        buffer = static_cast<char*>(quorvel_plain_malloc(static_cast<size_t>(size) + 1));
        no_memory = !buffer;
        if (buffer) {
            size_t n = std::fread(buffer, 1, static_cast<size_t>(size), f);
            // A short read is a failed read, not a shorter file.
            if (n != static_cast<size_t>(size)) {
                std::free(buffer);
                buffer = nullptr;
            } else {
                buffer[n] = '\0';
                if (length_out) *length_out = n;
            }
        }
    }
    std::fclose(f);
    if (no_memory)
        quorvel_set_last_errorf("out of memory reading file '%s'", path);
    else if (!buffer)
        quorvel_set_last_errorf("cannot read file '%s'", path);
    return buffer;
}

// A file's bytes for one parse. Read to be adopted, a regular file goes
// where the document parser keeps its working copy (dp_reserve_input), in
// the reservation that becomes the document's: the parse makes no copy, and
// a fresh process touches the pages of one copy of the text, not of a read
// buffer and a copy made from it. Otherwise a large regular file is read
// into a reserved mapping that huge pages back (a fresh process would take
// a page fault per 4 KiB of the buffer); the mapping goes to the shared
// cache afterwards, so a loop of parses reads into warm pages. Anything else
// (a small file, a pipe, a thread with allocation hooks) takes
// quorvel_load_file's copy. Those the parse copies what it keeps from: the
// document never refers to their bytes.
struct file_input {
    char* text = nullptr;
    size_t length = 0;
    quorvel_arena* arena = nullptr;  // the mapping text lies in, or NULL: text is malloc'd
    bool adoptable = false;          // text lies where dp_parse_adopted takes it
    void release() {
        if (arena) quorvel_arena_destroy(arena);
        else std::free(text);
        text = nullptr;
        arena = nullptr;
        adoptable = false;
    }
    ~file_input() { release(); }
};

constexpr size_t kMappedInputMin = size_t(1) << 20;

// quorvel_parse_string of a file's text read to be adopted: the document
// parser takes it where it lies unless the text is converted first or
// another reader takes it. *again: the parse gave up, nothing reported.
quorvel_document* parse_file_adopted(file_input* in, bool* again, int* status) {
    *again = false;
    set_status(status, QUORVEL_OK);
    utf8_view v;
    if (!as_utf8(in->text, in->length, &v, status)) return nullptr;
    if (v.owned || v.text != in->text || g_quorvel_strict_mode)
        return record_encoding(parse_utf8(v.text, v.length, 0, status), v, status);
    quorvel_document* doc = dp_il_try(v.text, v.length, 0, 0, 0);
    if (!doc) {
        quorvel_arena* arena = in->arena;
        in->arena = nullptr;
        in->text = nullptr;
        doc = dp_parse_adopted(arena, v.length, again, status);
        if (*again) return nullptr;
    }
    return record_encoding(doc, v, status);
}

bool read_input(const char* path, file_input* in, bool adopt) {
    FILE* f = quorvel_file_open_read(path);
    if (!f) return false;
    struct stat info;
    if (fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        (adopt || static_cast<uint64_t>(info.st_size) >= kMappedInputMin) &&
        static_cast<uint64_t>(info.st_size) < (SIZE_MAX >> 6)) {
        const auto size = static_cast<size_t>(info.st_size);
        quorvel_arena* arena = adopt ? dp_reserve_input(size) : quorvel_arena_reserve(size + 1);
        if (arena && !adopt) {
            quorvel_arena_fill_ahead(arena, size + 1);
            arena->used = size + 1;
        }
        if (arena) {
            // A short read is a failed read, not a shorter file.
            size_t n = std::fread(arena->data, 1, size, f);
            std::fclose(f);
            if (n != size) {
                quorvel_arena_destroy(arena);
                quorvel_set_last_errorf("cannot read file '%s'", path);
                return false;
            }
            arena->data[n] = '\0';
            in->arena = arena;
            in->text = arena->data;
            in->length = n;
            in->adoptable = adopt;
            return true;
        }
    }
    in->text = load_open_file(f, path, &in->length);
    return in->text != nullptr;
}

}  // namespace

extern "C" {

QUORVEL_API quorvel_document* quorvel_parse_file(const char* path, int* status) {
    set_status(status, QUORVEL_OK);
    if (!path) return refuse(status, QUORVEL_ERR_NULL_ARGUMENT, "NULL argument: path");
    const size_t failures = quorvel_hooked_alloc_failures();
    file_input input;
    int st = QUORVEL_OK;
    bool again = false;
    quorvel_document* doc = nullptr;
    // The file read where the parse keeps its working copy first; a parse
    // that needed an untouched copy of the text after all parses the file
    // read anew, the usual way, so that the document and any report come
    // from one reading of it.
    for (bool adopt : {true, false}) {
        if (!read_input(path, &input, adopt)) {
            // The read has said why, with the path; a buffer it could not
            // have is no fault of the file.
            set_status(status, quorvel_hooked_alloc_failures() != failures ? QUORVEL_ERR_MEMORY : QUORVEL_ERR_NOT_FOUND);
            return nullptr;
        }
        again = false;
        doc = input.adoptable ? parse_file_adopted(&input, &again, &st)
                              : quorvel_parse_string(input.text, input.length, &st);
        input.release();
        if (!again) break;
    }
    if (!doc && st == QUORVEL_ERR_PARSE) {
        // The message names the file: a caller reading many files needs it.
        quorvel_last_error_in_file("", path);
    }
    // The file's URI is the document's: relative references in it (an
    // XSLT document() call, base-uri(), an unparsed entity) resolve there.
    if (doc && !quorvel_document_set_file_location(doc, path)) {
        quorvel_document_free(doc);
        return refuse(status, QUORVEL_ERR_MEMORY, "Memory allocation failed");
    }
    set_status(status, st);
    return doc;
}

}  // extern "C"
