// Routing of pointer, touch and key input through the tree.
#include <gtest/gtest.h>

#include "platform/display/display.h"

using namespace tavlo;

namespace {

// Draws from its own origin, so x and y place the top left corner in the parent's space. The name
// is what the tests compare hits and log entries by.
std::shared_ptr<Shape> square(double x, double y, double side, const std::string& name) {
    auto s = std::make_shared<Shape>();
    s->setName(name);
    s->graphics().beginFill(0x00FF00);
    s->graphics().drawRect(0, 0, side, side);
    s->graphics().endFill();
    s->setPosition(x, y);
    return s;
}

// A stage with a piece (two parts) above a background pad:
//   stage
//   ├── pad      (0,0)..(100,100)
//   └── piece    at (10,10): body (0,0)..(40,40), mark (20,20)..(40,40)
struct Board : ::testing::Test {
    Stage stage{200, 200};
    std::shared_ptr<Shape> pad = square(0, 0, 100, "pad");
    std::shared_ptr<Container> piece = std::make_shared<Container>();
    std::shared_ptr<Shape> body = square(0, 0, 40, "body");
    std::shared_ptr<Shape> mark = square(20, 20, 20, "mark");
    // Entries read "listening object:target", in the order the listeners ran. The event type is
    // not in them.
    std::vector<std::string> log;

