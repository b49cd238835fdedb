// Destructors of the compiled stylesheet and the names of the instruction
// kinds. Everything a compiled record points to is its own, except the
// borrowed mode names, name-bucket keys and `simple_key`, which point into
// templates and patterns freed with them.
#include <cstdlib>
#include <cstring>

#include "xslt/xslt.h"

// ORDER: quorvel_xslt_op
const char* const kXsltOpNames[kXsltOpCount] = {
    "literal result element", "xsl:text", "xsl:value-of", "xsl:sequence", "xsl:for-each", "xsl:if",
    "xsl:choose", "xsl:when", "xsl:otherwise", "xsl:variable", "xsl:with-param", "xsl:call-template",
    "xsl:apply-templates", "xsl:copy-of", "xsl:copy", "xsl:element", "xsl:attribute", "xsl:comment",
    "xsl:processing-instruction", "xsl:message", "xsl:number", "attribute set reference", "xsl:apply-imports",
    "func:result", "xsl:iterate", "xsl:next-iteration", "xsl:break", "xsl:for-each-group", "xsl:evaluate",
    "xsl:analyze-string", "xsl:matching-substring", "xsl:non-matching-substring", "xsl:try", "xsl:catch",
    "xsl:on-non-empty", "xsl:where-populated", "xsl:next-match", "xsl:fork", "xsl:namespace", "xsl:document",
    "xsl:on-completion", "xsl:merge", "xsl:merge-source", "xsl:merge-key", "xsl:merge-action", "xsl:map",
    "xsl:map-entry", "xsl:result-document", "xsl:on-empty", "xsl:fallback", "xsl:assert",
};
// The table is indexed by instruction kind (fail_at in nodes.cpp reads kXsltOpNames[instr->kind]),
// so its length must equal kXsltOpCount; adding a kind without a name here fails to compile.
static_assert(sizeof(kXsltOpNames) / sizeof(kXsltOpNames[0]) == kXsltOpCount);

namespace {

// The walk is bounded by the count the record keeps beside the array, not by a terminator. A null
// array frees nothing, so records that never filled one are handled too.
void free_strings(char** strings, size_t count) {
    if (!strings) return;
    for (size_t i = 0; i < count; ++i) xslt_free(strings[i]);
    xslt_free(strings);
}

// A NULL-terminated array and its strings.
void free_terminated(char** strings) {
    if (!strings) return;
    for (char** p = strings; *p; ++p) xslt_free(*p);
    xslt_free(strings);
}

// next is read before the item is freed, since the item's memory is gone after xslt_free. Each
// member's instr goes through free_instr, which returns at once for null.
void free_attr_items(quorvel_xslt_attr_item* item) {
    while (item) {
        quorvel_xslt_attr_item* next = item->next;
        xslt_free(item->name);
        xslt_free(item->value);
        free_instr(item->instr);
        xslt_free(item);
        item = next;
    }
}

// The modes array holds mode_list_count name strings owned by the template. Mode records borrow
// these names, so free_mode never frees them.
void free_template(quorvel_xslt_template* t) {
    xslt_pattern_free_list(t->patterns);
    xslt_free_instrs(t->body);
    quorvel_xpath_ns_set_free(t->ns_set);
    quorvel_xpath_ns_set_free(t->context_ns_set);
    quorvel_xpath_compiled_free(t->context_check);
    xslt_free(t->name);
    for (size_t i = 0; i < t->mode_list_count; ++i) xslt_free(t->modes[i]);
    xslt_free(t->modes);
    xslt_free(t);
}

// Only the bucket arrays and the arrays of template pointers are freed here. The templates
// themselves belong to the stylesheet's template list, and the mode record itself is freed by its
// caller. Name-bucket keys are borrowed, so only attribute-bucket keys are freed.
void free_mode(quorvel_xslt_mode* mode) {
    if (mode->name_buckets) {
        for (size_t i = 0; i < mode->name_bucket_capacity; ++i) xslt_free(mode->name_buckets[i].templates);
        xslt_free(mode->name_buckets);
    }
    if (mode->attr_buckets) {
        for (size_t i = 0; i < mode->attr_bucket_capacity; ++i) {
            xslt_free(mode->attr_buckets[i].key);
            xslt_free(mode->attr_buckets[i].templates);
        }
        xslt_free(mode->attr_buckets);
    }
    xslt_free(mode->generic);
    xslt_free(mode->templates);
}

}  // namespace

