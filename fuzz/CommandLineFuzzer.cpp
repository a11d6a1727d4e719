// The ostrel command line: the input is the argument list, NUL-separated. Parsing must end in a
// request or a usage error, and a request it accepts names a known command or asks for help or
// the version.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

using namespace ostrel::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (size > 0) args.push_back(current);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (parsed.error.empty() && !parsed.request.help && !parsed.request.version) {
        const auto& names = CommandNames();
        if (std::find(names.begin(), names.end(), parsed.request.command) == names.end()) std::abort();
    }
    return 0;
}
