// Casts to xs:dateTimeStamp (a dateTime that has a zone) and to xs:error
// (a type no value belongs to).
#include "xquery_test_support.h"

namespace {

// The answers as run_code shows them.
using cast_case = xquery_test::row;
using xquery_test::check_codes;

// Each row pairs a query with the answer run_code shows. A dateTime with no zone fails with
// FORG0001 where castable says false, and a number fails with XPTY0004. A zoned date becomes
// midnight of that day with its zone kept. A value built with xs:dateTime is not an
// xs:dateTimeStamp even when it has a zone.
TEST(XqueryCastTargets, DateTimeStampNeedsAZoneAndKeepsItsType) {
    static const cast_case rows[] = {
        {"'2020-01-01T00:00:00Z' cast as xs:dateTimeStamp", "2020-01-01T00:00:00Z"},
        {"' 2020-01-01T10:30:00-05:00 ' cast as xs:dateTimeStamp", "2020-01-01T10:30:00-05:00"},
        {"'2020-01-01T00:00:00' cast as xs:dateTimeStamp", "ERROR FORG0001"},
        {"'2020-01-01T00:00:00Z' castable as xs:dateTimeStamp", "true"},
        {"'2020-01-01T00:00:00' castable as xs:dateTimeStamp", "false"},
        {"'2020-01-01' castable as xs:dateTimeStamp", "false"},
        {"12 castable as xs:dateTimeStamp", "false"},
        {"12 cast as xs:dateTimeStamp", "ERROR XPTY0004"},
        {"xs:dateTime('2020-01-01T00:00:00+01:00') cast as xs:dateTimeStamp", "2020-01-01T00:00:00+01:00"},
        {"xs:dateTime('2020-01-01T00:00:00') cast as xs:dateTimeStamp", "ERROR FORG0001"},
        {"xs:date('2020-01-01Z') cast as xs:dateTimeStamp", "2020-01-01T00:00:00Z"},
        {"xs:date('2020-01-01') castable as xs:dateTimeStamp", "false"},
        {"() cast as xs:dateTimeStamp?", ""},
        // Its type: below xs:dateTime, not every zoned dateTime.
        {"xs:dateTimeStamp('2020-01-01T00:00:00Z') instance of xs:dateTimeStamp", "true"},
        {"xs:dateTimeStamp('2020-01-01T00:00:00Z') instance of xs:dateTime", "true"},
        {"('2020-01-01T00:00:00Z' cast as xs:dateTimeStamp) instance of xs:dateTimeStamp", "true"},
        {"xs:dateTime('2020-01-01T00:00:00Z') instance of xs:dateTimeStamp", "false"},
        {"let $s := (xs:dateTimeStamp('2020-01-01T00:00:00Z'), 1) return $s[1] instance of xs:dateTimeStamp",
         "true"},
        {"xs:dateTimeStamp('2020-01-01T00:00:00')", "ERROR FORG0001"},
        // It is a dateTime for every operation.
        {"xs:dateTimeStamp('2020-01-01T00:00:00Z') eq xs:dateTime('2020-01-01T01:00:00+01:00')", "true"},
        {"year-from-dateTime(xs:dateTimeStamp('2021-03-01T00:00:00Z'))", "2021"},
        {"xs:dateTimeStamp('2020-01-01T00:00:00Z') + xs:dayTimeDuration('PT1H')", "2020-01-01T01:00:00Z"},
        {"xs:dateTimeStamp('2020-01-01T00:00:00Z') cast as xs:date", "2020-01-01Z"},
    };
    // The array's size over one row's size is its row count, 23 here, so a row added to the list
    // is checked without changing this line.
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

// Any value, even an empty untypedAtomic, fails the cast with FORG0001 and castable says false.
// The empty sequence passes only when the type carries "?", where it gives "" and castable says
// true. Without "?" the cast gives XPTY0004 and castable says false.
TEST(XqueryCastTargets, NoValueCastsToError) {
    static const cast_case rows[] = {
        {"1 castable as xs:error", "false"},
        {"'boo' castable as xs:error", "false"},
        {"() castable as xs:error", "false"},
        {"() castable as xs:error?", "true"},
        {"1 cast as xs:error", "ERROR FORG0001"},
        {"'boo' cast as xs:error", "ERROR FORG0001"},
        {"xs:untypedAtomic('') cast as xs:error?", "ERROR FORG0001"},
        {"() cast as xs:error?", ""},
        {"() cast as xs:error", "ERROR XPTY0004"},
        {"xs:error(1.0)", "ERROR FORG0001"},
    };
    // The count works out the same way, 10 rows here.
    check_codes(rows, sizeof rows / sizeof rows[0]);
}

}  // namespace
