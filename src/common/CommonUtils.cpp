// The exception convention: our exception base, the error log and the guarded-operation helper.

#include "common/CommonUtils.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

#include "common/ErrorLogLine.h"
#include "common/LocalTimeText.h"
#include "common/LogFile.h"
#include "common/SafeText.h"
#include "common/VersionMarker.h"

#ifndef OSTREL_PROGRAM_VERSION
#error "OSTREL_PROGRAM_VERSION must come from the build (the project version)"
#endif

namespace ostrel {

// Lives here because every program writes error-log lines, so the linker always takes this object
// file, and [[gnu::used]] keeps the otherwise unreferenced bytes.
[[gnu::used]] const char kFileVersionMarker[] = "OSTREL-FILEVERSION=" OSTREL_PROGRAM_VERSION;
static_assert(sizeof("OSTREL-FILEVERSION=") - 1 == kFileVersionMarkerPrefixLength);

std::string ErrorLogFileName;

Exception::Exception(std::string className, std::string message)
    : className_(std::move(className)), message_(std::move(message)) {}

const std::string& Exception::className() const { return className_; }
const std::string& Exception::message() const { return message_; }
const char* Exception::what() const noexcept { return message_.c_str(); }

void WriteErrorLog(const std::string& className, const std::string& message,
                   const std::string& label) noexcept {
    try {
        const std::string& fileName =
            ErrorLogFileName.empty() ? std::string(kFallbackErrorLogName) : ErrorLogFileName;
        // A message may carry a button's or a file's text: escaped, it cannot act on a terminal
        // that shows the log.
        const std::string line =
            FormatErrorLogLine(UserLogDateTime(LocalNow()), label, className, SafeText(message));
        // Opened, written and closed for each line, so a line is on disk even if the program is
        // killed right after.
        std::string ignored;
        AppendToLogFile(fileName, line, ignored);
    } catch (...) {
        // An unwritable log loses the line; the caller goes on.
    }
}

namespace {

// "std::runtime_error" rather than the mangled "St13runtime_error".
std::string ReadableClassName(const std::exception& e) noexcept {
    try {
        const char* mangled = typeid(e).name();
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
        std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
        // The library's inline ABI namespace says nothing to a reader of the log.
        for (std::string_view inlineNs : {"__cxx11::", "__1::"}) {
            for (auto pos = name.find(inlineNs); pos != std::string::npos; pos = name.find(inlineNs))
                name.erase(pos, inlineNs.size());
        }
        return name;
    } catch (...) {
        return "std::exception";
    }
}

}  // namespace

bool RunGuarded(const std::string& label, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const Exception& e) {
        WriteErrorLog(e.className(), e.message(), label);
    } catch (const std::exception& e) {
        WriteErrorLog(ReadableClassName(e), e.what(), label);
    }
    return false;
}

void CreateRegister() noexcept {}

}  // namespace ostrel
