// Opening and playing a large play on the real sport-14 board: 30 keyframes,
// each with a drawing of its own. The figure is the longest the UI thread is
// busy at a stretch while the play opens (the load, each completion of the
// background decode, each frame with its paint), on average over the opens;
// the counters are the longest of them, the longest and the median playback
// frame, the frames over 4 ms, and the heap the open play holds over the
// empty board.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/board_fixture.h"

namespace {

using namespace tavlo;
using Clock = std::chrono::steady_clock;

double heapMB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

template <class F>
double millis(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A play of 30 keyframes: piece b1 walks, and each keyframe has strokes of its own.
std::string largePlay() {
    bench::RealBoard board;
    auto& app = *board.app;
    for (int k = 0; k < 30; ++k) {
        app.erasing.clear_layers_new();
        for (int s = 0; s < 6; ++s) {
            auto stroke = std::make_shared<Stroke>();
            auto& g = stroke->graphics();
            g.lineStyle(4, s % 2 ? 0x000000 : 0xFF0000);
            const double x0 = 150 + s * 180, y0 = 200 + k * 40;
            g.moveTo(x0, y0);
            for (int i = 1; i <= 40; ++i) g.lineTo(x0 + i * 4, y0 + 300 * std::sin(i * 0.1 + k));
            app.shapeArray.push_back(stroke.get());
            app.myTavlo->addChild(stroke);
            app.size += 1;
        }
        app.myPlayers->getChildByName("b1")->setPosition(-300 + 20 * k, 0);
        app.keyframes.addframe();
    }
    return app.play_string.write_play_form();
}

void BM_OpenLargePlay(benchmark::State& state) {
    const std::string play = largePlay();
    bench::RealBoard board;
    auto& app = *board.app;
    app.transition_delay = 0.25;
    board.frame();
    const double empty = heapMB();
    double held = 0, playbackMax = 0, openMax = 0;
    int slowFrames = 0;
    std::vector<double> playback;
    auto frame = [&] { return millis([&] { board.frame(); }); };
    for (auto _ : state) {
        double longest = millis([&] { app.play_string.load(play); });
        while (board.loop.pendingJobs() > 0) {
            longest = std::max(longest, millis([&] { board.loop.runPending(); }));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        for (int i = 0; i < 3; ++i) longest = std::max(longest, frame());
        state.SetIterationTime(longest / 1000);
        openMax = std::max(openMax, longest);

        app.playback.play_animation();
        for (int i = 0; app.has_played && i < 60 * 60; ++i) {
            const double ms = frame();
            playbackMax = std::max(playbackMax, ms);
            playback.push_back(ms);
            slowFrames += ms > 4;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        held = std::max(held, heapMB() - empty);
    }
    state.counters["open_max_ms"] = openMax;
    state.counters["playback_max_ms"] = playbackMax;
    std::nth_element(playback.begin(), playback.begin() + playback.size() / 2, playback.end());
    state.counters["playback_median_ms"] = playback.empty() ? 0 : playback[playback.size() / 2];
    state.counters["frames_over_4ms"] = slowFrames;
    state.counters["held_MB"] = held;
    state.SetLabel("targets: stall 16 ms, playback frames 4 ms, held 100 MB");
}
BENCHMARK(BM_OpenLargePlay)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

TAVLO_BENCHMARK_MAIN()
