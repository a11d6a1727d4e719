#pragma once
// The public keys a line trusts: key files named on the command line, and every *.pub file in the
// trusted-keys folder of the user's configuration. A key decides what may be sent to a button, so
// a key file (or its folder) another user could have written is refused, not read.

#include <string>
#include <vector>

#include "firmware/ReleaseSignature.h"

namespace ostrel::firmware {

// $OSTREL_TRUSTED_KEYS when set; else $XDG_CONFIG_HOME/ostrel/trusted-keys (~/.config/...), on
// Windows %APPDATA%\ostrel\trusted-keys.
std::string TrustedKeysFolder();

struct TrustedKeys {
    std::vector<PublicKey> keys;
    std::string error;  // names the file and what is wrong with it
    bool ok() const { return error.empty(); }
};

// The keys of the files and of the folder (a missing folder holds none).
TrustedKeys LoadTrustedKeys(const std::vector<std::string>& keyFiles, const std::string& folder);

// Why another local user could have put this file or folder there: empty when only its owner
// (the user, or root) may write it.
std::string WritableByOthers(const std::string& path);

}  // namespace ostrel::firmware
