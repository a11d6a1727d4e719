/*
 * Serialises one UpdateReport as a single JSON object for --json. The key order is fixed, the exit
 * code goes last, and a newline follows the object.
 */
#include "cli/UpdateReport.h"

#include <cstdint>

#include "cli/JsonText.h"

namespace ostrel::cli {

std::string UpdateReportJson(const UpdateReport& report, int exitCode) {
    JsonObject json;
    json.text("port", report.port);
    // Only location is left out when it is empty. Every other key is written even when its value
    // is empty or false, so a reader always finds it.
    if (!report.location.empty()) json.text("location", report.location);
    return json
               .text("verdict", report.verdict)
               .text("text", report.text)
               .text("hardwareVersion", report.hardwareVersion)
               .text("softwareBefore", report.softwareBefore)
               .text("bootLoaderVersion", report.bootLoaderVersion)
               .text("imagesVersion", report.imagesVersion)
               .text("softwareAfter", report.softwareAfter)
               .text("backupFile", report.backupFile)
               .value("settingsChanged", JsonTextArray(report.settingsChanged))
               .boolean("restored", report.restored)
               .text("notRestored", report.notRestored)
               .number("exitCode", static_cast<std::uint64_t>(exitCode))
               .str() +
           "\n";
}

}  // namespace ostrel::cli
