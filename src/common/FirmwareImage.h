#pragma once
// The firmware-image helpers of the updater: an image's size and the version it carries, and the
// two comparisons of version texts (hardware fit and release order). None of them throws: each
// writes one error-log line under its own name and returns its failure value.

#include <cstdint>
#include <string>

namespace ostrel {

// An image carries its version after this marker (upper case, no terminator); the button answers
// its software-version query in the same form.
inline constexpr const char* kSoftVersionMarker = "VERSW=";

// Results of CheckSoftVersion.
inline constexpr int kReferenceIsNewer = 0;       // the version's release sorts lower
inline constexpr int kReferenceIsOlder = 1;       // the version's release sorts higher
inline constexpr int kSameRelease = 2;
inline constexpr int kVersionUnknown = 3;         // the version is empty, or the comparison failed
inline constexpr int kReferenceUnknown = 4;       // the reference is empty

// Size of the file in bytes; 0 and a log line when it cannot be read, 0 and no line when empty.
std::int64_t GetSoftFileLength(const std::string& fileName);

// The text after the first "VERSW=" in the file, up to the next NUL or the end of the file, with
// trailing blanks and control characters dropped. Empty when the file holds no marker; empty and a
// log line when it cannot be read.
std::string GetSoftFileVersion(const std::string& fileName);
void GetSoftFileVersion(const std::string& fileName, std::string& version);

// True when fields 1 and 2 of both texts are equal, byte for byte.
bool CheckHardVersion(const std::string& hardVersion, const std::string& softVersion);

// Compares the releases (fields 3 and 4, cut before the first "-") of version and reference as
// byte strings, not numbers: 3.10 sorts before 3.9. Returns one of the results above.
int CheckSoftVersion(const std::string& version, const std::string& reference);

}  // namespace ostrel
