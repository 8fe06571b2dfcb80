/*
 * Keeps a five-row table of scores and names in the preference store and shows it in labels. First
 * activation seeds an empty table, then fills the labels. CheckIsHighscore holds a qualifying
 * score in scoreToSave and opens the name panel; SaveScore later writes that score with the typed
 * name and redraws. Without a preference store nothing is read or written.
 */
#include "Scripts/Archive/LeaderboardOld.h"

#include <string_view>

#include "Scripts/ProfileKeys.h"
#include "Scripts/Utils.h"
#include "platform/core/World.h"
#include "platform/util/Log.h"

namespace fg {

namespace {

struct SeedRow {
    int score;
    std::string_view name;
};

// Made-up rows so a fresh table has something to beat, from far out of reach to easy.
constexpr std::array<SeedRow, 5> kSeedRows{{
    {10000000, "Nimbo"},
    {7500000, "Brask"},
    {2000000, "Tavi"},
    {500000, "Orla"},
    {5000, "Moss"},
}};

using ProfileKeys::LegacyHighscore;
using ProfileKeys::LegacyPlayer;

}  // namespace

void LeaderboardOld::OnFirstActive() {
    PreferenceStore* prefs = world().services().prefs;
    if (prefs == nullptr) {
        log::Warn("the high-score table has no profile to keep its rows in");
        return;
    }
    // A zero in row 1 stands for a table never filled; anything else is left alone, so the
    // player's rows survive later starts.
    if (prefs->GetInt(LegacyHighscore.Name(1), LegacyHighscore.fallback) == 0) {
        SetupDefaultValues();
    }
    UpdateScores();
}

// Dereferences the store unchecked, so the caller tests it for null first. Keys count from 1 and
// kSeedRows from 0; kRows must not exceed the size of kSeedRows.
void LeaderboardOld::SetupDefaultValues() {
    PreferenceStore& prefs = *world().services().prefs;
    prefs.RunAtomically([&] {
        for (int n = 1; n <= kRows; ++n) {
            prefs.SetInt(LegacyHighscore.Name(n), kSeedRows[n - 1].score);
            prefs.SetString(LegacyPlayer.Name(n), kSeedRows[n - 1].name);
        }
    });
}

void LeaderboardOld::UpdateScores() {
    const PreferenceStore* prefs = world().services().prefs;
    if (prefs == nullptr) {
        return;
    }
    auto scores = ScoreLabels();
    auto names = NameLabels();
    for (int n = 1; n <= kRows; ++n) {
        // Labels are optional: an unset one is skipped and the rest still fill.
        if (RichLabel* score = scores[n - 1]) {
            score->text = convertNumberTo5Digits(
                prefs->GetInt(LegacyHighscore.Name(n), LegacyHighscore.fallback));
        }
        if (RichLabel* name = names[n - 1]) {
            name->text = prefs->GetString(LegacyPlayer.Name(n), LegacyPlayer.fallback);
        }
    }
}

// The same notation as the run's score: in full up to 9999, then three or four significant
// digits and a thousands suffix.
std::string LeaderboardOld::convertNumberTo5Digits(int number) const {
    // A float holds whole numbers exactly up to 16777216; beyond that the few digits shown hide
    // the rounding.
    return Utils::ConvertNumberTo5Digits(static_cast<float>(number));
}

void LeaderboardOld::TogglePanel() {
    if (panel != nullptr) {
        panel->SetActive(!panel->activeSelf());
    }
}

bool LeaderboardOld::CheckIsHighscore(int score) {
    const PreferenceStore* prefs = world().services().prefs;
    if (prefs == nullptr) {
        return false;
    }
    for (int n = 1; n <= kRows; ++n) {
        // Strictly lower, so a tie does not qualify. Against the seeded rows 3000000 first beats
        // row 3 with its 2000000.
        if (prefs->GetInt(LegacyHighscore.Name(n), LegacyHighscore.fallback) < score) {
            scoreToSave = score;
            if (newHighscorePanel != nullptr) {
                newHighscorePanel->SetActive(true);
            }
            return true;
        }
    }
    return false;
}

void LeaderboardOld::SaveScore() {
    PreferenceStore* prefs = world().services().prefs;
    if (prefs == nullptr) {
        return;
    }
    std::string name = nameInput != nullptr ? nameInput->text() : std::string();
    for (int n = 1; n <= kRows; ++n) {
        if (prefs->GetInt(LegacyHighscore.Name(n), LegacyHighscore.fallback) < scoreToSave) {
            // Score and name go in as one unit, so no row pairs a new score with an old name.
            prefs->RunAtomically([&] {
                prefs->SetInt(LegacyHighscore.Name(n), scoreToSave);
                prefs->SetString(LegacyPlayer.Name(n), name);
            });
            // Stops at one row; going on would overwrite the lower rows as well.
            break;
        }
    }
    UpdateScores();
    if (newHighscorePanel != nullptr) {
        newHighscorePanel->SetActive(false);
    }
    if (panel != nullptr) {
        panel->SetActive(true);
    }
}

std::array<RichLabel*, LeaderboardOld::kRows> LeaderboardOld::ScoreLabels() const {
    return {highscore1, highscore2, highscore3, highscore4, highscore5};
}

std::array<RichLabel*, LeaderboardOld::kRows> LeaderboardOld::NameLabels() const {
    return {player1, player2, player3, player4, player5};
}

}  // namespace fg
