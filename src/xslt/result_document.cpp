// xsl:result-document: content written into a document of its own and
// saved as a file below the caller's output base. Hrefs are confined to
// that folder: absolute ones, URI schemes and ".." segments are refused,
// folders are made and files opened one level at a time relative to the
// base without following symbolic links, and each href is written once per
// run. Every refusal or failure to write fails the run with its reason.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dom/dom.h"
#include "output/output.h"
#include "xslt/xslt.h"

namespace {

// The href as a path relative to the base: segments joined by single
// slashes, "." segments dropped. NULL with *why set when it is refused (or
// memory ran out).
char* normalize_href(const char* href, const char** why) {
    *why = nullptr;
    if (href[0] == '/' || href[0] == '\\') {
        *why = "an absolute path is not allowed";
        return nullptr;
    }
    for (const char* p = href; *p && *p != '/'; p++) {
        if (*p == ':') {
            *why = "an href with a URI scheme or drive is not allowed";
            return nullptr;
        }
    }
    size_t n = std::strlen(href);
    char* out = static_cast<char*>(xslt_alloc(n + 1));
    if (!out) {
        *why = "out of memory";
        return nullptr;
    }
    size_t length = 0;
    const char* p = href;
    while (*p) {
        const char* end = std::strchr(p, '/');
        size_t seg = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (seg == 2 && p[0] == '.' && p[1] == '.') {
            xslt_free(out);
            *why = "a \"..\" segment is not allowed";
            return nullptr;
        }
        if (std::memchr(p, '\\', seg)) {
            xslt_free(out);
            *why = "a backslash is not allowed";
            return nullptr;
        }
        if (seg && !(seg == 1 && p[0] == '.')) {
            if (length) out[length++] = '/';
            std::memcpy(out + length, p, seg);
            length += seg;
        }
        p += seg;
        if (*p == '/') p++;
    }
    out[length] = '\0';
    if (!length || href[n - 1] == '/') {
        xslt_free(out);
        *why = "it names no file";
        return nullptr;
    }
    return out;
}

bool already_written(const quorvel_xslt_transform* t, const char* path) {
    for (size_t i = 0; i < t->written_count; i++)
        if (!std::strcmp(t->written_hrefs[i], path)) return true;
    return false;
}

// Takes path over; false when memory ran out (path freed).
bool remember(quorvel_xslt_transform* t, char* path) {
    if (t->written_count == t->written_capacity) {
        size_t capacity = t->written_capacity ? t->written_capacity * 2 : 8;
        auto* grown = static_cast<char**>(xslt_realloc(t->written_hrefs, t->written_count * sizeof(char*), capacity * sizeof(char*)));
        if (!grown) {
            xslt_free(path);
            return false;
        }
        t->written_hrefs = grown;
        t->written_capacity = capacity;
    }
    t->written_hrefs[t->written_count++] = path;
    return true;
}

bool write_all(int fd, const char* text, size_t n) {
    while (n) {
        ssize_t w = write(fd, text, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// What write_confined answers for a target that exists and is not a
// regular file.
constexpr int kNotRegularFile = -1;

// Writes text to path (normalized, relative) below base; 0, the errno or
// kNotRegularFile.
int write_confined(const char* base, char* path, const char* text) {
    int dir = open(base, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    char* segment = path;
    for (char* slash; (slash = std::strchr(segment, '/')); segment = slash + 1) {
        *slash = '\0';
        if (mkdirat(dir, segment, 0755) != 0 && errno != EEXIST) {
            int e = errno;
            *slash = '/';
            close(dir);
            return e;
        }
        int next = openat(dir, segment, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int e = errno;
        *slash = '/';
        close(dir);
        if (next < 0) return e;
        dir = next;
    }
    // Only a regular file is written: an existing pipe would block the run
    // until a reader came (O_NONBLOCK refuses that open at once), a device
    // is no output file. The type is checked before and after the open.
    struct stat info;
    if (fstatat(dir, segment, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)) {
        close(dir);
        return kNotRegularFile;
    }
    int fd = openat(dir, segment, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    int e = errno;
    close(dir);
    if (fd < 0) return e == ENXIO ? kNotRegularFile : e;
    e = fstat(fd, &info) != 0 ? errno : !S_ISREG(info.st_mode) ? kNotRegularFile : ftruncate(fd, 0) != 0 ? errno : 0;
    if (e) {
        close(fd);
        return e;
    }
    bool ok = write_all(fd, text, std::strlen(text));
    e = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    return ok ? 0 : (e ? e : EIO);
}

// The output settings of one xsl:result-document: the stylesheet's output
// fields replaced by those of format= and then of its own attributes. It
// borrows every string; `owned` keeps those evaluated here.
struct result_settings {
    quorvel_xslt_stylesheet view;
    char* owned[40] = {};  // room for every attribute the instruction may carry
    size_t owned_count = 0;
    // use-character-maps: the names, expanded, in one block after the
    // pointers to them.
    char** maps = nullptr;
    char** cdata = nullptr;     // cdata-section-elements, the same way
    char** suppress = nullptr;  // suppress-indentation, the same way
    result_settings() = default;
    result_settings(const result_settings&) = delete;
    result_settings& operator=(const result_settings&) = delete;
    ~result_settings() {
        for (size_t i = 0; i < owned_count; i++) std::free(owned[i]);
        xslt_free(maps);
        xslt_free(cdata);
        xslt_free(suppress);
    }
};

void take_output_fields(quorvel_xslt_stylesheet* to, const quorvel_xslt_stylesheet* from) {
    to->method_text = from->method_text;
    to->method_html = from->method_html;
    to->method_xhtml = from->method_xhtml;
    to->omit_content_type = from->omit_content_type;
    to->uri_attributes_as_is = from->uri_attributes_as_is;
    to->method_given = from->method_given;
    to->indent = from->indent;
    to->cdata_elements = from->cdata_elements;
    to->cdata_count = from->cdata_count;
    to->cdata_list = from->cdata_list;
    to->omit_xml_declaration = from->omit_xml_declaration;
    to->encoding = from->encoding;
    to->output_version = from->output_version;
    to->html_version = from->html_version;
    to->doctype_system = from->doctype_system;
    to->doctype_public = from->doctype_public;
    to->standalone = from->standalone;
    to->media_type = from->media_type;
    to->method_other = from->method_other;
    to->byte_order_mark = from->byte_order_mark;
    to->undeclare_prefixes = from->undeclare_prefixes;
    to->item_separator = from->item_separator;
    to->normalization_form = from->normalization_form;
    to->parameter_document = from->parameter_document;
    to->suppress_elements = from->suppress_elements;
    to->suppress_count = from->suppress_count;
    to->use_character_maps = from->use_character_maps;
    to->use_character_map_count = from->use_character_map_count;
}

// yes, true or 1, blanks around it allowed.
bool yes(const char* v) {
    while (*v == ' ' || *v == '\t' || *v == '\n' || *v == '\r') ++v;
    size_t n = std::strlen(v);
    while (n && (v[n - 1] == ' ' || v[n - 1] == '\t' || v[n - 1] == '\n' || v[n - 1] == '\r')) --n;
    for (const char* word : {"yes", "true", "1"})
        if (std::strlen(word) == n && !std::strncmp(v, word, n)) return true;
    return false;
}

// A format= value as {uri}local (as written when it has no prefix); a
// prefix bound nowhere gives the empty URI.
void expand_format_name(const quorvel_xslt_instr* instr, const char* value, char* out, size_t size) {
    while (*value == ' ' || *value == '\t' || *value == '\n' || *value == '\r') ++value;
    size_t n = std::strlen(value);
    while (n && (value[n - 1] == ' ' || value[n - 1] == '\t' || value[n - 1] == '\n' || value[n - 1] == '\r')) --n;
    if (n > 2 && value[0] == 'Q' && value[1] == '{') {
        // Q{}local is in no namespace: the local name alone, as written
        // unprefixed.
        if (value[2] == '}') std::snprintf(out, size, "%.*s", static_cast<int>(n - 3), value + 3);
        else std::snprintf(out, size, "%.*s", static_cast<int>(n - 1), value + 1);
        return;
    }
    const char* colon = static_cast<const char*>(std::memchr(value, ':', n));
    if (!colon) {
        std::snprintf(out, size, "%.*s", static_cast<int>(n), value);
        return;
    }
    size_t prefix_length = static_cast<size_t>(colon - value);
    const char* uri = "";
    const quorvel_xpath_ns_set* set = instr->ns_set;
    for (size_t i = 0; set && i < set->count; i++)
        if (set->prefixes[i] && std::strlen(set->prefixes[i]) == prefix_length &&
            !std::memcmp(set->prefixes[i], value, prefix_length))
            uri = set->uris[i] ? set->uris[i] : "";
    std::snprintf(out, size, "{%s}%.*s", uri, static_cast<int>(n - prefix_length - 1), colon + 1);
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next name of a white-space separated list at *p, its length in *n;
// NULL at the end. *p moves past it.
const char* next_list_name(const char** p, size_t* n) {
    while (blank(**p)) ++*p;
    if (!**p) return nullptr;
    const char* start = *p;
    *n = 0;
    while (start[*n] && !blank(start[*n])) ++*n;
    *p = start + *n;
    return start;
}

// use-character-maps of xsl:result-document: the maps named, each of which
// must exist, join those of the output definition it writes by (the one
// format= names, or the stylesheet's), after them: where both map a
// character, the instruction's map wins. False when the run failed.
bool read_character_maps(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, const char* value,
                         result_settings* r) {
    // An expanded name is at most the written one, "{}" and the URI.
    constexpr size_t kExtra = 3 + 512;
    size_t bytes = 0, count = 0, n = 0;
    for (const char* p = value; next_list_name(&p, &n);) {
        bytes += n + kExtra;
        ++count;
    }
    char** const inherited = r->view.use_character_maps;
    const size_t inherited_count = inherited ? r->view.use_character_map_count : 0;
    const size_t total = inherited_count + count;
    auto** block = static_cast<char**>(xslt_alloc((total ? total : 1) * sizeof(char*) + bytes));
    if (!block) {
        xslt_fail_memory(t, "out of memory in xsl:result-document");
        return false;
    }
    // The inherited names belong to the stylesheet.
    for (size_t i = 0; i < inherited_count; i++) block[i] = inherited[i];
    xslt_free(r->maps);
    r->maps = block;
    char* at = reinterpret_cast<char*>(block + (total ? total : 1));
    size_t i = inherited_count;
    const char* p = value;
    while (const char* name = next_list_name(&p, &n)) {
        char written[512];
        std::snprintf(written, sizeof written, "%.*s", static_cast<int>(n < 511 ? n : 511), name);
        expand_format_name(instr, written, at, n + kExtra);
        bool found = false;
        for (size_t m = 0; m < t->stylesheet->character_map_count && !found; m++)
            found = !std::strcmp(t->stylesheet->character_maps[m].name, at);
        if (!found) {
            xslt_fail(t, "XTSE1590: no xsl:character-map is named %.80s", written);
            return false;
        }
        r->maps[i++] = at;
        at += std::strlen(at) + 1;
    }
    r->view.use_character_maps = r->maps;
    r->view.use_character_map_count = total;
    return true;
}

// cdata-section-elements or suppress-indentation of xsl:result-document:
// each name as its expanded name Q{uri}local (an unprefixed one in the
// default namespace in scope), after the names the output definition gives
// (the two lists are joined). Replaces *block and the view's list; false
// when the run failed.
bool read_element_names(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, const char* value, char*** block,
                        char*** names, size_t* names_count) {
    const char* default_ns = instr->ns ? instr->ns : "";
    const size_t extra = 4 + 512 + std::strlen(default_ns);
    size_t bytes = 0, count = 0, n = 0;
    for (const char* p = value; next_list_name(&p, &n);) {
        bytes += n + extra;
        ++count;
    }
    char** const inherited = *names;
    const size_t inherited_count = inherited ? *names_count : 0;
    const size_t total = inherited_count + count;
    auto** list = static_cast<char**>(xslt_alloc((total ? total : 1) * sizeof(char*) + bytes));
    if (!list) {
        xslt_fail_memory(t, "out of memory in xsl:result-document");
        return false;
    }
    // The inherited names belong to the stylesheet or to an earlier block
    // (kept until the settings go).
    for (size_t i = 0; i < inherited_count; i++) list[i] = inherited[i];
    char* at = reinterpret_cast<char*>(list + (total ? total : 1));
    size_t i = inherited_count;
    const char* p = value;
    while (const char* name = next_list_name(&p, &n)) {
        const size_t room = n + extra;
        const char* colon = static_cast<const char*>(std::memchr(name, ':', n));
        if (n > 2 && name[0] == 'Q' && name[1] == '{') {
            std::snprintf(at, room, "%.*s", static_cast<int>(n), name);
        } else if (colon) {
            char written[512];
            std::snprintf(written, sizeof written, "%.*s", static_cast<int>(n < 511 ? n : 511), name);
            char expanded[600];
            expand_format_name(instr, written, expanded, sizeof expanded);  // {uri}local
            std::snprintf(at, room, "Q%s", expanded);
        } else {
            std::snprintf(at, room, "Q{%s}%.*s", default_ns, static_cast<int>(n), name);
        }
        list[i++] = at;
        at += std::strlen(at) + 1;
    }
    xslt_free(*block);
    *block = list;
    *names = list;
    *names_count = total;
    return true;
}

// Whether text is a list of names that holds a URI-qualified one
// (Q{uri}local) and nothing that could be an expression: braces other than
// those of the Q{uri} parts. Such a value of an attribute naming output
// definitions, maps or elements is taken as written, not as a value
// template whose "{uri}" would be evaluated.
bool written_eqnames(const char* text) {
    bool qualified = false;
    for (const char* p = text; *p;) {
        if (blank(*p)) {
            ++p;
            continue;
        }
        if (p[0] == 'Q' && p[1] == '{') {
            const char* close = p + 2;
            while (*close && *close != '}' && *close != '{') ++close;
            if (*close != '}') return false;
            qualified = true;
            p = close + 1;
        }
        for (; *p && !blank(*p); ++p)
            if (*p == '{' || *p == '}') return false;
    }
    return qualified;
}

// Reads format= and the serialization attributes; false when the run failed.
bool read_settings(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node,
                   result_settings* r) {
    r->view = *t->stylesheet;
    for (int pass = 0; pass < 2; pass++) {
        for (const quorvel_xslt_attr_item* a = instr->attrs; a; a = a->next) {
            // format= first, so the attributes given beside it win.
            if ((pass == 0) != !std::strcmp(a->name, "format")) continue;
            const bool names = !std::strcmp(a->name, "format") || !std::strcmp(a->name, "use-character-maps") ||
                               !std::strcmp(a->name, "cdata-section-elements");
            char* value =
                names && a->value && written_eqnames(a->value) ? strdup(a->value) : eval_avt(t, a->value, node);
            if (!value) {
                if (!t->failed) xslt_fail_memory(t, "out of memory in xsl:result-document");
                return false;
            }
            if (r->owned_count == sizeof r->owned / sizeof r->owned[0]) {
                std::free(value);
                continue;
            }
            r->owned[r->owned_count++] = value;
            quorvel_xslt_stylesheet& v = r->view;
            const char* n = a->name;
            if (!std::strcmp(n, "format")) {
                // Compared by expanded name: the prefix as bound where this
                // instruction stands.
                char expanded[512];
                expand_format_name(instr, value, expanded, sizeof expanded);
                const quorvel_xslt_output_format* f = t->stylesheet->formats;
                while (f && std::strcmp(f->name, expanded) != 0) f = f->next;
                if (!f) {
                    xslt_fail(t, "XTDE1460: xsl:result-document format=\"%.80s\" names no xsl:output", value);
                    return false;
                }
                take_output_fields(&v, f->settings);
            } else if (!std::strcmp(n, "method")) {
                const xslt_method_kind kind = xslt_method_named(value);
                v.method_text = kind == XSLT_METHOD_TEXT;
                v.method_html = kind == XSLT_METHOD_HTML;
                v.method_xhtml = kind == XSLT_METHOD_XHTML;
                v.method_given = kind != XSLT_METHOD_NONE;
                v.method_other = kind == XSLT_METHOD_OTHER ? value : nullptr;
            } else if (!std::strcmp(n, "indent")) {
                v.indent = yes(value) ? 1 : 0;
            } else if (!std::strcmp(n, "omit-xml-declaration")) {
                v.omit_xml_declaration = yes(value);
            } else if (!std::strcmp(n, "standalone")) {
                v.standalone = !std::strcmp(value, "omit") ? -1 : yes(value) ? 1 : 0;
            } else if (!std::strcmp(n, "encoding")) {
                v.encoding = value;
            } else if (!std::strcmp(n, "doctype-system")) {
                v.doctype_system = value;
            } else if (!std::strcmp(n, "doctype-public")) {
                v.doctype_public = value;
            } else if (!std::strcmp(n, "media-type")) {
                v.media_type = value;
            } else if (!std::strcmp(n, "output-version")) {
                // version= is the standard attribute, the XSLT version.
                v.output_version = value;
            } else if (!std::strcmp(n, "html-version")) {
                v.html_version = value;
            } else if (!std::strcmp(n, "include-content-type")) {
                v.omit_content_type = !yes(value);
            } else if (!std::strcmp(n, "escape-uri-attributes")) {
                v.uri_attributes_as_is = !yes(value);
            } else if (!std::strcmp(n, "cdata-section-elements")) {
                if (!read_element_names(t, instr, value, &r->cdata, &v.cdata_elements, &v.cdata_count)) return false;
            } else if (!std::strcmp(n, "suppress-indentation")) {
                if (!read_element_names(t, instr, value, &r->suppress, &v.suppress_elements, &v.suppress_count))
                    return false;
            } else if (!std::strcmp(n, "byte-order-mark")) {
                v.byte_order_mark = yes(value);
            } else if (!std::strcmp(n, "undeclare-prefixes")) {
                v.undeclare_prefixes = yes(value);
            } else if (!std::strcmp(n, "item-separator")) {
                // "#absent": no separator, whatever the output definition gives.
                v.item_separator = std::strcmp(value, "#absent") != 0 ? value : nullptr;
            } else if (!std::strcmp(n, "normalization-form")) {
                v.normalization_form = value;
            } else if (!std::strcmp(n, "parameter-document")) {
                v.parameter_document = value;
            } else if (!std::strcmp(n, "use-character-maps")) {
                if (!read_character_maps(t, instr, value, r)) return false;
            }
        }
    }
    return true;
}

}  // namespace

const quorvel_xslt_stylesheet* xslt_principal_settings(const quorvel_xslt_transform* t) {
    return t->principal_settings ? &static_cast<const result_settings*>(t->principal_settings)->view : t->stylesheet;
}

void xslt_principal_settings_free(quorvel_xslt_transform* t) {
    if (auto* settings = static_cast<result_settings*>(t->principal_settings)) {
        settings->~result_settings();
        xslt_free(settings);
    }
    t->principal_settings = nullptr;
}

namespace {

// The last top-level node of doc (the root element included), or NULL.
quorvel_node* last_top(quorvel_document* doc) {
    quorvel_node* last = doc->root ? &doc->root->head : nullptr;
    for (quorvel_node* n = last ? quorvel_node_next_raw(last) : doc->first_top; n; n = quorvel_node_next_raw(n))
        last = n;
    return last;
}

// Content for the principal result, given by an xsl:result-document
// without href or with an empty one: the principal result is written once,
// by this instruction alone, wherever the instruction stands (inside a
// secondary result too). Its settings replace the stylesheet's when it
// gives any.
int32_t write_principal(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    // Inside a temporary tree the content stays where it is made.
    if (t->out.capturing) return xslt_exec_instrs(t, instr->children, node);
    xslt_output_context* principal = t->principal_out ? t->principal_out : &t->out;
    if (t->principal_claimed || last_top(principal->result_doc)) {
        xslt_fail(t, "XTDE1490: xsl:result-document writes the principal result, which %s",
                  t->principal_claimed ? "another xsl:result-document has written already"
                                       : "already holds content written outside it");
        return -1;
    }
    if (instr->attrs) {
        // Working memory, built in place: the library does not use the
        // C++ runtime's allocator.
        void* memory = xslt_alloc(sizeof(result_settings));
        if (!memory) {
            xslt_fail_memory(t, "out of memory in xsl:result-document");
            return -1;
        }
        auto* settings = new (memory) result_settings();
        if (!read_settings(t, instr, node, settings)) {
            settings->~result_settings();
            xslt_free(memory);
            return -1;
        }
        xslt_principal_settings_free(t);
        t->principal_settings = settings;
    }
    t->principal_claimed = 1;
    int32_t status;
    if (xslt_output_context* outer = t->principal_out) {
        // Switch to the principal result for the content and back.
        xslt_output_context secondary = t->out;
        t->out = *outer;
        t->principal_out = nullptr;
        status = xslt_exec_instrs(t, instr->children, node);
        *outer = t->out;
        t->out = secondary;
        t->principal_out = outer;
    } else {
        status = xslt_exec_instrs(t, instr->children, node);
    }
    t->principal_claim_end = last_top(principal->result_doc);
    return status;
}

}  // namespace

int32_t op_result_document(quorvel_xslt_transform* t, const quorvel_xslt_instr* instr, quorvel_node* node) {
    if (!instr->children) return 0;
    if (t->direct_mode && !t->out.capturing) return xslt_abandon_direct(t);
    if (!instr->name) return write_principal(t, instr, node);
    // href is an attribute value template: one instruction may write a
    // file per item it runs for.
    xslt_owned_text href_owned;
    const char* href = xslt_avt_value(t, instr->name, node, &href_owned);
    if (!href) {
        if (!t->failed) xslt_fail_memory(t, "out of memory in xsl:result-document");
        return -1;
    }
    // An empty href names the principal result's own URI.
    if (!href[0]) return write_principal(t, instr, node);
    const char* base = t->stylesheet->output_base;
    const char* why = nullptr;
    char* path = normalize_href(href, &why);
    if (!path) {
        xslt_fail(t, "xsl:result-document href=\"%.80s\" is refused: %s", href, why);
        return -1;
    }
    if (!base) {
        xslt_free(path);
        xslt_fail(t, "xsl:result-document href=\"%.80s\": secondary output is off (no output base is set)", href);
        return -1;
    }
    if (already_written(t, path)) {
        xslt_free(path);
        xslt_fail(t, "xsl:result-document href=\"%.80s\" is written a second time in one run", href);
        return -1;
    }
    if (!remember(t, path)) {
        xslt_fail_memory(t, "out of memory in xsl:result-document");
        return -1;
    }
    result_settings settings;
    if (!read_settings(t, instr, node, &settings)) return -1;
    quorvel_document* doc = quorvel_document_create();
    if (!doc) {
        xslt_fail_memory(t, "out of memory in xsl:result-document");
        return -1;
    }
    xslt_output_context saved;
    xslt_output_swap(t, doc, &saved);
    // The principal result stays reachable from inside the first
    // secondary one that is entered from it.
    xslt_output_context* principal_out = t->principal_out;
    if (!principal_out && !saved.capturing) t->principal_out = &saved;
    xslt_exec_instrs(t, instr->children, node);
    t->principal_out = principal_out;
    xslt_output_restore(t, &saved);
    if (t->failed || t->terminated) {
        quorvel_document_free(doc);
        return -1;
    }
    bool has_content = doc->root || doc->first_top;
    bool refused = false;
    // Written as the principal output would be, with this instruction's settings.
    if (has_content && t->made_no_inherit) xslt_namespaces_as_written(doc);
    char* text = has_content ? xslt_serialize_with(&settings.view, doc, &refused) : nullptr;
    quorvel_document_free(doc);
    if (!has_content) return 0;
    if (!text) {
        if (refused) xslt_fail(t, "xsl:result-document href=\"%.80s\": %s", href, quorvel_last_error());
        else xslt_fail_memory(t, "out of memory in xsl:result-document");
        return -1;
    }
    // The path stays recorded: write_confined cuts and mends it in place.
    int error = write_confined(base, t->written_hrefs[t->written_count - 1], text);
    quorvel_free_string(text);
    if (error) {
        xslt_fail(t, "xsl:result-document href=\"%.80s\" cannot be written: %s", href,
                  error == kNotRegularFile ? "not a regular file" : std::strerror(error));
        return -1;
    }
    return 0;
}

void xslt_check_principal_claim(quorvel_xslt_transform* t) {
    if (!t->principal_claimed || t->failed || t->terminated || t->direct_abandoned) return;
    if (last_top(t->out.result_doc) != t->principal_claim_end)
        xslt_fail(t, "XTDE1490: content is written to the principal result outside the xsl:result-document that "
                     "writes it");
}

void xslt_result_documents_free(quorvel_xslt_transform* t) {
    for (size_t i = 0; i < t->written_count; i++) xslt_free(t->written_hrefs[i]);
    xslt_free(t->written_hrefs);
    t->written_hrefs = nullptr;
    t->written_count = t->written_capacity = 0;
}
