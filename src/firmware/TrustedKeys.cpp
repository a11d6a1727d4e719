/*
 * Collects the public keys a line trusts and refuses any that another local user could have
 * planted. LoadTrustedKeys loads the files named by the caller first. It then loads the .pub files
 * of a folder, which TrustedKeysFolder usually supplies. Before reading, each key file and the
 * folder pass WritableByOthers, which checks owner and write bits on non-Windows systems. The
 * first problem stops loading and becomes the error.
 */
#include "firmware/TrustedKeys.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "common/FilePath.h"
#include "firmware/BundleCheck.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ostrel::firmware {

namespace {
constexpr const char* kTrustedKeysVariable = "OSTREL_TRUSTED_KEYS";

// An unset variable and one set to empty both give empty, and callers treat both as unset.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string LoadKey(const std::string& path, std::vector<PublicKey>& keys) {
    // Ownership and write bits are checked before the file is read. A missing path passes this
    // check and is reported by the read below.
    if (const std::string problem = WritableByOthers(path); !problem.empty()) return problem;
    const SmallFile file = ReadSmallFile(path, kMaxKeyFileBytes);
    if (file.missing) return "the key file " + path + " does not exist";
    if (!file.error.empty()) return file.error;
    const auto key = ReadPublicKey(file.text);
    if (!key) return path + " is not a public key (ostrel images keygen makes one)";
    keys.push_back(*key);
    return {};
}
}  // namespace

std::string TrustedKeysFolder() {
    // A set OSTREL_TRUSTED_KEYS replaces the default location entirely.
    if (std::string folder = Variable(kTrustedKeysVariable); !folder.empty()) return folder;
#ifdef _WIN32
    const std::string base = Variable("APPDATA");
    return base.empty() ? std::string() : base + "\\ostrel\\trusted-keys";
#else
    std::string base = Variable("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = Variable("HOME");
        // Without HOME there is no folder. The empty result is one LoadTrustedKeys treats as
        // holding no keys.
        if (home.empty()) return {};
        base = home + "/.config";
    }
    return base + "/ostrel/trusted-keys";
#endif
}

std::string WritableByOthers([[maybe_unused]] const std::string& path) {
#ifndef _WIN32
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};  // missing: said by whoever reads it
    const uid_t me = ::geteuid();
    // Passes files owned by the effective user or by root; any other owner is refused.
    if (info.st_uid != me && info.st_uid != 0) return path + " belongs to another user: it is not trusted";
    // Group or other write permission alone refuses the path, whoever owns it.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return path + " may be written by other users: it is not trusted";
#endif
    return {};
}

TrustedKeys LoadTrustedKeys(const std::vector<std::string>& keyFiles, const std::string& folder) {
    TrustedKeys trusted;
    for (const std::string& file : keyFiles) {
        // Named key files load first, in the given order. The first failure stops and returns the
        // keys loaded so far along with its error.
        trusted.error = LoadKey(file, trusted.keys);
        if (!trusted.ok()) return trusted;
    }
    std::error_code error;
    // A missing or unreadable folder is not an error: the named keys then stand alone.
    if (folder.empty() || !std::filesystem::is_directory(FilePath(folder), error)) return trusted;
    if (trusted.error = WritableByOthers(folder); !trusted.ok()) return trusted;
    std::vector<std::string> files;
    // With an error_code, a folder that cannot be opened yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(FilePath(folder), error))
        if (entry.path().extension() == kPublicKeySuffix) files.push_back(FileNameText(entry.path()));
    // Sorting makes the load order, and which failing file is reported, the same on every run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        trusted.error = LoadKey(file, trusted.keys);
        if (!trusted.ok()) return trusted;
    }
    return trusted;
}

}  // namespace ostrel::firmware
