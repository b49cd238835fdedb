// Fuzz target for the JSON functions: the input (after one option byte) is
// JSON text read by parse-json and json-to-xml with options chosen by the
// option byte. Checks: both readers accept exactly the same texts; JSON
// written by serialize (json method) reads back and writes the same text
// again; the XML form of JSON turns back into JSON with xml-to-json (unless
// a number overflows a double or duplicate keys were retained), and that
// JSON reads back. Every failure leaves a message. json-doc reads the same
// bytes from a file: a text with a NUL byte is refused (a NUL is no JSON
// character, and never ends the text early); a text of well-formed UTF-8
// without one is taken exactly when parse-json takes it.
//
// Option byte: bit 0 escape, bit 1 a fallback function (without escape),
// bits 2-3 duplicates (use-first, reject, use-last/retain, default).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"

namespace {

// The string result of an expression over $j (and $s), or false when the
// evaluation failed (the message is then checked to be there).
bool eval_string(quorvel_document* doc, const char* expression, const std::string& j, const std::string& s,
                 std::string* out) {
    quorvel_xpath_variable_set* vars = quorvel_xpath_variable_set_new();
    quorvel_xpath_variable_set_string(vars, "j", j.c_str());
    quorvel_xpath_variable_set_string(vars, "s", s.c_str());
    quorvel_xpath_result* r = quorvel_xpath_eval_with_vars(doc, expression, vars);
    quorvel_xpath_variable_set_free(vars);
    if (!r) {
        const char* message = quorvel_document_last_error(doc);
        if (!message || !*message) fuzz::fail("failure without a message: %s", expression);
        return false;
    }
    char* text = quorvel_xpath_result_string(r);
    if (!text) fuzz::fail("no string value: %s", expression);
    *out = text;
    std::free(text);
    quorvel_xpath_result_free(r);
    return true;
}

// Whether bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF).
bool utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 0 : b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 9;
        if (n == 9 || i + n >= s.size()) return false;
        uint32_t cp = n ? b & (0x3F >> n) : b;
        for (size_t k = 1; k <= n; k++) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// A file of this process that json-doc reads ("" when none could be made).
const std::string& json_file() {
    static const std::string path = [] {
        char name[] = "/tmp/quorvel_json_fuzz_XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return std::string();
        close(fd);
        return std::string(name);
    }();
    return path;
}

bool write_file(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::warm_thread();
    fuzz::input in(data, size);
    uint8_t options = in.byte();
    std::string json = in.rest();
    if (json.size() > 4096) return 0;
    const std::string bytes = json;
    // A string variable holds no NUL byte.
    json = json.substr(0, std::strlen(json.c_str()));

    bool escape = options & 1;
    bool fallback = !escape && (options & 2);
    static const char* const kDuplicates[] = {"'use-first'", "'reject'", nullptr, nullptr};
    int dup = (options >> 2) & 3;
    std::string common = std::string("'escape':") + (escape ? "true()" : "false()");
    if (fallback) common += ", 'fallback': function($e){ '<' || $e || '>' }";
    std::string value_options = "map{" + common + (dup == 2 ? ", 'duplicates':'use-last'" : "") +
                                (kDuplicates[dup] ? std::string(", 'duplicates':") + kDuplicates[dup] : "") + "}";
    std::string xml_options = "map{" + common + (dup == 2 ? ", 'duplicates':'retain'" : "") +
                              (kDuplicates[dup] ? std::string(", 'duplicates':") + kDuplicates[dup] : "") + "}";

    int status = 0;
    quorvel_document* doc = quorvel_parse_string("<r/>", 4, &status);
    if (!doc) return 0;

    std::string written, again, xml_json, ignored;
    std::string parse = "serialize(parse-json($j, " + value_options + "), map{'method':'json'})";
    bool parsed = eval_string(doc, ("count(parse-json($j, " + value_options + "))").c_str(), json, "", &ignored);
    bool serialized = parsed && eval_string(doc, parse.c_str(), json, "", &written);
    if (serialized) {
        // What serialize wrote is JSON, and a fixed point of reading and writing.
        if (!eval_string(doc, "serialize(parse-json($s), map{'method':'json'})", json, written, &again))
            fuzz::fail("serialized JSON does not read back: %s", written.c_str());
        if (again != written) fuzz::fail("JSON changed on a second round: %s / %s", written.c_str(), again.c_str());
    }
    std::string to_xml = "xml-to-json(json-to-xml($j, " + xml_options + "))";
    bool converted = eval_string(doc, ("count(json-to-xml($j, " + xml_options + "))").c_str(), json, "", &ignored);
    // With the same duplicate rule both readers take the same texts.
    if (dup != 2 && converted != parsed) fuzz::fail("parse-json and json-to-xml disagree on %s", json.c_str());
    if (converted) {
        // JSON numbers too large for a double have no JSON form once read,
        // and retained duplicate keys none either.
        if (!eval_string(doc, to_xml.c_str(), json, "", &xml_json) &&
            !std::strstr(quorvel_document_last_error(doc), "finite number") &&
            !(dup >= 2 && std::strstr(quorvel_document_last_error(doc), "duplicate key")))
            fuzz::fail("xml-to-json refused json-to-xml output: %s", quorvel_document_last_error(doc));
        if (!xml_json.empty() && !eval_string(doc, "count(parse-json($s, map{'duplicates':'use-first'}))", json, xml_json, &ignored))
            fuzz::fail("xml-to-json wrote invalid JSON: %s", xml_json.c_str());
    }
    // json-doc over the same bytes, NUL bytes included.
    const std::string& path = json_file();
    if (!path.empty() && write_file(path, bytes)) {
        std::string read = "count(json-doc('" + path + "', " + value_options + "))";
        bool taken = eval_string(doc, read.c_str(), json, "", &ignored);
        if (bytes.size() != json.size()) {
            if (taken) fuzz::fail("json-doc took a text holding a NUL byte: %s", json.c_str());
        } else if (utf8(bytes) && bytes.compare(0, 3, "\xEF\xBB\xBF") != 0 && bytes.compare(0, 5, "<?xml") != 0 &&
                   taken != parsed) {
            fuzz::fail("json-doc and parse-json disagree on %s", json.c_str());
        }
    }
    quorvel_document_free(doc);
    return 0;
}
