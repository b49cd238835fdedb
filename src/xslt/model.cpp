// Destructors of the compiled stylesheet and the names of the instruction
// kinds. Everything a compiled record points to is its own, except the
// borrowed mode names, name-bucket keys and `simple_key`, which point into
// templates and patterns freed with them.
#include <cstdlib>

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
    "xsl:map-entry", "xsl:result-document", "xsl:on-empty", "xsl:fallback",
};
static_assert(sizeof(kXsltOpNames) / sizeof(kXsltOpNames[0]) == kXsltOpCount);

namespace {

void free_strings(char** strings, size_t count) {
    if (!strings) return;
    for (size_t i = 0; i < count; ++i) std::free(strings[i]);
    std::free(strings);
}

// A NULL-terminated array and its strings.
void free_terminated(char** strings) {
    if (!strings) return;
    for (char** p = strings; *p; ++p) std::free(*p);
    std::free(strings);
}

void free_attr_items(quorvel_xslt_attr_item* item) {
    while (item) {
        quorvel_xslt_attr_item* next = item->next;
        std::free(item->name);
        std::free(item->value);
        free_instr(item->instr);
        std::free(item);
        item = next;
    }
}

void free_template(quorvel_xslt_template* t) {
    xslt_pattern_free_list(t->patterns);
    xslt_free_instrs(t->body);
    quorvel_xpath_ns_set_free(t->ns_set);
    std::free(t->name);
    for (size_t i = 0; i < t->mode_list_count; ++i) std::free(t->modes[i]);
    std::free(t->modes);
    std::free(t);
}

void free_mode(quorvel_xslt_mode* mode) {
    if (mode->name_buckets) {
        for (size_t i = 0; i < mode->name_bucket_capacity; ++i) std::free(mode->name_buckets[i].templates);
        std::free(mode->name_buckets);
    }
    if (mode->attr_buckets) {
        for (size_t i = 0; i < mode->attr_bucket_capacity; ++i) {
            std::free(mode->attr_buckets[i].key);
            std::free(mode->attr_buckets[i].templates);
        }
        std::free(mode->attr_buckets);
    }
    std::free(mode->generic);
    std::free(mode->templates);
}

}  // namespace

void xslt_pattern_clear(quorvel_xslt_pattern* pattern) {
    quorvel_xpath_compiled_free(pattern->compiled);
    pattern->compiled = nullptr;
    for (int32_t i = 0; i < pattern->step_count; ++i) {
        std::free(pattern->steps[i].name);
        quorvel_xpath_compiled_free(pattern->steps[i].predicate);
    }
    std::free(pattern->steps);
    pattern->steps = nullptr;
    pattern->step_count = 0;
    pattern->steps_usable = 0;
}

void xslt_pattern_free_list(quorvel_xslt_pattern* list) {
    while (list) {
        quorvel_xslt_pattern* next = list->next;
        xslt_pattern_clear(list);
        std::free(list);
        list = next;
    }
}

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
    std::free(instr->name);
    std::free(instr->ns);
    std::free(instr->text);
    std::free(instr->format);
    std::free(instr->letter_value);
    std::free(instr->start_at_avt);
    std::free(instr->regex);
    std::free(instr->regex_flags);
    xslt_type_free(instr->as);
    for (quorvel_xslt_sort_key* key = instr->sorts; key;) {
        quorvel_xslt_sort_key* next = key->next;
        quorvel_xpath_compiled_free(key->select);
        std::free(key->order_avt);
        std::free(key->data_type_avt);
        std::free(key->case_order_avt);
        std::free(key);
        key = next;
    }
    free_attr_items(instr->attrs);
    free_strings(instr->attr_set_names, instr->attr_set_count);
    free_strings(instr->attr_set_uris, instr->attr_set_count);
    std::free(instr->select_attr_name);
    quorvel_xpath_ns_set_free(instr->ns_set);
    free_strings(instr->copy_ns_prefixes, instr->copy_ns_count);
    free_strings(instr->copy_ns_uris, instr->copy_ns_count);
    std::free(instr->copy_default_ns);
    std::free(instr->separator);
    std::free(instr);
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

