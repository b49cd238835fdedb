// The QT3 run of the XPath engine: every case of the test sets below whose
// dependencies admit XPath 3.1 runs through the public API with its
// environment (source document, namespaces), and its first assertion is
// checked. The run itself (reading the catalogue, environments, the
// known-failure list in qt3_known_failures.txt, the summary) is the shared
// one of qt3_harness.h.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "quorvel.h"
#include "conformance/qt3_harness.h"

namespace {

using namespace qt3;

// The test sets the engine is measured on so far.
const std::vector<const char*> kSets = {
    "prod-AxisStep", "prod-AxisStep.abbr", "prod-AxisStep.ancestor", "prod-AxisStep.ancestor-or-self",
    "prod-AxisStep.following", "prod-AxisStep.following-sibling", "prod-AxisStep.preceding",
    "prod-AxisStep.preceding-sibling", "prod-AxisStep.static-typing", "prod-AxisStep.unabbr", "prod-PathExpr",
    "prod-StepExpr", "prod-Predicate", "prod-NameTest", "prod-NodeTest", "prod-ContextItemExpr", "prod-Literal",
    "prod-ParenthesizedExpr", "fn-position", "fn-last",
    // Operators of logic, comparison and arithmetic, and the XPath 1.0 functions.
    "op-numeric-add", "op-numeric-subtract", "op-numeric-multiply", "op-numeric-divide", "op-numeric-integer-divide",
    "op-numeric-mod", "op-numeric-unary-minus", "op-numeric-unary-plus", "op-numeric-equal", "op-numeric-less-than",
    "op-numeric-greater-than", "op-boolean-equal", "op-boolean-less-than", "op-boolean-greater-than",
    "op-string-equal", "op-string-less-than", "op-string-greater-than", "op-is-same-node", "op-node-before",
    "op-node-after", "op-to", "op-concat", "op-duration-equal", "op-dayTimeDuration-less-than",
    "op-dayTimeDuration-greater-than", "op-yearMonthDuration-less-than", "op-yearMonthDuration-greater-than",
    "prod-OrExpr", "prod-GeneralComp.eq", "prod-GeneralComp.ne", "prod-GeneralComp.lt", "prod-GeneralComp.le",
    "prod-GeneralComp.gt", "prod-GeneralComp.ge", "prod-ValueComp", "prod-FunctionCall", "fn-boolean", "fn-not",
    "fn-true", "fn-false", "fn-count", "fn-sum", "fn-number", "fn-floor", "fn-ceiling", "fn-round", "fn-lang",
    "fn-id", "fn-name", "fn-local-name", "fn-namespace-uri", "fn-string", "fn-concat", "fn-contains",
    "fn-starts-with", "fn-ends-with", "fn-substring", "fn-substring-before", "fn-substring-after",
    "fn-string-length", "fn-normalize-space", "fn-translate", "fn-upper-case", "fn-lower-case", "fn-string-join",
    // Regular expressions, number formatting, math functions and numeric constructors.
    "fn-matches", "fn-matches.re", "fn-replace", "fn-tokenize", "fn-format-integer", "math-acos", "math-asin",
    "math-atan", "math-atan2", "math-cos", "math-exp", "math-exp10", "math-log", "math-log10", "math-pi", "math-pow",
    "math-sin", "math-sqrt", "math-tan", "fn-abs", "fn-round-half-to-even", "xs-double", "xs-float", "xs-numeric",
    // Maps, arrays, function items, constructors, try/catch, small string and URI functions.
    "prod-MapConstructor", "prod-Lookup", "map-size", "map-keys", "map-merge", "array-size",
    "prod-InlineFunctionExpr", "prod-NamedFunctionRef", "prod-ArrowPostfix", "prod-TryCatchExpr",
    "prod-CompElemConstructor", "prod-CompAttrConstructor", "prod-CompTextConstructor", "prod-CompDocConstructor",
    "prod-CompCommentConstructor", "prod-CompPIConstructor", "fn-codepoints-to-string", "fn-string-to-codepoints",
    "fn-contains-token", "fn-encode-for-uri", "fn-iri-to-uri", "fn-default-collation", "fn-default-language",
    "fn-collection",
    // Sequences, bindings, sequence types, sequence functions, deep equality, dates and times.
    "prod-IfExpr", "prod-SwitchExpr", "prod-ForClause", "prod-LetClause", "prod-QuantifiedExpr", "op-union",
    "op-intersect", "op-except", "op-bang", "op-concatenate", "prod-InstanceofExpr", "prod-CastExpr",
    "prod-CastableExpr", "prod-TreatExpr", "prod-TypeswitchExpr", "prod-SequenceType", "fn-exists", "fn-empty",
    "fn-head", "fn-tail", "fn-reverse", "fn-unordered", "fn-subsequence", "fn-remove", "fn-insert-before",
    "fn-distinct-values", "fn-index-of", "fn-zero-or-one", "fn-one-or-more", "fn-exactly-one", "fn-deep-equal",
    "fn-current-date", "fn-current-dateTime", "fn-current-time", "fn-implicit-timezone", "op-date-equal",
    "op-date-greater-than", "op-date-less-than", "op-dateTime-equal", "op-dateTime-greater-than",
    "op-dateTime-less-than", "op-time-equal", "op-time-greater-than", "op-time-less-than",
    // Map and array functions, JSON and serialization.
    "map-get", "map-contains", "map-put", "map-remove", "map-entry", "map-find", "array-get", "array-append",
    "array-put", "array-remove", "array-subarray", "array-head", "array-tail", "array-reverse", "array-join",
    "array-insert-before", "array-flatten", "array-sort", "fn-parse-json", "fn-json-doc", "fn-json-to-xml",
    "fn-xml-to-json", "fn-serialize",
    // Aggregates and date and duration arithmetic.
    "fn-avg", "fn-min", "fn-max", "op-add-dayTimeDurations", "op-add-dayTimeDuration-to-date",
    "op-add-dayTimeDuration-to-dateTime", "op-add-dayTimeDuration-to-time", "op-add-yearMonthDurations",
    "op-add-yearMonthDuration-to-date", "op-add-yearMonthDuration-to-dateTime", "op-divide-dayTimeDuration",
    "op-divide-yearMonthDuration", "op-divide-dayTimeDuration-by-dayTimeDuration",
    "op-divide-yearMonthDuration-by-yearMonthDuration", "op-multiply-dayTimeDuration", "op-multiply-yearMonthDuration",
    "op-subtract-dates", "op-subtract-dateTimes", "op-subtract-dayTimeDuration-from-date",
    "op-subtract-dayTimeDuration-from-dateTime", "op-subtract-dayTimeDuration-from-time",
    "op-subtract-dayTimeDurations", "op-subtract-times", "op-subtract-yearMonthDuration-from-date",
    "op-subtract-yearMonthDuration-from-dateTime", "op-subtract-yearMonthDurations",
    // Function items and higher-order functions.
    "fn-function-lookup", "fn-function-name", "fn-function-arity", "fn-apply", "fn-for-each", "fn-filter",
    "fn-fold-left", "fn-fold-right", "fn-for-each-pair", "fn-sort", "map-for-each", "array-for-each",
    "array-filter", "array-fold-left", "array-fold-right", "misc-HigherOrderFunctions",
    // Comparison, random numbers, analyze-string, documents, resources, environment and node functions.
    "fn-compare", "fn-codepoint-equal", "fn-random-number-generator", "fn-resolve-QName", "fn-analyze-string",
    "fn-doc", "fn-doc-available", "fn-parse-xml", "fn-parse-xml-fragment", "fn-unparsed-text",
    "fn-unparsed-text-lines", "fn-unparsed-text-available", "fn-environment-variable",
    "fn-available-environment-variables", "fn-path", "fn-innermost", "fn-outermost", "fn-has-children",
    "fn-nilled", "fn-node-name", "fn-base-uri", "fn-document-uri", "fn-uri-collection",
    // Constructors, casts and QNames.
    "prod-CastExpr.derived", "xs-anyURI", "xs-base64Binary", "xs-normalizedString", "xs-token", "xs-error",
    "fn-QName", "fn-local-name-from-QName", "fn-prefix-from-QName", "fn-namespace-uri-from-QName", "op-QName-equal",
    "fn-escape-html-uri", "fn-format-number",
    // Date, time and duration components, timezone adjustment, date formatting and IETF dates.
    "fn-year-from-dateTime", "fn-month-from-dateTime", "fn-day-from-dateTime", "fn-hours-from-dateTime",
    "fn-minutes-from-dateTime", "fn-seconds-from-dateTime", "fn-timezone-from-dateTime", "fn-year-from-date",
    "fn-month-from-date", "fn-day-from-date", "fn-timezone-from-date", "fn-hours-from-time", "fn-minutes-from-time",
    "fn-seconds-from-time", "fn-timezone-from-time", "fn-years-from-duration", "fn-months-from-duration",
    "fn-days-from-duration", "fn-hours-from-duration", "fn-minutes-from-duration", "fn-seconds-from-duration",
    "fn-adjust-dateTime-to-timezone", "fn-adjust-date-to-timezone", "fn-adjust-time-to-timezone", "fn-format-date",
    "fn-format-dateTime", "fn-format-time", "fn-parse-ietf-date",
};

// The dependencies a case may have besides its language versions.
std::string refused_dependency(const std::string& type, const std::string& value) {
    if (type == "feature" && value == "higherOrderFunctions") return "";  // function items
    if (type == "feature" && value == "olson-timezone") return "";        // zone-name places
    if (type == "feature" || type == "xml-version" || type == "xsd-version" || type == "language" ||
        type == "limits" || type == "calendar" || type == "format-integer-sequence" ||
        type == "unicode-version" || type == "unicode-normalization-form" || type == "default-language" ||
        type == "collection-stability" || type == "directory-as-collection-uri")
        return "dependency " + type + " " + value;
    return "";
}

// What an assertion written as an expression over $result needs: the
// case's document, namespaces and expression text.
struct case_context {
    quorvel_document* doc;
    quorvel_xpath_ns_set* ns;
    const std::string& text;
};

// The expression-based assertions are checked by evaluating one expression
// that binds the case's own expression to $result; only xs:boolean true passes.
outcome check_by_expression(element* a, const case_context& cx) {
    const std::string test = assertion_expression(a);
    if (test.empty()) return kUnknown;
    const std::string expression = "let $result := (" + cx.text + "\n) return (" + test + "\n)";
    quorvel_xpath_result* r = quorvel_xpath_eval_ns(cx.doc, nullptr, expression.c_str(), cx.ns);
    bool ok = false;
    if (r && quorvel_xpath_result_type(r) == 1) ok = quorvel_xpath_result_boolean(r) != 0;
    quorvel_xpath_result_free(r);
    return ok ? kPass : kFail;
}

// Evaluates a case with its namespaces and checks its assertion.
evaluation evaluate(const test_case& c) {
    quorvel_xpath_ns_set* ns = quorvel_xpath_ns_set_new();
    for (const auto& [prefix, uri] : c.env.namespaces)
        if (!prefix.empty() && !uri.empty()) quorvel_xpath_ns_set_add(ns, prefix.c_str(), uri.c_str());
    quorvel_xpath_result* r = quorvel_xpath_eval_ns(c.source, nullptr, c.text.c_str(), ns);
    const case_context cx{c.source, ns, c.text};
    evaluation e;
    e.result = check(c.assertion, r, [&](element* other, const quorvel_xpath_result*) {
        return check_by_expression(other, cx);
    });
    if (!r && quorvel_document_last_error(c.source)) e.message = quorvel_document_last_error(c.source);
    if (!r && e.message.empty() && quorvel_last_error()) e.message = quorvel_last_error();
    e.had_result = r != nullptr;
    quorvel_xpath_result_free(r);
    quorvel_xpath_ns_set_free(ns);
    return e;
}

TEST(XpathQt3Conformance, EvaluationSuite) {
    // The environment the suite's environment-variable cases expect.
    setenv("QTTEST", "42", 1);
    setenv("QTTEST2", "other", 1);
    setenv("QTTESTEMPTY", "", 1);
    run(suite{"QT3 evaluation", kSets, std::string(QUORVEL_TEST_SOURCE_DIR) + "/conformance/qt3_known_failures.txt",
              admits_xpath31, "XQuery only", false, refused_dependency, evaluate});
}

}  // namespace
