#pragma once

#include <string>
#include <string_view>

namespace fg {

// True for an absolute http or https address without spaces or control characters.
bool IsWebAddress(std::string_view url);
// A web address of a server alone, without a path, query or fragment, for a client that puts
// its own paths after it.
bool IsServerAddress(std::string_view url);

// Opens `url` in the system browser by starting `xdg-open` directly (never through a shell),
// without waiting for it. Anything but a web address is refused with a message. Returns whether
// the opener was started.
bool OpenLink(const std::string& url);

}  // namespace fg
