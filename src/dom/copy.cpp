// Deep copies: element subtrees into a target document's pool, and whole
// documents. A copy owns every string it holds, so it outlives its source.
// The walk keeps its levels on a heap stack, so any depth copies without
// recursion; a copy also carries the namespace bindings its source had in
// scope from above, so that it keeps its namespaces wherever it goes.
#include <cstring>

#include "core/small_stack.h"
#include "dom/dom.h"

namespace {

inline bool is_element(const quorvel_node* n) { return n && n->kind == QUORVEL_NODE_ELEMENT; }

// "xmlns" or "xmlns:p" kept as an ordinary attribute (set as one, or read
// without namespace processing): it binds nothing where it stands, so a copy
// keeps it as an attribute too, and its prefix is no name's.
bool declaration_attribute(const quorvel_attribute* a) {
    const char* n = a->name;
    size_t len = a->name_length;
    if (!n || len < 5 || std::memcmp(n, "xmlns", 5) != 0) return false;
    return len == 5 || (len > 6 && n[5] == ':');
}

char* pooled_name(const char* s, size_t n, quorvel_pool* pool) {
    quorvel_string_view view{s, n};
    return quorvel_sv_to_cstr_pooled(&view, pool);
}

quorvel_element_ext* copy_ext(quorvel_element* e, quorvel_pool* pool, quorvel_document* doc) {
    if (quorvel_element_ext* ext = quorvel_elem_ext(e)) return ext;
    auto* ext = static_cast<quorvel_element_ext*>(quorvel_pool_alloc(pool, sizeof(quorvel_element_ext)));
    if (!ext) return nullptr;
    *ext = quorvel_element_ext{};
    return tree_link_write(e, &e->ext, ext, doc) ? ext : nullptr;
}

bool same_prefix(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

// Appends a declaration entry to e's list. False when memory runs out.
// shared: prefix and uri are strings the document keeps as long as e (a
// declaration of an ancestor in the same tree, whose strings stay with the
// document when the declaration goes): the entry points at them rather
// than at copies.
bool append_declaration(quorvel_element* e, const char* prefix, const char* uri, quorvel_pool* pool,
                        quorvel_document* doc, bool carried = false, bool shared = false) {
    auto* d = static_cast<quorvel_ns_decl*>(quorvel_pool_alloc(pool, sizeof(quorvel_ns_decl)));
    if (!d) return false;
    d->prefix = !prefix ? nullptr : shared ? const_cast<char*>(prefix) : pooled_name(prefix, std::strlen(prefix), pool);
    d->uri = shared ? const_cast<char*>(uri) : quorvel_pool_strdup(pool, uri);
    d->next = nullptr;
    d->carried = carried ? kDeclCarried : 0;
    quorvel_element_ext* ext = copy_ext(e, pool, doc);
    if ((prefix && !d->prefix) || !d->uri || !ext || !tree_own_declarations(e, doc)) return false;
    quorvel_ns_decl* last = quorvel_ext_decls(ext);
    while (last && last->next) last = last->next;
    if (last) {
        last->next = d;
        return true;
    }
    return quorvel_ext_set_decls(ext, d, doc);
}

// Prefix, cached URI and the declarations made on the source element itself.
// 1 when at least one declaration was copied.
int copy_element_namespaces_pooled(quorvel_element* e, const quorvel_element* s, quorvel_pool* pool,
                                   quorvel_document* doc) {
    if (const quorvel_element_ext* src = quorvel_elem_ext(s)) {
        if (const char* src_prefix = quorvel_ext_prefix(src)) {
            char* prefix = pooled_name(src_prefix, std::strlen(src_prefix), pool);
            quorvel_element_ext* ext = prefix ? copy_ext(e, pool, doc) : nullptr;
            if (ext && !quorvel_ext_set_prefix(ext, prefix, doc)) ext = nullptr;
        }
        if (const char* src_uri = quorvel_ext_ns_uri(src)) {
            char* uri = quorvel_pool_strdup(pool, src_uri);
            quorvel_element_ext* ext = uri ? copy_ext(e, pool, doc) : nullptr;
            // Without it the copy resolves its URI from its declarations.
            if (ext && !quorvel_ext_set_ns_uri(ext, uri, doc)) ext = nullptr;
        }
    }
    // The declaration list alone: names resolve through it, not through an
    // "xmlns" attribute, and the copy must resolve as its source does.
    int copied = 0;
    const quorvel_element_ext* src = quorvel_elem_ext(s);
    for (const quorvel_ns_decl* d = src ? quorvel_ext_decls(src) : nullptr; d; d = d->next) {
        if (!d->uri) continue;
        if (!append_declaration(e, d->prefix && *d->prefix ? d->prefix : nullptr, d->uri, pool, doc)) break;
        copied = 1;
    }
    return copied;
}

// True when e's own declaration list binds prefix (NULL: the default namespace).
bool declares(const quorvel_element* e, const char* prefix) {
    const quorvel_element_ext* ext = quorvel_elem_ext(e);
    for (const quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next)
        if (same_prefix(d->prefix, prefix)) return true;
    return false;
}

// True when e's own declaration list binds the default namespace.
bool declares_default(const quorvel_element* e) {
    const quorvel_element_ext* ext = quorvel_elem_ext(e);
    for (const quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next)
        if (d->uri && (!d->prefix || !*d->prefix)) return true;
    return false;
}

// Calls visit(prefix, uri) for each declaration above s that could give e a
// binding: the nearest default namespace (unless it is undeclared or e
// makes its own) and each prefixed one that e does not declare itself,
// nearest first. A farther declaration of a prefix already visited comes
// too, unless visit declared it on e meanwhile. Stops when visit returns
// false. Declaration lists only, as names resolve: an "xmlns:p" kept as an
// ordinary attribute binds nothing.
template <class Visit>
void for_each_binding_above(const quorvel_element* e, const quorvel_element* s, Visit&& visit) {
    // A default namespace undeclared on the way up means "no namespace":
    // nothing to carry, and nothing farther up counts.
    bool default_settled = declares(e, nullptr);
    for (const quorvel_element* n = static_cast<const quorvel_element*>(quorvel_link_get(s, &s->parent)); n;
         n = static_cast<const quorvel_element*>(quorvel_link_get(n, &n->parent))) {
        const quorvel_element_ext* ext = quorvel_elem_ext(n);
        for (const quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next) {
            const char* prefix = d->prefix;
            const char* uri = d->uri;
            if (!uri) continue;
            if (!prefix || !*prefix) {
                if (default_settled) continue;
                default_settled = true;
                if (!*uri) continue;
                prefix = nullptr;
            } else if (declares(e, prefix)) {
                continue;
            }
            if (!visit(prefix, uri)) return;
        }
    }
}

// Declares on the top of a copy the bindings its source inherited from its
// ancestors (the nearest binding of each prefix), unless the source makes its
// own. Without them a prefixed name of the copy would resolve to nothing once
// the copy leaves its source's tree. 1 when a declaration was added; 0 too
// when memory ran out, with *no_memory set when given. carried marks the
// declarations made (e is s, leaving its parent).
int copy_inherited_bindings(quorvel_element* e, const quorvel_element* s, quorvel_pool* pool, quorvel_document* doc,
                            bool carried = false, bool* no_memory = nullptr) {
    int added = 0;
    bool default_bound = false;
    bool failed = false;
    for_each_binding_above(e, s, [&](const char* prefix, const char* uri) {
        if (!append_declaration(e, prefix, uri, pool, doc, carried)) {
            failed = true;
            return false;
        }
        if (!prefix) default_bound = true;
        added = 1;
        return true;
    });
    if (failed && no_memory) *no_memory = true;
    // Without a default namespace above, an unprefixed name is in none,
    // and must stay so wherever e goes.
    if (!failed && !default_bound && !declares_default(e)) e->eflags |= kElemOutsideDefault;
    return added;
}

// False when memory ran out: the copy is not made then, rather than made
// without some attributes.
bool copy_attributes(quorvel_element* e, const quorvel_element* s, quorvel_pool* pool, quorvel_document* doc) {
    quorvel_attribute* last = nullptr;
    for (const quorvel_attribute* a = quorvel_elem_first_attr(s); a; a = quorvel_attr_next(a)) {
        if (!a->name || a->name_length == 0) continue;
        auto* c = static_cast<quorvel_attribute*>(quorvel_pool_alloc(pool, sizeof(quorvel_attribute)));
        if (!c) return false;
        std::memset(static_cast<void*>(c), 0, sizeof *c);
        c->name = pooled_name(a->name, a->name_length, pool);
        if (!c->name) return false;
        c->name_length = a->name_length;
        // The value exactly as stored: a value still holding references
        // stays raw, and keeps its pending mark with the cached name hash.
        uint64_t length = a->value_length & ~kAttrInlineValue;
        const char* stored = (a->value_length & kAttrInlineValue) ? a->inline_value : a->value;
        if (!stored || length == 0) {
            c->value = "";
        } else {
            c->value = quorvel_pool_strndup(pool, stored, length);
            if (!c->value) return false;
            c->value_length = length;
        }
        c->hash = a->hash;
        if (const auto* ns = static_cast<const quorvel_attr_ns*>(quorvel_link_get(a, &a->ns))) {
            auto* copy = static_cast<quorvel_attr_ns*>(quorvel_pool_alloc(pool, sizeof(quorvel_attr_ns)));
            if (!copy) return false;
            {
                std::memset(static_cast<void*>(copy), 0, sizeof *copy);
                const char* prefix = nullptr;
                if (const char* from = quorvel_attr_ns_prefix(ns)) {
                    prefix = quorvel_pool_strdup(pool, from);
                } else if (const char* colon = static_cast<const char*>(std::memchr(c->name, ':', c->name_length))) {
                    prefix = quorvel_pool_strndup(pool, c->name, static_cast<size_t>(colon - c->name));
                }
                if (!quorvel_attr_ns_set(copy, prefix, e, doc) || !tree_link_write(c, &c->ns, copy, doc)) return false;
            }
        }
        bool linked;
        if (last) {
            int16_t old = last->next;
            linked = quorvel_link16_set(last, &last->next, c, doc);
            if (!linked) last->next = old;
        } else {
            linked = tree_link_write(e, &e->first_attr, c, doc);
        }
        if (!linked) return false;
        quorvel_element_attr_count_inc(e);
        last = c;
    }
    return true;
}

// One element of the copy, with name, namespace data and attributes, its
// parent link naming parent. NULL for an unnamed source or no memory.
quorvel_element* copy_element(const quorvel_element* s, quorvel_element* parent, quorvel_pool* pool,
                              quorvel_document* doc) {
    // An empty local name (a rename to "p:" makes one) is copied like any
    // other; only a name that cannot be read at all stops the copy.
    const char* name = quorvel_elem_name_raw(s);
    if (!name) return nullptr;
    size_t length = std::strlen(name);
    auto* e = static_cast<quorvel_element*>(quorvel_pool_alloc(pool, sizeof(quorvel_element)));
    if (!e) return nullptr;
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    // The stored local name is copied as it is, never split again.
    char* stored = pooled_name(name, length, pool);
    if (!stored || !tree_link_write(e, &e->name, stored, doc)) return nullptr;
    e->name_hash = quorvel_name_hash16(stored, length);
    e->name_length = static_cast<uint8_t>(length > 255 ? 255 : length);
    if (parent && !tree_link_write(e, &e->parent, parent, doc)) return nullptr;
    if (copy_element_namespaces_pooled(e, s, pool, doc) && doc) doc->namespaces_in_use = 1;
    if (!copy_attributes(e, s, pool, doc)) return nullptr;
    return e;
}

}  // namespace

quorvel_node* tree_copy_leaf(const quorvel_node* x, quorvel_pool* pool, quorvel_document* doc) {
    if (!x || !pool) return nullptr;
    switch (x->kind) {
        case QUORVEL_NODE_TEXT: {
            auto* t = reinterpret_cast<const quorvel_text*>(x);
            const char* content = quorvel_text_link_get(t, &t->content);
            return reinterpret_cast<quorvel_node*>(quorvel_text_create(content, content ? t->length : 0, pool, doc));
        }
        case QUORVEL_NODE_COMMENT:
        case QUORVEL_NODE_CDATA: {
            const char* content = reinterpret_cast<const quorvel_comment*>(x)->content;
            size_t length = content ? std::strlen(content) : 0;
            return reinterpret_cast<quorvel_node*>(x->kind == QUORVEL_NODE_COMMENT
                                                       ? quorvel_comment_create(content, length, pool)
                                                       : quorvel_cdata_create(content, length, pool));
        }
        case QUORVEL_NODE_PI: {
            auto* pi = reinterpret_cast<const quorvel_pi*>(x);
            if (!pi->target) return nullptr;
            const char* data = pi->data ? pi->data : "";
            return reinterpret_cast<quorvel_node*>(
                quorvel_pi_create(pi->target, std::strlen(pi->target), data, std::strlen(data), pool));
        }
        case QUORVEL_NODE_ENTITY_REF: {
            const char* name = reinterpret_cast<const quorvel_comment*>(x)->content;
            if (!name || !*name) return nullptr;
            return reinterpret_cast<quorvel_node*>(quorvel_entity_ref_create(name, std::strlen(name), pool));
        }
        default: return nullptr;
    }
}

namespace {

// The deep copy; inherit: declare on its top the bindings source inherits
// (not needed when parent is a copy of source's own parent).
quorvel_element* copy_subtree(const quorvel_element* source, quorvel_element* parent, quorvel_pool* pool,
                              quorvel_document* doc, bool inherit) {
    if (!is_element(reinterpret_cast<const quorvel_node*>(source)) || !pool) return nullptr;
    quorvel_element* top = copy_element(source, parent, pool, doc);
    if (!top) return nullptr;
    if (inherit && copy_inherited_bindings(top, source, pool, doc) && doc) doc->namespaces_in_use = 1;

    struct level {
        const quorvel_element* source;
        quorvel_element* copy;
        quorvel_node* last;   // last child linked into copy so far
        size_t elements;      // element children linked so far
    };
    quorvel_small_stack<level, 32> stack;
    const quorvel_node* cursor = quorvel_elem_first_child_raw(source);
    if (!stack.push(level{source, top, nullptr, 0})) return top;  // no memory for the walk: no children
    while (!stack.empty()) {
        if (!cursor) {
            level& done = stack.top();
            done.copy->child_count = done.elements >= kChildCountCap ? kChildCountCap
                                                                     : static_cast<uint16_t>(done.elements);
            const quorvel_element* finished = done.source;
            stack.pop();
            if (!stack.empty()) cursor = quorvel_node_next_raw(&finished->head);
            continue;
        }
        level& f = stack.top();
        const quorvel_node* c = cursor;
        cursor = quorvel_node_next_raw(c);
        quorvel_node* made;
        const quorvel_element* child_source = nullptr;
        if (c->kind == QUORVEL_NODE_ELEMENT) {
            child_source = reinterpret_cast<const quorvel_element*>(c);
            made = reinterpret_cast<quorvel_node*>(copy_element(child_source, f.copy, pool, doc));
        } else {
            made = tree_copy_leaf(c, pool, doc);
            if (made && !tree_link_write(made, quorvel_node_parent_field(made), f.copy, doc)) made = nullptr;
        }
        if (!made) continue;  // left out; the copy goes on
        bool linked = f.last ? tree_link_write(f.last, quorvel_node_sibling_field(f.last), made, doc)
                             : tree_link_write(f.copy, &f.copy->first_child, made, doc);
        if (!linked) continue;
        f.last = made;
        if (!child_source) continue;
        f.elements++;
        if (const quorvel_node* first = quorvel_elem_first_child_raw(child_source)) {
            // f is not used past this push, which may move the stack.
            if (stack.push(level{child_source, reinterpret_cast<quorvel_element*>(made), nullptr, 0})) cursor = first;
        }
    }
    return top;
}

}  // namespace

namespace {

// A binding an element leaving its parent has from above: carried when a
// name in its subtree uses the prefix.
struct inherited_binding {
    const char* prefix;  // NULL: the default namespace
    const char* uri;
    bool used;
    bool given;  // the destination binds the prefix the same way
    size_t prefix_length;
};

// Up to this many bindings from above are told apart by use; past it
// (documents with scores of prefixes in scope) every one is carried.
constexpr size_t kCarryCandidates = 16;

// Marks the candidates for prefix (k bytes; NULL: the default namespace)
// as used. The number newly marked.
size_t mark_used(inherited_binding* c, size_t count, const char* prefix, size_t k) {
    size_t marked = 0;
    for (size_t i = 0; i < count; i++) {
        if (c[i].used) continue;
        bool same = prefix ? c[i].prefix && c[i].prefix_length == k && !std::memcmp(c[i].prefix, prefix, k)
                           : !c[i].prefix;
        if (same) {
            c[i].used = true;
            marked++;
        }
    }
    return marked;
}

// Whether destination sees every binding that parent does: parent is
// destination or an ancestor of it, and nothing between them declares a
// namespace. (A few levels are looked at; farther means the full answer.)
bool within_scope(const quorvel_element* parent, const quorvel_element* destination) {
    const quorvel_element* n = destination;
    for (int level = 0; n && level < 16; level++) {
        if (n == parent) return true;
        const quorvel_element_ext* ext = quorvel_elem_ext(n);
        if (ext && quorvel_ext_decls(ext)) return false;
        n = static_cast<const quorvel_element*>(quorvel_link_get(n, &n->parent));
    }
    return false;
}

// Elements taken out of one parent mostly carry the same bindings: the
// entries for them form one read-only chain (kDeclShared) that each hangs at
// the end of its own list, rather than a copy each. The document keeps the
// chain made last with the bindings it stands for; the strings are the
// ancestors' own, so equal pointers mean equal bindings. It keeps as well
// the bindings above the parent they left, read once for all of them: the
// memo holds while the parent and its ancestors stand as they stood (a
// climb compares them) and none of their lists changed (every writer of a
// list forgets the memo when it names the element written).
struct carried_chain_key {
    const char* prefix;
    const char* uri;
};

// The nearest binding of each prefix above an element, the default
// namespace's included, in the order a climb meets them.
struct binding_above {
    const char* prefix;  // NULL: the default namespace
    const char* uri;
    size_t prefix_length;
};

// Ancestors a memo of bindings covers; a deeper parent is read each time.
constexpr size_t kMemoDepth = 8;

}  // namespace

struct quorvel_carry_memo {
    quorvel_ns_decl* head;
    size_t count;
    carried_chain_key keys[kCarryCandidates];
    // The parent and its ancestors up to the top; depth 0: no memo.
    const quorvel_element* chain[kMemoDepth];
    size_t depth;
    binding_above above[kCarryCandidates];
    size_t above_count;
};

namespace {

quorvel_carry_memo* carry_memo(quorvel_document* doc) {
    if (!doc->carry_memo) {
        auto* memo = static_cast<quorvel_carry_memo*>(quorvel_pool_alloc(doc->pool, sizeof(quorvel_carry_memo)));
        if (!memo) return nullptr;
        memo->count = 0;
        memo->depth = 0;
        doc->carry_memo = memo;
    }
    return doc->carry_memo;
}

// The bindings above parent (parent's own included) into out, from the
// memo while it holds. False when there are more than out holds, or no
// memory for the memo: the caller reads them itself.
bool bindings_above(const quorvel_element* parent, quorvel_document* doc, binding_above* out, size_t* count) {
    quorvel_carry_memo* memo = carry_memo(doc);
    if (!memo) return false;
    const quorvel_element* chain[kMemoDepth];
    size_t depth = 0;
    bool deep = false;
    for (const quorvel_element* n = parent; n; n = static_cast<const quorvel_element*>(quorvel_link_get(n, &n->parent))) {
        if (depth == kMemoDepth) {
            deep = true;
            break;
        }
        chain[depth++] = n;
    }
    bool same = !deep && memo->depth == depth;
    for (size_t i = 0; same && i < depth; i++) same = memo->chain[i] == chain[i];
    if (same) {
        std::memcpy(out, memo->above, memo->above_count * sizeof *out);
        *count = memo->above_count;
        return true;
    }
    size_t n = 0;
    bool default_settled = false;
    bool full = false;
    for (const quorvel_element* a = parent; a && !full; a = static_cast<const quorvel_element*>(quorvel_link_get(a, &a->parent))) {
        const quorvel_element_ext* ext = quorvel_elem_ext(a);
        for (const quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr; d; d = d->next) {
            if (!d->uri) continue;
            const char* prefix = d->prefix && *d->prefix ? d->prefix : nullptr;
            if (!prefix) {
                // A default namespace undeclared on the way up means "no
                // namespace": nothing farther up counts.
                if (default_settled) continue;
                default_settled = true;
                if (!*d->uri) continue;
            } else {
                bool nearer = false;
                for (size_t k = 0; k < n && !nearer; k++)
                    nearer = out[k].prefix && (out[k].prefix == prefix || !std::strcmp(out[k].prefix, prefix));
                if (nearer) continue;
            }
            if (n == kCarryCandidates) {
                full = true;
                break;
            }
            out[n++] = binding_above{prefix, d->uri, prefix ? std::strlen(prefix) : 0};
        }
    }
    if (full) return false;
    *count = n;
    memo->depth = 0;
    if (!deep) {
        std::memcpy(memo->above, out, n * sizeof *out);
        memo->above_count = n;
        std::memcpy(memo->chain, chain, depth * sizeof chain[0]);
        memo->depth = depth;
    }
    return true;
}

// Hangs the chain for the count bindings of carry at the end of e's list,
// made anew when the last one stands for other bindings. False when
// memory ran out (e unchanged).
bool hang_shared_chain(quorvel_element* e, const inherited_binding* const* carry, size_t count,
                       quorvel_document* doc) {
    quorvel_element_ext* ext = copy_ext(e, doc->pool, doc);
    if (!ext || !tree_own_declarations(e, doc)) return false;
    quorvel_carry_memo* chain = carry_memo(doc);
    if (!chain) return false;
    bool same = chain->count == count;
    for (size_t i = 0; same && i < count; i++)
        same = chain->keys[i].prefix == carry[i]->prefix && chain->keys[i].uri == carry[i]->uri;
    if (!same) {
        quorvel_ns_decl* head = nullptr;
        for (size_t i = count; i-- > 0;) {
            auto* d = static_cast<quorvel_ns_decl*>(quorvel_pool_alloc(doc->pool, sizeof(quorvel_ns_decl)));
            if (!d) return false;
            d->prefix = const_cast<char*>(carry[i]->prefix);
            d->uri = const_cast<char*>(carry[i]->uri);
            d->next = head;
            d->carried = kDeclCarried | kDeclShared;
            head = d;
        }
        chain->head = head;
        chain->count = count;
        for (size_t i = 0; i < count; i++) chain->keys[i] = carried_chain_key{carry[i]->prefix, carry[i]->uri};
    }
    quorvel_ns_decl* last = quorvel_ext_decls(ext);
    while (last && last->next) last = last->next;
    if (last) {
        last->next = chain->head;
        return true;
    }
    return quorvel_ext_set_decls(ext, chain->head, doc);
}

}  // namespace

void tree_declarations_changing(const quorvel_element* e, quorvel_document* doc) {
    if (quorvel_carry_memo* memo = doc ? doc->carry_memo : nullptr)
        for (size_t i = 0; i < memo->depth; i++)
            if (memo->chain[i] == e) memo->depth = 0;
}

bool tree_own_declarations(quorvel_element* e, quorvel_document* doc) {
    tree_declarations_changing(e, doc);
    quorvel_element_ext* ext = quorvel_elem_ext(e);
    quorvel_ns_decl* before = nullptr;
    quorvel_ns_decl* d = ext ? quorvel_ext_decls(ext) : nullptr;
    while (d && !(d->carried & kDeclShared)) {
        before = d;
        d = d->next;
    }
    if (!d) return true;
    if (!doc || !doc->pool) return false;
    quorvel_ns_decl* head = nullptr;
    quorvel_ns_decl** tail = &head;
    for (; d; d = d->next) {
        auto* copy = static_cast<quorvel_ns_decl*>(quorvel_pool_alloc(doc->pool, sizeof(quorvel_ns_decl)));
        if (!copy) return false;
        *copy = *d;
        copy->carried = static_cast<uint8_t>(d->carried & ~kDeclShared);
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    if (before) {
        before->next = head;
        return true;
    }
    return quorvel_ext_set_decls(ext, head, doc);
}

bool tree_same_scope(const quorvel_element* parent, const quorvel_element* destination) {
    return within_scope(parent, destination);
}

namespace {
bool carry_bindings_from(quorvel_element* e, const quorvel_element* parent, quorvel_document* doc,
                         const quorvel_element* destination);
}  // namespace

bool tree_carry_bindings(quorvel_element* e, quorvel_document* doc, const quorvel_element* destination) {
    e->eflags &= static_cast<uint8_t>(~kElemOutsideDefault);
    const auto* parent = static_cast<const quorvel_element*>(quorvel_link_get(e, &e->parent));
    if (!doc || !doc->pool || !parent) return true;
    // A move within one scope (into a sibling, say) keeps every binding.
    if (destination && within_scope(parent, destination)) return true;
    // Where neither e's document nor its parent's declares anything, no
    // name has a binding to carry, and no default namespace is in scope.
    if (!doc->namespaces_in_use) {
        // Only an element whose name records a document (one absorbed by
        // doc's, say) may answer to another than its parent's.
        const quorvel_document* home = e->eflags & kElemDocAddress ? quorvel_element_get_document(e) : doc;
        if (!home || !home->namespaces_in_use) {
            e->eflags |= kElemOutsideDefault;
            return true;
        }
    }
    return carry_bindings_from(e, parent, doc, destination);
}

namespace {

// The bindings above parent that the names of e's subtree use, hung on e.
// Kept apart from the checks above: most elements taken out of a document
// without declarations never come here, and should not pay for its frame.
[[gnu::noinline]] bool carry_bindings_from(quorvel_element* e, const quorvel_element* parent, quorvel_document* doc,
                                           const quorvel_element* destination) {
    auto carrying = [e] { e->eflags |= kElemCarriedBindings; };
    // The nearest binding of each prefix above e that e does not make itself.
    inherited_binding candidates[kCarryCandidates];
    size_t count = 0;
    bool every = false;
    bool default_bound = false;
    auto candidate = [&](const char* prefix, const char* uri, size_t prefix_length) {
        const char* there = destination ? quorvel_element_lookup_namespace(destination, prefix) : nullptr;
        candidates[count++] = inherited_binding{prefix, uri, false, there && !std::strcmp(there, uri), prefix_length};
    };
    binding_above above[kCarryCandidates];
    size_t above_count;
    if (bindings_above(parent, doc, above, &above_count)) {
        // Those e makes itself are its own.
        const quorvel_element_ext* own = quorvel_elem_ext(e);
        const bool declares_any = own && quorvel_ext_decls(own);
        for (size_t i = 0; i < above_count; i++) {
            if (declares_any && declares(e, above[i].prefix)) continue;
            if (!above[i].prefix) default_bound = true;
            candidate(above[i].prefix, above[i].uri, above[i].prefix_length);
        }
    } else {
        for_each_binding_above(e, e, [&](const char* prefix, const char* uri) {
            if (!prefix) default_bound = true;
            for (size_t k = 0; prefix && k < count; k++)
                if (candidates[k].prefix && !std::strcmp(candidates[k].prefix, prefix)) return true;  // a nearer one
            if (count == kCarryCandidates) {
                every = true;
                return false;
            }
            candidate(prefix, uri, prefix ? std::strlen(prefix) : 0);
            return true;
        });
    }
    if (every) {
        bool no_memory = false;
        if (copy_inherited_bindings(e, e, doc->pool, doc, true, &no_memory)) carrying();
        return !no_memory;
    }
    if (!default_bound && !declares_default(e)) e->eflags |= kElemOutsideDefault;
    // Which of the others the names of e's subtree use; the walk ends once
    // all are. A move within one scope needs no walk.
    size_t unused = 0;
    for (size_t i = 0; i < count; i++) {
        candidates[i].used = candidates[i].given;
        if (!candidates[i].given) unused++;
    }
    if (!unused) return true;
    for (const quorvel_node* n = &e->head; n && unused;) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            const auto* el = reinterpret_cast<const quorvel_element*>(n);
            const quorvel_element_ext* ext = quorvel_elem_ext(el);
            // An unprefixed element name is in the default namespace.
            const char* own = ext ? quorvel_ext_prefix(ext) : nullptr;
            unused -= mark_used(candidates, count, own, own ? std::strlen(own) : 0);
            // An unprefixed attribute name is in no namespace.
            for (const quorvel_attribute* a = quorvel_elem_first_attr(el); a && unused; a = quorvel_attr_next(a)) {
                const char* colon = a->name ? static_cast<const char*>(std::memchr(a->name, ':', a->name_length)) : nullptr;
                if (colon && !declaration_attribute(a))
                    unused -= mark_used(candidates, count, a->name, static_cast<size_t>(colon - a->name));
            }
            if (quorvel_node* down = quorvel_elem_first_child_raw(el)) {
                n = down;
                continue;
            }
        }
        // Next in document order within e's subtree.
        while (n && n != &e->head && !quorvel_node_next_raw(n)) n = quorvel_node_parent_raw(n);
        n = n && n != &e->head ? quorvel_node_next_raw(n) : nullptr;
    }
    const inherited_binding* carry[kCarryCandidates];
    size_t carry_count = 0;
    for (size_t i = 0; i < count; i++)
        if (candidates[i].used && !candidates[i].given) carry[carry_count++] = &candidates[i];
    if (!carry_count) return true;
    if (!hang_shared_chain(e, carry, carry_count, doc)) return false;
    carrying();
    return true;
}

}  // namespace

