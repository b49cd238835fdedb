// The compiled schema model: releasing and copying records, name lookups,
// the declaration table, name normalisation, file reading, the compile
// message and the message list of a validation.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "core/core.h"
#include "core/resource_policy.h"
#include "dom/dom.h"
#include "quorvel.h"
#include "xsd/xsd.h"

// ---- Names ----------------------------------------------------------------------------

namespace {

// Names rewritten from "xsd:" live in a ring of eight slots per thread, so each returned pointer
// stays valid only until eight more such names are rewritten on the same thread; the ninth call
// reuses the first slot.
constexpr size_t kRingSlots = 8;
// Room for "xs:" plus at most 508 characters of local part plus the NUL; a longer local part is
// cut at 508 characters.
constexpr size_t kRingSlotBytes = 512;
// Each thread normalises into its own ring, so compilations on several
// threads never see each other's names.
thread_local char t_qname_buf[kRingSlots][kRingSlotBytes];
// Picks the next slot modulo kRingSlots; 2^32 is a multiple of eight, so the cycle stays even when
// the counter wraps.
thread_local uint32_t t_qname_slot;

}  // namespace

// The result comes from the first colon: with no colon the name is returned whole; an "xs:" name
// is returned unchanged; "xsd:" is rewritten to "xs:" in a ring slot; any other prefix is dropped.
// For example "xsd:int" gives "xs:int", "xs:int" stays "xs:int", and "tns:Price" gives "Price".
// Built-ins under these two prefixes therefore keep a prefix that callers can test with starts_xs,
// and schema names come back bare.
const char* xsd_local_name(const char* qname) {
    if (!qname) return nullptr;
    const char* colon = std::strchr(qname, ':');
    if (!colon) return qname;
    size_t prefix = static_cast<size_t>(colon - qname);
    // Only the exact two-letter prefix counts here; "xsx:a" falls through and loses its prefix.
    if (prefix == 2 && std::memcmp(qname, "xs", 2) == 0) return qname;
    if (prefix == 3 && std::memcmp(qname, "xsd", 3) == 0) {
        // The slot is overwritten eight calls later, so a caller that keeps the name must copy it.
        char* slot = t_qname_buf[t_qname_slot++ % kRingSlots];
        std::snprintf(slot, kRingSlotBytes, "xs:%.508s", colon + 1);
        return slot;
    }
    // Only the first colon splits: "a:b:c" gives "b:c".
    return colon + 1;
}

namespace {

// A whole file through read (the plain or the policy-checked reader).
char* read_with(char* (*read)(const char*, size_t, size_t*, quorvel_resource_read*), const char* path,
                size_t* out_len, int* outcome) {
    // Zeroed first so that a failed read leaves a length of 0.
    if (out_len) *out_len = 0;
    // Starts as unreadable, so a null path reports that outcome without calling the reader.
    quorvel_resource_read how = kResourceUnreadable;
    size_t len = 0;
    // Every read is capped at kResourceMaxBytes; the reader fills len and how.
    char* data = path ? read(path, kResourceMaxBytes, &len, &how) : nullptr;
    // The outcome is reported even when no data comes back; the length is set only when it does.
    if (outcome) *outcome = how;
    if (data && out_len) *out_len = len;
    return data;
}

}  // namespace

// Reads through quorvel_file_read; outcome receives the reader's quorvel_resource_read value.
char* xsd_read_file(const char* path, size_t* out_len, int* outcome) {
    return read_with(quorvel_file_read, path, out_len, outcome);
}

// Like xsd_read_file, but reads through quorvel_resource_read_file.
char* xsd_read_schema_location(const char* path, size_t* out_len, int* outcome) {
    return read_with(quorvel_resource_read_file, path, out_len, outcome);
}

namespace {

// The schema element the compile checks stand at (see xsd_error_site),
// and the compilation whose messages it places: a site is read only for the
// handle being compiled, never once its documents are gone.
thread_local quorvel_element* t_error_site = nullptr;
// Set by xsd_error_scope. site_prefix places a message only when its handle matches this one, so a
// site left on this thread by another compilation adds no prefix.
thread_local const quorvel_xsd* t_error_owner = nullptr;

// Whether a message names its place already ("line N...").
bool placed(const char* message) {
    return std::strncmp(message, "line ", 5) == 0 && message[5] >= '0' && message[5] <= '9';
}

// The place of the current site as a message starts with it: "line L,
// column C: ", with " in 'path'" before the colon for a document other
// than the main one; "" when there is no site or it has no known line.
void site_prefix(const quorvel_xsd* xsd, char* out, size_t size) {
    // Emptied first so that each early return leaves "".
    out[0] = 0;
    quorvel_element* e = t_error_site;
    // No site, no handle, or a site that belongs to another compilation: no prefix.
    if (!e || !xsd || xsd != t_error_owner) return;
    quorvel_source_position pos{};
    quorvel_node_source_position(quorvel_element_as_node(e), &pos);
    // A line below 1 means the position is unknown.
    if (pos.line < 1) return;
    quorvel_element* root = e;
    while (quorvel_element* up = quorvel_element_parent(root)) root = up;
    const char* path = nullptr;
    // Only a document entry whose how is nonzero gives a path; otherwise the prefix carries only
    // line and column.
    for (uint64_t i = 0; xsd && i < xsd->doc_count && !path; i++)
        if (xsd->docs[i].root == root && xsd->docs[i].how != 0) path = xsd->docs[i].path;
    char column[32] = "";
    if (pos.column >= 1) std::snprintf(column, sizeof column, ", column %d", pos.column);
    // The path is cut at 300 characters so that the prefix fits in the caller's 400 bytes.
    if (path)
        std::snprintf(out, size, "line %d%s in '%.300s': ", pos.line, column, path);
    else
        std::snprintf(out, size, "line %d%s: ", pos.line, column);
}

// The compile message when there is no memory to copy one; never freed.
const char kNoMemoryMessage[] = "out of memory while compiling the schema";

// Stores prefix + message as the compile message.
void store_message(quorvel_xsd* xsd, const char* message) {
    // A null message leaves text null, which clears the compile message.
    char* text = nullptr;
    if (message) {
        char prefix[400];
        prefix[0] = 0;
        // Messages that already name their place, and out-of-memory messages, get no prefix.
        if (!placed(message) && std::strncmp(message, "out of memory", 13) != 0)
            site_prefix(xsd, prefix, sizeof prefix);
        size_t p = std::strlen(prefix);
        size_t m = std::strlen(message);
        // One allocation holds the prefix, the message and the NUL.
        text = static_cast<char*>(quorvel_work_alloc(p + m + 1));
        if (text) {
            std::memcpy(text, prefix, p);
            // m + 1 copies the message's NUL too.
            std::memcpy(text + p, message, m + 1);
        }
    }
    // The message may be the one it replaces. With no memory left for it a
    // failed compile still says why.
    if (message && !text) text = const_cast<char*>(kNoMemoryMessage);
    // The static fallback text is never freed. The old message is freed only after the new text
    // has been built.
    if (xsd->compile_message != kNoMemoryMessage) quorvel_work_free(xsd->compile_message);
    xsd->compile_message = text;
}

}  // namespace

