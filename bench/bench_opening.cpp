// Opening a shared play file with many pylons on the real sport-14 board: every
// complete pair of the pylons part becomes a pylon, and the next file replaces
// them all; a file over the cap is refused. Reported per file opened.
#include <benchmark/benchmark.h>

#include "bench/board_fixture.h"
#include "platform/qt/application.h"

namespace {

using namespace tavlo;

// A one-keyframe play of the board, its pylons part holding `pylons` pairs
// spread over the field, as the text of a shared file.
std::string file_with_pylons(SportsTavlo& app, int pylons) {
    app.keyframes.addframe();
    app.keyframes.addframe();
    const std::string play = app.sharing.share_current_animation();
    const std::size_t flags_end = play.find('~');
    const std::size_t pylons_end = play.find('~', flags_end + 1);
    std::string part;
    for (int i = 0; i < pylons; ++i) {
        if (i) part += ',';
        part += std::to_string(-450 + (i * 37) % 900) + "," + std::to_string(-700 + (i * 53) % 1400);
    }
    return play.substr(0, flags_end + 1) + part + play.substr(pylons_end) + "*" + std::to_string(app.sport);
}

void BM_OpenFileWithPylons(benchmark::State& state) {
    bench::AppBoard board;
    SportsTavlo& app = *board.app;
    const std::string text = file_with_pylons(app, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        app.opening.handle_external_list(text);
        benchmark::DoNotOptimize(app.pylonArray.size());
    }
    const auto asked = static_cast<std::size_t>(state.range(0));
    if (app.pylonArray.size() != (asked <= PlayString::max_pylons ? asked : 0))
        state.SkipWithError(("placed " + std::to_string(app.pylonArray.size()) + " pylons").c_str());
    board.loop.advance(1);
}
BENCHMARK(BM_OpenFileWithPylons)->Arg(10)->Arg(1000)->Arg(10000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace

TAVLO_BENCHMARK_MAIN()
