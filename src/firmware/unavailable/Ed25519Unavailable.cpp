// A build without libsodium (the Windows build): nothing is signed, and no signature is taken as
// good, so a line that demands signed releases refuses every bundle instead of trusting it.

#include "firmware/ReleaseSignature.h"

namespace ostrel::firmware {

bool SignaturesAvailable() { return false; }
std::optional<KeyPair> MakeKeyPair() { return std::nullopt; }
std::optional<Signature> Sign(std::string_view, const SecretKey&) { return std::nullopt; }
bool Verify(std::string_view, const Signature&, const PublicKey&) { return false; }

}  // namespace ostrel::firmware
