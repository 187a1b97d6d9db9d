// Time to paint one frame of a full board at the stage's two qualities.
#include "bench/board_fixture.h"
#include "symbols/pieces.h"
#include "symbols/screen.h"

static void BM_FullBoardFrame(benchmark::State& state) {
    auto stage = bench::board();
    stage->setQuality(state.range(0) ? tavlo::Quality::Best : tavlo::Quality::Low);
    tavlo::Image target(1080, 1920);
    for (auto _ : state) {
        stage->paintInto(target);
        benchmark::DoNotOptimize(target.pixel(540, 960));
    }
    state.SetLabel(state.range(0) ? "best" : "low");
}
BENCHMARK(BM_FullBoardFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The real board artwork of sport 14 with both full teams and the pool shown,
// laid out as start-up lays it out on a 1080 by 1920 screen.
static void BM_RealBoardFrame(benchmark::State& state) {
    auto stage = std::make_shared<tavlo::Stage>(1080, 1920);
    auto board = tavlo::make_board(14);
    auto* pieces = board->getChild<tavlo::Container>("myPlayers");
    pieces->setScale(0.465);
    for (int i = 0; i < 30; ++i) {
        auto* p = pieces->getChildAt(i);
        p->setVisible(true);
        p->setPosition(-400 + (i % 6) * 160, -800 + (i / 6) * 320);
    }
    for (int i = 0; i < 8; ++i) {
        auto piece = tavlo::make_symbol(i < 5 ? "fhball" : "ref", 14);
        piece->setPosition(-300 + i * 80, 900);
        pieces->addChild(piece);
    }
    board->setScale(1080.0 / 480);
    board->setPosition(540, 990);
    stage->addChild(board);
    stage->addChild(tavlo::make_tab_sub());
    stage->addChild(tavlo::make_toolbar());
    stage->setQuality(tavlo::Quality::Low);
    tavlo::Image target(1080, 1920);
    for (auto _ : state) {
        stage->paintInto(target);
        benchmark::DoNotOptimize(target.pixel(540, 960));
    }
}
BENCHMARK(BM_RealBoardFrame)->Unit(benchmark::kMillisecond);

TAVLO_BENCHMARK_MAIN()
