/*
 * Presses the perk panel's buttons for runs that nobody plays. OnFrame looks for an open panel
 * each frame and counts how long it has been there; the count decides when Choose presses a card
 * and when Confirm is pressed. The count returns to zero when the panel closes or after the
 * confirm, so each panel starts the cycle anew.
 */
#include "app/PerkBot.h"

#include <vector>

#include "Scripts/GameManager.h"
#include "Scripts/Perks/PerkCard.h"
#include "Scripts/Perks/PerksManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/util/Log.h"

namespace fg::app {

void AddPerkBot(World& world, PerkPick pick, std::uint64_t seed) {
    GameObject& bot = world.CreateObject("PerkBot");
    world.KeepAcrossScenes(bot);
    bot.AddComponent<PerkBot>(pick, seed);
}

void PerkBot::OnFrame() {
    // A different manager object means a new run. With seed 7 and a manager first seen in frame
    // 101, the numbers are seeded with 7 + 100 = 107.
    if (const GameManager* run = GameManager::control; run && run_.get() != &run->gameObject()) {
        run_ = ObjectRef(run->gameObject());
        random_.Seed(seed_ + static_cast<std::uint64_t>(time().frameCount - 1));
    }
    // Only an open panel is found: its hierarchy must be active.
    PerksManager* perks = world().FindComponent<PerksManager>();
    if (perks == nullptr) {
        framesOpen_ = 0;
        return;
    }
    // Counting from 1, the card is pressed in frame 10 and Confirm in frame 20.
    ++framesOpen_;
    if (framesOpen_ == kFramesBeforeChoice) {
        Choose(*perks);
    } else if (framesOpen_ == kFramesBeforeChoice + kFramesBeforeConfirm) {
        if (perks->ConfirmButton != nullptr) {
            perks->ConfirmButton->PointerClick();
        }
        // A panel still open after the confirm (nothing was chosen) is tried again.
        framesOpen_ = 0;
    }
}

void PerkBot::Choose(PerksManager& perks) {
    std::vector<Button*> dealt;
    for (PerkCard* card : perks.PerkCards) {
        if (card != nullptr && card->Perk != nullptr && card->gameObject().activeInHierarchy()) {
            if (auto* button = card->gameObject().GetComponent<Button>()) {
                dealt.push_back(button);
            }
        }
    }
    if (dealt.empty()) {
        log::Error("--perks: the perk panel shows no card to press");
        return;
    }
    // The first card needs no draw. For a random one the result indexes the list directly, so
    // Range must leave out its upper bound.
    std::size_t index = 0;
    if (pick_ == PerkPick::Random) {
        index = static_cast<std::size_t>(random_.Range(0, static_cast<int>(dealt.size())));
    }
    dealt[index]->PointerClick();
}

}  // namespace fg::app
