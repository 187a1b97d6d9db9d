// Taking strokes away again: undo, the delete list with "Delete all" and the
// eraser gesture, and the clearing of the layers for keyframes and plays.
#include <gtest/gtest.h>

#include "tests/drawing/draw_fixture.h"

using namespace tavlo;

namespace {

class EraseTest : public DrawTest {
protected:
    // A vertical line through x, and the eraser chosen from the delete list.
    void line(double x) { stroke({{x, C.y - 100}, {x, C.y + 100}}); }
    void chooseEraser() {
        tool("delete_btn");
        h.dialogs.answer(124, "1");
        h.drain();
    }
    // A finger across the layer from x0 to x1 at the board's middle height.
    void swipe(double x0, double x1, int steps = 8) {
        Point a = onStage({x0, C.y}), b = onStage({x1, C.y});
        h.drag(a.x, a.y, b.x, b.y, steps);
        h.drain();
    }
};

TEST_F(EraseTest, DeleteButtonOffersTheChoiceOnlyWhenThereIsSomethingToRemove) {
    tool("delete_btn");
    EXPECT_EQ(h.dialogs.lastToast(), "No doodle to remove");
    EXPECT_EQ(h.dialogs.latestWithId(124), nullptr);

    stroke({C});  // only an empty stroke
    tool("delete_btn");
    const auto* list = h.dialogs.latestWithId(124);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title, "Delete Doodle");
    EXPECT_EQ(list->message, "Select option to remove doodle");
    EXPECT_EQ(list->rows, (std::vector<std::string>{"Delete all", "Eraser"}));
    h.dialogs.dismiss();
    h.drain();
    EXPECT_EQ(app.size, 1);
    EXPECT_TRUE(app.color1->visible());

    // A keyframe picture alone is something to remove too.
    tool("undo");
    app.aniTavlo->addChild(std::make_shared<Bitmap>(Image(16, 16)));
    app.ispng = true;
    tool("delete_btn");
    EXPECT_NE(h.dialogs.latestWithId(124), nullptr);
}

TEST_F(EraseTest, DeleteAllTakesStrokesAndPictureButLeavesLabelsAndTheChain) {
    tool("connected_btn");
    stroke({C, {C.x + 50, C.y}});
    stroke({C, {C.x + 50, C.y + 50}});
    auto label = std::make_shared<Shape>();
    app.myText->addChild(label);
    app.aniTavlo->addChild(std::make_shared<Bitmap>(Image(16, 16)));
    app.ispng = true;

    tool("delete_btn");
    h.dialogs.answer(124, "0");
    h.drain();
    EXPECT_EQ(app.size, 0);
    EXPECT_TRUE(app.shapeArray.empty());
    EXPECT_EQ(app.myTavlo->numChildren(), 1);
    EXPECT_FALSE(app.ispng);
    EXPECT_EQ(app.aniTavlo->numChildren(), 0);
    EXPECT_TRUE(app.myText->contains(label.get()));
    EXPECT_NEAR(app.prevX, C.x + 50, 1e-6);  // the chain goes on
}

TEST_F(EraseTest, EraserRemovesTheStrokesTheFingerCrossesAndThenDrawingGoesOn) {
    tool("add_arrow");
    line(C.x - 100);                                    // stroke 0
    line(C.x);                                          // stroke 1: crossed
    stroke({{C.x + 30, C.y}});                          // stroke 2: empty, on the path
    stroke({{C.x + 200, C.y - 100}, {C.x + 60, C.y}});  // stroke 3: ends, under its arrow head, on the path
    ASSERT_NE(newest().endSymbol(), nullptr);
    DisplayObject* keep = app.shapeArray[0];
    DisplayObject* empty = app.shapeArray[2];

    chooseEraser();
    EXPECT_FALSE(app.color1->visible());
    EXPECT_FALSE(app.tab_sub->visible());
    swipe(C.x - 40, C.x + 80, 12);  // moves every 10 units
    EXPECT_TRUE(app.color1->visible());
    EXPECT_TRUE(app.tab_sub->visible());
    // Nothing was drawn by the gesture; the crossed line and the arrowed stroke are gone.
    ASSERT_EQ(app.size, 2);
    EXPECT_EQ(app.shapeArray, (std::vector<DisplayObject*>{keep, empty}));
    EXPECT_EQ(app.myTavlo->getChildAt(1), keep);
    EXPECT_EQ(app.myTavlo->getChildAt(2), empty);

    // Undo takes the newest of what is left; the next press draws again.
    tool("undo");
    EXPECT_EQ(app.shapeArray, (std::vector<DisplayObject*>{keep}));
    line(C.x + 100);
    EXPECT_EQ(app.size, 2);
    // The eraser's handlers are gone: a move over a line removes nothing.
    swipe(C.x + 80, C.x + 120);
    EXPECT_EQ(app.size, 3);
}

TEST_F(EraseTest, AnEraserTapRemovesNothingAndBringsTheToolbarBack) {
    line(C.x);
    chooseEraser();
    Point p = onStage({C.x, C.y});
    h.tap(p.x, p.y);
    h.drain();
    EXPECT_EQ(app.size, 1);
    EXPECT_TRUE(app.color1->visible());
    EXPECT_TRUE(app.tab_sub->visible());
}

TEST_F(EraseTest, ClearingTheLayersForKeyframesKeepsThePictureAndForPlaysTakesIt) {
    struct Case {
        const char* what;
        void (Erasing::*clear)();
        bool pictureStays;
    };
    for (const Case& c : {Case{"keyframes", &Erasing::clear_layers_noani, true},
                          Case{"plays", &Erasing::clear_layers_new, false}}) {
        line(C.x);
        line(C.x + 10);
        app.myText->addChild(std::make_shared<Shape>());
        app.text_size = 1;
        if (!app.ispng) {
            app.aniTavlo->addChild(std::make_shared<Bitmap>(Image(16, 16)));
            app.ispng = true;
        }
        (app.erasing.*c.clear)();
        EXPECT_EQ(app.size, 0) << c.what;
        EXPECT_TRUE(app.shapeArray.empty()) << c.what;
        EXPECT_EQ(app.myTavlo->numChildren(), 1) << c.what;
        EXPECT_EQ(app.myText->numChildren(), 1) << c.what;
        EXPECT_EQ(app.text_size, 0) << c.what;
        EXPECT_EQ(app.ispng, c.pictureStays) << c.what;
        EXPECT_EQ(app.aniTavlo->numChildren(), c.pictureStays ? 1 : 0) << c.what;
    }
    tool("delete_btn");
    EXPECT_EQ(h.dialogs.lastToast(), "No doodle to remove");
}

}  // namespace