// Sets the site without checking the owner; site_prefix does that check when a message is stored.
void xsd_error_site(quorvel_element* e) { t_error_site = e; }

// Empty and null namespaces are looked up alike. When no declaration is found the previous site
// stays in place.
void xsd_error_site_of(const quorvel_xsd* xsd, int32_t kind, const char* ns, const char* name) {
    quorvel_element* e = xsd && xsd->decls && name ? xsd_decl_find(xsd->decls, kind, ns && *ns ? ns : nullptr, name)
                                                   : nullptr;
    if (e) t_error_site = e;
}

// Begins a compilation's messages: binds the owner and clears any site left by earlier work on
// this thread.
void xsd_error_scope(const quorvel_xsd* xsd) {
    t_error_owner = xsd;
    t_error_site = nullptr;
}

// A null handle is ignored.
void xsd_set_error(quorvel_xsd* xsd, const char* message) {
    if (!xsd) return;
    store_message(xsd, message);
}

void xsd_set_errorf(quorvel_xsd* xsd, const char* format, ...) {
    if (!xsd) return;
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    // The length is measured on a copy of the va_list, because a va_list can be read only once and
    // ap is still needed to format.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The buffer is the exact formatted length plus the NUL.
    char* text = n >= 0 ? static_cast<char*>(quorvel_work_alloc(static_cast<size_t>(n) + 1)) : nullptr;
    if (text) std::vsnprintf(text, static_cast<size_t>(n) + 1, format, ap);
    store_message(xsd, text);
    // store_message keeps its own copy, so this buffer is freed here.
    quorvel_work_free(text);
    va_end(ap);
}

// ---- Releasing ------------------------------------------------------------------------

static void free_assertions(xsd_assertion* a) {
    // next is read before the node is freed.
    while (a) {
        xsd_assertion* next = a->next;
        quorvel_xquery_free(a->query);
        quorvel_work_free(a->test);
        quorvel_work_free(a);
        a = next;
    }
}

// Iterative: compositors are released through an explicit chain of pending
// lists, so deep content models cannot exhaust the stack.
void xsd_alternatives_free(xsd_type_alternative* a) {
    // Walks the chain node by node, freeing each one's query, test and type strings.
    while (a) {
        xsd_type_alternative* next = a->next;
        quorvel_xquery_free(a->query);
        quorvel_work_free(a->test);
        quorvel_work_free(a->type);
        quorvel_work_free(a);
        a = next;
    }
}

// One work list replaces recursion. Each node's owned children, and its owned open content, are
// pushed onto the front of the list before the node itself is freed. A node marked
// borrows_children leaves its children to their owner.
void xsd_cm_free(xsd_cm_node* list) {
    xsd_cm_node* work = list;
    while (work) {
        xsd_cm_node* n = work;
        work = n->next;
        if (n->children && !n->borrows_children) {
            // Splice the children in front of the remaining work.
            xsd_cm_node* last = n->children;
            while (last->next) last = last->next;
            // The rest of the pending work is hung after the last child.
            last->next = work;
            work = n->children;
        }
        // The open content node's own next is replaced by the pending work, so only that node
        // (with its children, later) joins the walk.
        if (n->owns_open_content && n->open_content) {
            n->open_content->next = work;
            work = n->open_content;
        }
        free_assertions(n->assertions);
        xsd_alternatives_free(n->alternatives);
        // A cache is released only through the free function stored with it.
        if (n->cache && n->cache_free) n->cache_free(n->cache);
        quorvel_work_free(n->name);
        quorvel_work_free(n->type);
        quorvel_work_free(n->type_namespace);
        quorvel_work_free(n->target_namespace);
        quorvel_work_free(n->base);
        quorvel_work_free(n->namespace_);
        quorvel_work_free(n->unit_namespace);
        quorvel_work_free(n->not_namespace);
        quorvel_work_free(n->not_qname);
        quorvel_work_free(n->simple_content);
        quorvel_work_free(n->fixed);
        quorvel_work_free(n->default_value);
        quorvel_work_free(n->derived_from);
        quorvel_work_free(n->derived_from_ns);
        quorvel_work_free(n);
    }
}

