/* Transform a document with a stylesheet into a file, with a parameter, as
   `xsltproc --stringparam title "..." -o OUT STYLESHEET DOCUMENT` does:
       xslt_transform STYLESHEET DOCUMENT OUT TITLE
   then print the file that was written. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <quorvel.h>

/* A string parameter is given as an XPath expression: a quoted literal.
   The quote kind the text does not hold is chosen; text holding both kinds
   is refused here. */
static char* string_literal(const char* text) {
    char quote = strchr(text, '\'') ? '"' : '\'';
    if (quote == '"' && strchr(text, '"')) return NULL;
    size_t n = strlen(text);
    char* literal = malloc(n + 3);
    if (!literal) return NULL;
    literal[0] = quote;
    memcpy(literal + 1, text, n);
    literal[n + 1] = quote;
    literal[n + 2] = '\0';
    return literal;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: %s STYLESHEET DOCUMENT OUT TITLE\n", argv[0]);
        return 2;
    }
    /* Imports and includes are read relative to the stylesheet's file. */
    quorvel_xslt* stylesheet = quorvel_xslt_parse_file(argv[1]);
    if (!stylesheet) {
        fprintf(stderr, "stylesheet refused: %s\n", quorvel_last_error());
        return 1;
    }
    int status = 0;
    quorvel_document* source = quorvel_parse_file(argv[2], &status);
    if (!source) {
        fprintf(stderr, "document refused (%d): %s\n", status, quorvel_last_error());
        quorvel_xslt_free(stylesheet);
        return 1;
    }
    char* title = string_literal(argv[4]);
    if (!title) {
        fprintf(stderr, "the title holds both quote kinds\n");
        quorvel_document_free(source);
        quorvel_xslt_free(stylesheet);
        return 1;
    }
    quorvel_xslt_param params[] = {{"title", title}};
    /* The result serialized as the stylesheet's xsl:output asks. */
    char* text = quorvel_xslt_apply_string_params(stylesheet, source, params, 1);
    free(title);
    quorvel_document_free(source);
    quorvel_xslt_free(stylesheet);
    if (!text) {
        fprintf(stderr, "transform failed: %s\n", quorvel_last_error());
        return 1;
    }
    FILE* out = fopen(argv[3], "w");
    int written = out && fputs(text, out) >= 0;
    if (out && fclose(out) != 0) written = 0;
    if (!written) {
        perror(argv[3]);
        quorvel_free_string(text);
        return 1;
    }
    quorvel_free_string(text);

    /* What the file holds now. */
    size_t length = 0;
    char* back = quorvel_load_file(argv[3], &length);
    if (!back) {
        fprintf(stderr, "%s\n", quorvel_last_error());
        return 1;
    }
    fwrite(back, 1, length, stdout);
    free(back); /* quorvel_load_file's buffer alone is freed with free() */
    return 0;
}
