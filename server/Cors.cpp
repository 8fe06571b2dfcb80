/*
 * Decides from a request's Origin which CORS headers an answer carries and how an OPTIONS request
 * is answered. Both public methods ask Admits first, and an admitted preflight builds on the same
 * headers as an ordinary answer.
 */
#include "server/Cors.h"

#include <algorithm>

namespace fg::server {

namespace {

// Long enough that a playing page preflights rarely, short enough that a changed policy soon
// holds.
constexpr const char* kPreflightSeconds = "600";

}  // namespace

bool CorsPolicy::Admits(std::string_view origin) const {
    return !origin.empty() &&
           std::any_of(origins_.begin(), origins_.end(),
                       [origin](const std::string& o) { return o == "*" || o == origin; });
}

HeaderList CorsPolicy::Headers(std::string_view origin) const {
    if (!Admits(origin)) {
        return {};
    }
    // A "*" anywhere in the list wins over an exact match: with the origins {"A", "*"}, a page on
    // A is also answered "*", and no Vary is sent.
    const bool any = std::find(origins_.begin(), origins_.end(), "*") != origins_.end();
    HeaderList headers = {{"Access-Control-Allow-Origin", any ? "*" : std::string(origin)},
                          {"Access-Control-Expose-Headers", "Retry-After"}};
    if (!any) {
        headers.emplace_back("Vary", "Origin");  // the answer differs by page
    }
    return headers;
}

ApiResponse CorsPolicy::Preflight(std::string_view origin, std::string_view requestedMethod) const {
    // An OPTIONS request without an Origin is no preflight, so it gets a plain list of methods and
    // no CORS headers.
    if (origin.empty()) {
        ApiResponse answer(204, "");
        answer.headers = {{"Allow", "GET, POST, OPTIONS"}};
        return answer;
    }
    if (!Admits(origin)) {
        return ApiResponse(403, R"({"error":"this page's origin may not call the API"})");
    }
    // The match is case-sensitive, and a preflight that names no method ends here too.
    if (requestedMethod != "GET" && requestedMethod != "POST") {
        ApiResponse answer(405, R"({"error":"method not allowed"})");
        answer.headers = {{"Allow", "GET, POST, OPTIONS"}};
        return answer;
    }
    ApiResponse answer(204, "");
    answer.headers = Headers(origin);
    answer.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST");
    answer.headers.emplace_back("Access-Control-Allow-Headers",
                                "Authorization, Content-Type, Floeguard-Environment");
    answer.headers.emplace_back("Access-Control-Max-Age", kPreflightSeconds);
    return answer;
}

}  // namespace fg::server
