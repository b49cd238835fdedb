/* Built as C against the installed header and the shared library only:
   catches a header that does not compile as C or a missing export. */
#include <stdio.h>
#include <string.h>

#include "quorvel.h"

/* Counts failed checks without stopping, so every check runs and the exit status reports whether
   any failed. */
static int failures = 0;
/* Wrapped in do/while(0) so the macro acts as a single statement, even after an unbraced if; on
   failure it prints the file, the line and the condition's own text. */
#define CHECK(cond)                                                    \
    do {                                                               \
        if (!(cond)) {                                                 \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
            failures++;                                                \
        }                                                              \
    } while (0)

int main(void) {
    int major = 0, minor = 0, patch = 0;
    /* All three start at 0, so they are the call's output only if it writes them. */
    quorvel_version_components(&major, &minor, &patch);
    /* The version the build was given (its one source is the project's). */
    CHECK(strcmp(quorvel_version(), QUORVEL_VERSION_STRING) == 0);
    CHECK(major == QUORVEL_VERSION_MAJOR && minor == QUORVEL_VERSION_MINOR && patch == QUORVEL_VERSION_PATCH);
    /* Ties the numeric status -7 to its fixed description. */
    CHECK(strcmp(quorvel_status_string(-7), "I/O error") == 0);

    quorvel_document* doc = quorvel_document_create();
    CHECK(doc != NULL);
    quorvel_node* node = quorvel_document_node(doc);
    CHECK(node != NULL && quorvel_node_get_type(node) == QUORVEL_NODE_DOCUMENT);
    /* A freshly created document has a document node but no root element yet, so the root is NULL. */
    CHECK(quorvel_document_root(doc) == NULL);
    quorvel_document_free(doc);

    /* The exclusive form's prefix list is read only: constant and plain
       lists both pass without a cast in C. */
    {
        static const char text[] = "<r xmlns:p='urn:p'><p:a/></r>";
        static const char* const fixed[] = {"p", NULL};
        const char* plain[] = {"p", NULL};
        int status = 0;
        /* sizeof text - 1 leaves out the terminating NUL, so the length is that of the markup
           alone. */
        quorvel_document* parsed = quorvel_parse_string(text, sizeof text - 1, &status);
        char* a = quorvel_c14n_canonicalize_ex(parsed, NULL, QUORVEL_C14N_EXCLUSIVE, fixed, 0);
        char* b = quorvel_c14n_canonicalize_ex(parsed, NULL, QUORVEL_C14N_EXCLUSIVE, plain, 0);
        /* Both calls must give the same text: the empty p:a is written as a start and end tag,
           with double-quoted attribute values. */
        CHECK(a != NULL && b != NULL && strcmp(a, "<r xmlns:p=\"urn:p\"><p:a></p:a></r>") == 0 && strcmp(a, b) == 0);
        quorvel_free_string(a);
        quorvel_free_string(b);
        quorvel_document_free(parsed);
    }
    /* The named codes mean what the calls answer. */
    {
        static const char text[] = "<r a='1'><b/>t</r>";
        quorvel_document* parsed = quorvel_parse_string(text, sizeof text - 1, NULL);
        /* Each expression is paired with the result type code it must produce; "concat#3" is a
           named function reference, so it yields a function item. */
        static const struct {
            const char* expression;
            int type;
        } types[] = {{"//b", QUORVEL_XPATH_RESULT_SEQUENCE}, {"1 = 1", QUORVEL_XPATH_RESULT_BOOLEAN},
                     {"count(//b)", QUORVEL_XPATH_RESULT_NUMBER}, {"name(/r)", QUORVEL_XPATH_RESULT_STRING},
                     {"concat#3", QUORVEL_XPATH_RESULT_FUNCTION}};
        /* sizeof types / sizeof types[0] is the table's entry count, 5 here. */
        for (size_t i = 0; i < sizeof types / sizeof types[0]; i++) {
            quorvel_xpath_result* r = quorvel_xpath_eval(parsed, NULL, types[i].expression);
            CHECK(r != NULL && quorvel_xpath_result_type(r) == types[i].type);
            quorvel_xpath_result_free(r);
        }
        /* Six items: r, its attribute a, its text node, r again (the parent of b), a string and a
           number. Index 99 is past the end and must still answer OTHER. */
        quorvel_xpath_result* items = quorvel_xpath_eval(parsed, NULL, "(/r, /r/@a, /r/text(), /r/b/.., 'x', 1)");
        CHECK(quorvel_xpath_result_node_kind(items, 0) == QUORVEL_XPATH_ITEM_ELEMENT);
        CHECK(quorvel_xpath_result_node_kind(items, 1) == QUORVEL_XPATH_ITEM_ATTRIBUTE);
        CHECK(quorvel_xpath_result_node_kind(items, 2) == QUORVEL_XPATH_ITEM_TEXT);
        CHECK(quorvel_xpath_result_node_kind(items, 99) == QUORVEL_XPATH_ITEM_OTHER);
        quorvel_xpath_result_free(items);

        /* Status starts at 1, so the OK check shows that the call wrote it. */
        int status = 1;
        quorvel_xpath_result* r = quorvel_xpath_eval_versioned(parsed, NULL, "//b", QUORVEL_XPATH_10, &status);
        CHECK(r != NULL && status == QUORVEL_OK);
        quorvel_xpath_result_free(r);
        /* The "!" simple map operator belongs to XPath 3.x, so under 1.0 the call returns NULL
           with an invalid-argument status, while under 3.1 it succeeds. */
        r = quorvel_xpath_eval_versioned(parsed, NULL, "//b ! name()", QUORVEL_XPATH_10, &status);
        CHECK(r == NULL && status == QUORVEL_ERR_INVALID_ARGUMENT);
        r = quorvel_xpath_eval_versioned(parsed, NULL, "//b ! name()", QUORVEL_XPATH_31, &status);
        CHECK(r != NULL && status == QUORVEL_OK);
        quorvel_xpath_result_free(r);

        /* Serializer methods: an XML document written as HTML and back. */
        quorvel_serialize_ext_options ext = {0, NULL, 0, QUORVEL_SERIALIZE_HTML, 0};
        char* html = quorvel_document_serialize_ext(parsed, NULL, &ext);
        ext.method = QUORVEL_SERIALIZE_BY_KIND;
        char* xml = quorvel_document_serialize_ext(parsed, NULL, &ext);
        /* The HTML method writes the empty b as a start and end tag, while writing by kind keeps
           the XML empty-element tag. */
        CHECK(html != NULL && strstr(html, "<b></b>") != NULL);
        CHECK(xml != NULL && strstr(xml, "<b/>") != NULL);
        quorvel_free_string(html);
        quorvel_free_string(xml);
        quorvel_document_free(parsed);

        /* A comment is outside the plain subset the flat records take. */
        quorvel_sax_records* records = NULL;
        /* 14 is the length of "<!-- c -->" (10) plus "<r/>" (4). */
        CHECK(quorvel_sax_records_parse("<!-- c --><r/>", 14, 0, &records) == QUORVEL_SAX_RECORDS_DECLINED);
        quorvel_sax_records_free(records);
    }
    /* The calling thread's state is cleaned up before the library-wide cleanup. */
    quorvel_thread_cleanup();
    quorvel_explicit_cleanup();
    if (failures == 0) printf("public API check passed\n");
    /* The process exits with 1 if any check failed and 0 otherwise. */
    return failures ? 1 : 0;
}