namespace {

// True when an unprefixed element name in e's subtree takes the default
// namespace in scope at e: one that no element between declares again.
bool uses_default_at_top(const quorvel_element* e) {
    for (const quorvel_node* n = &e->head; n;) {
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            const auto* el = reinterpret_cast<const quorvel_element*>(n);
            if (el == e || !declares_default(el)) {
                const quorvel_element_ext* ext = quorvel_elem_ext(el);
                if (!ext || !quorvel_ext_prefix(ext)) return true;
                if (quorvel_node* down = quorvel_elem_first_child_raw(el)) {
                    n = down;
                    continue;
                }
            }
        }
        // Next in document order within e's subtree.
        while (n && n != &e->head && !quorvel_node_next_raw(n)) n = quorvel_node_parent_raw(n);
        n = n && n != &e->head ? quorvel_node_next_raw(n) : nullptr;
    }
    return false;
}

}  // namespace

bool tree_keep_default_below(quorvel_element* e) {
    const char* uri = quorvel_element_lookup_namespace(e, nullptr);
    if (!uri || !*uri) return true;
    for (quorvel_node* c = quorvel_elem_first_child_raw(e); c && tree_linkable(c); c = quorvel_node_next_raw(c)) {
        if (c->kind != QUORVEL_NODE_ELEMENT) continue;
        auto* child = reinterpret_cast<quorvel_element*>(c);
        if (declares_default(child) || !uses_default_at_top(child)) continue;
        if (quorvel_element_add_namespace_definition(child, nullptr, uri) != QUORVEL_OK) return false;
    }
    return true;
}

