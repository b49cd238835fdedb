// Shared pieces of include processing: reference resolution, the catalog,
// resource loading and pointer selection. Strings handed out here are
// working memory (quorvel_work_alloc) unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quorvel.h"

namespace xinclude {

// True when text has a scheme: a ':' after at least one byte and before
// any '/', '?' or '#'.
bool has_scheme(const char* text);
// True for the scheme "file" in any letter case.
bool is_file_scheme(const char* text);

// reference resolved against base, its path normalised ("." dropped, ".."
// removing the segment before it); NULL when memory runs out. An empty
// reference gives the base, an empty or NULL base the reference, and a
// reference with a scheme or a leading '/' stands as it is.
char* merge_uri(const char* base, const char* reference);
// A normalised copy of path (as merge_uri normalises); NULL without memory.
char* normalised_copy(const char* path);

// The simple catalog: <uri name="..." uri="..."/> tags read as plain text.
struct catalog {
    char* text = nullptr;  // malloc'd file contents, NULL when none or unreadable
    size_t length = 0;
};
void catalog_load(catalog* c, const char* path);
void catalog_free(catalog* c);
// The uri of the first entry whose name equals path byte for byte, as a new
// string in *out (NULL when memory runs out); false without an entry.
bool catalog_map(const catalog* c, const char* path, char** out);

enum load_result { kLoaded, kNotRegular, kUnreadable, kTooLarge, kRefused, kNoMemory };
// Reads a regular file whole, opened without blocking, at most limit bytes,
// as the thread's resource policy allows (kRefused when it does not;
// kNoMemory when the buffer could not be had).
// On kLoaded *out holds a malloc'd buffer of *length bytes plus a NUL.
load_result load_file(const char* path, size_t limit, char** out, size_t* length);

// True when text[0, length) is UTF-8 made of XML characters only.
bool xml_characters(const char* text, size_t length);

// The element of doc that the pointer selects, or NULL. Only elements of
// doc itself are selected, and the document, resource and environment
// functions are not available to the expressions. An expression that
// selects several nodes, or one that is no element, selects nothing and
// sets *beyond (when given): including those is beyond this library.
// *no_memory (when given) is set, and nothing selected, when memory ran out
// on the way.
quorvel_element* xpointer_select(quorvel_document* doc, const char* pointer, size_t length, bool* beyond = nullptr,
                                 bool* no_memory = nullptr);

// What a pointer that selects beyond one element selects: its nodes of doc
// in document order (elements, text, comments, processing instructions),
// in a working-memory array in *nodes (the caller frees it) of *count.
// False when it selects what no document can include (an attribute, a
// namespace or document node, a value, a node of another document) or
// memory ran out; *why then says which.
bool xpointer_select_nodes(quorvel_document* doc, const char* pointer, size_t length, quorvel_node*** nodes,
                           size_t* count, const char** why);

// Elements an include placed, each with the DTD of the document it came
// from: their ID attributes (and those of the elements below them, up to
// the next one placed) are the ones that DTD declares. An open-addressing
// map (keys NULL when empty); a run sets id_sources for the pointers it
// applies and clears it at its end.
struct id_source_map {
    const void** keys = nullptr;
    struct quorvel_dtd** dtds = nullptr;
    size_t mask = 0;
    size_t count = 0;
};
extern thread_local const id_source_map* id_sources;
// Records element with dtd; false when memory ran out.
bool id_source_add(id_source_map* map, const void* element, struct quorvel_dtd* dtd);
void id_source_free(id_source_map* map);

// The first element of doc with an ID attribute (declared ID in the
// document's DTD, or xml:id) whose value is name; NULL for none.
quorvel_element* find_by_id(quorvel_document* doc, const char* name, size_t length);

// Includes this thread's calls counted towards their limits (each place
// of a resource once, whatever it nests), so that tests can tell how much
// was done before a limit stopped a call.
extern thread_local uint64_t xinclude_placements;

}  // namespace xinclude
