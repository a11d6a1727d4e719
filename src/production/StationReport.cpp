#include "production/StationReport.h"

#include <array>
#include <cstdio>

#include "common/LogFile.h"
#include "production/ResultTable.h"

namespace ostrel::production {

namespace {
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
}  // namespace

std::string Crc32Text(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc ^ 0xFFFFFFFFu);
    return text;
}

std::string CsvField(const std::string& raw) {
    // A spreadsheet takes a field that begins with one of these for a formula (a reason or a model
    // text comes from the button): a leading apostrophe makes it plain text.
    std::string text = raw;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) text.insert(0, "'");
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string ReportHeader() {
    return "time,port,model,hardware,version before,version after,settings file,settings crc32,result,seconds,reason";
}

std::string ReportRow(const std::string& time, const JobResult& result, const SettingsFileMark& file) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(result.elapsedMs) / 1000.0);
    const std::string fields[] = {time, result.button.portName, result.model, result.hardVersion,
                                  result.softwareBefore, result.softwareAfter, file.path, file.checksum,
                                  ResultWord(result), seconds, result.reason};
    std::string row;
    for (const std::string& field : fields) row += (row.empty() ? "" : ",") + CsvField(field);
    return row;
}

namespace {
// A row goes in whole or not at all (a full disk leaves no half row for the next to run into), and
// never into a link, a pipe or a file another user planted at the name.
std::string AppendToReport(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!AppendWhole(path, ReportHeader() + "\n", bytes, AppendedFileAccess::AsUmask, error)) return "the report: " + error;
    return {};
}
}  // namespace

std::string StartReport(const std::string& path) { return AppendToReport(path, {}); }

std::string AppendReportRow(const std::string& path, const std::string& row) { return AppendToReport(path, row + "\n"); }

}  // namespace ostrel::production