bool tree_keep_outside_default(quorvel_element* e, const quorvel_element* parent, quorvel_document* doc) {
    if (!(e->eflags & kElemOutsideDefault)) return true;
    // Only documents that hold a declaration can have a default namespace.
    const char* there = doc && !doc->namespaces_in_use ? nullptr : quorvel_element_lookup_namespace(parent, nullptr);
    if (there && *there && !declares_default(e) && uses_default_at_top(e)) {
        if (!doc || !doc->pool || !append_declaration(e, nullptr, "", doc->pool, doc, true)) return false;
        e->eflags |= kElemCarriedBindings;
    }
    e->eflags &= static_cast<uint8_t>(~kElemOutsideDefault);
    return true;
}

void tree_drop_carried_bindings(quorvel_element* e) {
    if (!(e->eflags & kElemCarriedBindings)) return;
    const auto* parent = static_cast<const quorvel_element*>(quorvel_link_get(e, &e->parent));
    quorvel_element_ext* ext = quorvel_elem_ext(e);
    if (!parent || !ext) return;
    quorvel_document* doc = quorvel_element_get_document(e);
    // Whether the new place binds d's prefix as d does.
    auto given = [&](const quorvel_ns_decl* d) {
        const char* above = d->carried ? quorvel_element_lookup_namespace(parent, d->prefix) : nullptr;
        // No default namespace above is what an undeclaration gives.
        if (d->carried && !above && (!d->prefix || !*d->prefix)) above = "";
        bool same = above && std::strcmp(above, d->uri) == 0;
        // Another declaration of the prefix on e would take over: keep it.
        for (const quorvel_ns_decl* o = quorvel_ext_decls(ext); same && o; o = o->next)
            if (o != d && same_prefix(o->prefix, d->prefix)) same = false;
        return same;
    };
    // A shared chain at the end goes whole when the new place gives all of
    // it, as a move back below the same bindings does; otherwise e takes
    // entries of its own to drop some of them from.
    quorvel_ns_decl* before_shared = nullptr;
    quorvel_ns_decl* shared = quorvel_ext_decls(ext);
    while (shared && !(shared->carried & kDeclShared)) {
        before_shared = shared;
        shared = shared->next;
    }
    tree_declarations_changing(e, doc);
    if (shared) {
        bool whole = true;
        for (const quorvel_ns_decl* d = shared; d && whole; d = d->next) whole = given(d);
        if (whole && before_shared)
            before_shared->next = nullptr;
        else if (!(whole && quorvel_ext_set_decls(ext, nullptr, doc)) && !tree_own_declarations(e, doc))
            return;  // no memory: the entries stay, as harmless repetitions
    }
    bool kept = false;
    quorvel_ns_decl* before = nullptr;
    for (quorvel_ns_decl* d = quorvel_ext_decls(ext); d;) {
        quorvel_ns_decl* next = d->next;
        bool same = given(d);
        // The list's head hangs from a compact link that may not take
        // another value: the entry then stays, as a harmless repetition.
        if (same && (before || quorvel_ext_set_decls(ext, next, doc))) {
            if (before) before->next = next;
        } else {
            kept |= d->carried != 0;
            before = d;
        }
        d = next;
    }
    if (!kept) e->eflags &= static_cast<uint8_t>(~kElemCarriedBindings);
}

