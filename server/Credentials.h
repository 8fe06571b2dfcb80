#pragma once

#include "wire/LeaderboardRecords.h"

#include <string>
#include <string_view>

namespace fg::server {

// A new anonymous player: a random id and a random 256-bit secret, both from OpenSSL's CSPRNG.
wire::PlayerCredentialsDTO NewPlayerCredentials();

// What the store keeps instead of the secret: its SHA-256 in hex. The secret is random and long,
// so a fast hash is enough; a slow password hash would only add cost to every signed request.
std::string HashSecret(std::string_view secret);

// Compares in constant time, so the answer's timing says nothing about how much matched.
bool SecretMatches(std::string_view secret, std::string_view storedHash);

}  // namespace fg::server
