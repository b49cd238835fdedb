// The exported XSLT functions: compiling a stylesheet from text or a file
// (with the stylesheet embedded in an ordinary document found through its
// xml-stylesheet processing instruction), applying it and freeing it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "parser/parser.h"
#include "xslt/xslt.h"

namespace {

// The fragment name of an xml-stylesheet instruction of type text/xsl whose
// href is "#name", into name; false when the instruction is not one.
bool embedded_reference(const char* data, char* name, size_t size) {
    if (!data || !std::strstr(data, "text/xsl")) return false;
    const char* href = std::strstr(data, "href=");
    if (!href) return false;
    href += 5;
    char quote = *href;
    if ((quote != '"' && quote != '\'') || href[1] != '#') return false;
    const char* start = href + 2;
    const char* end = std::strchr(start, quote);
    size_t n = end ? static_cast<size_t>(end - start) : std::strlen(start);
    if (n == 0 || n >= size) return false;
    std::memcpy(name, start, n);
    name[n] = '\0';
    return true;
}

// A document that is not a stylesheet itself may name one inside it.
quorvel_xslt_stylesheet* compile_embedded(quorvel_document* doc, quorvel_element* root, const char* path,
                                          bool* found) {
    *found = false;
    for (quorvel_node* n = quorvel_document_first_child(doc); n; n = quorvel_node_next_sibling(n)) {
        if (n->kind == QUORVEL_NODE_ELEMENT) break;
        if (n->kind != QUORVEL_NODE_PI) continue;
        const char* target = quorvel_pi_node_get_target(n);
        if (!target || std::strcmp(target, "xml-stylesheet") != 0) continue;
        char name[128];
        if (!embedded_reference(quorvel_pi_node_get_data(n), name, sizeof name)) continue;
        quorvel_element* element = xslt_element_with_id(root, name);
        if (!element) continue;
        *found = true;
        return xslt_stylesheet_parse_root(doc, element, path);
    }
    return nullptr;
}

quorvel_xslt* parse_once(const char* text, size_t length, const char* path) {
    if (!text) {
        quorvel_set_last_error("NULL argument: text");
        return nullptr;
    }
    int status = QUORVEL_OK;
    quorvel_document* doc = quorvel_parse_string_with_defaults(text, length, &status);
    if (!doc) {
        // As the document parser says it: the file name after the cause,
        // the position kept.
        if (path && status == QUORVEL_ERR_PARSE) {
            quorvel_last_error_in_file("", path);
        }
        return nullptr;
    }
    quorvel_element* root = quorvel_document_root(doc);
    quorvel_xslt_stylesheet* stylesheet = nullptr;
    if (root && (node_is_xsl(root, "stylesheet") || node_is_xsl(root, "transform"))) {
        stylesheet = xslt_stylesheet_parse_root(doc, root, path);
    } else if (root) {
        bool found = false;
        stylesheet = compile_embedded(doc, root, path, &found);
        // Without an embedded stylesheet the root's own compile says why.
        if (!found) stylesheet = xslt_stylesheet_parse_root(doc, root, path);
    }
    if (!stylesheet) {
        quorvel_document_free(doc);
        return nullptr;
    }
    auto* handle = static_cast<quorvel_xslt*>(xslt_calloc(1, sizeof(quorvel_xslt)));
    if (!handle) {
        xslt_stylesheet_free(stylesheet);
        quorvel_document_free(doc);
        return nullptr;
    }
    handle->stylesheet_doc = doc;
    handle->stylesheet = stylesheet;
    return handle;
}

// A refused allocation anywhere in the compile fails it: a part the
// compiler got around could be missing from the stylesheet.
quorvel_xslt* parse_ex(const char* text, size_t length, const char* path) {
    const size_t failures = quorvel_hooked_alloc_failures();
    quorvel_set_last_error("");
    quorvel_xslt* handle = parse_once(text, length, path);
    if (quorvel_hooked_alloc_failures() != failures) {
        quorvel_xslt_free(handle);
        xslt_report_lost_memory("compiling the stylesheet");
        return nullptr;
    }
    // Steps that stop on a refused allocation leave the message to here.
    const char* message = quorvel_last_error();
    if (!handle && (!message || !message[0])) quorvel_set_last_error("the stylesheet does not compile");
    return handle;
}

}  // namespace

extern "C" {

QUORVEL_API quorvel_xslt* quorvel_xslt_parse(const char* text, size_t length) {
    return parse_ex(text, length, nullptr);
}

QUORVEL_API quorvel_xslt* quorvel_xslt_parse_file(const char* path) {
    if (!path || !*path) {
        quorvel_set_last_error(path ? "empty argument: path" : "NULL argument: path");
        return nullptr;
    }
    size_t length = 0;
    char* text = quorvel_load_file(path, &length);
    if (!text) return nullptr;
    quorvel_xslt* handle = parse_ex(text, length, path);
    std::free(text);
    return handle;
}

QUORVEL_API void quorvel_xslt_free(quorvel_xslt* xslt) {
    if (!xslt) return;
    if (xslt->stylesheet) xslt_free(xslt->stylesheet->output_base);
    xslt_stylesheet_free(xslt->stylesheet);
    quorvel_document_free(xslt->stylesheet_doc);
    xslt_free(xslt);
}

}  // extern "C"

QUORVEL_API quorvel_document* quorvel_xslt_apply(quorvel_xslt* xslt, quorvel_document* source) {
    return quorvel_xslt_apply_params(xslt, source, nullptr, 0);
}

QUORVEL_API quorvel_document* quorvel_xslt_apply_params(quorvel_xslt* xslt, quorvel_document* source,
                                                        const quorvel_xslt_param* params, size_t count) {
    if (!xslt || !source) {
        quorvel_set_last_error(xslt ? "NULL argument: source" : "NULL argument: xslt");
        return nullptr;
    }
    return xslt_apply_run(xslt, source, params, count);
}
