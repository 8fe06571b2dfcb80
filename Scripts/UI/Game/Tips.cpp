#include "Scripts/UI/Game/Tips.h"

#include <cstdio>

#include "platform/core/World.h"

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
        std::fprintf(stderr, "floeguard: tip %zu has a text but no picture (%zu pictures)\n", i,
                     TipsImages.size());
        return;
    }
    if (TipImage != nullptr) {
        TipImage->picture = TipsImages[i];
    }
}

}  // namespace fg
