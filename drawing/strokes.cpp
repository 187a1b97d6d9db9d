/*
 * Runs the drawing tools: a button picks a tool, a press on the drawing layer makes a Stroke,
 * moves shape it and the release finishes it. select stores the tool's settings; startShape reads
 * them, puts the stroke into the layer and `shapeArray` and listens for moves with the tool's
 * handler; stopShape adds the end symbol, draws what was put off until the release and stops
 * listening. Freehand tools append to their lines, while straight lines, squares and circles are
 * drawn anew from (`oldX`, `oldY`) on each move. `drawing` is true from press to release and
 * guards the move handlers.
 */
#include "drawing/strokes.h"

#include <cmath>
#include <numbers>
#include <string>

#include "app/sports_tavlo.h"
#include "symbols/pieces.h"

namespace tavlo {

namespace {

// In `app.prevX` this value means that there is no connected line to continue.
constexpr double kNoChain = 1000;
constexpr const char* kPage = "tab_sub/tabs/tool_sub/";

// Tags of the function listeners on the page's buttons.
enum : int { button_tags = 500 };

struct ButtonEntry {
    const char* name;
    void (*call)(SportsTavlo&, Event&);
};

// An entry's place gives its listener tag, so adding and removing agree by walking the same table.
// The sixteen entries take tags 500 to 515; the page's own listener has 599, which new entries
// must not reach.
const std::vector<ButtonEntry>& button_entries() {
    static const std::vector<ButtonEntry> entries = {
        {"delete_btn", [](SportsTavlo& a, Event& e) { a.erasing.update_list_doodle(e); }},
        {"doodle", [](SportsTavlo& a, Event& e) { a.strokes.change_doodle(e); }},
        {"serpent_btn", [](SportsTavlo& a, Event& e) { a.strokes.change_serpent_line(e); }},
        {"circle_btn", [](SportsTavlo& a, Event& e) { a.strokes.change_circle(e); }},
        {"square_btn", [](SportsTavlo& a, Event& e) { a.strokes.change_square(e); }},
        {"line_btn", [](SportsTavlo& a, Event& e) { a.strokes.change_line_tool(e); }},
        {"connected_btn", [](SportsTavlo& a, Event& e) { a.strokes.change_connected_btn(e); }},
        {"picker1", [](SportsTavlo& a, Event& e) { a.strokes.open_colour_picker(e); }},
        {"set_line", [](SportsTavlo& a, Event& e) { a.strokes.change_line_thickness(e); }},
        {"doodle_dashed", [](SportsTavlo& a, Event& e) { a.strokes.change_doodle_dashed(e); }},
        {"doodle_dot", [](SportsTavlo& a, Event& e) { a.strokes.change_doodle_dot(e); }},
        {"double_line", [](SportsTavlo& a, Event& e) { a.strokes.change_doubleline_tool(e); }},
        {"dashed_line", [](SportsTavlo& a, Event& e) { a.strokes.change_dashed_line(e); }},
        {"add_arrow", [](SportsTavlo& a, Event& e) { a.strokes.toggle_arrow(e); }},
        {"add_block", [](SportsTavlo& a, Event& e) { a.strokes.toggle_block(e); }},
        {"undo", [](SportsTavlo& a, Event& e) { a.erasing.undo_btn(e); }},
    };
    return entries;
}

double degrees(double dx, double dy) { return std::atan2(dy, dx) * 180 / std::numbers::pi; }

}  // namespace

// --- the stroke --------------------------------------------------------------

Stroke::Stroke() {
    auto lines = std::make_shared<Shape>();
    lines_ = lines.get();
    addChild(lines);
    // Touches on the lines or the end symbol reach the stroke itself.
    setMouseChildren(false);
}

// Relies on the names that addEndSymbol sets; null for a stroke without an arrow head or block
// end.
DisplayObject* Stroke::endSymbol() const {
    for (const auto& c : children())
        if (c.get() != lines_ && (c->name() == "arrowheadg" || c->name() == "blocklinedg")) return c.get();
    return nullptr;
}

// --- listener set --------------------------------------------------------------

Strokes::Strokes(SportsTavlo& app) : app(app) {}

SwatchPicker& Strokes::colour_picker() {
    // Made on first use: the app's top container exists only once it is built.
    if (!picker_)
        picker_ = std::make_unique<SwatchPicker>(*app.root, [this](std::uint32_t) {
            Event e;
            change_color(e);
        });
    return *picker_;
}

// Nothing on the stage may call this object once it is gone. `armedMove_` holds a handler only
// while a stroke runs.
Strokes::~Strokes() {
    app.stage.removeEventListener(EventType::MouseUp, this, &Strokes::stopShape);
    if (armedMove_) app.stage.removeEventListener(EventType::MouseMove, this, armedMove_);
}

DisplayObject* Strokes::part(const char* name) const { return app.find(std::string(kPage) + name); }

void Strokes::addDoodleListeners() {
    const auto& entries = button_entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DisplayObject* button = part(entries[i].name);
        if (!button) continue;
        auto call = entries[i].call;
        SportsTavlo* a = &app;
        button->addEventListener(EventType::Click, this, button_tags + int(i), [a, call](Event& e) { call(*a, e); });
    }
    // The highlights and the width indicator lie over their buttons and take no
    // touches themselves, so a tap on them reaches the page: it belongs to the
    // button beneath.
    if (DisplayObject* page = app.find("tab_sub/tabs/tool_sub"))
        page->addEventListener(EventType::Click, this, button_tags + 99, [this, page](Event& e) {
            // A tap on a button has another target and is handled by the button's own listener.
            // Without this test its action would run twice, and a toggle would switch on and
            // straight off again.
            if (e.target != page) return;
            const auto& all = button_entries();
            for (const ButtonEntry& entry : all) {
                DisplayObject* button = part(entry.name);
                if (button && button->visible() && button->hitTestPoint(e.stageX, e.stageY, false)) {
                    entry.call(app, e);
                    return;
                }
            }
        });
    app.myTavlo->addEventListener(EventType::MouseDown, this, &Strokes::startShape);
    // On the stage, so a release outside the drawing layer ends the stroke too.
    app.stage.addEventListener(EventType::MouseUp, this, &Strokes::stopShape);
}

