// A generated DocBook 4.5 article of about a given size: nested sections
// with titles and ids, paragraphs with inline markup, footnotes, cross
// references to earlier sections, index terms, itemized lists, program
// listings and CALS tables, closed by an index. The same seed gives the
// same text, so every run and every library reads the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench_docbook {

// Builds the article by appending whole sect1 sections, each with three sect2 parts of three
// paragraphs, until the text reaches target_bytes, so the result can exceed the target by up to
// one section, and a target smaller than the header gives no sections at all. The first sect2 of
// each section adds a list and a program listing, and the second a CALS table whose last row spans
// two columns. Paragraph words, numbers and xref targets all come from one generator with a fixed
// seed, and every xref names an earlier sect1 id, so each link resolves and each run yields the
// same bytes.
inline std::string make_article(size_t target_bytes) {
    static const char* const kWords[] = {
        "stylesheet", "processor", "element",  "attribute", "section",  "transform", "template", "document",
        "namespace",  "parameter", "variable", "fragment",  "template", "output",    "result",   "pattern",
        "key",        "index",     "table",    "footnote",  "listing",  "reference", "title",    "entry"};
    constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    auto words = [&](std::string& out, int n) {
        for (int i = 0; i < n; i++) {
            if (i) out += ' ';
            out += kWords[next() % kWordCount];
        }
    };
    std::string out;
    out.reserve(target_bytes + 4096);
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<article lang=\"en\"><articleinfo><title>Generated article</title>"
        "<author><firstname>Ada</firstname><surname>Writer</surname></author>"
        "<abstract><para>An article generated for measuring stylesheet runs.</para></abstract></articleinfo>\n";
    int section = 0;
    while (out.size() < target_bytes) {
        section++;
        out += "<sect1 id=\"s" + std::to_string(section) + "\"><title>";
        words(out, 4);
        out += "</title>\n";
        for (int sub = 1; sub <= 3; sub++) {
            std::string id = "s" + std::to_string(section) + "-" + std::to_string(sub);
            out += "<sect2 id=\"" + id + "\"><title>";
            words(out, 3);
            out += "</title>\n";
            for (int p = 0; p < 3; p++) {
                out += "<para>";
                words(out, 12);
                out += " <emphasis>";
                words(out, 2);
                out += "</emphasis> <literal>";
                words(out, 1);
                out += "</literal> ";
                words(out, 10);
                out += "<indexterm><primary>";
                words(out, 1);
                out += "</primary><secondary>";
                words(out, 1);
                out += "</secondary></indexterm>";
                if (p == 1) {
                    out += "<footnote><para>";
                    words(out, 8);
                    out += "</para></footnote>";
                }
                if (p == 2 && section > 1) {
                    out += " See <xref linkend=\"s" + std::to_string(1 + next() % (section - 1)) + "\"/>.";
                }
                out += "</para>\n";
            }
            if (sub == 1) {
                out += "<itemizedlist>";
                for (int i = 0; i < 3; i++) {
                    out += "<listitem><para>";
                    words(out, 6);
                    out += "</para></listitem>";
                }
                out += "</itemizedlist>\n<programlisting>";
                for (int i = 0; i < 4; i++) {
                    out += "int ";
                    out += kWords[next() % kWordCount];
                    out += " = " + std::to_string(next() % 100) + "; /* ";
                    words(out, 3);
                    out += " */\n";
                }
                out += "</programlisting>\n";
            }
            if (sub == 2) {
                out += "<table id=\"t" + id + "\" frame=\"all\"><title>";
                words(out, 3);
                out +=
                    "</title><tgroup cols=\"3\"><colspec colname=\"c1\" colwidth=\"1*\"/>"
                    "<colspec colname=\"c2\" colwidth=\"2*\"/><colspec colname=\"c3\" colwidth=\"1*\"/>"
                    "<thead><row><entry>Name</entry><entry>Meaning</entry><entry>Value</entry></row></thead><tbody>";
                for (int r = 0; r < 4; r++) {
                    out += "<row><entry>";
                    words(out, 1);
                    out += "</entry><entry>";
                    words(out, 5);
                    out += "</entry><entry>" + std::to_string(next() % 1000) + "</entry></row>";
                }
                out += "<row><entry namest=\"c1\" nameend=\"c2\">";
                words(out, 4);
                out += "</entry><entry>total</entry></row></tbody></tgroup></table>\n";
            }
            out += "</sect2>\n";
        }
        out += "</sect1>\n";
    }
    out += "<index/>\n</article>\n";
    return out;
}

}  // namespace bench_docbook
