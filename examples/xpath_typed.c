/* Evaluate XPath 3.1 expressions and read their results by type:
   numbers, strings, booleans and sequences of nodes or atomic values. */
#include <stdio.h>
#include <string.h>
#include <quorvel.h>

static const char kDocument[] =
    "<shop>"
    "<item name='tea' price='4.50' stock='12'/>"
    "<item name='coffee' price='11' stock='0'/>"
    "<item name='cocoa' price='6.25' stock='3'/>"
    "</shop>";

/* Evaluates one expression with the document node as context and prints its value by result type.
   A sequence lists elements by local name, attributes as name=value and any other item by its text
   value. */
static void show(quorvel_document* doc, const char* expression) {
    printf("%s\n  ", expression);
    quorvel_xpath_result* result = quorvel_xpath_eval(doc, NULL, expression);
    if (!result) {
        /* Evaluation errors land in the document's error text. */
        printf("error: %s\n", quorvel_document_last_error(doc));
        return;
    }
    switch (quorvel_xpath_result_type(result)) {
    case QUORVEL_XPATH_RESULT_NUMBER:
        printf("number %g\n", quorvel_xpath_result_number(result));
        break;
    case QUORVEL_XPATH_RESULT_BOOLEAN:
        printf("boolean %s\n", quorvel_xpath_result_boolean(result) ? "true" : "false");
        break;
    case QUORVEL_XPATH_RESULT_STRING: {
        char* text = quorvel_xpath_result_string(result);
        printf("string \"%s\"\n", text);
        quorvel_free_string(text);
        break;
    }
    case QUORVEL_XPATH_RESULT_SEQUENCE: {
        size_t count = quorvel_xpath_result_count(result);
        printf("sequence of %zu:", count);
        for (size_t i = 0; i < count; i++) {
            switch (quorvel_xpath_result_node_kind(result, i)) {
            case QUORVEL_XPATH_ITEM_ELEMENT: printf(" <%s>", quorvel_xpath_result_node_name(result, i)); break;
            case QUORVEL_XPATH_ITEM_ATTRIBUTE:
                printf(" @%s=%s", quorvel_xpath_result_node_name(result, i), quorvel_xpath_result_node_value(result, i));
                break;
            default: printf(" '%s'", quorvel_xpath_result_node_value(result, i)); break;
            }
        }
        printf("\n");
        break;
    }
    /* The only type code left is QUORVEL_XPATH_RESULT_FUNCTION, a single function item. */
    default:
        printf("function item\n");
        break;
    }
    quorvel_xpath_result_free(result);
}

int main(void) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(kDocument, strlen(kDocument), &status);
    if (!doc) {
        fprintf(stderr, "parse failed: %s\n", quorvel_last_error());
        return 1;
    }
    /* Three items, so this prints number 3. */
    show(doc, "count(//item)");
    /* 4.50 + 11 + 6.25 gives 21.75. */
    show(doc, "sum(//item/@price)");
    /* Only tea (12) and cocoa (3) are in stock, so the joined text is "TEA, COCOA". */
    show(doc, "//item[@stock > 0]/@name ! upper-case(.) => string-join(', ')");
    show(doc, "every $i in //item satisfies $i/@price > 1");
    /* Only coffee has stock 0: a sequence of one element, printed as <item>. */
    show(doc, "//item[@stock = 0]");
    /* Two attributes pass, 11 and 6.25, each printed as @price=value. */
    show(doc, "//item/@price[. > 5]");
    /* Sorting by price descending gives coffee, cocoa, tea as three string items. */
    show(doc, "for $i in //item order by number($i/@price) descending return string($i/@name)");
    /* The map lookup gives the string "dark". */
    show(doc, "let $m := map { 'tea': 'green', 'cocoa': 'dark' } return $m?cocoa");
    show(doc, "concat('only one')");

    /* The version argument: XPath 1.0 mode refuses newer syntax. */
    quorvel_xpath_result* old = quorvel_xpath_eval_versioned(doc, NULL, "//item ! @name", QUORVEL_XPATH_10, &status);
    /* "!" is syntax XPath 1.0 lacks, so status is -5 and the refusal message sits in the thread's
       last error, not in the document's. */
    printf("XPath 1.0 mode: status %d, %s\n", status, quorvel_last_error());
    /* old is NULL after the refusal, which the free ignores. */
    quorvel_xpath_result_free(old);

    quorvel_document_free(doc);
    return 0;
}
