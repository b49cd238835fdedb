// Sequence types that name the schema namespace's types with the prefix
// xs: which names they may use, and the scope a language whose xs prefix is
// that namespace parses its expressions in.
#pragma once

#include <cstddef>

// While one lives (with check set), the sequence types this thread parses
// may name only the schema namespace's built-in types with the prefix xs
// (XPST0051 otherwise): for a language whose xs prefix is that namespace.
struct xpath_schema_names_scope {
    bool saved;
    explicit xpath_schema_names_scope(bool check);
    ~xpath_schema_names_scope();
    xpath_schema_names_scope(const xpath_schema_names_scope&) = delete;
    xpath_schema_names_scope& operator=(const xpath_schema_names_scope&) = delete;
};
// Whether xs:NAME (length bytes) names a built-in type a sequence type may
// name: an atomic one or an abstract one (xs:anyAtomicType, xs:numeric,
// xs:NOTATION, xs:error); with annotation, as an element or attribute
// test's type, xs:anyType, xs:untyped, xs:anySimpleType and the list types too.
bool xpath_schema_type_known(const char* name, size_t length, bool annotation);
