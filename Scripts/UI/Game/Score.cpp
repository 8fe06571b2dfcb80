/*
 * Copies the run controller's score into the label every frame; without a controller the old text
 * stays.
 */
#include "Scripts/UI/Game/Score.h"

#include <string>

#include "Scripts/GameManager.h"

namespace fg {

void Score::OnFrame() {
    if (GameManager::control != nullptr && ScoreText != nullptr) {
        ScoreText->text = std::to_string(GameManager::control->Score);
    }
}

}  // namespace fg
