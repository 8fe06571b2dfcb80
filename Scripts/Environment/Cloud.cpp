/*
 * Gives the cloud a slightly random speed and size once, then moves it left each frame. Past the
 * left limit it spawns a randomly chosen template at the right limit and destroys itself.
 */
#include "Scripts/Environment/Cloud.h"

#include "platform/core/GameObject.h"

namespace fg {

namespace {

constexpr float kLeaveX = -13;
constexpr float kEnterX = 23;

}  // namespace

void Cloud::OnFirstActive() {
    Random& random = world().random();
    Velocity += random.Range(-0.1f, 0.1f);
    float scale = gameObject().localScale().x + random.Range(-0.1f, 0.1f);
    gameObject().SetLocalScale({scale, scale, scale});
}

void Cloud::OnFrame() {
    Vec3 p = gameObject().position();
    // With no templates to draw from, the cloud is neither replaced nor destroyed.
    if (p.x < kLeaveX && !Clouds.empty()) {
        Random& random = world().random();
        const Template& next = *Clouds[random.Range(0, static_cast<int>(Clouds.size()))];
        float y = static_cast<float>(random.Range(8, 11));
        world().Instantiate(next, {kEnterX, y, 1});
        world().Destroy(gameObject());
    }
    gameObject().SetPosition({p.x - Velocity * world().time().deltaTime, p.y, p.z});
}

}  // namespace fg
