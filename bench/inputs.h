// Generated benchmark inputs: several document shapes of tens of MB, made
// from a fixed seed so every run and every peer sees the same bytes.
#pragma once

#include <string>

namespace bench {

enum class shape { records, document, deep, attributes, namespaces, references };

constexpr shape all_shapes[] = {shape::records,    shape::document,   shape::deep,
                                shape::attributes, shape::namespaces, shape::references};

struct input {
    const char* name;
    std::string text;
    long elements;  // element count every parser must report
};

// Built once per process and cached.
const input& get_input(shape s);

// Inputs of a chosen size for the XPath benchmarks, built once per kind and
// size: records with a name, a price and a note of words (one note in eight
// or so says "people"), and chains of nested a/b elements whose b children
// hold items and c elements before and after the next a (so a path through
// them meets nodes out of document order).
enum class sized { notes, nested };
const std::string& sized_input(sized kind, size_t bytes);

// Entity-heavy documents of a chosen number of paragraphs, built once per
// size and kind: an internal subset declaring internal general entities
// (plain text, character references, references nested three deep, and
// markup holding further references) and paragraphs with twenty to thirty
// references to them each. malformed: about one paragraph in four carries
// a fault a recovering parser repairs (a '<' starting no markup, a
// reference to an undeclared entity, an '&' starting no reference, an end
// tag that matches nothing, an element never closed); the document's own
// end tag is written in either case. elements counts the elements of the
// expanded well-formed text; written_elements those written in it, which a
// parser that keeps references as written (pugixml) reports.
struct entity_input {
    std::string text;
    long elements;
    long written_elements;
};
const entity_input& entity_heavy_input(int paragraphs, bool malformed);
// Entity-heavy documents of text alone: entities of text (nested, with
// character references), predefined entities and character references in
// the text and in an attribute value of every paragraph, no element but the
// paragraphs and their parent.
const entity_input& entity_text_input(int paragraphs);
// Paragraphs of the entity-heavy parse comparison: about 24 MB, like the
// shapes above.
constexpr int kEntityHeavyParagraphs = 36000;

// A file's whole text; empty when it cannot be read.
std::string read_file(const char* path);

// The shape's name as the benchmarks print it ("records", "deep", ...).
const char* shape_name(shape s);
// The shape of a name, false for an unknown one.
bool shape_of(const char* name, shape* s);

}  // namespace bench
