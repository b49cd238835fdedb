// The XQuery processor's records and internal routines. The front end cuts a
// query into clause-level spans (scan.cpp), rewrites what XPath syntax lacks
// (rewrite.cpp), parses every span with the XPath parser (parse.cpp) and the
// evaluator runs prolog and FLWOR in one XPath context (eval.cpp, flwor.cpp).
// Every expression is held as a shared XPath tree: function items made while
// a query runs keep the tree of their body alive past the query's own life.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quorvel.h"
#include "xpath/xpath.h"

enum quorvel_xquery_decl_kind : int32_t {
    XQ_DECL_VARIABLE = 0,
    XQ_DECL_NAMESPACE = 1,
    XQ_DECL_FUNCTION = 2,
    XQ_DECL_DEFAULT_ELEMENT_NS = 3,
    XQ_DECL_IGNORED = 4,  // read here, acted on elsewhere (the default empty order)
    XQ_DECL_BASE_URI = 5,
    XQ_DECL_DEFAULT_COLLATION = 6,
    XQ_DECL_DEFAULT_FUNCTION_NS = 7,
};

// One prolog declaration; every pointer is owned by the handle.
struct quorvel_xquery_decl {
    int32_t kind;         // quorvel_xquery_decl_kind
    char* name;           // variable without "$", namespace prefix, function name as written
    char* uri;            // namespace URI, the base URI or default
                          // collation, its references decoded and blanks collapsed;
                          // a function's expanded name, Q{uri}local
    char* params;         // function parameter names joined by 0x01 ("" for none)
    // Function parameter types as written, blanks dropped, joined by 0x01
    // ("" for a parameter without one), then 0x02 and the result type.
    char* types;
    int64_t param_count;  // function parameters
    quorvel_xpath_tree* expr;  // variable value, external default (NULL: none), function body
    // A function's checks of its declared types: "$quorvel-as instance of
    // T" per parameter, then one for the result (param_count + 1 entries,
    // NULL where no type is declared); NULL for none at all.
    quorvel_xpath_tree** type_checks;
    int32_t external;          // 1: a variable declared external
};

enum quorvel_xquery_clause_kind : int32_t {
    XQ_CLAUSE_LET = 0,
    XQ_CLAUSE_FOR = 1,
    XQ_CLAUSE_WINDOW = 2,
};

// One binding of a for, let or window clause.
struct quorvel_xquery_clause {
    int32_t kind;  // quorvel_xquery_clause_kind
    char* var;     // for and let variable (NULL for a window)
    char* pos_var;  // "at" variable of a for, else NULL
    quorvel_xpath_tree* expr;  // for and let sequence (NULL for a window)
    int32_t sliding;           // window: 1 sliding, 0 tumbling
    char* window_var;
    char* start_var;
    char* start_pos_var;
    quorvel_xpath_tree* start_when;
    char* end_var;
    char* end_pos_var;
    quorvel_xpath_tree* end_when;  // NULL also when the clause has no end part
    quorvel_xpath_tree* window_expr;
    int32_t allowing_empty;  // for: "allowing empty" binds () once to an empty sequence
};

// One sort key. Which clause it came from matters: a later order by clause
// sorts again, so the last one is the most significant.
struct quorvel_xquery_order_spec {
    quorvel_xpath_tree* key;
    int32_t descending;
    int32_t empty_least;
    int64_t clause_index;  // 0 for the first order by clause, +1 for each later one
};

