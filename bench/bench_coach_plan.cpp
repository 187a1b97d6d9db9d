// A coach plan of ten board images, each with a 300-character Korean note:
// the whole document built in memory, as the plan's worker builds it. The
// counter gives the file's size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/board_fixture.h"
#include "exchange/board_images.h"
#include "exchange/coach_plan.h"
#include "lang/tables.h"
#include "platform/display/display.h"
#include "platform/qt/application.h"
#include "symbols/pieces.h"
#include "symbols/screen.h"

namespace {

using namespace tavlo;

// The real sport-14 board with both teams spread out, drawn as a saved board
// image is: white ground, JPEG at quality 100, decoded again for the plan.
Image board_image(int variant) {
    auto board = make_board(14);
    auto* pieces = board->getChild<Container>("myPlayers");
    pieces->setScale(0.465);
    for (int i = 0; i < 30; ++i) {
        auto* p = pieces->getChildAt(i);
        p->setVisible(true);
        p->setPosition(-400 + (i % 6) * 160 + variant * 7, -700 + (i / 6) * 280);
    }
    auto ground = std::make_shared<Shape>();
    ground->graphics().beginFill(0xFFFFFF);
    ground->graphics().drawRect(BoardImages::left - 1, BoardImages::top - 1, BoardImages::width + 2,
                                BoardImages::height + 2);
    ground->graphics().endFill();
    board->addChildAt(ground, 0);
    const Matrix to_picture{1, 0, 0, 1, -BoardImages::left, -BoardImages::top};
    const Image picture = renderToImage(*board, BoardImages::width, BoardImages::height, to_picture, Quality::Best);
    return decodeImage(encodeJpeg(picture, 100)).value_or(picture);
}

// 300 characters of the Korean table's own texts, blank-separated.
std::string korean_note() {
    std::string note;
    int characters = 0;
    for (const UiTextEntry& entry : korean_table().texts) {
        for (char byte : std::string(entry.text) + " ") {
            const bool starts = (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
            if (starts && characters == 300) return note;
            characters += starts;
            note += byte;
        }
    }
    return note;
}

void BM_CoachPlanTenKoreanPages(benchmark::State& state) {
    std::vector<CoachPlan::Picture> images;
    for (int i = 0; i < 10; ++i) images.push_back({"Play " + std::to_string(i) + ".jpg", board_image(i)});
    const std::vector<std::string> notes(10, korean_note());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto pdf = CoachPlan::make_document(images, notes, true, "ko");
        if (!pdf) {
            state.SkipWithError("the plan was not built");
            return;
        }
        bytes = pdf->bytes.size();
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(BM_CoachPlanTenKoreanPages)->Unit(benchmark::kMillisecond);

}  // namespace

TAVLO_BENCHMARK_MAIN()
