#pragma once
// Recording a playing animation as a video.

namespace tavlo {

class SportsTavlo;

class VideoRecording {
public:
    explicit VideoRecording(SportsTavlo& app) : app(app) {}
    void recordAnimationAd() {}
    void recordAnimation() {}
    void dontRecord() {}
    void shareVideo() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
