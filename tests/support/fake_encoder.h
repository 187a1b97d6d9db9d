#pragma once
// The video-encoder double: records what the system asks, in order, and
// answers with the statuses a working encoder posts (or, as told, with a
// failure or with nothing at all). Its "finished MP4" is a small real file.
#include <functional>
#include <string>
#include <vector>

#include "platform/video/video.h"

namespace tavlo {

class Loop;

class FakeVideoEncoder : public VideoEncoder {
public:
    explicit FakeVideoEncoder(Loop& loop);

    // "load", "dimensions 400x300", "start 30 audio" or "start 30 silent",
    // "capture N" for N captures in a row, "finish", "cancel", "gallery NAME ALBUM".
    const std::vector<std::string>& calls() const { return calls_; }
    // The loop's time at each capture.
    const std::vector<double>& captureTimes() const { return captureTimes_; }
    // Called at each capture, for a test to note what the picture would show.
    std::function<void()> onCapture;
    void clear();

    // How it answers.
    // Hangs: no status at all; HangsAtEnd: everything but "encoded".
    enum class Answer { Works, FailsToStart, Hangs, HangsAtEnd };
    Answer answer = Answer::Works;
    bool microphone = false;  // whether start() with audio finds one
    VideoPlatform where = VideoPlatform::Desktop;

    void setStatusListener(StatusListener listener) override { listener_ = std::move(listener); }
    bool hasStatusListener() const { return static_cast<bool>(listener_); }
    void load() override;
    void setDimensions(int width, int height) override;
    void start(int fps, bool withAudio) override;
    bool recordsAudio() const override { return audio_; }
    void captureFrame() override;
    void finish() override;
    void cancel() override { calls_.push_back("cancel"); }
    // What workDone() says; a test moves it to show a slow encoder at work.
    std::uint64_t work = 0;
    std::uint64_t workDone() const override { return work; }
    std::string filePath() const override { return path_; }
    void saveToGallery(const std::string& fileName, const std::string& album) override;
    VideoPlatform platform() const override { return where; }

private:
    void report(const std::string& status);

    Loop& loop_;
    StatusListener listener_;
    std::vector<std::string> calls_;
    std::vector<double> captureTimes_;
    bool audio_ = false;
    int videos_ = 0;
    std::string path_;
};

}  // namespace tavlo
