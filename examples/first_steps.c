/*
 * Parses an XML file (the first argument, else books.xml), joins every book title into one
 * comma-separated string with XPath and prints it; the exit status is 0 only when both steps
 * succeed.
 */
#include <stdio.h>
#include <quorvel.h>

int main(int argc, char** argv) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_file(argc > 1 ? argv[1] : "books.xml", &status);
    if (!doc) {
        fprintf(stderr, "%s: %s\n", quorvel_status_string(status), quorvel_last_error());
        return 1;
    }
    quorvel_xpath_result* result = quorvel_xpath_eval(doc, NULL, "string-join(//book/title, ', ')");
    int ok = result != NULL;
    if (!ok) fprintf(stderr, "XPath error: %s\n", quorvel_document_last_error(doc));
    char* text = quorvel_xpath_result_string(result); /* "" for no result */
    printf("%s\n", text);
    quorvel_free_string(text);
    /* Reached even when evaluation failed: result is then NULL, which the free ignores. */
    quorvel_xpath_result_free(result);
    quorvel_document_free(doc);
    return ok ? 0 : 1;
}
