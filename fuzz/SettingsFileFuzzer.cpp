// Settings files: the same bytes read as a record file (.tkconf) and as a text form. A text the
// reader accepts, written out again and read back, must give the same settings; a record it
// accepts likewise. Every refusal must say why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzScratchFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTextForm.h"

using namespace ostrel;

namespace {

void CheckRefusalHasReason(const SettingsFileResult& result) {
    if (!result.settings && result.errors.empty()) std::abort();
}

void CheckRewriteReadsBack(const SettingsFileResult& result, const fuzz::FuzzScratchFile& file) {
    if (!result.settings) return;
    const std::string path = file.write("");
    if (!WriteSettingsFile(path, *result.settings).empty()) std::abort();
    const SettingsFileResult again = ReadSettingsFile(path);
    if (!again.settings || *again.settings != *result.settings) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzScratchFile record(kRecordFileExtension);
    static const fuzz::FuzzScratchFile text(".txt");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const TextFormResult parsed = ParseTextForm(bytes);
    for (const auto& problem : parsed.problems)
        if (Describe(problem).empty()) std::abort();
    if (parsed.ok()) {
        const TextFormResult again = ParseTextForm(FormatTextForm(parsed.settings));
        if (!again.ok() || again.settings != parsed.settings) std::abort();
    }

    const SettingsFileResult fromRecord = ReadSettingsFile(record.write(bytes));
    CheckRefusalHasReason(fromRecord);
    CheckRewriteReadsBack(fromRecord, record);

    const SettingsFileResult fromText = ReadSettingsFile(text.write(bytes));
    CheckRefusalHasReason(fromText);
    CheckRewriteReadsBack(fromText, text);
    return 0;
}