    void SetUp() override {
        piece->setName("piece");
        piece->setPosition(10, 10);
        piece->addChild(body);
        piece->addChild(mark);
        stage.addChild(pad);
        stage.addChild(piece);
    }
    // Uses the type's number as the listener's tag. The lambda holds a reference to o, so o must
    // live for as long as it can still get events.
    void record(DisplayObject& o, EventType type) {
        o.addEventListener(type, this, int(type), [this, &o](Event& e) {
            log.push_back(o.name() + ":" + (e.target ? e.target->name() : "?"));
        });
    }
    // The result is dereferenced at once, so use it only for points that hit something. An empty
    // spot inside the stage gives the stage itself.
    std::string targetAt(double x, double y) { return stage.objectUnderPoint(x, y)->name(); }
};

TEST_F(Board, TheTopmostHitTakesInputAndFlagsDecideWhichObject) {
    stage.setName("stage");
    // (35,35) is (25,25) inside the piece, where body and mark overlap; mark wins because it was
    // added later. (15,15) is (5,5) there, which only body covers, and (80,80) lies past the
    // piece's edge at 50 but still on the pad.
    EXPECT_EQ(targetAt(35, 35), "mark");
    EXPECT_EQ(targetAt(15, 15), "body");
    EXPECT_EQ(targetAt(80, 80), "pad");
    EXPECT_EQ(targetAt(150, 150), "stage");

    // Parts without pointer input hand the touch to the piece.
    body->setMouseEnabled(false);
    mark->setMouseEnabled(false);
    EXPECT_EQ(targetAt(35, 35), "piece");
    EXPECT_EQ(targetAt(15, 15), "piece");

    // With mouseChildren off the piece is hit as a whole.
    body->setMouseEnabled(true);
    mark->setMouseEnabled(true);
    piece->setMouseChildren(false);
    EXPECT_EQ(targetAt(35, 35), "piece");
    EXPECT_EQ(targetAt(80, 80), "pad");

    // ... and without pointer input of its own it lets the input through.
    piece->setMouseEnabled(false);
    // mouseChildren is still off here, so neither the parts nor the piece can take the point, and
    // the pad behind them gets it.
    EXPECT_EQ(targetAt(35, 35), "pad");

    // Invisible objects take nothing.
    piece->setMouseEnabled(true);
    // The piece takes pointer input again by now, so only its being invisible can explain the
    // miss.
    piece->setVisible(false);
    EXPECT_EQ(targetAt(35, 35), "pad");
    pad->setVisible(false);
    EXPECT_EQ(targetAt(35, 35), "stage");
}

TEST_F(Board, EventsBubbleFromTheTargetToTheStage) {
    stage.setName("stage");
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (DisplayObject* o : {static_cast<DisplayObject*>(mark.get()), static_cast<DisplayObject*>(piece.get()),
                             static_cast<DisplayObject*>(&stage)})
        record(*o, EventType::MouseDown);
    stage.mouseDown(35, 35);
    EXPECT_EQ(log, (std::vector<std::string>{"mark:mark", "piece:mark", "stage:mark"}));

    log.clear();
    piece->addEventListener(EventType::MouseDown, this, 99, [](Event& e) {
        EXPECT_EQ(e.currentTarget->name(), "piece");
        // The point is in the space of the object whose listener is running, not the target's: 35
        // - 10 = 25 in the piece, where the mark would give 5.
        Point p = e.local();
        EXPECT_DOUBLE_EQ(p.x, 25);
        e.stopPropagation();
    });
    stage.mouseDown(35, 35);
    // Every listener of the object that stopped it still runs; the stage hears nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"mark:mark", "piece:mark"}));
}

// Two members of the same signature with separate counters, so a mix-up between them shows in the
// counts.
struct Receiver {
    int a = 0, b = 0;
    void onA(Event&) { ++a; }
    void onB(Event&) { ++b; }
};

TEST_F(Board, AListenerIsItsTypeReceiverAndMember) {
    Receiver r, other;
    piece->addEventListener(EventType::Click, &r, &Receiver::onA);
    piece->addEventListener(EventType::Click, &r, &Receiver::onA);  // the same: kept once
    piece->addEventListener(EventType::Click, &r, &Receiver::onB);  // another member
    piece->addEventListener(EventType::Click, &other, &Receiver::onA);
    piece->addEventListener(EventType::MouseUp, &r, &Receiver::onA);
    EXPECT_TRUE(piece->hasEventListener(EventType::Click, &r, &Receiver::onB));
    // The press and release land on body, and the piece hears them by bubbling. A Click needs both
    // at the same object.
    stage.mouseDown(15, 15);
    stage.mouseUp(15, 15);
    EXPECT_EQ(r.a, 2);  // one Click, one MouseUp
    EXPECT_EQ(r.b, 1);
    EXPECT_EQ(other.a, 1);

    piece->removeEventListener(EventType::Click, &r, &Receiver::onA);
    EXPECT_FALSE(piece->hasEventListener(EventType::Click, &r, &Receiver::onA));
    EXPECT_TRUE(piece->hasEventListener(EventType::Click, &r, &Receiver::onB));
    // A function listener with the tag of a member's bytes is still another listener.
    piece->addEventListener(EventType::Click, &r, 0, [](Event&) {});
    EXPECT_TRUE(piece->hasEventListener(EventType::Click, &r, &Receiver::onB));
}

TEST_F(Board, ListenersMayChangeListenersAndTheTreeWhileTheyRun) {
    int later = 0, removed = 0;
    // Changes everything the running dispatch depends on: it removes a listener whose turn has not
    // come, adds one that must wait for a later event, and drops both the stage's and the
    // fixture's hold on the piece. From here on the fixture's piece is null.
    piece->addEventListener(EventType::MouseDown, this, 1, [&](Event&) {
        piece->removeEventListener(EventType::MouseDown, this, 2);
        piece->addEventListener(EventType::MouseDown, this, 3, [&](Event&) { ++later; });
        stage.removeChild(piece.get());
        piece.reset();  // the dispatch keeps the piece alive
    });
    piece->addEventListener(EventType::MouseDown, this, 2, [&](Event&) { ++removed; });
    stage.mouseDown(15, 15);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(later, 0);
    // Only the pad is left.
    EXPECT_EQ(stage.numChildren(), 1);
}

TEST_F(Board, APrimaryTouchAlsoMakesPointerEventsAndAClick) {
    stage.setName("stage");
    for (auto t : {EventType::TouchBegin, EventType::TouchEnd, EventType::MouseDown, EventType::MouseUp,
                   EventType::Click})
        record(*mark, t);
    int id = -1;
    mark->addEventListener(EventType::TouchBegin, this, 50, [&](Event& e) { id = e.touchPointID; });
    // Beginning gives TouchBegin and MouseDown; ending gives TouchEnd, MouseUp and Click, five
    // entries in all. The finger lifts one unit away but still over the mark, so the click counts.
    stage.touchBegin(7, 35, 35, true);
    stage.touchEnd(7, 36, 36, true);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"mark:mark", "mark:mark", "mark:mark", "mark:mark", "mark:mark"}));

    log.clear();
    stage.touchBegin(8, 35, 35, false);  // a second finger: touch events only
    stage.touchEnd(8, 35, 35, false);
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    stage.mouseDown(35, 35);
    stage.mouseUp(80, 80);  // released elsewhere: no click
    // The one entry is the MouseDown. The release went to the pad, so the mark hears no MouseUp
    // either.
    EXPECT_EQ(log, (std::vector<std::string>{"mark:mark"}));
}

