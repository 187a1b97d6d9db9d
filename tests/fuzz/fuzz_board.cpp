#include "tests/fuzz/fuzz_board.h"

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace tavlo::fuzz {

namespace {

std::map<int, std::unique_ptr<AppHarness>>& boards() {
    static auto* all = new std::map<int, std::unique_ptr<AppHarness>>;
    return *all;
}

void check_finite(const DisplayObject& object) {
    for (double v : {object.x(), object.y(), object.scaleX(), object.scaleY(), object.rotation(), object.alpha()})
        if (!std::isfinite(v)) __builtin_trap();
    if (const auto* c = dynamic_cast<const Container*>(&object))
        for (int i = 0; i < c->numChildren(); ++i) check_finite(*c->getChildAt(i));
}

}  // namespace

AppHarness& board(int sport) {
    std::unique_ptr<AppHarness>& h = boards()[sport];
    if (!h) {
        h = std::make_unique<AppHarness>(sport);
        h->start();
        // Few frames per second: every tween still ends, in far fewer steps.
        h->loop.setFrameRate(5);
        // Every frame of every move, not only where it ends.
        h->loop.addFrameListener([stage = h->stage](double) { check_finite(*stage); });
        // Registered after the first board, so that the boards (and their
        // temporary folders) go before anything they were built on.
        static const bool cleanup = std::atexit([] { boards().clear(); }) == 0;
        (void)cleanup;
    }
    h->dialogs.clear();
    return *h;
}

void settle(AppHarness& h, double seconds) {
    h.drain();
    h.advance(seconds);
    h.drain();
    check_finite(*h.stage);
    h.snapshot();  // and the painter gets whatever the board holds now
}

}  // namespace tavlo::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv);  // lives as long as the process
    return 0;
}
