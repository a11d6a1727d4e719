/*
 * Computes SHA-256 with libsodium, of bytes in one call or of a file read in 64 KiB chunks, and
 * writes the digest as lowercase hex.
 */
#include "records/Sha256.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ostrel::records {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

std::string Hex(const unsigned char (&digest)[crypto_hash_sha256_BYTES]) {
    // Two hex digits per byte, plus the terminating null that sodium_bin2hex writes.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return Hex(digest);
}

StoreAnswer<std::string> Sha256OfFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {{}, "cannot read " + path + ": " + std::strerror(errno)};
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<unsigned char, kReadChunk> chunk;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) crypto_hash_sha256_update(&state, chunk.data(), got);
    // fread returns 0 both at end of file and on an error; ferror tells the two apart, and errno
    // is saved before fclose can change it.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) return {{}, "cannot read " + path + ": " + std::strerror(error)};
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return {Hex(digest), {}};
}

}  // namespace ostrel::records
