// Where a document was read from. A document parsed from a resource (a
// file the caller named, one doc() or XSLT document() read) keeps the
// resource's absolute URI as its base URI; that URI is then also its
// document URI. A parsed document has a base URI for no other reason, so
// the document URI needs no record of its own: built trees (temporary
// trees, copies) may carry a base URI their maker gave them, never a
// document URI.
#pragma once

#include "dom/dom.h"

// Gives doc the location it was read from: uri (absolute) becomes its base
// URI and, doc being a parsed document, its document URI. False when memory
// runs out.
bool quorvel_document_set_location(quorvel_document* doc, const char* uri);
// As quorvel_document_set_location with the file: URI of a file path (a
// relative one taken from the working directory). True without a location
// when a relative path meets a working directory that cannot be named.
bool quorvel_document_set_file_location(quorvel_document* doc, const char* path);
// The URI doc was read from, or NULL.
inline const char* quorvel_document_location(const quorvel_document* doc) {
    return doc && doc->retained_length && doc->base_uri ? doc->base_uri : nullptr;
}
