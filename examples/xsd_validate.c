/* Validate a document against an XML Schema and print every error with
   where it stands, as `xmllint --schema` does. */
#include <stdio.h>
#include <string.h>
#include <quorvel.h>

static const char kSchema[] =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
    "  <xs:element name='contacts'>"
    "    <xs:complexType><xs:sequence>"
    "      <xs:element name='person' maxOccurs='unbounded'>"
    "        <xs:complexType>"
    "          <xs:sequence>"
    "            <xs:element name='name' type='xs:string'/>"
    "            <xs:element name='age' type='xs:nonNegativeInteger' minOccurs='0'/>"
    "          </xs:sequence>"
    "          <xs:attribute name='id' type='xs:ID' use='required'/>"
    "        </xs:complexType>"
    "      </xs:element>"
    "    </xs:sequence></xs:complexType>"
    "  </xs:element>"
    "</xs:schema>";

static const char kDocument[] =
    "<contacts>\n"
    "  <person id='p1'><name>Ada</name><age>36</age></person>\n"
    "  <person><name>Alan</name></person>\n"
    "  <person id='p3'><name>Grace</name><age>old</age></person>\n"
    "</contacts>\n";

int main(void) {
    int status = 0;
    quorvel_xsd* schema = quorvel_xsd_compile(kSchema, strlen(kSchema), &status);
    if (!schema || status != 0) {
        /* A schema that does not compile still gives a handle (to free)
           whose message says where and why, "line 3, column 40: ...". */
        fprintf(stderr, "schema refused (%d): %s\n", status,
                schema && quorvel_xsd_error(schema) ? quorvel_xsd_error(schema) : "no schema text");
        quorvel_xsd_free(schema);
        return 1;
    }
    /* Line and column positions are kept by the parse: messages use them. */
    quorvel_document* doc = quorvel_parse_string(kDocument, strlen(kDocument), &status);
    if (!doc) {
        fprintf(stderr, "parse failed: %s\n", quorvel_last_error());
        quorvel_xsd_free(schema);
        return 1;
    }
    int verdict = quorvel_xsd_validate(schema, doc);
    if (verdict == 1) {
        printf("valid\n");
    } else if (verdict == 0) {
        /* Every error of the validation, valid until the next one. */
        size_t count = quorvel_xsd_error_count(schema);
        printf("%zu error(s):\n", count);
        for (size_t i = 0; i < count; i++) printf("  %s\n", quorvel_xsd_error_at(schema, i));
    } else {
        fprintf(stderr, "validation failed: %s\n", quorvel_xsd_error(schema));
    }
    quorvel_document_free(doc);
    quorvel_xsd_free(schema);
    return verdict < 0;
}