void Strokes::removeDoodleListeners() {
    const auto& entries = button_entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (DisplayObject* button = part(entries[i].name))
            button->removeEventListener(EventType::Click, this, button_tags + int(i));
    if (DisplayObject* page = app.find("tab_sub/tabs/tool_sub"))
        page->removeEventListener(EventType::Click, this, button_tags + 99);
    app.myTavlo->removeEventListener(EventType::MouseDown, this, &Strokes::startShape);
    app.stage.removeEventListener(EventType::MouseUp, this, &Strokes::stopShape);
    if (picker_) picker_->close();
}

// --- tools ---------------------------------------------------------------------

void Strokes::select(const Tool& tool) {
    case_num = tool.case_num;
    isdoodle = tool.isdoodle;
    isdotted = tool.isdotted;
    // 0 means the tool has no dash length of its own, and the last one is kept.
    if (tool.dash_length) dash_length = tool.dash_length;
    // Each choice of a tool breaks the chain, even choosing the connected line again.
    app.prevX = kNoChain;
    DisplayObject* button = part(tool.button);
    DisplayObject* hl = part("high_light");
    if (button && hl)
        app.tweens.to(*hl, 0.6, {{Prop::X, button->x()}, {Prop::Y, button->y()}}, Ease::StrongEaseOut);
}

void Strokes::change_doodle(Event&) { select({"doodle", 1, true, false, 0}); }
// Dashed and dotted freehand are both tool 8 and differ only in the dash length, 10 against 1.
void Strokes::change_doodle_dashed(Event&) { select({"doodle_dashed", 8, true, true, 10}); }
void Strokes::change_doodle_dot(Event&) { select({"doodle_dot", 8, true, true, 1}); }
void Strokes::change_serpent_line(Event&) { select({"serpent_btn", 9, true, false, 0}); }
void Strokes::change_line_tool(Event&) { select({"line_btn", 2, false, false, 0}); }
void Strokes::change_doubleline_tool(Event&) { select({"double_line", 11, false, false, 0}); }
void Strokes::change_dashed_line(Event&) { select({"dashed_line", 6, false, true, 10}); }
void Strokes::change_connected_btn(Event&) { select({"connected_btn", 5, false, false, 0}); }
void Strokes::change_square(Event&) { select({"square_btn", 3, false, false, 0}); }
void Strokes::change_circle(Event&) { select({"circle_btn", 4, false, false, 0}); }

// Arrow heads and block ends switch each other off; a second tap switches one off.
void Strokes::toggle_end(bool arrow) {
    // The toggles leave at most one of the two flags on. Switching one off can therefore return
    // early, as the other is off already.
    bool& mine = arrow ? isarrow : isblock;
    bool& other = arrow ? isblock : isarrow;
    DisplayObject* mine_hl = part(arrow ? "arrow_hl" : "block_hl");
    DisplayObject* other_hl = part(arrow ? "block_hl" : "arrow_hl");
    mine = !mine;
    if (mine_hl) mine_hl->setVisible(mine);
    if (!mine) return;
    other = false;
    if (other_hl) other_hl->setVisible(false);
}

