// The keys a line trusts: key files and the trusted-keys folder, and what another user could have
// put there.

#include "firmware/TrustedKeys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/OtherUser.h"
#include "common/TempFolder.h"

using namespace ostrel::firmware;
using ostrel::testing::TempFolder;
using ostrel::testing::WriteFile;

namespace {

// The key has all 32 bytes set to `fill`. Different fills give different keys, which is enough for
// tests that parse and load keys but never verify with them.
PublicKey SomeKey(unsigned char fill) {
    PublicKey key;
    key.fill(fill);
    return key;
}

TEST(KeyTexts, ReadBackWhatIsWrittenAndNothingElse) {
    const PublicKey key = SomeKey(0xab);
    const std::string text = PublicKeyText(key);
    std::string hexOfKey;
    // A key's text is a fixed prefix, one space, then 64 lowercase hex characters, two for each of
    // the 32 bytes.
    for (int i = 0; i < 32; ++i) hexOfKey += "ab";
    EXPECT_EQ(text, "ostrel-release-public-key " + hexOfKey + "\n");
    EXPECT_EQ(ReadPublicKey(text), key);
    // A file that passed through Windows, or lost its line end.
    EXPECT_EQ(ReadPublicKey(text.substr(0, text.size() - 1) + "\r\n"), key);
    EXPECT_EQ(ReadPublicKey(text.substr(0, text.size() - 1)), key);
    const std::string hex = text.substr(std::string("ostrel-release-public-key ").size(), 64);
    // Each entry breaks one rule: empty text, the secret-key prefix, one byte short, one byte
    // long, a non-hex character, a doubled space, and a trailing blank line.
    for (const std::string& bad : {std::string(), "ostrel-release-secret-key " + hex, "ostrel-release-public-key " + hex.substr(2),
                                   "ostrel-release-public-key " + hex + "00", "ostrel-release-public-key " + hex.substr(1) + "g",
                                   "ostrel-release-public-key  " + hex, text + "\n"})
        EXPECT_FALSE(ReadPublicKey(bad)) << bad;
    // A public key's text is not taken as a signature.
    EXPECT_FALSE(ReadSignature(text));
    EXPECT_EQ(KeyId(key).size(), 16u);
    EXPECT_NE(KeyId(key), KeyId(SomeKey(0xac)));
}

TEST(KeyTexts, ASecretKeyKnowsItsPublicHalfAndSignaturesCheck) {
    // ASSERT is used rather than a skip, so this test fails in a build without Ed25519.
    ASSERT_TRUE(SignaturesAvailable());
    const auto pair = MakeKeyPair();
    ASSERT_TRUE(pair);
    EXPECT_EQ(ReadSecretKey(SecretKeyText(pair->secretKey)), pair->secretKey);
    EXPECT_EQ(PublicKeyOf(pair->secretKey), pair->publicKey);
    const auto signature = Sign("manifest", pair->secretKey);
    ASSERT_TRUE(signature);
    EXPECT_EQ(ReadSignature(SignatureText(*signature)), signature);
    EXPECT_TRUE(Verify("manifest", *signature, pair->publicKey));
    // Changing one letter of the message, or checking with another pair's public key, must fail.
    EXPECT_FALSE(Verify("manifesT", *signature, pair->publicKey));
    EXPECT_FALSE(Verify("manifest", *signature, MakeKeyPair()->publicKey));
}

TEST(TrustedKeys, FilesAndTheFolderTogether) {
    TempFolder folder;
    const std::filesystem::path keys = folder.path() / "trusted-keys";
    std::filesystem::create_directory(keys);
    ::chmod(keys.c_str(), 0700);
    WriteFile((keys / "b.pub").string(), PublicKeyText(SomeKey(2)));
    WriteFile((keys / "a.pub").string(), PublicKeyText(SomeKey(1)));
    WriteFile((keys / "notes.txt").string(), "not a key, not read");
    WriteFile(folder.file("line.pub"), PublicKeyText(SomeKey(3)));

    const TrustedKeys loaded = LoadTrustedKeys({folder.file("line.pub")}, keys.string());
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // Keys named by file come first, then the folder's .pub files in name order, so a.pub comes
    // before b.pub though b.pub was written first. notes.txt is skipped.
    EXPECT_EQ(loaded.keys, (std::vector<PublicKey>{SomeKey(3), SomeKey(1), SomeKey(2)}));
    // A folder that is not there holds none.
    EXPECT_TRUE(LoadTrustedKeys({}, folder.file("missing")).keys.empty());
    // An empty folder path means no folder, which is not an error.
    EXPECT_TRUE(LoadTrustedKeys({}, "").ok());
}

TEST(TrustedKeys, WhatCannotBeTrustedIsRefusedByName) {
    TempFolder folder;
    WriteFile(folder.file("secret.key"), "ostrel-release-secret-key 00\n");
    EXPECT_NE(LoadTrustedKeys({folder.file("secret.key")}, "").error.find("is not a public key"), std::string::npos);
    EXPECT_NE(LoadTrustedKeys({folder.file("missing.pub")}, "").error.find("does not exist"), std::string::npos);
    // 5000 bytes is larger than the loader accepts for a key file.
    WriteFile(folder.file("big.pub"), std::string(5000, 'x'));
    EXPECT_NE(LoadTrustedKeys({folder.file("big.pub")}, "").error.find("larger than"), std::string::npos);

    // Others may write the file, or the folder it is in.
    WriteFile(folder.file("shared.pub"), PublicKeyText(SomeKey(1)));
    ::chmod(folder.file("shared.pub").c_str(), 0666);
    EXPECT_NE(LoadTrustedKeys({folder.file("shared.pub")}, "").error.find("may be written by other users"), std::string::npos);
    const std::filesystem::path keys = folder.path() / "keys";
    std::filesystem::create_directory(keys);
    ::chmod(keys.c_str(), 0777);
    EXPECT_NE(LoadTrustedKeys({}, keys.string()).error.find("may be written by other users"), std::string::npos);
}

TEST(TrustedKeys, AnotherUsersKeyIsNotTrusted) {
    // This needs a way to hand a file to another user; without one the test is skipped.
    if (!ostrel::testing::CanPlayOtherUser()) GTEST_SKIP() << ostrel::testing::kOtherUserSkipText;
    TempFolder folder;
    WriteFile(folder.file("planted.pub"), PublicKeyText(SomeKey(1)));
    // A gid of -1 leaves the group unchanged, so only the owner moves to the other user.
    ASSERT_EQ(::chown(folder.file("planted.pub").c_str(), static_cast<uid_t>(ostrel::testing::OtherUserId()), static_cast<gid_t>(-1)), 0);
    EXPECT_NE(LoadTrustedKeys({folder.file("planted.pub")}, "").error.find("belongs to another user"), std::string::npos);
}

}  // namespace
