/*
 * Builds two scenes to paint and a main to run the benchmarks on them. board() puts its stage
 * together from fieldLines() and figure() alone, so it runs no app code, while RealBoard starts
 * from the stage, app and loop of its AppBoard base and changes them in place. A RealBoard can be
 * painted as soon as it is constructed; dress() adds load on top, and frame() steps the loop
 * before it paints. Places, colours and letters come from loop counters, so repeated runs build
 * the same scene.
 */
#pragma once
// Boards for the benchmarks. board(): a stage shaped like the finished board, a
// field of vector lines, 30 player figures with letters, 8 balls and referees,
// 40 freehand strokes and one full-size transparent drawing snapshot.
// RealBoard: the real main object on sport 14 at 1080 by 1920, with both teams
// and the pool shown; dress() adds 40 strokes, 10 labels and a keyframe picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/sports_tavlo.h"
#include "bench/app_board.h"
#include "platform/device/device.h"
#include "platform/dialogs/dialogs.h"
#include "platform/display/display.h"
#include "platform/loop/loop.h"
#include "platform/permissions/permissions.h"
#include "platform/qt/application.h"

// The main of a benchmark program: the headless platform, then the benchmarks.
#define TAVLO_BENCHMARK_MAIN()                             \
    int main(int argc, char** argv) {                      \
        tavlo::HeadlessPlatform platform(argc, argv);      \
        benchmark::Initialize(&argc, argv);                \
        benchmark::RunSpecifiedBenchmarks();               \
        return 0;                                          \
    }

namespace bench {

using namespace tavlo;

inline std::shared_ptr<Shape> fieldLines() {
    auto s = std::make_shared<Shape>();
    auto& g = s->graphics();
    g.beginFill(0x2E8B3A);
    g.drawRect(-500, -900, 1000, 1800);
    g.endFill();
    // A stripe of 90 starts every 180 units, so half the field keeps the base green: i = 0 covers
    // -900 to -810, i = 9 covers 720 to 810.
    for (int i = 0; i < 10; ++i) {  // mowing stripes
        g.beginFill(0x33963F, 0.6);
        g.drawRect(-500, -900 + i * 180, 1000, 90);
        g.endFill();
    }
    // The fill is closed by now, so the markings below are outlines and leave the stripes visible.
    g.lineStyle(4, 0xFFFFFF);
    g.drawRect(-480, -880, 960, 1760);
    g.moveTo(-480, 0);
    g.lineTo(480, 0);
    g.drawCircle(0, 0, 120);
    // Both ends come from one body. For side 1 the larger box runs from 620 to 880, for side -1
    // from -880 to -620; the control point at 520 bends the arc towards the middle.
    for (int side : {-1, 1}) {
        g.drawRect(-260, side > 0 ? 880 - 260 : -880, 520, 260);
        g.drawRect(-120, side > 0 ? 880 - 90 : -880, 240, 90);
        g.moveTo(-90, side * 600);
        g.curveTo(0, side * 520, 90, side * 600);
    }
    return s;
}

// The figure is centred on its own origin, so setPosition() places its middle. The glow is there
// as a stopped clip with alpha 0, and its halo of radius 46 would reach 14 units beyond the body
// of 32.
inline std::shared_ptr<Container> figure(std::uint32_t color, const std::string& letter) {
    auto c = std::make_shared<Container>();
    auto glow = std::make_shared<Clip>(20);
    auto halo = std::make_shared<Shape>();
    halo->graphics().beginFill(0xFFFF99, 0.5);
    halo->graphics().drawCircle(0, 0, 46);
    glow->addChild(halo);
    glow->setAlpha(0);
    glow->stop();
    auto body = std::make_shared<Shape>();
    body->graphics().beginFill(color);
    body->graphics().drawCircle(0, 0, 32);
    body->graphics().endFill();
    body->graphics().beginFill(0xFFFFFF, 0.25);
    body->graphics().drawEllipse(-22, -28, 44, 24);
    auto outline = std::make_shared<Shape>();
    outline->graphics().lineStyle(3, 0x111111);
    outline->graphics().drawCircle(0, 0, 32);
    auto text = std::make_shared<TextField>();
    TextFormat f;
    f.size = 30;
    f.color = 0xFFFFFF;
    f.bold = true;
    f.align = TextAlign::Center;
    text->setFormat(f);
    text->setBoxSize(64, 40);
    text->setPosition(-32, -20);
    text->setText(letter);
    // The casts give the braced list a single element type, without which the range-for would not
    // compile.
    for (auto* child : {static_cast<DisplayObject*>(glow.get()), static_cast<DisplayObject*>(body.get()),
                        static_cast<DisplayObject*>(outline.get()), static_cast<DisplayObject*>(text.get())})
        child->setMouseEnabled(false);
    c->addChild(glow);
    c->addChild(body);
    c->addChild(outline);
    c->addChild(text);
    return c;
}

inline std::shared_ptr<Stage> board() {
    auto stage = std::make_shared<Stage>(1080, 1920);
    // The origin of play lies in the middle of the 1080 by 1920 stage, so what is added to it has
    // coordinates on both sides of zero.
    auto play = std::make_shared<Container>();
    play->setPosition(540, 960);
    play->setScale(1.0);
    play->addChild(fieldLines());
    auto pieces = std::make_shared<Container>();
    // Six columns by five rows, from (-420, -750) to (430, 570). The colour changes at i = 15,
    // where the letters start again at 1, so the third row holds three figures of each colour.
    for (int i = 0; i < 30; ++i) {
        auto f = figure(i < 15 ? 0xD32F2F : 0x1E4FA0, std::to_string(i % 15 + 1));
        f->setPosition(-420 + (i % 6) * 170, -750 + (i / 6) * 330);
        f->setScale(1.0);
        pieces->addChild(f);
    }
    for (int i = 0; i < 8; ++i) {
        auto ball = std::make_shared<Shape>();
        ball->graphics().lineStyle(2, 0x000000);
        ball->graphics().beginFill(i < 5 ? 0xFFFFFF : 0xFFEB3B);
        ball->graphics().drawCircle(0, 0, 18);
        ball->setPosition(-350 + i * 100, 820);
        pieces->addChild(ball);
    }
    play->addChild(pieces);
    auto drawing = std::make_shared<Container>();
    drawing->setPosition(-720, -762);
    for (int s = 0; s < 40; ++s) {
        auto stroke = std::make_shared<Shape>();
        auto& g = stroke->graphics();
        g.lineStyle(6, s % 2 ? 0x000000 : 0xFF0000);
        // Eight columns by five rows. A stroke has 60 segments and is 150 long with columns 130
        // apart, so neighbours overlap by 20.
        double x0 = 200 + (s % 8) * 130, y0 = 150 + (s / 8) * 260;
        g.moveTo(x0, y0);
        for (int k = 1; k <= 60; ++k) g.lineTo(x0 + k * 2.5, y0 + 40 * std::sin(k * 0.2));
        drawing->addChild(stroke);
    }
    play->addChild(drawing);
    Image snapshot(1440, 1524);
    auto overlay = std::make_shared<Bitmap>(snapshot, true);
    // The same offset as the drawing, half of 1440 by 1524, which centres the picture on the
    // origin of play.
    overlay->setPosition(-720, -762);
    overlay->setAlpha(0.3);
    play->addChild(overlay);
    stage->addChild(play);
    return stage;
}

struct RealBoard : AppBoard {
    RealBoard() : AppBoard(14) {
        stage->setQuality(Quality::Low);
        for (int i = 0; i < 30; ++i) {
            // Players are taken by child index, not by name, so myPlayers must hold at least
            // thirty children.
            DisplayObject* p = app->myPlayers->getChildAt(i);
            p->setVisible(true);
            p->setPosition(-400 + (i % 6) * 160, -520 + (i / 6) * 300);
        }
    }
    RealBoard(const RealBoard&) = delete;
    RealBoard& operator=(const RealBoard&) = delete;

