#include "cli/JsonText.h"

#include <gtest/gtest.h>

#include "cli/JsonCheck.h"

using namespace ostrel::cli;

namespace {

TEST(JsonText, StringsAreEscapedAndUtf8Stays) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", "\"\""},
        {"точка", "\"точка\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nnext\tend", "\"line\\nnext\\tend\""},
        {std::string("\x01\x1B\x7F", 3), "\"\\u0001\\u001b\\u007f\""},
        // Not UTF-8 (a CP1251 byte, a cut sequence, an overlong form): U+FFFD each, so the
        // document stays valid.
        {"\xC2\xA0ok\xE0", "\"\xC2\xA0ok\\ufffd\""},
        {"port \xCF\xEE", "\"port \\ufffd\\ufffd\""},
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},
        // C1 controls and bidirectional overrides: the same characters, escaped, so that a
        // document shown on a terminal makes it obey nothing.
        {"\xC2\x98model\xE2\x80\xAE", "\"\\u0098model\\u202e\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

TEST(JsonText, AnErrorIsOneDocumentWithTheMessagesAndTheExitCode) {
    EXPECT_EQ(JsonError("ostrel: no button found\n", 3), "{\"error\":\"no button found\",\"exitCode\":3}\n");
    EXPECT_EQ(JsonError("ostrel: verify failed\n  KEYTM: wrote 1, reads 2\n", 1),
              "{\"error\":\"verify failed\\n  KEYTM: wrote 1, reads 2\",\"exitCode\":1}\n");
    EXPECT_EQ(JsonObject().text("a", "x").number("b", 7).value("c", Json::array()).str(), "{\"a\":\"x\",\"b\":7,\"c\":[]}");
    // The writer escapes a carriage return its own short way; a terminal obeys neither.
    EXPECT_EQ(JsonString("a\rb"), "\"a\\rb\"");
}

TEST(JsonText, TruthSecondsAndArrays) {
    EXPECT_EQ(JsonObject().boolean("y", true).boolean("n", false).str(), "{\"y\":true,\"n\":false}");
    const struct {
        std::int64_t ms;
        const char* json;
    } times[] = {{0, "0.0"}, {49, "0.0"}, {3240, "3.2"}, {61999, "62.0"}};
    for (const auto& t : times) EXPECT_EQ(JsonObject().seconds("s", t.ms).str(), std::string("{\"s\":") + t.json + "}");
    EXPECT_EQ(JsonText(JsonTextArray({})), "[]");
    EXPECT_EQ(JsonText(JsonTextArray({"KEYTM", "a\"b"})), "[\"KEYTM\",\"a\\\"b\"]");
    EXPECT_EQ(JsonText(JsonArray({Json::object(), 1})), "[{},1]");
    // Invalid UTF-8 anywhere in a document, a key included, is replaced, not refused half-way.
    EXPECT_EQ(JsonObject().text("p\xCF", "\xEE").str(), "{\"p\\ufffd\":\"\\ufffd\"}");
}

// The tests' own reader of JSON must tell a broken document from a good one.
TEST(JsonText, TheTestsCheckOfADocumentRefusesBrokenOnes) {
    for (const char* good : {"{}", "[]", "{\"a\":[1,2.5,-3,true,false,null,\"x\\n\\u00e9\"]}\n", " \"s\" "})
        EXPECT_TRUE(ostrel::cli::testing::JsonCheck::IsDocument(good)) << good;
    for (const char* bad : {"", "{", "{\"a\":1,}", "[1 2]", "{\"a\"}", "{a:1}", "\"\\q\"", "1.", "{} {}", "\"tab\there\"", "tru"})
        EXPECT_FALSE(ostrel::cli::testing::JsonCheck::IsDocument(bad)) << bad;
}

}  // namespace
