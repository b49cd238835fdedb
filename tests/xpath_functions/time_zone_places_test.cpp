// The place argument of format-dateTime, format-date and format-time: an
// IANA zone name moves the value into that zone (daylight saving time
// included where the value has a date) and [ZN] writes the zone's name for
// the offset; a country code picks the names its zones use; an offset no
// zone names falls back to the offset form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "quorvel.h"
#include "xpath/xpath_test_support.h"

namespace {

using xpath_test::doc_ptr;

struct place_case {
    const char* expr;
    const char* expected;
};

const place_case kZonePlaces[] = {
    // The value's own offset is the zone's: only the name is new.
    {"format-dateTime(xs:dateTime('2024-01-15T12:00:00-05:00'), '[H]:[m] [ZN]', 'en', (), 'America/New_York')",
     "'12:00 EST'"},
    {"format-dateTime(xs:dateTime('2024-07-15T12:00:00-04:00'), '[H]:[m] [ZN]', 'en', (), 'America/New_York')",
     "'12:00 EDT'"},
    {"format-dateTime(xs:dateTime('2024-07-15T09:30:00-07:00'), '[H01]:[m01] [ZN]', (), (), 'America/Los_Angeles')",
     "'09:30 PDT'"},
    // Another offset is moved into the zone, across midnight and month ends.
    {"format-dateTime(xs:dateTime('2023-02-10T12:00:00Z'), '[H01]:[m01] [ZN] [Z]', 'en', (), 'Europe/Paris')",
     "'13:00 CET +01:00'"},
    {"format-dateTime(xs:dateTime('2023-08-10T12:00:00Z'), '[H01]:[m01] [ZN] [Z]', 'en', (), 'Europe/Berlin')",
     "'14:00 CEST +02:00'"},
    {"format-dateTime(xs:dateTime('2023-08-10T12:00:00Z'), '[H01]:[m01] [ZN]', 'en', (), 'Europe/London')",
     "'13:00 BST'"},
    {"format-dateTime(xs:dateTime('2023-12-10T12:00:00+05:00'), '[H01]:[m01] [ZN]', 'en', (), 'Europe/London')",
     "'07:00 GMT'"},
    {"format-dateTime(xs:dateTime('2023-12-31T20:00:00-05:00'), '[Y]-[M01]-[D01] [H01] [ZN]', (), (), 'Asia/Tokyo')",
     "'2024-01-01 10 JST'"},
    {"format-dateTime(xs:dateTime('2024-01-10T23:00:00Z'), '[D] [H] [ZN]', (), (), 'Australia/Sydney')",
     "'11 10 AEDT'"},
    {"format-dateTime(xs:dateTime('2024-07-10T23:00:00Z'), '[D] [H] [ZN]', (), (), 'Australia/Sydney')",
     "'11 9 AEST'"},
    // The instants the clocks change.
    {"format-dateTime(xs:dateTime('2024-03-31T00:59:00Z'), '[H]:[m] [ZN]', (), (), 'Europe/London')", "'0:59 GMT'"},
    {"format-dateTime(xs:dateTime('2024-03-31T01:00:00Z'), '[H]:[m] [ZN]', (), (), 'Europe/London')", "'2:00 BST'"},
    {"format-dateTime(xs:dateTime('2024-11-03T05:59:00Z'), '[H]:[m] [ZN]', (), (), 'America/New_York')",
     "'1:59 EDT'"},
    {"format-dateTime(xs:dateTime('2024-11-03T06:00:00Z'), '[H]:[m] [ZN]', (), (), 'America/New_York')",
     "'1:00 EST'"},
    // Years long past and far ahead follow the rules of their time.
    {"format-dateTime(xs:dateTime('2005-03-20T12:00:00Z'), '[H]:[m] [ZN]', (), (), 'America/New_York')",
     "'7:00 EST'"},
    {"format-dateTime(xs:dateTime('2024-03-20T12:00:00Z'), '[H]:[m] [ZN]', (), (), 'America/New_York')",
     "'8:00 EDT'"},
    {"format-dateTime(xs:dateTime('2101-04-02T12:00:00Z'), '[H]:[m] [ZN]', (), (), 'America/New_York')",
     "'8:00 EDT'"},
    // A value without a timezone is the zone's local time.
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00'), '[H]:[m] [ZN] [Z]', (), (), 'Europe/Berlin')",
     "'12:00 CEST +02:00'"},
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00'), '[H]:[m] [ZN] [Z]', (), (), 'Europe/Berlin')",
     "'12:00 CET +01:00'"},
    // A date moves as a date at its first instant; a time without a date
    // takes the zone's standard time.
    {"format-date(xs:date('2024-07-01Z'), '[D] [ZN] [Z]', (), (), 'America/Los_Angeles')", "'30 PDT -07:00'"},
    {"format-date(xs:date('2024-01-01-05:00'), '[D] [ZN]', (), (), 'America/New_York')", "'1 EST'"},
    {"format-time(xs:time('12:00:00Z'), '[H]:[m] [ZN]', (), (), 'America/Los_Angeles')", "'4:00 PST'"},
    {"format-time(xs:time('12:00:00'), '[H]:[m] [ZN]', (), (), 'Asia/Kolkata')", "'12:00 IST'"},
    // A zone that writes its offset as a number has no name for it.
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00Z'), '[H]:[m] [ZN]', (), (), 'Europe/Istanbul')",
     "'15:00 +03:00'"},
    // Other forms of the timezone follow the moved value too.
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00Z'), '[H] [z] [Z0000] [ZZ]', (), (), 'America/Chicago')",
     "'7 GMT-05:00 -0500 R'"},
};

