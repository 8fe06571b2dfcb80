#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "wire/LeaderboardRecords.h"

namespace fg::online {

// The player id and secret a backend issued at the anonymous sign-in, kept in one file of the
// profile directory that only the user may read. The file names the backend it belongs to, so
// pointing the game at another server signs in anew there.
class AnonymousIdentity {
  public:
    AnonymousIdentity(std::filesystem::path file, std::string backendUrl);

    // Nothing when the file is missing, belongs to another backend, or is damaged (said once on
    // the log); the caller then signs in afresh, and Save replaces the file.
    std::optional<wire::PlayerCredentialsDTO> Load() const;
    // Written to a private temporary file and renamed over the old one, so a crash leaves either
    // the old identity or the new one. Returns whether it is stored.
    bool Save(const wire::PlayerCredentialsDTO& credentials) const;
    // The backend no longer knows this identity.
    void Forget() const;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::string backendUrl_;
};

}  // namespace fg::online