// Frees one record together with its inline item and member types, recursively. It does not free
// the record that follows it; xsd_free_components walks that chain.
void xsd_free_simple_one(xsd_simple_type* t) {
    if (!t) return;
    quorvel_work_free(t->name);
    quorvel_work_free(t->target_namespace);
    quorvel_work_free(t->base);
    quorvel_work_free(t->base_ns);
    quorvel_work_free(t->item_ns);
    // member_ns may be null even when member_count is nonzero.
    if (t->member_ns)
        for (int64_t i = 0; i < t->member_count; i++) quorvel_work_free(t->member_ns[i]);
    quorvel_work_free(t->member_ns);
    quorvel_work_free(t->item_type);
    xsd_simple_release_cache(t);
    quorvel_work_free(t->pattern);
    for (xsd_enum_value* e = t->enumerations; e;) {
        xsd_enum_value* next = e->next;
        quorvel_work_free(e->value);
        quorvel_work_free(e->ns);
        quorvel_work_free(e);
        e = next;
    }
    quorvel_work_free(t->min_inclusive);
    quorvel_work_free(t->min_exclusive);
    quorvel_work_free(t->max_inclusive);
    quorvel_work_free(t->max_exclusive);
    quorvel_work_free(t->white_space);
    quorvel_work_free(t->assertion_test);
    quorvel_xquery_free(t->assertion_query);
    // Recurses into the inline item type; a null one returns at once.
    xsd_free_simple_one(t->item_inline);
    for (int64_t i = 0; i < t->member_count; i++) quorvel_work_free(t->member_names[i]);
    quorvel_work_free(t->member_names);
    for (int64_t i = 0; i < t->member_inline_count; i++) xsd_free_simple_one(t->member_inline[i]);
    quorvel_work_free(t->member_inline);
    quorvel_work_free(t);
}

void xsd_attr_rows_free(xsd_attr_row* r) {
    while (r) {
        xsd_attr_row* next = r->next;
        quorvel_work_free(r->name);
        quorvel_work_free(r->type);
        quorvel_work_free(r->fixed);
        quorvel_work_free(r->default_value);
        quorvel_work_free(r->pending_ref);
        quorvel_work_free(r->pending_ns);
        quorvel_work_free(r->ns);
        quorvel_work_free(r->type_ns);
        quorvel_work_free(r);
        r = next;
    }
}

// Each set owns its constraint chain. ns_prefixes and ns_uris are parallel arrays of ns_count
// entries.
static void free_ic_sets(xsd_ic_set* s) {
    while (s) {
        xsd_ic_set* next = s->next;
        for (xsd_ic* c = s->constraints; c;) {
            xsd_ic* cn = c->next;
            quorvel_work_free(c->name);
            quorvel_work_free(c->selector);
            for (int i = 0; i < XSD_MAX_IC_FIELDS; i++) quorvel_work_free(c->fields[i]);
            for (char* d : c->default_ns) quorvel_work_free(d);
            quorvel_work_free(c->ns);
            quorvel_work_free(c->refer_ns);
            quorvel_work_free(c->refer);
            for (uint64_t i = 0; i < c->ns_count; i++) {
                quorvel_work_free(c->ns_prefixes[i]);
                quorvel_work_free(c->ns_uris[i]);
            }
            quorvel_work_free(c->ns_prefixes);
            quorvel_work_free(c->ns_uris);
            quorvel_work_free(c);
            c = cn;
        }
        quorvel_work_free(s->element_name);
        quorvel_work_free(s);
        s = next;
    }
}

// The name index goes first because its slots point at names and records held in these lists. Each
// list head is then set to null, so the handle no longer refers to anything freed here.
void xsd_free_components(quorvel_xsd* xsd) {
    xsd_name_index_free(xsd);
    xsd_cm_free(xsd->complex_types);
    xsd->complex_types = nullptr;
    free_ic_sets(xsd->identity_constraints);
    xsd->identity_constraints = nullptr;
    for (xsd_type_attrs* t = xsd->type_attrs; t;) {
        xsd_type_attrs* next = t->next;
        quorvel_work_free(t->target_namespace);
        xsd_attr_rows_free(t->rows);
        quorvel_work_free(t->type_name);
        quorvel_work_free(t->any_attribute);
        quorvel_work_free(t->inherited_any_attribute);
        quorvel_work_free(t->any_attribute_unit_namespace);
        quorvel_work_free(t->inherited_unit_namespace);
        quorvel_work_free(t->any_attribute_not_namespace);
        quorvel_work_free(t->any_attribute_not_qname);
        quorvel_work_free(t->inherited_not_namespace);
        quorvel_work_free(t->inherited_not_qname);
        quorvel_work_free(t);
        t = next;
    }
    xsd->type_attrs = nullptr;
    for (xsd_element_decl* e = xsd->elements; e;) {
        xsd_element_decl* next = e->next;
        xsd_alternatives_free(e->alternatives);
        quorvel_work_free(e->name);
        quorvel_work_free(e->target_namespace);
        quorvel_work_free(e->type);
        quorvel_work_free(e->fixed);
        quorvel_work_free(e->default_value);
        quorvel_work_free(e->substitution_group);
        quorvel_work_free(e->type_namespace);
        for (int32_t i = 0; e->head_ns && i < e->head_ns_count; i++) quorvel_work_free(e->head_ns[i]);
        quorvel_work_free(e->head_ns);
        quorvel_work_free(e);
        e = next;
    }
    xsd->elements = nullptr;
    for (xsd_attr_group* g = xsd->attribute_groups; g;) {
        xsd_attr_group* next = g->next;
        quorvel_work_free(g->name);
        quorvel_work_free(g->target_namespace);
        xsd_attr_rows_free(g->rows);
        quorvel_work_free(g);
        g = next;
    }
    xsd->attribute_groups = nullptr;
    // Attributes and notations are both chains of attribute rows.
    xsd_attr_rows_free(xsd->attributes);
    xsd_attr_rows_free(xsd->notations);
    xsd->notations = nullptr;
    xsd->attributes = nullptr;
    for (xsd_model_group* g = xsd->groups; g;) {
        xsd_model_group* next = g->next;
        quorvel_work_free(g->name);
        quorvel_work_free(g->target_namespace);
        xsd_cm_free(g->particles);
        quorvel_work_free(g);
        g = next;
    }
    xsd->groups = nullptr;
    // The open-content list is freed, and the single default_open_content pointer is cleared with
    // it.
    xsd_cm_free(xsd->default_open_contents);
    xsd->default_open_contents = nullptr;
    xsd->default_open_content = nullptr;
    // Each simple type is freed through xsd_free_simple_one, with the next pointer read first.
    for (xsd_simple_type* t = xsd->simple_types; t;) {
        xsd_simple_type* next = t->next;
        xsd_free_simple_one(t);
        t = next;
    }
    xsd->simple_types = nullptr;
}

