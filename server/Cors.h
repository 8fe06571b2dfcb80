#pragma once

#include "server/Api.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fg::server {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Which pages on other origins may call the API from a browser. The game authenticates with a
// bearer token, never cookies, so no answer allows credentials; "*" admits any page.
class CorsPolicy {
  public:
    explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

    // The headers an API answer to a request from `origin` (its Origin header) carries: none
    // for a same-origin request or an origin not admitted.
    HeaderList Headers(std::string_view origin) const;
    // The answer to an OPTIONS request: the browser's preflight of a cross-origin call.
    ApiResponse Preflight(std::string_view origin, std::string_view requestedMethod) const;

  private:
    bool Admits(std::string_view origin) const;
    std::vector<std::string> origins_;
};

}  // namespace fg::server