struct quorvel_xquery {
    quorvel_xquery_decl* decls;
    size_t decl_count;
    quorvel_xquery_clause* clauses;  // text order, one per binding
    size_t clause_count;             // 0 for a plain query
    quorvel_xpath_tree* where;        // first where read before any group by
    quorvel_xpath_tree* group_where;  // first where read after a group by
    quorvel_xquery_order_spec* order_specs;
    size_t order_count;
    char** group_vars;  // without "$"
    quorvel_xpath_tree** group_keys;
    size_t group_count;
    size_t group_clause;  // clauses read before the first group by (with group_count)
    // The order by clauses stand before the group by: they order the
    // tuples before they are grouped (so each group's members), not the
    // groups.
    int32_t order_first;
    quorvel_xpath_tree* body;  // return expression, or the whole plain query; never NULL
    // The clauses after a group by that are not its where or order by
    // (for, let, window, another group by) and what follows them: a stage
    // of its own whose tuple stream is this one's grouped tuples, each
    // with every variable this stage binds. Its return expression is the
    // query's (body holds it too). NULL for none.
    quorvel_xquery* after;
    // FLWOR expressions nested in the query's expressions that XPath's for
    // and let cannot express: each is a query of its own, called from the
    // expression text by the name kXqNestedPrefix + its index. Only the
    // outermost query holds them; each nested one points back to it.
    quorvel_xquery** nested;
    size_t nested_count;
    const quorvel_xquery* prolog;  // nested: the query whose declarations it sees
    // Calls of unprefixed names that no standard or declared function has:
    // they may name functions the application registers on the document,
    // so they are checked when the document is known.
    int32_t calls_deferred;
};

// Name of the call that stands for a nested FLWOR in rewritten text.
constexpr const char kXqNestedPrefix[] = "quorvel-flwor-";
// Name of the call that binds the namespaces a direct constructor's start
// tag declares around the constructor (see kXpathNamespaceScopeCall).
constexpr const char* kXqNamespaceScopeCall = kXpathNamespaceScopeCall;

// ---- Scanners over a span of query text (scan.cpp) ----------------------------------------

struct xq_cursor {
    const char* pos;
    const char* end;
};

bool xq_is_letter(char c);
bool xq_is_word_char(char c);  // letter, digit, '_', '-', '.'
bool xq_is_name_char(char c);  // word character or ':'
bool xq_is_space(char c);
// A malloc'd copy of the text [a, b), NUL-terminated; NULL when memory ran out.
char* xq_copy_range(const char* a, const char* b);
// Whether two grouping keys' number tails (one number each: a kind letter,
// the double's 8 bytes, and for kind 'X' the digits ended by 0x02) name
// equal numbers as eq compares them: 1 equal, 0 not, -1 when memory for a
// number text too long for the comparison's stack buffers ran out.
int xq_group_numbers_equal(const char* a, size_t a_length, const char* b, size_t b_length);
// Moves over white space and comments (nested; an unclosed one runs to the end).
void scan_ws(xq_cursor* cursor);
// Length of the word at the cursor (a letter or '_', then word characters);
// 0 when none. The cursor does not move.
size_t scan_word(const xq_cursor* cursor, const char** start);
bool word_is(const char* start, size_t length, const char* keyword);
// On a quote character: past the closing quote (a doubled quote stands for
// one), or to the end when it is not closed.
void scan_string(xq_cursor* cursor);
// "$" and a name after optional white space: a malloc'd name without "$", or NULL.
char* parse_dollar_name(xq_cursor* cursor);
// Moves to the end of one clause expression: before the next clause keyword
// at bracket depth 0, before a bracket it did not open, or (stop_at_comma)
// before a top-level comma. The constructs nested in it whose parts words
// join (FLWOR, if, switch, typeswitch, some and every) keep their own words
// and commas to the end of their last part, at any depth; where an
// enclosing one's word ends it, all nested in it end there too. The end of
// each is kept with the bracket memo, so a text scanned from many places is
// read once. stop_at_empty also ends it before the word "empty" (sort key
// modifiers); stop_at_branch before "then", "else", "satisfies", "case"
// and "default" that belong to an enclosing expression (the end of a
// nested return). A direct element constructor is stepped over whole.
// nested_flwor is kept for the callers; every FLWOR that begins where an
// operand may is a nested one.
void scan_expr_segment(xq_cursor* cursor, bool stop_at_comma, bool nested_flwor, bool stop_at_empty = false,
                       bool stop_at_branch = false);