void Strokes::toggle_arrow(Event&) { toggle_end(true); }
void Strokes::toggle_block(Event&) { toggle_end(false); }

void Strokes::open_colour_picker(Event&) {
    DisplayObject* button = part("picker1");
    if (!button) return;
    const double side = app.color1 && app.color1->getChildByName("marker_select")
                            ? app.color1->getChildByName("marker_select")->getBounds(&app.stage).width
                            : 48;
    colour_picker().open(*button, side);
}

void Strokes::change_color(Event&) { app.current_color = colour_picker().selectedColor(); }

void Strokes::change_line_thickness(Event&) {
    PickerColumn column;
    // The rows run from 0 to 10, so a row's place is the width itself and `current_line` can serve
    // as the selected row.
    for (int i = 0; i <= 10; ++i) column.rows.push_back(std::to_string(i));
    column.selected = app.current_line;
    app.dialogs.picker(app.ui.get("line_thickness_text"), {column}, {app.ui.get("answer_ok")},
                       [this](int, const std::vector<int>& rows) {
                           myhandler_change_line_thickness(rows.empty() ? -1 : rows.front());
                       });
}

void Strokes::myhandler_change_line_thickness(int row) {
    if (row < 0 || row > 10) return;
    app.current_line = row;
    // Wider lines get wider gaps: width 5 gives 8, width 6 gives 15. The pen is given the value
    // when it is made, so a change counts from the next press.
    space_length = row >= 6 ? 15 : 8;
    if (auto* field = dynamic_cast<TextField*>(part("line_thick"))) field->setText(std::to_string(row));
}

// --- press, moves, release -----------------------------------------------------

Point Strokes::layerPoint(const Event& e) const { return app.myTavlo->globalToLocal({e.stageX, e.stageY}); }

Stroke* Strokes::current() const {
    return app.shapeArray.empty() ? nullptr : dynamic_cast<Stroke*>(app.shapeArray.back());
}

void Strokes::styleCurrent(Graphics& g) const { g.lineStyle(app.current_line, app.current_color, opacity); }

Shape& Strokes::preview() {
    if (!preview_) {
        preview_ = std::make_shared<Shape>();
        preview_->setMouseEnabled(false);
    }
    return *preview_;
}

Strokes::MoveHandler Strokes::moveHandlerFor(int tool) const {
    switch (tool) {
    case 1: return &Strokes::drawFreeHand;
    case 8: return &Strokes::drawFreeHanddot;
    case 9: return &Strokes::drawSerpent;
    case 2: return &Strokes::drawLine;
    case 11: return &Strokes::drawdouble_straight;
    case 6: return &Strokes::drawDotLine;
    case 5: return &Strokes::drawconnectedLine;
    case 3: return &Strokes::drawSquare;
    case 4: return &Strokes::drawCircle;
    default: return nullptr;
    }
}

void Strokes::startShape(Event& e) {
    // One stroke at a time: a press that arrives while one runs ends it first.
    if (drawing) stopShape(e);
    const Point p = layerPoint(e);
    testX.clear();
    testY.clear();

    auto stroke = std::make_shared<Stroke>();
    // The pen is bound to this stroke's lines, so each stroke needs a new one.
    pen_ = std::make_unique<DashedPen>(stroke->graphics(), dash_length, space_length);
    pen_->lineStyle(app.current_line, app.current_color, opacity);
    // List and layer grow in the same order, which keeps the stroke at place k as child k + 1 for
    // the eraser.
    app.shapeArray.push_back(stroke.get());
    app.myTavlo->addChild(stroke);

    // The preview of the dashed and double lines lies under the stroke's lines
    // until the release draws the real thing.
    Shape& surface = preview();
    surface.graphics().clear();
    styleCurrent(surface.graphics());
    surface.graphics().moveTo(p.x, p.y);
    if (case_num == 6 || case_num == 11) stroke->addChildAt(preview_, 0);

    if (isdotted) {
        pen_->moveTo(p.x, p.y);
    } else {
        styleCurrent(stroke->graphics());
        stroke->graphics().moveTo(p.x, p.y);
    }

    oldX = p.x;
    oldY = p.y;
    // A connected line starts where the last one ended, wherever the press falls: after a line
    // from (100, 100) to (200, 150), a press at (400, 300) still starts the next one at (200,
    // 150).
    if (case_num == 5 && app.prevX != kNoChain) {
        oldX = app.prevX;
        oldY = app.prevY;
    }
    if (case_num == 9) {
        m_mouseIsDown = true;
        m_firstDrawAfterMouseDown = true;
        m_lastPoint = m_currPoint = p;
    }
    // Remembered, so that the release takes off this same handler even if `case_num` has changed
    // meanwhile.
    armedMove_ = moveHandlerFor(case_num);
    if (armedMove_) app.stage.addEventListener(EventType::MouseMove, this, armedMove_);
    app.size += 1;
    drawing = true;
}

