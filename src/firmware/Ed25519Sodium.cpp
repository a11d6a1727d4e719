// Ed25519 through libsodium.

#include <sodium.h>

#include "firmware/ReleaseSignature.h"

namespace ostrel::firmware {

namespace {
// The key and signature arrays are passed to libsodium as raw pointers, so their sizes must equal
// what libsodium writes and reads.
static_assert(crypto_sign_PUBLICKEYBYTES == kPublicKeyBytes && crypto_sign_SECRETKEYBYTES == kSecretKeyBytes &&
              crypto_sign_BYTES == kSignatureBytes);

// sodium_init may be called repeatedly; it returns 0 or 1 on success and -1 on failure, so each
// entry point calls it first.
bool Ready() { return sodium_init() >= 0; }

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
}  // namespace

bool SignaturesAvailable() { return Ready(); }

std::optional<KeyPair> MakeKeyPair() {
    if (!Ready()) return std::nullopt;
    KeyPair pair;
    if (crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.data()) != 0) return std::nullopt;
    return pair;
}

std::optional<Signature> Sign(std::string_view message, const SecretKey& key) {
    if (!Ready()) return std::nullopt;
    Signature signature{};
    // A detached signature goes into its own fixed-size buffer; the length output is not needed
    // because it is always crypto_sign_BYTES.
    if (crypto_sign_detached(signature.data(), nullptr, Bytes(message), message.size(), key.data()) != 0) return std::nullopt;
    return signature;
}

bool Verify(std::string_view message, const Signature& signature, const PublicKey& key) {
    // Verification is false both when libsodium cannot start and when the signature does not
    // match.
    return Ready() && crypto_sign_verify_detached(signature.data(), Bytes(message), message.size(), key.data()) == 0;
}

}  // namespace ostrel::firmware