const place_case kCountryPlaces[] = {
    // A country code keeps the value's own offset and names it as the
    // country's zones do at that instant.
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00+01:00'), '[H]:[m] [ZN]', (), (), 'gb')", "'12:00 BST'"},
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00Z'), '[H]:[m] [ZN]', (), (), 'GB')", "'12:00 GMT'"},
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00+02:00'), '[H]:[m] [ZN]', (), (), 'de')", "'12:00 CEST'"},
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00+10:00'), '[H]:[m] [ZN]', (), (), 'au')", "'12:00 AEST'"},
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00-03:30'), '[H]:[m] [ZN]', (), (), 'ca')", "'12:00 NST'"},
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00-02:30'), '[H]:[m] [ZN]', (), (), 'CA')", "'12:00 NDT'"},
    // Offsets the country's zones do not have take the names best known
    // elsewhere, else the offset form.
    {"string-join(('-10:00', '-05:00', 'Z', '+05:30', '+13:00') ! xs:dateTime('2018-01-01T12:00:00' || .) ! "
     "format-dateTime(., '[ZN]', (), (), 'us'), ' ')",
     "'HST EST GMT IST +13:00'"},
    {"string-join(('-10:00', '-05:00', 'Z', '+05:30', '+13:00') ! xs:time('12:00:00' || .) ! "
     "format-time(., '[ZN]', (), (), 'us'), ' ')",
     "'HST EST GMT IST +13:00'"},
    {"format-time(xs:time('12:00:00-04:00'), '[ZN]', (), (), 'us')", "'EDT'"},
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00+09:00'), '[ZN]', (), (), 'gb')", "'JST'"},
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00+05:45'), '[ZN]', (), (), 'np')", "'+05:45'"},
    // No place, or one the database does not know: the default names.
    {"format-dateTime(xs:dateTime('2024-07-01T12:00:00-07:00'), '[H]:[m] [ZN]')", "'12:00 PDT'"},
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00-07:00'), '[H]:[m] [ZN]', (), (), ())", "'12:00 MST'"},
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00-07:00'), '[H]:[m] [ZN]', (), (), 'Nowhere/Atlantis')",
     "'12:00 MST'"},
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00+09:00'), '[H]:[m] [ZN]', (), (), '../../etc/passwd')",
     "'12:00 JST'"},
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00+14:00'), '[H]:[m] [ZN]', (), (), 'xx')", "'12:00 +14:00'"},
    // No timezone, no name.
    {"format-dateTime(xs:dateTime('2024-01-01T12:00:00'), '[H]:[m][ZN]', (), (), 'us')", "'12:00'"},
};

void run(const place_case* cases, size_t count) {
    doc_ptr d("<r/>");
    ASSERT_NE(d.doc, nullptr);
    for (size_t i = 0; i < count; i++)
        EXPECT_EQ(xpath_test::eval_sequence(d.doc, cases[i].expr), cases[i].expected) << cases[i].expr;
}

TEST(FormatDatePlaces, ZoneNamesMoveTheValueIntoTheZone) { run(kZonePlaces, std::size(kZonePlaces)); }

TEST(FormatDatePlaces, CountryCodesNameTheValuesOwnOffset) { run(kCountryPlaces, std::size(kCountryPlaces)); }

// The process's own timezone setting plays no part.
TEST(FormatDatePlaces, ProcessTimezoneDoesNotCount) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "Asia/Kolkata", 1);
    run(kZonePlaces, 4);
    run(kCountryPlaces, 4);
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
}

}  // namespace