// Copies the string with its NUL. The result is null both for null input and when allocation
// fails, so a caller that passes text must check the result.
char* xsd_dup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(quorvel_work_alloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

// ---- Copying --------------------------------------------------------------------------

static char* dup_or_null(const char* s) { return xsd_dup(s); }

// Iterative deep copy: a stack of (source list position, destination tail)
// pairs stands for the nesting.
xsd_cm_node* xsd_cm_copy_list(const xsd_cm_node* list) {
    if (!list) return nullptr;
    // src is the next source node to copy at this nesting level; tail is where its copy gets
    // linked.
    struct frame {
        const xsd_cm_node* src;
        xsd_cm_node** tail;
    };
    quorvel_grow_array<frame> stack;
    xsd_cm_node* result = nullptr;
    // The first frame writes into result, so the head of the copy is set through tail.
    if (!stack.push({list, &result})) return nullptr;
    while (stack.count) {
        // A reference to the top frame. It is not used after the push at the end of the loop,
        // because a push may move the stack's storage.
        frame& f = stack.data[stack.count - 1];
        // This level is done, so it is popped and the enclosing level resumes.
        if (!f.src) {
            stack.count--;
            continue;
        }
        const xsd_cm_node* s = f.src;
        // The frame advances before its children are pushed, so when the child level is popped the
        // frame already points at the sibling.
        f.src = s->next;
        auto* n = static_cast<xsd_cm_node*>(quorvel_work_calloc(sizeof(xsd_cm_node)));
        if (!n) {
            // If a node cannot be allocated, the copy of this level ends and the nodes already
            // copied are kept.
            f.src = nullptr;  // the copy of this list ends here
            continue;
        }
        // Only the fields set below are copied. The others (name-free parts such as assertions,
        // alternatives, cache, open content, base) stay zero from the calloc.
        n->kind = s->kind;
        n->name = dup_or_null(s->name);
        n->type = dup_or_null(s->type);
        n->type_namespace = dup_or_null(s->type_namespace);
        n->target_namespace = dup_or_null(s->target_namespace);
        n->namespace_ = dup_or_null(s->namespace_);
        n->unit_namespace = dup_or_null(s->unit_namespace);
        n->process_lax = s->process_lax;
        n->process_skip = s->process_skip;
        n->not_namespace = dup_or_null(s->not_namespace);
        n->not_qname = dup_or_null(s->not_qname);
        n->min_occurs = s->min_occurs;
        n->max_occurs = s->max_occurs;
        n->form = s->form;
        n->ref_no_namespace = s->ref_no_namespace;
        n->nillable = s->nillable;
        n->fixed = dup_or_null(s->fixed);
        n->default_value = dup_or_null(s->default_value);
        n->block = s->block;
        n->ics = s->ics;
        *f.tail = n;
        f.tail = &n->next;
        // Pushing the children makes the copy depth first. If the push fails the whole copy stops,
        // and the part built so far is returned.
        if (s->children && !stack.push({s->children, &n->children})) break;
    }
    stack.release();
    return result;
}

// The copy stops at the first row that cannot be allocated and returns the rows copied before it.
xsd_attr_row* xsd_copy_attr_rows(const xsd_attr_row* list) {
    xsd_attr_row* head = nullptr;
    xsd_attr_row** tail = &head;
    for (const xsd_attr_row* r = list; r; r = r->next) {
        auto* n = static_cast<xsd_attr_row*>(quorvel_work_calloc(sizeof(xsd_attr_row)));
        if (!n) break;
        n->name = dup_or_null(r->name);
        n->type = dup_or_null(r->type);
        n->fixed = dup_or_null(r->fixed);
        n->default_value = dup_or_null(r->default_value);
        n->required = r->required;
        n->pending_ref = dup_or_null(r->pending_ref);
        n->pending_ns = dup_or_null(r->pending_ns);
        n->pending_ns_known = r->pending_ns_known;
        n->pending_kind = r->pending_kind;
        n->pending_use = r->pending_use;
        n->ns = dup_or_null(r->ns);
        n->ns_known = r->ns_known;
        n->type_ns = dup_or_null(r->type_ns);
        n->type_ns_known = r->type_ns_known;
        n->prohibited = r->prohibited;
        *tail = n;
        tail = &n->next;
    }
    return head;
}

// ---- Error list -----------------------------------------------------------------------

bool xsd_error_list_append(quorvel_xsd_error_list* list, const char* message) {
    // Appending takes constant time through last. A null message is allowed and stored as a null.
    if (!list) return false;
    auto* n = static_cast<xsd_error_node*>(quorvel_work_calloc(sizeof(xsd_error_node)));
    if (!n) return false;
    n->message = dup_or_null(message);
    // A failed copy of a non-null message frees the node, and the list is left unchanged.
    if (message && !n->message) {
        quorvel_work_free(n);
        return false;
    }
    if (list->last)
        list->last->next = n;
    else
        list->first = n;
    list->last = n;
    list->count++;
    return true;
}

namespace {
// Returned in place of a list when no list can be allocated; it holds one message.
char g_no_memory_message[] = "validation stopped: out of memory";
xsd_error_node g_no_memory_node{g_no_memory_message, nullptr};
xsd_error_node* g_no_memory_index[1] = {&g_no_memory_node};
// Read only: every field is set, the index complete, so nothing writes it.
quorvel_xsd_error_list g_no_memory_list{nullptr, nullptr, &g_no_memory_node, &g_no_memory_node, 1, g_no_memory_index, 1};
}  // namespace

// The same static list is returned each time; xsd_error_list_free recognises it and leaves it
// alone.
quorvel_xsd_error_list* xsd_error_list_no_memory() { return &g_no_memory_list; }

// The static out-of-memory list is skipped.
void xsd_error_list_free(quorvel_xsd_error_list* list) {
    if (!list || list == &g_no_memory_list) return;
    for (xsd_error_node* n = list->first; n;) {
        xsd_error_node* next = n->next;
        quorvel_work_free(n->message);
        quorvel_work_free(n);
        n = next;
    }
    quorvel_work_free(list->index);
    quorvel_work_free(list);
}

// The index array is rebuilt lazily whenever count differs from index_count, which happens after
// appends. For example, with three messages indexed, appending a fourth makes the next call grow
// the index to four; after that, lookups take constant time.
const char* xsd_error_list_at(quorvel_xsd_error_list* list, uint64_t i) {
    if (!list || i >= list->count) return nullptr;
    if (list->index_count != list->count) {
        // The reallocation is given both the old and the new size in bytes.
        auto* index = static_cast<xsd_error_node**>(quorvel_work_realloc(
            list->index, sizeof(xsd_error_node*) * list->index_count, sizeof(xsd_error_node*) * list->count));
        if (!index) {
            // Without memory for the index, walk the list.
            xsd_error_node* n = list->first;
            for (uint64_t k = 0; n && k < i; k++) n = n->next;
            return n ? n->message : nullptr;
        }
        list->index = index;
        uint64_t k = 0;
        // k stays within count even if the chain holds more nodes.
        for (xsd_error_node* n = list->first; n && k < list->count; n = n->next) index[k++] = n;
        list->index_count = k;
        // The chain held fewer nodes than count.
        if (i >= k) return nullptr;
    }
    return list->index[i]->message;
}

// ---- Lookups --------------------------------------------------------------------------

namespace {

// Null never matches, not even another null.
inline bool same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The records of a kind that bear one name: through the index when there
// is one (the same records in the same order as the list gives them).
template <typename T, typename NameOf>
struct named_records {
    const void* const* records = nullptr;
    size_t count = 0;
    bool indexed = false;
    T* list;
    // xsd_named returns false when the schema has no name index; first then scans the list
    // instead.
    named_records(const quorvel_xsd* xsd, int32_t kind, T* l, const char* name) : list(l) {
        indexed = xsd_named(xsd, kind, name, &records, &count);
    }
    // In the indexed case every record already bears the name, so only accept is tested. The list
    // scan compares names and adds one to xsd_work_steps for each record it visits.
    template <typename F>
    T* first(const char* name, NameOf name_of, F&& accept) const {
        if (indexed) {
            for (size_t i = 0; i < count; i++) {
                T* r = static_cast<T*>(const_cast<void*>(records[i]));
                if (accept(r)) return r;
            }
            return nullptr;
        }
        for (T* r = list; r; r = r->next, xsd_work_steps++)
            if (same(name_of(r), name) && accept(r)) return r;
        return nullptr;
    }
};

// With no namespace, the first record with the name is returned. With a namespace, a record in
// that namespace wins; failing that, the first record of the name with no namespace is returned;
// otherwise null. For example, with "a" in X and "a" unqualified, asking for "a" in X gives the
// first record and "a" in Y gives the second.
template <typename T, typename NameOf, typename NsOf>
T* find_by_name_ns(const quorvel_xsd* xsd, int32_t kind, T* list, const char* name, const char* ns, NameOf name_of,
                   NsOf ns_of) {
    if (!name) return nullptr;
    named_records<T, NameOf> named(xsd, kind, list, name);
    if (named.indexed) {
        // An empty namespace counts as none.
        if (!ns || !*ns) return named.first(name, name_of, [](T*) { return true; });
        T* unqualified = nullptr;
        for (size_t i = 0; i < named.count; i++) {
            T* r = static_cast<T*>(const_cast<void*>(named.records[i]));
            const char* rns = ns_of(r);
            if (rns && std::strcmp(rns, ns) == 0) return r;
            if (!rns && !unqualified) unqualified = r;
        }
        return unqualified;
    }
    // Without the index, the list is scanned under the same rule.
    if (!ns || !*ns) {
        for (T* r = list; r; r = r->next)
            if (same(name_of(r), name)) return r;
        return nullptr;
    }
    T* unqualified = nullptr;
    for (T* r = list; r; r = r->next) {
        if (!same(name_of(r), name)) continue;
        const char* rns = ns_of(r);
        if (rns && std::strcmp(rns, ns) == 0) return r;
        if (!rns && !unqualified) unqualified = r;
    }
    return unqualified;
}

}  // namespace

// Each finder supplies only its kind, its list and the accessors for name and namespace to
// find_by_name_ns.
xsd_element_decl* xsd_find_element(const quorvel_xsd* xsd, const char* name, const char* ns) {
    if (!xsd) return nullptr;
    return find_by_name_ns(
        xsd, XSD_NAMED_ELEMENT, xsd->elements, name, ns, [](xsd_element_decl* r) { return r->name; },
        [](xsd_element_decl* r) { return r->target_namespace; });
}

xsd_cm_node* xsd_find_complex_type(const quorvel_xsd* xsd, const char* name, const char* ns) {
    if (!xsd) return nullptr;
    return find_by_name_ns(
        xsd, XSD_NAMED_COMPLEX, xsd->complex_types, name, ns, [](xsd_cm_node* r) { return r->name; },
        [](xsd_cm_node* r) { return r->target_namespace; });
}

// Type attribute records are keyed by type_name.
xsd_type_attrs* xsd_find_type_attrs(const quorvel_xsd* xsd, const char* name, const char* ns) {
    if (!xsd) return nullptr;
    return find_by_name_ns(
        xsd, XSD_NAMED_TYPE_ATTRS, xsd->type_attrs, name, ns, [](xsd_type_attrs* r) { return r->type_name; },
        [](xsd_type_attrs* r) { return r->target_namespace; });
}

xsd_simple_type* xsd_find_simple_type(const quorvel_xsd* xsd, const char* name, const char* ns) {
    if (!xsd) return nullptr;
    return find_by_name_ns(
        xsd, XSD_NAMED_SIMPLE, xsd->simple_types, name, ns, [](xsd_simple_type* r) { return r->name; },
        [](xsd_simple_type* r) { return r->target_namespace; });
}

// Looks up by name only and returns the first record. With the index in place, a name that has no
// records gives null without scanning the list.
xsd_model_group* xsd_find_group(const quorvel_xsd* xsd, const char* name) {
    if (!xsd || !name) return nullptr;
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(xsd, XSD_NAMED_GROUP, name, &records, &count))
        return count ? static_cast<xsd_model_group*>(const_cast<void*>(records[0])) : nullptr;
    for (xsd_model_group* g = xsd->groups; g; g = g->next)
        if (same(g->name, name)) return g;
    return nullptr;
}

