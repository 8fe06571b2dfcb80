/*
 * Runs the daily-run panel as a small state machine around today_, which holds a run only while
 * the server's answer is in hand. Enabling the panel calls Refresh, which blanks it and asks; the
 * answer leads to OnAnnouncement, a failure to OnNoAnswer. An announcement then points both boards
 * at the day's board, and their pages come back through OnTopPage and OnAroundPage. The one button
 * serves both outcomes: PlayPressed starts the run if today_ is set and asks again if it is empty.
 */
#include "Scripts/UI/Menu/DailyRunMenu.h"

#include <fmt/format.h>

#include <algorithm>

#include "Scripts/ProfileKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace fg {

namespace {

constexpr const char* kGamePlayScene = "GamePlayScene";
constexpr const char* kButtonLocation = "Daily Run";

constexpr const char* kAsking = "Asking the server for today's run...";
constexpr const char* kNoAnswer =
    "No answer from the server. The daily run is the same for everyone and comes from the "
    "server, so it needs a connection: try again once you are online.";
constexpr const char* kOpen = "One ranked run a day: your first run today counts on this board.";
constexpr const char* kPlayed =
    "You have played today's ranked run. Another run today is practice: it does not rank.";
constexpr const char* kAskAgain = "Try again";

void SetText(RichLabel* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}

// "14 h 05 min", from the server's clock to its day's turn.
std::string TimeLeft(const DailyRunSession::Announcement& today) {
    // Both times are in milliseconds, and a started minute is dropped: 50,700,000 ms left is 845
    // minutes, shown as "14 h 05 min". A day that is already over gives 0, not a negative time.
    auto minutes = std::max<std::int64_t>(0, (today.endsAt - today.serverTime) / 60000);
    return fmt::format("{} h {:02} min", minutes / 60, minutes % 60);
}

// The player's own row stands out as a new score does on the game-over board.
void HighlightOwnRow(Leaderboard& board, const LeaderboardDataDTO& page) {
    if (!page.playerEntry) {
        return;
    }
    // A page can hold fewer rows than the board, or more, so the loop stops at the shorter of the
    // two.
    for (std::size_t i = 0; i < page.leaderboard.size() && i < board.HiScoresText.size(); ++i) {
        if (page.leaderboard[i].playerId != page.playerEntry->playerId) {
            continue;
        }
        if (UiImage* background = board.HiScoreBackgrounds[i]) {
            background->picture = board.NewScoreBackground;
        }
        if (RichLabel* score = board.HiScoresText[i]) {
            score->color = Color::Rgb(0x000000);
        }
    }
}

}  // namespace

void DailyRunMenu::OnEnabled() {
    Refresh();
}

void DailyRunMenu::Refresh() {
    // Cleared before asking, so that a press cannot start a run from an earlier announcement while
    // the new answer is pending.
    today_.reset();
    if (Boards != nullptr) {
        Boards->SetActive(false);
    }
    SetText(DateText, "");
    SetText(StatusText, kAsking);
    if (PlayButton != nullptr) {
        PlayButton->SetInteractable(false);
    }
    if (PlayCaption != nullptr) {
        // The scene's caption, kept for when an unanswered ask turned it into "Try again".
        if (playText_.empty()) {
            playText_ = PlayCaption->text;
        }
        PlayCaption->text = playText_;
    }
    // The answer may come after this menu is gone, for example once another scene has loaded. The
    // callbacks hold a bare `this`, so each one checks the weak pointer before touching it; a
    // strong pointer here would keep the object alive instead.
    std::weak_ptr<GameObject> alive = gameObject().weak_from_this();
    DailyRunSession::ReadToday(
        [this, alive](const DailyRunSession::Announcement& today) {
            if (!alive.expired()) {
                OnAnnouncement(today);
            }
        },
        [this, alive] {
            if (!alive.expired()) {
                OnNoAnswer();
            }
        });
}

