#pragma once
// The microphone of recordings: samples of the default audio input while it runs.
#include <functional>
#include <memory>
#include <optional>

namespace tavlo {

struct AudioFormat {
    int sampleRate = 0;  // per second
    int channels = 0;
};

class AudioSource {
public:
    // Interleaved samples in [-1, 1], `frames` of them per channel; on the UI thread.
    using Samples = std::function<void(const float* samples, int frames)>;

    virtual ~AudioSource() = default;

    // Starts reading; the format of what will come, or nothing when there is
    // no input device or it does not start.
    virtual std::optional<AudioFormat> start(Samples onSamples) = 0;
    // Hands over what has been heard up to now, then stops; no samples come afterwards.
    virtual void stop() = 0;
};

// The system's default audio input (Qt Multimedia).
std::unique_ptr<AudioSource> makeMicrophone();

}  // namespace tavlo
