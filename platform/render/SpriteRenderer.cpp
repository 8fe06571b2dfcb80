#include "platform/render/SpriteRenderer.h"

#include "platform/core/GameObject.h"

namespace fg {

void SpriteRenderer::AppendDrawCommands(std::vector<DrawCommand>& out) const {
    if (picture_.empty()) {
        return;
    }
    DrawCommand& command = out.emplace_back();
    command.picture = picture_;
    command.transform = gameObject().WorldMatrix();
    if (flipX_) {
        command.transform = command.transform * Affine2::Scale({-1, 1});
    }
    command.size = size_;
    command.pivot = pivot_;
    command.color = color_;
    command.sortingOrder = sortingOrder_;
    command.still = still_;
    // Later objects draw in front of earlier ones within one sorting order.
    command.depth = static_cast<float>(gameObject().id());
}

}  // namespace fg
