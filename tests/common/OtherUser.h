#pragma once
// Playing another local user for real: the suite runs as root in CI, and the unprivileged `nobody`
// account plants what an attacker would (links, pipes, files, folders). Not run as root, the
// tests that need it skip.

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ostrel::testing {

inline constexpr const char* kOtherUser = "nobody";
inline constexpr const char* kOtherUserSkipText =
    "playing another user needs root (the suite runs as root in CI) and the nobody account";

// The other user's id, or -1 when he cannot be played here.
inline long OtherUserId() {
    if (::geteuid() != 0) return -1;
    const passwd* entry = ::getpwnam(kOtherUser);
    return entry ? static_cast<long>(entry->pw_uid) : -1;
}

inline bool CanPlayOtherUser() { return OtherUserId() >= 0; }

// Runs a shell command as the other user, without root's groups; true when it succeeded. The
// command must not hold single quotes.
inline bool RunAsOtherUser(const std::string& shellCommand) {
    const std::string command =
        "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" + shellCommand + "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace ostrel::testing
