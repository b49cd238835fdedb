// The exported Schematron functions: compiling from text or a file, the
// run into an SVRL report or a yes/no answer, and freeing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "core/files.h"
#include "parser/parser.h"
#include "schematron/schematron.h"

extern "C" {

// An empty phase string counts as no phase, so the schema's default phase applies. On each
// failure, status changes from OK to the reason and NULL is returned.
QUORVEL_API quorvel_schematron* quorvel_schematron_parse_phase(const char* text, size_t length, const char* phase,
                                                               int* status) {
    if (status) *status = QUORVEL_OK;
    if (!text) {
        if (status) *status = QUORVEL_ERR_NULL_ARGUMENT;
        return nullptr;
    }
    quorvel_document* doc = quorvel_parse_string_with_defaults(text, length, nullptr);
    if (!doc) {
        if (status) *status = QUORVEL_ERR_PARSE;
        return nullptr;
    }
    if (phase && !*phase) phase = nullptr;
    char* message = nullptr;
    quorvel_schematron* schema = sch_parse_doc(doc, phase, &message);
    // The parsed schema document is freed whether or not compilation succeeded.
    quorvel_document_free(doc);
    if (!schema) {
        // -2 also means "XML parse error": the text says which subsystem refused.
        quorvel_set_last_errorf("Schematron: %s", message ? message : "out of memory");
        std::free(message);
        if (status) *status = QUORVEL_ERR_PARSE;
        return nullptr;
    }
    return schema;
}

QUORVEL_API quorvel_schematron* quorvel_schematron_parse(const char* text, size_t length, int* status) {
    return quorvel_schematron_parse_phase(text, length, nullptr, status);
}

QUORVEL_API quorvel_schematron* quorvel_schematron_parse_file(const char* path, int* status) {
    if (status) *status = QUORVEL_OK;
    if (!path) {
        quorvel_set_last_error("NULL argument: path");
        if (status) *status = QUORVEL_ERR_NULL_ARGUMENT;
        return nullptr;
    }
    FILE* f = quorvel_file_open_read(path);
    if (!f) {
        if (status) *status = QUORVEL_ERR_IO;
        return nullptr;
    }
    // If seeking fails or ftell returns -1, size stays 0 and an empty text is parsed, which then
    // fails as a parse error rather than an I/O error.
    long size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < 0) size = 0;
    std::fseek(f, 0, SEEK_SET);
    // The extra byte holds the terminator, so even a size of 0 allocates one byte.
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (!buffer) {
        std::fclose(f);
        if (status) *status = QUORVEL_ERR_MEMORY;
        return nullptr;
    }
    // A short read leaves got below size; the terminator goes at got and only got bytes are
    // parsed.
    size_t got = size ? std::fread(buffer, 1, static_cast<size_t>(size), f) : 0;
    std::fclose(f);
    buffer[got] = '\0';
    int parsed = QUORVEL_OK;
    quorvel_schematron* schema = quorvel_schematron_parse(buffer, got, &parsed);
    std::free(buffer);
    // Only parse failures get the path added to the last-error text; NULL-argument and memory
    // statuses pass through unchanged.
    if (!schema && parsed == QUORVEL_ERR_PARSE) {
        // As the document parser says it: the file after the cause, the
        // position kept.
        quorvel_last_error_in_file("", path);
    }
    if (status) *status = parsed;
    return schema;
}

QUORVEL_API const char* quorvel_schematron_error(const quorvel_schematron* schema) {
    return schema ? schema->message : nullptr;
}

QUORVEL_API void quorvel_schematron_free(quorvel_schematron* schema) { sch_schematron_free(schema); }

QUORVEL_API quorvel_document* quorvel_schematron_validate(const quorvel_schematron* schema,
                                                          quorvel_document* instance) {
    // The failed count from the run is dropped here; the report document alone carries the
    // outcome.
    if (!schema || !instance) return nullptr;
    int failed = 0;
    return sch_run(schema, instance, &failed);
}

// Returns 1 only when a report was produced and no check failed. A NULL argument or a run that
// yields no report also gives 0, so 0 does not tell an invalid instance from an error.
QUORVEL_API int quorvel_schematron_valid(const quorvel_schematron* schema, quorvel_document* instance) {
    if (!schema || !instance) return 0;
    int failed = 0;
    quorvel_document* report = sch_run(schema, instance, &failed);
    if (!report) return 0;
    quorvel_document_free(report);
    return failed == 0 ? 1 : 0;
}

}  // extern "C"
