// ostrel's shell completion offers exactly the settings the program knows: the bash and zsh files
// spell the names out (a completion must not wait for a button), so they are held to the table.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "controller/ParameterTable.h"

namespace ostrel::testing {
namespace {

// The words of the first line that assigns `variable` (bash: `v="A B"`, zsh: `v=(A B)`).
std::set<std::string> NamesAssignedIn(const std::string& path, const std::string& variable) {
    std::ifstream in(path);
    const std::regex assignment("^" + variable + R"re(=["(]([^")]*)[")])re");
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, assignment)) {
            std::istringstream words(match[1].str());
            return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        }
    }
    return {};
}

TEST(CompletionTest, BashAndZshOfferEverySettingAndNoOther) {
    std::set<std::string> table;
    for (const TParamRow& row : ParamTable) table.insert(row.Name);
    EXPECT_EQ(NamesAssignedIn(OSTREL_COMPLETION_DIR "/ostrel.bash", "_ostrel_settings"), table);
    EXPECT_EQ(NamesAssignedIn(OSTREL_COMPLETION_DIR "/_ostrel", "_ostrel_settings"), table);
}

}  // namespace
}  // namespace ostrel::testing