void Strokes::drawFreeHand(Event& e) {
    Stroke* s = current();
    if (!drawing || !s) return;
    const Point p = layerPoint(e);
    // The samples are kept for addEndSymbol, which takes the direction of the end from them.
    testX.push_back(p.x);
    testY.push_back(p.y);
    s->graphics().lineTo(p.x, p.y);
}

void Strokes::drawFreeHanddot(Event& e) {
    if (!drawing || !pen_) return;
    const Point p = layerPoint(e);
    testX.push_back(p.x);
    testY.push_back(p.y);
    pen_->lineTo(p.x, p.y);
}

void Strokes::drawSerpent(Event& e) {
    if (!drawing || !m_mouseIsDown) return;
    const Point p = layerPoint(e);
    testX.push_back(p.x);
    testY.push_back(p.y);
    // Goes only halfway to the finger, which softens the path: from (0, 0) with the finger at (10,
    // 0) it draws to (5, 0). The rest is left to the next move or to stopShape.
    m_currPoint = {(p.x + m_lastPoint.x) / 2, (p.y + m_lastPoint.y) / 2};
    drawSerpentLine(m_lastPoint, m_currPoint);
    m_lastPoint = m_currPoint;
}

// Walks the line in steps of one unit and shifts each point sideways by up to 4 units along a
// sine. A length of 5 yields six points, i = 0 to 5, and a length of 0 yields one.
void Strokes::drawSerpentLine(Point from, Point to) {
    Stroke* s = current();
    if (!s) return;
    Graphics& g = s->graphics();
    const double a = std::atan2(to.y - from.y, to.x - from.x);
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const double half = std::numbers::pi / 2;
    for (int i = 0; i <= length; ++i) {
        // Half a radian a step makes one wave about 12.6 units long. The phase carries over
        // between calls, so the wave does not start afresh at each piece.
        m_phase += 0.5;
        const double w = 4 * std::sin(m_phase);
        const double x = from.x + i * std::cos(a) + w * std::cos(a - half);
        const double y = from.y + i * std::sin(a) + w * std::sin(a - half);
        // The sideways shift puts the first point beside the press; moving there avoids a stray
        // line from the press to the wave.
        if (m_firstDrawAfterMouseDown) {
            g.moveTo(x, y);
            m_firstDrawAfterMouseDown = false;
        } else {
            g.lineTo(x, y);
        }
    }
}

Graphics* Strokes::restartCurrent() const {
    Stroke* s = current();
    if (!s) return nullptr;
    Graphics& g = s->graphics();
    // What the last move drew goes first, so a dragged shape leaves no trail; the line style is
    // then set for the new drawing.
    g.clear();
    styleCurrent(g);
    return &g;
}

void Strokes::drawLine(Event& e) {
    Graphics* g = drawing ? restartCurrent() : nullptr;
    if (!g) return;
    const Point p = layerPoint(e);
    g->moveTo(oldX, oldY);
    g->lineTo(p.x, p.y);
}

void Strokes::drawconnectedLine(Event& e) {
    if (!drawing) return;
    drawLine(e);
    const Point p = layerPoint(e);
    // Updated on each move, so a press without a move leaves the chain where it was.
    app.prevX = p.x;
    app.prevY = p.y;
}

void Strokes::drawSquare(Event& e) {
    Graphics* g = drawing ? restartCurrent() : nullptr;
    if (!g) return;
    const Point p = layerPoint(e);
    g->moveTo(oldX, oldY);
    g->lineTo(oldX, p.y);
    g->lineTo(p.x, p.y);
    g->lineTo(p.x, oldY);
    g->lineTo(oldX, oldY);
}

