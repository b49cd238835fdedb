// An element written under the XHTML rules, for callers outside the output
// subsystem that serialize single elements.
#pragma once

#include "quorvel.h"

// An element's XML as ser_element_as_written gives it, under the XHTML
// rules (kSerXhtml* bits of output.h in xhtml_rules): an empty element the
// XHTML namespace has as void written "<br />", any other with its end tag.
// The meta line it adds, and a Content-Type meta or meta charset of the
// head, name head_charset (NULL: the encoding of options, else UTF-8).
// Freed with quorvel_free_string.
char* ser_element_as_xhtml(quorvel_element* element, const quorvel_serialize_options* options, int xhtml_rules,
                           const char* head_charset = nullptr);