// Pointers and counts are reset as well as freed, so a pattern embedded in another record (a key's
// match) is left empty and consistent rather than dangling. Clearing it a second time frees
// nothing again.
void xslt_pattern_clear(quorvel_xslt_pattern* pattern) {
    quorvel_xpath_compiled_free(pattern->compiled);
    pattern->compiled = nullptr;
    for (int32_t i = 0; i < pattern->step_count; ++i) {
        xslt_free(pattern->steps[i].name);
        quorvel_xpath_compiled_free(pattern->steps[i].predicate);
    }
    xslt_free(pattern->steps);
    pattern->steps = nullptr;
    pattern->step_count = 0;
    pattern->steps_usable = 0;
}

// For separately allocated patterns chained by next: each is cleared, then its own memory goes.
void xslt_pattern_free_list(quorvel_xslt_pattern* list) {
    while (list) {
        quorvel_xslt_pattern* next = list->next;
        xslt_pattern_clear(list);
        xslt_free(list);
        list = next;
    }
}

// A null instruction is accepted, which lets callers pass optional members such as an
// accumulator's type. Children and sort-key content recurse through xslt_free_instrs, so the depth
// follows instruction nesting. The attribute-set names and URIs share attr_set_count as their
// length.
void free_instr(quorvel_xslt_instr* instr) {
    if (!instr) return;
    xslt_free_instrs(instr->children);
    quorvel_xpath_compiled_free(instr->test);
    quorvel_xpath_compiled_free(instr->select);
    quorvel_xpath_compiled_free(instr->group_by);
    quorvel_xpath_compiled_free(instr->context_item);
    quorvel_xpath_compiled_free(instr->value);
    quorvel_xpath_compiled_free(instr->count_expr);
    quorvel_xpath_compiled_free(instr->from);
    xslt_pattern_free_list(instr->group_starting);
    xslt_pattern_free_list(instr->group_ending);
    xslt_free(instr->name);
    xslt_free(instr->xpath_default_ns);
    xslt_free(instr->ns);
    xslt_free(instr->text);
    xslt_free(instr->format);
    xslt_free(instr->letter_value);
    xslt_free(instr->start_at_avt);
    xslt_free(instr->grouping_separator_text);
    xslt_free(instr->grouping_size_avt);
    xslt_free(instr->regex);
    xslt_free(instr->regex_flags);
    xslt_type_free(instr->as);
    for (quorvel_xslt_sort_key* key = instr->sorts; key;) {
        quorvel_xslt_sort_key* next = key->next;
        quorvel_xpath_compiled_free(key->select);
        xslt_free(key->order_avt);
        xslt_free(key->data_type_avt);
        xslt_free(key->case_order_avt);
        xslt_free(key->collation);
        xslt_free(key->lang_avt);
        xslt_free_instrs(key->content);
        xslt_free(key);
        key = next;
    }
    free_attr_items(instr->attrs);
    free_strings(instr->attr_set_names, instr->attr_set_count);
    free_strings(instr->attr_set_uris, instr->attr_set_count);
    xslt_free(instr->select_attr_name);
    // instr->ns_set is shared: the stylesheet frees it.
    free_strings(instr->copy_ns_prefixes, instr->copy_ns_count);
    free_strings(instr->copy_ns_uris, instr->copy_ns_count);
    xslt_free(instr->copy_default_ns);
    xslt_free(instr->separator);
    xslt_free(instr);
}

// Iterative along `next`, so a long sequence costs no stack; nesting depth
// is bounded by the compiler.
void xslt_free_instrs(quorvel_xslt_instr* list) {
    while (list) {
        quorvel_xslt_instr* next = list->next;
        free_instr(list);
        list = next;
    }
}

