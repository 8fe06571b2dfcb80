/*
 * Talks to the server over one blocking socket in two ways. Send writes a well-formed request and
 * parses one response, while the raw calls write any bytes and ReadUntilClosed collects whatever
 * comes back as text. ReadUntilClosed reads the socket directly and does not look at bytes that
 * Send left in buffer_.
 */
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace fg::server {

// A blocking HTTP/1.1 client on one kept-alive loopback connection, for the tests.
class HttpTestClient {
  public:
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    explicit HttpTestClient(std::uint16_t port) : stream_(io_) {
        stream_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    }

    Response Send(boost::beast::http::verb method, std::string target, std::string body = {},
                  std::string authorization = {}, std::string forwardedFor = {}) {
        namespace http = boost::beast::http;
        // 11 is Beast's number for HTTP/1.1, where connections are kept alive by default.
        http::request<http::string_body> request{method, target, 11};
        request.set(http::field::host, "127.0.0.1");
        if (!authorization.empty())
            request.set(http::field::authorization, authorization);
        if (!forwardedFor.empty())
            request.set("X-Forwarded-For", forwardedFor);
        request.body() = std::move(body);
        // Must follow the body, since it derives Content-Length from it.
        request.prepare_payload();
        http::write(stream_, request);
        Response response;
        // Throws if the server closes before a whole response has arrived.
        http::read(stream_, buffer_, response);
        return response;
    }

    void SendRaw(const std::string& bytes) {
        boost::asio::write(stream_.socket(), boost::asio::buffer(bytes));
    }
    // False once the server has closed the connection.
    bool TrySendRaw(const std::string& bytes) {
        boost::beast::error_code error;
        boost::asio::write(stream_.socket(), boost::asio::buffer(bytes), error);
        return !error;
    }

    // Everything until the server closes the connection, or until it has been silent for `wait`.
    std::string ReadUntilClosed(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        std::string text;
        char chunk[4096];
        // Reset on each call, so closed() speaks of the latest read only.
        closed_ = false;
        for (;;) {
            pollfd ready{stream_.socket().native_handle(), POLLIN, 0};
            // The wait starts again after every chunk, so it bounds silence and not the total
            // time. Zero is a timeout and a negative value an error; both leave closed_ false.
            if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0)
                return text;
            boost::beast::error_code error;
            std::size_t got = stream_.socket().read_some(boost::asio::buffer(chunk), error);
            text.append(chunk, got);
            // An orderly end of stream and a connection reset both arrive as errors and both count
            // as closed.
            if (error) {
                closed_ = true;
                return text;
            }
        }
    }
    bool closed() const { return closed_; }

  private:
    // Declared before stream_, which is constructed from it and must be destroyed first.
    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    bool closed_ = false;
};

}  // namespace fg::server
