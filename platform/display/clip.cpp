#include <algorithm>

#include "platform/display/display.h"
#include "platform/display/display_impl.h"

namespace tavlo {

Clip::Clip(int totalFrames) : totalFrames_(std::max(1, totalFrames)), playing_(totalFrames_ > 1) {
    kind_ = Kind::Clip;
    scripts_.resize(totalFrames_);
}

void Clip::gotoAndPlay(int frame) {
    playing_ = totalFrames_ > 1;
    enter(frame);
}

void Clip::gotoAndStop(int frame) {
    playing_ = false;
    enter(frame);
}

void Clip::nextFrame() {
    if (currentFrame_ < totalFrames_) gotoAndStop(currentFrame_ + 1);
    else stop();
}

void Clip::prevFrame() {
    if (currentFrame_ > 1) gotoAndStop(currentFrame_ - 1);
    else stop();
}

void Clip::setFrameRenderer(std::function<void(Clip&, int)> renderer) { renderer_ = std::move(renderer); }

void Clip::addFrameScript(int frame, std::function<void()> script) {
    if (frame < 1 || frame > totalFrames_) return;
    scripts_[frame - 1] = std::move(script);
}

void Clip::advance() {
    if (!entered_) {
        enter(currentFrame_);
        return;
    }
    if (playing_) enter(currentFrame_ % totalFrames_ + 1);
}

void Clip::enter(int frame) {
    frame = std::clamp(frame, 1, totalFrames_);
    // Going to the frame already shown changes only whether the clip plays: its
    // script does not run again (a frame that stops the clip would stop a
    // gotoAndPlay of its own frame).
    if (entered_ && frame == currentFrame_) return;
    entered_ = true;
    if (frame != currentFrame_) changed();
    currentFrame_ = frame;
    auto keep = weak_from_this().lock();
    if (renderer_) {
        auto r = renderer_;  // the renderer may replace itself
        r(*this, frame);
    }
    // The renderer may have moved the playhead on already.
    if (currentFrame_ != frame) return;
    if (auto script = scripts_[frame - 1]) script();
}

}  // namespace tavlo
