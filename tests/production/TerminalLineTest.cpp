// A redrawn line must never wrap: it is cut to the terminal's width, counted in characters.
#include "production/TerminalLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::production {
namespace {

TEST(FitToColumns, CutsToTheWidthInCharactersWithoutSplittingOne) {
    struct Case {
        std::string line;
        std::size_t columns;
        std::string fitted;
    };
    const std::string cyrillic = "запись настроек 12/39";  // 21 characters, 35 bytes
    for (const Case& c : std::vector<Case>{
             {cyrillic, 22, cyrillic},             // fits in columns - 1
             {cyrillic, 21, "запись настроек 1..."},  // one too many: cut, with the mark
             {cyrillic, 10, "запись..."},
             {"COM3: reading", 0, "COM3: reading"},  // width not known: 80
             {std::string(100, 'x'), 0, std::string(76, 'x') + "..."},
             {"abcdef", 3, "ab"},  // no room for the mark
         }) {
        SCOPED_TRACE(c.line + " in " + std::to_string(c.columns));
        EXPECT_EQ(FitToColumns(c.line, c.columns), c.fitted);
    }
}

}  // namespace
}  // namespace ostrel::production
