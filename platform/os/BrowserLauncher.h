#pragma once

#include <string>

namespace fg {

// Shows `url`, already checked to be a web address, in a browser without waiting for it: on the
// desktop the system's (xdg-open), in the browser build a new tab. Returns whether that was
// started.
bool StartBrowser(const std::string& url);

}  // namespace fg
