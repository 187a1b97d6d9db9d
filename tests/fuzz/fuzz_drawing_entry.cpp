// A keyframe's drawing entry shown on the drawing layer: the Base64 text as a
// play file carries it, and, led by a byte of 1, raw picture bytes that reach
// the picture decoders through Base64.
#include "platform/image/image.h"
#include "tests/fuzz/fuzz_board.h"

using namespace tavlo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return fuzz::start(argc, argv, {14}); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AppHarness& h = fuzz::board(14);
    SportsTavlo& app = *h.app;
    const bool picture = size > 0 && data[0] == 1;
    const std::string entry = picture ? base64Encode(Bytes(data + 1, data + size)) : fuzz::text_of(data, size);
    app.keyframes.test_ani_doodle_show(entry);
    fuzz::settle(h, 0.1);
    fuzz::paint(h);
    return 0;
}
