// The element that keeps alive an attribute or namespace node belonging to
// no element (one an XSLT sequence constructor made at its top level). It
// is not the node's parent: the parent axis, patterns and root() see none.
#pragma once

#include "dom/dom.h"

// The parent of an attribute or namespace node whose record names owner:
// owner itself, or NULL when owner only holds the node.
inline quorvel_node* quorvel_owner_as_parent(quorvel_element* owner) {
    return owner && !(owner->eflags & kElemParentlessHolder) ? &owner->head : nullptr;
}