TEST_F(Board, KeysTypeIntoTheFocusedFieldThenReachTheStage) {
    auto field = std::make_shared<TextField>();
    field->setName("field");
    field->setInput(true);
    // The limit counts characters, not bytes: "Žb한d" fills it with four characters, though it
    // takes seven bytes in UTF-8.
    field->setMaxChars(4);
    field->setPosition(120, 0);
    stage.addChild(field);
    std::vector<std::string> seen;
    field->addEventListener(EventType::FocusIn, this, 1, [&](Event&) { seen.push_back("in"); });
    field->addEventListener(EventType::FocusOut, this, 2, [&](Event&) { seen.push_back("out"); });
    field->addEventListener(EventType::TextChange, this, 3, [&](Event&) { seen.push_back("change"); });
    // Preventing the default is what makes keyDown return true for Back below; the typed 'A'
    // returns false even though the field took it.
    stage.addEventListener(EventType::KeyDown, this, 4, [&](Event& e) {
        if (e.keyCode == Key::Back) e.preventDefault();
    });

    stage.touchBegin(1, 125, 5, true);
    EXPECT_EQ(stage.focus(), field.get());
    stage.touchEnd(1, 125, 5, true);
    double caretAtStart = field->caretBounds().x;
    // The caret's bounds are in the field's space, so the field's x of 120 is added to find its
    // pixel. The shift leaves the alpha.
    EXPECT_GT(stage.renderToImage().pixel(int(120 + caretAtStart), 10) >> 24, 0u);  // the caret shows
    EXPECT_FALSE(stage.keyDown('A', "Ž"));
    EXPECT_GT(field->caretBounds().x, caretAtStart + 5);
    stage.keyDown('B', "b");
    stage.keyDown('C', "c", ControlModifier);  // a shortcut types nothing
    // The first string is committed to the text; the second is still being composed and stays
    // apart in preedit.
    stage.inputMethod("한", "글");
    EXPECT_EQ(field->text(), "Žb한");
    EXPECT_EQ(field->preedit(), "글");
    stage.keyDown('D', "d");
    stage.keyDown('E', "e");  // a fifth character does not fit
    EXPECT_EQ(field->text(), "Žb한d");
    stage.keyDown(Key::Backspace);
    EXPECT_EQ(field->text(), "Žb한");
    EXPECT_TRUE(stage.keyDown(Key::Back));
    stage.keyDown(Key::Enter);  // ends a single-line field's focus
    EXPECT_EQ(stage.focus(), nullptr);
    EXPECT_EQ(field->preedit(), "");
    // The five changes are Ž, b, 한, d and the Backspace. The shortcut and the character that did
    // not fit report none.
    EXPECT_EQ(seen, (std::vector<std::string>{"in", "change", "change", "change", "change", "change", "out"}));

    stage.mouseDown(125, 5);
    EXPECT_EQ(stage.focus(), field.get());
    stage.mouseDown(50, 50);  // touching elsewhere ends it
    EXPECT_EQ(stage.focus(), nullptr);
    stage.mouseDown(125, 5);
    // The local pointer keeps the field alive after the stage lets go of it, so the focus is
    // cleared by the removal and not by the field's destruction.
    stage.removeChild(field.get());  // leaving the stage ends it too
    EXPECT_EQ(stage.focus(), nullptr);
}

}  // namespace