xsd_attr_group* xsd_find_attr_group(const quorvel_xsd* xsd, const char* name) {
    if (!xsd || !name) return nullptr;
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(xsd, XSD_NAMED_ATTR_GROUP, name, &records, &count))
        return count ? static_cast<xsd_attr_group*>(const_cast<void*>(records[0])) : nullptr;
    for (xsd_attr_group* g = xsd->attribute_groups; g; g = g->next)
        if (same(g->name, name)) return g;
    return nullptr;
}

xsd_attr_row* xsd_find_attribute(const quorvel_xsd* xsd, const char* name) {
    if (!xsd || !name) return nullptr;
    const void* const* records = nullptr;
    size_t count = 0;
    if (xsd_named(xsd, XSD_NAMED_ATTRIBUTE, name, &records, &count))
        return count ? static_cast<xsd_attr_row*>(const_cast<void*>(records[0])) : nullptr;
    for (xsd_attr_row* r = xsd->attributes; r; r = r->next)
        if (same(r->name, name)) return r;
    return nullptr;
}

// ---- Name index ---------------------------------------------------------------------

// One name of one kind: its records are records[first .. first + count).
struct xsd_name_slot {
    // Borrowed from the record, not copied, so the index must be freed before the records are.
    const char* name;  // NULL for an empty slot
    // Stored so that most mismatching slots are passed over without a strcmp.
    uint64_t hash;
    int32_t kind;
    uint32_t count;
    // count and first are reused as a cursor while the index is built.
    size_t first;
};

