// Thirty pieces dragged by thirty fingers on the real sport-14 board: each
// frame moves every finger, runs the frame and paints the stage. Reported per
// frame, with and without the paint, so the cost of dragging itself shows.
#include <string>

#include "bench/board_fixture.h"

namespace {

using namespace tavlo;

// The players tool with both full teams spread over the field, below the
// sub-menu strip, each piece under a finger.
struct Board : bench::RealBoard {
    Board() {
        app->touch.remove_multitouch_listeners();
        for (Container* layer : {app->myTavlo, app->myText}) {
            layer->setMouseEnabled(false);
            layer->setMouseChildren(false);
        }
        app->myPlay->setMouseChildren(true);
        app->myPlayers->setMouseEnabled(true);
        app->myPlayers->setMouseChildren(true);
        app->stage.addEventListener(EventType::TouchEnd, &app->touch, &Touch::handleTouch_End);
        for (int i = 0; i < 30; ++i) fingers[i] = app->myPlayers->getChildAt(i)->localToGlobal({0, 0});
    }
    void press() {
        for (int i = 0; i < 30; ++i) stage->touchBegin(i + 1, fingers[i].x, fingers[i].y, i == 0);
    }
    void release() {
        for (int i = 0; i < 30; ++i) stage->touchEnd(i + 1, fingers[i].x, fingers[i].y, i == 0);
    }
    // Every finger a little further round a small circle.
    void move(int frame) {
        const double dx = (frame % 8 < 4 ? 3 : -3), dy = (frame % 4 < 2 ? 2 : -2);
        for (int i = 0; i < 30; ++i) {
            fingers[i].x += dx;
            fingers[i].y += dy;
            stage->touchMove(i + 1, fingers[i].x, fingers[i].y, i == 0);
        }
    }

    Point fingers[30];
};

void BM_DragThirtyPieces(benchmark::State& state) {
    const bool paint = state.range(0) != 0;
    Board board;
    board.press();
    if (board.app->obj_array.size() != 30) {
        state.SkipWithError(("only " + std::to_string(board.app->obj_array.size()) + " fingers took a piece").c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        board.move(frame++);
        if (paint) board.frame();
        else board.loop.advance(1.0 / 60);
    }
    board.release();
    state.SetLabel(paint ? "moves, frame and paint" : "moves and frame");
}
BENCHMARK(BM_DragThirtyPieces)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same frame painted with nobody touching, for comparison.
void BM_StillBoard(benchmark::State& state) {
    Board board;
    for (auto _ : state) board.frame();
}
BENCHMARK(BM_StillBoard)->Unit(benchmark::kMillisecond);

}  // namespace

TAVLO_BENCHMARK_MAIN()
