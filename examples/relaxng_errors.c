/* Validate a document with a RELAX NG grammar and print each error with
   its line and column. */
#include <stdio.h>
#include <string.h>
#include <quorvel.h>

static const char kGrammar[] =
    "<grammar xmlns='http://relaxng.org/ns/structure/1.0'>"
    "  <start><ref name='contacts'/></start>"
    "  <define name='contacts'>"
    "    <element name='contacts'><oneOrMore><ref name='person'/></oneOrMore></element>"
    "  </define>"
    "  <define name='person'>"
    "    <element name='person'>"
    "      <attribute name='id'/>"
    "      <element name='name'><text/></element>"
    "      <optional><element name='email'><text/></element></optional>"
    "    </element>"
    "  </define>"
    "</grammar>";

static const char kDocument[] =
    "<contacts>\n"
    "  <person id='p1'><name>Ada</name><email>ada@example.org</email></person>\n"
    "  <person><name>Alan</name></person>\n"
    "  <person id='p3'><email>grace@example.org</email></person>\n"
    "  <phone/>\n"
    "</contacts>\n";

int main(void) {
    int status = 0;
    quorvel_rng* grammar = quorvel_rng_parse(kGrammar, strlen(kGrammar), &status);
    if (!grammar) {
        /* Load errors land in the thread's last error. */
        fprintf(stderr, "grammar refused (%d): %s\n", status, quorvel_last_error());
        return 1;
    }
    quorvel_document* doc = quorvel_parse_string(kDocument, strlen(kDocument), &status);
    if (!doc) {
        fprintf(stderr, "parse failed: %s\n", quorvel_last_error());
        quorvel_rng_free(grammar);
        return 1;
    }
    if (quorvel_rng_validate(grammar, doc)) {
        printf("valid\n");
    } else {
        /* Validation errors land on the handle, valid until its next
           validation or its free. */
        int count = quorvel_rng_error_count(grammar);
        printf("%d error(s):\n", count);
        for (int i = 0; i < count; i++)
            printf("  line %d, column %d: %s\n", quorvel_rng_error_line(grammar, (size_t)i),
                   quorvel_rng_error_column(grammar, (size_t)i), quorvel_rng_error_message(grammar, (size_t)i));
    }
    quorvel_document_free(doc);
    quorvel_rng_free(grammar);
    return 0;
}
