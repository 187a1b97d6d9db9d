// Time to paint one frame of a full board at the stage's two qualities.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "bench/board_fixture.h"
#include "platform/display/canvas_impl.h"

static void BM_FullBoardFrame(benchmark::State& state) {
    auto stage = bench::board();
    stage->setQuality(state.range(0) ? tavlo::Quality::Best : tavlo::Quality::Low);
    QImage target(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::black);
        QPainter p(&target);
        tavlo::paintStage(*stage, p);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(state.range(0) ? "best" : "low");
}
BENCHMARK(BM_FullBoardFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
