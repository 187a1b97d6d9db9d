#pragma once
// The encoder of recordings: one picture of the whole stage per frame, made
// into H.264 in an MP4 whose index comes first (so a shared file plays before
// it has fully arrived), with the microphone's sound as AAC when asked.
//
// Statuses reach the status listener as posts to the UI loop, never from inside
// a call: "ready" after load(), "started" after start(), "encoded" once the MP4
// is complete after finish(), and "failed" when the file could not be made;
// the encoder is idle again after "encoded" and "failed".
//
// Time stamps: without sound every picture is one frame, so the frame count is
// the clock. With sound, pictures and sound both keep to the loop's wall clock,
// at the frame rate, so that they stay together however late the frames come.
// A file that a killed run left half-written is removed when the next encoder
// is made.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tavlo {

class AudioSource;
class Loop;
class Stage;

enum class VideoPlatform { Desktop, Android, Ios, DevelopmentPlayer };

class VideoEncoder {
public:
    using StatusListener = std::function<void(const std::string& status)>;

    virtual ~VideoEncoder() = default;

    // The one receiver of statuses; an empty function drops them.
    virtual void setStatusListener(StatusListener listener) = 0;

    virtual void load() = 0;
    // The video's size in pixels (made even); without it the encoder's own: the
    // stage rendered 1080 pixels high.
    virtual void setDimensions(int width, int height) = 0;
    // Opens a new video at `fps` frames per second, with the microphone when
    // `withAudio` and one can be heard.
    virtual void start(int fps, bool withAudio) = 0;
    // Whether the video under way records the microphone; known once start() returns.
    virtual bool recordsAudio() const = 0;
    // Adds one picture of the whole stage as it stands. Without sound it never
    // drops a picture: when the encoding falls behind, this waits for it. With
    // sound the picture before stands in for one that finds no room.
    virtual void captureFrame() = 0;
    // Ends the video with the last picture's frame (taking one now if that was
    // left out), the sound with it.
    virtual void finish() = 0;
    // Gives up the video under way: nothing more is reported and its file goes.
    virtual void cancel() = 0;

    // Moves while the video under way is being worked on, finishing included,
    // so that a slow machine can be told from a hung encoder.
    virtual std::uint64_t workDone() const = 0;

    // The finished MP4 of the last "encoded".
    virtual std::string filePath() const = 0;
    // Phones only: a copy in the device's gallery.
    virtual void saveToGallery(const std::string& fileName, const std::string& album) = 0;
    virtual VideoPlatform platform() const = 0;
};

// The FFmpeg encoder for the program's stage, converting and encoding on a
// worker thread of `loop`. Its working files go to `folder` (by default
// "video" in the storage folder); each sport's program gives its own.
std::unique_ptr<VideoEncoder> makeVideoEncoder(Loop& loop, Stage& stage, AudioSource& microphone,
                                               const std::string& folder = {});

}  // namespace tavlo
