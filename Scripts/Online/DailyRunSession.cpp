/*
 * Carries a daily run from announcement to posted score. ReadToday fetches the announcement, Arm
 * stores it, and the next SceneBuilding either makes it the current run or discards it; Posted
 * then records the date in the profile given to Arm. The board reads stand apart from this
 * sequence and hand parsed pages to their callbacks.
 */
#include "Scripts/Online/DailyRunSession.h"

#include <utility>

#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/ProfileKeys.h"
#include "platform/prefs/PreferenceStore.h"

namespace fg {

namespace {

// A page that does not parse is a failed page: nothing is shown.
online::BackendClient::PageDone ParsedPage(DailyRunSession::PageDone onPage) {
    return [onPage = std::move(onPage)](const std::string& json) {
        if (auto page = wire::ParseLeaderboardResponse(json); page && onPage) {
            onPage(page->data);
        }
    };
}

}  // namespace

void DailyRunSession::ReadToday(std::function<void(const Announcement&)> onAnswer,
                                std::function<void()> onFailure) {
    auto backend = OnlineLeaderboardController::Backend.lock();
    // Without a client the failure is reported at once, before ReadToday returns.
    if (!backend) {
        if (onFailure) {
            onFailure();
        }
        return;
    }
    backend->ReadDailyRun(
        [onAnswer, onFailure](const std::string& json) {
            auto today = wire::ParseDailyRun(json);
            if (today && onAnswer) {
                // Kept as two tests so that an understood answer with no onAnswer is not reported
                // as a failure.
                onAnswer(*today);
            } else if (!today && onFailure) {
                onFailure();
            }
        },
        [onFailure] {
            if (onFailure) {
                onFailure();
            }
        });
}

void DailyRunSession::ReadTop(const std::string& board, int count, PageDone onPage) {
    if (auto backend = OnlineLeaderboardController::Backend.lock()) {
        // Rows count from 0 and the last index is included: a count of 10 asks for 0 to 9.
        backend->ReadGlobalPage(board, online::SortOrder::HighToLow, 0, count - 1,
                                ParsedPage(std::move(onPage)), [] {});
    }
}

void DailyRunSession::ReadAroundPlayer(const std::string& board, int count, PageDone onPage) {
    if (auto backend = OnlineLeaderboardController::Backend.lock()) {
        backend->ReadPageAroundPlayer(board, count, ParsedPage(std::move(onPage)), [] {});
    }
}

void DailyRunSession::Arm(const Announcement& today, PreferenceStore* profile) {
    armed_ = today;
    // Only the pointer is kept, so the profile must still exist when Posted is called.
    profile_ = profile;
}

std::optional<std::uint64_t> DailyRunSession::SceneBuilding(bool runScene) {
    // The exchange empties armed_, so one arming serves one run scene; a second run scene without
    // a new Arm is an ordinary run.
    current_ = runScene ? std::exchange(armed_, std::nullopt) : std::nullopt;
    // Matters for scenes other than a run, which drop a waiting run too.
    armed_.reset();
    if (!current_) {
        return std::nullopt;
    }
    return current_->seed;
}

void DailyRunSession::Posted(const std::string& date) {
    if (profile_ != nullptr) {
        // Overwrites the earlier date, so the profile remembers just the latest one posted.
        profile_->SetString(ProfileKeys::DailyRunPosted.name, date);
    }
}

bool DailyRunSession::PostedOn(const PreferenceStore& profile, const std::string& date) {
    return profile.GetString(ProfileKeys::DailyRunPosted.name,
                             ProfileKeys::DailyRunPosted.fallback) == date;
}

}  // namespace fg
