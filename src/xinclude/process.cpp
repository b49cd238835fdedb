// Include processing: the include elements of a document are replaced by
// the XML or text they reference, or by their fallback. The walk keeps its
// own stack of documents being expanded, so neither deep trees nor long
// chains of nested includes use call frames; that stack is also what finds
// inclusion loops.
//
// Limits, per call:
// - 10,000 inclusions. An include counts once plus every inclusion its
//   document needed, each time it is placed: a document read once and
//   copied for later includes counts as if read anew each time, so fan-out
//   (ten includes per level over four levels: 11,110 inclusions) is bounded
//   by what lands in the result, not by the distinct files read.
// - 1 GiB included: the bytes read for each include and for everything
//   nested in it, again counted each time it is placed; a repeated include
//   that selects one element of a document counts that element's size.
// - 32 levels of nested includes: the includes of a document included at
//   the 33rd level stay in place, as in a loop.
// Past the count or byte limit the call fails and the document is left as
// it was: changes to the caller's document are journaled until the walk is
// complete and undone on failure. Running out of memory fails the same way.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/encodings.h"
#include "core/core.h"
#include "dom/dom.h"
#include "dtd/dtd.h"
#include "xinclude/xinclude.h"

namespace xinclude {

thread_local uint64_t xinclude_placements = 0;

namespace {

constexpr char kNamespace[] = "http://www.w3.org/2001/XInclude";
constexpr size_t kMaxIncludes = 10000;
constexpr size_t kMaxBytes = size_t(1) << 30;
constexpr size_t kMaxDepth = 32;

// The namespace a DTD attribute default gives e's name (xmlns for an
// unprefixed name, xmlns:p for p:name) when e does not declare it itself:
// the parser reads the declarations of the DTD whether or not it applies
// their defaults, and a #FIXED xmlns there puts every such element in
// that namespace. NULL when the DTD gives none.
const char* dtd_default_namespace(quorvel_element* e) {
    quorvel_document* doc = quorvel_element_get_document(e);
    if (!doc || !doc->dtd || !doc->dtd->attributes || !doc->dtd->attributes->count) return nullptr;
    const char* prefix = quorvel_element_prefix(e);
    if (prefix && !*prefix) prefix = nullptr;
    size_t own = quorvel_element_namespace_count(e);
    for (size_t i = 0; i < own; i++) {
        const char* p = quorvel_element_namespace_decl_prefix(e, i);
        if (p && !*p) p = nullptr;
        if ((!p && !prefix) || (p && prefix && !std::strcmp(p, prefix))) return nullptr;
    }
    char element_name[256];
    char attribute_name[256];
    const char* local = quorvel_element_name(e);
    int n = prefix ? std::snprintf(element_name, sizeof element_name, "%s:%s", prefix, local)
                   : std::snprintf(element_name, sizeof element_name, "%s", local);
    int m = prefix ? std::snprintf(attribute_name, sizeof attribute_name, "xmlns:%s", prefix)
                   : std::snprintf(attribute_name, sizeof attribute_name, "xmlns");
    if (n < 0 || m < 0 || static_cast<size_t>(n) >= sizeof element_name ||
        static_cast<size_t>(m) >= sizeof attribute_name)
        return nullptr;
    const quorvel_dtd_attribute_decl* decl = ttdtd_lookup_attribute(doc->dtd, element_name, attribute_name);
    if (!decl || (decl->default_kind != kDefaultFixed && decl->default_kind != kDefaultLiteral)) return nullptr;
    return decl->default_value;
}

bool in_namespace(quorvel_element* e, const char* local) {
    if (!e || quorvel_node_get_type(reinterpret_cast<quorvel_node*>(e)) != QUORVEL_NODE_ELEMENT) return false;
    if (std::strcmp(quorvel_element_name(e), local) != 0) return false;
    const char* ns = dtd_default_namespace(e);
    if (!ns) ns = quorvel_element_namespace(e);
    return ns && !std::strcmp(ns, kNamespace);
}

// The first unparsed entity of included whose name the including
// document declares for another entity (another system id, public id or
// notation): a fatal error of the inclusion. NULL when there is none.
const char* unparsed_entity_clash(quorvel_document* including, quorvel_document* included) {
    quorvel_dtd* theirs = included->dtd;
    quorvel_dtd* ours = including->dtd;
    if (!theirs || !ours || !theirs->entities || !ours->entities) return nullptr;
    auto same = [](const char* a, const char* b) { return (!a && !b) || (a && b && !std::strcmp(a, b)); };
    const quorvel_hash_table* table = theirs->entities;
    for (size_t b = 0; b < table->bucket_count; b++)
        for (const quorvel_hash_entry* h = table->buckets[b]; h; h = h->next) {
            auto* entity = static_cast<const quorvel_dtd_entity*>(h->value);
            if (!entity || !entity->notation || entity->name[0] == '%') continue;
            const quorvel_dtd_entity* other = ttdtd_lookup_entity(ours, entity->name);
            if (!other) continue;
            if (!other->notation || !same(entity->notation, other->notation) ||
                !same(entity->system_id, other->system_id) || !same(entity->public_id, other->public_id))
                return entity->name;
        }
    return nullptr;
}

char* copy_of(const char* s, size_t n) {
    auto* out = static_cast<char*>(quorvel_work_alloc(n + 1));
    if (!out) return nullptr;
    std::memcpy(out, s, n);
    out[n] = '\0';
    return out;
}

char* copy_of(const char* s) { return copy_of(s ? s : "", s ? std::strlen(s) : 0); }

// One document being walked: the caller's, or an included one whose
// result replaces `include` in the frame below once its walk is done.
struct frame {
    quorvel_document* doc;
    quorvel_element* root;
    quorvel_element* current;  // next element to visit; NULL when the walk is done
    char* base;
    char* path;     // what was loaded (the caller's base path for the first frame)
    char* pointer;  // NULL for none
    char* href;
    quorvel_element* include;
    // Include elements already replaced: they stay linked (in front of what
    // replaced them) until the walk of this frame is over, and then leave
    // their parents' lists in one pass per parent, since a child list has no
    // backward links to unlink one element cheaply.
    quorvel_element** retired;
    size_t retired_count;
    size_t retired_capacity;
    size_t context_errors;  // the run's count when the frame began
    size_t length;          // bytes loaded for the frame's document
    // The run's inclusions and bytes before this frame's own include: what
    // the frame's document weighs once its walk is done.
    size_t start_includes;
    size_t start_bytes;
    // The includes of this frame not yet handled, by what they name: built
    // at the frame's first include of something already read (see
    // ahead_check).
    struct lookahead* ahead;
};

// A set of pointers, open addressing; empty slots are NULL.
struct pointer_set {
    const void** slots = nullptr;
    size_t mask = 0;
};

size_t slot_of(const void* p, size_t mask) {
    auto h = reinterpret_cast<uintptr_t>(p) >> 4;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 20) & mask;
}

bool set_contains(const pointer_set& set, const void* p) {
    if (!set.slots) return false;
    for (size_t i = slot_of(p, set.mask);; i = (i + 1) & set.mask) {
        if (!set.slots[i]) return false;
        if (set.slots[i] == p) return true;
    }
}

// Adds p, growing the set as it fills; false when memory runs out.
bool set_add(pointer_set& set, size_t& count, const void* p) {
    if (!set.slots || 2 * (count + 1) > set.mask + 1) {
        size_t capacity = set.slots ? 2 * (set.mask + 1) : 64;
        auto* slots = static_cast<const void**>(quorvel_work_calloc(capacity * sizeof(void*)));
        if (!slots) return false;
        for (size_t i = 0; set.slots && i <= set.mask; i++) {
            if (!set.slots[i]) continue;
            size_t k = slot_of(set.slots[i], capacity - 1);
            while (slots[k]) k = (k + 1) & (capacity - 1);
            slots[k] = set.slots[i];
        }
        quorvel_work_free(set.slots);
        set.slots = slots;
        set.mask = capacity - 1;
    }
    size_t k = slot_of(p, set.mask);
    while (set.slots[k]) {
        if (set.slots[k] == p) return true;
        k = (k + 1) & set.mask;
    }
    set.slots[k] = p;
    count++;
    return true;
}

struct cache_entry {
    char* path;
    quorvel_document* doc;  // for XML includes; NULL while the path was included once
    char* text;             // for text includes
    size_t length;
    bool xml;
    // What placing doc again counts towards the limits, and the frame depth
    // it was processed at (deeper includes read it anew, so that the depth
    // limit holds for what it includes).
    size_t includes;
    size_t bytes;
    size_t depth;
};

// A change made to the caller's document, undone when the call fails.
struct change {
    enum kind_t : unsigned char { kInserted, kMoved, kDeclared } kind;
    quorvel_node* node;          // inserted or moved node; the element for kDeclared
    quorvel_element* fallback;   // kMoved: where the node came from (as its first child on undo)
    const char* prefix;          // kDeclared: the declaration added (NULL: default namespace)
};

struct run {
    const quorvel_xinclude_options* options;
    catalog cat;
    frame* frames = nullptr;
    size_t count = 0;
    size_t capacity = 0;
    size_t includes = 0;
    size_t bytes = 0;
    int status = 0;
    // Elements placed by an XML include: their namespace bindings came with them.
    pointer_set islands;
    size_t island_count = 0;
    // The placed elements whose documents declared attributes: pointers
    // find their IDs by those declarations.
    id_source_map id_map;
    // Includes that stayed or hit a loop or limit: what a document included
    // meanwhile became depends on where it was included.
    size_t context_errors = 0;
    // Processed documents and checked texts by path, for the includes of a
    // path after the first (a document is then copied from, never moved).
    cache_entry* cache = nullptr;
    size_t cache_count = 0;
    size_t cache_capacity = 0;
    size_t cache_bytes = 0;
    size_t* cache_index = nullptr;  // open addressing over entry numbers + 1
    size_t cache_index_mask = 0;
    // Included documents released at the end of the call, not before: the
    // addresses of their elements, kept in islands, must not come back.
    quorvel_document** released = nullptr;
    size_t released_count = 0;
    size_t released_capacity = 0;
    // Changes to the caller's document (frame 0) so far.
    quorvel_grow_array<change> journal;
    // Non-zero once the call fails as a whole (a limit, no memory).
    int failed = 0;
    size_t alloc_failures = 0;  // the thread's count when the call began
};

// The call fails as a whole: the first reason is kept.
void fail(run* r, int status, const char* message) {
    if (r->failed) return;
    r->failed = status;
    quorvel_set_last_error(message);
}

void out_of_memory(run* r) { fail(r, QUORVEL_ERR_MEMORY, "XInclude: out of memory; the document is unchanged"); }

// A pointer selected what no include can place (why): the call is
// refused rather than include part of what it selects.
void pointer_beyond(run* r, const char* href, const char* why) {
    if (why && !std::strcmp(why, "out of memory")) return out_of_memory(r);
    char message[400];
    std::snprintf(message, sizeof message,
                  "XInclude: the pointer of the include of \"%.200s\" selects %s, which an include cannot place; "
                  "the document is unchanged",
                  href ? href : "", why ? why : "nothing it can place");
    fail(r, QUORVEL_ERR_IO, message);
}

// Room for n more journal entries for a change in frame index (only frame
// 0, the caller's document, is journaled); false, and the call failed,
// without.
bool journal_reserve(run* r, size_t index, size_t n) {
    if (index != 0) return true;
    auto& j = r->journal;
    if (j.count + n <= j.capacity) return true;
    size_t capacity = j.capacity ? j.capacity : 16;
    while (capacity < j.count + n) capacity *= 2;
    void* grown = quorvel_work_realloc(j.data, j.count * sizeof(change), capacity * sizeof(change));
    if (!grown) {
        out_of_memory(r);
        return false;
    }
    j.data = static_cast<change*>(grown);
    j.capacity = capacity;
    return true;
}

// Records a change made in frame index (only the caller's document, frame
// 0, is journaled); room was reserved.
void journal_add(run* r, size_t index, change::kind_t kind, quorvel_node* node, quorvel_element* fallback = nullptr,
                 const char* prefix = nullptr) {
    if (index != 0) return;
    r->journal.data[r->journal.count++] = change{kind, node, fallback, prefix};
}

// Takes back the journaled changes, last first. Only links change: nothing
// here allocates.
void undo(run* r) {
    for (size_t i = r->journal.count; i-- > 0;) {
        const change& c = r->journal.data[i];
        switch (c.kind) {
        case change::kInserted: quorvel_node_unlink(c.node); break;
        case change::kMoved:
            quorvel_node_unlink(c.node);
            quorvel_element_prepend_child(c.fallback, c.node);
            break;
        case change::kDeclared:
            quorvel_element_remove_namespace_definition(reinterpret_cast<quorvel_element*>(c.node), c.prefix);
            break;
        }
    }
    r->journal.count = 0;
}

void release_later(run* r, quorvel_document* doc) {
    if (r->released_count == r->released_capacity) {
        size_t capacity = r->released_capacity ? 2 * r->released_capacity : 16;
        auto* grown = static_cast<quorvel_document**>(quorvel_work_realloc(
            r->released, r->released_count * sizeof(quorvel_document*), capacity * sizeof(quorvel_document*)));
        if (!grown) {
            // Without room to wait, the document goes now and the islands
            // forget every address, so none can be mistaken later.
            quorvel_document_free(doc);
            if (r->islands.slots) std::memset(r->islands.slots, 0, (r->islands.mask + 1) * sizeof(void*));
            r->island_count = 0;
            id_source_free(&r->id_map);
            return;
        }
        r->released = grown;
        r->released_capacity = capacity;
    }
    r->released[r->released_count++] = doc;
}

constexpr size_t kCacheBytes = size_t(256) << 20;

size_t path_hash(const char* s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (; *s; s++) h = (h ^ static_cast<unsigned char>(*s)) * 0x100000001b3ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

// A text include's bytes in the encoding its encoding attribute names:
// UTF-8 (also with no attribute: *owned stays NULL and the text is data
// less its byte-order mark), else a UTF-8 copy in *owned for UTF-16 (a
// byte-order mark decides, else the name; plain "UTF-16" is big-endian),
// ISO-8859-1 and windows-1252; US-ASCII holds no byte above 0x7F. NULL with
// *why set for an encoding not read and for bytes not in it.
// The reason text_in_encoding gives when memory for the conversion ran out:
// the call then fails as out of memory, never takes a fallback.
constexpr const char* kConversionNoMemory = "not enough memory to convert the text";

const char* text_in_encoding(const char* data, size_t length, const char* encoding, char** owned, const char** why) {
    *owned = nullptr;
    auto u = [data](size_t i) { return static_cast<unsigned char>(data[i]); };
    auto plain = [&] {
        return length >= 3 && !std::memcmp(data, "\xEF\xBB\xBF", 3) ? data + 3 : data;
    };
    // Without the attribute, UTF-16 is told as XML tells it: by its mark,
    // or by "<" as its first character (else the text is UTF-8).
    bool detected = false, detected_le = false;
    if (!encoding || !encoding[0]) {
        if (length >= 2 && ((u(0) == 0xFF && u(1) == 0xFE) || (u(0) == 0xFE && u(1) == 0xFF))) {
            detected = true;
        } else if (length >= 4 && ((u(0) == 0 && u(1) == '<' && u(2) == 0) || (u(0) == '<' && u(1) == 0 && u(3) == 0))) {
            detected = true;
            detected_le = u(0) == '<';
        }
        if (!detected) return plain();
    } else if (quorvel_ascii_iequal(encoding, "UTF-8") || quorvel_ascii_iequal(encoding, "UTF8")) {
        return plain();
    }
    const bool utf16 = detected || quorvel_ascii_iequal(encoding, "UTF-16"),
               le = detected_le || (!detected && quorvel_ascii_iequal(encoding, "UTF-16LE")),
               be = !detected && quorvel_ascii_iequal(encoding, "UTF-16BE");
    const char* name = encoding ? encoding : "";
    const quorvel_byte_encoding named = quorvel_encoding_named(name, std::strlen(name));
    const bool latin1 = named == quorvel_byte_encoding::latin1;
    const bool cp1252 = named == quorvel_byte_encoding::cp1252;
    const bool ascii = named == quorvel_byte_encoding::ascii;
    if (!(utf16 || le || be || latin1 || cp1252 || ascii)) {
        *why = "the encoding attribute names an encoding this library does not read (XInclude limit)";
        return nullptr;
    }
    if (length > (SIZE_MAX - 1) / 3) {
        *why = "the text is too large";
        return nullptr;
    }
    auto* out = static_cast<char*>(std::malloc(3 * length + 4));
    if (!out) {
        *why = kConversionNoMemory;
        return nullptr;
    }
    size_t o = 0;
    auto put = [&](uint32_t cp) {
        if (cp < 0x80) {
            out[o++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            out[o++] = static_cast<char>(0xC0 | (cp >> 6));
            out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out[o++] = static_cast<char>(0xE0 | (cp >> 12));
            out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out[o++] = static_cast<char>(0xF0 | (cp >> 18));
            out[o++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    const char* bad = nullptr;
    if (utf16 || le || be) {
        size_t i = 0;
        bool little = le;
        // Under UTF-16LE or UTF-16BE a leading U+FEFF is a character of the
        // text; under UTF-16 it is the byte-order mark.
        if (utf16 && length >= 2 && ((u(0) == 0xFF && u(1) == 0xFE) || (u(0) == 0xFE && u(1) == 0xFF))) {
            little = u(0) == 0xFF;
            i = 2;
        }
        auto unit = [&](size_t at) -> uint32_t { return little ? u(at) | (u(at + 1) << 8) : (u(at) << 8) | u(at + 1); };
        if ((length - i) % 2) bad = "the text is not UTF-16: an odd number of bytes";
        for (; !bad && i + 1 < length; i += 2) {
            uint32_t cp = unit(i);
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < length && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
                i += 2;
            } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                bad = "the text is not UTF-16: a lone surrogate";
                break;
            }
            put(cp);
        }
    } else {
        for (size_t i = 0; i < length && !bad; i++) {
            uint32_t cp = u(i);
            if (cp >= 0x80 && ascii) bad = "the text holds a byte above 0x7F, which is not US-ASCII";
            if (cp >= 0x80 && cp < 0xA0 && cp1252 && !(cp = kQuorvelCp1252High[cp - 0x80]))
                bad = "the text holds a byte that is no character in windows-1252";
            put(cp);
        }
    }
    if (bad) {
        std::free(out);
        *why = bad;
        return nullptr;
    }
    out[o] = '\0';
    *owned = out;
    return out;
}

// The entry of path for XML or text includes, NULL for none.
cache_entry* cache_find(run* r, const char* path, bool xml) {
    if (!r->cache_index) return nullptr;
    for (size_t i = path_hash(path) & r->cache_index_mask;; i = (i + 1) & r->cache_index_mask) {
        size_t k = r->cache_index[i];
        if (!k) return nullptr;
        cache_entry& c = r->cache[k - 1];
        if (c.xml == xml && !std::strcmp(c.path, path)) return &c;
    }
}

// Keeps doc (processed; NULL to note that path was included once) or text
// (checked, NUL-terminated, malloc'd) for path; false, and nothing kept,
// when the cache is full or memory runs out.
// includes, bytes and depth are what placing it again counts and the frame
// depth it was processed at.
bool cache_put(run* r, const char* path, bool xml, quorvel_document* doc, char* text, size_t length,
               size_t includes, size_t bytes, size_t depth) {
    if (r->cache_bytes + length > kCacheBytes) return false;
    if (cache_entry* c = cache_find(r, path, xml)) {
        if (!xml || c->doc || !doc) return false;
        c->doc = doc;
        c->includes = includes;
        c->bytes = bytes;
        c->depth = depth;
        r->cache_bytes += length;
        return true;
    }
    if (r->cache_count == r->cache_capacity) {
        size_t capacity = r->cache_capacity ? 2 * r->cache_capacity : 64;
        auto* grown = static_cast<cache_entry*>(
            quorvel_work_realloc(r->cache, r->cache_count * sizeof(cache_entry), capacity * sizeof(cache_entry)));
        if (!grown) return false;
        r->cache = grown;
        r->cache_capacity = capacity;
    }
    if (2 * (r->cache_count + 1) > r->cache_index_mask) {
        size_t slots = r->cache_index ? 2 * (r->cache_index_mask + 1) : 256;
        auto* index = static_cast<size_t*>(quorvel_work_calloc(slots * sizeof(size_t)));
        if (!index) return false;
        for (size_t k = 0; k < r->cache_count; k++) {
            size_t i = path_hash(r->cache[k].path) & (slots - 1);
            while (index[i]) i = (i + 1) & (slots - 1);
            index[i] = k + 1;
        }
        quorvel_work_free(r->cache_index);
        r->cache_index = index;
        r->cache_index_mask = slots - 1;
    }
    char* key = copy_of(path);
    if (!key) return false;
    r->cache[r->cache_count] = cache_entry{key, doc, text, length, xml, includes, bytes, depth};
    size_t i = path_hash(key) & r->cache_index_mask;
    while (r->cache_index[i]) i = (i + 1) & r->cache_index_mask;
    r->cache_index[i] = ++r->cache_count;
    r->cache_bytes += length;
    return true;
}

void cache_free(run* r) {
    for (size_t k = 0; k < r->cache_count; k++) {
        quorvel_work_free(r->cache[k].path);
        quorvel_document_free(r->cache[k].doc);
        std::free(r->cache[k].text);
    }
    quorvel_work_free(r->cache);
    quorvel_work_free(r->cache_index);
}

void lookahead_free(lookahead* a);

void frame_release(frame* f) {
    lookahead_free(f->ahead);
    f->ahead = nullptr;
    quorvel_work_free(f->retired);
    quorvel_work_free(f->base);
    quorvel_work_free(f->path);
    quorvel_work_free(f->pointer);
    quorvel_work_free(f->href);
}

bool push(run* r, const frame& f) {
    if (r->count == r->capacity) {
        size_t capacity = r->capacity ? r->capacity * 2 : 8;
        auto* grown = static_cast<frame*>(
            quorvel_work_realloc(r->frames, r->count * sizeof(frame), capacity * sizeof(frame)));
        if (!grown) return false;
        r->frames = grown;
        r->capacity = capacity;
    }
    r->frames[r->count++] = f;
    return true;
}

// Records the first include that stays in place.
void stays(run* r, const char* href, const char* why) {
    r->context_errors++;
    if (r->status || r->failed) return;
    r->status = QUORVEL_ERR_IO;
    quorvel_set_last_errorf("XInclude: include of \"%s\" left in place: %s", href ? href : "", why);
}

// The element after e in document order that is not below e, within root.
quorvel_element* skip(quorvel_element* e, quorvel_element* root) {
    while (e && e != root) {
        if (quorvel_element* s = quorvel_element_next_sibling_any(e)) return s;
        e = quorvel_element_parent(e);
    }
    return nullptr;
}

quorvel_element* next(quorvel_element* e, quorvel_element* root) {
    if (quorvel_element* c = quorvel_element_first_child_any(e)) return c;
    return skip(e, root);
}

// The first element after node (a child of an element below root, or of
// root) in document order that is not below node.
quorvel_element* after_node(quorvel_node* node, quorvel_element* root) {
    for (quorvel_node* n = quorvel_node_next_sibling(node); n; n = quorvel_node_next_sibling(n))
        if (quorvel_element* e = quorvel_node_as_element(n)) return e;
    quorvel_element* parent = quorvel_node_parent(node);
    return parent ? skip(parent, root) : nullptr;
}

// e has been replaced: it leaves the tree when the frame's walk is done.
// Until then it stays linked, which is also what lets a failed call put the
// caller's document back.
void retire(run* r, frame& f, quorvel_element* e) {
    if (f.retired_count == f.retired_capacity) {
        size_t capacity = f.retired_capacity ? f.retired_capacity * 2 : 16;
        auto* grown = static_cast<quorvel_element**>(quorvel_work_realloc(
            f.retired, f.retired_count * sizeof(quorvel_element*), capacity * sizeof(quorvel_element*)));
        if (!grown) {
            out_of_memory(r);
            return;
        }
        f.retired = grown;
        f.retired_capacity = capacity;
    }
    f.retired[f.retired_count++] = e;
}

// Takes the retired elements out of their parents' lists.
void sweep(frame& f) {
    size_t n = f.retired_count;
    if (!n) return;
    f.retired_count = 0;
    if (n == 1) {
        quorvel_node_unlink(reinterpret_cast<quorvel_node*>(f.retired[0]));
        return;
    }
    size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    pointer_set set;
    set.slots = static_cast<const void**>(quorvel_work_calloc(capacity * sizeof(void*)));
    set.mask = capacity - 1;
    if (!set.slots) {
        for (size_t i = 0; i < n; i++) quorvel_node_unlink(reinterpret_cast<quorvel_node*>(f.retired[i]));
        return;
    }
    for (size_t i = 0; i < n; i++) {
        size_t k = slot_of(f.retired[i], set.mask);
        while (set.slots[k]) k = (k + 1) & set.mask;
        set.slots[k] = f.retired[i];
    }
    quorvel_node** children = nullptr;
    size_t children_capacity = 0;
    for (size_t i = 0; i < n; i++) {
        quorvel_element* parent = quorvel_element_parent(f.retired[i]);
        if (!parent) continue;  // its parent was rebuilt already
        auto* p = reinterpret_cast<quorvel_node*>(parent);
        size_t count = quorvel_node_children(p, nullptr, 0);
        if (count > children_capacity) {
            quorvel_work_free(children);
            children = static_cast<quorvel_node**>(quorvel_work_alloc(count * sizeof(quorvel_node*)));
            children_capacity = children ? count : 0;
        }
        if (!children) {
            quorvel_node_unlink(reinterpret_cast<quorvel_node*>(f.retired[i]));
            continue;
        }
        count = quorvel_node_children(p, children, count);
        quorvel_element_remove_children(p);
        for (size_t k = 0; k < count; k++)
            if (!set_contains(set, children[k])) quorvel_element_append_child(parent, children[k]);
    }
    quorvel_work_free(children);
    quorvel_work_free(set.slots);
}

// The base of e: the frame's base with the xml:base attributes of e and its
// ancestors up to the frame's root applied, outermost first.
char* base_of(const frame& f, quorvel_element* e) {
    const char* small[16];
    const char** bases = small;
    size_t count = 0, capacity = 16;
    for (quorvel_element* x = e; x; x = x == f.root ? nullptr : quorvel_element_parent(x)) {
        const char* b = quorvel_element_attribute(x, "xml:base");
        if (!b || !b[0]) continue;
        if (count == capacity) {
            auto* grown = static_cast<const char**>(quorvel_work_alloc(2 * capacity * sizeof(char*)));
            if (!grown) {
                if (bases != small) quorvel_work_free(bases);
                return nullptr;
            }
            std::memcpy(grown, bases, count * sizeof(char*));
            if (bases != small) quorvel_work_free(bases);
            bases = grown;
            capacity *= 2;
        }
        bases[count++] = b;
    }
    char* base = copy_of(f.base);
    while (base && count) {
        const char* x = bases[--count];
        char* merged = !base[0] || has_scheme(x) ? copy_of(x) : merge_uri(base, x);
        quorvel_work_free(base);
        base = merged;
    }
    if (bases != small) quorvel_work_free(bases);
    return base;
}

// True when an element or attribute of the subtree of s names prefix
// (NULL: an unprefixed element, which takes the default namespace).
bool prefix_used(quorvel_element* s, const char* prefix) {
    for (quorvel_element* e = s; e;) {
        const char* p = quorvel_element_prefix(e);
        if (prefix ? p && !std::strcmp(p, prefix) : !p || !p[0]) return true;
        if (prefix) {
            for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
                const char* ap = quorvel_attribute_prefix(a);
                if (ap && !std::strcmp(ap, prefix)) return true;
            }
        }
        if (quorvel_element* c = quorvel_element_first_child_any(e)) {
            e = c;
            continue;
        }
        e = skip(e, s);
    }
    return false;
}

// Declares on target (s itself, or its copy) the namespace bindings that s
// has from its ancestors below stop and does not declare itself, so that it
// keeps its names in a new place: all of them (up to and including an
// ancestor that was itself included, whose own bindings came with it), or
// with used_only those that s or its descendants name. Declarations made
// on an element of frame index are journaled (kNoFrame: none).
constexpr size_t kNoFrame = ~size_t(0);
bool carry_namespaces(run* r, quorvel_element* target, quorvel_element* s, quorvel_element* stop, bool used_only,
                      size_t index) {
    if (set_contains(r->islands, s)) return true;
    for (quorvel_element* a = quorvel_element_parent(s); a && a != stop; a = quorvel_element_parent(a)) {
        size_t n = quorvel_element_namespace_count(a);
        for (size_t i = 0; i < n; i++) {
            const char* prefix = quorvel_element_namespace_decl_prefix(a, i);
            const char* uri = quorvel_element_namespace_decl_uri(a, i);
            if (!uri) continue;
            bool declared = false;
            size_t own = quorvel_element_namespace_count(target);
            for (size_t k = 0; k < own && !declared; k++) {
                const char* p = quorvel_element_namespace_decl_prefix(target, k);
                declared = (!p && !prefix) || (p && prefix && !std::strcmp(p, prefix));
            }
            if (declared || (used_only && !prefix_used(s, prefix))) continue;
            if (!journal_reserve(r, index, 1)) return false;
            if (quorvel_element_add_namespace_definition(target, prefix, uri) != QUORVEL_OK) return false;
            journal_add(r, index, change::kDeclared, reinterpret_cast<quorvel_node*>(target), nullptr, prefix);
        }
        if (set_contains(r->islands, a)) break;
    }
    return true;
}

bool empty_uri(const char* uri) { return !uri || !uri[0]; }

// Moves every child of fallback, in order, to just after e, which is
// retired. The walk goes on with the first moved element, whose includes
// are processed in turn.
void use_fallback(run* r, size_t index, quorvel_element* e, quorvel_element* fallback, const char* href) {
    frame& f = r->frames[index];
    quorvel_element* parent = quorvel_element_parent(e);
    quorvel_node* node = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(fallback));
    quorvel_node* last = reinterpret_cast<quorvel_node*>(e);
    quorvel_element* first = nullptr;
    (void)href;
    if (!node) {
        quorvel_node* empty = journal_reserve(r, index, 1) ? quorvel_text_node_create(f.doc, "") : nullptr;
        if (!empty || quorvel_element_insert_after(last, empty) != QUORVEL_OK) {
            out_of_memory(r);
            f.current = nullptr;
            return;
        }
        journal_add(r, index, change::kInserted, empty);
        last = empty;
    }
    while (node) {
        quorvel_node* following = quorvel_node_next_sibling(node);
        quorvel_element* moved = quorvel_node_as_element(node);
        if (!journal_reserve(r, index, 1) || (moved && !carry_namespaces(r, moved, moved, parent, true, index)) ||
            quorvel_element_insert_after(last, node) != QUORVEL_OK) {
            out_of_memory(r);
            f.current = nullptr;
            return;
        }
        journal_add(r, index, change::kMoved, node, fallback);
        if (moved && !first) first = moved;
        last = node;
        node = following;
    }
    f.current = first ? first : after_node(last, f.root);
    retire(r, f, e);
}

// A resource error: the fallback when e has one, else e stays.
void resource_error(run* r, size_t index, quorvel_element* e, const char* href, const char* why) {
    for (quorvel_element* c = quorvel_element_first_child_any(e); c; c = quorvel_element_next_sibling_any(c)) {
        if (in_namespace(c, "fallback")) {
            use_fallback(r, index, e, c, href);
            return;
        }
    }
    frame& f = r->frames[index];
    char why_more[160];
    std::snprintf(why_more, sizeof why_more, "%s, and no fallback", why);
    stays(r, href, why_more);
    f.current = skip(e, f.root);
}

// Replaces e (which has a parent) of frame index by node.
void replace(run* r, size_t index, quorvel_element* e, quorvel_node* node) {
    frame& f = r->frames[index];
    if (!journal_reserve(r, index, 1) ||
        quorvel_element_insert_after(reinterpret_cast<quorvel_node*>(e), node) != QUORVEL_OK) {
        out_of_memory(r);
        f.current = nullptr;
        return;
    }
    journal_add(r, index, change::kInserted, node);
    f.current = after_node(node, f.root);
    retire(r, f, e);
}

// The path the file system reads for a reference: file: URIs lose their
// scheme and authority. NULL for a file URI that names another host than
// this one (an empty host or "localhost"): that file is not a local one.
const char* file_path(const char* path) {
    if (!is_file_scheme(path)) return path;
    const char* p = path + 5;
    if (p[0] == '/' && p[1] == '/') {
        const char* host = p + 2;
        const char* slash = std::strchr(host, '/');
        size_t n = slash ? static_cast<size_t>(slash - host) : std::strlen(host);
        if (n && !(n == 9 && strncasecmp(host, "localhost", 9) == 0)) return nullptr;
        return slash ? slash : "";
    }
    return p;
}

bool same(const char* a, const char* b) { return !std::strcmp(a ? a : "", b ? b : ""); }

bool within(quorvel_element* e, quorvel_element* container) {
    for (; e; e = quorvel_element_parent(e))
        if (e == container) return true;
    return false;
}

enum loop_kind { kNoLoop, kLoop, kUnselected };

// An include of path and pointer met at e, in frame index, closes a loop
// when a document of that path is being expanded (the caller's document
// included) and what the pointer selects in it (the whole document without
// pointer) holds the place where that expansion stands. When the same path
// and pointer are being expanded but that place lies outside what they
// select, the include is in content the expansion drops: kUnselected.
loop_kind find_loop(run* r, size_t index, quorvel_element* e, const char* path, const char* pointer) {
    loop_kind found = kNoLoop;
    for (size_t i = 0; i <= index; i++) {
        const frame& g = r->frames[i];
        if (!same(g.path, path)) continue;
        if (!pointer) return kLoop;
        quorvel_element* at = i == index ? e : r->frames[i + 1].include;
        bool no_memory = false;
        quorvel_element* selected = xpointer_select(g.doc, pointer, std::strlen(pointer), nullptr, &no_memory);
        if (no_memory) {
            out_of_memory(r);
            return kLoop;
        }
        if (selected && within(at, selected)) return kLoop;
        if (same(g.pointer, pointer)) {
            // Nothing selected yet: it may come with an include, which
            // could hold this place.
            if (!selected) return kLoop;
            found = kUnselected;
        }
    }
    return found;
}

// What placing a copy of s adds to the result: names, attributes and text.
size_t element_bytes(quorvel_element* s) {
    size_t n = 0;
    auto* top = reinterpret_cast<quorvel_node*>(s);
    quorvel_node* x = top;
    while (x) {
        if (quorvel_element* e = quorvel_node_as_element(x)) {
            n += 2 * std::strlen(quorvel_element_name(e)) + 5;
            for (quorvel_attribute* a = quorvel_element_first_attribute(e); a; a = quorvel_attribute_next(a)) {
                const char* value = quorvel_attribute_get_value(e, a);
                n += std::strlen(quorvel_attribute_get_name(a)) + (value ? std::strlen(value) : 0) + 4;
            }
            if (quorvel_node* c = quorvel_node_first_child(x)) {
                x = c;
                continue;
            }
        } else {
            const char* t = quorvel_text_node_get_content(x);
            if (!t) t = quorvel_comment_node_get_content(x);
            if (t) n += std::strlen(t);
        }
        for (;;) {
            if (x == top) return n;
            if (quorvel_node* sibling = quorvel_node_next_sibling(x)) {
                x = sibling;
                break;
            }
            x = reinterpret_cast<quorvel_node*>(quorvel_node_parent(x));
        }
    }
    return n;
}

// ---- Look-ahead ----------------------------------------------------------------------
//
// A document that includes the same resource many times would otherwise be
// stopped by a limit only after it had placed a limit's worth of copies
// (gigabytes of tree for the byte limit). Once a resource is read, placing
// it again costs a known count and size, so when a frame first places a
// resource again, its remaining includes are counted by what they name
// (one walk of the frame); each later include of a read resource then
// checks what it and the same-named includes after it will cost together,
// and the call fails at once, with the limit's own message, when that is
// past a limit.

struct lookahead {
    struct slot {
        char* key;  // NULL: free
        size_t count;
    };
    slot* slots = nullptr;
    size_t mask = 0;
    size_t used = 0;
};

void lookahead_free(lookahead* a) {
    if (!a) return;
    for (size_t i = 0; a->slots && i <= a->mask; i++) quorvel_work_free(a->slots[i].key);
    quorvel_work_free(a->slots);
    quorvel_work_free(a);
}

// What an include names, as one key: its path, XML or text, its pointer.
char* include_key(const char* path, bool xml, const char* pointer) {
    size_t p = std::strlen(path), q = pointer ? std::strlen(pointer) : 0;
    auto* key = static_cast<char*>(quorvel_work_alloc(p + q + 4));
    if (!key) return nullptr;
    std::memcpy(key, path, p);
    key[p] = '\x01';
    key[p + 1] = xml ? 'x' : 't';
    key[p + 2] = '\x01';
    if (q) std::memcpy(key + p + 3, pointer, q);
    key[p + q + 3] = '\0';
    return key;
}

// The slot of key (found, or the free one where it would go).
lookahead::slot* lookahead_slot(lookahead* a, const char* key) {
    size_t h = 1469598103934665603ull;
    for (const char* c = key; *c; c++) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    for (size_t i = h & a->mask;; i = (i + 1) & a->mask)
        if (!a->slots[i].key || !std::strcmp(a->slots[i].key, key)) return &a->slots[i];
}

// Adds one include of key (taken); false when memory runs out.
bool lookahead_add(lookahead* a, char* key) {
    if (2 * (a->used + 1) > (a->slots ? a->mask + 1 : 0)) {
        size_t size = a->slots ? 2 * (a->mask + 1) : 64;
        auto* fresh = static_cast<lookahead::slot*>(quorvel_work_calloc(size * sizeof(lookahead::slot)));
        if (!fresh) {
            quorvel_work_free(key);
            return false;
        }
        lookahead old = *a;
        a->slots = fresh;
        a->mask = size - 1;
        for (size_t i = 0; old.slots && i <= old.mask; i++)
            if (old.slots[i].key) *lookahead_slot(a, old.slots[i].key) = old.slots[i];
        quorvel_work_free(old.slots);
        old.slots = nullptr;
    }
    lookahead::slot* s = lookahead_slot(a, key);
    if (s->key) {
        quorvel_work_free(key);
    } else {
        s->key = key;
        a->used++;
    }
    s->count++;
    return true;
}

// The path, kind and pointer an include element names, as handle_include
// reads them; false when it names nothing loadable (and nothing is made).
bool include_target(run* r, const frame& f, quorvel_element* e, char** key) {
    *key = nullptr;
    const char* href = quorvel_element_attribute(e, "href");
    if (!href || !href[0]) return true;
    const char* hash = std::strchr(href, '#');
    size_t resource_length = hash ? static_cast<size_t>(hash - href) : std::strlen(href);
    if (!resource_length) return true;
    const char* fragment = hash && hash[1] ? hash + 1 : nullptr;
    const char* parse = quorvel_element_attribute(e, "parse");
    bool xml = !parse || !parse[0] || !std::strcmp(parse, "xml");
    const char* xpointer = quorvel_element_attribute(e, "xpointer");
    if (xpointer && !xpointer[0]) xpointer = nullptr;
    char* resource = copy_of(href, resource_length);
    char* base = resource ? base_of(f, e) : nullptr;
    char* resolved = base ? (base[0] ? merge_uri(base, resource) : copy_of(resource)) : nullptr;
    quorvel_work_free(resource);
    quorvel_work_free(base);
    char* path = nullptr;
    if (resolved && !catalog_map(&r->cat, resolved, &path)) path = copy_of(resolved);
    quorvel_work_free(resolved);
    if (!path) return false;
    *key = include_key(path, xml, xpointer ? xpointer : fragment);
    quorvel_work_free(path);
    return *key != nullptr;
}

// Counts the includes of frame f from e on (e too), in the order its walk
// meets them; false when memory runs out.
bool lookahead_build(run* r, frame& f, quorvel_element* e) {
    // All zero is the empty table.
    f.ahead = static_cast<lookahead*>(quorvel_work_calloc(sizeof(lookahead)));
    if (!f.ahead) return false;
    for (quorvel_element* x = e; x;) {
        if (!in_namespace(x, "include")) {
            x = next(x, f.root);
            continue;
        }
        char* key = nullptr;
        if (!include_target(r, f, x, &key)) return false;
        if (key && !lookahead_add(f.ahead, key)) return false;
        x = skip(x, f.root);
    }
    return true;
}

// The include e of frame index names key: it is no longer ahead. Answers
// how many includes of key the frame has after it (0 without a look-ahead).
size_t lookahead_take(frame& f, const char* key) {
    if (!f.ahead || !f.ahead->slots) return 0;
    lookahead::slot* s = lookahead_slot(f.ahead, key);
    if (!s->key || !s->count) return 0;
    return --s->count;
}

void too_many_bytes(run* r) {
    fail(r, QUORVEL_ERR_IO, "XInclude: the limit of 1 GiB included was exceeded; the document is unchanged");
}

// Room for includes more inclusions and bytes more bytes, which are then
// counted; otherwise the call fails, naming the limit.
bool within_limits(run* r, size_t includes, size_t bytes) {
    if (includes > kMaxIncludes - r->includes) {
        fail(r, QUORVEL_ERR_IO, "XInclude: the limit of 10000 inclusions was exceeded; the document is unchanged");
        return false;
    }
    if (bytes > kMaxBytes - r->bytes) {
        too_many_bytes(r);
        return false;
    }
    r->includes += includes;
    r->bytes += bytes;
    xinclude_placements++;
    return true;
}

void install(run* r, size_t index, quorvel_element* e, quorvel_document* d, quorvel_element* s, bool whole,
             bool take, const char* source);
void install_selection(run* r, size_t index, quorvel_element* e, quorvel_document* d, const char* pointer,
                       const char* source, const char* href);

// Whether this include and the `ahead` includes of the same resource after
// it, each costing includes and bytes, stay within the limits. When not,
// the call fails now with the message of the limit those copies would meet
// first, as placing them one by one would have.
bool ahead_fits(run* r, size_t ahead, size_t includes, size_t bytes) {
    if (!ahead) return true;
    size_t copies = ahead + 1;
    size_t room_includes = kMaxIncludes - r->includes;
    size_t room_bytes = kMaxBytes - r->bytes;
    // How many of the copies fit under each limit.
    size_t by_includes = includes ? room_includes / includes : SIZE_MAX;
    size_t by_bytes = bytes ? room_bytes / bytes : SIZE_MAX;
    if (by_includes >= copies && by_bytes >= copies) return true;
    if (by_includes <= by_bytes)
        fail(r, QUORVEL_ERR_IO, "XInclude: the limit of 10000 inclusions was exceeded; the document is unchanged");
    else
        too_many_bytes(r);
    return false;
}

// Handles the include element e of frame index. An XML include pushes a
// frame for the included document and leaves the frame's walk at e, which
// finish() replaces once that frame is done.
void handle_include(run* r, size_t index, quorvel_element* e) {
    frame& f = r->frames[index];
    const char* href = quorvel_element_attribute(e, "href");
    if (e == f.root || !quorvel_element_parent(e)) {
        stays(r, href, "a root element is not replaced");
        f.current = nullptr;
        return;
    }
    if (!href || !href[0]) {
        stays(r, href, "no href");
        f.current = skip(e, f.root);
        return;
    }
    if (index > kMaxDepth) {
        stays(r, href, "the limit of 32 nested include levels was reached");
        f.current = skip(e, f.root);
        return;
    }
    const char* hash = std::strchr(href, '#');
    size_t resource_length = hash ? static_cast<size_t>(hash - href) : std::strlen(href);
    const char* fragment = hash && hash[1] ? hash + 1 : nullptr;
    const char* parse = quorvel_element_attribute(e, "parse");
    if (!parse || !parse[0]) parse = "xml";
    const char* xpointer = quorvel_element_attribute(e, "xpointer");
    if (xpointer && !xpointer[0]) xpointer = nullptr;
    bool xml = !std::strcmp(parse, "xml");
    // Faults of the include itself are fatal errors, not resource errors:
    // no fallback stands in for them, and the include stays.
    auto fatal = [&](const char* why) {
        stays(r, href, why);
        f.current = skip(e, f.root);
    };
    // A parse value of XInclude 1.1 (a media type) is a resource error there.
    if (!xml && std::strcmp(parse, "text") != 0) return resource_error(r, index, e, href, "unknown parse value");
    if (fragment && xpointer) return fatal("a pointer both in href and in xpointer");
    if (!xml && (fragment || xpointer)) return fatal("a pointer on a text include");
    if (!resource_length) return fatal("same-document includes are not supported (XInclude limit)");

    char* resource = copy_of(href, resource_length);
    char* base = resource ? base_of(f, e) : nullptr;
    char* resolved = base ? (base[0] ? merge_uri(base, resource) : copy_of(resource)) : nullptr;
    quorvel_work_free(resource);
    quorvel_work_free(base);
    char* pointer = xpointer ? copy_of(xpointer) : fragment ? copy_of(fragment) : nullptr;
    char* path = nullptr;
    if (resolved && !catalog_map(&r->cat, resolved, &path)) path = copy_of(resolved);
    char* href_copy = copy_of(href);
    auto release_strings = [&] {
        quorvel_work_free(resolved);
        quorvel_work_free(path);
        quorvel_work_free(pointer);
        quorvel_work_free(href_copy);
    };
    if (!resolved || !path || !href_copy || ((xpointer || fragment) && !pointer)) {
        out_of_memory(r);
        f.current = nullptr;
        return release_strings();
    }
    const char* why = nullptr;
    int local_only = r->options ? r->options->local_only : 1;
    if (local_only && has_scheme(path) && !is_file_scheme(path)) why = "a remote reference is refused";
    switch (why ? kNoLoop : find_loop(r, index, e, path, pointer)) {
    case kNoLoop: break;
    case kLoop:
        why = "an inclusion loop";
        r->context_errors++;
        break;
    case kUnselected:
        // Left as it is, unreported: the document it is in is kept for no
        // other include.
        r->context_errors++;
        f.current = skip(e, f.root);
        return release_strings();
    }

    // A path met before in this call: its document or text again, counted
    // as if read anew.
    cache_entry* cached = why ? nullptr : cache_find(r, path, xml);
    if (cached && xml && (!cached->doc || cached->depth < index + 1)) cached = nullptr;
    // Includes of the same resource after this one in the frame, once the
    // frame has placed something a second time.
    size_t ahead = 0;
    if (!why && (cached || f.ahead)) {
        char* key = include_key(path, xml, pointer);
        bool ok = key && (f.ahead || lookahead_build(r, f, e));
        if (ok) ahead = lookahead_take(f, key);
        quorvel_work_free(key);
        if (!ok) {
            out_of_memory(r);
            f.current = nullptr;
            return release_strings();
        }
    }
    if (cached && xml) {
        bool beyond = false, no_memory = false;
        quorvel_element* s = pointer ? xpointer_select(cached->doc, pointer, std::strlen(pointer), &beyond, &no_memory)
                                     : quorvel_document_root(cached->doc);
        size_t bytes = s ? (pointer ? element_bytes(s) : cached->bytes) : 0;
        if (no_memory) {
            out_of_memory(r);
            f.current = nullptr;
            return release_strings();
        } else if (beyond) {
            if (ahead_fits(r, ahead, cached->includes, cached->bytes) && within_limits(r, cached->includes, cached->bytes))
                install_selection(r, index, e, cached->doc, pointer, resolved, href);
            else
                f.current = nullptr;
            return release_strings();
        } else if (!s) {
            why = "the pointer selects nothing";
        } else if (ahead_fits(r, ahead, cached->includes, bytes) && within_limits(r, cached->includes, bytes)) {
            install(r, index, e, cached->doc, s, !pointer, false, resolved);
            return release_strings();
        } else {
            f.current = nullptr;
            return release_strings();
        }
    } else if (cached) {
        if (!ahead_fits(r, ahead, 1, cached->length) || !within_limits(r, 1, cached->length)) {
            f.current = nullptr;
            return release_strings();
        }
        char* owned = nullptr;
        const char* text = text_in_encoding(cached->text, cached->length, quorvel_element_attribute(e, "encoding"),
                                            &owned, &why);
        if (text && owned && !xml_characters(text, std::strlen(text))) why = "the text is not XML characters";
        if (why == kConversionNoMemory) {
            out_of_memory(r);
            f.current = nullptr;
            return release_strings();
        }
        if (!why) {
            if (quorvel_node* node = quorvel_text_node_create(f.doc, text)) {
                replace(r, index, e, node);
            } else {
                out_of_memory(r);
                f.current = nullptr;
            }
            std::free(owned);
            return release_strings();
        }
        std::free(owned);
    }

    char* data = nullptr;
    size_t length = 0;
    if (!why) {
        if (!within_limits(r, 1, 0)) {
            f.current = nullptr;
            return release_strings();
        }
        bool refused = false;
        bool too_large = false;
        size_t budget = kMaxBytes - r->bytes;
        if (r->options && r->options->loader) {
            char* given = nullptr;
            size_t given_length = 0;
            int rc = r->options->loader(path, r->options->user_data, &given, &given_length);
            if (rc == 1 && given) {
                if (given_length > budget) {
                    too_large = true;
                } else if ((data = static_cast<char*>(std::malloc(given_length + 1)))) {
                    std::memcpy(data, given, given_length);
                    data[given_length] = '\0';
                    length = given_length;
                } else {
                    out_of_memory(r);
                }
                std::free(given);
            } else if (rc < 0) {
                refused = true;
                why = "the loader refused the path";
            }
        }
        const char* local = file_path(path);
        if (!why && !data && !refused && !too_large && !r->failed && !local) why = "a file URI naming another host";
        if (!why && !data && !refused && !too_large && !r->failed) {
            switch (load_file(local, budget, &data, &length)) {
            case kLoaded: break;
            case kNotRegular: why = "not a regular file"; break;
            case kTooLarge: too_large = true; break;
            case kUnreadable: why = "the resource cannot be read"; break;
            case kNoMemory: out_of_memory(r); break;
            case kRefused: why = "the resource policy refused the path"; break;
            }
        }
        if (too_large) too_many_bytes(r);
        if (r->failed) {
            std::free(data);
            f.current = nullptr;
            return release_strings();
        }
    }
    quorvel_document* included = nullptr;
    if (!why) {
        r->bytes += length;
        if (xml) {
            int status = 0;
            included = quorvel_parse_string_with_encoding(data, length, &status);
            if (status == QUORVEL_ERR_MEMORY) {
                quorvel_document_free(included);
                included = nullptr;
                out_of_memory(r);
            } else if (!included || status != 0) {
                quorvel_document_free(included);
                included = nullptr;
                why = "not well-formed XML";
            } else if (!quorvel_document_root(included)) {
                quorvel_document_free(included);
                included = nullptr;
                why = "no root element";
            } else if (const char* clash = unparsed_entity_clash(f.doc, included)) {
                char message[512];
                std::snprintf(message, sizeof message,
                              "XInclude: %.200s declares the unparsed entity '%.100s' otherwise than the including "
                              "document; the document is unchanged",
                              href, clash);
                quorvel_document_free(included);
                included = nullptr;
                fail(r, QUORVEL_ERR_IO, message);
            }
        } else {
            char* owned = nullptr;
            const char* text =
                text_in_encoding(data, length, quorvel_element_attribute(e, "encoding"), &owned, &why);
            if (!text) {
                // why says what is wrong with the encoding or the bytes
                if (why == kConversionNoMemory) out_of_memory(r);
            } else if (!xml_characters(text, owned ? std::strlen(text) : length - static_cast<size_t>(text - data))) {
                why = owned ? "the text is not XML characters" : "the text is not XML characters in UTF-8";
            } else if (quorvel_node* node = quorvel_text_node_create(f.doc, text)) {
                replace(r, index, e, node);
                // The bytes are kept as read: a later include of the path
                // reads them by its own encoding attribute.
                if (cache_put(r, path, false, nullptr, data, length, 1, length, 0)) data = nullptr;
            } else {
                out_of_memory(r);
            }
            std::free(owned);
        }
    }
    std::free(data);
    if (r->failed) {
        f.current = nullptr;
        return release_strings();
    }
    if (included) {
        frame nested{included, quorvel_document_root(included), quorvel_document_root(included), resolved, path,
                     pointer, href_copy, e, nullptr, 0, 0, r->context_errors, length, r->includes - 1,
                     r->bytes - length, nullptr};
        if (push(r, nested)) return;  // the new frame owns the strings
        quorvel_document_free(included);
        out_of_memory(r);
        f.current = nullptr;
        return release_strings();
    }
    if (why) resource_error(r, index, e, href, why);
    release_strings();
}

// ---- Fix-ups of an included element ----------------------------------------------------
// The top-level included element keeps what it had where it came from:
// its base URI, given by an xml:base attribute when it differs from the
// base URI of the include element's parent (the value relative to that
// base), and its language, given by xml:lang when it differs from the
// language of the include element's parent ("" for none).

// The base URI of s in its own document read from source: source with the
// xml:base attributes of s and its ancestors applied, outermost first.
char* base_in_source(quorvel_element* s, const char* source) {
    frame f{};
    f.root = nullptr;
    f.base = const_cast<char*>(source ? source : "");
    return base_of(f, s);
}

// The xml:lang in scope at e (its own or its nearest ancestor's), NULL for none.
const char* language_at(quorvel_element* e) {
    for (; e; e = quorvel_element_parent(e))
        if (const char* lang = quorvel_element_attribute(e, "xml:lang")) return lang;
    return nullptr;
}

// A reference to target that, read against base, gives target: the path
// from base's folder when both are paths of one kind (relative, absolute,
// or URIs of one scheme and authority), else target itself.
char* relative_to(const char* base, const char* target) {
    if (!base || !base[0]) return copy_of(target);
    const char* slash = std::strrchr(base, '/');
    size_t folder = slash ? static_cast<size_t>(slash - base) + 1 : 0;
    // Scheme and authority must be the same: what they hold counts as one.
    size_t fixed = 0;
    if (has_scheme(base) != has_scheme(target)) return copy_of(target);
    if (has_scheme(base)) {
        const char* colon = std::strchr(base, ':');
        size_t at = colon ? static_cast<size_t>(colon - base) + 1 : 0;
        if (base[at] == '/' && base[at + 1] == '/') {
            const char* end = std::strchr(base + at + 2, '/');
            at = end ? static_cast<size_t>(end - base) + 1 : std::strlen(base);
        }
        fixed = at;
    } else if ((base[0] == '/') != (target[0] == '/')) {
        return copy_of(target);
    }
    size_t common = 0;
    for (size_t i = 0; i < folder && base[i] == target[i]; i++)
        if (base[i] == '/') common = i + 1;
    if (common < fixed || std::strncmp(base, target, fixed) != 0) return copy_of(target);
    size_t ups = 0;
    for (size_t i = common; i < folder; i++) {
        if (base[i] != '/') continue;
        // A ".." left in base's folder names a folder no path down can undo.
        size_t start = i;
        while (start > common && base[start - 1] != '/') start--;
        if (i - start == 2 && base[start] == '.' && base[start + 1] == '.') return copy_of(target);
        ups++;
    }
    const char* rest = target + common;
    size_t n = std::strlen(rest);
    char* out = static_cast<char*>(quorvel_work_alloc(3 * ups + n + 1));
    if (!out) return nullptr;
    for (size_t i = 0; i < ups; i++) std::memcpy(out + 3 * i, "../", 3);
    std::memcpy(out + 3 * ups, rest, n + 1);
    return out;
}

// What the included element s brings from its own document: its base URI
// (against source, its document's base) and its language.
struct origin {
    char* base = nullptr;
    char* lang = nullptr;  // NULL: no language
    bool ok = false;
    origin(quorvel_element* s, const char* source) {
        base = base_in_source(s, source);
        const char* l = language_at(s);
        lang = l ? copy_of(l) : nullptr;
        ok = base && (!l || lang);
    }
    ~origin() {
        quorvel_work_free(base);
        quorvel_work_free(lang);
    }
    origin(const origin&) = delete;
    origin& operator=(const origin&) = delete;
};

// Sets xml:base and xml:lang on installed, which took the place of the
// include element e of frame f, where they differ; false when memory ran out.
bool fix_up(const frame& f, quorvel_element* e, quorvel_element* installed, const origin& from) {
    quorvel_element* parent = quorvel_element_parent(e);
    char* here = base_of(f, parent);
    if (!here) return false;
    bool ok = true;
    // Both bases as their dot segments resolve: a base given as
    // "/a/b/../c/doc.xml" names the same folder as "/a/c/doc.xml".
    char* plain_here = normalised_copy(here);
    char* plain_from = normalised_copy(from.base);
    quorvel_work_free(here);
    here = plain_here;
    if (!here || !plain_from) {
        quorvel_work_free(here);
        quorvel_work_free(plain_from);
        return false;
    }
    if (!same(here, plain_from)) {
        char* value = relative_to(here, plain_from);
        ok = value && quorvel_element_set_attribute(installed, "xml:base", value) == QUORVEL_OK;
        quorvel_work_free(value);
    }
    quorvel_work_free(here);
    quorvel_work_free(plain_from);
    const char* lang = language_at(parent);
    if (ok && !same(lang, from.lang))
        ok = quorvel_element_set_attribute(installed, "xml:lang", from.lang ? from.lang : "") == QUORVEL_OK;
    return ok;
}

// Places a top-level comment or processing instruction n of an included
// document after *last in frame index (moved, or copied when n's document
// stays apart), which then is what was placed; answers the node that
// followed n.
quorvel_node* place_top_level(run* r, size_t index, quorvel_node* n, quorvel_node** last) {
    quorvel_node* following = quorvel_node_next_sibling(n);
    int kind = quorvel_node_get_type(n);
    if (kind != QUORVEL_NODE_COMMENT && kind != QUORVEL_NODE_PI) return following;
    if (!journal_reserve(r, index, 1) || quorvel_element_insert_after(*last, n) != QUORVEL_OK) {
        out_of_memory(r);
        return nullptr;
    }
    *last = quorvel_node_next_sibling(*last);
    journal_add(r, index, change::kInserted, *last);
    return following;
}

// Replaces e (frame index) by the element s of the processed document d,
// and for a whole document also by d's top-level comments and processing
// instructions. With take, d is the caller's to give: s moves out of it and
// d lives on with the including document; otherwise d stays as it is and
// copies go in.
void install(run* r, size_t index, quorvel_element* e, quorvel_document* d, quorvel_element* s, bool whole,
             bool take, const char* source) {
    frame& f = r->frames[index];
    // Read before s leaves its document.
    origin from(s, source);
    if (!from.ok) {
        if (take) release_later(r, d);
        out_of_memory(r);
        f.current = nullptr;
        return;
    }
    // A moved element takes its bindings along before it leaves; a copy gets
    // them once it is made.
    bool ok = !take || carry_namespaces(r, s, s, nullptr, false, kNoFrame);
    bool had_default = !empty_uri(quorvel_element_namespace_for_prefix(s, nullptr));
    quorvel_node* top_first = nullptr;
    quorvel_node* top_after = nullptr;
    if (ok && whole) {
        top_first = quorvel_document_first_child(d);
        if (top_first == reinterpret_cast<quorvel_node*>(s)) top_first = nullptr;
        top_after = quorvel_node_next_sibling(reinterpret_cast<quorvel_node*>(s));
    }
    bool absorbed = false;
    if (ok && take) {
        if (s == quorvel_document_root(d)) {
            quorvel_node* top = quorvel_document_node(d);
            ok = top && quorvel_element_remove_child(top, reinterpret_cast<quorvel_node*>(s)) == QUORVEL_OK;
        } else {
            ok = quorvel_node_unlink(reinterpret_cast<quorvel_node*>(s)) == QUORVEL_OK;
        }
        // Absorbed, the included document lends its nodes without copies and
        // lives as long as the including one; otherwise they are copied in.
        absorbed = ok && quorvel_document_absorb(f.doc, d) == QUORVEL_OK;
    }
    quorvel_element* installed = nullptr;
    quorvel_node* last = reinterpret_cast<quorvel_node*>(e);
    if (ok) {
        for (quorvel_node* n = top_first; n && n != top_after;) n = place_top_level(r, index, n, &last);
        bool room = !r->failed && journal_reserve(r, index, 1);
        if (room && absorbed) {
            if (quorvel_element_insert_after(last, reinterpret_cast<quorvel_node*>(s)) == QUORVEL_OK) installed = s;
        } else if (room) {
            installed = quorvel_element_insert_copy_after(last, s);
            if (installed && !take && !carry_namespaces(r, installed, s, nullptr, false, kNoFrame)) out_of_memory(r);
        }
        if (installed) {
            journal_add(r, index, change::kInserted, reinterpret_cast<quorvel_node*>(installed));
            last = reinterpret_cast<quorvel_node*>(installed);
        }
        for (quorvel_node* n = installed ? top_after : nullptr; n && !r->failed;) n = place_top_level(r, index, n, &last);
    }
    if (take) release_later(r, d);
    if (!installed || r->failed) {
        out_of_memory(r);
        f.current = nullptr;
        return;
    }
    if (!had_default && !empty_uri(quorvel_element_namespace_for_prefix(installed, nullptr)) &&
        quorvel_element_set_default_namespace(installed, "") != QUORVEL_OK)
        out_of_memory(r);
    if (!fix_up(f, e, installed, from)) out_of_memory(r);
    if (!set_add(r->islands, r->island_count, installed)) out_of_memory(r);
    if (d->dtd && d->dtd->attribute_decl_count && !id_source_add(&r->id_map, installed, d->dtd)) out_of_memory(r);
    f.current = after_node(last, f.root);
    retire(r, f, e);
}

// Replaces e (frame index) by copies of the nodes a pointer selected in d,
// in document order: each element with the namespaces it had and the base
// and language fix-ups, text, comments and processing instructions as they
// are. source: d's base.
void install_nodes(run* r, size_t index, quorvel_element* e, quorvel_document* d, quorvel_node** nodes, size_t count,
                   const char* source) {
    frame& f = r->frames[index];
    quorvel_node* last = reinterpret_cast<quorvel_node*>(e);
    for (size_t i = 0; i < count && !r->failed; i++) {
        quorvel_node* n = nodes[i];
        if (!journal_reserve(r, index, 1)) break;
        int type = quorvel_node_get_type(n);
        if (type == QUORVEL_NODE_ELEMENT) {
            quorvel_element* s = quorvel_node_as_element(n);
            origin from(s, source);
            bool had_default = !empty_uri(quorvel_element_namespace_for_prefix(s, nullptr));
            quorvel_element* installed = from.ok ? quorvel_element_insert_copy_after(last, s) : nullptr;
            if (!installed) {
                out_of_memory(r);
                break;
            }
            journal_add(r, index, change::kInserted, reinterpret_cast<quorvel_node*>(installed));
            if (!carry_namespaces(r, installed, s, nullptr, false, kNoFrame) ||
                (!had_default && !empty_uri(quorvel_element_namespace_for_prefix(installed, nullptr)) &&
                 quorvel_element_set_default_namespace(installed, "") != QUORVEL_OK) ||
                !fix_up(f, e, installed, from) || !set_add(r->islands, r->island_count, installed) ||
                (d->dtd && d->dtd->attribute_decl_count && !id_source_add(&r->id_map, installed, d->dtd)))
                out_of_memory(r);
            last = reinterpret_cast<quorvel_node*>(installed);
            continue;
        }
        quorvel_node* made = nullptr;
        if (type == QUORVEL_NODE_TEXT)
            made = quorvel_text_node_create(f.doc, quorvel_text_node_get_content(n));
        else if (type == QUORVEL_NODE_CDATA)
            made = quorvel_cdata_node_create(f.doc, quorvel_cdata_node_get_content(n));
        else if (type == QUORVEL_NODE_COMMENT)
            made = quorvel_comment_node_create(f.doc, quorvel_comment_node_get_content(n));
        else if (type == QUORVEL_NODE_PI)
            made = quorvel_pi_node_create(f.doc, quorvel_pi_node_get_target(n), quorvel_pi_node_get_data(n));
        if (!made || quorvel_element_insert_after(last, made) != QUORVEL_OK) {
            out_of_memory(r);
            break;
        }
        journal_add(r, index, change::kInserted, made);
        last = made;
    }
    if (r->failed) {
        f.current = nullptr;
        return;
    }
    f.current = after_node(last, f.root);
    retire(r, f, e);
}

// The nodes pointer selects in d replace e, or the call is refused.
void install_selection(run* r, size_t index, quorvel_element* e, quorvel_document* d, const char* pointer,
                       const char* source, const char* href) {
    quorvel_node** nodes = nullptr;
    size_t count = 0;
    const char* why = nullptr;
    if (xpointer_select_nodes(d, pointer, std::strlen(pointer), &nodes, &count, &why) && count)
        install_nodes(r, index, e, d, nodes, count, source);
    else
        pointer_beyond(r, href, why);
    quorvel_work_free(nodes);
}

// The frame on top is done: its selection replaces its include element in
// the frame below, which goes on after it. The first include of a path
// moves its selection out of the document; a document read again for a
// later include is kept, and copied from for the rest, unless what it
// became depended on where it was included (a loop, a limit or an include
// left in place).
void finish(run* r) {
    frame done = r->frames[--r->count];
    size_t below = r->count - 1;
    quorvel_element* e = done.include;
    bool keep = false;
    if (r->context_errors == done.context_errors) {
        cache_entry* seen = cache_find(r, done.path, true);
        if (!seen)
            cache_put(r, done.path, true, nullptr, nullptr, 0, 0, 0, 0);
        else
            keep = cache_put(r, done.path, true, done.doc, nullptr, done.length, r->includes - done.start_includes,
                             r->bytes - done.start_bytes, r->count);
    }
    bool beyond = false, no_memory = false;
    quorvel_element* s = done.pointer
                             ? xpointer_select(done.doc, done.pointer, std::strlen(done.pointer), &beyond, &no_memory)
                             : done.root;
    if (no_memory) {
        if (!keep) release_later(r, done.doc);
        out_of_memory(r);
    } else if (beyond) {
        install_selection(r, below, e, done.doc, done.pointer, done.base, done.href);
        if (!keep) release_later(r, done.doc);
    } else if (!s) {
        if (!keep) release_later(r, done.doc);
        resource_error(r, below, e, done.href, "the pointer selects nothing");
    } else {
        install(r, below, e, done.doc, s, !done.pointer, !keep, done.base);
    }
    frame_release(&done);
}

int process(quorvel_document* doc, const char* base_path, const quorvel_xinclude_options* options) {
    if (!doc) return QUORVEL_ERR_NULL_ARGUMENT;
    quorvel_element* root = quorvel_document_root(doc);
    if (!root) return QUORVEL_OK;
    run r;
    r.options = options;
    r.alloc_failures = quorvel_hooked_alloc_failures();
    catalog_load(&r.cat, options ? options->catalog : nullptr);
    frame top{doc,     root, root, copy_of(base_path), normalised_copy(base_path), nullptr, nullptr, nullptr,
              nullptr, 0,    0,    0,                  0,                          0,       0,       nullptr};
    if (!top.base || !top.path || !push(&r, top)) {
        frame_release(&top);
        catalog_free(&r.cat);
        quorvel_set_last_error("XInclude: out of memory; the document is unchanged");
        return QUORVEL_ERR_MEMORY;
    }
    // A loader may process includes of its own on this thread.
    const id_source_map* outer_sources = id_sources;
    id_sources = &r.id_map;
    while (!r.failed) {
        // An allocation that failed anywhere, even where a degraded path was
        // taken (a pointer that then selects nothing, a name not looked up),
        // may have changed the result: the call fails.
        if (quorvel_hooked_alloc_failures() != r.alloc_failures) {
            out_of_memory(&r);
            break;
        }
        frame& f = r.frames[r.count - 1];
        quorvel_element* e = f.current;
        if (!e) {
            if (r.count == 1) break;
            sweep(f);
            finish(&r);
            continue;
        }
        if (in_namespace(e, "include")) {
            handle_include(&r, r.count - 1, e);
        } else {
            f.current = next(e, f.root);
        }
    }
    if (r.failed) {
        // Nothing reaches the caller's document: the documents being walked
        // go, and the changes made to it are taken back.
        for (size_t i = r.count; i-- > 1;) {
            quorvel_document_free(r.frames[i].doc);
            frame_release(&r.frames[i]);
        }
        r.count = 1;
        undo(&r);
        r.frames[0].retired_count = 0;
    } else {
        sweep(r.frames[0]);
    }
    frame_release(&r.frames[0]);
    quorvel_work_free(r.frames);
    quorvel_work_free(r.islands.slots);
    id_sources = outer_sources;
    id_source_free(&r.id_map);
    r.journal.release();
    cache_free(&r);
    for (size_t i = 0; i < r.released_count; i++) quorvel_document_free(r.released[i]);
    quorvel_work_free(r.released);
    catalog_free(&r.cat);
    return r.failed ? r.failed : r.status;
}

quorvel_element* include_element(quorvel_element* e) { return in_namespace(e, "include") ? e : nullptr; }

}  // namespace

}  // namespace xinclude

