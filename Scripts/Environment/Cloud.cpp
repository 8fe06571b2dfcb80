/*
 * Drifts a cloud leftwards and, past the left limit, puts a randomly chosen new one on the right
 * before destroying itself.
 */
#include "Scripts/Environment/Cloud.h"

#include "Scripts/Environment/EnvironmentTuningConfig.h"
#include "platform/core/GameObject.h"

namespace fg {

void Cloud::OnFirstActive() {
    Random& random = world().random();
    Velocity +=
        random.Range(-EnvironmentTuningConfig::kCloudJitter, EnvironmentTuningConfig::kCloudJitter);
    // One draw serves all three axes, so the cloud keeps its proportions: a scale of 1 ends
    // between 0.9 and 1.1.
    float scale = gameObject().localScale().x + random.Range(-EnvironmentTuningConfig::kCloudJitter,
                                                             EnvironmentTuningConfig::kCloudJitter);
    gameObject().SetLocalScale({scale, scale, scale});
}

void Cloud::OnFrame() {
    Vec3 p = gameObject().position();
    // With no templates to draw from, the cloud is not destroyed either and drifts on.
    if (p.x < EnvironmentTuningConfig::kCloudLeaveX && !Clouds.empty()) {
        Random& random = world().random();
        const Template& next = *Clouds[random.Range(0, static_cast<int>(Clouds.size()))];
        float y = static_cast<float>(random.Range(EnvironmentTuningConfig::kCloudLowestY,
                                                  EnvironmentTuningConfig::kCloudHighestYExcluded));
        world().Instantiate(next, {EnvironmentTuningConfig::kCloudEnterX, y, 1});
        world().Destroy(gameObject());
    }
    gameObject().SetPosition({p.x - Velocity * world().time().deltaTime, p.y, p.z});
}

}  // namespace fg
