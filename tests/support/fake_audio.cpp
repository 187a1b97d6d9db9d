/*
 * Makes sound from the clock: on each loop frame deliver() works out how many samples are due
 * since start() and hands over those still missing. heard_ carries the position from one delivery
 * to the next, so uneven frames neither repeat nor skip time.
 */
#include "tests/support/fake_audio.h"

#include <cmath>

#include "platform/loop/loop.h"

namespace tavlo {

FakeAudioSource::FakeAudioSource(Loop& loop, AudioFormat format, bool present)
    : loop_(loop), format_(format), present_(present) {}

std::optional<AudioFormat> FakeAudioSource::start(Samples onSamples) {
    stop();
    if (!present_) return std::nullopt;
    onSamples_ = std::move(onSamples);
    start_ = loop_.wallTime();
    heard_ = 0;
    listener_ = loop_.addFrameListener([this](double) { deliver(); });
    return format_;
}

void FakeAudioSource::stop() {
    if (!listener_) return;
    // Hands over the sound since the last frame while the callback is still set.
    deliver();
    loop_.removeFrameListener(listener_);
    listener_ = 0;
    onSamples_ = nullptr;
}

void FakeAudioSource::beep() {
    beeping_ = true;
    beeps_.push_back(loop_.wallTime());
}

float FakeAudioSource::sampleAt(double wall) {
    const float tone = static_cast<float>(0.5 * std::sin(phase_));
    phase_ += 2 * M_PI * 440 / format_.sampleRate;
    if (!beeping_) return tone;
    for (double b : beeps_)
        if (wall >= b && wall < b + beepLength) return tone;
    return 0;
}

void FakeAudioSource::deliver() {
    // Half a second at 44100 Hz gives 22050; the small addition keeps 22049.9999999 from being
    // floored to 22049.
    const auto upTo =
        static_cast<std::int64_t>(std::floor((loop_.wallTime() + ahead - start_) * format_.sampleRate + 1e-6));
    std::vector<float> samples;
    for (; heard_ < upTo; ++heard_) {
        const double wall = start_ + static_cast<double>(heard_) / format_.sampleRate;
        const float v = sampleAt(wall);
        // Lost samples still advance heard_ and the phase, so later sound keeps its place in time.
        if (lose_ > 0) {
            lose_ -= 1.0 / format_.sampleRate;
            continue;
        }
        for (int c = 0; c < format_.channels; ++c) samples.push_back(v);
    }
    const int frames = static_cast<int>(samples.size()) / format_.channels;
    if (frames > 0 && onSamples_) onSamples_(samples.data(), frames);
}

}  // namespace tavlo
