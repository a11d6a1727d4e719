#include "cli/JsonText.h"

#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}

TEST(JsonText, AnErrorIsOneDocumentWithTheMessagesAndTheExitCode) {
    EXPECT_EQ(JsonError("ostrel: no button found\n", 3), "{\"error\":\"no button found\",\"exitCode\":3}\n");
    EXPECT_EQ(JsonError("ostrel: verify failed\n  KEYTM: wrote 1, reads 2\n", 1),
              "{\"error\":\"verify failed\\n  KEYTM: wrote 1, reads 2\",\"exitCode\":1}\n");
    EXPECT_EQ(JsonObject().text("a", "x").number("b", 7).raw("c", "[]").str(), "{\"a\":\"x\",\"b\":7,\"c\":[]}");
}

}  // namespace
