/* Stream a large file of records and pull one field per record in bounded
   memory, twice: with iterparse in mode QUORVEL_ITERPARSE_ROOT_CHILDREN and
   with the pull parser.
       stream_records FILE
   writes FILE first (100,000 <record> elements, each with an id attribute
   and an <amount> child), then reads it back both ways.

   Why mode 0 and not mode 1: mode QUORVEL_ITERPARSE_ROOT_CHILDREN builds
   each child of the root into a document of its own, freed at the next
   call, so memory stays that of the largest record whatever the file's
   size. Mode QUORVEL_ITERPARSE_ALL_ELEMENTS hands out every element of one
   document that keeps growing until the end (children before parents, and
   a parent needs its children), so its memory grows with the file like a
   whole parse. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <quorvel.h>

enum { kRecords = 100000 };

static int write_records(const char* path) {
    FILE* f = fopen(path, "w");
    if (!f) return 0;
    fputs("<?xml version='1.0'?>\n<records>\n", f);
    for (int i = 1; i <= kRecords; i++)
        fprintf(f, "  <record id='r%d'><name>item %d</name><amount>%d.%02d</amount></record>\n", i, i, i % 1000,
                i % 100);
    fputs("</records>\n", f);
    return fclose(f) == 0;
}

/* Each record is a small document of its own, valid until the next call. */
static int with_iterparse(const char* path) {
    quorvel_iterparse* it = quorvel_iterparse_new_file_ex(path, QUORVEL_ITERPARSE_ROOT_CHILDREN);
    if (!it) {
        fprintf(stderr, "iterparse: %s\n", quorvel_last_error());
        return 0;
    }
    long count = 0;
    double total = 0;
    const char* last_id = "";
    char last[32] = "";
    for (quorvel_element* record; (record = quorvel_iterparse_next(it));) {
        count++;
        total += quorvel_element_text_double(quorvel_element_find_child(record, "amount"), 0);
        last_id = quorvel_element_attribute_string(record, "id", "");
        snprintf(last, sizeof last, "%s", last_id); /* the record goes at the next call */
    }
    int ok = quorvel_iterparse_error(it) == NULL;
    if (!ok) fprintf(stderr, "iterparse: %s\n", quorvel_iterparse_error(it));
    quorvel_iterparse_free(it);
    printf("iterparse: %ld records, amounts sum to %.2f, last id %s\n", count, total, last);
    return ok;
}

/* Events one at a time; the file is read in small pieces as they are
   needed, and an event's strings last until the next call. */
static int with_pull(const char* path) {
    quorvel_pull* pull = quorvel_pull_new_file(path);
    if (!pull) {
        fprintf(stderr, "pull: %s\n", quorvel_last_error());
        return 0;
    }
    long count = 0;
    double total = 0;
    int in_amount = 0;
    char amount[64];
    size_t amount_length = 0;
    int ok = 1;
    for (quorvel_pull_event* e; (e = quorvel_pull_next(pull));) {
        if (e->kind == QUORVEL_PULL_START_ELEMENT) {
            if (strcmp(e->name, "record") == 0) count++;
            in_amount = strcmp(e->name, "amount") == 0;
            amount_length = 0;
        } else if (e->kind == QUORVEL_PULL_CHARACTERS && in_amount) {
            /* Character data may come in more than one event. */
            size_t n = e->text_length;
            if (n > sizeof amount - 1 - amount_length) n = sizeof amount - 1 - amount_length;
            memcpy(amount + amount_length, e->text, n);
            amount_length += n;
        } else if (e->kind == QUORVEL_PULL_END_ELEMENT && in_amount) {
            amount[amount_length] = '\0';
            total += strtod(amount, NULL);
            in_amount = 0;
        } else if (e->kind == QUORVEL_PULL_ERROR) {
            fprintf(stderr, "pull: %s\n", e->text);
            ok = 0;
        }
    }
    quorvel_pull_free(pull);
    printf("pull: %ld records, amounts sum to %.2f\n", count, total);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    if (!write_records(argv[1])) {
        perror(argv[1]);
        return 1;
    }
    int ok = with_iterparse(argv[1]) && with_pull(argv[1]);
    remove(argv[1]);
    return ok ? 0 : 1;
}
