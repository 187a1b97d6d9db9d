// The tree itself: child operations, stage membership events, transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/display.h"

using namespace tavlo;

namespace {

// The rectangle sits at (x, y) in the shape's own space while the shape's position stays at its
// default. Tests can therefore tell a drawing offset from a position set later.
std::shared_ptr<Shape> box(double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

TEST(DisplayTree, AddingAChildThatHasAParentMovesIt) {
    auto a = std::make_shared<Container>();
    auto b = std::make_shared<Container>();
    auto child = box(0, 0, 10, 10);
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(b->numChildren(), 1);
    EXPECT_EQ(child->parent(), b.get());

    auto c1 = box(0, 0, 1, 1), c2 = box(0, 0, 1, 1);
    b->addChild(c1);
    b->addChildAt(c2, 0);
    // The order is now c2, child, c1. Adding c2 again takes it out before appending it, so it
    // lands at index 2 and the count stays at three.
    EXPECT_EQ(b->getChildIndex(c2.get()), 0);
    b->addChild(c2);  // already a child: goes to the top
    EXPECT_EQ(b->getChildIndex(c2.get()), 2);
    b->setChildIndex(c2.get(), 0);
    EXPECT_EQ(b->getChildAt(0), c2.get());
    // Three children fill indices 0 to 2, so 3 is the first index past the end. It gives null, and
    // an object that is no child gives -1.
    EXPECT_EQ(b->getChildAt(3), nullptr);
    EXPECT_EQ(b->getChildIndex(a.get()), -1);
    EXPECT_EQ(b->addChild(b), nullptr);  // no cycles
    a->addChild(b);
    // Here a is already b's parent, so the check for cycles has to look at ancestors as well as at
    // the object itself. The refused call leaves the tree as it was, and contains() then finds
    // child two levels down.
    EXPECT_EQ(b->addChild(a), nullptr);
    EXPECT_TRUE(a->contains(child.get()));

    c1->setName("one");
    EXPECT_EQ(b->getChild<Shape>("one"), c1.get());
    // A matching name is not enough: the object must also have the requested type, or the lookup
    // gives null.
    EXPECT_EQ(b->getChild<Container>("one"), nullptr);
    EXPECT_EQ(b->removeChildAt(7), nullptr);
    auto removed = b->removeChild(c1.get());
    EXPECT_EQ(removed, c1);
    EXPECT_EQ(c1->parent(), nullptr);
}

TEST(DisplayTree, ChildrenOutlivingTheirParentLoseIt) {
    auto child = box(0, 0, 1, 1);
    {
        // This pointer is the only owner, so the container dies at the closing brace while child
        // lives on. Its destructor must clear the child's parent pointer, or the checks below
        // would meet a dangling one.
        auto parent = std::make_shared<Container>();
        parent->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->stage(), nullptr);
}

TEST(DisplayTree, StageMembershipEventsReachEveryObjectOfTheSubtree) {
    Stage stage(100, 100);
    auto outer = std::make_shared<Container>();
    auto inner = std::make_shared<Container>();
    auto leaf = box(0, 0, 1, 1);
    inner->addChild(leaf);
    outer->addChild(inner);
    std::vector<std::string> log;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (auto* o : {static_cast<DisplayObject*>(outer.get()), static_cast<DisplayObject*>(inner.get()),
                    static_cast<DisplayObject*>(leaf.get())}) {
        o->addEventListener(EventType::AddedToStage, &log, 1, [&log, o](Event& e) {
            EXPECT_EQ(e.target, o);
            // The "1" records that the object already has a parent when it hears the event. For
            // outer that parent is the stage itself.
            log.push_back("+" + std::to_string(o->parent() ? 1 : 0));
        });
        o->addEventListener(EventType::RemovedFromStage, &log, 2, [&log, o, &stage](Event&) {
            EXPECT_EQ(o->stage(), &stage);  // still on the stage while it hears it
            log.push_back("-");
        });
    }
    stage.addChild(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"+1", "+1", "+1"}));
    log.clear();
    auto other = std::make_shared<Container>();
    other->addChild(inner);  // off the stage: inner and leaf leave
    EXPECT_EQ(log, (std::vector<std::string>{"-", "-"}));
    log.clear();
    // Only outer is left under the stage, since inner took leaf with it, so a single event is
    // expected.
    stage.removeChild(outer.get());
    EXPECT_EQ(log, (std::vector<std::string>{"-"}));
}

