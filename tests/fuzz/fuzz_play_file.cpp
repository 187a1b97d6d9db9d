// A shared play file and a stored play string onto the boards of sports 14
// and 5: the opened-file checks (parts, sport number), then the load steps
// (keyframes, letters, objects section, pylons, drawings, layout). A text that
// names one of the two sports goes to that sport's board; one that names
// neither (a stored play, another sport's file, most of what the fuzzer
// makes) to the board its length picks.
#include "tests/fuzz/fuzz_board.h"

using namespace tavlo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return fuzz::start(argc, argv, {14, 5}); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text_of(data, size);
    const int named = shared_file_sport(text);
    const int sport = named == 14 || named == 5 ? named : fuzz::sport_by_length(size);
    AppHarness& h = fuzz::board(sport);
    SportsTavlo& app = *h.app;
    app.istransform = true;  // let a layout in
    app.opening.handle_external_list(text);
    fuzz::settle(h);
    // The plays database's road, without checks; a text the file's road has
    // loaded would only be loaded again.
    if (check_shared_file(text, sport) != SharedFile::Load) {
        app.play_string.load(text);
        fuzz::settle(h);
    }
    fuzz::paint(h);
    return 0;
}
