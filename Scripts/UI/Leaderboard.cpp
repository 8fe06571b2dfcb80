/*
 * Fills one set of rows from either the stored local list or a page of online scores. Both views
 * write the same score and hero arrays, so the local list is read back from the store whenever it
 * is needed again. At game over the run's score is inserted into that list, highlighted and then
 * posted. Online answers arrive later as events; a flag for the current view decides whether a
 * page may land, while a refused post shows on either view.
 */
#include "Scripts/UI/Leaderboard.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Scripts/HeroCodes.h"
#include "Scripts/Online/OnlineLeaderboardController.h"
#include "Scripts/ProfileKeys.h"
#include "Scripts/UI/InterfaceTuningConfig.h"
#include "platform/core/World.h"
#include "platform/util/Format.h"

namespace fg {

namespace {

// The online board shows names, but the game asks for none: every post carries this one.
constexpr const char* kSubmittedName = "tuv";
// The rich-text tag gives every digit the same advance, so the rows line up digit under digit.
constexpr const char* kDigitSpacing = "<mspace=.7em>";
constexpr const char* kLoading = "loading...";

// With five digits, a score of 420 reads "00420" after the spacing tag.
std::string RowText(int score) {
    return kDigitSpacing + FormatD(score, InterfaceTuningConfig::kScoreDigits);
}

void SetText(RichLabel* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}

}  // namespace

Leaderboard::Leaderboard()
    : submitScore(&OnlineLeaderboardController::SubmitScoreToLeaderboard),
      requestGlobalScores(&OnlineLeaderboardController::GetLeaderboardScores) {}

std::array<ScoreRow, Leaderboard::kRows> Leaderboard::ReadLocalRows(const PreferenceStore& prefs) {
    std::array<ScoreRow, kRows> rows;
    for (int i = 0; i < kRows; ++i) {
        rows[i].score = prefs.GetInt(ProfileKeys::HiScore.Name(i), ProfileKeys::HiScore.fallback);
        rows[i].characterCode = prefs.GetString(ProfileKeys::HiScoreCharacter.Name(i),
                                                ProfileKeys::HiScoreCharacter.fallback);
    }
    return rows;
}

// The rows are filled before the handlers are attached, and the answers these receive may come
// after the player has changed view.
void Leaderboard::OnCreated() {
    LoadLocal();
    OnlineLeaderboardController::GlobalScoresUpdatedEvent().Subscribe(
        *this, [this](const LeaderboardDataDTO& data) { OnGlobalScoresUpdate(data); });
    OnlineLeaderboardController::ScorePostRefusedEvent().Subscribe(
        *this, [this](const std::string& why) { OnScorePostRefused(why); });
}

void Leaderboard::OnScorePostRefused(const std::string& why) {
    postRefusal_ = why;
    ShowPlayerEntry();
}

// Reloads first because AddScore compares against the row arrays, which may still hold a global
// page. The score is posted even when it earns no local row.
void Leaderboard::GameOver(int score, std::string characterCode) {
    LoadLocal();
    int row = AddScore(score, characterCode);
    // Must be raised before the reload below, since WriteRow finds the row to highlight by
    // comparing with it.
    CurrentScore = std::max(CurrentScore, score);
    if (row >= 0) {
        LoadLocal();
    }
    // This run's post has no answer yet.
    postRefusal_.clear();
    ShowPlayerEntry();
    // Posting comes after the old refusal is cleared, so a refusal raised by this post is not
    // wiped.
    if (submitScore) {
        submitScore(score, kSubmittedName, characterCode);
    }
}

void Leaderboard::SelectLocal() {
    if (LocalTab != nullptr) {
        LocalTab->picture = LocalActive;
    }
    if (GlobalTab != nullptr) {
        GlobalTab->picture = GlobalInactive;
    }
    LoadLocal();
}

void Leaderboard::SelectGlobal() {
    if (LocalTab != nullptr) {
        LocalTab->picture = LocalInactive;
    }
    if (GlobalTab != nullptr) {
        GlobalTab->picture = GlobalActive;
    }
    LoadGlobal();
}

// Inserts the score into the sorted rows and returns its row, or -1 when there is no store, no row
// is beaten or the batch fails. With 90, 70, 50, 30, 10 stored, a 60 takes row 2, 50 and 30 each
// move down one, and 10 drops off.
int Leaderboard::AddScore(int Score, const std::string& characterCode) {
    PreferenceStore* prefs = world().services().prefs;
    if (prefs == nullptr) {
        return -1;
    }
    int result = -1;
    // The rows move as one batch: a failure part way must not leave a score in two rows or none.
    bool stored = prefs->RunAtomically([&] {
        // Holds the row just displaced; once it is set, every later row takes it and passes on its
        // own.
        std::optional<ScoreRow> carry;
        for (int i = 0; i < kRows; ++i) {
            ScoreRow old{HiScores[i], HiScoreCharacters[i]};
            if (carry) {
                HiScores[i] = carry->score;
                HiScoreCharacters[i] = carry->characterCode;
            } else if (old.score < Score) {
                // The test is strict, so a score equal to a stored one goes below it, and a score
                // of 0 never displaces an unfilled row.
                HiScores[i] = Score;
                HiScoreCharacters[i] = characterCode;
                result = i;
            } else {
                continue;
            }
            // Reached only for changed rows; those above the insertion point are not written
            // again.
            prefs->SetInt(ProfileKeys::HiScore.Name(i), HiScores[i]);
            prefs->SetString(ProfileKeys::HiScoreCharacter.Name(i), HiScoreCharacters[i]);
            carry = std::move(old);
        }
    });
    // The store has said why; the list stays as it was stored.
    return stored ? result : -1;
}

void Leaderboard::LoadLocal() {
    const PreferenceStore* prefs = world().services().prefs;
    // Without a store, every row falls back to score 0 and an empty hero code.
    std::array<ScoreRow, kRows> rows = prefs != nullptr ? ReadLocalRows(*prefs) : decltype(rows){};
    bool highlighted = false;
    for (int i = 0; i < kRows; ++i) {
        HiScores[i] = rows[i].score;
        HiScoreCharacters[i] = std::move(rows[i].characterCode);
        WriteRow(i, highlighted);
        ShowPortrait(i, PortraitFor(HiScoreCharacters[i]));
    }
    // The own entry belongs to a global page, so it is dropped before the line is redrawn; a
    // refusal survives and stays visible.
    ownEntry_.reset();
    ShowPlayerEntry();
    globalShown_ = false;
}

void Leaderboard::LoadGlobal() {
    // Lets OnGlobalScoresUpdate accept the page requested next.
    globalShown_ = true;
    if (requestGlobalScores) {
        // Both indices are inclusive: 0 to 4 asks for five rows.
        requestGlobalScores(0, kRows - 1);
    }
    for (RichLabel* label : HiScoresText) {
        SetText(label, kLoading);
    }
    ownEntry_.reset();
    ShowPlayerEntry();
}

void Leaderboard::OnGlobalScoresUpdate(const LeaderboardDataDTO& leaderboardData) {
    // A page asked for before the player went back to the local view is not shown over it.
    if (!globalShown_) {
        return;
    }
    const auto& entries = leaderboardData.leaderboard;
    bool highlighted = false;
    for (int i = 0; i < kRows; ++i) {
        if (static_cast<std::size_t>(i) < entries.size()) {
            HiScores[i] = entries[i].score;
            HiScoreCharacters[i] = entries[i].data.characterCode;
            WriteRow(i, highlighted);
        } else {
            // A page shorter than the board must overwrite the leftover rows, or scores from the
            // previous view would remain.
            HiScores[i] = 0;
            HiScoreCharacters[i].clear();
            bool noHighlight = true;  // an empty row is no entry to point at
            WriteRow(i, noHighlight);
        }
        ShowPortrait(i, HiScoreCharacters[i] == HeroCodes::kBase ? &IcebudBasePortrait : nullptr);
    }
    ownEntry_ = leaderboardData.playerEntry;
    ShowPlayerEntry();
}

void Leaderboard::WriteRow(int i, bool& highlighted) {
    // The shared flag limits the highlight to one row: with CurrentScore 70 and two rows of 70,
    // only the upper one gets it.
    bool highlight = !highlighted && HiScores[i] == CurrentScore;
    highlighted = highlighted || highlight;
    if (RichLabel* label = HiScoresText[i]) {
        label->text = RowText(HiScores[i]);
        // Both looks are set on each call, which also removes a highlight left by the previous
        // view.
        label->color = highlight ? Black : White;
    }
    if (UiImage* background = HiScoreBackgrounds[i]) {
        background->picture = highlight ? NewScoreBackground : NormalBackground;
    }
}

void Leaderboard::ShowPortrait(int i, const std::string* picture) {
    UiImage* portrait = HiScorePortraits[i];
    if (portrait == nullptr) {
        return;
    }
    // A null picture hides the portrait's whole object, so an unfilled row shows no hero.
    portrait->gameObject().SetActive(picture != nullptr);
    if (picture != nullptr) {
        portrait->picture = *picture;
    }
}

// Returns a pointer to this component's own field, or null for an unknown or empty code.
const std::string* Leaderboard::PortraitFor(std::string_view characterCode) const {
    const std::pair<std::string_view, const std::string*> portraits[] = {
        {HeroCodes::kBase, &IcebudBasePortrait},     {HeroCodes::kCat, &IcebudCatPortrait},
        {HeroCodes::kRabbit, &IcebudRabbitPortrait}, {HeroCodes::kFrog, &IcebudFrogPortrait},
        {HeroCodes::kNinja, &IcebudNinjaPortrait},   {HeroCodes::kTrop, &IcebudTropicalPortrait},
        {HeroCodes::kSpider, &IcebudSpiderPortrait}, {HeroCodes::kCyclops, &IcebudCyclopsPortrait},
        {HeroCodes::kMecha, &IcebudMechaPortrait},   {HeroCodes::kGhost, &IcebudGhostPortrait},
    };
    for (const auto& [code, picture] : portraits) {
        if (code == characterCode) {
            return picture;
        }
    }
    return nullptr;
}

void Leaderboard::ShowPlayerEntry() {
    if (PlayerEntryText == nullptr) {
        return;
    }
    // The line's object is hidden when there is neither a refusal nor an own entry, so its old
    // text needs no clearing.
    PlayerEntryText->gameObject().SetActive(!postRefusal_.empty() || ownEntry_.has_value());
    if (!postRefusal_.empty()) {
        PlayerEntryText->text = postRefusal_;
    } else if (ownEntry_) {
        PlayerEntryText->text =
            "You: #" + std::to_string(ownEntry_->rank) + " " + RowText(ownEntry_->score);
    }
}

}  // namespace fg
