// Pinch and turn of the whole real board (sport 14 at 1080 by 1920, both teams
// and the pool, 40 strokes, 10 labels and a keyframe picture): each frame the
// fingers spread or close a little and turn the board, then the frame runs and
// the stage is painted. Also the first frame after the fingers stop, which
// draws the board sharp again.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "bench/board_fixture.h"

namespace {

using namespace tavlo;

// The gesture's step of a frame, as the fingers report it: about the board's
// centre, in and out again, and turning.
void gestureStep(bench::RealBoard& board, int frame) {
    TransformReport r;
    r.scale = frame % 40 < 20 ? 1.012 : 1 / 1.012;
    r.rotation = frame % 80 < 40 ? 0.8 : -0.8;
    const Point centre = board.app->myPlay->localToGlobal({0, 0});
    r.stageX = centre.x;
    r.stageY = centre.y;
    board.app->touch.onGesture(r);
}

void BM_PinchTurnBoard(benchmark::State& state) {
    bench::RealBoard board;
    board.dress();
    gestureStep(board, 0);
    board.frame();
    int frame = 1;
    for (auto _ : state) {
        gestureStep(board, frame++);
        board.frame();
    }
    state.SetLabel("target 4 ms");
}
BENCHMARK(BM_PinchTurnBoard)->Unit(benchmark::kMillisecond);

// A few frames of the gesture, then the frame after the fingers stopped; the
// counter is how many frames at 60 per second later the last large picture
// (field, lines, panel, keyframe drawing) made in the background shows.
void BM_PinchTurnSettle(benchmark::State& state) {
    bench::RealBoard board;
    board.dress();
    int frame = 0;
    double later = 0, most = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 4; ++i) {
            gestureStep(board, frame++);
            board.frame();
        }
        board.app->touch.onGestureEND({});
        state.ResumeTiming();
        board.frame();
        state.PauseTiming();
        int n = 0;
        for (; board.loop.pendingJobs() > 0 && n < 60; ++n) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            board.frame();
        }
        later += n;
        most = std::max(most, double(n));
        state.ResumeTiming();
    }
    state.counters["large_pictures_after_frames"] = later / std::max<double>(1, double(state.iterations()));
    state.counters["at_most"] = most;
    state.SetLabel("every picture under a million pixels sharp in this frame");
}
BENCHMARK(BM_PinchTurnSettle)->Unit(benchmark::kMillisecond);

}  // namespace

TAVLO_BENCHMARK_MAIN()