struct xsd_name_index {
    // Never more than half full, because the build makes the capacity at least twice the number of
    // named records; each probe therefore reaches an empty slot.
    xsd_name_slot* slots;  // open addressing, at most half full
    size_t mask;
    // Records grouped into one run per name, kept in list order.
    const void** records;
    size_t record_count;
};

namespace {

// The kind is mixed in so that one name under two kinds hashes apart; kind + 1 makes kind 0 change
// the hash too.
uint64_t name_hash(int32_t kind, const char* name) {
    uint64_t h = quorvel_hash_seed() ^ (static_cast<uint64_t>(kind + 1) * 0x9E3779B97F4A7C15ull);
    for (const char* p = name; *p; p++) h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001B3ull;
    return h ^ (h >> 31);
}

// Returns the slot that matches, or the empty slot where the name belongs; the loop ends because
// the table always has an empty slot.
xsd_name_slot* name_slot(const xsd_name_index* index, int32_t kind, const char* name, uint64_t h) {
    size_t i = static_cast<size_t>(h) & index->mask;
    for (;;) {
        xsd_name_slot* s = &index->slots[i];
        if (!s->name || (s->hash == h && s->kind == kind && std::strcmp(s->name, name) == 0)) return s;
        i = (i + 1) & index->mask;
    }
}

// Every record of every kind with a name, in list order.
template <typename F>
void each_named(const quorvel_xsd* x, F&& f) {
    for (const xsd_element_decl* r = x->elements; r; r = r->next) f(XSD_NAMED_ELEMENT, r->name, r);
    for (const xsd_cm_node* r = x->complex_types; r; r = r->next) f(XSD_NAMED_COMPLEX, r->name, r);
    for (const xsd_simple_type* r = x->simple_types; r; r = r->next) f(XSD_NAMED_SIMPLE, r->name, r);
    for (const xsd_type_attrs* r = x->type_attrs; r; r = r->next) f(XSD_NAMED_TYPE_ATTRS, r->type_name, r);
    for (const xsd_model_group* r = x->groups; r; r = r->next) f(XSD_NAMED_GROUP, r->name, r);
    for (const xsd_attr_group* r = x->attribute_groups; r; r = r->next) f(XSD_NAMED_ATTR_GROUP, r->name, r);
    for (const xsd_attr_row* r = x->attributes; r; r = r->next) f(XSD_NAMED_ATTRIBUTE, r->name, r);
}

}  // namespace

