// Completion of the tree when the input is used up: the html root, its
// head and body, and the order of the top-level nodes.
#include <cstring>

#include "html/html.h"

namespace html {

namespace {

// Every name tested here has a tag record, and an element's identifier is
// that of its name: comparing identifiers compares names.
bool is_tag(const hnode* n, uint8_t id) { return n && n->kind == kElement && n->tag == id; }

hnode* make_element(parse_state* s, const char* name, uint8_t id) {
    hnode* e = new_node(s, kElement);
    if (!e) return nullptr;
    e->data = name;
    e->length = std::strlen(name);
    e->tag = id;
    return e;
}

bool head_type(const hnode* n, bool html5) {
    if (!n || n->kind != kElement) return false;
    switch (n->tag) {
        case kTag_title:
        case kTag_meta:
        case kTag_link:
        case kTag_base: return true;
        case kTag_basefont:
        case kTag_bgsound:
        case kTag_script:
        case kTag_style:
        case kTag_noframes:
        case kTag_noscript:
        case kTag_template: return html5;
        default: return false;
    }
}


bool all_blank(const hnode* t) {
    for (size_t i = 0; i < t->length; i++)
        if (!is_blank(static_cast<unsigned char>(t->data[i]))) return false;
    return true;
}

void append_all(hnode* to, hnode* list) {
    for (hnode* c = list->first; c;) {
        hnode* next = c->next;
        tree_append(to, c);
        c = next;
    }
    list->first = list->last = nullptr;
}

// Divides the children of html into a head and a body (or frameset). Nodes
// placed before the body's content began go to the head while they are
// head-type elements, comments or blank text (a text that goes on with other
// bytes is split there); comments before any head content stay in front of
// the head, comments and blank text after the head end tag go between head
// and body, comments after the body end tag after the body; everything from
// the first other node on goes to the body. With a frameset, what came
// before it in the body is dropped. An html that already holds a body
// element is left as it is.
bool split_head_body(parse_state* s, hnode* html) {
    hnode* head = nullptr;
    hnode* frameset = nullptr;
    for (hnode* c = html->first; c; c = c->next) {
        if (c->kind != kElement || c->ns != kNsHtml) continue;
        if (c->tag == kTag_body) return true;
        if (c->tag == kTag_head && !head) head = c;
        if (c->tag == kTag_frameset && s->frameset_seen && !frameset) frameset = c;
    }
    hnode* body = frameset;
    if (!body) body = s->frameset_seen ? make_element(s, "frameset", kTag_frameset) : make_element(s, "body", kTag_body);
    if (!head) head = make_element(s, "head", kTag_head);
    if (!body || !head) return false;
    hnode front{}, between{}, rest{}, after{};
    front.kind = between.kind = rest.kind = after.kind = kList;
    bool head_part = true;
    bool head_content = false;  // a head-type element has been met
    for (hnode* c = html->first; c;) {
        hnode* next = c->next;
        tree_detach(c);
        if (c == head || c == frameset) {
            c = next;
            continue;
        }
        if (c->flags & kPlacedAfterBody) {
            tree_append(&after, c);
        } else if (!head_part || (c->flags & kPlacedInBody)) {
            head_part = false;
            tree_append(&rest, c);
        } else if (head_type(c, true)) {
            tree_append(head, c);
            head_content = true;
        } else if (c->kind == kComment || c->kind == kPi) {
            if (c->flags & kPlacedAfterHead)
                tree_append(&between, c);
            else if (!head_content && !(c->flags & kPlacedInHead))
                tree_append(&front, c);
            else
                tree_append(head, c);
        } else if (c->kind == kText) {
            size_t lead = 0;
            while (lead < c->length && is_html_space(static_cast<unsigned char>(c->data[lead]))) lead++;
            hnode* more = nullptr;
            if (lead < c->length) {
                head_part = false;
                if (lead) {
                    more = new_node(s, kText);
                    if (!more) return false;
                    more->data = c->data + lead;
                    more->length = c->length - static_cast<uint32_t>(lead);
                    c->length = static_cast<uint32_t>(lead);
                } else {
                    more = c;
                }
            }
            // Blank text before anything of the head is dropped.
            bool before_head = !head_content && !(c->flags & (kPlacedInHead | kPlacedAfterHead));
            if (more != c && !before_head) tree_append((c->flags & kPlacedAfterHead) ? &between : head, c);
            if (more) tree_append(&rest, more);
        } else {
            head_part = false;
            tree_append(&rest, c);
        }
        c = next;
    }
    append_all(html, &front);
    tree_append(html, head);
    append_all(html, &between);
    // Body content that came before an accepted frameset is not kept.
    if (!frameset) append_all(body, &rest);
    tree_append(html, body);
    append_all(html, &after);
    return true;
}

// XML has one element at the top and no text there but white space: other
// elements and text left at the top level (HTML4 mode keeps whatever stands
// outside the html element) go into the root, in front of its children
// when they came before it, after them otherwise.
void keep_top_level_in_root(parse_state* s, hnode* root) {
    hnode* front = root->first;
    bool before = true;
    for (hnode* n = s->top.first; n;) {
        hnode* next = n->next;
        if (n == root) {
            before = false;
        } else if (n->kind == kElement || (n->kind == kText && !all_blank(n))) {
            tree_detach(n);
            if (before)
                tree_insert_before(root, front, n);
            else
                tree_append(root, n);
        }
        n = next;
    }
}

// ---- selectedcontent ----
//
// A select's first selectedcontent element shows a copy of the content of
// the select's selected option: the last option with a selected attribute,
// else the first one not disabled. The parser copies an option as it
// closes; copying the final content of the selected one at the end gives
// the same tree.

bool is_html(const hnode* n, const char* name) {
    return n->kind == kElement && n->ns == kNsHtml && ieq(n->data, n->length, name);
}

bool has_attr(const hnode* e, const char* name) { return find_attr(e, name, std::strlen(name)) != nullptr; }

// The next node after n in tree order within top, not entering n's
// children when skip is set.
hnode* next_in(hnode* n, const hnode* top, bool skip) {
    if (!skip && n->kind == kElement && n->first) return n->first;
    while (n != top) {
        if (n->next) return n->next;
        n = n->parent;
    }
    return nullptr;
}

hnode* copy_node(parse_state* s, const hnode* from) {
    hnode* n = new_node(s, from->kind);
    if (!n) return nullptr;
    n->data = from->data;
    n->length = from->length;
    n->ns = from->ns;
    n->tag = from->tag;
    if (from->kind == kText || from->kind == kComment) return n;
    n->attrs = from->attrs;  // attribute lists are only read from here on
    for (const hnode* c = from->first; c; c = c->next) {
        hnode* copy = copy_node(s, c);
        if (!copy) return nullptr;
        tree_append(n, copy);
    }
    return n;
}

bool fill_selectedcontent(parse_state* s, hnode* select) {
    if (has_attr(select, "multiple")) return true;
    hnode* target = nullptr;
    hnode* chosen = nullptr;
    hnode* first_enabled = nullptr;
    for (hnode* n = select->first; n;) {
        bool skip = false;
        if (n->kind == kElement && n->ns == kNsHtml) {
            if (is_html(n, "select") || is_html(n, "datalist")) {
                skip = true;  // their options are their own
            } else if (is_html(n, "option")) {
                if (has_attr(n, "selected")) chosen = n;
                if (!first_enabled && !has_attr(n, "disabled")) first_enabled = n;
            } else if (!target && is_html(n, "selectedcontent")) {
                target = n;
            }
        }
        n = next_in(n, select, skip);
    }
    if (!chosen) chosen = first_enabled;
    if (!target || !chosen) return true;
    target->first = target->last = nullptr;
    for (const hnode* c = chosen->first; c; c = c->next) {
        hnode* copy = copy_node(s, c);
        if (!copy) return false;
        tree_append(target, copy);
    }
    return true;
}

bool fill_selectedcontents(parse_state* s, hnode* top) {
    for (hnode* n = top; n; n = next_in(n, top, false))
        if (is_html(n, "select") && !fill_selectedcontent(s, n)) return false;
    return true;
}

}  // namespace

bool complete_tree(parse_state* s) {
    hnode* html = nullptr;
    for (hnode* n = s->top.first; n && !html; n = n->next)
        if (is_tag(n, kTag_html)) html = n;
    hnode* root = nullptr;
    if (html) {
        for (hnode* n = s->top.first; n && !root; n = n->next)
            if (n->kind == kElement) root = n;
        keep_top_level_in_root(s, root);
        if (s->html5 && is_tag(root, kTag_html) && root->first && !split_head_body(s, root)) return false;
    } else {
        hnode* e = make_element(s, "html", kTag_html);
        if (!e) return false;
        hnode* old = s->top.first;
        s->top.first = s->top.last = nullptr;
        tree_append(&s->top, e);
        for (hnode* n = old; n;) {
            hnode* next = n->next;
            tree_append(e, n);
            n = next;
        }
        if (s->html5 && e->first && !split_head_body(s, e)) return false;
        root = e;
    }
    s->root = root;
    if (s->html5 && is_tag(root, kTag_html)) {
        bool has_body = false, has_head = false;
        hnode* first_element = nullptr;
        for (hnode* c = root->first; c; c = c->next) {
            if (c->kind != kElement) continue;
            if (!first_element) first_element = c;
            has_body = has_body || is_tag(c, kTag_body) || is_tag(c, kTag_frameset);
            has_head = has_head || is_tag(c, kTag_head);
        }
        if (!has_body) {
            hnode* b = s->frameset_seen ? make_element(s, "frameset", kTag_frameset) : make_element(s, "body", kTag_body);
            if (!b) return false;
            tree_append(root, b);
            if (!first_element) first_element = b;
        }
        if (!has_head) {
            hnode* h = make_element(s, "head", kTag_head);
            if (!h) return false;
            tree_insert_before(root, first_element, h);
        }
    }
    if (root && is_tag(root, kTag_html)) {
        // Attributes of repeated html, head and body tags go to the elements
        // that stand for them, names they lack only.
        if (!apply_attrs(s, root, &s->html_attrs)) return false;
        if (s->html5) {
            for (hnode* c = root->first; c; c = c->next) {
                if (is_tag(c, kTag_head) && !apply_attrs(s, c, &s->head_attrs)) return false;
                if ((is_tag(c, kTag_body) || is_tag(c, kTag_frameset)) && !apply_attrs(s, c, &s->body_attrs))
                    return false;
            }
        }
    }
    if (s->selectedcontent_seen && root && !fill_selectedcontents(s, root)) return false;
    return !s->mem.failed;
}

}  // namespace html
