// The text forms of keys and signatures.

#include "firmware/ReleaseSignature.h"

#include "common/Sha256.h"

namespace ostrel::firmware {

namespace {

// Each file kind has its own leading word, so a secret key file read as a public key fails on it.
constexpr const char* kPublicKeyWord = "ostrel-release-public-key";
constexpr const char* kSecretKeyWord = "ostrel-release-secret-key";
constexpr const char* kSignatureWord = "ostrel-release-signature";
constexpr std::size_t kKeyIdDigits = 16;

// Writes the word, a space, two lowercase hex digits per byte with the high nibble first, and a
// line feed; byte 0x3c gives 3c.
template <std::size_t N>
std::string LineOf(const char* word, const std::array<unsigned char, N>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = std::string(word) + " ";
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xf];
    }
    return text + "\n";
}

// Reading accepts upper case too, though LineOf writes only lower case.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "WORD HEX" with an optional line end (LF or CRLF: a file may have passed through Windows).
template <std::size_t N>
std::optional<std::array<unsigned char, N>> BytesOf(std::string_view text, const char* word) {
    // The size is checked before anything else, so an overlong file is refused whole.
    if (text.size() > kMaxKeyFileBytes) return std::nullopt;
    // LF is removed before CR so that a CRLF ending goes entirely; at most one line ending is
    // removed.
    if (text.ends_with("\n")) text.remove_suffix(1);
    if (text.ends_with("\r")) text.remove_suffix(1);
    const std::string prefix = std::string(word) + " ";
    if (!text.starts_with(prefix)) return std::nullopt;
    text.remove_prefix(prefix.size());
    // Exactly two digits per byte: 64 for a public key, 128 for a secret key or a signature. Extra
    // spaces or trailing text fail here.
    if (text.size() != 2 * N) return std::nullopt;
    std::array<unsigned char, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Digits a and 3 give 10*16+3 = 163.
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace

std::string PublicKeyText(const PublicKey& key) { return LineOf(kPublicKeyWord, key); }
std::string SecretKeyText(const SecretKey& key) { return LineOf(kSecretKeyWord, key); }
std::string SignatureText(const Signature& signature) { return LineOf(kSignatureWord, signature); }
std::optional<PublicKey> ReadPublicKey(std::string_view text) { return BytesOf<kPublicKeyBytes>(text, kPublicKeyWord); }
std::optional<SecretKey> ReadSecretKey(std::string_view text) { return BytesOf<kSecretKeyBytes>(text, kSecretKeyWord); }
std::optional<Signature> ReadSignature(std::string_view text) { return BytesOf<kSignatureBytes>(text, kSignatureWord); }

std::string KeyId(const PublicKey& key) {
    // Hashes the raw 32 key bytes, not the key's text. The 16 hex digits are the first 8 bytes of
    // the hash.
    return Sha256Hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())).substr(0, kKeyIdDigits);
}

PublicKey PublicKeyOf(const SecretKey& key) {
    PublicKey publicKey{};
    // Copies bytes 32 to 63 of the secret key.
    std::copy(key.begin() + kPublicKeyBytes, key.end(), publicKey.begin());
    return publicKey;
}

}  // namespace ostrel::firmware
