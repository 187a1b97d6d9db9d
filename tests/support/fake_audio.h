#pragma once
// A microphone double: a steady tone, delivered once per frame of the loop for
// the frame's length of time, or no input device at all.
#include <cstdint>

#include "platform/audio/audio.h"

namespace tavlo {

class Loop;

class FakeAudioSource : public AudioSource {
public:
    explicit FakeAudioSource(Loop& loop, AudioFormat format = {44100, 1}, bool present = true);
    ~FakeAudioSource() override { stop(); }

    std::optional<AudioFormat> start(Samples onSamples) override;
    void stop() override;
    bool running() const { return listener_ != 0; }

private:
    Loop& loop_;
    AudioFormat format_;
    bool present_;
    std::uint64_t listener_ = 0;
    double phase_ = 0;
};

}  // namespace tavlo
