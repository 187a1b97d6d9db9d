// A positions string onto the board of sport 14 or 5 (it names no sport: its
// length picks the board), as a formation is opened (the 0.6-second move) and
// as a saved formation is borrowed for a share (at once).
#include "tests/fuzz/fuzz_board.h"

using namespace tavlo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return fuzz::start(argc, argv, {14, 5}); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text_of(data, size);
    AppHarness& h = fuzz::board(fuzz::sport_by_length(size));
    SportsTavlo& app = *h.app;
    app.positions.player_formation_transition(text);
    fuzz::settle(h);
    app.positions.set_quick_form(text);
    fuzz::settle(h);
    fuzz::paint(h);
    return 0;
}
