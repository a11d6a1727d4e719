#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "common/CommonUtils.h"
#include "common/MarkerSearch.h"

using namespace ostrel;
using namespace std::string_literals;

TEST(FindMarkerText, SameAnswerWhateverTheBlockSize) {
    // Small blocks put the marker and the text across block boundaries at every offset.
    struct Case {
        std::string bytes;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"head\0VERSW=2.1.5.7\r\n\0tail"s, "2.1.5.7\r\n"},
        {"VERSW=1\0VERSW=2\0"s, "1"},                         // the first marker wins
        {"message text VERSW=3.0 inside\0VERSW=9"s, "3.0 inside"},
        {"VERVERSW=1.2"s, "1.2"},                             // a false start just before
        {"VVERSW=4.4.4.4"s, "4.4.4.4"},                       // no NUL: up to the end
        {"xxVERSW="s, ""},                                    // marker in the last bytes
        {"VERSW=\0002.1"s, ""},                               // a NUL right after the marker
        {"versw=2.1\0"s, std::nullopt},                       // lower case is no marker
        {"VERSW"s, std::nullopt},
        {""s, std::nullopt},
    };
    for (const std::size_t block : {1, 2, 3, 5, 7, 64, 65536}) {
        for (const Case& c : cases) {
            std::istringstream in(c.bytes);
            EXPECT_EQ(FindMarkerText(in, "VERSW=", block), c.expected)
                << "block " << block << ", input " << c.bytes;
        }
    }
}

TEST(FindMarkerText, AnEndlessTextAfterTheMarkerIsCut) {
    std::istringstream in("VERSW=" + std::string(10 * kMaxMarkerTextBytes, '7'));
    const auto text = FindMarkerText(in, "VERSW=", 100);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::string(kMaxMarkerTextBytes, '7'));
}

namespace {
// A stream whose medium fails after the first bytes, as a failing disk does.
class FailingBuffer : public std::streambuf {
protected:
    int_type underflow() override {
        if (served_)
            throw std::runtime_error("medium error");
        served_ = true;
        setg(data_, data_, data_ + 4);
        return traits_type::to_int_type(data_[0]);
    }

private:
    char data_[4] = {'V', 'E', 'R', 'S'};
    bool served_ = false;
};
}  // namespace

TEST(FindMarkerText, AReadErrorIsAnErrorNotAMissingMarker) {
    FailingBuffer buffer;
    std::istream in(&buffer);
    EXPECT_THROW(FindMarkerText(in, "VERSW=", 2), Exception);
}
