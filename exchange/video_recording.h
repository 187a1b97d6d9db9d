#pragma once
// Recording a playing animation as a video.

namespace tavlo {

class SportsTavlo;
struct Event;

class VideoRecording {
public:
    explicit VideoRecording(SportsTavlo& app) : app(app) {}
    void recordAnimationAd() {}
    void recordAnimation() {}
    void dontRecord() {}
    void shareVideo() {}
    void onFrame(Event&) {}
    void finish_video() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
