// Any bytes as what a client sends the server: up to a few pipelined HTTP requests, read by the
// same HTTP parser with the same limits as a connection, and handed to the API over a fresh
// in-memory database. Every answer must be a JSON object with a status below 500 (the database
// never fails here), and nothing may crash. "fuzz-player:fuzz-secret" is a signed-up player.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <string_view>

#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "platform/util/Log.h"
#include "server/Api.h"
#include "server/Credentials.h"
#include "server/Store.h"

namespace {

namespace http = boost::beast::http;

constexpr int kMaxRequests = 8;

fg::server::ServerOptions Options() {
    fg::server::ServerOptions options;
    options.leaderboards = {"floeguard_leaderboard", "weekly"};
    // Rate limits are fuzzed through the client address, not by running out.
    options.signUpsPerAddress = {1000000, 60};
    options.postsPerPlayer = {1000000, 60};
    options.postsPerAddress = {1000000, 60};
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fg::log::ScopedSink quiet([](fg::log::Level, std::string_view) {});
    static const fg::server::ServerOptions options = Options();
    std::unique_ptr<fg::server::Store> store = fg::server::OpenStore("sqlite::memory:", 1);
    store->AddPlayer("fuzz-player", fg::server::HashSecret("fuzz-secret"), 0);
    fg::server::Api api(*store, options);

    boost::asio::const_buffer input(data, size);
    for (int i = 0; i < kMaxRequests && input.size() > 0; ++i) {
        http::request_parser<http::string_body> parser;
        parser.eager(true);
        parser.body_limit(options.maxBodyBytes);
        parser.header_limit(8 * 1024);
        boost::beast::error_code error;
        std::size_t used = parser.put(input, error);
        if (!error && !parser.is_done()) {
            parser.put_eof(error);
        }
        if (error || !parser.is_done())
            break;
        input += used;
        const auto& request = parser.get();
        std::string_view forwardedFor;
        for (auto [field, end] = request.equal_range("X-Forwarded-For"); field != end; ++field)
            forwardedFor = field->value();
        fg::server::ApiRequest apiRequest{
            request.method_string(),
            request.target(),
            request[http::field::authorization],
            request.body(),
            forwardedFor.empty() ? "127.0.0.1" : std::string(forwardedFor),
            request["Floeguard-Environment"],
            request[http::field::if_none_match]};
        // A score post is answered from the committer's thread; wait for it.
        std::promise<fg::server::ApiResponse> answer;
        api.Handle(apiRequest, [&answer](fg::server::ApiResponse response) {
            answer.set_value(std::move(response));
        });
        fg::server::ApiResponse response = answer.get_future().get();
        nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
        if (response.status < 200 || response.status >= 500 || !body.is_object())
            std::abort();
    }
    return 0;
}
