// What another program hands over, as a file on disk: the argument's checks,
// the gate, the read on the file worker and the opened text onto the board.
#include "platform/files/files.h"
#include "tests/fuzz/fuzz_board.h"

using namespace tavlo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return fuzz::start(argc, argv, {14}); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AppHarness& h = fuzz::board(14);
    SportsTavlo& app = *h.app;
    const std::string path = joinPath(documentsDirectory(), "Handed%20over.v2.txt");
    if (!writeBytesNow(path, Bytes(data, data + size))) return 0;
    app.opening.onInvoke(path);
    fuzz::settle(h);
    app.opening.onInvoke("file://" + path);
    fuzz::settle(h);
    fuzz::paint(h);
    return 0;
}
