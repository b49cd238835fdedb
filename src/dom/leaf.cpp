// Leaf nodes: creators in a bare pool (parsers, copies, other tree
// builders) and in a document (callers), content getters and setters, and
// entity-reference resolution. A leaf and its strings take one bump
// allocation; replaced strings stay in the pool until it goes.
#include "dom/dom.h"

#include "dtd/dtd.h"

namespace {

// Rounds up to the next multiple of 8, so 13 becomes 16 and 16 stays 16; leaf_block's 64-byte
// margin keeps the sum it passes from wrapping here.
constexpr size_t round8(size_t n) { return (n + 7) & ~size_t(7); }

// Record of `record` bytes followed by `extra` string bytes, in one block.
void* leaf_block(quorvel_pool* pool, size_t record, size_t extra) {
    // A missing pool gives NULL, and so does a string size whose sum with the record and the
    // rounding could pass SIZE_MAX, checked before any addition so nothing wraps.
    if (!pool || extra > SIZE_MAX - 64 - record) return nullptr;
    void* block = quorvel_pool_alloc(pool, round8(record + extra));
    // Only the record is zeroed: every field a creator does not set (parent, sibling, owner,
    // flags, PI data) starts at zero, while the string bytes behind it are written by the caller.
    if (block) std::memset(block, 0, record);
    return block;
}

// Shared by comments, CDATA and entity references: the text is copied right behind the record in
// the same block, and NULL text is allowed only with length zero, giving an empty string, so
// content is never NULL on success; owner stays NULL here.
quorvel_comment* content_leaf(int kind, const char* text, size_t length, quorvel_pool* pool) {
    if (!text && length) return nullptr;
    auto* c = static_cast<quorvel_comment*>(leaf_block(pool, sizeof(quorvel_comment), length + 1));
    if (!c) return nullptr;
    char* copy = reinterpret_cast<char*>(c + 1);
    if (length) std::memcpy(copy, text, length);
    copy[length] = '\0';
    c->head.kind = kind;
    c->content = copy;
    return c;
}

// The document a detached or attached leaf belongs to, for the setters.
quorvel_document* leaf_document(const quorvel_node* node) {
    // A parent element's document comes first; only a leaf without one falls back to its own owner
    // field, read through the link accessor for text and directly for the others, and any other
    // kind, such as a doctype, has no document.
    if (quorvel_node* parent = quorvel_node_parent_raw(node); parent && parent->kind == QUORVEL_NODE_ELEMENT)
        return quorvel_element_get_document(reinterpret_cast<quorvel_element*>(parent));
    switch (node->kind) {
        case QUORVEL_NODE_TEXT: {
            auto* t = reinterpret_cast<const quorvel_text*>(node);
            return static_cast<quorvel_document*>(quorvel_link_get(t, &t->owner));
        }
        case QUORVEL_NODE_COMMENT:
        case QUORVEL_NODE_CDATA:
        case QUORVEL_NODE_ENTITY_REF: return reinterpret_cast<const quorvel_comment*>(node)->owner;
        case QUORVEL_NODE_PI: return reinterpret_cast<const quorvel_pi*>(node)->owner;
        default: return nullptr;
    }
}

// Pool copy of s (NULL = "") in the node's document, or a status.
quorvel_status copy_for(const quorvel_node* node, const char* s, char** out, quorvel_document** doc_out) {
    // NULL input is copied as an empty string; a leaf with no document or no pool is refused and
    // out is left untouched, so a pool-made leaf never given an owner or a parent cannot be set.
    quorvel_document* doc = leaf_document(node);
    if (!doc || !doc->pool) return QUORVEL_ERR_INVALID_ARGUMENT;
    char* copy = quorvel_pool_strdup(doc->pool, s ? s : "");
    if (!copy) return QUORVEL_ERR_MEMORY;
    *out = copy;
    if (doc_out) *doc_out = doc;
    return QUORVEL_OK;
}

// The kind must match exactly, so the CDATA setter refuses a comment; the old string is not freed
// and stays in the pool.
quorvel_status set_comment_like(quorvel_node* node, int kind, const char* s) {
    if (!node) return QUORVEL_ERR_NULL_ARGUMENT;
    if (node->kind != kind) return QUORVEL_ERR_INVALID_ARGUMENT;
    char* copy;
    quorvel_status st = copy_for(node, s, &copy, nullptr);
    if (st != QUORVEL_OK) return st;
    reinterpret_cast<quorvel_comment*>(node)->content = copy;
    return QUORVEL_OK;
}

}  // namespace