void xsd_name_index_free(quorvel_xsd* xsd) {
    if (!xsd || !xsd->names) return;
    quorvel_work_free(xsd->names->slots);
    quorvel_work_free(xsd->names->records);
    quorvel_work_free(xsd->names);
    xsd->names = nullptr;
}

// Works in three passes over the same records: count each name, assign each name its run by prefix
// sums, then fill the runs.
bool xsd_name_index_build(quorvel_xsd* xsd) {
    xsd_name_index_free(xsd);
    size_t total = 0;
    // Duplicate names are counted too, so the record array holds every named record.
    each_named(xsd, [&](int32_t, const char* name, const void*) { total += name ? 1 : 0; });
    auto* index = static_cast<xsd_name_index*>(quorvel_work_calloc(sizeof(xsd_name_index)));
    if (!index) return false;
    size_t cap = 16;
    while (cap < total * 2) cap *= 2;
    index->mask = cap - 1;
    index->slots = static_cast<xsd_name_slot*>(quorvel_work_calloc(cap * sizeof(xsd_name_slot)));
    // At least one entry is allocated, so an empty schema still gets a non-null array.
    index->records = static_cast<const void**>(quorvel_work_alloc((total ? total : 1) * sizeof(void*)));
    if (!index->slots || !index->records) {
        quorvel_work_free(index->slots);
        quorvel_work_free(index->records);
        quorvel_work_free(index);
        return false;
    }
    // Count the records of each name, give each name its run of the
    // record array, then fill the runs in list order.
    each_named(xsd, [&](int32_t kind, const char* name, const void*) {
        if (!name) return;
        uint64_t h = name_hash(kind, name);
        xsd_name_slot* s = name_slot(index, kind, name, h);
        if (!s->name) *s = xsd_name_slot{name, h, kind, 0, 0};
        s->count++;
    });
    size_t next = 0;
    // Prefix sums: with slot A counting 2 and slot B counting 3 in slot order, A.first is 0 and
    // B.first is 2. Counts go back to 0 so they can serve as fill cursors.
    for (size_t i = 0; i <= index->mask; i++) {
        xsd_name_slot& s = index->slots[i];
        if (!s.name) continue;
        s.first = next;
        next += s.count;
        s.count = 0;
    }
    // Filling in list order brings each count back to its value from the first pass.
    each_named(xsd, [&](int32_t kind, const char* name, const void* record) {
        if (!name) return;
        xsd_name_slot* s = name_slot(index, kind, name, name_hash(kind, name));
        index->records[s->first + s->count++] = record;
    });
    index->record_count = total;
    xsd->names = index;
    return true;
}

// A per-thread counter that name lookups and list scans increase.
thread_local uint64_t xsd_work_steps = 0;
thread_local bool xsd_lost_memory = false;

// Returns false when there is no index, so the caller scans the lists. Otherwise it returns true,
// with count 0 when the name is null or absent.
bool xsd_named(const quorvel_xsd* xsd, int32_t kind, const char* name, const void* const** records, size_t* count) {
    xsd_work_steps++;
    *records = nullptr;
    *count = 0;
    if (!xsd || !xsd->names) return false;
    if (!name) return true;
    const xsd_name_slot* s = name_slot(xsd->names, kind, name, name_hash(kind, name));
    if (s->name) {
        *records = xsd->names->records + s->first;
        *count = s->count;
    }
    return true;
}

// ---- Declaration table ----------------------------------------------------------------

