#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fg::server {

struct StaticFile {
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Type and the rest
};

// The browser game's built files under one directory, as a GET asks for them: "/" is
// index.html; a .br or .gz copy beside a file is sent instead when the client takes it;
// content-hashed names ("floeguard.1f2e3d4c5b6a.wasm") are cached for a year, others
// revalidated. Every file carries the cross-origin isolation the game's threads need.
class StaticFiles {
  public:
    explicit StaticFiles(std::filesystem::path root);

    // Nothing for a path outside the directory, a name not made of plain characters, or no
    // such file.
    std::optional<StaticFile> Find(std::string_view target, std::string_view acceptEncoding) const;

  private:
    std::filesystem::path root_;
};

// The MIME type of a file name by its extension.
std::string_view ContentTypeOf(std::string_view name);
// Whether a file name carries a hash of its content, so its content never changes.
bool IsContentHashed(std::string_view name);

}  // namespace fg::server
