/*
 * Names the computer and account a job runs under, from environment variables on Windows and from
 * gethostname and the password database elsewhere.
 */
#include "records/RunningAccount.h"

#include <cstdlib>

#ifdef _WIN32
namespace ostrel::records {
namespace {
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace
std::string ThisHostName() { return Variable("COMPUTERNAME"); }
std::string ThisUserName() { return Variable("USERNAME"); }
}  // namespace ostrel::records
#else
#include <pwd.h>
#include <unistd.h>

#include <climits>

namespace ostrel::records {

std::string ThisHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The buffer is zeroed and one byte is held back, so the name stays terminated even when it is
    // truncated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string ThisUserName() {
    // The account itself, not what $USER claims.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name) return entry->pw_name;
    return std::to_string(geteuid());
}

}  // namespace ostrel::records
#endif
