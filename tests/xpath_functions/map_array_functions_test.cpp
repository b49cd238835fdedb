// The map: and array: functions: entries and members read and rewritten,
// keys compared as the map constructor compares them, W3C errors, and
// nested maps and arrays kept whole through every function.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "quorvel.h"
#include "xpath/xpath.h"
#include "xpath/xpath_test_support.h"
#include "xpath_functions/map_test_support.h"

namespace {

using map_test::check;
using map_test::eval_case;

// Each map function must get exactly one map as its first argument, and keys are looked up by the
// constructor's equality, so 1.0 finds the entry written with key 1.
TEST(XpathMapFunctions, GetContainsPutRemove) {
    // Expected texts tag items by type, as i:2 for an integer, show sequences in parentheses and
    // maps as map{key:value,...}, and "error CODE" asks for a failure with that code.
    const eval_case cases[] = {
        {"map:get(map{'a':1,'b':2}, 'b')", "i:2"},
        {"map:get(map{'a':(1,'x')}, 'a')", "(i:1 'x')"},
        // An absent key and a key holding () both give ().
        {"map:get(map{'a':1}, 'z')", "()"},
        {"map:get(map{'a':()}, 'a')", "()"},
        // ... but only the second is contained.
        {"map:contains(map{'a':()}, 'a')", "true()"},
        {"map:contains(map{'a':1}, 'z')", "false()"},
        {"map:contains(map{}, '')", "false()"},
        // Keys compare as the map constructor compares them: 1, 1.0 and 1e0 are one key.
        {"map:get(map{1:'one'}, 1.0)", "'one'"},
        {"map:contains(map{1.0:'one'}, 1e0)", "true()"},
        {"map:get(map{'r':/r}, 'r')", "<r>"},
        {"map:put(map{'a':1,'b':2}, 'a', 9)", "map{a:i:9,b:i:2}"},
        {"map:put(map{'a':1}, 'c', (2,3))", "map{a:i:1,c:(i:2 i:3)}"},
        {"map:put(map{}, 'k', ())", "map{k:()}"},
        {"map:remove(map{'a':1,'b':2,'c':3}, ('a','c','zz'))", "map{b:i:2}"},
        {"map:remove(map{'a':1}, ())", "map{a:i:1}"},
        {"map:remove(map{1:'x',2:'y'}, 1.0)", "map{i:2:'y'}"},
        {"map:entry('k', [1,(2,3)])", "map{k:[i:1,(i:2 i:3)]}"},
        {"map:entry(3, 'v')?3", "'v'"},
        // The argument must be one map: an array, a sequence or an atomic value is a type error.
        {"map:get([1], 1)", "error XPTY0004"},
        {"map:get((map{}, map{}), 1)", "error XPTY0004"},
        {"map:put('x', 'k', 1)", "error XPTY0004"},
        {"map:contains(map{}, ('a','b'))", "error XPTY0004"},
        {"map:get(map{}, map{})", "error FOTY0013"},
    };
    // The root r is what map{'r':/r} stores and map:get returns, shown as <r>.
    check("<r><a>1</a></r>", cases, sizeof cases / sizeof cases[0]);
}

// Keys keep their types: 1 and '1' are two keys; 1, 1.0 and 1e0 one; NaN
// is one key; a point of time with a zone is one key with every other
// writing of it, never with a value without a zone.
TEST(XpathMapFunctions, KeysKeepTheirTypes) {
    // Traced: 1 and 1.0 in one constructor are duplicate keys (XQDY0137); 0.5 is exact as a float
    // so it finds the decimal key, while 0.1 is not exact as a double so it misses; -0.0e0 and 0
    // meet; NaN meets NaN; Z and +00:00 meet, but a date without a zone meets neither; PT0S and
    // P0M are both zero durations and meet; QNames meet on namespace and local name whatever the
    // prefix.
    const eval_case cases[] = {
        {"map{1: 'a', '1': 'b'}", "map{i:1:'a',1:'b'}"},
        {"map:keys(map{1: 'a', '1': 'b'})", "(i:1 '1')"},
        {"map{1: 'a', '1': 'b'}?1", "'a'"},
        {"map{1: 'a', '1': 'b'}('1')", "'b'"},
        {"map{1: 'a'}?('1', 1.0)", "'a'"},
        {"map{1: 'a', 1.0: 'b'}", "error XQDY0137"},
        {"map{1.5: 'a', 1.5e0: 'b'}", "error XQDY0137"},
        {"map:contains(map{0.5: 1}, xs:float('0.5'))", "true()"},
        {"map:contains(map{0.1: 1}, 0.1e0)", "false()"},
        {"map:contains(map{-0.0e0: 1}, 0)", "true()"},
        {"map{xs:double('NaN'): 1}(xs:float('NaN'))", "i:1"},
        {"map:contains(map{xs:date('2001-01-01Z'): 1}, xs:date('2001-01-01+00:00'))", "true()"},
        {"map:contains(map{xs:dateTime('2001-01-01T10:00:00Z'): 1}, xs:dateTime('2001-01-01T11:00:00+01:00'))",
         "true()"},
        {"map:contains(map{xs:date('2001-01-01Z'): 1}, xs:date('2001-01-01'))", "false()"},
        {"map:contains(map{xs:time('10:00:00'): 1}, xs:time('10:00:00'))", "true()"},
        {"map:contains(map{xs:date('2001-01-01'): 1}, '2001-01-01')", "false()"},
        {"map:contains(map{xs:dayTimeDuration('PT0S'): 1}, xs:yearMonthDuration('P0M'))", "true()"},
        {"map:contains(map{QName('http://e.com/', 'p:a'): 1}, QName('http://e.com/', 'q:a'))", "true()"},
        {"map:contains(map{true(): 1}, 'true')", "false()"},
        {"map:keys(map{xs:untypedAtomic('k'): 1}) instance of xs:untypedAtomic", "true()"},
        {"map:contains(map{xs:untypedAtomic('k'): 1}, 'k')", "true()"},
        {"map:keys(map{/r/a : 1}) instance of xs:untypedAtomic", "true()"},
        {"map:keys(map{xs:date('2001-01-01'): 1}) instance of xs:date", "true()"},
        // A key keeps a type its text does not tell: a duration that is
        // neither ordered kind, a type derived from integer or string.
        {"map:keys(map{xs:duration('PT1H'): 1}) instance of xs:dayTimeDuration", "false()"},
        {"map:keys(map:entry(xs:duration('P1M'), 1)) instance of xs:yearMonthDuration", "false()"},
        {"map:keys(map:put(map{}, xs:short(1), 1)) instance of xs:short", "true()"},
        {"map:keys(map:merge(map{xs:token('a'): 1})) instance of xs:token", "true()"},
        {"map:for-each(map{xs:short(1): 1}, function($k, $v) { $k instance of xs:short })", "true()"},
        {"(map{xs:short(1): 1} instance of map(xs:short, item()), map{1: 1} instance of map(xs:short, item()))",
         "(true() false())"},
        {"map{xs:duration('PT1H'): 1}(xs:dayTimeDuration('PT1H'))", "i:1"},
        // The functions that make maps keep the key's type; put replaces
        // the key with the one given.
        {"map:keys(map:put(map{1: 'a'}, 1e0, 'b'))", "o:1"},
        {"map:put(map{1: 'a'}, '1', 'b')", "map{i:1:'a',1:'b'}"},
        {"map:entry(1.5, 'v')", "map{d:1.5:'v'}"},
        {"map:merge((map{1: 'a'}, map{1.0: 'b'}))", "map{i:1:'a'}"},
        {"map:merge((map{1: 'a'}, map{'1': 'b'}))", "map{i:1:'a',1:'b'}"},
        {"map:remove(map{1: 'a', '1': 'b'}, '1')", "map{i:1:'a'}"},
        {"map:for-each(map{1: 'a', 'x': 'b'}, function($k, $v) { $k instance of xs:integer })", "(true() false())"},
        {"map:find([map{1: 'a'}, map{'1': 'b'}], 1)", "['a']"},
        // Serialized with their types; as JSON keys that meet are an error.
        {"serialize(map{1: true()}, map{'method': 'adaptive'})", "'map{1:true()}'"},
        {"serialize(map{xs:date('2001-01-01'): 1}, map{'method': 'adaptive'})", "'map{xs:date(\"2001-01-01\"):1}'"},
        {"serialize(map{xs:duration('PT1H'): xs:duration('P1M')}, map{'method': 'adaptive'})",
         "'map{xs:duration(\"PT1H\"):xs:duration(\"P1M\")}'"},
        {"serialize(map{1: 'a'}, map{'method': 'json'})", "'{\"1\":\"a\"}'"},
        {"serialize(map{1: 'a', '1': 'b'}, map{'method': 'json'})", "error SERE0022"},
    };
    // Here /r/a gives the untypedAtomic key '1' from the a element's text.
    check("<r><a>1</a></r>", cases, sizeof cases / sizeof cases[0]);
}

// map:find walks maps and arrays depth first and collects every value under the key in the order
// met, the outer value before anything nested in it: for map{'x':[map{'y':map{'x':0}}]} the outer
// array comes first, then 0.
TEST(XpathMapFunctions, FindMergeAndSize) {
    // Without options merge keeps the first value of a repeated key; combine joins all values in
    // input order; reject fails only when a key really repeats; an unknown duplicates value fails
    // even on empty input.
    const eval_case cases[] = {
        {"map:find(map{'a':1,'b':map{'a':2}}, 'a')", "[i:1,i:2]"},
        {"map:find([map{'a':1}, [map{'a':(3,4)}], 'a'], 'a')", "[i:1,(i:3 i:4)]"},
        {"map:find((1, 'a'), 'a')", "[]"},
        {"map:find(map{'x':[map{'y':map{'x':0}}]}, 'x')", "[[map{y:map{x:i:0}}],i:0]"},
        {"map:merge((map{'a':1,'b':2}, map{'a':3,'c':4}))", "map{a:i:1,b:i:2,c:i:4}"},
        {"map:merge((map{'a':1}, map{'a':2}), map{'duplicates':'use-first'})", "map{a:i:1}"},
        {"map:merge((map{'a':1}, map{'a':2}), map{'duplicates':'use-last'})", "map{a:i:2}"},
        {"map:merge((map{'a':1}, map{'a':2}, map{'a':3}), map{'duplicates':'combine'})", "map{a:(i:1 i:2 i:3)}"},
        {"map:merge((map{'a':1}, map{'b':2}), map{'duplicates':'reject'})", "map{a:i:1,b:i:2}"},
        {"map:merge((map{'a':1}, map{'a':2}), map{'duplicates':'reject'})", "error FOJS0003"},
        {"map:merge((), map{'duplicates':'sometimes'})", "error FOJS0005"},
        {"map:merge((map{'a':1}, [2]))", "error XPTY0004"},
        {"map:size(map:merge((map{'a':1}, map{'b':2}, map{'a':3})))", "2"},
    };
    check("<r/>", cases, sizeof cases / sizeof cases[0]);
}

// array:put, append and insert-before keep a sequence or an array as one member; flatten alone
// opens nested arrays, at any depth, dropping an empty sequence and passing maps and atomic values
// through.
TEST(XpathArrayFunctions, MembersReadAndRewritten) {
    // Positions count from 1 and must name a member: for ['a'] both 0 and 2 give FOAY0001, while
    // 1.5 and '1' are type errors, and the untyped '1' from /r/a is taken as position 1. remove
    // drops each position once, so (3,1,1) on three members leaves ['b']. subarray's start may be
    // size plus one, giving [], but start plus length must not pass the end: [1,2] from 2 with
    // length 2 fails, and a negative length gives FOAY0002. insert-before likewise accepts size
    // plus one.
    const eval_case cases[] = {
        {"array:get([1,(2,3),4], 2)", "(i:2 i:3)"},
        {"array:get(['a'], 0)", "error FOAY0001"},
        {"array:get(['a'], 2)", "error FOAY0001"},
        {"array:get(['a'], 1.5)", "error XPTY0004"},
        {"array:get(['a'], '1')", "error XPTY0004"},
        {"array:get(map{1:'a'}, 1)", "error XPTY0004"},
        {"array:get(['a','b'], /r/a)", "'a'"},
        {"array:put(['a','b'], 2, ('x','y'))", "['a',('x' 'y')]"},
        {"array:put(['a'], 2, 'x')", "error FOAY0001"},
        {"array:append([], ())", "[()]"},
        {"array:append([1], [2])", "[i:1,[i:2]]"},
        {"array:remove(['a','b','c'], 2)", "['a','c']"},
        {"array:remove(['a','b','c'], (3,1,1))", "['b']"},
        {"array:remove(['a','b','c'], ())", "['a','b','c']"},
        {"array:remove(['a'], 2)", "error FOAY0001"},
        {"array:remove(['a'], 0)", "error FOAY0001"},
        {"array:subarray([1,2,3,4], 2)", "[i:2,i:3,i:4]"},
        {"array:subarray([1,2,3,4], 2, 2)", "[i:2,i:3]"},
        {"array:subarray([1,2], 3)", "[]"},
        {"array:subarray([1,2], 3, 0)", "[]"},
        {"array:subarray([1,2], 4)", "error FOAY0001"},
        {"array:subarray([1,2], 0)", "error FOAY0001"},
        {"array:subarray([1,2], 2, 2)", "error FOAY0001"},
        {"array:subarray([1,2], 1, -1)", "error FOAY0002"},
        {"array:head([(1,2),3])", "(i:1 i:2)"},
        {"array:head([])", "error FOAY0001"},
        {"array:tail([1,2,3])", "[i:2,i:3]"},
        {"array:tail([1])", "[]"},
        {"array:tail([])", "error FOAY0001"},
        {"array:reverse([1,(2,3),[4]])", "[[i:4],(i:2 i:3),i:1]"},
        {"array:reverse([])", "[]"},
        {"array:join(([1],[],[2,(3,4)]))", "[i:1,i:2,(i:3 i:4)]"},
        {"array:join(())", "[]"},
        {"array:join(([1], map{}))", "error XPTY0004"},
        {"array:insert-before([1,2], 1, 'x')", "['x',i:1,i:2]"},
        {"array:insert-before([1,2], 3, ())", "[i:1,i:2,()]"},
        {"array:insert-before([1,2], 4, 'x')", "error FOAY0001"},
        {"array:flatten((1, [2, [3, ()], [[4]]], 'x'))", "(i:1 i:2 i:3 i:4 'x')"},
        {"array:flatten(map{'a':[1]})", "map{a:[i:1]}"},
        {"array:flatten(())", "()"},
        {"array:size(array:append(array:append([], 1), 2))", "2"},
    };
    // The a element's text '1' is what the untyped position case reads.
    check("<r><a>1</a></r>", cases, sizeof cases / sizeof cases[0]);
}

TEST(XpathArrayFunctions, Sort) {
    // Keys compare by value across numeric types while each member keeps its own type, so
    // [10,9,1e0,2.5] gives o:1, d:2.5, i:9, i:10. Sequences compare item by item with a shorter
    // prefix first, so 1 precedes (1,5), which precedes (2,1). NaN sorts before every number.
    // Nested arrays compare member by member, putting [0] before [1,[2]] before [1,[3]]. Strings
    // mixed with numbers, or maps, cannot be compared.
    const eval_case cases[] = {
        {"array:sort([3,1,2])", "[i:1,i:2,i:3]"},
        {"array:sort([10,9,1e0,2.5])", "[o:1,d:2.5,i:9,i:10]"},
        // Code point order of strings; untyped node values sort as strings.
        {"array:sort(['b','a','C','\xC3\xA9'])", "['C','a','b','\xC3\xA9']"},
        {"string(array:get(array:sort(array{/r/v}), 1))", "'a'"},
        {"array:sort([(2,1),(1,5),1])", "[i:1,(i:1 i:5),(i:2 i:1)]"},
        {"array:sort([number('NaN'), 1, -1])", "[o:NaN,i:-1,i:1]"},
        {"array:sort([true(), false()])", "[false(),true()]"},
        {"array:sort([3,1,2], (), function($m){ -$m })", "[i:3,i:2,i:1]"},
        // Stable: equal keys keep their order.
        {"array:sort([('a',1),('b',0),('c',1)], (), function($m){ $m[2] })", "[('b' i:0),('a' i:1),('c' i:1)]"},
        {"array:sort([1,'a'])", "error XPTY0004"},
        {"array:sort([[1,[3]],[1,[2]],[0]])", "[[i:0],[i:1,[i:2]],[i:1,[i:3]]]"},
        {"array:sort([map{}, map{}])", "error FOTY0013"},
        {"array:sort([])", "[]"},
        {"array:sort([2,1], 'http://www.w3.org/2005/xpath-functions/collation/codepoint')", "[i:1,i:2]"},
        {"array:sort([2,1], 'http://example.com/no-such-collation')", "error FOCH0002"},
    };
    // The v elements hold b then a, so sorting array{/r/v} puts the node with text a first.
    check("<r><v>b</v><v>a</v></r>", cases, sizeof cases / sizeof cases[0]);
}

// Nested maps and arrays keep every level through puts, appends, merges
// and lookups: nothing nested is ever read as an entry of its container.
TEST(XpathMapFunctions, NestedValuesSurviveEveryFunction) {
    // Each case reaches back into the nested value after the function ran: the ?x?y?1?z chain
    // finds (1,'two') four levels down, and size 2 shows put added one entry rather than spreading
    // the nested map.
    const eval_case cases[] = {
        {"map:put(map{}, 'x', map{'y':[map{'z':(1,'two')}]})?x?y?1?z", "(i:1 'two')"},
        {"map:size(map:put(map{'a':map{'b':1,'c':2}}, 'd', [map{'e':3}]))", "2"},
        {"array:append([map{'a':[1,[2]]}], map{'b':map{}})", "[map{a:[i:1,[i:2]]},map{b:map{}}]"},
        {"map:merge((map{'a':map{'x':1}}, map{'b':[[]]}))", "map{a:map{x:i:1},b:[[]]}"},
        {"array:get(array:put([[1,2]], 1, [[3],[4,5]]), 1)?2?2", "i:5"},
        {"map:get(map:remove(map{'a':map{'k':'v'},'b':1}, 'b'), 'a')?k", "'v'"},
        {"array:join(([map{'m':[1]}], [[map{}]]))", "[map{m:[i:1]},[map{}]]"},
    };
    check("<r/>", cases, sizeof cases / sizeof cases[0]);
}

}  // namespace