// Length is capped at UINT32_MAX because it is kept in a 32-bit field; empty content is stored as
// a null link, which the getters read back as an empty string.
quorvel_text* quorvel_text_create(const char* text, size_t length, quorvel_pool* pool, quorvel_document* doc) {
    if ((!text && length) || length > UINT32_MAX) return nullptr;
    auto* t = static_cast<quorvel_text*>(leaf_block(pool, sizeof(quorvel_text), length + 1));
    if (!t) return nullptr;
    char* copy = reinterpret_cast<char*>(t + 1);
    if (length) std::memcpy(copy, text, length);
    copy[length] = '\0';
    t->head.kind = QUORVEL_NODE_TEXT;
    t->length = static_cast<uint32_t>(length);
    // A link that cannot be stored reads as empty, as empty content does.
    if (!quorvel_text_link_set(t, &t->content, length ? copy : nullptr, doc)) t->content = 0;
    return t;
}

quorvel_comment* quorvel_comment_create(const char* text, size_t length, quorvel_pool* pool) {
    return content_leaf(QUORVEL_NODE_COMMENT, text, length, pool);
}

quorvel_comment* quorvel_cdata_create(const char* text, size_t length, quorvel_pool* pool) {
    return content_leaf(QUORVEL_NODE_CDATA, text, length, pool);
}

quorvel_comment* quorvel_entity_ref_create(const char* name, size_t length, quorvel_pool* pool) {
    // An entity reference needs a non-empty name, unlike a comment or CDATA leaf.
    if (!name || length == 0) return nullptr;
    return content_leaf(QUORVEL_NODE_ENTITY_REF, name, length, pool);
}

quorvel_pi* quorvel_pi_create(const char* target, size_t target_length, const char* data, size_t data_length,
                              quorvel_pool* pool) {
    if (!target || target_length == 0 || (!data && data_length)) return nullptr;
    // Bounding each length to a quarter of SIZE_MAX keeps the sum below from overflowing before
    // leaf_block checks it.
    if (target_length > SIZE_MAX / 4 || data_length > SIZE_MAX / 4) return nullptr;
    // Target and its NUL, then data and its NUL only when there is data: target length 3 and data
    // length 5 take 3+1+5+1 = 10 bytes, and empty data takes just 4.
    size_t extra = target_length + 1 + (data_length ? data_length + 1 : 0);
    auto* pi = static_cast<quorvel_pi*>(leaf_block(pool, sizeof(quorvel_pi), extra));
    if (!pi) return nullptr;
    char* t = reinterpret_cast<char*>(pi + 1);
    std::memcpy(t, target, target_length);
    t[target_length] = '\0';
    pi->head.kind = QUORVEL_NODE_PI;
    pi->target = t;
    // With no data the field keeps its zeroed NULL, so the data getter answers NULL, not an empty
    // string.
    if (data_length) {
        char* d = t + target_length + 1;
        std::memcpy(d, data, data_length);
        d[data_length] = '\0';
        pi->data = d;
    }
    return pi;
}

quorvel_doctype* quorvel_doctype_create(const char* name, size_t length, quorvel_pool* pool) {
    // Only the name pointer is checked: an empty name is accepted, and no owner is set.
    if (!name) return nullptr;
    auto* dt = static_cast<quorvel_doctype*>(leaf_block(pool, sizeof(quorvel_doctype), length + 1));
    if (!dt) return nullptr;
    char* n = reinterpret_cast<char*>(dt + 1);
    std::memcpy(n, name, length);
    n[length] = '\0';
    dt->head.kind = QUORVEL_NODE_DOCTYPE;
    dt->name = n;
    return dt;
}

// Never NULL: a missing text or an empty link both read as an empty string.
const char* quorvel_text_get_content(const quorvel_text* text) {
    if (!text) return "";
    const char* s = quorvel_text_link_get(text, &text->content);
    return s ? s : "";
}

