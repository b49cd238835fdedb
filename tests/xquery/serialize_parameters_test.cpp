// fn:serialize under the xhtml and html methods and the parameters they
// read: XHTML's end tags and void elements, the HTML5 DOCTYPE, the
// Content-Type meta, and the parameters a parameters element or map gives
// that are applied or refused, never passed over.
#include <gtest/gtest.h>

#include <string>

#include "xquery/xquery_test_support.h"

namespace {

using xquery_test::row;
using xquery_test::run_code;

constexpr const char* kParams =
    "declare namespace output = 'http://www.w3.org/2010/xslt-xquery-serialization'; ";

TEST(XquerySerializeParameters, MethodsAndParameters) {
    const row rows[] = {
        // XHTML rules: an empty element gets its end tag, a void one " />".
        {"serialize(<p xmlns='http://www.w3.org/1999/xhtml'/>, map {'method': 'xhtml'})",
         "<p xmlns=\"http://www.w3.org/1999/xhtml\"></p>"},
        {"serialize(<p xmlns='http://www.w3.org/1999/xhtml'><br/><img src='a'/><span/></p>, map {'method': 'xhtml'})",
         "<p xmlns=\"http://www.w3.org/1999/xhtml\"><br /><img src=\"a\" /><span></span></p>"},
        {"serialize(<a><b/></a>, map {'method': 'xml'})", "<a><b/></a>"},
        {"serialize(<html xmlns='http://www.w3.org/1999/xhtml'><head/></html>, map {'method': 'xhtml'})",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=UTF-8\" /></head></html>"},
        {"serialize(<html xmlns='http://www.w3.org/1999/xhtml'><head/></html>, "
         "map {'method': 'xhtml', 'include-content-type': false()})",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head></head></html>"},
        // The html method's Content-Type meta, unless one is there or it is
        // not asked for.
        {"serialize(<html><head><title>t</title></head></html>, map {'method': 'html'})",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"><title>t</title>"
         "</head></html>"},
        {"serialize(<html><head/></html>, map {'method': 'html', 'include-content-type': false()})",
         "<html><head></head></html>"},
        {"serialize(<html><head><meta http-equiv='content-type' content='text/html'/></head></html>, "
         "map {'method': 'html'})",
         "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=UTF-8\"></head></html>"},
        {"serialize(<html><body/></html>, map {'method': 'html'})", "<html><body></body></html>"},
        // HTML5 output opens with its DOCTYPE when its first element is html.
        {"serialize(<html><body/></html>, map {'method': 'html', 'html-version': 5, 'include-content-type': false()})",
         "<!DOCTYPE html><html><body></body></html>"},
        {"serialize(<html xmlns='http://www.w3.org/1999/xhtml'/>, map {'method': 'xhtml', 'html-version': 5.0})",
         "<!DOCTYPE html><html xmlns=\"http://www.w3.org/1999/xhtml\"></html>"},
        {"serialize(<p/>, map {'method': 'html', 'html-version': 5})", "<p></p>"},
        {"serialize(document {<html/>}, map {'method': 'html', 'html-version': 5})", "<!DOCTYPE html><html></html>"},
        // URI attributes have their non-ASCII characters escaped (a space
        // stays); leaving them as they are is refused.
        {"serialize(<a href='\u00e4 b'/>, map {'method': 'html'})", "<a href=\"%C3%A4 b\"></a>"},
        {"serialize(<a/>, map {'method': 'html', 'escape-uri-attributes': false()})", "ERROR SEPM0016"},
        {"serialize(<a/>, map {'method': 'xhtml', 'escape-uri-attributes': false()})", "ERROR SEPM0016"},
        {"serialize(<a/>, map {'method': 'xml', 'escape-uri-attributes': false()})", "<a/>"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.query);
        EXPECT_EQ(run_code(r.query), r.expected);
    }
}

TEST(XquerySerializeParameters, ParametersElement) {
    const row rows[] = {
        {"serialize(<p/>, <output:serialization-parameters><output:method value='xhtml'/>"
         "</output:serialization-parameters>)",
         "<p></p>"},
        {"serialize(<html><body/></html>, <output:serialization-parameters><output:method value='html'/>"
         "<output:html-version value='5.0'/></output:serialization-parameters>)",
         "<!DOCTYPE html><html><body></body></html>"},
        {"serialize(<html><head/></html>, <output:serialization-parameters><output:method value='html'/>"
         "<output:include-content-type value='no'/></output:serialization-parameters>)",
         "<html><head></head></html>"},
        // A character map is not applied: it is refused, in either form.
        {"serialize(<a>x</a>, <output:serialization-parameters><output:use-character-maps>"
         "<output:character-map character='x' map-string='y'/></output:use-character-maps>"
         "</output:serialization-parameters>)",
         "ERROR SEPM0016"},
        {"serialize(<a>x</a>, map {'use-character-maps': map {'x': 'y'}})", "ERROR SEPM0016"},
        {"serialize(<a>x</a>, <output:serialization-parameters><output:use-character-maps/>"
         "</output:serialization-parameters>)",
         "<a>x</a>"},
        // The parameters element has one name.
        {"serialize(<a/>, <output:serialisation-parameters/>)", "ERROR XPTY0004"},
        {"serialize(<a/>, <serialization-parameters/>)", "ERROR XPTY0004"},
        {"serialize(<a/>, <output:method value='xml'/>)", "ERROR XPTY0004"},
        {"serialize(<a/>, <output:serialization-parameters/>)", "<a/>"},
        // Every refusal names its code in the message: a value the
        // parameter cannot take, a parameters argument of the wrong kind,
        // a map value of the wrong type, and what the writer refuses.
        {"serialize(<a/>, <output:serialization-parameters><output:indent value='maybe'/>"
         "</output:serialization-parameters>)",
         "ERROR SEPM0017"},
        {"serialize(<a/>, <output:serialization-parameters><output:method value='nope'/>"
         "</output:serialization-parameters>)",
         "ERROR SEPM0017"},
        {"serialize(<a/>, document { <output:serialization-parameters/> })", "ERROR XPTY0004"},
        {"serialize(<a/>, map {'method': 1})", "ERROR XPTY0004"},
        {"serialize(map {1: 1, '1': 2}, map {'method': 'json'})", "ERROR SERE0022"},
    };
    for (const row& r : rows) {
        std::string query = std::string(kParams) + r.query;
        SCOPED_TRACE(query);
        EXPECT_EQ(run_code(query), r.expected);
    }
}

}  // namespace