// Where a bracket opened in one text closes, as scan_expr_segment found
// it: a bracket's contents scan the same from wherever a scan meets it, so
// a scan that meets it again steps over them at once (a bracket found open
// at the end of the text, to that end). A text that is
// scanned from many places (every FLWOR expression nested in another's
// binding) is then read once, not once per place. While one lives, scans
// of [base, base + length) use it; it must not outlive the text, and the
// text must not change under it.
class xq_bracket_memo {
public:
    xq_bracket_memo(const char* base, size_t length);
    ~xq_bracket_memo();
    xq_bracket_memo(const xq_bracket_memo&) = delete;
    xq_bracket_memo& operator=(const xq_bracket_memo&) = delete;
    // Forgets what it knew and serves another text (a rebuilt one).
    void reset(const char* base, size_t length);
    // Forgets the brackets opened in [from, from + length): text written
    // there anew. Brackets opened elsewhere must not enclose that text.
    void forget(const char* from, size_t length);

private:
    const void* saved_;
    void* own_;
};

// Characters (and bracketed groups stepped over) this thread's expression
// scans have read so far.
uint64_t xq_scan_counter();

// ---- Rewriting and parsing of spans (rewrite.cpp) -----------------------------------------

// Rewrites direct constructors, string templates and ordered/unordered
// blocks of [start, end) into XPath text and parses it. NULL for an empty
// span, a syntax error (its message in the thread's last-error text) or no
// memory.
quorvel_xpath_tree* parse_expr_span(const char* start, const char* end);
// The namespace the prolog of the query being parsed on this thread binds a
// prefix to so far (a predeclared prefix included): NULL when the prefix is
// not bound (a declaration to "" unbinds it). *rebound tells whether the
// prolog gave a predeclared prefix another namespace or none.
const char* xq_prolog_prefix(const char* prefix, size_t length, bool* rebound = nullptr);
// Whether a namespace URI (length bytes) is one of the reserved ones (XML,
// schema, schema instance, functions, math, map, array, XQuery's own).
bool xq_reserved_namespace(const char* uri, size_t length);
// Whether that prolog declares the prefix with an empty URI (unbinding it).
bool xq_prolog_unbinds(const char* prefix, size_t length);
// Whether that prolog rebinds a predeclared prefix or unbinds a prefix.
bool xq_prolog_rebinds();
// Characters this thread's rewrites of nested FLWOR expressions have
// copied or moved so far (text kept, calls written, memo entries cleared).
uint64_t xq_rewrite_counter();
// Declarations this thread's prolog evaluations looked at to find the
// later ones a variable's value names.
uint64_t xq_prolog_steps();
// While on, the calls of standard functions the rewrites write name them
// by expanded name (the query declares another default function
// namespace). Returns the setting before.
bool xq_qualify_standard_calls(bool on);
// The rewritten text alone (malloc'd, NUL-terminated; NULL when memory runs
// out); exposed so tests can check the forms it writes.
char* xq_rewrite_span(const char* start, const char* end);
// The query text the spans parsed on this thread belong to (NULL, NULL for
// none): syntax errors then name their place in it.
void xq_set_query_text(const char* start, const char* end);
void xq_query_text(const char** start, const char** end);
// The value of a literal's inner text: references decoded and the doubled
// quote character standing for one (malloc'd; NULL when memory runs out).
char* xq_literal_value(const char* start, const char* end, char quote);
// Writes the text of [from, end) to out with each run of white space made
// one space and none at either end, as a URI literal's value is read; out
// may be from itself. Returns where the written text ends (no NUL added).
char* xq_collapse_blanks(char* out, const char* from, const char* end);
// Every braced URI of an expanded name ("Q{ urn:x }v") in NUL-terminated
// text, outside literals and comments, as it names: references decoded and
// blanks collapsed, in place.
void xq_normalize_braced_uris(char* text);
// Position after a direct element constructor starting at "<", or NULL when
// it is not complete.
const char* xq_elem_ctor_end(const char* lt, const char* end);
// Position of the "}" matching the "{" at open, or NULL.
const char* xq_enclosed_end(const char* open, const char* end);

// ---- Handle (parse.cpp) ---------------------------------------------------------------------

