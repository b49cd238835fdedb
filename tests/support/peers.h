// Tests that compare the library with another program (xmllint, xsltproc,
// Xerces-C's DOMCount, gumbo) or read the files of an installed package
// (DocBook's DTD, schemas and stylesheets) skip with a message when these
// are missing, except in CI (CI=true), where build.sh has installed them
// all: there a missing one fails, so that a comparison never stops running
// without anyone seeing it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace quorvel_test {

inline bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace quorvel_test

// Leaves the test (or the fixture's SetUp) when what it compares with is
// missing: skipped, or failed under CI=true. message says what is missing
// and which package brings it.
#define QUORVEL_SKIP_WITHOUT_PEER(message)                                                  \
    do {                                                                                   \
        if (quorvel_test::in_ci()) GTEST_FAIL() << "CI=true and a peer is missing: " << message; \
        GTEST_SKIP() << message;                                                           \
    } while (0)
