#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/Log.h"

namespace fg::test {

// Takes every fg::log message written while it lives, from any thread, instead of stderr.
class LogCapture {
  public:
    struct Entry {
        log::Level level;
        std::string text;
    };

    LogCapture();

    std::vector<Entry> Entries() const;
    // Every message's text, in the order written.
    std::vector<std::string> Messages() const;
    // Whether some message holds `part`.
    bool Contains(std::string_view part) const;
    // Every message, one per line, for a failure's explanation.
    std::string Text() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    log::ScopedSink sink_;
};

}  // namespace fg::test
