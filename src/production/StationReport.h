#pragma once
// The station's report: one CSV row per button served, appended to a file that may hold the rows
// of earlier days (a header is written when the file is new or empty).

#include <cstdint>
#include <string>
#include <string_view>

#include "production/ButtonJob.h"

namespace ostrel::production {

// CRC-32 (IEEE, as zip and PNG compute it) of the bytes, as eight lower-case hex digits.
std::string Crc32Text(std::string_view bytes);

// What the report says about the settings file every button receives.
struct SettingsFileMark {
    std::string path;
    std::string checksum;  // Crc32Text of its bytes
};

std::string ReportHeader();
// time: the local date and time the button was done ("2026-12-12 14:03:27").
std::string ReportRow(const std::string& time, const JobResult& result, const SettingsFileMark& file);
// One field as CSV has it: quoted (quotes doubled) when it holds a comma, a quote or a line break;
// one that a spreadsheet would take for a formula (= + - @, a tab or CR first) begins with "'".
std::string CsvField(const std::string& text);

// Appends the row (after a header when the file is new or empty); returns why it could not.
std::string AppendReportRow(const std::string& path, const std::string& row);

// Makes the report with its header, or checks that an existing one takes rows, before the first
// button is served. The reason when it cannot.
std::string StartReport(const std::string& path);

}  // namespace ostrel::production