// The shared namespace sets go first. Instructions point at them without owning them, and
// free_instr never touches ns_set, so nothing frees them twice.
void xslt_stylesheet_free(quorvel_xslt_stylesheet* s) {
    if (!s) return;
    for (size_t i = 0; i < s->shared_ns_set_count; i++) quorvel_xpath_ns_set_free(s->shared_ns_sets[i]);
    xslt_free(s->shared_ns_sets);
    for (quorvel_xslt_module* m = s->modules; m;) {
        quorvel_xslt_module* next = m->next;
        // A module's document is freed only when the module owns it; otherwise it belongs to
        // whoever supplied it.
        if (m->owned) quorvel_document_free(m->document);
        xslt_free(m->base);
        xslt_free(m->base_uri);
        xslt_free(m);
        m = next;
    }
    xslt_free(s->named_templates);
    for (size_t i = 0; i < s->mode_count; ++i) free_mode(&s->modes[i]);
    xslt_free(s->modes);
    // all_modes is a single mode allocated on its own: its contents are freed through free_mode,
    // then the record itself.
    if (s->all_modes) free_mode(s->all_modes);
    xslt_free(s->all_modes);
    for (quorvel_xslt_mode_decl* d = s->mode_decls; d;) {
        quorvel_xslt_mode_decl* next = d->next;
        xslt_free(d->name);
        xslt_free(d);
        d = next;
    }
    xslt_free(s->initial_mode);
    for (quorvel_xslt_template* t = s->templates; t;) {
        quorvel_xslt_template* next = t->next;
        free_template(t);
        t = next;
    }
    for (quorvel_xslt_key_decl* k = s->keys; k;) {
        quorvel_xslt_key_decl* next = k->next;
        xslt_free(k->name);
        xslt_pattern_clear(&k->match);
        quorvel_xpath_compiled_free(k->use);
        xslt_free_instrs(k->body);
        quorvel_xpath_ns_set_free(k->ns_set);
        xslt_free(k);
        k = next;
    }
    for (quorvel_xslt_accumulator_decl* a = s->accumulators; a;) {
        quorvel_xslt_accumulator_decl* next = a->next;
        for (quorvel_xslt_accumulator_rule* r = a->rules; r;) {
            quorvel_xslt_accumulator_rule* rnext = r->next;
            quorvel_xpath_compiled_free(r->match);
            quorvel_xpath_compiled_free(r->select);
            xslt_free_instrs(r->content);
            xslt_free(r);
            r = rnext;
        }
        quorvel_xpath_compiled_free(a->initial);
        if (a->type) free_instr(a->type);
        xslt_free(a->name);
        xslt_free(a);
        a = next;
    }
    free_strings(s->use_accumulators, s->use_accumulator_count);
    free_strings(s->declared_functions, s->declared_function_count);
    for (quorvel_xslt_function_decl* f = s->functions; f;) {
        quorvel_xslt_function_decl* next = f->next;
        xslt_free(f->name);
        xslt_free_instrs(f->body);
        xslt_free(f);
        f = next;
    }
    xslt_free_instrs(s->globals);
    for (quorvel_xslt_output_format* f = s->formats; f;) {
        quorvel_xslt_output_format* next = f->next;
        xslt_free(f->name);
        // A format's settings is itself a stylesheet record, freed by calling this function again,
        // so the formats of that record are freed too.
        xslt_stylesheet_free(f->settings);
        xslt_free(f);
        f = next;
    }
    free_strings(s->cdata_elements, s->cdata_count);
    xslt_free(s->encoding);
    xslt_free(s->output_version);
    xslt_free(s->html_version);
    xslt_free(s->doctype_system);
    xslt_free(s->doctype_public);
    xslt_free(s->media_type);
    xslt_free(s->method_other);
    xslt_free(s->item_separator);
    xslt_free(s->normalization_form);
    xslt_free(s->parameter_document);
    free_strings(s->suppress_elements, s->suppress_count);
    // Unlike the counted cdata_elements, this list ends at a null entry.
    free_terminated(s->cdata_list);
    free_strings(s->use_character_maps, s->use_character_map_count);
    for (quorvel_xslt_attribute_set* set = s->attribute_sets; set;) {
        quorvel_xslt_attribute_set* next = set->next;
        xslt_free(set->name);
        xslt_free(set->ns_uri);
        free_attr_items(set->items);
        free_strings(set->used_names, set->used_count);
        free_strings(set->used_uris, set->used_count);
        xslt_free(set);
        set = next;
    }
    // The strip and preserve arrays share their strings with space_names.
    free_strings(s->space_names, s->space_count);
    xslt_free(s->strip_space);
    xslt_free(s->preserve_space);
    xslt_free(s->space_preserve);
    xslt_free(s->space_rank);
    for (quorvel_xslt_namespace_alias* n = s->namespace_aliases; n;) {
        quorvel_xslt_namespace_alias* next = n->next;
        xslt_free(n->stylesheet_prefix);
        xslt_free(n->result_prefix);
        xslt_free(n->stylesheet_uri);
        xslt_free(n->result_uri);
        xslt_free(n);
        n = next;
    }
    for (size_t i = 0; i < s->character_map_count; ++i) {
        quorvel_xslt_character_map* map = &s->character_maps[i];
        xslt_free(map->name);
        free_strings(map->characters, map->count);
        free_strings(map->strings, map->count);
        free_strings(map->uses, map->use_count);
    }
    xslt_free(s->character_maps);
    free_strings(s->excluded_prefixes, s->excluded_count);
    free_strings(s->extension_prefixes, s->extension_count);
    for (quorvel_xslt_decimal_format* d = s->decimal_formats; d;) {
        quorvel_xslt_decimal_format* next = d->next;
        xslt_free(d->name);
        xslt_free(d->ns_uri);
        xslt_free(d->local_name);
        xslt_free(d->decimal_separator);
        xslt_free(d->grouping_separator);
        xslt_free(d->infinity);
        xslt_free(d->nan);
        // signs is a fixed-size array inside the record, so every slot is freed whether or not it
        // was set.
        for (char* sign : d->signs) xslt_free(sign);
        xslt_free(d);
        d = next;
    }
    xslt_free(s);
}