    // 40 freehand strokes over the drawing area, 10 labels, and the keyframe
    // picture a capture of them leaves.
    void dress() {
        for (int s = 0; s < 40; ++s) {
            auto stroke = std::make_shared<Stroke>();
            auto& g = stroke->graphics();
            g.lineStyle(3 + s % 4, s % 2 ? 0x000000 : 0xFF0000);
            const double x0 = 200 + (s % 8) * 130, y0 = 150 + (s / 8) * 260;
            g.moveTo(x0, y0);
            for (int k = 1; k <= 60; ++k) g.lineTo(x0 + k * 2.5, y0 + 40 * std::sin(k * 0.2));
            app->shapeArray.push_back(stroke.get());
            // shapeArray gets only a raw pointer; the shared pointer handed to myTavlo is what
            // keeps the stroke alive after this pass of the loop.
            app->myTavlo->addChild(stroke);
            app->size += 1;
        }
        for (int i = 0; i < 10; ++i) {
            // add_text_position() takes no arguments, so the place and the text are set in the app
            // before each call.
            app->labels.coordX = 300 + (i % 5) * 200;
            app->labels.coordY = 300 + (i / 5) * 700;
            app->global_text_input = "Label " + std::to_string(i + 1);
            app->labels.add_text_position();
        }
        if (auto picture = decodeImage(base64Decode(app->keyframes.test_ani_doodle())))
            app->keyframes.loadComplete_doodle(*picture);
        loop.advance(1.0 / 60);
    }

    // One frame of the loop, then the stage painted into `target`.
    void frame() {
        loop.advance(1.0 / 60);
        stage->paintInto(target);
        // Using the middle pixel keeps the compiler from dropping the painting as work without a
        // result.
        benchmark::DoNotOptimize(target.pixel(540, 960));
    }

    // Kept as a member so that frame() does not allocate a new image each time.
    Image target{1080, 1920};
};

}  // namespace bench
