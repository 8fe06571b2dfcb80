/*
 * Picks one random index each time the card is enabled and uses it for both lists. The text is set
 * first, so a tip without a picture still shows its words beside the previous image.
 */
#include "Scripts/UI/Game/Tips.h"

#include "platform/core/World.h"
#include "platform/util/Log.h"

namespace fg {

void Tips::OnEnabled() {
    if (TipsTexts.empty()) {
        return;
    }
    int count = static_cast<int>(TipsTexts.size());
    auto i = static_cast<std::size_t>(world().random().Range(0, count));
    if (TipText != nullptr) {
        TipText->text = TipsTexts[i];
    }
    if (i >= TipsImages.size()) {
        log::Warn("tip {} has a text but no picture ({} pictures)", i, TipsImages.size());
        return;
    }
    if (TipImage != nullptr) {
        TipImage->picture = TipsImages[i];
    }
}

}  // namespace fg
