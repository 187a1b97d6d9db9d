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

TEST_F(EraseTest, WithOnlyAKeyframePictureTheEraserWipesBlocksUnderTheFinger) {
    // The picture covers the drawing area one pixel per unit, as a keyframe shows it.
    Image picture(1440, 1524);
    picture.fill(0xFF336699);
    app.aniTavlo->addChild(std::make_shared<Bitmap>(picture));
    app.ispng = true;
    chooseEraser();
    EXPECT_TRUE(app.erasing.erasing);
    swipe(C.x - 40, C.x + 40, 4);  // moves at -20, 0, 20, 40 from the middle
    EXPECT_FALSE(app.erasing.erasing);
    struct Probe {
        double dx, dy;
        bool wiped;
    };
    for (const Probe p : {Probe{0, 0, true}, Probe{15, 15, true}, Probe{16, 0, false}, Probe{-20, 0, true},
                          Probe{-21, 0, false}, Probe{40, 15, true}, Probe{-40, 0, false}, Probe{0, -1, false}}) {
        const std::uint32_t px = picture.pixel(int(C.x + p.dx), int(C.y + p.dy));
        EXPECT_EQ(px >> 24, p.wiped ? 0u : 0xFFu) << p.dx << "," << p.dy;
    }
    EXPECT_EQ(app.aniTavlo->numChildren(), 1);
    EXPECT_TRUE(app.ispng);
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
        dynamic_cast<TextField&>(h.at("tab_sub/tabs/text_sub/user_text")).setText("A");
        app.labels.add_text_new();
        ASSERT_EQ(app.text_size, 1) << c.what;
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
        EXPECT_TRUE(app.labels.textArray.empty() && app.labels.text_tracker.empty()) << c.what;
        EXPECT_EQ(app.ispng, c.pictureStays) << c.what;
        EXPECT_EQ(app.aniTavlo->numChildren(), c.pictureStays ? 1 : 0) << c.what;
    }
    tool("delete_btn");
    EXPECT_EQ(h.dialogs.lastToast(), "No doodle to remove");
    app.labels.update_list_text();
    EXPECT_EQ(h.dialogs.lastToast(), "No text to remove");
}

}  // namespace