quorvel_element* copy_subtree_detached(const quorvel_element* source, quorvel_element* parent, quorvel_pool* pool,
                                       quorvel_document* doc) {
    return copy_subtree(source, parent, pool, doc, true);
}

quorvel_node* tree_copy_with_ancestors(const quorvel_node* node, bool deep, quorvel_document* doc,
                                       quorvel_node** top) {
    *top = nullptr;
    if (!node || !doc || !doc->pool) return nullptr;
    quorvel_pool* pool = doc->pool;
    // The ancestors from the parent up; copied from the top down, each
    // linked as the only child of the copy above it.
    quorvel_small_stack<const quorvel_element*, 32> chain;
    for (const quorvel_node* p = quorvel_node_parent_raw(node); is_element(p); p = quorvel_node_parent_raw(p))
        if (!chain.push(reinterpret_cast<const quorvel_element*>(p))) return nullptr;
    quorvel_element* parent = nullptr;
    while (!chain.empty()) {
        const quorvel_element* source = chain.top();
        chain.pop();
        quorvel_element* made = copy_element(source, parent, pool, doc);
        if (!made) return nullptr;
        if (parent) {
            if (!tree_link_write(parent, &parent->first_child, made, doc)) return nullptr;
            parent->child_count = 1;
        } else {
            *top = &made->head;
        }
        parent = made;
    }
    quorvel_node* made;
    if (is_element(node)) {
        auto* source = reinterpret_cast<const quorvel_element*>(node);
        made = reinterpret_cast<quorvel_node*>(deep ? copy_subtree(source, parent, pool, doc, !parent)
                                                    : copy_element(source, parent, pool, doc));
    } else {
        made = tree_copy_leaf(node, pool, doc);
        if (made && parent && !tree_link_write(made, quorvel_node_parent_field(made), parent, doc)) made = nullptr;
    }
    if (!made) return nullptr;
    if (parent) {
        if (!tree_link_write(parent, &parent->first_child, made, doc)) return nullptr;
        parent->child_count = is_element(made) ? 1 : 0;
    } else {
        *top = made;
    }
    return made;
}

