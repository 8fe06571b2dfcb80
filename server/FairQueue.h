#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace fg::server {

// Submission ids waiting for a verifier, served in turn: client addresses take turns, and the
// players of one address take turns within its share. A flood from one address or one player
// then delays another's post by one turn of each address at most, not by the whole flood.
class FairQueue {
  public:
    void Push(std::int64_t id, const std::string& playerId, const std::string& address);
    std::optional<std::int64_t> Pop();
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    struct Share {
        std::deque<std::string> players;  // in turn, each with ids waiting
        std::map<std::string, std::deque<std::int64_t>> ids;
    };
    std::deque<std::string> addresses_;  // in turn, each with ids waiting
    std::map<std::string, Share> shares_;
    std::size_t size_ = 0;
};

}  // namespace fg::server
