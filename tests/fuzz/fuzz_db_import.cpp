// A database file handed over for import: the copy through the gate over the
// plays database, the reopening and the reading of its rows into the list,
// then opening the first play of it.
#include "platform/files/files.h"
#include "tests/fuzz/fuzz_board.h"

using namespace tavlo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return fuzz::start(argc, argv, {14}); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AppHarness& h = fuzz::board(14);
    SportsTavlo& app = *h.app;
    const std::string folder = joinPath(documentsDirectory(), app.create_sport_folder);
    createFolder(folder);
    const std::string path = joinPath(folder, "handed.db");
    if (!writeBytesNow(path, Bytes(data, data + size))) return 0;
    app.db_transfer.offer_import(path);
    h.dialogs.answer(101, "0");
    h.drain();
    if (h.dialogs.isOpen(106)) {
        h.dialogs.answer(106, "1");
        fuzz::settle(h, 0.1);
    }
    if (!app.animation_array.empty()) {
        app.play_string.handle_animated_list(0);
        fuzz::settle(h);
    }
    fuzz::paint(h);
    return 0;
}