// The FLWOR expression starting at start (at "for" or "let"), its return
// expression ending where an enclosing expression goes on: a query of its
// own, with *stop past its text. NULL when it does not parse.
quorvel_xquery* xq_parse_nested_flwor(const char* start, const char* end, const char** stop);
// Whether the FLWOR expression at start needs the query front end: clauses
// XPath's for and let do not have (group by, order by, count, windows,
// types, or for and let clauses together).
bool xq_flwor_needs_front_end(const char* start, const char* end);
// Keeps a nested FLWOR for the query being parsed on this thread: its
// index, or -1 (query freed) when no query is being parsed or memory runs out.
long xq_nested_add(quorvel_xquery* nested);
bool xq_nested_active();

// The text of an expression (expr, as written) whose value is checked
// against a declared sequence type as a variable's is, raising XPTY0004
// when it does not match: mode 'v' the whole value, 'i' each item (a for
// clause), 'e' each item or, when there is none, () (a for clause allowing
// empty), 'k' the atomized value (a grouping key). var names the variable
// in the message. Malloc'd; NULL when memory runs out.
char* xq_typed_text(const char* expr, size_t length, const char* type, size_t type_length, const char* var, char mode);
// Reads one declaration after the word "declare"; false on failure.
bool parse_decl(xq_cursor* cursor, quorvel_xquery_decl* decl);
void xq_decl_free(quorvel_xquery_decl* decl);
void xq_clause_partial_free(quorvel_xquery_clause* clause);
void xq_free(quorvel_xquery* query);

// ---- Evaluation (eval.cpp, flwor.cpp) -------------------------------------------------------

// An immutable, shared binding value: a sequence owning its synthetic items,
// or borrowing them from the value it holds as parent (the items of one
// binding of a for clause, taken from the clause's sequence).
struct xq_value {
    int32_t refs;
    quorvel_xpath_node_set* set;
    xq_value* parent;  // one reference held; NULL when the set owns its items
};

xq_value* xq_value_new(quorvel_xpath_node_set* set);  // takes set over; NULL: set freed
void xq_value_release(xq_value* value);
// The items of a result as a new owning sequence (atomic values as items
// tagged with their type); NULL when memory runs out.
quorvel_xpath_node_set* xq_items_of(const quorvel_xpath_result* result);
// The items of a result as a value (result kept); NULL when memory runs out.
xq_value* xq_value_of(const quorvel_xpath_result* result);
// The same, the result freed: its node set is taken over when it can stand
// as the value as it is. NULL (the result freed) when memory runs out.
xq_value* xq_value_take(quorvel_xpath_result* result);
// The items of a result as an owning sequence, the result freed: its node
// set taken over where it can be, else copied. NULL when memory runs out.
quorvel_xpath_node_set* xq_items_take(quorvel_xpath_result* result);
// Adds a prologue namespace binding to the context's query namespaces (copies
// both texts); false when memory runs out.
bool xq_add_query_namespace(quorvel_xpath_context* c, const char* prefix, const char* uri);
// Binds name to value's items (the value's set, shared); false when it
// cannot be made.
bool xq_bind_value(quorvel_xpath_context* context, const char* name, const xq_value* value);
// Binds name to the items of a result; false when it cannot be made.
bool xq_bind(quorvel_xpath_context* context, const char* name, const quorvel_xpath_result* value);
// Evaluates a query tree in the context (the tree is the one being run, so
// function items made in it keep it alive).
quorvel_xpath_result* xq_eval_tree(quorvel_xpath_context* context, quorvel_xpath_tree* tree);
// The static checks of a whole query (prolog, clauses, nested FLWOR
// expressions): variables in scope, functions and their arities, bound
// prefixes. doc NULL: at parse time, calls that may name the document's
// functions are marked in calls_deferred; else those are checked against
// doc's functions. *deferred (when not NULL) tells whether calls were left
// for the document. False with the message in the thread's last-error text.
bool xq_static_check(const quorvel_xquery* query, quorvel_document* doc, bool* deferred);
// Runs the clauses, grouping, ordering and return of a FLWOR query.
quorvel_xpath_result* xq_run_flwor(const quorvel_xquery* query, quorvel_xpath_context* context);