// The range is above -180 up to and including 180. So -180 becomes 180, 190 becomes 190 - 360 =
// -170, and 540 becomes 540 - 360 = 180.
TEST(DisplayTree, RotationIsKeptInHalfOpenRange) {
    struct Case {
        double set, expect;
    } cases[] = {{0, 0}, {180, 180}, {-180, 180}, {190, -170}, {-190, 170}, {540, 180}, {-37.5, -37.5}, {720.25, 0.25}};
    Shape s;
    for (auto c : cases) {
        s.setRotation(c.set);
        EXPECT_NEAR(s.rotation(), c.expect, 1e-9) << c.set;
    }
}

TEST(DisplayTree, SettersBumpTheGenerationOnlyOnChange) {
    Shape s;
    // Read after the shape is made, so that its construction cannot count as the change. The
    // counter belongs to no single object, so nothing else may be edited between the readings.
    auto g0 = displayGeneration();
    s.setX(5);
    auto g1 = displayGeneration();
    EXPECT_GT(g1, g0);
    s.setX(5);
    // A default tint on an untinted shape is no change either.
    s.setTint({});
    EXPECT_EQ(displayGeneration(), g1);
    s.setTint({0xFF0000, 1});
    EXPECT_GT(displayGeneration(), g1);
}

TEST(DisplayTree, LocalAndGlobalRoundTripUnderRotationAndScale) {
    Stage stage(800, 600);
    auto a = std::make_shared<Container>();
    a->setPosition(300, 200);
    a->setRotation(30);
    a->setScale(1.5);
    auto b = std::make_shared<Container>();
    b->setPosition(-40, 25);
    b->setRotation(-75);
    b->setScaleX(0.5);
    b->setScaleY(2);
    a->addChild(b);
    stage.addChild(a);

    // A known point: b's origin is a's (-40, 25) turned 30 degrees, scaled 1.5.
    double r = M_PI / 6;
    Point origin = b->localToGlobal({0, 0});
    // With cos 30° = 0.866 and sin 30° = 0.5, x is 300 + 1.5 * (-34.64 - 12.5), about 229.29, and
    // y is 200 + 1.5 * (-20 + 21.65), about 202.48.
    EXPECT_NEAR(origin.x, 300 + 1.5 * (-40 * std::cos(r) - 25 * std::sin(r)), 1e-9);
    EXPECT_NEAR(origin.y, 200 + 1.5 * (-40 * std::sin(r) + 25 * std::cos(r)), 1e-9);

    for (Point p : {Point{0, 0}, Point{12.5, -7}, Point{-300, 1000}}) {
        Point g = b->localToGlobal(p);
        Point back = b->globalToLocal(g);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // Scaling along b's own x axis: one local unit in x is 0.5 * 1.5 stage units long.
    Point u0 = b->localToGlobal({0, 0}), u1 = b->localToGlobal({1, 0});
    EXPECT_NEAR(std::hypot(u1.x - u0.x, u1.y - u0.y), 0.75, 1e-9);
}

TEST(DisplayTree, BoundsAndSizeFollowTheTransform) {
    auto parent = std::make_shared<Container>();
    auto s = box(-10, -5, 20, 10);
    parent->addChild(s);
    s->setPosition(100, 50);
    s->setScale(2);
    EXPECT_DOUBLE_EQ(s->width(), 40);
    EXPECT_DOUBLE_EQ(s->height(), 20);
    // In the parent's space the left edge is 100 + 2 * -10 = 80 and the top is 50 + 2 * -5 = 40.
    Rect b = s->getBounds(parent.get());
    EXPECT_DOUBLE_EQ(b.x, 80);
    EXPECT_DOUBLE_EQ(b.y, 40);
    // A null target means the object's own space, where the scale of 2 does not count.
    Rect own = s->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(own.width, 20);
    // Setting the width solves for the scale: 10 over the unscaled 20 gives 0.5. The vertical
    // scale stays 2, which is why the turned shape below measures 10 * 2 = 20 across.
    s->setWidth(10);
    EXPECT_DOUBLE_EQ(s->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(s->width(), 10);
    s->setRotation(90);
    EXPECT_NEAR(s->width(), 20, 1e-9);  // the height now lies across
    EXPECT_NEAR(parent->getBounds(nullptr).width, 20, 1e-9);
}

}  // namespace
