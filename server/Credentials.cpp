/*
 * Makes players' credentials and checks them later: RAND_bytes output becomes a hex id and secret,
 * and a presented secret is hashed to the same lowercase hex form before it is compared with a
 * stored hash.
 */
#include "server/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace fg::server {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xf]);
    }
    return text;
}

template <std::size_t Size>
std::string RandomHex() {
    std::array<unsigned char, Size> bytes{};
    // Failure must throw, as otherwise the zeroed array would become the credential.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("the system's random source failed");
    return Hex(bytes.data(), bytes.size());
}

}  // namespace

wire::PlayerCredentialsDTO NewPlayerCredentials() {
    // Hex doubles the length: the 16-byte id has 32 characters, the 32-byte secret 64.
    return {RandomHex<16>(), RandomHex<32>()};
}

std::string HashSecret(std::string_view secret) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest.data(), size);
}

bool SecretMatches(std::string_view secret, std::string_view storedHash) {
    std::string hash = HashSecret(secret);
    // The lengths must match first, since CRYPTO_memcmp reads hash.size() bytes from both sides.
    return hash.size() == storedHash.size() &&
           CRYPTO_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

}  // namespace fg::server