quorvel_element* quorvel_element_copy(quorvel_element* source, quorvel_document* target) {
    if (!source || !target || !target->pool) return nullptr;
    quorvel_element* e = copy_subtree_detached(source, nullptr, target->pool, target);
    if (e) quorvel_root_doc_register(e, target);
    return e;
}

extern "C" {

QUORVEL_API quorvel_document* quorvel_document_copy(quorvel_document* source) {
    if (!source) return nullptr;
    auto* d = static_cast<quorvel_document*>(quorvel_plain_calloc(1, sizeof(quorvel_document)));
    if (!d) return nullptr;
    size_t page = source->pool && source->pool->page_size ? source->pool->page_size : 4096;
    quorvel_pool* pool = quorvel_pool_create_with_page_size(page);
    if (!pool) {
        std::free(d);
        return nullptr;
    }
    quorvel_document_init(d, pool);
    d->strict = source->strict;
    d->standalone = source->standalone;
    d->has_declaration = source->has_declaration;
    if ((source->declared_encoding && !(d->declared_encoding = xsd_strdup(source->declared_encoding))) ||
        (source->declared_version && !(d->declared_version = xsd_strdup(source->declared_version)))) {
        quorvel_document_free(d);
        return nullptr;
    }

    quorvel_element* root = source->root ? source->root : source->secondary_root;
    quorvel_element* root_copy = nullptr;
    if (root) {
        root_copy = quorvel_element_copy(root, d);
        if (!root_copy) {
            quorvel_document_free(d);
            return nullptr;
        }
        if (source->root == root) d->root = root_copy;
        if (source->secondary_root == root) d->secondary_root = root_copy;
    }

    // The top-level list in order: the root's place is taken by its copy,
    // leaves are copied (white space between top-level nodes included),
    // other elements and the doctype are not copied.
    quorvel_node* last = nullptr;
    for (quorvel_node* n = source->first_top; n && tree_linkable(n); n = quorvel_node_next_raw(n)) {
        quorvel_node* made;
        if (n->kind == QUORVEL_NODE_ELEMENT) {
            if (!root || n != &root->head) continue;
            made = &root_copy->head;
        } else {
            made = tree_copy_leaf(n, pool, d);
            if (!made) {
                quorvel_document_free(d);
                return nullptr;
            }
            if (!tree_set_leaf_owner(made, d)) {
                quorvel_document_free(d);
                return nullptr;
            }
        }
        if (last) {
            if (!tree_link_write(last, quorvel_node_sibling_field(last), made, d)) {
                quorvel_document_free(d);
                return nullptr;
            }
        } else {
            d->first_top = made;
        }
        last = made;
    }
    d->last_top = last;
    return d;
}

}  // extern "C"