extern "C" {

QUORVEL_API int quorvel_xinclude_process(quorvel_document* doc, const char* base_path) {
    return xinclude::process(doc, base_path, nullptr);
}

QUORVEL_API int quorvel_xinclude_process_opts(quorvel_document* doc, const char* base_path,
                                              const quorvel_xinclude_options* options) {
    return xinclude::process(doc, base_path, options);
}

QUORVEL_API int quorvel_xinclude_is_include_element(quorvel_element* element) {
    return xinclude::in_namespace(element, "include") ? 1 : 0;
}

QUORVEL_API int quorvel_xinclude_is_fallback_element(quorvel_element* element) {
    return xinclude::in_namespace(element, "fallback") ? 1 : 0;
}

QUORVEL_API const char* quorvel_xinclude_get_href(quorvel_element* element) {
    quorvel_element* e = xinclude::include_element(element);
    return e ? quorvel_element_attribute(e, "href") : nullptr;
}

QUORVEL_API const char* quorvel_xinclude_get_parse(quorvel_element* element) {
    quorvel_element* e = xinclude::include_element(element);
    if (!e) return nullptr;
    const char* parse = quorvel_element_attribute(e, "parse");
    return parse && parse[0] ? parse : "xml";
}

QUORVEL_API const char* quorvel_xinclude_get_xpointer(quorvel_element* element) {
    quorvel_element* e = xinclude::include_element(element);
    return e ? quorvel_element_attribute(e, "xpointer") : nullptr;
}

QUORVEL_API const char* quorvel_xinclude_get_encoding(quorvel_element* element) {
    quorvel_element* e = xinclude::include_element(element);
    return e ? quorvel_element_attribute(e, "encoding") : nullptr;
}

}  // extern "C"
