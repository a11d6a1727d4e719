#include "common/ReplaceFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace ostrel {

std::string ReplaceFileContents(const std::string& path, std::string_view content)
{
    // Beside the target, so that the rename cannot cross file systems.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    auto removeTemporary = [&] {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return "cannot create " + temporary + ": " + std::strerror(errno);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();  // a short or failed write shows here at the latest
        if (!out) {
            removeTemporary();
            return "cannot write " + temporary;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        removeTemporary();
        return "cannot replace " + path + ": " + ec.message();
    }
    return {};
}

}  // namespace ostrel
