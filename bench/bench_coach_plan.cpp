// Coach plans: ten board images, each with a 300-character Korean note, the
// whole document built in memory as the plan's worker builds it (the counter
// gives the file's size); and ten phone photos in the sport folder made into
// a plan by the real main object, from the choice to the written file (the
// counter gives the memory it took at its peak above what the program held
// before).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/sports_tavlo.h"
#include "bench/app_board.h"
#include "bench/board_fixture.h"
#include "bench/memory.h"
#include "exchange/board_images.h"
#include "exchange/coach_plan.h"
#include "lang/tables.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "platform/image/image_impl.h"
#include "platform/qt/application.h"
#include "symbols/pieces.h"
#include "symbols/screen.h"

// After the app's headers: Qt's keywords (emit) clash with their names.
#include <QImage>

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

// A phone's photo of 6000 x 4000 as its camera saves it: light falling across
// a scene, with the sensor's grain, JPEG at quality 90 (about 12 MB).
Bytes phone_photo() {
    QImage photo(6000, 4000, QImage::Format_RGB32);
    std::mt19937 random(11);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = static_cast<int>(random() % 48) - 24;
            auto channel = [&](int base) { return std::clamp(base + grain, 0, 255); };
            row[x] = qRgb(channel(x * 200 / 6000 + 30), channel(y * 180 / 4000 + 40), channel(((x + y) / 40) % 200));
        }
    }
    return encodeJpeg(wrapQImage(std::move(photo)), 90);
}

void BM_CoachPlanTenPhotos(benchmark::State& state) {
    bench::AppBoard board;
    SportsTavlo& app = *board.app;
    const Bytes photo = phone_photo();
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) {
        names.push_back("Photo " + std::to_string(i) + ".jpg");
        if (!writeBytesNow(joinPath(app.sport_folder(), names.back()), photo)) {
            state.SkipWithError("the photos could not be written");
            return;
        }
    }
    app.isNote = false;
    app.global_text_input = "Photos";
    app.selectedArray = names;
    double peak = 0;
    for (auto _ : state) {
        // What the program holds now, with what it freed given back.
        state.PauseTiming();
        malloc_trim(0);
        const double before = bench::residentMb("VmRSS");
        bench::resetPeak();
        const int shared = board.share.files;
        state.ResumeTiming();
        app.coach_plan.loadPDF(names);
        board.loop.drain();
        if (board.share.files != shared + 1) {
            state.SkipWithError("the plan was not made");
            return;
        }
        peak = std::max(peak, bench::residentMb("VmHWM") - before);
    }
    state.counters["peak_MB"] = peak;
    state.counters["photo_MB"] = static_cast<double>(photo.size()) / (1024 * 1024);
}
BENCHMARK(BM_CoachPlanTenPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

TAVLO_BENCHMARK_MAIN()
