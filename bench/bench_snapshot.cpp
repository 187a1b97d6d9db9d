// A drawing-layer snapshot: the 1440 by 1524 layer rendered into a transparent
// picture at best quality and encoded as PNG, as a keyframe capture does; and
// a whole keyframe capture on the real board.
#include "bench/board_fixture.h"

namespace {

std::shared_ptr<tavlo::Container> drawingLayer() {
    auto layer = std::make_shared<tavlo::Container>();
    for (int s = 0; s < 40; ++s) {
        auto stroke = std::make_shared<tavlo::Shape>();
        auto& g = stroke->graphics();
        g.lineStyle(3 + s % 5, s % 2 ? 0x000000 : 0xFF0000);
        double x0 = 100 + (s % 8) * 160, y0 = 120 + (s / 8) * 280;
        g.moveTo(x0, y0);
        for (int k = 1; k <= 80; ++k) g.lineTo(x0 + k * 2, y0 + 50 * std::sin(k * 0.15));
        layer->addChild(stroke);
    }
    return layer;
}

}  // namespace

static void BM_SnapshotRender(benchmark::State& state) {
    auto layer = drawingLayer();
    for (auto _ : state) benchmark::DoNotOptimize(tavlo::renderToImage(*layer, 1440, 1524, {}, tavlo::Quality::Best));
}
BENCHMARK(BM_SnapshotRender)->Unit(benchmark::kMillisecond);

static void BM_SnapshotRenderAndPng(benchmark::State& state) {
    auto layer = drawingLayer();
    size_t bytes = 0;
    for (auto _ : state) {
        auto image = tavlo::renderToImage(*layer, 1440, 1524, {}, tavlo::Quality::Best);
        bytes = tavlo::encodePng(image).size();
    }
    state.counters["png_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_SnapshotRenderAndPng)->Unit(benchmark::kMillisecond);

// Adding a keyframe on the real board with 40 strokes, 10 labels and a
// keyframe picture: the positions, the snapshot, its PNG and Base64, all on
// the UI thread.
static void BM_KeyframeCapture(benchmark::State& state) {
    bench::RealBoard board;
    board.dress();
    auto& app = *board.app;
    size_t chars = 0;
    for (auto _ : state) {
        app.keyframes.addframe();
        state.PauseTiming();
        chars = app.ani_doodle_array.back().size();
        app.current_animation_array.pop_back();
        app.ani_doodle_array.pop_back();
        state.ResumeTiming();
    }
    state.counters["base64_kB"] = static_cast<double>(chars) / 1024;
    state.SetLabel("target 8 ms");
}
BENCHMARK(BM_KeyframeCapture)->Unit(benchmark::kMillisecond);

TAVLO_BENCHMARK_MAIN()
