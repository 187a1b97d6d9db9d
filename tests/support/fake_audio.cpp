#include "tests/support/fake_audio.h"

#include <cmath>
#include <vector>

#include "platform/loop/loop.h"

namespace tavlo {

FakeAudioSource::FakeAudioSource(Loop& loop, AudioFormat format, bool present)
    : loop_(loop), format_(format), present_(present) {}

std::optional<AudioFormat> FakeAudioSource::start(Samples onSamples) {
    stop();
    if (!present_) return std::nullopt;
    listener_ = loop_.addFrameListener([this, onSamples](double dt) {
        const int frames = static_cast<int>(std::lround(dt * format_.sampleRate));
        std::vector<float> samples(static_cast<std::size_t>(frames) * format_.channels);
        for (int i = 0; i < frames; ++i) {
            const float v = static_cast<float>(0.5 * std::sin(phase_));
            phase_ += 2 * M_PI * 440 / format_.sampleRate;
            for (int c = 0; c < format_.channels; ++c) samples[static_cast<std::size_t>(i) * format_.channels + c] = v;
        }
        if (frames > 0) onSamples(samples.data(), frames);
    });
    return format_;
}

void FakeAudioSource::stop() {
    if (listener_) loop_.removeFrameListener(listener_);
    listener_ = 0;
}

}  // namespace tavlo
