#pragma once
// Signed releases: the firmware team signs manifest.json with its secret Ed25519 key; a line that
// trusts the team's public key accepts only a manifest with a matching signature beside it
// (manifest.json.sig). The signature covers the manifest's bytes, and the manifest the images'
// hashes, so one changed byte anywhere is found.
//
// Keys and signatures are one-line text files, a word naming what the file is and the bytes in hex:
//   ostrel-release-public-key <64 hex digits>
//   ostrel-release-secret-key <128 hex digits>
//   ostrel-release-signature <128 hex digits>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::firmware {

inline constexpr const char* kSignatureFileName = "manifest.json.sig";
inline constexpr const char* kPublicKeySuffix = ".pub";
inline constexpr const char* kSecretKeySuffix = ".key";
// A key or signature file is one short line; a larger file is none of ours.
inline constexpr std::size_t kMaxKeyFileBytes = 1024;

inline constexpr std::size_t kPublicKeyBytes = 32;
inline constexpr std::size_t kSecretKeyBytes = 64;
inline constexpr std::size_t kSignatureBytes = 64;

using PublicKey = std::array<unsigned char, kPublicKeyBytes>;
using SecretKey = std::array<unsigned char, kSecretKeyBytes>;
using Signature = std::array<unsigned char, kSignatureBytes>;

// The file texts (one line with its line feed) and back; nullopt when the text is not one.
std::string PublicKeyText(const PublicKey& key);
std::string SecretKeyText(const SecretKey& key);
std::string SignatureText(const Signature& signature);
std::optional<PublicKey> ReadPublicKey(std::string_view text);
std::optional<SecretKey> ReadSecretKey(std::string_view text);
std::optional<Signature> ReadSignature(std::string_view text);

// How people name a key: the first 16 hex digits of the SHA-256 of its public key.
std::string KeyId(const PublicKey& key);

// ---- Ed25519 (libsodium; a build without it signs and checks nothing) -------------------------
// False when this build cannot sign or check signatures.
bool SignaturesAvailable();
struct KeyPair {
    PublicKey publicKey{};
    SecretKey secretKey{};
};
std::optional<KeyPair> MakeKeyPair();
std::optional<Signature> Sign(std::string_view message, const SecretKey& key);
// The public half of a secret key (Ed25519 keeps it in the secret key's second half).
PublicKey PublicKeyOf(const SecretKey& key);
bool Verify(std::string_view message, const Signature& signature, const PublicKey& key);

}  // namespace ostrel::firmware
