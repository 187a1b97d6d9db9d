/*
 * Notes each call as a line of text and answers through report(), which posts the status to the
 * loop, so a listener hears nothing until the loop runs. The posted task holds a bare pointer to
 * this object, which must therefore outlive the tasks still waiting.
 */
#include "tests/support/fake_encoder.h"

#include "platform/files/files.h"
#include "platform/loop/loop.h"

namespace tavlo {

FakeVideoEncoder::FakeVideoEncoder(Loop& loop) : loop_(loop) {}

// Leaves the listener, the file path and the video count as they were.
void FakeVideoEncoder::clear() {
    calls_.clear();
    captureTimes_.clear();
}

void FakeVideoEncoder::report(const std::string& status) {
    // `answer` is read when the call is made, but the listener is looked up on delivery.
    if (answer == Answer::Hangs || (answer == Answer::HangsAtEnd && status == "encoded")) return;
    loop_.post([this, status] {
        if (listener_) listener_(status);
    });
}

void FakeVideoEncoder::load() {
    calls_.push_back("load");
    report("ready");
}

void FakeVideoEncoder::setDimensions(int width, int height) {
    calls_.push_back("dimensions " + std::to_string(width) + "x" + std::to_string(height));
}

void FakeVideoEncoder::start(int fps, bool withAudio) {
    calls_.push_back("start " + std::to_string(fps) + (withAudio ? " audio" : " silent"));
    audio_ = withAudio && microphone;
    report(answer == Answer::FailsToStart ? "failed" : "started");
}

void FakeVideoEncoder::captureFrame() {
    captureTimes_.push_back(loop_.now());
    // Runs before the call is noted, so inside the hook captureTimes() already has this capture
    // and calls() does not.
    if (onCapture) onCapture();
    const std::string run = "capture ";
    // A run is folded into one entry: "capture 2" becomes "capture 3", while a call in between
    // starts again at "capture 1".
    if (!calls_.empty() && calls_.back().rfind(run, 0) == 0)
        calls_.back() = run + std::to_string(std::stoi(calls_.back().substr(run.size())) + 1);
    else
        calls_.push_back(run + "1");
}

void FakeVideoEncoder::finish() {
    calls_.push_back("finish");
    // A new file each time, so a test can tell which video landed where.
    path_ = joinPath(dataDirectory(), "fake-video.mp4");
    // The last byte is '1' for the first video and '0' for the tenth, then the digits repeat.
    writeBytesNow(path_, Bytes{'v', 'i', 'd', 'e', 'o', static_cast<std::uint8_t>('0' + ++videos_ % 10)});
    report("encoded");
}

void FakeVideoEncoder::saveToGallery(const std::string& fileName, const std::string& album) {
    calls_.push_back("gallery " + fileName + " " + album);
}

}  // namespace tavlo