void DailyRunMenu::OnAnnouncement(const DailyRunSession::Announcement& today) {
    today_ = today;
    SetText(DateText, fmt::format("{} (UTC): the next run in {}", today.date, TimeLeft(today)));
    const PreferenceStore* prefs = world().services().prefs;
    // A first guess from this device's own record, shown at once. OnTopPage can later change the
    // status from open to played when the server's page has the player's entry, but it never
    // changes it back.
    bool played = prefs != nullptr && DailyRunSession::PostedOn(*prefs, today.date);
    SetText(StatusText, played ? kPlayed : kOpen);
    if (PlayButton != nullptr) {
        PlayButton->SetInteractable(true);
    }
    if (Boards != nullptr) {
        Boards->SetActive(true);
    }
    std::weak_ptr<GameObject> alive = gameObject().weak_from_this();
    if (TopBoard != nullptr) {
        // Set before SelectGlobal, so a request made from there already reads the day's board. The
        // board is captured by itself because `today` is a reference that may be gone when the
        // hook is called again. The hook ignores its two arguments and asks for kRows rows.
        TopBoard->requestGlobalScores = [this, alive, board = today.board](int, int) {
            DailyRunSession::ReadTop(board, Leaderboard::kRows,
                                     [this, alive](const LeaderboardDataDTO& page) {
                                         if (!alive.expired()) {
                                             OnTopPage(page);
                                         }
                                     });
        };
        TopBoard->SelectGlobal();
    }
    if (AroundBoard != nullptr) {
        AroundBoard->requestGlobalScores = [this, alive, board = today.board](int, int) {
            DailyRunSession::ReadAroundPlayer(board, Leaderboard::kRows,
                                              [this, alive](const LeaderboardDataDTO& page) {
                                                  if (!alive.expired()) {
                                                      OnAroundPage(page);
                                                  }
                                              });
        };
        AroundBoard->SelectGlobal();
    }
}

void DailyRunMenu::OnTopPage(const LeaderboardDataDTO& page) {
    if (TopBoard == nullptr) {
        return;
    }
    TopBoard->OnGlobalScoresUpdate(page);
    HighlightOwnRow(*TopBoard, page);
    // An entry of this player's on the day's board: today's ranked run is done, on whichever
    // device it was played.
    if (page.playerEntry) {
        SetText(StatusText, kPlayed);
    }
}

// Unlike the top board, this one can start at any rank, so the badges take the rank from the page:
// if the first row is ranked 57, the first badge reads 57, not 1. Badges beyond a short page are
// blanked.
void DailyRunMenu::OnAroundPage(const LeaderboardDataDTO& page) {
    if (AroundBoard == nullptr) {
        return;
    }
    AroundBoard->OnGlobalScoresUpdate(page);
    for (std::size_t i = 0; i < AroundRanks.size(); ++i) {
        // False past the end of a short page. It is tested first in the conditions below, so the
        // page is not indexed out of range.
        bool row = i < page.leaderboard.size();
        if (Label* rank = AroundRanks[i]) {
            rank->text = row ? std::to_string(page.leaderboard[i].rank) : "";
        }
        // The player's own row stands out as a new score does on the game-over board.
        bool own =
            row && page.playerEntry && page.leaderboard[i].playerId == page.playerEntry->playerId;
        if (UiImage* background = AroundBoard->HiScoreBackgrounds[i]; own && background) {
            background->picture = AroundBoard->NewScoreBackground;
        }
        if (RichLabel* score = AroundBoard->HiScoresText[i]; own && score) {
            score->color = Color::Rgb(0x000000);
        }
    }
}

void DailyRunMenu::OnNoAnswer() {
    // With no run held, the button enabled below leads PlayPressed to Refresh, which also puts the
    // scene's caption back.
    today_.reset();
    SetText(StatusText, kNoAnswer);
    if (PlayCaption != nullptr) {
        PlayCaption->text = kAskAgain;
    }
    if (PlayButton != nullptr) {
        PlayButton->SetInteractable(true);
    }
}

void DailyRunMenu::PlayPressed() {
    if (today_) {
        Play();
    } else {
        Refresh();
    }
}

// Needs today_ to be set, since it is dereferenced below; PlayPressed checks that before calling.
void DailyRunMenu::Play() {
    PreferenceStore* prefs = world().services().prefs;
    std::string hero = prefs != nullptr ? prefs->GetString(ProfileKeys::Character.name, "") : "";
    if (recordEvent) {
        recordEvent("runStarted", {{"buttonLocation", kButtonLocation}, {"selectedHero", hero}});
    }
    // Armed before the load is requested, so the game scene finds the day's run waiting.
    DailyRunSession::Arm(*today_, prefs);
    world().LoadSceneAsync(kGamePlayScene);
}

}  // namespace fg
