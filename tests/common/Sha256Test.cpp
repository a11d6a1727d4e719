/*
 * Checks the Sha256 helpers: Sha256Hex against expected digests of in-memory bytes, Sha256OfFile
 * against Sha256Hex of the same bytes, and IsSha256Hex on good and bad strings. Sha256OfFile
 * returns a result whose ok() decides between its value and its error text.
 */
#include "common/Sha256.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"

using namespace ostrel;
using namespace ostrel::testing;

namespace {

TEST(Sha256, KnownDigests) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block's padding.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The size is streamed instead of the bytes, so a failure does not print a million characters.
    for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

TEST(Sha256, OfFiles) {
    TempFolder folder;
    std::string big(200'000, '\0');  // more than one read
    // i * 7 wraps modulo 256 when cast, so the bytes vary across the whole 200000.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    WriteFile(folder.file("image.bin"), big);
    const auto ofFile = Sha256OfFile(folder.file("image.bin"));
    ASSERT_TRUE(ofFile.ok()) << ofFile.error;
    EXPECT_EQ(ofFile.value, Sha256Hex(big));
    EXPECT_TRUE(IsSha256Hex(ofFile.value));

    const auto missing = Sha256OfFile(folder.file("missing.bin"));
    EXPECT_FALSE(missing.ok());
    // The error for a missing file names that file.
    EXPECT_NE(missing.error.find("missing.bin"), std::string::npos) << missing.error;
}

TEST(Sha256, HexForm) {
    EXPECT_TRUE(IsSha256Hex(Sha256Hex("x")));
    // The rejected cases are: empty, uppercase, 63 digits, and a non-hex letter.
    for (const char* bad : {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
                            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85",
                            "g3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"})
        EXPECT_FALSE(IsSha256Hex(bad)) << bad;
}

}  // namespace