// The five predefined names resolve without any document; any other name needs a document, from
// the owner field or else a parent element, whose DTD holds an internal entity of that name, and
// gives the DTD's stored value itself.
const char* quorvel_entity_ref_resolve(const quorvel_node* node) {
    if (!node || node->kind != QUORVEL_NODE_ENTITY_REF) return nullptr;
    auto* ref = reinterpret_cast<const quorvel_comment*>(node);
    const char* name = ref->content;
    if (!name || !*name) return nullptr;
    static const struct { const char* name; const char* text; } kPredefined[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"apos", "'"}, {"quot", "\""}};
    for (const auto& p : kPredefined)
        if (std::strcmp(name, p.name) == 0) return p.text;
    quorvel_document* doc = ref->owner;
    if (!doc) {
        quorvel_node* parent = quorvel_node_parent_raw(node);
        if (parent && parent->kind == QUORVEL_NODE_ELEMENT)
            doc = quorvel_element_get_document(reinterpret_cast<quorvel_element*>(parent));
    }
    if (!doc) return nullptr;
    quorvel_dtd* dtd = quorvel_document_get_dtd(doc);
    if (!dtd) return nullptr;
    quorvel_dtd_entity* entity = ttdtd_lookup_entity(dtd, name);
    if (!entity || entity->is_external) return nullptr;
    return entity->value;
}

