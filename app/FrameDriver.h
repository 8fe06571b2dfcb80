#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/replay/ReplayFile.h"

namespace fg {
class World;
}

namespace fg::app {

class RunRecorder;

// Steps one world frame with exactly this input. Live and replayed frames both reach the world
// only through here, so a replay sees what the run saw.
void StepWorldFrame(World& world, const ReplayFrame& frame);

// Turns displayed frames into world frames (one, or two or three while fast-forward is on) and
// hands every world frame to the recorder when given one.
class FrameDriver {
  public:
    explicit FrameDriver(World& world, RunRecorder* recorder = nullptr)
        : world_(world), recorder_(recorder) {}

    // One displayed frame of live play: the input the window left in the world and the text
    // typed since the last frame, which reaches the first world frame.
    void DisplayFrame(float frameSeconds, std::string typed);
    // One world frame of live input.
    void WorldFrame(float frameSeconds, std::string typed);

    // One displayed frame of a replay: its next world frames at the pace the run had, times
    // `viewerSpeed`. False once every frame has been played.
    bool ReplayDisplayFrame(const std::vector<ReplayFrame>& frames, std::size_t& next,
                            int viewerSpeed = 1);

  private:
    World& world_;
    RunRecorder* recorder_;
};

}  // namespace fg::app
