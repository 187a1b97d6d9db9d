#pragma once
// What the board-level fuzz targets share: Qt for painting and decoding (made
// in LLVMFuzzerInitialize, defined here for every target), and headless boards
// (the real main object of one sport on the test harness: a small offscreen
// stage, manual loop, dialog doubles, fresh folders).
//
// A board is made and settled once per process. Every input starts from that
// same state, so that an input found in a campaign gives the same result when
// it is run alone: board() puts back what the last input changed, then
// compares the whole state (display tree, main object, device, store, files)
// with the one it had when made, and makes the board anew when anything
// differs.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/support/app_harness.h"

namespace tavlo::fuzz {

// For LLVMFuzzerInitialize: makes Qt, then the boards of the sports a target uses.
int start(int* argc, char*** argv, std::initializer_list<int> sports);

// The started board of the sport, as it stood when it was made.
AppHarness& board(int sport);

// Runs `seconds` of frames, then every background job and its completion.
// Then it traps when a display object anywhere on the stage holds a NaN or
// infinite position, scale, turn or opacity: nothing read from outside may put
// one there.
void settle(AppHarness& h, double seconds = 1);

// Paints the stage once, so that the painter gets whatever the board holds;
// the end of the input on that board.
void paint(AppHarness& h);

// Which of the boards of sports 14 and 5 an input names no sport for goes
// to: 14 for an even length, 5 for an odd one, so that one byte more or less
// moves it to the other board.
inline int sport_by_length(std::size_t size) { return size % 2 == 0 ? 14 : 5; }

inline std::string text_of(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace tavlo::fuzz