// Mixes a string in eight bytes at a step (namespace URIs are long, and
// every lookup hashes one), its length with the last.
static uint64_t mix_text(uint64_t h, const char* p) {
    size_t n = std::strlen(p);
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    uint64_t w = 0;
    // The remaining 0 to 7 bytes land in a zeroed word, and the remainder's length is folded into
    // the top bits.
    std::memcpy(&w, p, n);
    h = (h ^ w ^ (static_cast<uint64_t>(n) << 59)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The 0xFF step separates the local name from the namespace. A null namespace adds nothing after
// it.
static uint64_t decl_hash(int32_t kind, const char* ns, const char* local) {
    uint64_t h = quorvel_hash_seed() ^ (static_cast<uint64_t>(kind) * 0x9E3779B97F4A7C15ull);
    h = mix_text(h, local);
    h = (h ^ 0xFF) * 0x100000001B3ull;
    if (ns) h = mix_text(h, ns);
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

// Null and empty namespaces are equal to each other.
static bool ns_equal(const char* a, const char* b) {
    if (!a || !*a) return !b || !*b;
    return b && std::strcmp(a, b) == 0;
}

// Probes from the hash until it hits an empty slot. An empty namespace becomes null before
// hashing, as in xsd_decl_add, so "" and null find the same entry. doc, when given, receives the
// entry's document number.
quorvel_element* xsd_decl_find_in(const xsd_decl_table* table, int32_t kind, const char* ns, const char* local,
                                  int32_t* doc) {
    // A mask of 0 means nothing was ever added, since the first add grows the table to 64 slots.
    if (!table || !table->mask || !local) return nullptr;
    uint64_t h = decl_hash(kind, ns && *ns ? ns : nullptr, local);
    for (uint64_t i = h & table->mask;; i = (i + 1) & table->mask) {
        const xsd_decl_entry& e = table->entries[i];
        if (!e.local) return nullptr;
        if (e.hash == h && e.kind == kind && std::strcmp(e.local, local) == 0 && ns_equal(e.ns, ns)) {
            if (doc) *doc = e.doc;
            return e.element;
        }
    }
}

quorvel_element* xsd_decl_find(const xsd_decl_table* table, int32_t kind, const char* ns, const char* local) {
    return xsd_decl_find_in(table, kind, ns, local, nullptr);
}

// Adds a declaration; the first one of a name stays (later duplicates are
// not entered). False when memory runs out.
bool xsd_decl_add(xsd_decl_table* table, int32_t kind, const char* ns, const char* local, quorvel_element* element,
                  int32_t doc) {
    if (!local) return true;
    if (ns && !*ns) ns = nullptr;
    // Grows when the add would pass half full. For example, 64 slots holding 32 entries give (32 +
    // 1) * 2 = 66 > 64, so the table grows to 128 slots.
    if ((table->count + 1) * 2 > table->mask + 1 || !table->mask) {
        uint64_t cap = table->mask ? (table->mask + 1) * 2 : 64;
        auto* fresh = static_cast<xsd_decl_entry*>(quorvel_work_calloc(cap * sizeof(xsd_decl_entry)));
        if (!fresh) return false;
        for (uint64_t i = 0; table->mask && i <= table->mask; i++) {
            const xsd_decl_entry& e = table->entries[i];
            if (!e.local) continue;
            // Entries move to the larger table by their stored hash, without hashing again.
            uint64_t j = e.hash & (cap - 1);
            while (fresh[j].local) j = (j + 1) & (cap - 1);
            fresh[j] = e;
        }
        quorvel_work_free(table->entries);
        table->entries = fresh;
        table->mask = cap - 1;
    }
    uint64_t h = decl_hash(kind, ns, local);
    uint64_t i = h & table->mask;
    for (;; i = (i + 1) & table->mask) {
        const xsd_decl_entry& e = table->entries[i];
        if (!e.local) break;
        // A duplicate returns true and leaves the first entry in place.
        if (e.hash == h && e.kind == kind && std::strcmp(e.local, local) == 0 && ns_equal(e.ns, ns)) return true;
    }
    // The ns and local pointers are stored, not copied, so they must outlive the table.
    table->entries[i] = {ns, local, element, h, kind, doc};
    table->count++;
    return true;
}

void xsd_decl_table_free(xsd_decl_table* table) {
    if (!table) return;
    quorvel_work_free(table->entries);
    quorvel_work_free(table);
}

// ---- Element helpers ------------------------------------------------------------------

const char* xsd_schema_local_name(quorvel_element* e) {
    // Returns the local name only for a non-empty name in the XSD namespace; otherwise null.
    const char* local = nullptr;
    const char* uri = nullptr;
    quorvel_element_expanded_name(e, &local, nullptr, &uri);
    if (!local || !*local || !uri || std::strcmp(uri, kXsdNamespace) != 0) return nullptr;
    return local;
}

// none_too also accepts elements with no namespace; a null local accepts any name.
bool xsd_is_schema_element(quorvel_element* e, const char* local, bool none_too) {
    if (!e) return false;
    const char* uri = quorvel_element_get_namespace_uri(e);
    if (uri && *uri) {
        if (std::strcmp(uri, kXsdNamespace) != 0) return false;
    } else if (!none_too) {
        return false;
    }
    if (!local) return true;
    const char* name = quorvel_element_get_name(e);
    return name && std::strcmp(name, local) == 0;
}

quorvel_element* xsd_first_child_element(quorvel_element* e) {
    if (!e) return nullptr;
    for (quorvel_node* n = quorvel_node_first_child(reinterpret_cast<quorvel_node*>(e)); n;
         n = quorvel_node_next_sibling(n))
        if (quorvel_node_get_type(n) == 0) return reinterpret_cast<quorvel_element*>(n);
    return nullptr;
}

quorvel_element* xsd_next_element(quorvel_element* e) {
    if (!e) return nullptr;
    for (quorvel_node* n = quorvel_node_next_sibling(reinterpret_cast<quorvel_node*>(e)); n;
         n = quorvel_node_next_sibling(n))
        if (quorvel_node_get_type(n) == 0) return reinterpret_cast<quorvel_element*>(n);
    return nullptr;
}

// ---- Handle release -------------------------------------------------------------------

extern "C" QUORVEL_API void quorvel_xsd_free(quorvel_xsd* xsd) {
    if (!xsd) return;
    // The order of the component lists does not matter to anything outside;
    // the message list and validator state go before the components they
    // may point into.
    xsd_error_list_free(xsd->errors);
    // The message list and the validator state are released, and their pointers cleared, before
    // the components.
    xsd->errors = nullptr;
    if (xsd->validator_state && xsd->validator_state_free) xsd->validator_state_free(xsd->validator_state);
    xsd->validator_state = nullptr;
    xsd_free_components(xsd);
    // loaded_paths holds loaded_count owned strings.
    for (uint64_t i = 0; i < xsd->loaded_count; i++) quorvel_work_free(xsd->loaded_paths[i]);
    quorvel_work_free(xsd->loaded_paths);
    quorvel_work_free(xsd->target_namespace);
    quorvel_work_free(xsd->base_dir);
    // The static out-of-memory message is never freed.
    if (xsd->compile_message != kNoMemoryMessage) quorvel_work_free(xsd->compile_message);
    quorvel_work_free(xsd);
}

// The text belongs to the handle and may be the static out-of-memory message; it is null when
// there was no compile message.
extern "C" QUORVEL_API const char* quorvel_xsd_error(quorvel_xsd* xsd) { return xsd ? xsd->compile_message : nullptr; }

extern "C" QUORVEL_API size_t quorvel_xsd_declaration_count(quorvel_xsd* xsd) {
    return xsd ? static_cast<size_t>(xsd->declaration_count) : 0;
}

extern "C" QUORVEL_API size_t quorvel_xsd_error_count(quorvel_xsd* xsd) {
    return xsd && xsd->errors ? static_cast<size_t>(xsd->errors->count) : 0;
}

// An index out of range gives null, through xsd_error_list_at.
extern "C" QUORVEL_API const char* quorvel_xsd_error_at(quorvel_xsd* xsd, size_t i) {
    if (!xsd || !xsd->errors) return nullptr;
    return xsd_error_list_at(xsd->errors, i);
}
