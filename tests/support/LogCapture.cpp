/*
 * Collects log messages through a sink that appends under a mutex, since any thread may log.
 * Readers work on a copy taken under the same mutex, so searching or joining the texts does not
 * hold up threads that are logging.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace fg::test {

// sink_ is declared last, so the mutex and the list exist before the first message can arrive.
LogCapture::LogCapture()
    : sink_([this](log::Level level, std::string_view text) {
          std::lock_guard lock(mutex_);
          entries_.push_back({level, std::string(text)});
      }) {}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> texts;
    for (const Entry& entry : Entries()) {
        texts.push_back(entry.text);
    }
    return texts;
}

bool LogCapture::Contains(std::string_view part) const {
    const std::vector<std::string> texts = Messages();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
    });
}

std::string LogCapture::Text() const {
    std::string all;
    for (const std::string& text : Messages()) {
        all += text + "\n";
    }
    return all;
}

}  // namespace fg::test
