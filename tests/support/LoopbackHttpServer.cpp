/*
 * Answers HTTP requests on a loopback port with whatever the test's handler returns, and offers a
 * second port that refuses connections. One thread accepts and handles connections one after
 * another, so a delayed answer also holds up the next client. Each request is recorded before its
 * answer is made and counted after the reply is sent.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace fg::test {

namespace {

// Binding to port 0 makes the system choose a free port, which getsockname then reads back in
// network byte order. Any failure aborts the test process.
int ListenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The unsigned char matters: std::tolower is undefined for negative values, which a plain char can
// hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 401:
            return "Unauthorized";
        default:
            return "Status";
    }
}

}  // namespace

// The socket must be listening before the thread starts, because Serve polls it at once. A client
// may connect as soon as the constructor returns.
LoopbackHttpServer::LoopbackHttpServer(Handler answer) : answer_(std::move(answer)) {
    listener_ = ListenOnLoopback(port_);
    thread_ = std::thread([this] { Serve(); });
}

// The listener is closed after the join, so Serve can't poll a descriptor that has been closed or
// reused.
LoopbackHttpServer::~LoopbackHttpServer() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string LoopbackHttpServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Gives up after 500 waits of 10 ms, about five seconds.
bool LoopbackHttpServer::WaitForAnswered(std::size_t count) const {
    for (int i = 0; i < 500 && answered_ < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return answered_ >= count;
}

void LoopbackHttpServer::Serve() {
    while (!stopping_) {
        // The 20 ms timeout brings the loop back to stopping_; a plain accept would block the
        // destructor until another client came.
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            Handle(connection);
            ::close(connection);
        }
    }
}

void LoopbackHttpServer::Handle(int connection) {
    std::string received;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t bodyLength = 0;
    Request request;
    while (true) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        // A client that leaves before its request is complete is neither recorded nor answered.
        if (n <= 0) {
            return;
        }
        received.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos) {
            // Searches everything received so far, as the blank line may be split between two
            // reads.
            headerEnd = received.find("\r\n\r\n");
            if (headerEnd == std::string::npos) {
                continue;
            }
            std::size_t lineEnd = received.find("\r\n");
            std::string line = received.substr(0, lineEnd);
            std::size_t space = line.find(' ');
            request.method = line.substr(0, space);
            // The target lies between the first and the last space. In "GET /v1/health HTTP/1.1"
            // these are at 3 and 14, giving 10 characters from position 4.
            request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
            std::size_t at = lineEnd + 2;
            // The last header's line break is also the start of the blank line, so the step past
            // it takes at beyond headerEnd and ends the loop.
            while (at < headerEnd) {
                std::size_t next = received.find("\r\n", at);
                std::string header = received.substr(at, next - at);
                std::size_t colon = header.find(':');
                std::string value = header.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                // Names are stored in lower case, so lookups must use that form. A repeated header
                // keeps its last value.
                request.headers[Lower(header.substr(0, colon))] = value;
                at = next + 2;
            }
            if (auto it = request.headers.find("content-length"); it != request.headers.end()) {
                bodyLength = std::stoul(it->second);
            }
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a body of 5, reading
        // goes on until 109 bytes are in. Without a Content-Length the body counts as empty.
        if (received.size() >= headerEnd + 4 + bodyLength) {
            break;
        }
    }
    request.body = received.substr(headerEnd + 4, bodyLength);
    {
        // The lock is released before the handler and the delay, so a test can already see the
        // request while its answer is held back.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    Answer answer = answer_(request);
    std::this_thread::sleep_for(answer.delay);
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                        "\r\nContent-Type: application/json\r\nConnection: close\r\n"
                        "Content-Length: " +
                        std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
    ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    ++answered_;
}

// Bound but never put into listening, so connections are refused, while the open socket keeps the
// port from being given to someone else.
RefusingLoopbackPort::RefusingLoopbackPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    port_ = ntohs(address.sin_port);
}

RefusingLoopbackPort::~RefusingLoopbackPort() {
    ::close(fd_);
}

std::string RefusingLoopbackPort::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace fg::test
