#pragma once
// A microphone double that hears what the loop's wall clock says has passed,
// handed over once per frame of the loop: a steady tone, or silence with a
// short tone at each beep; or no input device at all.
#include <cstdint>
#include <vector>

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

    // From now on silence, but for a tone of `beepLength` from each beep().
    void beep();
    static constexpr double beepLength = 0.1;
    // The next `seconds` of sound are never handed over, as when the device's
    // buffer overran under load.
    void lose(double seconds) { lose_ += seconds; }
    // From now on sound is handed over this far ahead of the clock, as by a
    // device that renders large blocks early.
    double ahead = 0;

private:
    void deliver();
    float sampleAt(double wall);

    Loop& loop_;
    AudioFormat format_;
    bool present_;
    Samples onSamples_;
    std::uint64_t listener_ = 0;
    double start_ = 0;        // wall time of the first sample
    std::int64_t heard_ = 0;  // samples heard since
    double lose_ = 0;
    bool beeping_ = false;
    std::vector<double> beeps_;
    double phase_ = 0;
};

}  // namespace tavlo
