/* Parse HTML5 (tag soup included) and list its links with their text. */
#include <stdio.h>
#include <string.h>
#include <quorvel.h>

static const char kPage[] =
    "<!DOCTYPE html><title>Links</title>"
    "<p>See <a href='/docs/'>the manual</a> and <a href=https://example.org/faq>FAQ</a>"
    "<ul><li><a href='#top'>back <b>up</li><li><a name=anchor>no href</a></ul>";

int main(void) {
    int status = 0;
    quorvel_document* doc = quorvel_parse_html_string(kPage, strlen(kPage), &status);
    if (!doc) {
        fprintf(stderr, "HTML parse failed: %s\n", quorvel_status_string(status));
        return 1;
    }
    /* HTML elements are in no namespace: plain names match them. */
    quorvel_xpath_result* links = quorvel_xpath_eval(doc, NULL, "//a[@href]");
    if (!links) {
        fprintf(stderr, "XPath error: %s\n", quorvel_document_last_error(doc));
        quorvel_document_free(doc);
        return 1;
    }
    for (size_t i = 0; i < quorvel_xpath_result_count(links); i++) {
        quorvel_element* a = quorvel_xpath_result_get(links, i);
        printf("%-28s %s\n", quorvel_element_attribute(a, "href"), quorvel_element_text(quorvel_element_as_node(a)));
    }
    quorvel_xpath_result_free(links);

    /* The repaired tree, written back as HTML. */
    char* html = quorvel_document_serialize(doc, NULL);
    printf("%s\n", html);
    quorvel_free_string(html);
    quorvel_document_free(doc);
    return 0;
}
