// The settings record as start-up reads it back from the store, and the
// store's own file as a previous run (or anyone) left it.
#include "app/settings.h"
#include "platform/files/files.h"
#include "platform/store/store.h"
#include "tests/fuzz/fuzz_board.h"

using namespace tavlo;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return fuzz::start(argc, argv, {14}); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AppHarness& h = fuzz::board(14);
    SportsTavlo& app = *h.app;
    {
        Store store(Settings::store_name, app.storage_folder());
        store.set(Settings::record_key, fuzz::text_of(data, size));
        store.flush();
    }
    app.settings.getValue();
    fuzz::settle(h);

    // The same bytes as the store's file.
    const std::string path = Store(Settings::store_name, app.storage_folder()).path();
    if (writeBytesNow(path, Bytes(data, data + size))) {
        app.settings.getValue();
        fuzz::settle(h);
    }
    fuzz::paint(h);
    return 0;
}
