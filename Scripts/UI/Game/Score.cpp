/*
 * Copies the run's score into the label each frame, once both pointers are set.
 */
#include "Scripts/UI/Game/Score.h"

#include <string>

#include "Scripts/GameManager.h"

namespace fg {

void Score::OnFrame() {
    if (_GameManager != nullptr && ScoreText != nullptr) {
        ScoreText->text = std::to_string(_GameManager->Score);
    }
}

}  // namespace fg
