/*
 * Keeps one player's credentials as a JSON object on disk, with the backend's address added under
 * "backendUrl". Load hands them back only when that address equals the one given at construction.
 * Save fills a neighbouring ".new" file and renames it into place. An empty path turns storage
 * off: Load finds nothing, Save returns false and Forget does nothing.
 */
#include "backend/AnonymousIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/util/Log.h"

namespace fg::online {

namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            return false;
        }
        // write may take fewer bytes than asked: if 60 of 100 go out, the next call starts at
        // offset 60 with 40 left.
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

AnonymousIdentity::AnonymousIdentity(std::filesystem::path file, std::string backendUrl)
    : file_(std::move(file)), backendUrl_(std::move(backendUrl)) {}

std::optional<wire::PlayerCredentialsDTO> AnonymousIdentity::Load() const {
    std::error_code error;
    if (file_.empty() || !std::filesystem::exists(file_, error)) {
        return std::nullopt;
    }
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
    auto credentials = wire::ParsePlayerCredentials(text.str());
    // Parsing runs without exceptions, so broken or empty text gives a discarded value, which is
    // not an object and ends here too.
    if (!in || !stored.is_object() || !credentials) {
        log::Warn("the online identity '{}' is damaged; signing in anew", file_.string());
        return std::nullopt;
    }
    auto backend = stored.find("backendUrl");
    if (backend == stored.end() || !backend->is_string() || *backend != backendUrl_) {
        return std::nullopt;
    }
    return credentials;
}

bool AnonymousIdentity::Save(const wire::PlayerCredentialsDTO& credentials) const {
    if (file_.empty()) {
        return false;
    }
    nlohmann::json stored = nlohmann::json::parse(wire::ToJson(credentials));
    stored["backendUrl"] = backendUrl_;
    std::filesystem::path temporary = file_;
    temporary += ".new";
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // An older file of ours may have other bits: the secret stays the user's alone.
    bool storedOk =
        fd >= 0 && ::fchmod(fd, 0600) == 0 && WriteAll(fd, stored.dump()) && ::fsync(fd) == 0;
    // The close comes first in the condition so that the descriptor is released even after an
    // earlier step failed.
    if (fd >= 0) {
        storedOk = ::close(fd) == 0 && storedOk;
    }
    // The rename waits for fsync and close to succeed, so the old identity is replaced only by a
    // fully written one.
    if (storedOk) {
        std::filesystem::rename(temporary, file_, error);
        storedOk = !error;
    }
    if (!storedOk) {
        std::filesystem::remove(temporary, error);
        log::Warn("cannot store the online identity in '{}'; this session signs in without it",
                  file_.string());
    }
    return storedOk;
}

void AnonymousIdentity::Forget() const {
    std::error_code error;
    if (!file_.empty()) {
        std::filesystem::remove(file_, error);
    }
}

}  // namespace fg::online
