#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/Online/LeaderboardRecords.h"
#include "platform/core/Component.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/UiImage.h"

namespace fg {

// One row of the local top list as the profile keeps it.
struct ScoreRow {
    int score = 0;
    std::string characterCode;
};

// The five-row score board with two views: the local top list kept in the profile and the global
// top five of the online leaderboard. At game over it takes the run's score into the local list,
// highlights it and posts it online. Each row shows a score and the portrait of its hero.
class Leaderboard : public Component {
  public:
    static constexpr int kRows = 5;

    std::array<UiImage*, kRows> HiScoreBackgrounds{};
    std::array<RichLabel*, kRows> HiScoresText{};
    std::array<UiImage*, kRows> HiScorePortraits{};
    std::string NormalBackground;
    std::string NewScoreBackground;
    std::string IcebudBasePortrait;
    std::string IcebudCatPortrait;
    std::string IcebudRabbitPortrait;
    std::string IcebudFrogPortrait;
    std::string IcebudNinjaPortrait;
    std::string IcebudTropicalPortrait;
    std::string IcebudSpiderPortrait;
    std::string IcebudCyclopsPortrait;
    std::string IcebudMechaPortrait;
    std::string IcebudGhostPortrait;
    std::string LocalActive;
    std::string LocalInactive;
    std::string GlobalActive;
    std::string GlobalInactive;
    Button* LocalTab = nullptr;
    Button* GlobalTab = nullptr;
    // One line under the global rows with the player's own entry, when the answer carries it;
    // hidden otherwise and on the local view. When the server would not count this run's post
    // for a reason the player can act on, it says so instead, on both views.
    RichLabel* PlayerEntryText = nullptr;

    // Where scores go and global pages come from: the online leaderboard unless replaced.
    std::function<void(std::int64_t score, const std::string& name,
                       const std::string& characterCode)>
        submitScore;
    std::function<void(int startIndex, int endIndex)> requestGlobalScores;

    Leaderboard();

    // Called once at game over with the run's score and the stored hero code.
    void GameOver(int score, std::string characterCode);
    void SelectLocal();
    void SelectGlobal();
    void OnGlobalScoresUpdate(const LeaderboardDataDTO& leaderboardData);
    // The rows show the global view.
    bool globalShown() const { return globalShown_; }
    // The server's refusal of this run's post, in the player's words.
    void OnScorePostRefused(const std::string& why);

    // The local list as stored, row 0 the best; a row never filled reads 0 and "".
    static std::array<ScoreRow, kRows> ReadLocalRows(const PreferenceStore& prefs);

  protected:
    void OnCreated() override;

  private:
    int AddScore(int Score, const std::string& characterCode);
    void LoadLocal();
    void LoadGlobal();
    // Writes row i's score in the normal look, then highlights it if it is the first row so far
    // that holds CurrentScore.
    void WriteRow(int i, bool& highlighted);
    void ShowPortrait(int i, const std::string* picture);
    const std::string* PortraitFor(std::string_view characterCode) const;
    // The refusal of this run's post, else the own entry of the global page shown, else nothing.
    void ShowPlayerEntry();

    std::array<int, kRows> HiScores{};
    std::array<std::string, kRows> HiScoreCharacters;
    Color White = Color::Rgb(0xffffff);
    Color Black = Color::Rgb(0x000000);
    int CurrentScore = -1;
    // The rows show the global view: global pages land only then.
    bool globalShown_ = false;
    std::string postRefusal_;
    // The player's own entry of the last global page, while the global view shows it.
    std::optional<LeaderboardDTO> ownEntry_;
};

}  // namespace fg
