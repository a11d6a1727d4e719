/*
 * Turns finished jobs' results into a plain-text table. FormatResultTable builds a header row and
 * then one row per result, showing empty fields as "-", passing every cell through SafeText, and
 * taking the result column from ResultWord. AlignedColumns then pads the cells into columns.
 * OutcomeWord and SecondsText supply the result and time words.
 */
#include "production/ResultTable.h"

#include <algorithm>
#include <cstdio>

#include "common/SafeText.h"

namespace ostrel::production {

namespace {
using Row = std::vector<std::string>;

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }
}  // namespace

std::string OutcomeWord(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done: return "ok";
        case Outcome::Refused: return "refused";
        case Outcome::NoAnswer: return "no answer";
        case Outcome::Gone: return "gone";
    }
    // A value outside the four enumerators falls past the switch and reads as "refused".
    return "refused";
}

std::string ResultWord(const JobResult& result) {
    // A job that did not finish, or was interrupted, reads "unfinished" whatever its outcome field
    // holds.
    return !result.finished || result.interrupted ? "unfinished" : OutcomeWord(result.outcome);
}

std::string SecondsText(Millis ms) {
    char text[32];
    // Milliseconds become seconds with one decimal: 3249 ms gives "3.2 s".
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

std::string FormatResultTable(const std::vector<JobResult>& results) {
    std::vector<Row> rows{{"PORT", "LOCATION", "MODEL", "HARDWARE", "BEFORE", "AFTER", "RESULT", "TIME", "REASON"}};
    for (const JobResult& r : results) {
        // The port and the reason are not dashed, so an empty reason stays an empty cell.
        Row row{r.button.portName, OrDash(r.button.location), OrDash(r.model), OrDash(r.hardVersion), OrDash(r.softwareBefore),
                OrDash(r.softwareAfter), ResultWord(r),
                SecondsText(r.elapsedMs), r.reason};
        for (std::string& cell : row) cell = SafeText(cell);  // the button's words among them
        rows.push_back(std::move(row));
    }
    return AlignedColumns(rows);
}

std::string AlignedColumns(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length: widths grows to the longest row, and a short row pads only
        // the columns it has.
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // Every cell but the last is padded to its column's width plus two spaces: "ab" in a
            // column 4 wide gets 4 spaces.
            if (column + 1 < row.size()) line += std::string(widths[column] - row[column].size() + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

}  // namespace ostrel::production
