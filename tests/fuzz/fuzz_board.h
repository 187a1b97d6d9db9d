#pragma once
// What the fuzz targets share: Qt for painting and decoding (made in
// LLVMFuzzerInitialize, defined here for every target), and headless
// boards (the real main object of one sport on the test harness: offscreen
// stage, manual loop, dialog doubles, fresh folders), made once per process.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/app_harness.h"

namespace tavlo::fuzz {

// The started board of the sport, kept for the process; its dialog record is
// emptied on every call, so that it does not grow over millions of inputs.
AppHarness& board(int sport);

// Runs `seconds` of frames, then every background job and its completion,
// and paints the stage. After every frame and at the end it traps when a
// display object anywhere on the stage holds a NaN or infinite position,
// scale, turn or opacity: nothing read from outside may put one there.
void settle(AppHarness& h, double seconds = 1.5);

inline std::string text_of(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace tavlo::fuzz
