// The XPath 1.0 to 3.1 parser: recursive descent over the token array, from
// the whole expression and its operator ladder down to paths, steps, node
// tests, primaries and their postfix operators. Every parse function returns
// a new tree or NULL, and on NULL nothing it built survives.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/number_text.h"
#include "core/core.h"
#include "xpath/schema_names.h"
#include "xpath/xpath.h"

namespace {

using node = quorvel_xpath_ast_node;
using parser_t = quorvel_xpath_parser;

// The default element namespace unprefixed element name tests are read in
// (a query's prolog declares it); NULL or "" for none.
thread_local const char* t_default_element_ns = nullptr;

// ---- Token access ----------------------------------------------------------------------------

const quorvel_xpath_token* peek(const parser_t* p, size_t k = 0) {
    return p->pos + k < p->token_count ? &p->tokens[p->pos + k] : nullptr;
}
int32_t kind_at(const parser_t* p, size_t k = 0) {
    const quorvel_xpath_token* t = peek(p, k);
    return t ? t->kind : -1;
}
bool token_is(const quorvel_xpath_token* t, const char* word) {
    size_t n = std::strlen(word);
    return t && t->kind == TOK_NCNAME && t->length == n && std::memcmp(t->start, word, n) == 0;
}
bool word_at(const parser_t* p, size_t k, const char* word) { return token_is(peek(p, k), word); }
bool is_name(int32_t kind) { return kind == TOK_NCNAME || kind == TOK_QNAME; }
bool is_kind_test(int32_t kind) { return kind >= TOK_COMMENT && kind <= TOK_NODE; }
bool is_axis(int32_t kind) { return kind >= TOK_AXIS_FIRST && kind <= TOK_AXIS_LAST; }
bool is_operator_word(int32_t kind) { return kind >= TOK_AND && kind <= TOK_MOD; }
// After "$" every name is a variable's, operator words too ($div, $and).
bool is_variable_name(int32_t kind) { return is_name(kind) || is_operator_word(kind); }

// The byte just after a token in the expression text (0 at the end).
unsigned char byte_after(const parser_t* p, const quorvel_xpath_token* t) {
    const char* q = t->start + t->length;
    return q < p->lexer->end ? static_cast<unsigned char>(*q) : 0;
}

// ---- Messages --------------------------------------------------------------------------------

// A message written where a failure is found; outer levels keep it.
void fail(parser_t* p, const char* format, ...) __attribute__((format(printf, 2, 3)));
void fail(parser_t* p, const char* format, ...) {
    if (p->error[0]) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(p->error, sizeof p->error, format, ap);
    va_end(ap);
}

void fail_nested(parser_t* p) {
    quorvel_set_last_error(kXpathNestedTooDeeply);
    std::snprintf(p->error, sizeof p->error, "%s", kXpathNestedTooDeeply);
}

// ---- Node helpers --------------------------------------------------------------------------

char* copy_bytes(const char* s, size_t n) {
    char* out = static_cast<char*>(quorvel_plain_malloc(n + 1));
    if (!out) return nullptr;
    if (n) std::memcpy(out, s, n);
    out[n] = '\0';
    return out;
}

node* new_text_node(int32_t type, const char* s, size_t n) {
    node* x = ast_node_new(type);
    if (!x) return nullptr;
    x->text = copy_bytes(s, n);
    if (!x->text) {
        ast_node_free(x);
        return nullptr;
    }
    return x;
}

node* new_op(int32_t op) {
    node* x = ast_node_new(AST_OPERATOR);
    if (x) x->number = op;
    return x;
}

// Appends child to parent; on failure both are freed and false returned.
bool add(node* parent, node* child) {
    if (!child) {
        ast_node_free(parent);
        return false;
    }
    if (ast_node_add_child(parent, child)) return true;
    ast_node_free(child);
    ast_node_free(parent);
    return false;
}

// x (NULL when it could not be made) with the children given, in order;
// when x or a child is NULL or memory runs out, all of them are freed and
// the answer is NULL.
node* holding(node* x, std::initializer_list<node*> children) {
    auto rest = children.begin();
    while (x && rest != children.end())
        if (!add(x, *rest++)) x = nullptr;
    for (; rest != children.end(); rest++) ast_node_free(*rest);
    return x;
}

node* binary(int32_t op, node* left, node* right) {
    if (!right) {
        ast_node_free(left);
        return nullptr;
    }
    return create_operator_node(op, left, right);
}

// "E1/E2" where E2 is no axis step: a map whose text "/" asks for path
// rules (nodes in document order without duplicates, atomic values as
// they come, never a mix of both).
node* path_map(node* left, node* right) {
    node* x = binary(OP_SIMPLE_MAP, left, right);
    if (x && !(x->text = copy_bytes("/", 1))) {
        ast_node_free(x);
        return nullptr;
    }
    return x;
}

using text_buffer = quorvel_xpath_text;

node* parse_or_expr(parser_t* p);
node* parse_unary_expr(parser_t* p);
node* parse_path_expr(parser_t* p);
node* parse_location_path(parser_t* p);
node* parse_relative_location_path(parser_t* p);
node* parse_step(parser_t* p);
node* parse_postfix_ops(parser_t* p, node* primary);
node* parse_parenthesized(parser_t* p);
node* parse_path_continuation(parser_t* p, node* primary);
node* parse_function_call(parser_t* p, const char* name, size_t length);

// ---- Literals ----------------------------------------------------------------------------------

// The parsers of literals and of the keyword-led constructs stay out of
// line ([[gnu::noinline]]): inlined into the path-expression parser, their
// locals would take stack at every level of nesting, used there or not.

void append_utf8(text_buffer& b, unsigned long cp) {
    char u[4];
    size_t n;
    if (cp < 0x80) {
        u[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        u[0] = static_cast<char>(0xC0 | (cp >> 6));
        u[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        u[0] = static_cast<char>(0xE0 | (cp >> 12));
        u[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        u[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        u[0] = static_cast<char>(0xF0 | (cp >> 18));
        u[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        u[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        u[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    b.append(u, n);
}

// Length of a reference "&...;" at s (up to end) that decodes, with its
// text in b; 0 when it stays a literal "&".
size_t decode_reference(const char* s, const char* end, text_buffer& b) {
    const char* semi = nullptr;
    for (const char* q = s + 1; q < end && q - s <= 12; q++)
        if (*q == ';') {
            semi = q;
            break;
        }
    if (!semi) return 0;
    size_t n = static_cast<size_t>(semi - s) + 1;
    static constexpr struct {
        const char* name;
        char c;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& e : kEntities)
        if (std::strlen(e.name) == n && std::memcmp(s, e.name, n) == 0) {
            b.append(e.c);
            return n;
        }
    if (s[1] != '#') return 0;
    const char* q = s + 2;
    bool hex = q < semi && (*q == 'x' || *q == 'X');
    if (hex) q++;
    if (q == semi) return 0;
    unsigned long cp = 0;
    for (; q < semi; q++) {
        unsigned char c = static_cast<unsigned char>(*q);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
            d = (c | 0x20) - 'a' + 10;
        else
            return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        if (cp > 1114113) cp = 1114113;
    }
    bool ok = cp == 9 || cp == 10 || cp == 13 || (cp >= 32 && cp <= 1114111 && !(cp >= 55296 && cp <= 57343));
    if (!ok) return 0;
    append_utf8(b, cp);
    return n;
}

thread_local bool t_literal_references = false;

[[gnu::noinline]] node* string_literal(parser_t* p) {
    const quorvel_xpath_token* t = peek(p);
    const char* s = t->start + 1;
    const char* end = t->start + t->length - 1;
    char quote = t->start[0];
    p->pos++;
    bool references = t_literal_references;
    if ((!references || !std::memchr(s, '&', static_cast<size_t>(end - s))) &&
        !std::memchr(s, quote, static_cast<size_t>(end - s)))
        return new_text_node(AST_STRING, s, static_cast<size_t>(end - s));
    text_buffer b;
    b.append("", 0);
    for (const char* q = s; q < end;) {
        if (*q == quote && q + 1 < end && q[1] == quote) {
            b.append(quote);
            q += 2;
            continue;
        }
        if (*q == '&' && references) {
            size_t n = decode_reference(q, end, b);
            if (n) {
                q += n;
                continue;
            }
        }
        b.append(*q++);
    }
    char* text = b.take();
    if (!text) return nullptr;
    node* x = ast_node_new(AST_STRING);
    if (!x) {
        std::free(text);
        return nullptr;
    }
    x->text = text;
    return x;
}

[[gnu::noinline]] node* number_literal(parser_t* p) {
    const quorvel_xpath_token* t = peek(p);
    p->pos++;
    // The whole token is read, however long: a literal cut short would be
    // read as another number. Short ones (nearly all) stay on the stack.
    char small[128];
    char* buf = t->length < sizeof small ? small : copy_bytes(t->start, t->length);
    if (!buf) return nullptr;
    if (buf == small) {
        std::memcpy(small, t->start, t->length);
        small[t->length] = '\0';
    }
    node* x = ast_node_new(AST_NUMBER);
    if (x) {
        x->number = quorvel_read_double(buf);
        const char* type = nullptr;
        if (std::memchr(t->start, 'e', t->length) || std::memchr(t->start, 'E', t->length))
            type = "xs:double";
        else if (std::memchr(t->start, '.', t->length)) {
            // A decimal keeps its digits (they hold it exactly), as far as
            // the number the token reads goes.
            char* end = buf;
            while (*end >= '0' && *end <= '9') end++;
            if (*end == '.') end++;
            while (*end >= '0' && *end <= '9') end++;
            *end = '\0';
            type = buf;
        } else if (std::fabs(x->number) >= kXpathExactDoubleLimit) {
            type = buf;  // an integer a double cannot hold keeps its digits
        }
        if (type) {
            x->text = copy_bytes(type, std::strlen(type));
            if (!x->text) {
                ast_node_free(x);
                x = nullptr;
            }
        }
    }
    if (buf != small) std::free(buf);
    return x;
}

// ---- Operator ladder --------------------------------------------------------------------------

// Whether the token at k can begin an operand of "is", "intersect" and "except":
// a path may begin with an axis ("a intersect following::b") or a kind test.
bool operand_start(int32_t k) {
    switch (k) {
    case TOK_SLASH: case TOK_DOUBLE_SLASH: case TOK_AT: case TOK_DOT: case TOK_DOUBLE_DOT: case TOK_LPAREN:
    case TOK_NCNAME: case TOK_QNAME: case TOK_STRING: case TOK_NUMBER: case TOK_STAR: case TOK_DOLLAR:
        return true;
    default:
        return is_axis(k) || is_kind_test(k);
    }
}

// Whether the token at k can begin the right operand of "union",
// "intersect" or "except". Right after a whole operand these words can
// only be operators, so an operator word after them is an element name
// ("and union or").
bool set_operand_start(int32_t k) { return operand_start(k) || is_operator_word(k); }

// Whether a word operator at the current position is taken as an operator,
// judged by the token after it.
bool kw_operand_boundary(const parser_t* p) {
    const quorvel_xpath_token* next = peek(p, 1);
    if (!next) return true;
    switch (next->kind) {
    case TOK_EOF: case TOK_LPAREN: case TOK_RPAREN: case TOK_COMMA: case TOK_STRING: case TOK_NUMBER:
    case TOK_PLUS: case TOK_MINUS: case TOK_DOLLAR: case TOK_LBRACE: case TOK_RBRACE:
        return true;
    case TOK_NCNAME: case TOK_QNAME:
        if (kind_at(p, 2) == TOK_LPAREN) return true;
        return kind_at(p, 2) == TOK_COLON && kind_at(p, 3) == TOK_NCNAME && kind_at(p, 4) == TOK_LPAREN &&
               peek(p, 5) != nullptr;
    default:
        return false;
    }
}

// One left-associative level: operands read by Next, joined while OpAt
// finds one of the level's operators at the cursor (-1 when none stands
// there; the operator is one token).
template <node* (*Next)(parser_t*), int32_t (*OpAt)(parser_t*)>
node* left_associative(parser_t* p) {
    node* left = Next(p);
    int32_t op;
    while (left && (op = OpAt(p)) >= 0) {
        p->pos++;
        left = binary(op, left, Next(p));
    }
    return left;
}

int32_t simple_map_op(parser_t* p) { return kind_at(p) == TOK_BANG ? OP_SIMPLE_MAP : -1; }

node* parse_simple_map_expr(parser_t* p) { return left_associative<parse_path_expr, simple_map_op>(p); }

node* parse_type_op_expr(parser_t* p);

int32_t intersect_except_op(parser_t* p) {
    int32_t op = word_at(p, 0, "intersect") ? OP_INTERSECT : word_at(p, 0, "except") ? OP_EXCEPT : -1;
    return op >= 0 && set_operand_start(kind_at(p, 1)) ? op : -1;
}

node* parse_intersect_except_expr(parser_t* p) {
    return left_associative<parse_type_op_expr, intersect_except_op>(p);
}

// Arguments of a call after its "(" up to and including ")"; placeholders
// ("?") become variables %1, %2, ... when allowed.
// A call with argument placeholders ("f(?, 1)", "$f(?)", "x => f(?)") is
// a partial application: an inline function of one parameter per
// placeholder (%1, %2, ...) whose body is the call. Consumes call; the call
// itself when it has no placeholder.
node* partial_application(node* call, size_t placeholders) {
    if (!call || !placeholders) return call;
    text_buffer params;
    for (size_t i = 1; i <= placeholders; i++) {
        char buf[32];
        int n = std::snprintf(buf, sizeof buf, "%s%%%zu", i > 1 ? "\x01" : "", i);
        params.append(buf, static_cast<size_t>(n));
    }
    node* fn = new_op(OP_INLINE_FUNCTION);
    if (!fn) {
        ast_node_free(call);
        return nullptr;
    }
    fn->text = params.take();
    if (!fn->text) {
        ast_node_free(call);
        ast_node_free(fn);
        return nullptr;
    }
    if (!add(fn, call)) return nullptr;
    return fn;
}

bool parse_arguments(parser_t* p, node* call, const char* close_message, size_t* placeholders) {
    if (kind_at(p) == TOK_RPAREN) {
        p->pos++;
        return true;
    }
    for (;;) {
        node* arg;
        if (placeholders && kind_at(p) == TOK_QUESTION && (kind_at(p, 1) == TOK_COMMA || kind_at(p, 1) == TOK_RPAREN)) {
            p->pos++;
            char name[32];
            int n = std::snprintf(name, sizeof name, "%%%zu", ++*placeholders);
            arg = new_text_node(AST_VARIABLE, name, static_cast<size_t>(n));
        } else {
            arg = parse_expr(p);
        }
        if (!arg || !ast_node_add_child(call, arg)) {
            ast_node_free(arg);
            return false;
        }
        if (kind_at(p) == TOK_COMMA) {
            p->pos++;
            continue;
        }
        if (close_message) return consume_token(p, TOK_RPAREN, close_message) != 0;
        if (kind_at(p) != TOK_RPAREN) return false;
        p->pos++;
        return true;
    }
}

int32_t union_op(parser_t* p) {
    return kind_at(p) == TOK_PIPE || (word_at(p, 0, "union") && set_operand_start(kind_at(p, 1))) ? OP_UNION : -1;
}

node* parse_union_expr(parser_t* p) { return left_associative<parse_intersect_except_expr, union_op>(p); }

node* parse_unary_expr(parser_t* p) {
    // Signs are read in a loop: a long run of them costs no stack.
    size_t minus = 0;
    bool plus = false;
    for (;;) {
        int32_t k = kind_at(p);
        if (k == TOK_PLUS) {
            p->pos++;
            plus = true;
        } else if (k == TOK_MINUS) {
            p->pos++;
            minus++;
            if (minus > static_cast<size_t>(kXpathMaxNesting)) {
                fail_nested(p);
                return nullptr;
            }
        } else {
            break;
        }
    }
    // A plus alone still makes its operand a number (atomized, untyped
    // values as doubles): written as two negations, which change no value.
    if (plus && !minus) minus = 2;
    // XPath 1.0 negates a whole union ("-a | b" is "-(a | b)"); later
    // versions bind the sign tighter than "|", "intersect" and the type
    // operators.
    node* operand = (plus || minus) && p->xpath10 ? parse_union_expr(p) : parse_simple_map_expr(p);
    while (operand && minus--) {
        node* neg = new_op(OP_NEGATE);
        if (!neg || !add(neg, operand)) {
            if (!neg) ast_node_free(operand);
            return nullptr;
        }
        operand = neg;
    }
    return operand;
}

node* parse_arrow_expr(parser_t* p) {
    node* left = parse_unary_expr(p);
    while (left && kind_at(p) == TOK_ARROW) {
        p->pos++;
        const quorvel_xpath_token* name = peek(p);
        if (name && (name->kind == TOK_DOLLAR || name->kind == TOK_LPAREN)) {
            // "=> $f(...)" and "=> (expr)(...)": a dynamic call with the
            // left operand as its first argument.
            node* function = nullptr;
            if (name->kind == TOK_DOLLAR) {
                const quorvel_xpath_token* v = peek(p, 1);
                if (v && is_variable_name(v->kind)) {
                    p->pos += 2;
                    function = new_text_node(AST_VARIABLE, v->start, v->length);
                } else {
                    fail(p, "Expected variable name after $ at line %d, column %d", name->line, name->column);
                }
            } else {
                function = parse_parenthesized(p);
            }
            node* call = holding(function ? new_op(OP_DYNAMIC_CALL) : nullptr, {function, left});
            if (!call) return nullptr;
            size_t placeholders = 0;
            if (!consume_token(p, TOK_LPAREN, "Expected '(' after arrow function") ||
                !parse_arguments(p, call, "Expected ')' after arrow arguments", &placeholders)) {
                ast_node_free(call);
                return nullptr;
            }
            left = partial_application(call, placeholders);
            continue;
        }
        if (!name || !is_name(name->kind)) {
            fail(p, "Expected function name after '=>'");
            ast_node_free(left);
            return nullptr;
        }
        p->pos++;
        node* call = holding(new_text_node(AST_FUNCTION_CALL, name->start, name->length), {left});
        if (!call) return nullptr;
        size_t placeholders = 0;
        if (!consume_token(p, TOK_LPAREN, "Expected '(' after arrow function name") ||
            !parse_arguments(p, call, "Expected ')' after arrow arguments", &placeholders)) {
            ast_node_free(call);
            return nullptr;
        }
        left = partial_application(call, placeholders);
    }
    return left;
}

char* parse_sequence_type(parser_t* p);

// "cast as", "castable as", "treat as" and "instance of", each at most once
// and in that order, bind tighter than every binary operator but looser
// than the arrow and the signs.
node* parse_type_op_expr(parser_t* p) {
    static constexpr struct {
        const char* first;
        const char* second;
        int32_t op;
    } kTypeOps[] = {{"cast", "as", OP_CAST},
                    {"castable", "as", OP_CASTABLE},
                    {"treat", "as", OP_TREAT},
                    {"instance", "of", OP_INSTANCE_OF}};
    node* e = parse_arrow_expr(p);
    for (const auto& op : kTypeOps) {
        if (!e) break;
        if (!word_at(p, 0, op.first) || !word_at(p, 1, op.second)) continue;
        p->pos += 2;
        char* type = parse_sequence_type(p);
        // A cast names one atomic type, at most with "?".
        size_t type_length = type ? std::strlen(type) : 0;
        if ((op.op == OP_CAST || op.op == OP_CASTABLE) && type_length &&
            (type[type_length - 1] == '*' || type[type_length - 1] == '+')) {
            fail(p, "XPST0003: the type of a cast takes no occurrence but '?'");
            std::free(type);
            type = nullptr;
        }
        node* x = type ? new_op(op.op) : nullptr;
        if (!x) {
            std::free(type);
            ast_node_free(e);
            return nullptr;
        }
        x->text = type;
        if (!add(x, e)) return nullptr;
        e = x;
    }
    return e;
}

int32_t multiplicative_op(parser_t* p) {
    int32_t k = kind_at(p);
    if (k == TOK_STAR) return OP_MUL;
    if (k == TOK_DIV) return OP_DIV;
    if (k == TOK_MOD) return OP_MOD;
    return word_at(p, 0, "idiv") && kw_operand_boundary(p) ? OP_IDIV : -1;
}

node* parse_multiplicative_expr(parser_t* p) { return left_associative<parse_union_expr, multiplicative_op>(p); }

int32_t additive_op(parser_t* p) {
    return kind_at(p) == TOK_PLUS ? OP_ADD : kind_at(p) == TOK_MINUS ? OP_SUB : -1;
}

node* parse_additive_expr(parser_t* p) { return left_associative<parse_multiplicative_expr, additive_op>(p); }

node* parse_range_expr(parser_t* p) {
    node* left = parse_additive_expr(p);
    if (left && word_at(p, 0, "to")) {
        p->pos++;
        left = binary(OP_RANGE, left, parse_additive_expr(p));
    }
    return left;
}

int32_t concat_op(parser_t* p) { return kind_at(p) == TOK_CONCAT ? OP_CONCAT : -1; }

node* parse_string_concat_expr(parser_t* p) { return left_associative<parse_range_expr, concat_op>(p); }

// XPath 2.0 and later compare two operands at most (`1 = 1 = 1` is not an
// expression there); XPath 1.0 chains comparisons left to right. The
// parser reads the chain and marks each comparison that takes another one,
// written without parentheses, as an operand: evaluation outside XPath 1.0
// rules refuses it (XPST0003).
constexpr int32_t kChainedComparison = -1;
// Whether the last parse_relational_expr made a comparison of its own.
thread_local bool t_made_comparison = false;

void mark_chained(node* comparison) {
    if (comparison) comparison->axis = kChainedComparison;
}

node* parse_relational_expr(parser_t* p) {
    node* left = parse_string_concat_expr(p);
    bool compared = false;
    while (left) {
        int32_t op = -1;
        const char* value_word = nullptr;
        switch (kind_at(p)) {
        case TOK_LT: op = OP_LT; break;
        case TOK_LE: op = OP_LE; break;
        case TOK_GT: op = OP_GT; break;
        case TOK_GE: op = OP_GE; break;
        case TOK_PRECEDES: op = OP_PRECEDES; break;
        case TOK_FOLLOWS: op = OP_FOLLOWS; break;
        case TOK_NCNAME: {
            static constexpr struct {
                const char* word;
                int32_t op;
            } kWords[] = {{"eq", OP_EQ}, {"ne", OP_NE}, {"lt", OP_LT}, {"le", OP_LE}, {"gt", OP_GT}, {"ge", OP_GE}};
            // After a whole operand these words can only be the operator,
            // whatever operand follows (a path, a square array).
            bool operand_next = kw_operand_boundary(p) || operand_start(kind_at(p, 1)) ||
                                kind_at(p, 1) == TOK_DOUBLE_SLASH || kind_at(p, 1) == TOK_LBRACKET;
            for (const auto& w : kWords)
                if (word_at(p, 0, w.word) && operand_next) op = w.op, value_word = w.word;
            if (word_at(p, 0, "is") && (kw_operand_boundary(p) || operand_start(kind_at(p, 1)))) op = OP_IS;
            break;
        }
        default:
            break;
        }
        if (op < 0) break;
        p->pos++;
        left = binary(op, left, parse_string_concat_expr(p));
        if (compared) mark_chained(left);
        compared = true;
        // A value comparison keeps its word: an empty operand makes it empty,
        // where the general comparison is false.
        if (left && value_word) {
            left->text = copy_bytes(value_word, 2);
            if (!left->text) {
                ast_node_free(left);
                return nullptr;
            }
        }
    }
    t_made_comparison = compared;
    return left;
}

int32_t equality_op(parser_t* p) {
    return kind_at(p) == TOK_EQUALS ? OP_EQ : kind_at(p) == TOK_NOT_EQUALS ? OP_NE : -1;
}

node* parse_equality_expr(parser_t* p) {
    node* left = parse_relational_expr(p);
    bool chained = t_made_comparison;
    while (left) {
        int32_t op = equality_op(p);
        if (op < 0) break;
        p->pos++;
        node* right = parse_relational_expr(p);
        bool right_compared = t_made_comparison;
        left = binary(op, left, right);
        if (chained || right_compared) mark_chained(left);
        chained = true;
    }
    return left;
}

int32_t and_op(parser_t* p) { return kind_at(p) == TOK_AND ? OP_AND : -1; }

node* parse_and_expr(parser_t* p) { return left_associative<parse_equality_expr, and_op>(p); }

int32_t or_op(parser_t* p) { return kind_at(p) == TOK_OR ? OP_OR : -1; }

node* parse_or_expr(parser_t* p) { return left_associative<parse_and_expr, or_op>(p); }

// ---- Sequence types ------------------------------------------------------------------------------

bool can_begin_operand(int32_t k) {
    return operand_start(k) || k == TOK_MINUS || is_kind_test(k);
}

bool skip_sequence_type(parser_t* p, int depth = 0);

// The longest sequence type text the type tests read.
constexpr size_t kMaxSequenceTypeText = 200;

// The sequence type written from token from to the parser's position, as
// the type tests read it: its tokens without the blanks between them
// ("map(xs:string,item()*)", "element(a)?"), but " as " in a typed function
// test ("function(xs:string) as xs:integer"), and parentheses around an
// item type taken off ("(function() as item())?" reads as its item type and
// indicator). False when it is longer than kMaxSequenceTypeText.
bool sequence_type_text(parser_t* p, size_t from, text_buffer& b) {
    text_buffer all;
    for (size_t i = from; i < p->pos; i++) {
        const quorvel_xpath_token* k = &p->tokens[i];
        bool as = token_is(k, "as") && i > from && p->tokens[i - 1].kind == TOK_RPAREN;
        if (as) all.append(' ');
        all.append(k);
        if (as) all.append(' ');
        if (all.length > kMaxSequenceTypeText) return false;
    }
    const char* item = nullptr;
    size_t length = 0;
    char occurrence = xpath_sequence_type_split(all.text(), &item, &length);
    if (item == all.text() && length == all.length) {
        b.append(all.text());
    } else {
        // A typed function test keeps the parentheses that give the
        // indicator to the whole test, not to its result type.
        const bool keep = occurrence && xpath_typed_function_test(all.text()) && length >= 9 &&
                          !std::memcmp(item, "function(", 9);
        if (keep) b.append('(');
        b.append(item, length);
        if (keep) b.append(')');
        if (occurrence) b.append(occurrence);
    }
    return !all.failed && !b.failed;
}

// Set while the sequence types parsed may name only the built-in types
// with the prefix xs (see xpath_schema_names_scope).
thread_local bool t_schema_names = false;

// Whether the default element and type namespace is the schema's.
bool schema_default_namespace() {
    return t_default_element_ns && !std::strcmp(t_default_element_ns, "http://www.w3.org/2001/XMLSchema");
}

// The first name xs:NAME in a sequence type's text (as parse_sequence_type
// gives it) that names no built-in type a sequence type may name; NULL
// when there is none. The first argument of an element or attribute test
// is a node name, not a type, and is passed over.
const char* unknown_schema_name(const char* t, size_t* length, bool* annotation_out) {
    // Per open bracket: 1 when it holds a node name, then a type annotation.
    char kinds[64];
    int depth = 0;
    bool name_part = false;  // in the node name of an element or attribute test
    auto name_char = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    for (const char* q = t; *q; q++) {
        char c = *q;
        if (c == '(') {
            const char* w = q;
            while (w > t && (name_char(w[-1]) || w[-1] == ':')) w--;
            auto is = [&](const char* word) {
                return static_cast<size_t>(q - w) == std::strlen(word) && !std::memcmp(w, word, static_cast<size_t>(q - w));
            };
            if (is("schema-element") || is("schema-attribute")) {
                // No schema is imported: these name no declaration.
                const char* close = std::strchr(q, ')');
                *length = static_cast<size_t>((close ? close + 1 : q) - w);
                *annotation_out = true;
                return w;
            }
            bool named = is("element") || is("attribute") || is("processing-instruction");
            if (depth >= static_cast<int>(sizeof kinds)) return nullptr;
            kinds[depth++] = named ? 1 : 0;
            name_part = named;
        } else if (c == ')') {
            if (depth) depth--;
            name_part = false;
        } else if (c == ',') {
            name_part = false;
            const char* e = q + 1;
            while (*e && name_char(*e)) e++;
            if (depth && kinds[depth - 1] == 1 && e > q + 1 && *e != ':' && *e != '{' && !schema_default_namespace()) {
                // An annotation without a prefix names a type in no
                // namespace (unless the default names the schema's): there
                // is none.
                *length = static_cast<size_t>(e - q - 1);
                *annotation_out = true;
                return q + 1;
            }
        } else if (c == '{') {
            // A braced URI: its text is no name.
            const char* close = std::strchr(q, '}');
            if (!close) return nullptr;
            q = close;
        } else if (c == 'x' && q[1] == 's' && q[2] == ':' && (q == t || !(name_char(q[-1]) || q[-1] == ':')) &&
                   !name_part) {
            const char* e = q + 3;
            while (*e && name_char(*e)) e++;
            bool annotation = depth && kinds[depth - 1] == 1;
            if (!xpath_schema_type_known(q, static_cast<size_t>(e - q), annotation)) {
                *length = static_cast<size_t>(e - q);
                *annotation_out = annotation;
                return q;
            }
            q = e - 1;
        }
    }
    return nullptr;
}

// A sequence type as the type tests read it: its tokens without the blanks
// between them ("map(xs:string,item()*)", "element(a)?"); NULL when none
// stands there (the position unchanged).
char* parse_sequence_type(parser_t* p) {
    size_t from = p->pos;
    const quorvel_xpath_token* t = peek(p);
    // A parenthesised item type: "(function() as xs:int)?".
    if (t && t->kind == TOK_LPAREN) {
        static thread_local int nesting = 0;
        if (nesting > 32) return nullptr;
        p->pos++;
        nesting++;
        char* inner = parse_sequence_type(p);
        nesting--;
        p->pos = from;
        if (!inner) return nullptr;
        std::free(inner);
    } else if (!t || !(is_name(t->kind) || is_kind_test(t->kind))) {
        return nullptr;
    }
    if (t->kind != TOK_LPAREN && kind_at(p, 1) == TOK_LPAREN) {
        // Only the item and kind tests take brackets ("document(*)" is none).
        static constexpr const char* kTests[] = {
            "item", "node", "element", "attribute", "schema-element", "schema-attribute", "text", "comment",
            "processing-instruction", "document-node", "namespace-node", "empty-sequence", "map", "array",
            "function"};
        bool known = is_kind_test(t->kind);
        for (const char* name : kTests)
            known = known || (t->length == std::strlen(name) && !std::memcmp(t->start, name, t->length));
        if (!known) return nullptr;
    }
    if (!skip_sequence_type(p)) {
        p->pos = from;
        return nullptr;
    }
    text_buffer b;
    if (!sequence_type_text(p, from, b)) {
        fail(p, "XPST0003: a sequence type longer than %zu characters is not read", kMaxSequenceTypeText);
        return nullptr;
    }
    bool map = !std::strncmp(b.text(), "map(", 4), array = !std::strncmp(b.text(), "array(", 6);
    if ((map || array) && std::strncmp(b.text() + (map ? 4 : 6), "*)", 2)) {
        // map(K, V) names two types, array(T) one.
        int depth = 0;
        size_t commas = 0;
        const char* key_end = nullptr;  // the first top-level comma
        for (const char* q = b.text() + (map ? 4 : 6); *q && depth >= 0; q++) {
            if (*q == '(') depth++;
            else if (*q == ')') depth--;
            else if (*q == ',' && !depth && !commas++) key_end = q;
        }
        if (commas != (map ? 1u : 0u)) {
            fail(p, "XPST0003: %s", map ? "a map test names a key and a value type" : "an array test names one type");
            return nullptr;
        }
        if (map) {
            // A key type is one atomic type's name: no occurrence indicator,
            // no kind or function test.
            const char* key = b.text() + 4;
            while (key_end > key && key_end[-1] == ' ') key_end--;
            bool named = key_end > key && !std::memchr(key, '(', static_cast<size_t>(key_end - key)) &&
                         key_end[-1] != '?' && key_end[-1] != '*' && key_end[-1] != '+';
            if (!named) {
                fail(p, "XPST0003: a map test's key type is an atomic type, without an occurrence indicator");
                return nullptr;
            }
        }
    }
    for (const char* pi = std::strstr(b.text(), "processing-instruction("); pi;
         pi = std::strstr(pi + 1, "processing-instruction(")) {
        // The target of a PI test, as a literal too, must be a name.
        const char* target = pi + std::strlen("processing-instruction(");
        const char* close = std::strchr(target, ')');
        size_t length = close ? static_cast<size_t>(close - target) : 0;
        if (length && !xpath_pi_test_target(&target, &length)) {
            fail(p, "XPTY0004: %.*s) names no target: not an NCName",
                 static_cast<int>(close - pi > 80 ? 80 : close - pi), pi);
            return nullptr;
        }
    }
    size_t unknown_length = 0;
    bool annotation = false;
    if (const char* unknown = t_schema_names ? unknown_schema_name(b.text(), &unknown_length, &annotation) : nullptr) {
        // A node test's type annotation names a schema type (XPST0008);
        // elsewhere an atomic type is named (XPST0051).
        fail(p, "%s: %.*s names no type", annotation ? "XPST0008" : "XPST0051",
             static_cast<int>(unknown_length > 80 ? 80 : unknown_length), unknown);
        return nullptr;
    }
    return b.take();
}

// Steps over one whole name in an item type's arguments: a lexical QName or
// Q{uri}local, kind and operator words included ("element(text)"). Not a
// prefix with its colon ("p:" of "p:*") nor the "Q{uri}" of "Q{uri}*".
bool skip_type_argument_name(parser_t* p) {
    const quorvel_xpath_token* t = peek(p);
    if (!t || !(is_name(t->kind) || is_operator_word(t->kind) || is_kind_test(t->kind) || is_axis(t->kind)) ||
        byte_after(p, t) == ':' || t->start[t->length - 1] == '}')
        return false;
    p->pos++;
    return true;
}

// The arguments of the item type named by word, the parser at its "(":
// what that test's grammar allows and nothing else, up to and past its ")".
// An element or attribute test names one node name or "*", then at most a
// type; the wildcards of steps ("p:*", "*:a") are no item types. The
// counts of a map's or array's types are left to parse_sequence_type.
bool skip_type_arguments(parser_t* p, const quorvel_xpath_token* word, int depth) {
    p->pos++;
    auto is = [&](const char* w) { return word->length == std::strlen(w) && !std::memcmp(word->start, w, word->length); };
    auto closed = [&] {
        if (kind_at(p) != TOK_RPAREN) return false;
        p->pos++;
        return true;
    };
    const bool bare = is("item") || is("node") || is("text") || is("comment") || is("namespace-node") ||
                      is("empty-sequence");
    if (kind_at(p) == TOK_RPAREN && (bare || is("element") || is("attribute") || is("document-node") ||
                                     is("processing-instruction") || is("function")))
        return closed();
    if (is("element") || is("attribute")) {
        if (kind_at(p) == TOK_STAR) p->pos++;
        else if (!skip_type_argument_name(p)) return false;
        if (kind_at(p) == TOK_COMMA) {
            p->pos++;
            if (!skip_type_argument_name(p)) return false;
            if (is("element") && kind_at(p) == TOK_QUESTION) p->pos++;
        }
        return closed();
    }
    if (is("schema-element") || is("schema-attribute")) return skip_type_argument_name(p) && closed();
    if (is("document-node")) {
        const quorvel_xpath_token* inner = peek(p);
        if (!(token_is(inner, "element") || token_is(inner, "schema-element")) || kind_at(p, 1) != TOK_LPAREN)
            return false;
        p->pos++;
        return skip_type_arguments(p, inner, depth + 1) && closed();
    }
    if (is("processing-instruction")) {
        // A target: an NCName or a literal (read as one by parse_sequence_type).
        const quorvel_xpath_token* target = peek(p);
        if (!target || !(target->kind == TOK_STRING || std::memchr(target->start, ':', target->length) == nullptr))
            return false;
        if (target->kind == TOK_STRING) p->pos++;
        else if (!skip_type_argument_name(p)) return false;
        return closed();
    }
    if (is("map") || is("array") || is("function")) {
        if (kind_at(p) == TOK_STAR && kind_at(p, 1) == TOK_RPAREN) {
            p->pos += 2;
            return true;
        }
        for (;;) {
            if (!skip_sequence_type(p, depth + 1)) return false;
            if (kind_at(p) != TOK_COMMA) return closed();
            p->pos++;
        }
    }
    // item(), node(), text(), comment(), namespace-node(), empty-sequence()
    // take nothing (above); another word takes no brackets.
    return false;
}

// Steps over a sequence type where it is not read (the signature of an
// inline function): any item type, with the arguments its grammar allows
// ("map(xs:string, item())", "function(item()) as item()*",
// "element(a, xs:untyped)") or in parentheses, and its occurrence
// indicator. False when none stands there; arguments an item type does not
// take fail p too (XPST0003).
bool skip_sequence_type(parser_t* p, int depth) {
    if (depth > 32) return false;
    if (kind_at(p) == TOK_LPAREN) {
        p->pos++;
        if (!skip_sequence_type(p, depth + 1) || kind_at(p) != TOK_RPAREN) return false;
        p->pos++;
    } else {
        const quorvel_xpath_token* t = peek(p);
        if (!t || !(is_name(t->kind) || is_kind_test(t->kind))) return false;
        bool function = word_at(p, 0, "function");
        p->pos++;
        if (kind_at(p) == TOK_LPAREN) {
            const bool any = kind_at(p, 1) == TOK_STAR && kind_at(p, 2) == TOK_RPAREN;
            if (!skip_type_arguments(p, t, depth)) {
                // The test as written up to the token it cannot take.
                const quorvel_xpath_token* at = peek(p);
                const char* end = at && at->kind != TOK_EOF ? at->start + at->length : p->lexer->end;
                const size_t shown = end > t->start ? static_cast<size_t>(end - t->start) : t->length;
                fail(p, "XPST0003: \"%.*s\" is no item type: %.*s() does not take that",
                     static_cast<int>(shown > 80 ? 80 : shown), t->start, static_cast<int>(t->length), t->start);
                return false;
            }
            // The result type of a function type takes the indicator; only
            // function(*) names none.
            if (function && word_at(p, 0, "as")) {
                p->pos++;
                return skip_sequence_type(p, depth + 1);
            }
            if (function && !any) {
                fail(p, "XPST0003: a function test other than function(*) names its result type after 'as'");
                return false;
            }
        }
    }
    int32_t k = kind_at(p);
    if (k == TOK_QUESTION || ((k == TOK_STAR || k == TOK_PLUS) && !can_begin_operand(kind_at(p, 1)))) p->pos++;
    return true;
}

// ---- Keyword-led expressions ------------------------------------------------------------------------

bool expect_word(parser_t* p, const char* word, const char* message) {
    if (word_at(p, 0, word)) {
        p->pos++;
        return true;
    }
    fail(p, "%s", message);
    return false;
}

// "word Expr" as x's next child: false, with x freed, when the word is not
// there or the expression fails.
bool add_after_word(parser_t* p, node* x, const char* word, const char* message) {
    if (!expect_word(p, word, message)) {
        ast_node_free(x);
        return false;
    }
    return add(x, parse_expr(p));
}

// "$" and a variable name; the name token, or NULL with the message given.
const quorvel_xpath_token* variable_name(parser_t* p, const char* dollar_message, const char* name_message) {
    if (kind_at(p) != TOK_DOLLAR) {
        fail(p, "%s", dollar_message);
        return nullptr;
    }
    p->pos++;
    const quorvel_xpath_token* t = peek(p);
    if (!t || !is_variable_name(t->kind)) {
        fail(p, "%s", name_message);
        return nullptr;
    }
    p->pos++;
    return t;
}

[[gnu::noinline]] node* parse_let_expr(parser_t* p) {
    p->pos++;  // let
    node* let = new_op(OP_LET);
    if (!let) return nullptr;
    text_buffer names;
    for (;;) {
        const quorvel_xpath_token* name =
            variable_name(p, "Expected '$' variable in let binding", "Expected variable name in let");
        if (!name) {
            ast_node_free(let);
            return nullptr;
        }
        if (names.length) names.append(' ');
        names.append(name);
        if (kind_at(p) != TOK_ASSIGN) {
            fail(p, "Expected ':=' in let binding");
            ast_node_free(let);
            return nullptr;
        }
        p->pos++;
        if (!add(let, parse_expr(p))) return nullptr;
        if (kind_at(p) != TOK_COMMA) break;
        p->pos++;
    }
    if (!add_after_word(p, let, "return", "Expected 'return' in let expression")) return nullptr;
    let->text = names.take();
    if (!let->text) {
        ast_node_free(let);
        return nullptr;
    }
    return let;
}

struct for_binding {
    const quorvel_xpath_token* name;
    const quorvel_xpath_token* position;  // NULL for none
    node* sequence;
};

[[gnu::noinline]] node* parse_for_expr(parser_t* p) {
    p->pos++;  // for
    for_binding* bindings = nullptr;
    size_t count = 0, capacity = 0;
    node* where = nullptr;
    node* keys = nullptr;  // a holder for (key, flags) pairs
    node* result = nullptr;
    bool ok = false;
    for (bool first = true;; first = false) {
        const quorvel_xpath_token* name =
            variable_name(p, first ? "Expected '$' variable after for" : "Expected '$' variable after ',' in for",
                          "Expected variable name in for");
        if (!name) goto done;
        const quorvel_xpath_token* position = nullptr;
        if (word_at(p, 0, "at")) {
            p->pos++;
            position = variable_name(p, "Expected '$' position variable after at", "Expected position variable name");
            if (!position) goto done;
        }
        if (!expect_word(p, "in", "Expected 'in' in for expression")) goto done;
        node* sequence = parse_expr(p);
        if (!sequence) goto done;
        if (count == capacity) {
            size_t cap = capacity ? capacity * 2 : 4;
            auto* grown = static_cast<for_binding*>(quorvel_plain_realloc(bindings, cap * sizeof(for_binding)));
            if (!grown) {
                ast_node_free(sequence);
                goto done;
            }
            bindings = grown;
            capacity = cap;
        }
        bindings[count++] = {name, position, sequence};
        if (kind_at(p) != TOK_COMMA) break;
        p->pos++;
    }
    if (word_at(p, 0, "where")) {
        p->pos++;
        where = parse_expr(p);
        if (!where) goto done;
    }
    if (word_at(p, 0, "stable")) p->pos++;
    if (word_at(p, 0, "order")) {
        p->pos++;
        if (!expect_word(p, "by", "Expected 'by' after 'order'")) goto done;
        keys = new_op(OP_SEQUENCE);
        if (!keys) goto done;
        for (;;) {
            node* key = parse_expr(p);
            if (!key || !ast_node_add_child(keys, key)) {
                ast_node_free(key);
                goto done;
            }
            int flags = 0;
            if (word_at(p, 0, "ascending")) {
                p->pos++;
            } else if (word_at(p, 0, "descending")) {
                p->pos++;
                flags |= kXpathOrderDescending;
            }
            if (word_at(p, 0, "empty")) {
                p->pos++;
                if (word_at(p, 0, "greatest")) {
                    p->pos++;
                } else if (word_at(p, 0, "least")) {
                    p->pos++;
                    flags |= kXpathOrderEmptyLeast;
                }
            }
            if (word_at(p, 0, "collation") && kind_at(p, 1) == TOK_STRING) {
                // Keys compare by code points: another collation is
                // refused, never ignored.
                p->pos++;
                node* uri = string_literal(p);
                bool codepoint = uri && !std::strcmp(uri->text, "http://www.w3.org/2005/xpath-functions/collation/codepoint");
                ast_node_free(uri);
                if (!codepoint) {
                    fail(p, "XQST0076: order by and group by compare by code points: no other collation is supported");
                    goto done;
                }
            }
            node* f = ast_node_new(AST_NUMBER);
            if (!f || !ast_node_add_child(keys, f)) {
                ast_node_free(f);
                goto done;
            }
            f->number = flags;
            if (kind_at(p) != TOK_COMMA) break;
            p->pos++;
        }
    }
    if (!expect_word(p, "return", "Expected 'return' in for expression")) goto done;
    {
        node* body = parse_expr(p);
        if (!body) goto done;
        if (where) {
            node* cond = holding(new_op(OP_IF), {where, body, new_op(OP_SEQUENCE)});
            where = nullptr;
            if (!cond) goto done;
            body = cond;
        }
        // Innermost binding first: it holds the return expression and the
        // order keys; each earlier binding holds the next.
        node* inner = body;
        for (size_t i = count; i-- > 0;) {
            node* f = new_op(OP_FOR);
            text_buffer t;
            t.append(bindings[i].name);
            if (bindings[i].position) {
                t.append('\x01');
                t.append(bindings[i].position);
            }
            if (f) f->text = t.take();
            if (!f || !f->text) {
                ast_node_free(f);
                ast_node_free(inner);
                goto done;
            }
            node* sequence = bindings[i].sequence;
            bindings[i].sequence = nullptr;
            if (!add(f, sequence)) {
                ast_node_free(inner);
                goto done;
            }
            if (!add(f, inner)) goto done;
            if (i == count - 1 && keys) {
                // Children stay owned by keys until each moves over.
                bool moved = true;
                for (size_t k = 0; k < keys->count; k++) {
                    if (moved && ast_node_add_child(f, keys->children[k])) {
                        keys->children[k] = nullptr;
                    } else {
                        moved = false;
                    }
                }
                if (!moved) {
                    ast_node_free(f);
                    goto done;
                }
            }
            inner = f;
        }
        result = inner;
        ok = true;
    }
done:
    for (size_t i = 0; i < count; i++) ast_node_free(bindings[i].sequence);
    std::free(bindings);
    ast_node_free(where);
    ast_node_free(keys);
    return ok ? result : nullptr;
}

[[gnu::noinline]] node* parse_quantified_expr(parser_t* p, int32_t op) {
    p->pos++;  // some / every
    node* q = new_op(op);
    if (!q) return nullptr;
    for (;;) {
        const quorvel_xpath_token* name = variable_name(p, "Expected '$' variable in quantified expression",
                                                        "Expected variable name in quantified expression");
        // A declared type ("some $x as xs:integer in"): each item bound
        // must be of its item type (XPTY0004).
        char* item_type = nullptr;
        if (name && word_at(p, 0, "as")) {
            p->pos++;
            char* type = parse_sequence_type(p);
            if (!type) {
                fail(p, "Expected a sequence type in quantified expression");
                ast_node_free(q);
                return nullptr;
            }
            // "xs:integer+ in": the indicator, not an operator.
            bool indicator = (kind_at(p) == TOK_STAR || kind_at(p) == TOK_PLUS) && word_at(p, 1, "in");
            if (indicator) p->pos++;
            size_t length = std::strlen(type);
            if (length && (type[length - 1] == '?' || type[length - 1] == '*' || type[length - 1] == '+')) length--;
            // The items one by one: the sequence is of the item type, any number of times.
            item_type = static_cast<char*>(quorvel_plain_malloc(length + 3));
            if (item_type) {
                item_type[0] = '\x02';
                std::memcpy(item_type + 1, type, length);
                item_type[length + 1] = '*';
                item_type[length + 2] = '\0';
            }
            std::free(type);
            if (!item_type) {
                ast_node_free(q);
                return nullptr;
            }
        }
        if (!name || !expect_word(p, "in", "Expected 'in' in quantified expression")) {
            std::free(item_type);
            ast_node_free(q);
            return nullptr;
        }
        node* binding = new_text_node(AST_OPERATOR, name->start, name->length);
        if (!binding) {
            std::free(item_type);
            ast_node_free(q);
            return nullptr;
        }
        binding->number = OP_BINDING;
        node* sequence = parse_expr(p);
        if (sequence && item_type) {
            node* check = new_op(OP_TREAT);
            if (check) {
                check->text = item_type;
                item_type = nullptr;
            }
            sequence = check && add(check, sequence) ? check : nullptr;
            if (!check) ast_node_free(sequence);
        }
        std::free(item_type);
        if (!add(binding, sequence)) {
            ast_node_free(q);
            return nullptr;
        }
        if (!add(q, binding)) return nullptr;
        if (kind_at(p) != TOK_COMMA) break;
        p->pos++;
    }
    if (!add_after_word(p, q, "satisfies", "Expected 'satisfies' in quantified expression")) return nullptr;
    return q;
}

[[gnu::noinline]] node* parse_if_expr(parser_t* p) {
    p->pos += 2;  // if (
    node* x = new_op(OP_IF);
    if (!x) return nullptr;
    if (!add(x, parse_expr(p))) return nullptr;
    if (kind_at(p) != TOK_RPAREN) {
        fail(p, "Expected ')' after if condition");
        ast_node_free(x);
        return nullptr;
    }
    p->pos++;
    if (!add_after_word(p, x, "then", "Expected 'then' in if expression")) return nullptr;
    if (!add_after_word(p, x, "else", "Expected 'else' in if expression")) return nullptr;
    return x;
}

[[gnu::noinline]] node* parse_switch_expr(parser_t* p) {
    p->pos++;  // switch
    node* x = new_op(OP_SWITCH);
    if (!x) return nullptr;
    if (kind_at(p) != TOK_LPAREN) {
        fail(p, "Expected '(' after switch");
        ast_node_free(x);
        return nullptr;
    }
    p->pos++;
    if (!add(x, parse_expr(p))) return nullptr;
    if (kind_at(p) != TOK_RPAREN) {
        fail(p, "Expected ')' after switch operand");
        ast_node_free(x);
        return nullptr;
    }
    p->pos++;
    for (;;) {
        if (word_at(p, 0, "case")) {
            p->pos++;
            node* operand = parse_expr(p);
            if (!operand) {
                ast_node_free(x);
                return nullptr;
            }
            if (word_at(p, 0, "case")) {
                node* seq = new_op(OP_SEQUENCE);
                if (!seq) {
                    ast_node_free(operand);
                    ast_node_free(x);
                    return nullptr;
                }
                if (!add(seq, operand)) {
                    ast_node_free(x);
                    return nullptr;
                }
                while (word_at(p, 0, "case")) {
                    p->pos++;
                    if (!add(seq, parse_expr(p))) {
                        ast_node_free(x);
                        return nullptr;
                    }
                }
                operand = seq;
            }
            if (!add(x, operand)) return nullptr;
            if (!add_after_word(p, x, "return", "Expected 'return' after switch case")) return nullptr;
            continue;
        }
        if (word_at(p, 0, "default")) {
            p->pos++;
            if (!add_after_word(p, x, "return", "Expected 'return' after switch default")) return nullptr;
            x->text = copy_bytes("__switch_default", 16);
            if (!x->text) {
                ast_node_free(x);
                return nullptr;
            }
            return x;
        }
        fail(p, "Expected 'case' or 'default' in switch");
        ast_node_free(x);
        return nullptr;
    }
}

// A typeswitch case type, as parse_sequence_type reads it. Before "return"
// or "|" a sign is always an occurrence indicator ("xs:integer+ return").
bool typeswitch_type(parser_t* p, text_buffer& b) {
    char* type = parse_sequence_type(p);
    if (!type) return false;
    b.append(type);
    size_t n = std::strlen(type);
    bool indicated = n && (type[n - 1] == '?' || type[n - 1] == '*' || type[n - 1] == '+');
    std::free(type);
    int32_t k = kind_at(p);
    if (!indicated && (k == TOK_QUESTION || k == TOK_STAR || k == TOK_PLUS) &&
        (word_at(p, 1, "return") || kind_at(p, 1) == TOK_PIPE)) {
        b.append(k == TOK_QUESTION ? '?' : k == TOK_STAR ? '*' : '+');
        p->pos++;
    }
    return true;
}

node* continue_sequence(parser_t* p, node* first);

[[gnu::noinline]] node* parse_typeswitch_expr(parser_t* p) {
    p->pos += 2;  // typeswitch (
    node* x = new_op(OP_TYPESWITCH);
    if (!x) return nullptr;
    if (!add(x, continue_sequence(p, parse_expr(p)))) return nullptr;
    if (!consume_token(p, TOK_RPAREN, "Expected ')' after typeswitch operand")) {
        ast_node_free(x);
        return nullptr;
    }
    // The clause list grows with the clauses: every clause keeps its place,
    // so each return expression stays paired with its own type.
    text_buffer clauses;
    size_t cases = 0;
    for (;;) {
        if (word_at(p, 0, "case")) {
            p->pos++;
            if (cases++) clauses.append('\x01');
            if (kind_at(p) == TOK_DOLLAR) {
                p->pos++;
                const quorvel_xpath_token* name = peek(p);
                if (!name || !is_variable_name(name->kind) || !word_at(p, 1, "as")) {
                    ast_node_free(x);
                    return nullptr;
                }
                p->pos += 2;
                clauses.append(name);
                clauses.append('\x02');
            }
            // A union of types ("case xs:string | xs:integer") keeps its
            // members apart with 0x03.
            bool typed = typeswitch_type(p, clauses);
            while (typed && kind_at(p) == TOK_PIPE) {
                p->pos++;
                clauses.append('\x03');
                typed = typeswitch_type(p, clauses);
            }
            if (!typed || !expect_word(p, "return", "Expected 'return' in typeswitch case")) {
                ast_node_free(x);
                return nullptr;
            }
            if (!add(x, parse_expr(p))) return nullptr;
            continue;
        }
        if (word_at(p, 0, "default")) {
            p->pos++;
            // The default's variable, if any, follows the last case's text.
            clauses.append('\x01');
            if (kind_at(p) == TOK_DOLLAR) {
                const quorvel_xpath_token* name = peek(p, 1);
                if (!name || !is_variable_name(name->kind)) {
                    fail(p, "Expected a variable name after typeswitch default");
                    ast_node_free(x);
                    return nullptr;
                }
                p->pos += 2;
                clauses.append(name);
                clauses.append('\x02');
            } else {
                clauses.append('\x01');
            }
            if (!add_after_word(p, x, "return", "Expected 'return' after typeswitch default")) return nullptr;
            break;
        }
        if (cases) break;
        fail(p, "Expected 'case' in typeswitch");
        ast_node_free(x);
        return nullptr;
    }
    x->text = clauses.take();
    if (!x->text) {
        ast_node_free(x);
        return nullptr;
    }
    return x;
}

// first, or a sequence of first and the expressions after it that commas
// join; NULL when first is.
node* continue_sequence(parser_t* p, node* first) {
    if (!first || kind_at(p) != TOK_COMMA) return first;
    node* seq = holding(new_op(OP_SEQUENCE), {first});
    if (!seq) return nullptr;
    while (kind_at(p) == TOK_COMMA) {
        p->pos++;
        if (!add(seq, parse_expr(p))) return nullptr;
    }
    return seq;
}

// The expression inside braces, a comma sequence too; "{}" holds the
// empty sequence.
node* parse_enclosed_or_empty(parser_t* p) {
    if (kind_at(p) == TOK_RBRACE) return new_op(OP_SEQUENCE);
    return continue_sequence(p, parse_expr(p));
}

[[gnu::noinline]] node* parse_try_expr(parser_t* p) {
    p->pos += 2;  // try {
    node* x = new_op(OP_TRY);
    if (!x) return nullptr;
    if (!add(x, parse_enclosed_or_empty(p))) return nullptr;
    if (kind_at(p) != TOK_RBRACE) {
        ast_node_free(x);
        return nullptr;
    }
    p->pos++;
    text_buffer tests;
    size_t catches = 0;
    while (word_at(p, 0, "catch")) {
        p->pos++;
        if (catches++) tests.append('\x01');
        // One clause may name several errors: "catch A | B".
        for (bool first = true;; first = false) {
            if (!first) {
                if (kind_at(p) != TOK_PIPE) break;
                p->pos++;
                tests.append('|');
            }
            const quorvel_xpath_token* t = peek(p);
            const quorvel_xpath_token* after = peek(p, 1);
            const quorvel_xpath_token* local = peek(p, 2);
            if (t && t->kind == TOK_STAR && after && after->kind == TOK_COLON && local && is_name(local->kind) &&
                local->length < 128) {
                // "*:name": the name in any namespace.
                tests.append("*:", 2);
                tests.append(local);
                p->pos += 3;
            } else if (t && t->kind == TOK_STAR) {
                tests.append('*');
                p->pos++;
            } else if (t && is_name(t->kind) && t->length < 128) {
                tests.append(t);
                p->pos++;
                const quorvel_xpath_token* next = peek(p);
                if (t->kind == TOK_NCNAME && next && next->kind == TOK_STAR && byte_after(p, t) == ':' &&
                    t->start + t->length + 1 == next->start) {
                    // "p:*": the tokenizer swallowed the colon.
                    tests.append(":*", 2);
                    p->pos++;
                } else if (t->length > 2 && t->start[0] == 'Q' && t->start[1] == '{' && t->start[t->length - 1] == '}' &&
                           next && next->kind == TOK_STAR) {
                    // "Q{uri}*": every code of that namespace.
                    tests.append('*');
                    p->pos++;
                } else if (next && next->kind == TOK_COLON) {
                    const quorvel_xpath_token* local = peek(p, 1);
                    if (!local || !(local->kind == TOK_STAR || is_name(local->kind))) {
                        ast_node_free(x);
                        return nullptr;
                    }
                    tests.append(':');
                    tests.append(local);
                    p->pos += 2;
                }
            } else {
                ast_node_free(x);
                return nullptr;
            }
        }
        if (kind_at(p) != TOK_LBRACE) {
            ast_node_free(x);
            return nullptr;
        }
        p->pos++;
        if (!add(x, parse_enclosed_or_empty(p))) return nullptr;
        if (kind_at(p) != TOK_RBRACE) {
            ast_node_free(x);
            return nullptr;
        }
        p->pos++;
    }
    if (!catches) {
        ast_node_free(x);
        return nullptr;
    }
    x->text = tests.take();
    if (!x->text) {
        ast_node_free(x);
        return nullptr;
    }
    return x;
}

// The body of an inline function whose parameters declare atomic types
// (list: "name 0x01 type" texts joined by 0x02): each such parameter is
// bound again to its value converted and checked as a "treat" whose type
// text starts with 0x01 does (the function conversion rules, then
// XPTY0004), before the body runs. Takes body; NULL when memory runs out.
node* with_parameter_checks(const char* list, node* body) {
    node* let = new_op(OP_LET);
    if (!let) {
        ast_node_free(body);
        return nullptr;
    }
    text_buffer names;
    for (const char* item = list; *item;) {
        const char* end = std::strchr(item, '\x02');
        if (!end) end = item + std::strlen(item);
        const char* mark = static_cast<const char*>(std::memchr(item, '\x01', static_cast<size_t>(end - item)));
        if (!mark) break;
        node* check = new_op(OP_TREAT);
        if (check && !(check->text = copy_bytes(mark, static_cast<size_t>(end - mark)))) {
            ast_node_free(check);
            check = nullptr;
        }
        // add() frees both sides when it fails.
        if (!check || !add(check, new_text_node(AST_VARIABLE, item, static_cast<size_t>(mark - item)))) {
            ast_node_free(let);
            ast_node_free(body);
            return nullptr;
        }
        if (!add(let, check)) {
            ast_node_free(body);
            return nullptr;
        }
        if (names.length) names.append(' ');
        names.append_range(item, mark);
        item = *end ? end + 1 : end;
    }
    if (!add(let, body)) return nullptr;
    let->text = names.take();
    if (!let->text) {
        ast_node_free(let);
        return nullptr;
    }
    return let;
}

[[gnu::noinline]] node* parse_inline_function(parser_t* p) {
    p->pos += 2;  // function (
    text_buffer params;
    size_t count = 0;
    // Parameters declared with an atomic type, as "name 0x01 type" texts
    // joined by 0x02: each is converted and checked as the call binds it.
    text_buffer typed_params;
    // The declared types as the function item keeps them (parameter types
    // joined by 0x01, 0x02, the result type; none declared: item()*), for
    // typed function tests; empty when none is declared.
    text_buffer signature;
    bool declared = false;
    // A declared type in the form the checks read (see sequence_type_text),
    // after 0x01; false when there is nothing to check (item()*), or when
    // the text is too long (then the parse fails with a message).
    bool too_long = false;
    auto declared_type = [&](size_t from, text_buffer* out) {
        text_buffer written;
        if (!sequence_type_text(p, from, written)) {
            too_long = true;
            return false;
        }
        signature.append(written.text());
        declared = true;
        // Every value is an item()*: nothing to check.
        if (!std::strcmp(written.text(), "item()*")) return false;
        out->append('\x01');
        out->append(written.text());
        return true;
    };
    if (kind_at(p) != TOK_RPAREN) {
        for (;;) {
            if (kind_at(p) != TOK_DOLLAR || !is_variable_name(kind_at(p, 1))) return nullptr;
            if (count++) params.append('\x01'), signature.append('\x01');
            const quorvel_xpath_token* name = peek(p, 1);
            params.append(name);
            p->pos += 2;
            if (word_at(p, 0, "as")) {
                p->pos++;
                size_t from = p->pos;
                if (!skip_sequence_type(p)) return nullptr;
                text_buffer type;
                if (declared_type(from, &type)) {
                    if (typed_params.length) typed_params.append('\x02');
                    typed_params.append(name);
                    typed_params.append(type.text());
                }
            }
            if (kind_at(p) != TOK_COMMA) break;
            p->pos++;
        }
    }
    if (kind_at(p) != TOK_RPAREN) return nullptr;
    p->pos++;
    // A declared result type is converted to and checked when the function
    // returns (atomic types, under any prefix of the schema namespace,
    // convert; a typed function test coerces a function item).
    text_buffer result_type;
    signature.append('\x02');
    if (word_at(p, 0, "as")) {
        p->pos++;
        size_t from = p->pos;
        if (!skip_sequence_type(p)) return nullptr;
        declared_type(from, &result_type);
    }
    if (too_long) {
        fail(p, "XPST0003: a sequence type longer than %zu characters is not read", kMaxSequenceTypeText);
        return nullptr;
    }
    if (kind_at(p) != TOK_LBRACE) return nullptr;
    p->pos++;
    node* x = new_op(OP_INLINE_FUNCTION);
    if (!x) return nullptr;
    if (declared && !(x->local_name = signature.take())) {
        ast_node_free(x);
        return nullptr;
    }
    // The body is an expression list, empty or with commas.
    node* body = kind_at(p) == TOK_RBRACE ? new_op(OP_SEQUENCE) : parse_expr(p);
    if (body && kind_at(p) == TOK_COMMA) {
        node* seq = new_op(OP_SEQUENCE);
        if (!seq) {
            ast_node_free(body);
            body = nullptr;
        } else if (add(seq, body)) {
            body = seq;
            while (body && kind_at(p) == TOK_COMMA) {
                p->pos++;
                if (!add(body, parse_expr(p))) body = nullptr;
            }
        } else {
            body = nullptr;
        }
    }
    if (body && result_type.length) {
        // The check is a "treat" whose type text starts with 0x01: the
        // function conversion rules, then XPTY0004.
        node* check = new_op(OP_TREAT);
        char* type = result_type.take();
        if (!check || !type) {
            ast_node_free(check);
            std::free(type);
            ast_node_free(body);
            ast_node_free(x);
            return nullptr;
        }
        check->text = type;
        if (!add(check, body)) {
            ast_node_free(x);
            return nullptr;
        }
        body = check;
    }
    if (body && typed_params.length) body = with_parameter_checks(typed_params.text(), body);
    if (!add(x, body)) return nullptr;
    if (kind_at(p) != TOK_RBRACE) {
        ast_node_free(x);
        return nullptr;
    }
    p->pos++;
    x->text = params.take();
    if (!x->text) {
        ast_node_free(x);
        return nullptr;
    }
    return x;
}

// Set while a map constructor's key is read: a colon after a name there
// ends the key, whatever follows it.
constinit thread_local bool t_map_key = false;

[[gnu::noinline]] node* parse_map_constructor(parser_t* p) {
    p->pos += 2;  // map {
    node* x = new_op(OP_MAP);
    if (!x) return nullptr;
    const bool outer_key = t_map_key;
    if (kind_at(p) != TOK_RBRACE) {
        for (;;) {
            t_map_key = true;
            node* key = parse_expr(p);
            t_map_key = false;
            if (!add(x, key)) {
                t_map_key = outer_key;
                return nullptr;
            }
            if (!consume_token(p, TOK_COLON, "Expected ':' after a map key")) {
                t_map_key = outer_key;
                ast_node_free(x);
                return nullptr;
            }
            node* value = parse_expr(p);
            if (!add(x, value)) {
                t_map_key = outer_key;
                return nullptr;
            }
            if (kind_at(p) != TOK_COMMA) break;
            p->pos++;
        }
    }
    t_map_key = outer_key;
    if (kind_at(p) != TOK_RBRACE) {
        ast_node_free(x);
        return nullptr;
    }
    p->pos++;
    return x;
}

// Expressions separated by "," up to the closing token (consumed); none
// when it follows at once.
bool parse_member_list(parser_t* p, node* x, int32_t close, const char* message) {
    if (kind_at(p) != close) {
        for (;;) {
            node* member = parse_expr(p);
            if (!member || !ast_node_add_child(x, member)) {
                ast_node_free(member);
                return false;
            }
            if (kind_at(p) != TOK_COMMA) break;
            p->pos++;
        }
    }
    if (message) return consume_token(p, close, message) != 0;
    if (kind_at(p) != close) return false;
    p->pos++;
    return true;
}

[[gnu::noinline]] node* parse_array(parser_t* p, bool curly) {
    p->pos += curly ? 2 : 1;
    node* x = new_op(curly ? OP_CURLY_ARRAY : OP_ARRAY);
    if (!x) return nullptr;
    if (!parse_member_list(p, x, curly ? TOK_RBRACE : TOK_RBRACKET,
                           curly ? "Expected '}' after array content" : "Expected ']' after array members")) {
        ast_node_free(x);
        return nullptr;
    }
    return x;
}

// Computed constructors; name_token is the name of element, attribute and
// processing-instruction constructors, else NULL.
[[gnu::noinline]] node* parse_constructor(parser_t* p, int32_t op, const quorvel_xpath_token* name_token, bool many) {
    p->pos += name_token ? 3 : 2;
    node* x = new_op(op);
    if (!x) return nullptr;
    if (name_token) {
        if (name_token->length > 127) {
            ast_node_free(x);
            return nullptr;
        }
        x->text = copy_bytes(name_token->start, name_token->length);
        if (!x->text) {
            ast_node_free(x);
            return nullptr;
        }
    }
    if (many) {
        if (!parse_member_list(p, x, TOK_RBRACE, nullptr)) {
            ast_node_free(x);
            return nullptr;
        }
        return x;
    }
    node* content = kind_at(p) == TOK_RBRACE ? new_op(OP_SEQUENCE) : parse_expr(p);
    // The content is an expression list: "text {1, '', 2}".
    if (content && kind_at(p) == TOK_COMMA) {
        node* seq = new_op(OP_SEQUENCE);
        if (!seq || !add(seq, content)) {
            if (!seq) ast_node_free(content);
            content = nullptr;
        } else {
            content = seq;
            while (content && kind_at(p) == TOK_COMMA) {
                p->pos++;
                if (!add(content, parse_expr(p))) content = nullptr;
            }
        }
    }
    if (!add(x, content)) return nullptr;
    if (kind_at(p) != TOK_RBRACE) {
        ast_node_free(x);
        return nullptr;
    }
    p->pos++;
    return x;
}

bool constructor_name(const quorvel_xpath_token* t) {
    if (!t) return false;
    if (is_name(t->kind)) return true;
    unsigned char c = t->length ? static_cast<unsigned char>(t->start[0]) : 0;
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// ---- Steps, paths and primaries ------------------------------------------------------------------

node* descendant_or_self_step() {
    node* step = new_text_node(AST_STEP, "descendant-or-self", 18);
    if (!step) return nullptr;
    step->axis = AXIS_DESCENDANT_OR_SELF;
    node* test = new_text_node(AST_KIND_TEST, "node", 4);
    if (!add(step, test)) return nullptr;
    return step;
}

node* parse_node_test(parser_t* p);

// The kind tests that take names or other tests as arguments, and
// namespace-node(): written as words the tokenizer leaves as names.
bool typed_kind_word(const quorvel_xpath_token* t) {
    for (const char* word : {"element", "attribute", "document-node", "namespace-node", "schema-element",
                             "schema-attribute"})
        if (token_is(t, word)) return true;
    return false;
}

bool typed_kind_test_ahead(const parser_t* p, size_t at = 0) {
    return typed_kind_word(peek(p, at)) && kind_at(p, at + 1) == TOK_LPAREN;
}

// Sets what an element or attribute test's type annotation (the token
// type) decides: number 0, one every node of an untyped tree has; 1, one of
// the schema's types no node here has; 2, decided where the expression is
// checked or the step runs (see xpath_annotation_named), the name kept as
// the test's child, its prefix NULL, "Q{uri}" or as written. Only the
// schema's types are known while parsing; any other name is kept, so that
// one naming no type is refused rather than matching nothing. XPath 1.0
// rules, which have no such tests, keep matching nothing there. False (test
// freed) when memory runs out.
bool annotation_test(parser_t* p, node* test, const quorvel_xpath_token* type, bool attribute) {
    static constexpr char kSchema[] = "http://www.w3.org/2001/XMLSchema";
    const char* start = type->start;
    const char* end = start + type->length;
    const char* brace = static_cast<const char*>(std::memchr(start, '}', type->length));
    const char* colon = brace ? nullptr : static_cast<const char*>(std::memchr(start, ':', type->length));
    const char* local = brace ? brace + 1 : colon ? colon + 1 : start;
    const size_t local_length = static_cast<size_t>(end - local);
    // The schema's name of the type, when it is in the schema namespace.
    const bool schema = brace ? static_cast<size_t>(brace - start) == sizeof kSchema + 1 &&
                                    !std::memcmp(start + 2, kSchema, sizeof kSchema - 1)
                        : colon ? colon - start == 2 && !std::memcmp(start, "xs", 2)
                                : schema_default_namespace();
    char named[96];
    if (schema && local_length + 3 < sizeof named) {
        std::memcpy(named, "xs:", 3);
        std::memcpy(named + 3, local, local_length);
        named[local_length + 3] = '\0';
        if (xpath_untyped_tree_type(named, local_length + 3, attribute)) return true;
        if (xpath_schema_type_known(named, local_length + 3, true)) {
            test->number = 1;
            return true;
        }
    }
    if (p->xpath10 && (schema || !colon)) {
        test->number = 1;
        return true;
    }
    node* name = ast_node_new(AST_NAME_TEST);
    if (name) {
        name->local_name = copy_bytes(local, local_length);
        if (brace || colon) name->prefix = copy_bytes(start, static_cast<size_t>((brace ? brace + 1 : colon) - start));
    }
    if (!name || !name->local_name || ((brace || colon) && !name->prefix)) {
        ast_node_free(name);
        ast_node_free(test);
        return false;
    }
    if (!add(test, name)) return false;
    test->number = 2;
    return true;
}

// element(...), attribute(...), document-node(...), namespace-node() and
// the schema tests, the token at p being the word. The test keeps the
// word as its text and the name as its prefix and local name ("*" for a
// wildcard), its type annotation as annotation_test says;
// document-node(element(...)) holds the element test as its child. The
// schema tests name declarations no schema here makes.
node* parse_typed_kind_test(parser_t* p) {
    const quorvel_xpath_token* t = peek(p);
    const bool element = token_is(t, "element"), attribute = token_is(t, "attribute");
    if (token_is(t, "schema-element") || token_is(t, "schema-attribute")) {
        quorvel_set_last_error("XPST0008: schema-element() and schema-attribute() name no declaration here");
        fail(p, "XPST0008: %.*s() names a schema declaration, and no schema is imported", static_cast<int>(t->length),
             t->start);
        return nullptr;
    }
    p->pos += 2;
    node* test = new_text_node(AST_KIND_TEST, t->start, t->length);
    if (!test) return nullptr;
    auto refuse = [&](const char* what) -> node* {
        quorvel_set_last_error(what);
        const quorvel_xpath_token* at = peek(p);
        fail(p, "%s at line %d, column %d", what, at ? at->line : 0, at ? at->column : 0);
        ast_node_free(test);
        return nullptr;
    };
    if (token_is(t, "document-node")) {
        if (kind_at(p) != TOK_RPAREN) {
            if (!token_is(peek(p), "element") && !token_is(peek(p), "schema-element"))
                return refuse("Expected element() or schema-element() in document-node()");
            if (kind_at(p, 1) != TOK_LPAREN) return refuse("Expected '(' after element");
            if (!add(test, parse_typed_kind_test(p))) return nullptr;
        }
    } else if ((element || attribute) && kind_at(p) != TOK_RPAREN) {
        const quorvel_xpath_token* name = peek(p);
        if (!name || !(name->kind == TOK_STAR || is_name(name->kind) || is_operator_word(name->kind) ||
                       is_kind_test(name->kind)))
            return refuse(element ? "Expected a name or '*' in element()" : "Expected a name or '*' in attribute()");
        if (name->kind == TOK_STAR && kind_at(p, 1) != TOK_COLON) {
            p->pos++;
            test->local_name = copy_bytes("*", 1);
        } else if (is_kind_test(name->kind) || (name->kind == TOK_NCNAME && kind_at(p, 1) != TOK_COLON)) {
            // A plain name, kind words included ("element(text)").
            p->pos++;
            test->local_name = copy_bytes(name->start, name->length);
        } else {
            node* written = parse_node_test(p);
            if (!written) {
                ast_node_free(test);
                return nullptr;
            }
            bool plain = written->type == AST_NAME_TEST && written->local_name &&
                         !(written->prefix && !std::strcmp(written->prefix, "*"));
            if (plain) {
                test->prefix = written->prefix;
                test->local_name = written->local_name;
                written->prefix = nullptr;
                written->local_name = nullptr;
            }
            ast_node_free(written);
            if (!plain) return refuse("Expected a name or '*' in a kind test");
        }
        if (!test->local_name) {
            ast_node_free(test);
            return nullptr;
        }
        if (kind_at(p) == TOK_COMMA) {
            p->pos++;
            const quorvel_xpath_token* type = peek(p);
            if (!type || !is_name(type->kind)) return refuse("Expected a type name in a kind test");
            // A name without a prefix is in no namespace (unless the default
            // names the schema's): no type has one.
            const bool unprefixed = !std::memchr(type->start, ':', type->length) &&
                                    !std::memchr(type->start, '}', type->length) && !schema_default_namespace();
            if (t_schema_names &&
                (unprefixed || (type->length > 3 && !std::memcmp(type->start, "xs:", 3) &&
                                !xpath_schema_type_known(type->start, type->length, true)))) {
                fail(p, "XPST0008: %.*s names no type", static_cast<int>(type->length > 80 ? 80 : type->length),
                     type->start);
                ast_node_free(test);
                return nullptr;
            }
            p->pos++;
            if (!annotation_test(p, test, type, attribute)) return nullptr;
            if (element && kind_at(p) == TOK_QUESTION) p->pos++;
        }
    }
    if (!consume_token(p, TOK_RPAREN, "Expected ')' to end a kind test")) {
        ast_node_free(test);
        return nullptr;
    }
    return test;
}

node* parse_node_test(parser_t* p) {
    const quorvel_xpath_token* t = peek(p);
    if (!t) {
        quorvel_set_last_error("Expected node test, got end of expression");
        fail(p, "Expected node test at EOF");
        return nullptr;
    }
    if (typed_kind_test_ahead(p)) return parse_typed_kind_test(p);
    if (is_kind_test(t->kind)) {
        p->pos++;
        node* test = new_text_node(AST_KIND_TEST, t->start, t->length);
        if (!test) return nullptr;
        if (!consume_token(p, TOK_LPAREN, "Expected '(' after node type")) {
            ast_node_free(test);
            return nullptr;
        }
        if (kind_at(p) == TOK_STRING) {
            const quorvel_xpath_token* s = peek(p);
            const char* v = s->start;
            size_t n = s->length;
            if (p->xpath10) {
                // XPath 1.0 compares the literal as it is written.
                if (n >= 2 && v[0] == v[n - 1]) {
                    v++;
                    n -= 2;
                }
            } else if (!xpath_pi_test_target(&v, &n)) {
                // Later versions take the literal's blanks off; what is
                // left must be a name.
                fail(p, "XPTY0004: processing-instruction(%.*s) names no target: not an NCName",
                     static_cast<int>(s->length > 80 ? 80 : s->length), s->start);
                ast_node_free(test);
                return nullptr;
            }
            test->local_name = copy_bytes(v, n);
            if (!test->local_name) {
                ast_node_free(test);
                return nullptr;
            }
            p->pos++;
        } else if (t->kind == TOK_PI && (kind_at(p) == TOK_NCNAME || is_operator_word(kind_at(p)))) {
            // processing-instruction(target): the target as an NCName.
            const quorvel_xpath_token* name = peek(p);
            test->local_name = copy_bytes(name->start, name->length);
            if (!test->local_name) {
                ast_node_free(test);
                return nullptr;
            }
            p->pos++;
        }
        if (!consume_token(p, TOK_RPAREN, "Expected ')' after node type")) {
            ast_node_free(test);
            return nullptr;
        }
        return test;
    }
    if (t->kind == TOK_STAR) {
        // "*:local": any namespace, that local name. The three tokens must
        // touch: "* : a" is no name test.
        const quorvel_xpath_token* colon = peek(p, 1);
        const quorvel_xpath_token* local = peek(p, 2);
        if (colon && local && colon->kind == TOK_COLON && colon->start == t->start + 1 &&
            (local->kind == TOK_NCNAME || is_operator_word(local->kind)) && local->start == colon->start + 1) {
            p->pos += 3;
            node* test = new_text_node(AST_NAME_TEST, t->start, 2 + local->length);
            if (!test) return nullptr;
            test->prefix = copy_bytes("*", 1);
            test->local_name = copy_bytes(local->start, local->length);
            if (!test->prefix || !test->local_name) {
                ast_node_free(test);
                return nullptr;
            }
            return test;
        }
        p->pos++;
        return ast_node_new(AST_WILDCARD);
    }
    if (t->kind == TOK_NCNAME && kind_at(p, 1) == TOK_COLON && kind_at(p, 2) == TOK_STAR && byte_after(p, t) == ':' &&
        !t_map_key) {
        // "p: *": the colon and the star of a wildcard are one token. (A
        // map's key ends at such a colon: "map{p: *}" maps the child p to
        // the children.)
        fail(p, "XPST0003: no blank may stand between the colon and the '*' of '%.*s:*'",
             static_cast<int>(t->length), t->start);
        return nullptr;
    }
    if (t->kind == TOK_NCNAME && kind_at(p, 1) == TOK_STAR && byte_after(p, t) == ':') {
        const char* q = t->start + t->length + 1;
        if (q < p->lexer->end && *q == '*') {
            p->pos += 2;
            node* test = new_text_node(AST_WILDCARD, "*", 1);
            if (!test) return nullptr;
            test->prefix = copy_bytes(t->start, t->length);
            if (!test->prefix) {
                ast_node_free(test);
                return nullptr;
            }
            return test;
        }
    }
    if (t->kind == TOK_QNAME && t->length >= 3 && t->start[0] == 'Q' && t->start[1] == '{' &&
        t->start[t->length - 1] == '}' && kind_at(p, 1) == TOK_STAR) {
        // Q{uri}*: a wildcard whose prefix is "Q{uri", which the prefix
        // resolver answers with the URI itself ("" for no namespace). The
        // URI's blanks collapse as those of any URI value do.
        p->pos += 2;
        node* test = new_text_node(AST_WILDCARD, "*", 1);
        if (!test) return nullptr;
        const char* uri = t->start + 2;
        const char* end = t->start + t->length - 1;
        char* prefix = static_cast<char*>(quorvel_plain_malloc(static_cast<size_t>(end - uri) + 3));
        if (!prefix) {
            ast_node_free(test);
            return nullptr;
        }
        prefix[0] = 'Q';
        prefix[1] = '{';
        prefix[2 + xpath_collapse_uri_blanks(uri, end, prefix + 2)] = '\0';
        test->prefix = prefix;
        return test;
    }
    if (is_name(t->kind) || is_operator_word(t->kind)) {
        p->pos++;
        node* test = new_text_node(AST_NAME_TEST, t->start, t->length);
        if (!test) return nullptr;
        const char* colon = t->kind == TOK_QNAME ? static_cast<const char*>(std::memchr(t->start, ':', t->length))
                                                 : nullptr;
        if (t->kind == TOK_QNAME && t->length > 2 && t->start[0] == 'Q' && t->start[1] == '{') {
            // Q{uri}local: the prefix is kept as "Q{uri", which the prefix
            // resolver answers with the URI itself.
            colon = static_cast<const char*>(std::memchr(t->start, '}', t->length));
        }
        if (colon) {
            test->prefix = copy_bytes(t->start, static_cast<size_t>(colon - t->start));
            test->local_name = copy_bytes(colon + 1, static_cast<size_t>(t->start + t->length - colon - 1));
        } else {
            test->local_name = copy_bytes(t->start, t->length);
        }
        if (!test->local_name || (colon && !test->prefix)) {
            ast_node_free(test);
            return nullptr;
        }
        return test;
    }
    quorvel_set_last_error("Expected node test");
    fail(p, "Expected node test at line %d, column %d", t->line, t->column);
    return nullptr;
}

bool parse_predicates(parser_t* p, node* target) {
    while (kind_at(p) == TOK_LBRACKET) {
        p->pos++;
        node* predicate = parse_expr(p);
        if (!predicate) return false;
        if (!ast_node_add_child(target, predicate)) {
            ast_node_free(predicate);
            return false;
        }
        if (!consume_token(p, TOK_RBRACKET, "Expected ']' to end predicate")) return false;
    }
    return true;
}

node* parse_step(parser_t* p) {
    const quorvel_xpath_token* t = peek(p);
    int32_t k = t ? t->kind : -1;
    if (k == TOK_DOT || k == TOK_DOUBLE_DOT) {
        p->pos++;
        bool self = k == TOK_DOT;
        node* step = self ? new_text_node(AST_STEP, "self", 4) : new_text_node(AST_STEP, "parent", 6);
        if (!step) return nullptr;
        step->axis = self ? AXIS_SELF : AXIS_PARENT;
        // ".." is parent::node(): the parent of a top-level node is the
        // document node, which no element test would pass.
        node* test = new_text_node(AST_KIND_TEST, "node", 4);
        if (!add(step, test)) return nullptr;
        // "a/.[1]" and "..[@id]" filter the one node they name.
        if (!parse_predicates(p, step)) {
            ast_node_free(step);
            return nullptr;
        }
        return step;
    }
    node* step;
    if (k == TOK_AT) {
        p->pos++;
        step = new_text_node(AST_STEP, "attribute", 9);
        if (step) step->axis = AXIS_ATTRIBUTE;
    } else if (is_axis(k)) {
        p->pos++;
        step = new_text_node(AST_STEP, t->start, t->length);
        if (step) step->axis = k - TOK_AXIS_FIRST;
        if (step && !consume_token(p, TOK_DOUBLE_COLON, "Expected '::' after axis name")) {
            ast_node_free(step);
            return nullptr;
        }
    } else if (typed_kind_test_ahead(p) && token_is(peek(p), "attribute")) {
        // An attribute test without an axis names the attribute axis.
        step = new_text_node(AST_STEP, "attribute", 9);
        if (step) step->axis = AXIS_ATTRIBUTE;
    } else {
        step = new_text_node(AST_STEP, "child", 5);
    }
    if (!step) return nullptr;
    // "Q{}local" reaches the parser as "local" written anew into the
    // parser's names (a name in no namespace, whatever the default).
    const quorvel_xpath_token* written = peek(p);
    bool no_namespace = written && written->kind == TOK_QNAME && p->names && written->start >= p->names &&
                        written->start < p->names + p->names_used &&
                        !std::memchr(written->start, ':', written->length);
    if (!add(step, parse_node_test(p))) return nullptr;
    if (node* test = step->children[0]; !no_namespace && t_default_element_ns && t_default_element_ns[0] && !test->prefix &&
                                        (test->type == AST_NAME_TEST ||
                                         (test->type == AST_KIND_TEST && test->local_name && test->text &&
                                          !std::strcmp(test->text, "element") && std::strcmp(test->local_name, "*"))) &&
                                        step->axis != AXIS_ATTRIBUTE && step->axis != AXIS_NAMESPACE) {
        // An unprefixed element name names the default element namespace:
        // kept as a braced prefix, which the prefix resolver answers with
        // the URI itself.
        size_t n = std::strlen(t_default_element_ns);
        char* prefix = static_cast<char*>(quorvel_plain_malloc(n + 3));
        if (!prefix) {
            ast_node_free(step);
            return nullptr;
        }
        prefix[0] = 'Q';
        prefix[1] = '{';
        std::memcpy(prefix + 2, t_default_element_ns, n + 1);
        test->prefix = prefix;
    }
    if (!parse_predicates(p, step)) {
        ast_node_free(step);
        return nullptr;
    }
    return step;
}

// A function call, a named function reference or a variable reference as
// a step: it maps over the nodes before it ("a/string()", "a/name#0",
// "a/$f(1)").
bool function_call_ahead(const parser_t* p, size_t at = 0) {
    if (kind_at(p, at) == TOK_DOLLAR) return is_variable_name(kind_at(p, at + 1));
    if (typed_kind_test_ahead(p, at)) return false;
    return is_name(kind_at(p, at)) && (kind_at(p, at + 1) == TOK_LPAREN || kind_at(p, at + 1) == TOK_HASH);
}

// A constructor or an inline function at the token at: "map {", "array {",
// "text {", "element e {", "function (", ...
bool constructor_ahead(const parser_t* p, size_t at) {
    if (kind_at(p, at + 1) == TOK_LBRACE)
        return word_at(p, at, "map") || word_at(p, at, "array") || word_at(p, at, "document") ||
               word_at(p, at, "text") || word_at(p, at, "comment");
    if (kind_at(p, at + 1) == TOK_LPAREN) return word_at(p, at, "function");
    if (kind_at(p, at + 2) != TOK_LBRACE) return false;
    if (word_at(p, at, "element") || word_at(p, at, "attribute")) return constructor_name(peek(p, at + 1));
    return word_at(p, at, "processing-instruction") && is_name(kind_at(p, at + 1));
}

// Any primary expression as a step ("a/f()", "a/$v", "a/'x'", "a/(b, c)",
// "a/[1]", "a/map {...}", "a/?k"): evaluated once per node before it.
bool primary_step_ahead(const parser_t* p, size_t at = 0) {
    switch (kind_at(p, at)) {
    case TOK_STRING: case TOK_NUMBER: case TOK_LPAREN: case TOK_LBRACKET: case TOK_QUESTION:
        return true;
    case TOK_DOT:
        // "a/.?k" and "a/.(1)": the context item with a lookup or a call
        // after it (and after any predicates) is a primary, as it is
        // outside a path; "a/." and "a/.[1]" stay self steps.
        if (p->xpath10) return false;
        for (size_t depth = 0, i = at + 1;; i++) {
            int32_t k = kind_at(p, i);
            if (k == TOK_EOF || k < 0) return false;
            if (k == TOK_LBRACKET) depth++;
            else if (depth && k == TOK_RBRACKET) depth--;
            else if (!depth) return k == TOK_QUESTION || k == TOK_LPAREN;
        }
    default:
        return function_call_ahead(p, at) || constructor_ahead(p, at);
    }
}

node* parse_function_reference(parser_t* p);
node* parse_keyword_expr(parser_t* p, bool* matched, bool step = false);
node* unary_lookup(parser_t* p);

node* parse_function_step(parser_t* p) {
    switch (kind_at(p)) {
    case TOK_DOT: return parse_postfix_ops(p, parse_step(p));
    case TOK_STRING: return parse_postfix_ops(p, string_literal(p));
    case TOK_NUMBER: return parse_postfix_ops(p, number_literal(p));
    case TOK_LPAREN: return parse_postfix_ops(p, parse_parenthesized(p));
    case TOK_LBRACKET: return parse_postfix_ops(p, parse_array(p, false));
    case TOK_QUESTION: return parse_postfix_ops(p, unary_lookup(p));
    default: break;
    }
    if (constructor_ahead(p, 0)) {
        bool matched = false;
        node* x = parse_keyword_expr(p, &matched, true);
        if (matched) return x;
    }
    const quorvel_xpath_token* name = peek(p);
    if (name->kind == TOK_DOLLAR) {
        const quorvel_xpath_token* variable = peek(p, 1);
        p->pos += 2;
        return parse_postfix_ops(p, new_text_node(AST_VARIABLE, variable->start, variable->length));
    }
    if (kind_at(p, 1) == TOK_HASH) return parse_function_reference(p);
    // A step is a postfix expression: a call takes predicates, lookups and
    // argument lists as any primary does ("a/string()[. != '']"). The XPath
    // 1.0 grammar has no such step at all.
    node* call = parse_function_call(p, name->start, name->length);
    return p->xpath10 ? call : parse_postfix_ops(p, call);
}

// A relative path (kind 2) of "//"'s inserted step (when asked) and one step.
node* path_of_next_step(parser_t* p, bool descendant) {
    node* rel = ast_node_new(AST_RELATIVE_PATH);
    if (!rel) return nullptr;
    if (descendant && !add(rel, descendant_or_self_step())) return nullptr;
    if (!add(rel, parse_step(p))) return nullptr;
    return rel;
}

node* parse_relative_location_path(parser_t* p) {
    node* rel = ast_node_new(AST_RELATIVE_PATH);
    if (!rel) return nullptr;
    if (!add(rel, parse_step(p))) return nullptr;
    node* tree = rel;   // the whole path so far
    bool map_mode = false;
    while (kind_at(p) == TOK_SLASH || kind_at(p) == TOK_DOUBLE_SLASH) {
        bool descendant = kind_at(p) == TOK_DOUBLE_SLASH;
        p->pos++;
        if (map_mode && primary_step_ahead(p)) {
            // A function step after another: it maps over what that one
            // gave (every node below it after "//").
            if (descendant) {
                tree = path_map(tree, descendant_or_self_step());
                if (!tree) return nullptr;
            }
            tree = path_map(tree, parse_function_step(p));
            if (!tree) return nullptr;
            continue;
        }
        if (!map_mode && primary_step_ahead(p)) {
            // "a//f()" keeps its descendant-or-self step: f maps over every
            // node below a, not over a alone.
            if (descendant && !add(rel, descendant_or_self_step())) return nullptr;
            if (rel->count == 1) {
                // A one-step path stands as the bare step.
                tree = rel->children[0];
                rel->count = 0;
                ast_node_free(rel);
                rel = nullptr;
            }
            tree = path_map(tree, parse_function_step(p));
            if (!tree) return nullptr;
            map_mode = true;
            continue;
        }
        if (map_mode) {
            tree = path_map(tree, path_of_next_step(p, descendant));
            if (!tree) return nullptr;
            continue;
        }
        if (descendant && !add(rel, descendant_or_self_step())) return nullptr;
        if (!add(rel, parse_step(p))) return nullptr;
    }
    return tree;
}

// Whether x is a link of a map chain that a path's steps make ("/" before
// a step that is no axis step): its operands are the chain's parts. Any
// other operator (a sequence "()" among them) is an operand as a whole.
bool chain_link(const node* x) {
    return x->type == AST_OPERATOR && static_cast<int32_t>(x->number) == OP_SIMPLE_MAP && x->count == 2 && x->text &&
           x->text[0] == '/' && !x->text[1];
}

// The slot of a map chain that holds its leftmost operand (a relative path
// or a bare step).
node** leftmost_slot(node* chain) {
    node* holder = chain;
    while (chain_link(holder->children[0])) holder = holder->children[0];
    return &holder->children[0];
}

// Heights along the chain's leftmost edge after its leftmost operand changed.
void fix_left_heights(node* chain) {
    node* path[kXpathMaxNesting + 1];
    size_t n = 0;
    for (node* x = chain; chain_link(x) && n <= static_cast<size_t>(kXpathMaxNesting); x = x->children[0])
        path[n++] = x;
    while (n-- > 0)
        if (path[n]->height < path[n]->children[0]->height + 1) path[n]->height = path[n]->children[0]->height + 1;
}

// Moves the steps of the leftmost path inside a map chain into the absolute
// node, which then takes that path's place.
bool merge_absolute(node* absolute, node* chain) {
    node** slot = leftmost_slot(chain);
    node* first = *slot;
    if (first->type == AST_RELATIVE_PATH) {
        for (size_t i = 0; i < first->count; i++) {
            if (!ast_node_add_child(absolute, first->children[i])) return false;
            first->children[i] = nullptr;
        }
        ast_node_free(first);
    } else {
        if (!ast_node_add_child(absolute, first)) return false;
    }
    *slot = absolute;
    fix_left_heights(chain);
    return true;
}

// Whether the token at the current position can begin a step of a path.
bool step_start(const parser_t* p) {
    int32_t k = kind_at(p);
    switch (k) {
    case TOK_NCNAME: case TOK_QNAME: case TOK_STAR: case TOK_AT: case TOK_DOT: case TOK_DOUBLE_DOT:
        return true;
    default:
        return is_kind_test(k) || is_operator_word(k) || is_axis(k);
    }
}

node* parse_location_path(parser_t* p) {
    int32_t k = kind_at(p);
    if (k == TOK_SLASH || k == TOK_DOUBLE_SLASH) {
        p->pos++;
        node* absolute = ast_node_new(AST_ABSOLUTE_PATH);
        if (!absolute) return nullptr;
        if (primary_step_ahead(p)) {
            // "/f()" and "//f()": the function maps over the document node
            // (or every node below it), as after any other step.
            p->pos--;
            return parse_path_continuation(p, absolute);
        }
        if (k == TOK_SLASH) {
            // A lone "/" is the document node: so it is whenever the next
            // token cannot begin a step ("/ < 5", "/ = $a", "(/, 1)").
            if (!step_start(p)) return absolute;
        } else if (kind_at(p) == TOK_STAR && kind_at(p, 1) != TOK_LBRACKET && kind_at(p, 1) != TOK_COLON) {
            // "//*" as one step; with predicates it keeps the general shape,
            // where a position counts among the children of one parent.
            p->pos++;
            node* step = new_text_node(AST_STEP, "descendant-or-self", 18);
            if (step) step->axis = AXIS_DESCENDANT_OR_SELF;
            if (!step || !add(step, ast_node_new(AST_WILDCARD)) || !add(absolute, step)) {
                if (!step) ast_node_free(absolute);
                return nullptr;
            }
            return parse_path_continuation(p, absolute);
        } else {
            if (!add(absolute, descendant_or_self_step())) return nullptr;
        }
        node* rel = parse_relative_location_path(p);
        if (!rel) {
            ast_node_free(absolute);
            return nullptr;
        }
        if (chain_link(rel)) {
            if (!merge_absolute(absolute, rel)) {
                ast_node_free(absolute);
                ast_node_free(rel);
                return nullptr;
            }
            return rel;
        }
        if (!add(absolute, rel)) return nullptr;
        return absolute;
    }
    node* rel = parse_relative_location_path(p);
    if (rel && rel->type == AST_RELATIVE_PATH && rel->count == 1) {
        node* only = rel->children[0];
        rel->count = 0;
        ast_node_free(rel);
        return only;
    }
    return rel;
}

// The default element namespace a namespace scope call declares: the URI
// of its last pair whose prefix is empty ('', 'uri', ...), malloc'd; NULL
// when it declares none (or memory runs out). The tokens after the name
// are read, not consumed.
char* scope_default_namespace(const parser_t* p) {
    char* uri = nullptr;
    for (size_t at = 2;; at += 4) {
        const quorvel_xpath_token* prefix = peek(p, at);
        const quorvel_xpath_token* value = peek(p, at + 2);
        if (!prefix || prefix->kind != TOK_STRING || kind_at(p, at + 1) != TOK_COMMA || !value ||
            value->kind != TOK_STRING || kind_at(p, at + 3) != TOK_COMMA)
            return uri;
        if (prefix->length == 2) {
            std::free(uri);
            uri = static_cast<char*>(quorvel_plain_malloc(value->length - 1));
            if (!uri) return nullptr;
            std::memcpy(uri, value->start + 1, value->length - 2);
            uri[value->length - 2] = '\0';
        }
    }
}

bool reserved_function_name(const char* name, size_t length, bool kind_tests);

node* parse_function_call(parser_t* p, const char* name, size_t length) {
    if (reserved_function_name(name, length, false)) {
        fail(p, "XPST0003: '%.*s' is a reserved name: a call of a function of that name needs a prefix",
             static_cast<int>(length), name);
        return nullptr;
    }
    node* call = new_text_node(AST_FUNCTION_CALL, name, length);
    if (!call) return nullptr;
    // A namespace scope names the element tests inside it in its default
    // element namespace.
    bool scope = length == sizeof kXpathNamespaceScopeCall - 1 && !std::memcmp(name, kXpathNamespaceScopeCall, length);
    char* scope_uri = scope ? scope_default_namespace(p) : nullptr;
    const char* outer_uri = t_default_element_ns;
    if (scope_uri) t_default_element_ns = scope_uri;
    p->pos++;  // the name
    size_t placeholders = 0;
    bool parsed = consume_token(p, TOK_LPAREN, "Expected '(' after function name") &&
                  parse_arguments(p, call, "Expected ')' after function arguments", &placeholders);
    t_default_element_ns = outer_uri;
    std::free(scope_uri);
    if (!parsed) {
        ast_node_free(call);
        return nullptr;
    }
    return partial_application(call, placeholders);
}

// "?key" after e (the token at p is the "?"). The lookup node holds e as
// its first child and the key as its text; "?*" has no text and no second
// child, "?(expr)" has the key expression as its second child.
node* parse_lookup(parser_t* p, node* e) {
    const quorvel_xpath_token* key = peek(p, 1);
    int32_t k = key ? key->kind : -1;
    bool integer = k == TOK_NUMBER;
    for (size_t i = 0; integer && i < key->length; i++) integer = key->start[i] >= '0' && key->start[i] <= '9';
    // The operator words are names here too ("?div", "? or").
    if ((k == TOK_AND || k == TOK_OR || k == TOK_DIV || k == TOK_MOD) && key->length >= 2 && key->start[0] >= 'a' &&
        key->start[0] <= 'z')
        k = TOK_NCNAME;
    // A name or '*' with a colon and a name or '*' right behind it ("?p:k",
    // "?k:*", "?*:k") is a QName or a wildcard, which no key is; a colon
    // before anything else, or in a map constructor's key, ends the lookup
    // ("map { $m?k:2 }", "map { $m?k:v }").
    bool glued_colon = false;
    if ((k == TOK_NCNAME || k == TOK_STAR) && byte_after(p, key) == ':' && !t_map_key) {
        const char* q = key->start + key->length + 1;
        const unsigned char c = q < p->lexer->end ? static_cast<unsigned char>(*q) : 0;
        glued_colon = std::isalpha(c) || c == '_' || c == '*' || c >= 0x80;
    }
    if (!(k == TOK_NCNAME || integer || k == TOK_STAR || k == TOK_LPAREN) || glued_colon) {
        const quorvel_xpath_token* at = key && key->kind != TOK_EOF ? key : peek(p);
        // The offending text: the token, or the whole QName a colon joins.
        size_t length = key && key->kind != TOK_EOF ? key->length : 0;
        if (glued_colon) {
            const char* q = key->start + length;
            for (; q < p->lexer->end && q - key->start < 40; q++) {
                const unsigned char c = static_cast<unsigned char>(*q);
                if (!std::isalnum(c) && c < 0x80 && !std::strchr(":*-._", c)) break;
            }
            length = static_cast<size_t>(q - key->start);
        }
        if (length > 40) length = 40;
        if (length)
            fail(p,
                 "XPST0003: a lookup key must be an NCName, an integer, '*' or a parenthesized expression, "
                 "not \"%.*s\" (line %d, column %d)",
                 static_cast<int>(length), key->start, at->line, at->column);
        else
            fail(p,
                 "XPST0003: a lookup key must be an NCName, an integer, '*' or a parenthesized expression, "
                 "and the expression ends after '?' (line %d, column %d)",
                 at->line, at->column);
        ast_node_free(e);
        return nullptr;
    }
    p->pos += k == TOK_LPAREN ? 1 : 2;
    // The key is kept whole: a shortened key would look up another entry.
    node* lookup = k == TOK_NCNAME || integer ? new_text_node(AST_OPERATOR, key->start, key->length)
                                                 : ast_node_new(AST_OPERATOR);
    if (!lookup) {
        ast_node_free(e);
        return nullptr;
    }
    lookup->number = OP_LOOKUP;
    if (!add(lookup, e)) return nullptr;
    if (k == TOK_LPAREN && !add(lookup, parse_parenthesized(p))) return nullptr;
    return lookup;
}

node* parse_postfix_ops(parser_t* p, node* e) {
    while (e) {
        int32_t k = kind_at(p);
        if (k == TOK_LBRACKET) {
            p->pos++;
            node* filter = holding(ast_node_new(AST_FILTER), {e});
            if (!filter || !add(filter, parse_expr(p))) return nullptr;
            e = filter;
            if (!consume_token(p, TOK_RBRACKET, "Expected ']' to end predicate")) {
                ast_node_free(e);
                return nullptr;
            }
        } else if (k == TOK_QUESTION) {
            e = parse_lookup(p, e);
            if (!e) return nullptr;
        } else if (k == TOK_LPAREN) {
            p->pos++;
            node* call = holding(new_op(OP_DYNAMIC_CALL), {e});
            if (!call) return nullptr;
            size_t placeholders = 0;
            if (!parse_arguments(p, call, nullptr, &placeholders)) {
                ast_node_free(call);
                return nullptr;
            }
            e = partial_application(call, placeholders);
            if (!e) return nullptr;
        } else {
            break;
        }
    }
    return e;
}

// Puts step first in the leftmost path of tree (a relative path, or a map
// chain whose leftmost operand is a relative path or a bare step).
bool prepend_step(node* tree, node* step) {
    if (!step) return false;
    node** slot = chain_link(tree) ? leftmost_slot(tree) : nullptr;
    node* rel = slot ? *slot : tree;
    if (rel->type != AST_RELATIVE_PATH) {
        node* wrap = ast_node_new(AST_RELATIVE_PATH);
        if (!wrap || !ast_node_add_child(wrap, step)) {
            ast_node_free(wrap);
            ast_node_free(step);
            return false;
        }
        if (!ast_node_add_child(wrap, rel)) {
            ast_node_free(wrap);
            return false;
        }
        *slot = wrap;
        fix_left_heights(tree);
        return true;
    }
    if (!ast_node_add_child(rel, step)) {
        ast_node_free(step);
        return false;
    }
    std::memmove(rel->children + 1, rel->children, (rel->count - 1) * sizeof(node*));
    rel->children[0] = step;
    if (slot) fix_left_heights(tree);
    return true;
}

// "E/f()" or "E//f()" (the token at p is the slash): f mapped over E,
// or over every node below E.
node* map_function_step(parser_t* p, node* e, bool descendant) {
    p->pos++;
    if (descendant) {
        // "E//f()" maps f over every node below E, not over E alone.
        node* below = holding(ast_node_new(AST_FILTER_PATH), {e});
        if (!below) return nullptr;
        node* rel = ast_node_new(AST_RELATIVE_PATH);
        if (!rel || !add(rel, descendant_or_self_step())) {
            ast_node_free(below);
            return nullptr;
        }
        if (!add(below, rel)) return nullptr;
        e = below;
    }
    return path_map(e, parse_function_step(p));
}

// "E/rest" where rest may be a map chain ("a/b/f()/g()"): the path from E
// takes the chain's leftmost operand alone, and the chain maps over what
// that gives. E/a/f() is (E/a)/f(), not E/(a/f()): f runs once per node of
// E/a, with those nodes each once and in document order (so values follow
// that order, and position() counts in it), whatever order E came in.
// join makes the path from E and that operand (freeing both when it
// fails); NULL when memory ran out, with everything freed.
template <typename Join>
node* join_leftmost(node* rest, Join join) {
    if (!chain_link(rest)) return join(rest);
    node** slot = leftmost_slot(rest);
    node* first = *slot;
    *slot = nullptr;
    node* joined = join(first);
    if (!joined) {
        ast_node_free(rest);
        return nullptr;
    }
    *slot = joined;
    fix_left_heights(rest);
    return rest;
}

node* parse_path_continuation(parser_t* p, node* e) {
    if (!e) return nullptr;
    int32_t k = kind_at(p);
    if (k != TOK_SLASH && k != TOK_DOUBLE_SLASH) return e;
    if (primary_step_ahead(p, 1)) {
        // Function steps one after another ("E/f()/g()"): each maps over
        // what the one before gave.
        while ((k == TOK_SLASH || k == TOK_DOUBLE_SLASH) && primary_step_ahead(p, 1)) {
            e = map_function_step(p, e, k == TOK_DOUBLE_SLASH);
            if (!e) return nullptr;
            k = kind_at(p);
        }
        if (k != TOK_SLASH && k != TOK_DOUBLE_SLASH) return e;
        p->pos++;
        node* rest = parse_relative_location_path(p);
        if (!rest) {
            ast_node_free(e);
            return nullptr;
        }
        if (k == TOK_DOUBLE_SLASH && !prepend_step(rest, descendant_or_self_step())) {
            ast_node_free(rest);
            ast_node_free(e);
            return nullptr;
        }
        return join_leftmost(rest, [e](node* first) { return path_map(e, first); });
    }
    bool descendant = k == TOK_DOUBLE_SLASH;
    p->pos++;
    node* path = holding(ast_node_new(AST_FILTER_PATH), {e});
    if (!path) return nullptr;
    if (descendant && !add(path, descendant_or_self_step())) return nullptr;
    node* rest = parse_relative_location_path(p);
    if (!rest) {
        ast_node_free(path);
        return nullptr;
    }
    return join_leftmost(rest, [path](node* first) { return add(path, first) ? path : nullptr; });
}

// Whether an unprefixed name is one no function may have written
// unprefixed, as the grammar reads these names as its own: kind tests
// (kind_tests) and the other words that a "(" may follow.
bool reserved_function_name(const char* name, size_t length, bool kind_tests) {
    static constexpr const char* kWords[] = {"array", "empty-sequence", "function", "if", "item", "map", "switch",
                                             "typeswitch"};
    static constexpr const char* kKindTests[] = {"attribute", "comment", "document-node", "element",
                                                 "namespace-node", "node", "processing-instruction",
                                                 "schema-attribute", "schema-element", "text"};
    for (const char* w : kWords)
        if (std::strlen(w) == length && !std::memcmp(w, name, length)) return true;
    if (kind_tests)
        for (const char* w : kKindTests)
            if (std::strlen(w) == length && !std::memcmp(w, name, length)) return true;
    return false;
}

[[gnu::noinline]] node* parse_function_reference(parser_t* p) {
    const quorvel_xpath_token* name = peek(p);
    const quorvel_xpath_token* arity = peek(p, 2);
    if (!arity || arity->kind != TOK_NUMBER || name->length > 127 || name->length + 1 + arity->length > 159)
        return nullptr;
    if (name->kind != TOK_QNAME && reserved_function_name(name->start, name->length, true)) {
        fail(p, "XPST0003: '%.*s' is a reserved name: a function reference to it needs a prefix",
             static_cast<int>(name->length), name->start);
        return nullptr;
    }
    p->pos += 3;
    char buf[160];
    int n = std::snprintf(buf, sizeof buf, "%.*s#%.*s", static_cast<int>(name->length), name->start,
                          static_cast<int>(arity->length), arity->start);
    node* x = new_text_node(AST_OPERATOR, buf, static_cast<size_t>(n));
    if (x) x->number = OP_FUNCTION_REF;
    return parse_postfix_ops(p, x);
}

node* parse_parenthesized(parser_t* p) {
    p->pos++;  // (
    if (kind_at(p) == TOK_RPAREN) {
        p->pos++;
        return new_op(OP_SEQUENCE);
    }
    node* first = parse_expr(p);
    if (!first) return nullptr;
    const bool single = kind_at(p) != TOK_COMMA;
    node* e = continue_sequence(p, first);
    if (!e) return nullptr;
    if (!consume_token(p, TOK_RPAREN, single ? "Expected ')' after expression" : "Expected ')' after sequence")) {
        ast_node_free(e);
        return nullptr;
    }
    return e;
}

node* postfix_and_continuation(parser_t* p, node* e) { return parse_path_continuation(p, parse_postfix_ops(p, e)); }

// A primary after its postfix operators; outside a path (step false) the
// steps after it too.
node* keyword_tail(parser_t* p, node* e, bool step) {
    return step ? parse_postfix_ops(p, e) : postfix_and_continuation(p, e);
}

[[gnu::noinline]] node* parse_keyword_expr(parser_t* p, bool* matched, bool step) {
    *matched = true;
    int32_t next = kind_at(p, 1);
    if (next == TOK_DOLLAR) {
        if (word_at(p, 0, "for")) return postfix_and_continuation(p, parse_for_expr(p));
        if (word_at(p, 0, "let")) return postfix_and_continuation(p, parse_let_expr(p));
        if (word_at(p, 0, "some")) return postfix_and_continuation(p, parse_quantified_expr(p, OP_SOME));
        if (word_at(p, 0, "every")) return postfix_and_continuation(p, parse_quantified_expr(p, OP_EVERY));
    } else if (next == TOK_LPAREN) {
        if (word_at(p, 0, "if")) return postfix_and_continuation(p, parse_if_expr(p));
        if (word_at(p, 0, "switch")) return postfix_and_continuation(p, parse_switch_expr(p));
        if (word_at(p, 0, "typeswitch")) return parse_postfix_ops(p, parse_typeswitch_expr(p));
        // An inline function is a primary: a step may follow it (and finds
        // no node there).
        if (word_at(p, 0, "function")) return keyword_tail(p, parse_inline_function(p), step);
    } else if (next == TOK_LBRACE) {
        if (word_at(p, 0, "map")) return keyword_tail(p, parse_map_constructor(p), step);
        if (word_at(p, 0, "array")) return keyword_tail(p, parse_array(p, true), step);
        if (word_at(p, 0, "try")) return parse_postfix_ops(p, parse_try_expr(p));
        if (word_at(p, 0, "document")) return keyword_tail(p, parse_constructor(p, OP_DOCUMENT, nullptr, true), step);
        // A computed constructor is a primary expression: steps may follow it.
        if (word_at(p, 0, "text")) return keyword_tail(p, parse_constructor(p, OP_TEXT, nullptr, false), step);
        if (word_at(p, 0, "comment"))
            return keyword_tail(p, parse_constructor(p, OP_COMMENT, nullptr, false), step);
    } else if (kind_at(p, 2) == TOK_LBRACE) {
        const quorvel_xpath_token* name = peek(p, 1);
        if ((word_at(p, 0, "element") || word_at(p, 0, "attribute")) && constructor_name(name))
            return keyword_tail(
                p, parse_constructor(p, word_at(p, 0, "element") ? OP_ELEMENT : OP_ATTRIBUTE, name, true), step);
        if (word_at(p, 0, "processing-instruction") && is_name(name->kind))
            return keyword_tail(p, parse_constructor(p, OP_PI, name, false), step);
    }
    *matched = false;
    return nullptr;
}

// A unary lookup ("?k", the token at p is the "?"): it applies to the
// context item.
node* unary_lookup(parser_t* p) {
    node* dot = new_text_node(AST_STEP, "self", 4);
    if (!dot) return nullptr;
    dot->axis = AXIS_SELF;
    if (!add(dot, new_text_node(AST_KIND_TEST, "node", 4))) return nullptr;
    return parse_lookup(p, dot);
}

node* parse_path_expr(parser_t* p) {
    const quorvel_xpath_token* t = peek(p);
    if (!t) {
        quorvel_set_last_error("Unexpected end of XPath expression");
        fail(p, "Unexpected EOF in primary expression");
        return nullptr;
    }
    switch (t->kind) {
    case TOK_DOT:
        // The context item with a lookup, a filter or a dynamic call after
        // it: a primary, not a step (the item may be atomic or a function).
        if (kind_at(p, 1) == TOK_QUESTION || kind_at(p, 1) == TOK_LBRACKET || kind_at(p, 1) == TOK_LPAREN)
            return postfix_and_continuation(p, parse_step(p));
        return parse_location_path(p);
    case TOK_QUESTION:
        return postfix_and_continuation(p, unary_lookup(p));
    case TOK_SLASH: case TOK_DOUBLE_SLASH: case TOK_AT: case TOK_DOUBLE_DOT: case TOK_STAR:
        return parse_location_path(p);
    case TOK_NCNAME: {
        // "element(a)", "attribute()" and their kin are steps, never calls.
        if (typed_kind_test_ahead(p)) return parse_location_path(p);
        bool matched;
        node* x = parse_keyword_expr(p, &matched);
        if (matched) return x;
        [[fallthrough]];
    }
    case TOK_QNAME:
        if (kind_at(p, 1) == TOK_HASH) return parse_path_continuation(p, parse_function_reference(p));
        if (kind_at(p, 1) == TOK_LPAREN) return postfix_and_continuation(p, parse_function_call(p, t->start, t->length));
        return parse_location_path(p);
    case TOK_LPAREN:
        return postfix_and_continuation(p, parse_parenthesized(p));
    case TOK_LBRACKET:
        return postfix_and_continuation(p, parse_array(p, false));
    case TOK_STRING:
        return postfix_and_continuation(p, string_literal(p));
    case TOK_NUMBER:
        return postfix_and_continuation(p, number_literal(p));
    case TOK_DOLLAR: {
        const quorvel_xpath_token* name = peek(p, 1);
        if (!name || !is_variable_name(name->kind)) {
            fail(p, "Expected variable name after $ at line %d, column %d", t->line, t->column);
            return nullptr;
        }
        p->pos += 2;
        return postfix_and_continuation(p, new_text_node(AST_VARIABLE, name->start, name->length));
    }
    default:
        break;
    }
    if (is_operator_word(t->kind) || is_axis(t->kind)) return parse_location_path(p);
    if (is_kind_test(t->kind) && kind_at(p, 1) == TOK_LPAREN) {
        node* step = new_text_node(AST_STEP, "child", 5);
        if (!step || !add(step, parse_node_test(p))) return nullptr;
        return postfix_and_continuation(p, step);
    }
    const char* name = xpath_token_kind_name(t->kind);
    quorvel_set_last_errorf("Unexpected token in primary expression: %s", name);
    fail(p, "Unexpected token %s at line %d, column %d in primary expression", name, t->line, t->column);
    return nullptr;
}

}  // namespace

const char* xpath_parse_default_element_ns(const char* uri) {
    const char* before = t_default_element_ns;
    t_default_element_ns = uri;
    return before;
}

namespace {
thread_local int t_parse_grammar = -1;
}

int xpath_parse_grammar(int grammar) {
    const int before = t_parse_grammar;
    t_parse_grammar = grammar;
    return before;
}

bool xpath_parse_reads_10() { return t_parse_grammar < 0 ? xpath_thread_xpath10() : t_parse_grammar == 1; }

namespace {
thread_local xpath_host_prefixes t_host_prefixes;
}

xpath_host_prefixes xpath_parse_host_prefixes(xpath_host_prefixes prefixes) {
    const xpath_host_prefixes before = t_host_prefixes;
    t_host_prefixes = prefixes;
    return before;
}

xpath_schema_names_scope::xpath_schema_names_scope(bool check) : saved(t_schema_names) { t_schema_names = check; }

xpath_schema_names_scope::~xpath_schema_names_scope() { t_schema_names = saved; }

xpath_literal_references_scope::xpath_literal_references_scope() : saved(t_literal_references) {
    t_literal_references = true;
}

xpath_literal_references_scope::~xpath_literal_references_scope() { t_literal_references = saved; }

// ---- Whole expressions ---------------------------------------------------------------------------

quorvel_xpath_ast_node* parse_expr(quorvel_xpath_parser* p) {
    // Every production that nests comes back here, so this one count bounds
    // the whole descent; the stack check covers callers on smaller stacks.
    if (p->depth >= kXpathMaxParseDepth || xpath_stack_low()) {
        fail_nested(p);
        return nullptr;
    }
    p->depth++;
    node* e = parse_or_expr(p);
    p->depth--;
    if (e && e->height > kXpathMaxNesting) {
        ast_node_free(e);
        fail_nested(p);
        return nullptr;
    }
    return e;
}

quorvel_xpath_ast_node* xpath_parse(quorvel_xpath_parser* p) {
    if (!p) return nullptr;
    // A lexical error fails the whole parse with its own message: the tokens
    // before it must not be taken for the expression.
    if (p->lexer && p->lexer->error[0]) {
        std::snprintf(p->error, sizeof p->error, "%s", p->lexer->error);
        return nullptr;
    }
    node* e = parse_expr(p);
    if (!e) return nullptr;
    if (kind_at(p) == TOK_COMMA) {
        node* seq = holding(new_op(OP_SEQUENCE), {e});
        if (!seq) return nullptr;
        while (kind_at(p) == TOK_COMMA) {
            p->pos++;
            if (!add(seq, parse_expr(p))) return nullptr;
        }
        e = seq;
        if (e->height > kXpathMaxNesting) {
            ast_node_free(e);
            fail_nested(p);
            return nullptr;
        }
    }
    const quorvel_xpath_token* t = peek(p);
    if (!t) {
        fail(p, "Unexpected token after expression");
        ast_node_free(e);
        return nullptr;
    }
    if (t->kind != TOK_EOF) {
        const char* name = xpath_token_kind_name(t->kind);
        quorvel_set_last_errorf("Unexpected token after expression: %s", name);
        fail(p, "Unexpected token after expression: %s at line %d, column %d", name, t->line, t->column);
        ast_node_free(e);
        return nullptr;
    }
    return e;
}

bool xpath_sequence_type_syntax(const char* text, char* message, size_t message_size) {
    if (message && message_size) message[0] = '\0';
    quorvel_xpath_parser* p = xpath_parser_new(text, std::strlen(text));
    if (!p) return false;
    const bool lexed = !(p->lexer && p->lexer->error[0]);
    const bool ok = lexed && skip_sequence_type(p) && kind_at(p) == TOK_EOF;
    if (!ok && message && message_size) {
        const char* why = !lexed ? p->lexer->error : p->error[0] ? p->error : "XPST0003: not one sequence type";
        std::snprintf(message, message_size, "%s", why);
    }
    xpath_parser_free(p);
    return ok;
}

quorvel_xpath_ast_node* xpath_parse_text(const char* text, size_t length, char* message, size_t message_size,
                                         bool xpath10) {
    if (message && message_size) message[0] = '\0';
    // A parse that lost an allocation fails for that, whatever the parser
    // made of the missing piece: an empty message says so to the caller.
    const size_t failures = quorvel_hooked_alloc_failures();
    quorvel_xpath_parser* p = xpath_parser_new(text, length);
    if (!p) return nullptr;
    p->xpath10 = xpath10;
    node* tree = xpath_parse(p);
    if (!tree && message && message_size && quorvel_hooked_alloc_failures() == failures)
        std::snprintf(message, message_size, "%s", p->error[0] ? p->error : "XPath syntax error");
    xpath_parser_free(p);
    return tree;
}
