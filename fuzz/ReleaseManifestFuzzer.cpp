// manifest.json, key and signature files as anyone may have written them: any bytes are read
// without a crash; what reads as a manifest writes back to a text that reads as the same manifest;
// an error never carries a control character to the terminal.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/SafeText.h"
#include "firmware/ReleaseManifest.h"
#include "firmware/ReleaseSignature.h"

using namespace ostrel;
using namespace ostrel::firmware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const ManifestReading reading = ReadReleaseManifest(bytes);
    if (reading.ok()) {
        const ManifestReading again = ReadReleaseManifest(ReleaseManifestText(reading.manifest));
        if (!again.ok() || !(again.manifest == reading.manifest)) std::abort();
    } else if (SafeText(reading.error) != reading.error) {
        std::abort();
    }

    if (const auto key = ReadPublicKey(bytes); key && ReadPublicKey(PublicKeyText(*key)) != key) std::abort();
    if (const auto key = ReadSecretKey(bytes); key && ReadSecretKey(SecretKeyText(*key)) != key) std::abort();
    if (const auto signature = ReadSignature(bytes); signature && ReadSignature(SignatureText(*signature)) != signature)
        std::abort();
    return 0;
}
