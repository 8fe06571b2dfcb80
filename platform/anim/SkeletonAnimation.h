#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/SkeletonComponent.h"
#include "platform/anim/SkeletonDataCache.h"
#include "platform/render/DrawCommand.h"
#include "platform/render/IDrawable.h"

namespace fg {

// A skeletal character in the scene: it animates on the scaled game clock, so it freezes at time
// scale 0, and draws at its owner's world transform.
class SkeletonAnimation : public SkeletonComponent, public IDrawable {
  public:
    SkeletonAnimation(SkeletonDataCache& cache, std::string_view assetPath)
        : SkeletonComponent(cache.Get(assetPath)) {}
    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
        : SkeletonComponent(std::move(data)) {}

    // Larger draws later; inside one order, later-created objects draw over earlier ones.
    int sortingOrder = 0;

    // One quad per visible slot in world space; nothing while inactive or disabled.
    void AppendDrawCommands(std::vector<DrawCommand>& out) const override;

  protected:
    void OnFrame() override;
};

}  // namespace fg