void Strokes::drawCircle(Event& e) {
    Graphics* g = drawing ? restartCurrent() : nullptr;
    if (!g) return;
    const Point p = layerPoint(e);
    // A box dragged up or to the left lies on that side of the start.
    g->drawEllipse(std::min(oldX, p.x), std::min(oldY, p.y), std::abs(p.x - oldX), std::abs(p.y - oldY));
}

// Shows a plain line in the preview while the stroke's own lines stay empty; stopShape draws the
// dashed or double line.
void Strokes::drawDotLine(Event& e) {
    if (!drawing) return;
    const Point p = layerPoint(e);
    Graphics& g = preview().graphics();
    g.clear();
    styleCurrent(g);
    g.moveTo(oldX, oldY);
    g.lineTo(p.x, p.y);
}

void Strokes::drawdouble_straight(Event& e) { drawDotLine(e); }

void Strokes::drawdoubleLine_straight(Point from, Point to) {
    Graphics* g = restartCurrent();
    if (!g) return;
    // Each of the two lines lies `d` units to one side of the dragged line, and `d` stops growing
    // at 5. At width 3, a drag from (0, 0) to (100, 0) gives lines at y = 3 and y = -3; at width 8
    // they lie at 5 and -5.
    const int d = std::min(app.current_line, 5);
    const double a = std::atan2(to.y - from.y, to.x - from.x);
    const double half = std::numbers::pi / 2;
    const Point o1{d * std::cos(a + half), d * std::sin(a + half)};
    const Point o2{d * std::cos(a - half), d * std::sin(a - half)};
    g->moveTo(from.x + o1.x, from.y + o1.y);
    g->lineTo(to.x + o1.x, to.y + o1.y);
    g->moveTo(from.x + o2.x, from.y + o2.y);
    g->lineTo(to.x + o2.x, to.y + o2.y);
}

void Strokes::addEndSymbol(Stroke& stroke, Point end) {
    const char* name = isarrow ? "arrowheadg" : "blocklinedg";
    auto symbol = make_symbol(name);
    if (!symbol) return;
    symbol->setName(name);
    // Freehand kinds point along their last sample; lines from their start.
    Point from{oldX, oldY};
    if (isdoodle) {
        // The last sample may equal the release point and give no direction, so the one before it
        // is used. With a single sample at the release point, the stroke's start is kept.
        const std::size_t n = testX.size();
        if (n >= 2) from = {testX[n - 2], testY[n - 2]};
        else if (n == 1 && (testX[0] != end.x || testY[0] != end.y)) from = {testX[0], testY[0]};
    }
    symbol->setPosition(end.x, end.y);
    symbol->setTint({app.current_color, 1});
    symbol->setRotation(degrees(end.x - from.x, end.y - from.y));
    // Width 4 gives the symbol its full size, 0 gives 0.6 and 10 gives 1.6.
    symbol->setScale(0.6 + app.current_line / 10.0);
    stroke.addChild(symbol);
}

void Strokes::stopShape(Event& e) {
    if (!drawing) return;
    // Switched off before the rest, so a second release finds nothing to do.
    drawing = false;
    const Point end = layerPoint(e);
    Stroke* s = current();

    // Squares and circles get no end symbol, nor does a stroke that ends within 2 units of its
    // start on both axes, such as a tap. A drag of 3 units is enough.
    const bool endable = app.isnotswipe && case_num != 3 && case_num != 4 &&
                         (std::abs(end.x - oldX) > 2 || std::abs(end.y - oldY) > 2);
    // Must come before the samples are emptied below. The symbol is a child of the stroke, so
    // redrawing the double line does not remove it.
    if (s && endable && (isarrow || isblock)) addEndSymbol(*s, end);

    if (armedMove_) app.stage.removeEventListener(EventType::MouseMove, this, armedMove_);
    armedMove_ = nullptr;
    if (s) {
        switch (case_num) {
        case 6:
            if (pen_) {
                pen_->moveTo(oldX, oldY);
                pen_->lineTo(end.x, end.y);
            }
            break;
        case 11: drawdoubleLine_straight({oldX, oldY}, end); break;
        case 9:
            m_mouseIsDown = false;
            m_currPoint = end;
            // Closes the gap that the halving in drawSerpent left between the wave and the finger.
            drawSerpentLine(m_lastPoint, end);
            break;
        default: break;
        }
    }
    m_mouseIsDown = false;
    if (preview_) {
        preview_->graphics().clear();
        // Taken out so that the one preview shape can serve the next stroke and no finished stroke
        // keeps it.
        if (auto* holder = preview_->parent()) holder->removeChild(preview_.get());
    }
    testX.clear();
    testY.clear();
}

}  // namespace tavlo
