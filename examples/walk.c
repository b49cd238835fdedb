/* Parse a document and walk it node by node: elements with their
   attributes, text, comments; then a broken document and where its error
   is reported. */
#include <stdio.h>
#include <string.h>
#include <quorvel.h>

static const char kDocument[] =
    "<?xml version='1.0'?>\n"
    "<order id='42' status='open'>\n"
    "  <!-- two lines -->\n"
    "  <line sku='A-1' qty='2'>Pencil</line>\n"
    "  <line sku='B-7' qty='1'>Notebook <em>A5</em></line>\n"
    "</order>\n";

/* Prints node and its following siblings, children indented below. */
static void walk(quorvel_node* node, int depth) {
    for (; node; node = quorvel_node_next_sibling(node)) {
        switch (quorvel_node_get_type(node)) {
        case QUORVEL_NODE_ELEMENT: {
            quorvel_element* element = quorvel_node_as_element(node);
            printf("%*selement %s", depth * 2, "", quorvel_element_name(element));
            for (quorvel_attribute* a = quorvel_element_first_attribute(element); a; a = quorvel_attribute_next(a))
                printf(" %s=\"%s\"", quorvel_attribute_get_name(a), quorvel_attribute_get_value(element, a));
            printf("\n");
            walk(quorvel_node_first_child(node), depth + 1);
            break;
        }
        case QUORVEL_NODE_TEXT: {
            const char* text = quorvel_text_node_get_content(node);
            if (strspn(text, " \t\r\n") < strlen(text)) /* skip indentation */
                printf("%*stext \"%s\"\n", depth * 2, "", text);
            break;
        }
        case QUORVEL_NODE_COMMENT:
            printf("%*scomment \"%s\"\n", depth * 2, "", quorvel_comment_node_get_content(node));
            break;
        default:
            break;
        }
    }
}

int main(void) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(kDocument, strlen(kDocument), &status);
    if (!doc) {
        fprintf(stderr, "parse failed: %s\n", quorvel_last_error());
        return 1;
    }
    walk(quorvel_element_as_node(quorvel_document_root(doc)), 0);

    /* Typed readers: attributes and text as numbers, with a default. */
    quorvel_element* line = quorvel_element_first_child(quorvel_document_root(doc), "line");
    int total = 0;
    for (; line; line = quorvel_element_next_sibling(line, "line"))
        total += quorvel_element_attribute_int(line, "qty", 0);
    printf("items ordered: %d\n", total);
    quorvel_document_free(doc);

    /* A parse failure: NULL, a status, and the message with its line and
       column in the calling thread's last error. */
    static const char kBroken[] = "<order>\n  <line>\n</order>\n";
    doc = quorvel_parse_string(kBroken, strlen(kBroken), &status);
    if (!doc) {
        int line_number = 0, column = 0;
        quorvel_last_error_position(&line_number, &column);
        printf("%s (status %d) at %d:%d: %s\n", quorvel_status_string(status), status, line_number, column,
               quorvel_last_error());
    }
    quorvel_document_free(doc); /* NULL is ignored */
    return 0;
}
