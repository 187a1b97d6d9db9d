#pragma once
// Drawing tools and strokes on the drawing layer.
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/palette.h"
#include "platform/display/display.h"
#include "platform/pen/pen.h"

namespace tavlo {

class SportsTavlo;

// One stroke on the drawing layer: its lines, and at most one end symbol
// above them. It is hit as a whole, by its lines and its end symbol.
class Stroke : public Container {
public:
    Stroke();
    Graphics& graphics() { return lines_->graphics(); }
    const Graphics& graphics() const { return lines_->graphics(); }
    Shape& lines() const { return *lines_; }
    // The arrow head or block end, nullptr when the stroke has none.
    DisplayObject* endSymbol() const;

private:
    Shape* lines_;
};

class Strokes {
public:
    explicit Strokes(SportsTavlo& app);
    ~Strokes();
    Strokes(const Strokes&) = delete;
    Strokes& operator=(const Strokes&) = delete;

    void addDoodleListeners();
    void removeDoodleListeners();

    // Tool selectors.
    void change_doodle(Event&);
    void change_doodle_dashed(Event&);
    void change_doodle_dot(Event&);
    void change_serpent_line(Event&);
    void change_line_tool(Event&);
    void change_doubleline_tool(Event&);
    void change_dashed_line(Event&);
    void change_connected_btn(Event&);
    void change_square(Event&);
    void change_circle(Event&);

    void toggle_arrow(Event&);
    void toggle_block(Event&);
    // The colour chosen in the draw page's colour picker becomes the stroke colour.
    void change_color(Event&);
    void change_line_thickness(Event&);
    void myhandler_change_line_thickness(int row);

    void startShape(Event&);
    void stopShape(Event&);

    // Move handlers, one per tool.
    void drawFreeHand(Event&);
    void drawFreeHanddot(Event&);
    void drawSerpent(Event&);
    void drawLine(Event&);
    void drawdouble_straight(Event&);
    void drawDotLine(Event&);
    void drawconnectedLine(Event&);
    void drawSquare(Event&);
    void drawCircle(Event&);

    void drawSerpentLine(Point from, Point to);
    void drawdoubleLine_straight(Point from, Point to);

    // The draw page's colour picker (opened by its `picker1`).
    SwatchPicker& colour_picker();
    void open_colour_picker(Event&);

    // Drawing state.
    int case_num = 1;
    bool isdoodle = true;
    bool isdotted = false;
    int dash_length = 10;
    int space_length = 8;
    double opacity = 1;
    bool isarrow = false, isblock = false;
    bool drawing = false;
    double oldX = 0, oldY = 0;
    std::vector<double> testX, testY;
    Point m_lastPoint{}, m_currPoint{};
    double m_phase = 0;
    bool m_mouseIsDown = false, m_firstDrawAfterMouseDown = false;

private:
    void toggle_end(bool arrow);
    using MoveHandler = void (Strokes::*)(Event&);
    struct Tool {
        const char* button;
        int case_num;
        bool isdoodle, isdotted;
        int dash_length;  // 0 keeps it
    };
    void select(const Tool& tool);
    Point layerPoint(const Event& e) const;
    Stroke* current() const;
    void styleCurrent(Graphics& g) const;
    // The current stroke's lines, cleared and styled for a fresh draw; nullptr without one.
    Graphics* restartCurrent() const;
    void addEndSymbol(Stroke& stroke, Point end);
    Shape& preview();
    MoveHandler moveHandlerFor(int tool) const;
    DisplayObject* part(const char* name) const;

    SportsTavlo& app;
    std::unique_ptr<DashedPen> pen_;
    std::shared_ptr<Shape> preview_;
    MoveHandler armedMove_ = nullptr;
    std::unique_ptr<SwatchPicker> picker_;
};

}  // namespace tavlo
