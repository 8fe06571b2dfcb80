#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/IDrawable.h"

namespace fg {

// Shows one picture at its object's transform. The size is in world units before the object's
// scale; the pivot is the normalised point of the picture placed at the object's position.
// Without a picture, or while disabled, it draws nothing.
class SpriteRenderer : public Component, public IDrawable {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string picture, Vec2 size = {1, 1}, int sortingOrder = 0)
        : picture_(std::move(picture)), size_(size), sortingOrder_(sortingOrder) {}

    const std::string& picture() const { return picture_; }
    void SetPicture(std::string picture) { picture_ = std::move(picture); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // The colour's alpha, kept within 0..1 so repeated fades stop at invisible.
    float opacity() const { return color_.a; }
    void SetOpacity(float opacity) { color_.a = Clamp01(opacity); }
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    // Mirrors the picture about the pivot without touching the transform.
    bool flipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    // Scenery that rarely moves or changes (see DrawCommand::still).
    bool still() const { return still_; }
    void SetStill(bool still) { still_ = still; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    void AppendDrawCommands(std::vector<DrawCommand>& out) const override;

  private:
    std::string picture_;
    Color color_;
    Vec2 size_{1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    bool flipX_ = false;
    bool still_ = false;
    int sortingOrder_ = 0;
};

}  // namespace fg