void xslt_stylesheet_free(quorvel_xslt_stylesheet* s) {
    if (!s) return;
    for (quorvel_xslt_module* m = s->modules; m;) {
        quorvel_xslt_module* next = m->next;
        if (m->owned) quorvel_document_free(m->document);
        std::free(m->base);
        std::free(m);
        m = next;
    }
    std::free(s->named_templates);
    for (size_t i = 0; i < s->mode_count; ++i) free_mode(&s->modes[i]);
    std::free(s->modes);
    if (s->all_modes) free_mode(s->all_modes);
    std::free(s->all_modes);
    for (quorvel_xslt_mode_decl* d = s->mode_decls; d;) {
        quorvel_xslt_mode_decl* next = d->next;
        std::free(d->name);
        std::free(d);
        d = next;
    }
    std::free(s->initial_mode);
    for (quorvel_xslt_template* t = s->templates; t;) {
        quorvel_xslt_template* next = t->next;
        free_template(t);
        t = next;
    }
    for (quorvel_xslt_key_decl* k = s->keys; k;) {
        quorvel_xslt_key_decl* next = k->next;
        std::free(k->name);
        xslt_pattern_clear(&k->match);
        quorvel_xpath_compiled_free(k->use);
        quorvel_xpath_ns_set_free(k->ns_set);
        std::free(k);
        k = next;
    }
    for (quorvel_xslt_accumulator_decl* a = s->accumulators; a;) {
        quorvel_xslt_accumulator_decl* next = a->next;
        for (quorvel_xslt_accumulator_rule* r = a->rules; r;) {
            quorvel_xslt_accumulator_rule* rnext = r->next;
            quorvel_xpath_compiled_free(r->match);
            quorvel_xpath_compiled_free(r->select);
            std::free(r);
            r = rnext;
        }
        quorvel_xpath_compiled_free(a->initial);
        std::free(a->name);
        std::free(a);
        a = next;
    }
    free_strings(s->use_accumulators, s->use_accumulator_count);
    for (quorvel_xslt_function_decl* f = s->functions; f;) {
        quorvel_xslt_function_decl* next = f->next;
        std::free(f->name);
        xslt_free_instrs(f->body);
        std::free(f);
        f = next;
    }
    xslt_free_instrs(s->globals);
    for (quorvel_xslt_output_format* f = s->formats; f;) {
        quorvel_xslt_output_format* next = f->next;
        std::free(f->name);
        xslt_stylesheet_free(f->settings);
        std::free(f);
        f = next;
    }
    free_strings(s->cdata_elements, s->cdata_count);
    std::free(s->encoding);
    std::free(s->output_version);
    std::free(s->html_version);
    std::free(s->doctype_system);
    std::free(s->doctype_public);
    std::free(s->media_type);
    free_terminated(s->cdata_list);
    free_strings(s->use_character_maps, s->use_character_map_count);
    for (quorvel_xslt_attribute_set* set = s->attribute_sets; set;) {
        quorvel_xslt_attribute_set* next = set->next;
        std::free(set->name);
        std::free(set->ns_uri);
        free_attr_items(set->items);
        free_strings(set->used_names, set->used_count);
        free_strings(set->used_uris, set->used_count);
        std::free(set);
        set = next;
    }
    // The strip and preserve arrays share their strings with space_names.
    free_strings(s->space_names, s->space_count);
    std::free(s->strip_space);
    std::free(s->preserve_space);
    std::free(s->space_preserve);
    for (quorvel_xslt_namespace_alias* n = s->namespace_aliases; n;) {
        quorvel_xslt_namespace_alias* next = n->next;
        std::free(n->stylesheet_prefix);
        std::free(n->result_prefix);
        std::free(n->stylesheet_uri);
        std::free(n->result_uri);
        std::free(n);
        n = next;
    }
    for (size_t i = 0; i < s->character_map_count; ++i) {
        quorvel_xslt_character_map* map = &s->character_maps[i];
        std::free(map->name);
        free_strings(map->characters, map->count);
        free_strings(map->strings, map->count);
        free_strings(map->uses, map->use_count);
    }
    std::free(s->character_maps);
    free_strings(s->excluded_prefixes, s->excluded_count);
    free_strings(s->extension_prefixes, s->extension_count);
    for (quorvel_xslt_decimal_format* d = s->decimal_formats; d;) {
        quorvel_xslt_decimal_format* next = d->next;
        std::free(d->name);
        std::free(d->ns_uri);
        std::free(d->local_name);
        std::free(d->decimal_separator);
        std::free(d->grouping_separator);
        std::free(d->infinity);
        std::free(d->nan);
        std::free(d);
        d = next;
    }
    std::free(s);
}
