#pragma once
// The app with the draw tool chosen, and strokes drawn by touches on the stage.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/app_harness.h"

namespace tavlo {

using Cmd = Graphics::Command;

class DrawTest : public ::testing::Test {
protected:
    DrawTest() : app(h.start()) {
        h.advance(1);
        tap("color1/doodle_select");
        h.advance(1);
    }

    Point middle(const std::string& path) {
        Rect r = h.at(path).getBounds(h.stage.get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tap(const std::string& path) {
        Point p = middle(path);
        h.tap(p.x, p.y);
    }
    void tool(const char* button) {
        tap(std::string("tab_sub/tabs/tool_sub/") + button);
        h.advance(1);
    }
    // Stage point of a drawing-layer point.
    Point onStage(Point layer) const { return app.myTavlo->localToGlobal(layer); }
    // A press at the first layer point, a move to each further one, and the
    // release at `release` (the last point when not given).
    void stroke(const std::vector<Point>& points, std::optional<Point> release = {}) {
        Point s = onStage(points.front());
        h.stage->touchBegin(0, s.x, s.y, true);
        for (std::size_t i = 1; i < points.size(); ++i) {
            Point m = onStage(points[i]);
            h.stage->touchMove(0, m.x, m.y, true);
        }
        Point e = onStage(release.value_or(points.back()));
        h.stage->touchEnd(0, e.x, e.y, true);
        h.drain();
    }
    Stroke& newest() { return *dynamic_cast<Stroke*>(app.shapeArray.back()); }
    static std::vector<Cmd> drawn(const Stroke& s, Cmd::Kind kind) {
        std::vector<Cmd> out;
        for (const Cmd& c : s.graphics().commands())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    static Point at(const Cmd& c) { return {c.v[0], c.v[1]}; }

    AppHarness h;
    SportsTavlo& app;
};

constexpr Point C{720, 762};  // the board's centre in the layer

}  // namespace tavlo
