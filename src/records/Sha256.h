#pragma once
// SHA-256 of bytes or of a file, as 64 lowercase hex digits (libsodium's).

#include <string>
#include <string_view>

#include "records/RecordStore.h"

namespace ostrel::records {

std::string Sha256Hex(std::string_view bytes);
// An error names the file and why it could not be read.
StoreAnswer<std::string> Sha256OfFile(const std::string& path);

}  // namespace ostrel::records
