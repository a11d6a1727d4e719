#pragma once
// The table a batch ends with: one row per button with its port, model, versions before and after,
// result, time and, for a button that failed, why.

#include <string>
#include <vector>

#include "production/ButtonJob.h"

namespace ostrel::production {

// "ok", "refused", "no answer", "gone".
std::string OutcomeWord(Outcome outcome);
// The result as the table, the station's lines and its report say it: the outcome's word, or
// "unfinished" for a job that Ctrl-C stopped or left running.
std::string ResultWord(const JobResult& result);
// Seconds with one decimal: "3.2 s".
std::string SecondsText(Millis ms);

// Columns padded to their widest cell, a header first; unknown values are "-".
std::string FormatResultTable(const std::vector<JobResult>& results);
// Rows as columns as wide as their widest cell, two spaces apart, no trailing blanks.
std::string AlignedColumns(const std::vector<std::vector<std::string>>& rows);

}  // namespace ostrel::production
