#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Scripts/Online/LeaderboardRecords.h"
#include "wire/DailyRun.h"

namespace fg {

class PreferenceStore;

// The daily run on the game's side: the server's announcement of the day's seed and board, the
// run it arms, and where that run's score goes. The server's word on the day counts, never the
// device's clock. Its state lasts for the session, per thread, like the backend it reads.
class DailyRunSession {
  public:
    using Announcement = wire::DailyRunDTO;
    using PageDone = std::function<void(const LeaderboardDataDTO&)>;

    // Asks the server for today's run; `onFailure` when offline, refused or not understood.
    static void ReadToday(std::function<void(const Announcement&)> onAnswer,
                          std::function<void()> onFailure);
    // The top `count` rows of a daily board, and the `count` around the player's own entry; a
    // failed read is dropped.
    static void ReadTop(const std::string& board, int count, PageDone onPage);
    static void ReadAroundPlayer(const std::string& board, int count, PageDone onPage);

    // The next run scene built plays `today`'s run; `profile` notes the day once it is posted.
    static void Arm(const Announcement& today, PreferenceStore* profile);
    // As any scene is built, before it is: a run scene takes the armed run and answers its
    // seed, which the run's random numbers must start from; any other scene ends the daily.
    static std::optional<std::uint64_t> SceneBuilding(bool runScene);
    // The daily run being played, if the run on screen is one.
    static const std::optional<Announcement>& Current() { return current_; }
    // A run of that day was taken by its board: only the first of a day ranks.
    static void Posted(const std::string& date);
    // Whether this profile posted a run of that day already.
    static bool PostedOn(const PreferenceStore& profile, const std::string& date);

  private:
    static inline thread_local std::optional<Announcement> armed_;
    static inline thread_local std::optional<Announcement> current_;
    static inline thread_local PreferenceStore* profile_ = nullptr;
};

}  // namespace fg