extern "C" {

// NULL text is taken as empty; if the owner link cannot be stored the owner stays zero, and the
// node finds no document until it is attached.
QUORVEL_API quorvel_node* quorvel_text_node_create(quorvel_document* doc, const char* text) {
    if (!doc || !doc->pool) return nullptr;
    if (!text) text = "";
    quorvel_text* t = quorvel_text_create(text, std::strlen(text), doc->pool, doc);
    if (!t) return nullptr;
    if (!quorvel_link_set(t, &t->owner, doc, doc)) t->owner = 0;
    return &t->head;
}

// Sets the owner that leaf_document later reads for comment-like leaves, and passes a failed
// creation through as NULL.
static quorvel_node* document_leaf(quorvel_document* doc, quorvel_comment* c) {
    if (!c) return nullptr;
    c->owner = doc;
    return &c->head;
}

QUORVEL_API quorvel_node* quorvel_comment_node_create(quorvel_document* doc, const char* text) {
    if (!doc || !doc->pool) return nullptr;
    if (!text) text = "";
    return document_leaf(doc, quorvel_comment_create(text, std::strlen(text), doc->pool));
}

QUORVEL_API quorvel_node* quorvel_cdata_node_create(quorvel_document* doc, const char* text) {
    if (!doc || !doc->pool) return nullptr;
    if (!text) text = "";
    return document_leaf(doc, quorvel_cdata_create(text, std::strlen(text), doc->pool));
}

QUORVEL_API quorvel_node* quorvel_entity_ref_node_create(quorvel_document* doc, const char* name) {
    // An empty or NULL name is refused here before the creator sees it.
    if (!doc || !doc->pool || !name || !*name) return nullptr;
    return document_leaf(doc, quorvel_entity_ref_create(name, std::strlen(name), doc->pool));
}

QUORVEL_API quorvel_node* quorvel_pi_node_create(quorvel_document* doc, const char* target, const char* data) {
    if (!doc || !doc->pool || !target || !*target) return nullptr;
    // NULL data goes in as length zero, and an empty string does too, so both leave the data field
    // NULL.
    quorvel_pi* pi = quorvel_pi_create(target, std::strlen(target), data, data ? std::strlen(data) : 0, doc->pool);
    if (!pi) return nullptr;
    pi->owner = doc;
    return &pi->head;
}

// Also reads CDATA content; empty text reads as an empty string, but any other kind gives NULL.
QUORVEL_API const char* quorvel_text_node_get_content(const quorvel_node* node) {
    if (!node) return nullptr;
    if (node->kind == QUORVEL_NODE_TEXT) return quorvel_text_get_content(reinterpret_cast<const quorvel_text*>(node));
    if (node->kind == QUORVEL_NODE_CDATA) return reinterpret_cast<const quorvel_comment*>(node)->content;
    return nullptr;
}

QUORVEL_API const char* quorvel_comment_node_get_content(const quorvel_node* node) {
    if (!node || node->kind != QUORVEL_NODE_COMMENT) return nullptr;
    return reinterpret_cast<const quorvel_comment*>(node)->content;
}

QUORVEL_API const char* quorvel_cdata_node_get_content(const quorvel_node* node) {
    if (!node || node->kind != QUORVEL_NODE_CDATA) return nullptr;
    return reinterpret_cast<const quorvel_comment*>(node)->content;
}

QUORVEL_API const char* quorvel_pi_node_get_target(const quorvel_node* node) {
    if (!node || node->kind != QUORVEL_NODE_PI) return nullptr;
    return reinterpret_cast<const quorvel_pi*>(node)->target;
}

QUORVEL_API const char* quorvel_pi_node_get_data(const quorvel_node* node) {
    if (!node || node->kind != QUORVEL_NODE_PI) return nullptr;
    return reinterpret_cast<const quorvel_pi*>(node)->data;
}

QUORVEL_API const char* quorvel_entity_ref_node_name(const quorvel_node* node) {
    if (!node || node->kind != QUORVEL_NODE_ENTITY_REF) return nullptr;
    return reinterpret_cast<const quorvel_comment*>(node)->content;
}

QUORVEL_API quorvel_status quorvel_text_node_set_content(quorvel_node* node, const char* text) {
    if (!node) return QUORVEL_ERR_NULL_ARGUMENT;
    if (node->kind != QUORVEL_NODE_TEXT) return QUORVEL_ERR_INVALID_ARGUMENT;
    char* copy;
    quorvel_document* doc;
    // The pool copy is made first; its length, equal to the input's, decides whether the content
    // link is stored or left null.
    quorvel_status st = copy_for(node, text, &copy, &doc);
    if (st != QUORVEL_OK) return st;
    auto* t = reinterpret_cast<quorvel_text*>(node);
    size_t length = std::strlen(copy);
    if (length > UINT32_MAX) return QUORVEL_ERR_INVALID_ARGUMENT;
    // On failure the old content and length stay as they were; the new copy stays in the pool
    // unused.
    if (!quorvel_text_link_set(t, &t->content, length ? copy : nullptr, doc)) return QUORVEL_ERR_MEMORY;
    t->length = static_cast<uint32_t>(length);
    // The new content is a whole C string, no longer a counted view.
    t->head.flags &= ~(kTextCounted | kTextRefSpace);
    return QUORVEL_OK;
}

QUORVEL_API quorvel_status quorvel_cdata_node_set_content(quorvel_node* node, const char* text) {
    return set_comment_like(node, QUORVEL_NODE_CDATA, text);
}

QUORVEL_API quorvel_status quorvel_comment_node_set_content(quorvel_node* node, const char* text) {
    return set_comment_like(node, QUORVEL_NODE_COMMENT, text);
}

QUORVEL_API quorvel_status quorvel_pi_node_set_target(quorvel_node* node, const char* target) {
    if (!node) return QUORVEL_ERR_NULL_ARGUMENT;
    if (node->kind != QUORVEL_NODE_PI) return QUORVEL_ERR_INVALID_ARGUMENT;
    // Unlike the data setter, a NULL target is refused; an empty string is accepted here.
    if (!target) return QUORVEL_ERR_NULL_ARGUMENT;
    char* copy;
    quorvel_status st = copy_for(node, target, &copy, nullptr);
    if (st != QUORVEL_OK) return st;
    reinterpret_cast<quorvel_pi*>(node)->target = copy;
    return QUORVEL_OK;
}

QUORVEL_API quorvel_status quorvel_pi_node_set_data(quorvel_node* node, const char* data) {
    if (!node) return QUORVEL_ERR_NULL_ARGUMENT;
    if (node->kind != QUORVEL_NODE_PI) return QUORVEL_ERR_INVALID_ARGUMENT;
    char* copy;
    // NULL data is stored as an empty string copy, so after a successful set the data field is
    // never NULL.
    quorvel_status st = copy_for(node, data, &copy, nullptr);
    if (st != QUORVEL_OK) return st;
    reinterpret_cast<quorvel_pi*>(node)->data = copy;
    return QUORVEL_OK;
}

}  // extern "C"
