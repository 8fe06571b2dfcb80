/*
 * Checks the SHA-256 code in two ways: against fixed digests in hex, and against OpenSSL's raw
 * digest for inputs that grow one byte at a time.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <string>

#include "platform/util/Sha256.h"

namespace fg {
namespace {

TEST(Sha256, KnownDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // The third input is 56 bytes long: with the padding byte and the 8-byte length it no longer
    // fits one 64-byte block, so a second block is needed.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
    }
}

// Every length around the one-block and two-block tails, against OpenSSL.
TEST(Sha256, AgreesWithOpenSslAtEveryPaddingBoundary) {
    std::string input;
    for (int length = 0; length <= 200; ++length) {
        std::array<unsigned char, EVP_MAX_MD_SIZE> expected{};
        unsigned int size = 0;
        ASSERT_EQ(
            EVP_Digest(input.data(), input.size(), expected.data(), &size, EVP_sha256(), nullptr),
            1);
        auto digest = Sha256(input);
        ASSERT_EQ(size, digest.size());
        EXPECT_TRUE(std::equal(digest.begin(), digest.end(), expected.begin())) << length;
        // Growing the input after the check makes each pass hash exactly `length` bytes, starting
        // from none. As 37 is odd, no byte value repeats within these 201 steps.
        input += static_cast<char>(length * 37 + 11);
    }
}

}  // namespace
}  // namespace fg
