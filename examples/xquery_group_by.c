/* Run an XQuery FLWOR expression with group by and read its results. */
#include <stdio.h>
#include <string.h>
#include <quorvel.h>

static const char kSales[] =
    "<sales>"
    "<sale region='north' amount='120'/>"
    "<sale region='south' amount='80'/>"
    "<sale region='north' amount='30'/>"
    "<sale region='east' amount='55'/>"
    "<sale region='south' amount='45'/>"
    "</sales>";

/* After group by, $sale holds every sale of its region. Totals are north 120 + 30 = 150, south 80
   + 45 = 125 and east 55, so the lines come out in that order with counts 2, 2 and 1. */
static const char kQuery[] =
    "for $sale in //sale\n"
    "let $region := string($sale/@region)\n"
    "group by $region\n"
    "order by sum($sale/@amount) descending\n"
    "return $region || ': ' || count($sale) || ' sales, ' || sum($sale/@amount)";

int main(void) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_string(kSales, strlen(kSales), &status);
    if (!doc) {
        fprintf(stderr, "parse failed: %s\n", quorvel_last_error());
        return 1;
    }
    /* Parsed once, evaluated any number of times. */
    quorvel_xquery* query = quorvel_xquery_parse(kQuery, strlen(kQuery));
    if (!query) {
        fprintf(stderr, "query refused: %s\n", quorvel_last_error());
        quorvel_document_free(doc);
        return 1;
    }
    /* A NULL context makes the root element the context item; //sale still searches the whole
       tree. */
    quorvel_xpath_result* result = quorvel_xquery_eval(query, doc, NULL);
    int ok = result != NULL;
    if (!ok) {
        /* XQuery errors land in the thread's last error. */
        fprintf(stderr, "query failed: %s\n", quorvel_last_error());
    } else {
        /* Each group returns one string, read by index as an atomic value's text. */
        for (size_t i = 0; i < quorvel_xpath_result_count(result); i++)
            printf("%s\n", quorvel_xpath_result_node_value(result, i));
    }
    /* Reached also after a failed evaluation, when result is NULL, which the free ignores. */
    quorvel_xpath_result_free(result);
    quorvel_xquery_free(query);
    quorvel_document_free(doc);
    return ok ? 0 : 1;
}