// Checks the value against one of two word lists after dropping surrounding blanks; matching is
// exact and case-sensitive. For example, " yes\n" with yes=true gives true, while "Yes" gives
// false. A null value gives false. A value that is neither yes nor no gives false for both calls,
// so asking twice tells an invalid value from either answer.
bool xslt_boolean_says(const char* value, bool yes) {
    if (!value) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (blank(*value)) value++;
    // Only the length shrinks for trailing blanks; the caller's string is never written.
    size_t n = std::strlen(value);
    while (n && blank(value[n - 1])) n--;
    static const char* const kYes[] = {"yes", "true", "1"};
    static const char* const kNo[] = {"no", "false", "0"};
    for (const char* word : yes ? kYes : kNo)
        if (std::strlen(word) == n && !std::strncmp(value, word, n)) return true;
    return false;
}

// Only the codepoint collation is known here; the URI is compared after the same blank trimming as
// xslt_boolean_says.
bool xslt_collation_known(const char* uri) {
    if (!uri) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (blank(*uri)) uri++;
    size_t n = std::strlen(uri);
    while (n && blank(uri[n - 1])) n--;
    static const char kCodepoint[] = "http://www.w3.org/2005/xpath-functions/collation/codepoint";
    // sizeof counts the terminator, hence the minus one. An exact length match keeps a longer URI
    // that merely starts with this one from passing.
    return n == sizeof kCodepoint - 1 && !std::strncmp(uri, kCodepoint, n);
}

// uris is a blank-separated list. For "  foo <codepoint URI>", the token "foo" is unknown and the
// next token matches, so the result is true. An empty or all-blank list gives false.
bool xslt_default_collation_ok(const char* uris) {
    // A list: the first one supported is the default; none is an error.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    for (const char* p = uris; *p;) {
        while (blank(*p)) p++;
        const char* start = p;
        while (*p && !blank(*p)) p++;
        // An empty token can only mean the blanks ran to the end of the string.
        if (p == start) break;
        char one[128];
        size_t n = static_cast<size_t>(p - start);
        // p has already moved past this token, so the loop still advances. A token of 128 bytes or
        // more is longer than the codepoint URI, so skipping it loses no match.
        if (n >= sizeof one) continue;
        std::memcpy(one, start, n);
        one[n] = '\0';
        if (xslt_collation_known(one)) return true;
    }
    return false;
}
