/*
 * Feeds input to the world one frame at a time, for live play and for replays. Live frames are
 * packed into a ReplayFrame, handed to the recorder if there is one, and then stepped; replayed
 * frames come ready-made and are stepped directly, so they are not recorded again. One displayed
 * frame may cover several world frames, depending on fast-forward.
 */
#include "app/FrameDriver.h"

#include "Scripts/UI/Game/FastForward.h"
#include "app/RunRecorder.h"
#include "platform/core/World.h"
#include "platform/ui/TextInputSink.h"
#include "platform/ui/UiEventSystem.h"

namespace fg::app {

namespace {

// Backspace and Return arrive as '\b' and '\n' between runs of typed text.
void DeliverText(World& world, const std::string& text) {
    auto* events = world.FindComponent<UiEventSystem>();
    TextInputSink* sink = events ? events->textInput() : nullptr;
    if (sink == nullptr) {
        // With no text field taking input, the typed text is dropped.
        return;
    }
    std::size_t start = 0;
    // Runs one step past the end so that the last stretch of text is delivered too. "ab\bc"
    // becomes insert "ab", delete, insert "c". Two control characters in a row leave an empty
    // stretch, which is skipped.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\b' && text[i] != '\n') {
            continue;
        }
        if (i > start) {
            sink->InsertText(std::string_view(text).substr(start, i - start));
        }
        if (i < text.size()) {
            text[i] == '\b' ? sink->DeleteBackward() : sink->Submit();
        }
        start = i + 1;
    }
}

}  // namespace

void StepWorldFrame(World& world, const ReplayFrame& frame) {
    // Input, screen size and text must all be in place before Step, which is where the frame is
    // played.
    world.input() = frame.input;
    world.SetScreenSize(frame.screenSize);
    if (!frame.text.empty()) {
        DeliverText(world, frame.text);
    }
    world.Step(frame.frameSeconds);
}

void FrameDriver::WorldFrame(float frameSeconds, std::string typed) {
    ReplayFrame frame{frameSeconds, world_.input(), std::move(typed), world_.screenSize()};
    if (recorder_ != nullptr) {
        recorder_->Record(frame);
    }
    StepWorldFrame(world_, frame);
}

void FrameDriver::DisplayFrame(float frameSeconds, std::string typed) {
    // Asked again after every world frame, so the perk phase that ends a wave starts at 1x.
    int played = 0;
    do {
        // Only the first world frame gets the text; otherwise fast-forward would type it two or
        // three times.
        WorldFrame(frameSeconds, played == 0 ? std::move(typed) : std::string());
        ++played;
    } while (played < FastForward::WorldFramesPerDisplayedFrame(world_));
}

bool FrameDriver::ReplayDisplayFrame(const std::vector<ReplayFrame>& frames, std::size_t& next,
                                     int viewerSpeed) {
    int played = 0;
    // `next` is the caller's place in the replay and moves on with each frame played. At least one
    // frame is played while any remain; a run at 2x watched at viewerSpeed 4 plays up to 8.
    while (
        next < frames.size() &&
        (played == 0 || played < FastForward::WorldFramesPerDisplayedFrame(world_) * viewerSpeed)) {
        StepWorldFrame(world_, frames[next++]);
        ++played;
    }
    return next < frames.size();
}

}  // namespace fg::app
