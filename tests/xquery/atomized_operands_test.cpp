// How operands and arguments are atomized and cast: an untyped value in a
// general comparison takes the other operand's type (a cast error when it
// cannot), a map or function item is refused wherever a value is atomized
// (FOTY0013), and a caught error's code keeps its prefix.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "quorvel.h"
#include "xquery_test_support.h"

namespace {

using xquery_test::check_codes;
using xquery_test::row;

// An untyped value beside a value of a primitive type is cast to that
// type: blanks trimmed, its lexical form checked (FORG0001 when it is not
// one), then compared as a value of the type.
TEST(XqueryAtomizedOperands, UntypedValuesTakeTheOtherOperandsType) {
    const row rows[] = {
        {"xs:untypedAtomic('0') = xs:dayTimeDuration('PT0S')", "ERROR FORG0001"},
        {"xs:dayTimeDuration('PT0S') = xs:untypedAtomic('0')", "ERROR FORG0001"},
        {"<a>0</a> = xs:dayTimeDuration('PT0S')", "ERROR FORG0001"},
        {"xs:untypedAtomic('PT0S') = xs:dayTimeDuration('PT0S')", "true"},
        {"xs:untypedAtomic(' P1D ') = xs:dayTimeDuration('PT24H')", "true"},
        {"xs:untypedAtomic('PT1M') = xs:dayTimeDuration('PT60S')", "true"},
        {"xs:untypedAtomic('PT1H') < xs:dayTimeDuration('PT2H')", "true"},
        {"xs:untypedAtomic('P1M') = xs:dayTimeDuration('PT0S')", "ERROR FORG0001"},
        {"xs:untypedAtomic('P1Y') = xs:yearMonthDuration('P12M')", "true"},
        {"xs:untypedAtomic('P0D') != xs:yearMonthDuration('P0M')", "ERROR FORG0001"},
        {"xs:untypedAtomic('P1Y1D') = xs:duration('P1Y1D')", "true"},
        {"xs:untypedAtomic('P1D') < xs:duration('P2D')", "ERROR XPTY0004"},
        {"xs:untypedAtomic('2020-01-01') = xs:date('2020-01-01')", "true"},
        {"xs:untypedAtomic('junk') = xs:date('2020-01-01')", "ERROR FORG0001"},
        {"xs:untypedAtomic('junk') < xs:date('2020-01-01')", "ERROR FORG0001"},
        {"xs:untypedAtomic('12:00:00+01:00') = xs:time('11:00:00Z')", "true"},
        {"xs:untypedAtomic('2020-01-01T00:00:00+01:00') = xs:dateTime('2019-12-31T23:00:00Z')", "true"},
        {"xs:untypedAtomic('2020') = xs:gYear('2020')", "true"},
        {"xs:untypedAtomic('x') = xs:gYear('2020')", "ERROR FORG0001"},
        {"xs:untypedAtomic('--12') = xs:gMonth('--12')", "true"},
        {"xs:untypedAtomic('0a') = xs:hexBinary('0A')", "true"},
        {"xs:untypedAtomic('zz') = xs:hexBinary('0A')", "ERROR FORG0001"},
        {"xs:untypedAtomic('AQ==') = xs:base64Binary('AQ==')", "true"},
        {"xs:untypedAtomic('x') = QName('', 'x')", "true"},
        {"xs:untypedAtomic('nope:x') = QName('', 'x')", "ERROR FORG0001"},
        {"xs:untypedAtomic('1') = true()", "true"},
        {"xs:untypedAtomic('x') = true()", "ERROR FORG0001"},
        {"xs:untypedAtomic('1e0') = 1", "true"},
        {"xs:untypedAtomic('x') = 1", "ERROR FORG0001"},
        {"xs:untypedAtomic('a') = 'a'", "true"},
        {"xs:untypedAtomic('0') eq xs:dayTimeDuration('PT0S')", "ERROR XPTY0004"},
        {"(<a>PT1S</a>, <a>PT2S</a>) = xs:dayTimeDuration('PT2S')", "true"},
    };
    check_codes(rows, std::size(rows));
}

// "||" writes each operand as string() does: an integer as its digits
// however it was made (a literal, arithmetic, a range's item, a derived
// type), a double or float in its own form (1.0E6), a number() result as
// the double it is, a QName as written; the empty sequence is "". Strings
// and integers are joined without converting them, so these rows hold the
// line between that way and the general one.
TEST(XqueryAtomizedOperands, ConcatWritesEachOperandAsItsStringValue) {
    const row rows[] = {
        {"1 || 2", "12"},
        {"-5 || 'x'", "-5x"},
        {"(2000000 mod 3000000) || ''", "2000000"},
        {"(-1000000 - 1) || ''", "-1000001"},
        {"number('2000000') || ''", "2.0E6"},
        {"number('5') || ''", "5"},
        {"xs:double(7) || ''", "7"},
        {"1e6 || ''", "1.0E6"},
        {"1.5 || ''", "1.5"},
        {"xs:decimal('1.50') || ''", "1.5"},
        {"xs:float(2.5) || ''", "2.5"},
        {"-0.0e0 || ''", "-0"},
        {"() || 'b'", "b"},
        {"xs:QName('xs:int') || 'q'", "xs:intq"},
        {"9223372036854775807 || ''", "9223372036854775807"},
        {"99999999999999999999 || ''", "99999999999999999999"},
        {"xs:short(7) || xs:byte(-8)", "7-8"},
        {"string-join(for $x in 999999 to 1000001 return $x || '', ' ')", "999999 1000000 1000001"},
        {"string-join((1 to 3) ! ('k' || (. * 500000)), ' ')", "k500000 k1000000 k1500000"},
        {"string-join(for $x in -1000001 to -999999 return ($x * 1) || '', ' ')", "-1000001 -1000000 -999999"},
        {"let $s := 'ab' return $s || $s", "abab"},
        {"<a>5</a> || 'y'", "5y"},
        {"xs:untypedAtomic('u') || 1", "u1"},
        {"true() || 1", "true1"},
        {"(1 to 3)[2] || ''", "2"},
        {"'q' || (1, 2)", "ERROR XPTY0004"},
        {"'q' || map{}", "ERROR FOTY0013"},
    };
    check_codes(rows, std::size(rows));
}

// $err:code keeps the prefix of the code: "err" for the library's own
// codes, the QName's own (or none) for a code fn:error raised.
TEST(XqueryAtomizedOperands, CaughtCodesKeepTheirPrefix) {
    const row rows[] = {
        {"try { 1 div 0 } catch * { prefix-from-QName($err:code) }", "err"},
        {"try { xs:date('x') } catch * { string($err:code) }", "err:FORG0001"},
        {"try { error() } catch * { string($err:code) }", "err:FOER0000"},
        {"try { error(QName('urn:x', 'my:bad')) } catch * { prefix-from-QName($err:code) }", "my"},
        {"try { error(QName('urn:x', 'my:bad'), 'why') } catch * "
         "{ string($err:code), namespace-uri-from-QName($err:code) }",
         "my:bad urn:x"},
        {"try { error(QName('urn:x', 'bad')) } catch * { string($err:code), count(prefix-from-QName($err:code)) }",
         "bad 0"},
        {"try { error(QName('http://www.w3.org/2005/xqt-errors', 'e:FOO0001')) } catch * { string($err:code) }",
         "e:FOO0001"},
        {"declare namespace q = 'urn:q'; try { error(xs:QName('q:E')) } catch q:E { string($err:code) }", "q:E"},
        // A later failure is no longer the one fn:error raised.
        {"try { try { error(QName('urn:x', 'my:bad')) } catch * { 1 div 0 } } catch * { string($err:code) }",
         "err:FOAR0001"},
    };
    check_codes(rows, std::size(rows));
}

// Whatever atomizes a value refuses a map or a function item with FOTY0013:
// arithmetic, comparisons, ranges, the numeric and string functions, the
// conversion of arguments to declared atomic types, attribute content.
// Arrays give their members instead.
TEST(XqueryAtomizedOperands, MapsAndFunctionsAreNotAtomized) {
    const row rows[] = {
        {"map{1:2} + 1", "ERROR FOTY0013"},
        {"1 + map{1:2}", "ERROR FOTY0013"},
        {"map{1:2} * 2", "ERROR FOTY0013"},
        {"map{1:2} idiv 1", "ERROR FOTY0013"},
        {"-map{1:2}", "ERROR FOTY0013"},
        {"abs#1 + 1", "ERROR FOTY0013"},
        {"[map{}] + 1", "ERROR FOTY0013"},
        {"map{1:2} ! (. + 1)", "ERROR FOTY0013"},
        {"map{1:2} to 3", "ERROR FOTY0013"},
        {"1 to abs#1", "ERROR FOTY0013"},
        {"map{1:2} = 1", "ERROR FOTY0013"},
        {"map{1:2} eq 1", "ERROR FOTY0013"},
        {"abs(map{1:2})", "ERROR FOTY0013"},
        {"abs(abs#1)", "ERROR FOTY0013"},
        {"round(map{1:2})", "ERROR FOTY0013"},
        {"floor(function() {1})", "ERROR FOTY0013"},
        {"ceiling(map{})", "ERROR FOTY0013"},
        {"string-join(map{1:2})", "ERROR FOTY0013"},
        {"data(map{1:2})", "ERROR FOTY0013"},
        {"distinct-values(map{1:2})", "ERROR FOTY0013"},
        {"index-of(map{1:2}, 1)", "ERROR FOTY0013"},
        {"index-of((1, 2), map{})", "ERROR FOTY0013"},
        {"sum(map{1:2})", "ERROR FOTY0013"},
        {"let $f := function($x as xs:integer) {$x} return $f(map{1:2})", "ERROR FOTY0013"},
        {"declare function local:f($x as xs:string) {$x}; local:f(map{1:2})", "ERROR FOTY0013"},
        {"declare function local:f($x as xs:string) {$x}; local:f(1)", "ERROR XPTY0004"},
        {"element e {attribute a {map{1:2}}}", "ERROR FOTY0013"},
        {"[1] + 1", "2"},
        {"abs([-1])", "1"},
        {"distinct-values([1, 1, 2])", "1 2"},
        {"count(map{1:2})", "1"},
    };
    check_codes(rows, std::size(rows));
}

}  // namespace
