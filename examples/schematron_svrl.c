/* Check a document against Schematron rules and print the SVRL report. */
#include <stdio.h>
#include <string.h>
#include <quorvel.h>

/* The rule fires on each invoice element. Each assert that is false adds a failed-assert to the
   report, and the report adds a successful-report when its test is true. */
static const char kSchema[] =
    "<schema xmlns='http://purl.oclc.org/dsdl/schematron' queryBinding='xslt2'>"
    "  <pattern>"
    "    <rule context='invoice'>"
    "      <assert test='@number'>An invoice has a number.</assert>"
    "      <assert test='sum(line/@amount) = @total'>The total is the sum of the lines.</assert>"
    "      <report test='count(line) &gt; 2'>Long invoice.</report>"
    "    </rule>"
    "  </pattern>"
    "</schema>";

/* No number attribute, so the first assert fails. The amounts sum to 40 + 50 + 5 = 95 against a
   total of 100, so the second fails too, and three lines make count(line) > 2 fire the report. */
static const char kInvoice[] =
    "<invoice total='100'>"
    "<line amount='40'/><line amount='50'/><line amount='5'/>"
    "</invoice>";

int main(void) {
    int status = 0;
    quorvel_schematron* schema = quorvel_schematron_parse(kSchema, strlen(kSchema), &status);
    if (!schema) {
        fprintf(stderr, "schema refused (%d): %s\n", status, quorvel_last_error());
        return 1;
    }
    quorvel_document* invoice = quorvel_parse_string(kInvoice, strlen(kInvoice), &status);
    if (!invoice) {
        fprintf(stderr, "parse failed: %s\n", quorvel_last_error());
        quorvel_schematron_free(schema);
        return 1;
    }
    /* The report is a document of its own, the caller's to free. */
    quorvel_document* svrl = quorvel_schematron_validate(schema, invoice);
    int ok = svrl != NULL;
    if (ok) {
        /* Two spaces per level, no forced XML declaration, and a NULL encoding keeps the
           document's own. */
        quorvel_serialize_options options = {2, 0, NULL};
        char* text = quorvel_document_serialize(svrl, &options);
        printf("%s\n", text);
        quorvel_free_string(text);
        quorvel_document_free(svrl);
    }
    /* A second run of the schema, made even when the first gave no report. Reports do not count
       here, but the two failed asserts do, so this prints "no". */
    printf("valid: %s\n", quorvel_schematron_valid(schema, invoice) ? "yes" : "no");
    quorvel_document_free(invoice);
    quorvel_schematron_free(schema);
    /* The exit status reflects only whether the report could be built, not the validity verdict. */
    return ok ? 0 : 1;
}
