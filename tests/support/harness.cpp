/*
 * Turns gestures into touch events on the stage and runs the loop after them, so posted effects
 * have happened when a call returns.
 */
#include "tests/support/harness.h"

namespace tavlo {

Harness::Harness(double width, double height) : stage(std::make_shared<Stage>(width, height)) {
    device.setStageSize(static_cast<int>(width), static_cast<int>(height));
    loop.addFrameListener([this](double dt) { stage->advanceFrame(dt); });
}

// Drained here because the members that waiting tasks may use are all still alive.
Harness::~Harness() { loop.drain(); }

void Harness::tap(double x, double y, int touchId) {
    stage->touchBegin(touchId, x, y, true);
    stage->touchEnd(touchId, x, y, true);
    loop.runPending();
}

void Harness::drag(double x0, double y0, double x1, double y1, int steps, int touchId) {
    stage->touchBegin(touchId, x0, y0, true);
    for (int i = 1; i <= steps; ++i) {
        // With 8 steps t goes from 0.125 to 1, so the last move lands exactly on the end point.
        double t = static_cast<double>(i) / steps;
        stage->touchMove(touchId, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, true);
        loop.advance(1.0 / loop.frameRate());
    }
    stage->touchEnd(touchId, x1, y1, true);
    loop.runPending();
}

}  // namespace tavlo
