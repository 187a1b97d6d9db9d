// Touch drags (several fingers at once) and the bounded pointer drag.
#include <gtest/gtest.h>

#include "platform/display/display.h"

using namespace tavlo;

namespace {

std::shared_ptr<Shape> disc(double x, double y) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x0000FF);
    s->graphics().drawCircle(0, 0, 20);
    s->setPosition(x, y);
    return s;
}

struct Drags : ::testing::Test {
    Stage stage{1000, 1000};
    std::shared_ptr<Container> layer = std::make_shared<Container>();
    std::shared_ptr<Shape> a = disc(100, 100), b = disc(300, 100);

    void SetUp() override {
        // A scaled, shifted layer: drags work in the parent's space.
        layer->setPosition(50, 50);
        layer->setScale(2);
        layer->addChild(a);
        layer->addChild(b);
        stage.addChild(layer);
        // Pieces start their own drag when a finger lands on them.
        for (auto* s : {a.get(), b.get()})
            s->addEventListener(EventType::TouchBegin, this, 0, [s](Event& e) { s->startTouchDrag(e.touchPointID); });
    }
    static Point stagePos(const DisplayObject& o) { return o.localToGlobal({0, 0}); }
};

TEST_F(Drags, TwoFingersDragTwoPiecesEachKeepingItsOffset) {
    Point pa = stagePos(*a), pb = stagePos(*b);  // (250, 250) and (650, 250)
    stage.touchBegin(1, pa.x + 10, pa.y + 4, true);
    stage.touchBegin(2, pb.x - 6, pb.y, false);
    // The position is already updated when the move's listeners run.
    Point seen;
    a->addEventListener(EventType::TouchMove, this, 1, [&](Event&) { seen = {a->x(), a->y()}; });
    stage.touchMove(1, pa.x + 30, pa.y + 44, true);
    stage.touchMove(2, pb.x - 106, pb.y + 200, false);
    EXPECT_DOUBLE_EQ(a->x(), 110);  // 20 stage units are 10 layer units
    EXPECT_DOUBLE_EQ(a->y(), 120);
    EXPECT_DOUBLE_EQ(seen.x, 110);
    EXPECT_DOUBLE_EQ(b->x(), 250);
    EXPECT_DOUBLE_EQ(b->y(), 200);

    stage.touchEnd(1, pa.x + 30, pa.y + 44, true);  // lifting one finger releases only its piece
    stage.touchMove(1, 0, 0, true);
    stage.touchMove(2, pb.x - 6, pb.y - 100, false);
    EXPECT_DOUBLE_EQ(a->x(), 110);
    EXPECT_DOUBLE_EQ(a->y(), 120);
    EXPECT_DOUBLE_EQ(b->x(), 300);
    EXPECT_DOUBLE_EQ(b->y(), 50);

    b->stopTouchDrag(2);
    stage.touchMove(2, 900, 900, false);
    EXPECT_DOUBLE_EQ(b->x(), 300);
}

TEST_F(Drags, LockCenterPutsTheOriginUnderTheFinger) {
    a->removeEventListener(EventType::TouchBegin, this, 0);
    a->addEventListener(EventType::TouchBegin, this, 0, [this](Event& e) { a->startTouchDrag(e.touchPointID, true); });
    stage.touchBegin(3, 262, 258, false);
    EXPECT_DOUBLE_EQ(a->x(), 106);
    EXPECT_DOUBLE_EQ(a->y(), 104);
}

TEST_F(Drags, ADragOfAnObjectTakenOffTheStageEndsQuietly) {
    stage.touchBegin(1, 250, 250, true);
    layer->removeChild(a.get());
    stage.touchMove(1, 400, 400, true);
    EXPECT_DOUBLE_EQ(a->x(), 100);
    layer->addChild(a);
    stage.touchMove(1, 500, 500, true);
    EXPECT_DOUBLE_EQ(a->x(), 100);
}

TEST_F(Drags, APointerDragStaysWithinItsBounds) {
    // Only up and down: x fixed at 100, y from 0 to 300 (layer units).
    a->addEventListener(EventType::MouseDown, this, 5,
                        [this](Event&) { a->startDrag(false, Rect{100, 0, 0, 300}); });
    stage.mouseDown(250, 250);
    struct Case {
        double x, y, expectY;
    } cases[] = {{250, 350, 150}, {900, 10, 0}, {0, 900, 300}, {250, 250, 100}};
    for (auto c : cases) {
        stage.mouseMove(c.x, c.y);
        EXPECT_DOUBLE_EQ(a->x(), 100);
        EXPECT_DOUBLE_EQ(a->y(), c.expectY) << c.x << "," << c.y;
    }
    a->stopDrag();
    stage.mouseMove(250, 450);
    EXPECT_DOUBLE_EQ(a->y(), 100);
}

}  // namespace
