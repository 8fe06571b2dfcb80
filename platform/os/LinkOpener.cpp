/*
 * Decides by text alone which addresses may go to the browser; OpenLink applies that check before
 * it starts anything.
 */
#include "platform/os/LinkOpener.h"

#include <cctype>

#include "platform/os/BrowserLauncher.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/') {
        return false;  // no host
    }
    // Checks the whole address; bytes from 0x80 up pass.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    return true;
}

bool IsServerAddress(std::string_view url) {
    if (!IsWebAddress(url)) {
        return false;
    }
    const std::string_view server = url.substr(url.find("://") + 3);
    return server.find_first_of("/?#") == std::string_view::npos;
}

bool OpenLink(const std::string& url) {
    if (!IsWebAddress(url)) {
        log::Warn("not opening '{}': only http and https links are opened", url);
        return false;
    }
    return StartBrowser(url);
}

}  // namespace fg
