// A file's parse reads the file as the text it holds: every size (below,
// at and past a whole number of pages; below and past the size from which
// the file is read into a mapping of its own, and past a huge page) gives
// the tree the same text gives, with or without entities, and a refusal
// names the file.
#include <gtest/gtest.h>

#include <string>

#include "quorvel.h"
#include "support/scratch_dir.h"
#include "support/strict_scope.h"

namespace {

// A catalogue of records of about target bytes (ASCII, attributes,
// references, comments, a prefixed attribute); a DOCTYPE with an internal
// subset when subset is set, whose entities the records use.
std::string catalogue(size_t target, const char* subset = nullptr) {
    std::string out = "<?xml version=\"1.0\"?>\n";
    if (subset) out += std::string("<!DOCTYPE catalog [") + subset + "]>\n";
    out += "<catalog xmlns:x=\"urn:x\">\n";
    for (long i = 0; out.size() < target; i++)
        out += "  <item id=\"i" + std::to_string(i) + "\" x:tag=\"t" + std::to_string(i % 7) +
               "\"><name>alpha beta</name><note>gamma &amp; delta" + (subset ? " &co;" : "") +
               "</note><!-- c --></item>\n";
    out += "</catalog>\n";
    return out;
}

TEST(ParseFileSizes, ReadEverySizeAsTheText) {
    scratch_dir dir("quorvel_strict_file");
    ASSERT_TRUE(dir.ok());
    strict_scope strict(1);
    constexpr size_t kMiB = size_t(1) << 20;
    for (size_t size : {size_t(100), size_t(64) << 10, size_t(128) << 10, (size_t(256) << 10) + 3, kMiB - 1, kMiB,
                        2 * kMiB + 5}) {
        for (const char* subset : {static_cast<const char*>(nullptr), "<!ENTITY co \"&#169; Co &amp; <b>Ltd</b>\">"}) {
            SCOPED_TRACE(testing::Message() << size << (subset ? " with entities" : ""));
            if (subset && size < (size_t(256) << 10)) continue;
            std::string text = catalogue(size > 400 ? size - 400 : 50, subset);
            text.append(size > text.size() ? size - text.size() : 0, '\n');
            ASSERT_EQ(text.size() % 4096 == 0, size % 4096 == 0);
            const std::string path = dir.write("doc.xml", text);
            int status = 0;
            quorvel_document* a = quorvel_parse_string(text.data(), text.size(), &status);
            quorvel_document* b = quorvel_parse_file(path.c_str(), &status);
            ASSERT_TRUE(a && b) << quorvel_last_error();
            char* sa = quorvel_serialize_document(a);
            char* sb = quorvel_serialize_document(b);
            EXPECT_STREQ(sa, sb);
            quorvel_free_string(sa);
            quorvel_free_string(sb);
            quorvel_document_free(a);
            quorvel_document_free(b);

            // The same size with its last byte breaking the document.
            text.back() = '<';
            const std::string broken = dir.write("broken.xml", text);
            EXPECT_EQ(quorvel_parse_file(broken.c_str(), &status), nullptr);
            EXPECT_EQ(status, QUORVEL_ERR_PARSE);
            EXPECT_NE(std::string(quorvel_last_error()).find("broken.xml"), std::string::npos)
                << quorvel_last_error();
        }
    }
    int status = 0;
    EXPECT_EQ(quorvel_parse_file(dir.at("missing.xml").c_str(), &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NOT_FOUND);
    EXPECT_NE(std::string(quorvel_last_error()).find("cannot open file"), std::string::npos);
    EXPECT_EQ(quorvel_parse_file(dir.path.c_str(), &status), nullptr);
    EXPECT_EQ(status, QUORVEL_ERR_NOT_FOUND);
}

}  // namespace
