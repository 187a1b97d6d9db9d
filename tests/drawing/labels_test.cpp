// Text labels: made from the text page's field and by a tap on the board with
// the text dialog, dragged by a finger, removed by undo and the delete list,
// with the size picker and the colour picker; all through touches on the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

constexpr const char* page = "tab_sub/tabs/text_sub/";

class LabelsTest : public ::testing::Test {
protected:
    LabelsTest() : app(h.start()) {
        h.advance(1);
        choose("color1/text_select");
    }

    Point middle(const std::string& path) {
        Rect r = h.at(path).getBounds(h.stage.get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void tap(const std::string& path) {
        Point p = middle(path);
        h.tap(p.x, p.y);
    }
    void button(const char* name) { tap(std::string(page) + name); }
    void choose(const char* toolButton) {
        tap(toolButton);
        h.advance(0.5);
    }
    // Types into the label field as the keyboard would, after a tap on it.
    void type(const std::string& text) {
        tap(std::string(page) + "user_text");
        app.stage.inputMethod(text, "");
    }
    std::string field() { return dynamic_cast<TextField&>(h.at(std::string(page) + "user_text")).text(); }
    // The stage point of a point of the label layer.
    Point onLayer(double x, double y) { return app.myText->localToGlobal({x, y}); }
    void tapLayer(double x, double y) {
        Point p = onLayer(x, y);
        ASSERT_TRUE(p.x > 0 && p.x < app.stage.stageWidth() && p.y > 0 && p.y < app.stage.stageHeight());
        h.tap(p.x, p.y);
    }
    Container& label(int place) { return dynamic_cast<Container&>(*app.labels.textArray.at(place)); }
    static const Bitmap& picture(const Container& l) {
        for (const auto& child : l.children())
            if (auto* b = dynamic_cast<const Bitmap*>(child.get())) return *b;
        throw std::logic_error("label without a picture");
    }
    // The colours of the picture's fully opaque pixels.
    static std::vector<std::uint32_t> inks(const Image& image) {
        std::vector<std::uint32_t> found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                std::uint32_t p = image.pixel(x, y);
                if ((p >> 24) == 0xFF && std::find(found.begin(), found.end(), p & 0xFFFFFF) == found.end())
                    found.push_back(p & 0xFFFFFF);
            }
        return found;
    }
    void expectLists(const std::vector<std::string>& texts) {
        EXPECT_EQ(app.labels.text_tracker, texts);
        ASSERT_EQ(app.labels.textArray.size(), texts.size());
        EXPECT_EQ(app.text_size, static_cast<int>(texts.size()));
        ASSERT_EQ(app.myText->numChildren(), static_cast<int>(texts.size()) + 1);
        for (std::size_t k = 0; k < texts.size(); ++k)
            EXPECT_EQ(app.myText->getChildAt(static_cast<int>(k) + 1), app.labels.textArray[k]) << k;
    }

    AppHarness h;
    SportsTavlo& app;
};

TEST_F(LabelsTest, OneCharacterMakesALabelFromTheFieldAndTheFieldKeepsIt) {
    type("A");
    ASSERT_NE(app.stage.focus(), nullptr);
    button("add_text");
    EXPECT_EQ(app.stage.focus(), nullptr);  // the soft keyboard closes
    expectLists({"A"});
    Container& first = label(0);
    EXPECT_DOUBLE_EQ(first.x(), 720);
    EXPECT_DOUBLE_EQ(first.y(), 762);
    EXPECT_EQ(first.getChild<TextField>("input_text")->text(), "");
    // The picture is drawn at four times the size, shown at a quarter, centred on the label.
    const Bitmap& pic = picture(first);
    EXPECT_DOUBLE_EQ(pic.scaleX(), 0.25);
    EXPECT_DOUBLE_EQ(pic.scaleY(), 0.25);
    EXPECT_TRUE(pic.smoothing());
    EXPECT_DOUBLE_EQ(pic.x(), -pic.image().width() * 0.25 / 2);
    EXPECT_DOUBLE_EQ(pic.y(), -pic.image().height() * 0.25 / 2);
    EXPECT_GT(pic.image().height(), 4 * 33);
    EXPECT_EQ(inks(pic.image()), std::vector<std::uint32_t>{0x000000});
    EXPECT_DOUBLE_EQ(app.format.size, 33);

    EXPECT_EQ(field(), "A");
    button("add_text");  // a second, equal label on top of the first
    expectLists({"A", "A"});
    EXPECT_DOUBLE_EQ(label(1).x(), 720);
    EXPECT_EQ(app.myText->getChildAt(2), &label(1));

    button("clear_btn");
    EXPECT_EQ(field(), "");
    button("add_text");  // an empty field makes nothing
    expectLists({"A", "A"});
    EXPECT_TRUE(h.dialogs.shown().empty());
    EXPECT_TRUE(h.dialogs.toasts().empty());
}

TEST_F(LabelsTest, TapOnTheBoardAsksForATextAndPlacesItThere) {
    tapLayer(500, 1100);
    const auto* d = h.dialogs.latestWithId(205);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "Enter text");
    EXPECT_EQ(d->message, "");
    EXPECT_EQ(d->prefill, "");
    EXPECT_EQ(d->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    h.dialogs.answer(205, "1", "B");
    h.drain();
    expectLists({"B"});
    EXPECT_NEAR(label(0).x(), 500, 0.5);
    EXPECT_NEAR(label(0).y(), 1100, 0.5);
}

TEST_F(LabelsTest, EmptyTextCancelAndDismissMakeNoLabelAndNoMessage) {
    struct Case {
        const char* what;
        const char* result;  // "" dismisses
        const char* typed;
    } cases[] = {{"OK with nothing typed", "1", ""}, {"Cancel", "0", "kept"}, {"dismissed", "", "kept"}};
    for (const auto& c : cases) {
        tapLayer(600, 1000);
        ASSERT_TRUE(h.dialogs.isOpen(205)) << c.what;
        if (*c.result) h.dialogs.answer(205, c.result, c.typed);
        else h.dialogs.dismiss();
        h.drain();
        EXPECT_EQ(app.text_size, 0) << c.what;
        EXPECT_EQ(h.dialogs.openCount(), 0) << c.what;
    }
    EXPECT_TRUE(h.dialogs.toasts().empty());
    expectLists({});
}

TEST_F(LabelsTest, FingersDragLabelsAndOpenNoDialog) {
    type("one");
    button("add_text");
    tapLayer(600, 1050);
    h.dialogs.answer(205, "1", "two");
    h.drain();
    ASSERT_EQ(app.text_size, 2);
    h.dialogs.clear();

    // Two fingers at once, each taking its own label.
    const Point a = onLayer(720, 762), b = onLayer(600, 1050);
    app.stage.touchBegin(1, a.x, a.y, true);
    app.stage.touchBegin(2, b.x, b.y, false);
    for (int i = 1; i <= 5; ++i) {
        app.stage.touchMove(1, a.x + 8 * i, a.y + 4 * i, true);
        app.stage.touchMove(2, b.x - 6 * i, b.y, false);
        h.advance(1.0 / 30);
    }
    app.stage.touchEnd(1, a.x + 40, a.y + 20, true);
    app.stage.touchEnd(2, b.x - 30, b.y, false);
    h.drain();
    EXPECT_TRUE(h.dialogs.shown().empty());
    const double k = 1 / app.myPlay->scaleX();  // stage pixels to layer units
    EXPECT_NEAR(label(0).x(), 720 + 40 * k, 0.01);
    EXPECT_NEAR(label(0).y(), 762 + 20 * k, 0.01);
    EXPECT_NEAR(label(1).x(), 600 - 30 * k, 0.01);
    EXPECT_NEAR(label(1).y(), 1050, 0.01);

    // The label stays where the finger left it: a later finger elsewhere moves nothing.
    h.drag(b.x + 100, b.y - 100, b.x + 150, b.y - 100);
    EXPECT_NEAR(label(1).x(), 600 - 30 * k, 0.01);
    h.dialogs.clear();

    // In another tool labels take no touches.
    choose("color1/move_select");
    const Point now = label(0).localToGlobal({0, 0});
    h.drag(now.x, now.y, now.x + 60, now.y);
    EXPECT_NEAR(label(0).x(), 720 + 40 * k, 0.01);
    EXPECT_TRUE(h.dialogs.shown().empty());
}

TEST_F(LabelsTest, LabelsMadeOnATurnedBoardReadUprightAndKeepTheirTurn) {
    type("up");
    button("add_text");
    const double turns[] = {90, 180};
    for (double turn : turns) {
        choose("color1/marker_select");
        tap("tab_sub/tabs/move_sub/neutral_zone_btn");
        h.advance(2);
        ASSERT_NEAR(std::abs(app.myPlay->rotation()), turn, 1e-9);
        choose("color1/text_select");
        button("add_text");
    }
    ASSERT_EQ(app.text_size, 3);
    EXPECT_DOUBLE_EQ(label(0).rotation(), 0);
    EXPECT_NEAR(label(1).rotation(), -90, 1e-9);  // made at 90, kept at 180
    EXPECT_NEAR(std::abs(label(2).rotation()), 180, 1e-9);
    // On the stage the newest one stands upright: its x axis points right.
    const Point o = label(2).localToGlobal({0, 0}), x1 = label(2).localToGlobal({1, 0});
    EXPECT_GT(x1.x - o.x, 0);
    EXPECT_NEAR(x1.y - o.y, 0, 1e-9);
}

TEST_F(LabelsTest, DeleteListRemovesTheChosenRowEvenAmongEqualTexts) {
    for (const char* t : {"X", "Y"}) {
        button("clear_btn");
        type(t);
        button("add_text");
    }
    button("clear_btn");
    type("X");
    button("add_text");
    const std::vector<DisplayObject*> made = app.labels.textArray;

    button("delete_btn");
    const auto* d = h.dialogs.latestWithId(118);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, FakeDialogs::Kind::List);
    EXPECT_EQ(d->title, "Delete text");
    EXPECT_EQ(d->message, "touch the text to remove");
    EXPECT_EQ(d->rows, (std::vector<std::string>{"Delete all", "X", "Y", "X"}));
    h.dialogs.answer(118, "3");  // the second "X"
    h.drain();
    expectLists({"X", "Y"});
    EXPECT_EQ(app.labels.textArray, (std::vector<DisplayObject*>{made[0], made[1]}));

    button("delete_btn");
    h.dialogs.answer(118, "-1");  // dismissed: nothing goes
    h.drain();
    expectLists({"X", "Y"});

    button("undo_btn");  // the newest goes
    expectLists({"X"});
    EXPECT_EQ(app.labels.textArray[0], made[0]);

    button("add_text");
    button("delete_btn");
    h.dialogs.answer(118, "0");  // Delete all
    h.drain();
    expectLists({});

    // Nothing left: undo does nothing and the list is a toast.
    button("undo_btn");
    expectLists({});
    button("delete_btn");
    EXPECT_EQ(h.dialogs.lastToast(), "No text to remove");
    EXPECT_EQ(h.dialogs.openCount(), 0);
}

TEST_F(LabelsTest, AfterTheLayersAreClearedUndoDoesNothingAndTheListIsAToast) {
    type("gone");
    button("add_text");
    button("add_text");
    app.erasing.clear_layers_new();  // another keyframe, play or shared file on the board
    expectLists({});
    button("undo_btn");
    expectLists({});
    button("delete_btn");
    EXPECT_EQ(h.dialogs.lastToast(), "No text to remove");
    EXPECT_EQ(h.dialogs.openCount(), 0);
    button("add_text");  // the list starts again at place 0
    expectLists({"gone"});
}

TEST_F(LabelsTest, SizePickerOpensAtTheCurrentSizeAndLeavesOldLabelsAlone) {
    type("Size");
    button("add_text");
    const int oldHeight = picture(label(0)).image().height();

    button("set_text");
    const auto* d = h.dialogs.latest(FakeDialogs::Kind::Picker);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "Text size");
    EXPECT_EQ(d->buttons, std::vector<std::string>{"OK"});
    ASSERT_EQ(d->columns.size(), 1u);
    EXPECT_EQ(d->columns[0].rows, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(d->columns[0].selected, 4);  // "5": 33 points
    h.dialogs.pick(0, {7});
    h.drain();
    EXPECT_DOUBLE_EQ(app.format.size, 48);
    auto& indicator = dynamic_cast<TextField&>(h.at(std::string(page) + "line_thick"));
    EXPECT_EQ(indicator.text(), "8");

    // Closed without a choice: nothing changes, and it opens again at "8".
    button("set_text");
    EXPECT_EQ(h.dialogs.latest(FakeDialogs::Kind::Picker)->columns[0].selected, 7);
    h.dialogs.dismiss();
    h.drain();
    EXPECT_DOUBLE_EQ(app.format.size, 48);
    EXPECT_EQ(indicator.text(), "8");

    // Every row of the table.
    const double sizes[] = {12, 18, 23, 28, 33, 38, 42, 48};
    for (int row = 0; row < 8; ++row) {
        button("set_text");
        h.dialogs.pick(0, {row});
        h.drain();
        EXPECT_DOUBLE_EQ(app.format.size, sizes[row]) << row;
        EXPECT_EQ(indicator.text(), std::to_string(row + 1));
    }

    button("add_text");
    EXPECT_GT(picture(label(1)).image().height(), oldHeight);
    EXPECT_EQ(picture(label(0)).image().height(), oldHeight);
}

TEST_F(LabelsTest, ColourPickerSetsTheColourOfNewLabelsOnly) {
    type("ink");
    button("add_text");

    button("picker1");
    SwatchPicker& picker = app.labels.colour_picker();
    ASSERT_TRUE(picker.isOpen());
    // Two columns of square swatches, one toolbar button wide, without gaps.
    const double w = app.toolbar_unit;
    EXPECT_DOUBLE_EQ(picker.swatch(3)->x() - picker.swatch(0)->x(), w);
    EXPECT_DOUBLE_EQ(picker.swatch(3)->y() - picker.swatch(0)->y(), w);
    Rect red = picker.swatch(8)->getBounds(h.stage.get());
    h.tap(red.x + red.width / 2, red.y + red.height / 2);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(app.format.color, 0xFF0000u);

    // A tap beside the swatches closes them without a change, and reaches no board.
    button("picker1");
    ASSERT_TRUE(picker.isOpen());
    tapLayer(800, 1000);
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(app.format.color, 0xFF0000u);
    EXPECT_TRUE(h.dialogs.shown().empty());

    button("add_text");
    EXPECT_EQ(inks(picture(label(0)).image()), std::vector<std::uint32_t>{0x000000});
    EXPECT_EQ(inks(picture(label(1)).image()), std::vector<std::uint32_t>{0xFF0000});
}

TEST_F(LabelsTest, LettersOfEveryLanguagesScriptAreDrawn) {
    // Two different letters of a script: a missing-glyph box would draw both alike.
    const char* pairs[][2] = {{"\xED\x95\x9C", "\xEA\xB8\x80"},   // 한 글
                              {"\xE4\xB8\xAD", "\xE5\x9B\xBD"},   // 中 国
                              {"\xE9\xAB\x94", "\xE8\x88\x87"},   // 體 與
                              {"\xE3\x81\x82", "\xE3\x82\xA2"},   // あ ア
                              {"\xC5\x98", "\xC5\xBD"},           // Ř Ž
                              {"\xC3\x9F", "\xC3\xA7"}};          // ß ç
    for (auto& pair : pairs) {
        Image pics[2];
        for (int k = 0; k < 2; ++k) {
            button("clear_btn");
            type(pair[k]);
            button("add_text");
            pics[k] = picture(label(app.text_size - 1)).image();
            EXPECT_FALSE(inks(pics[k]).empty()) << pair[k];
        }
        bool differ = pics[0].width() != pics[1].width() || pics[0].height() != pics[1].height();
        for (int y = 0; y < pics[0].height() && !differ; ++y)
            for (int x = 0; x < pics[0].width() && !differ; ++x) differ = pics[0].pixel(x, y) != pics[1].pixel(x, y);
        EXPECT_TRUE(differ) << pair[0] << " and " << pair[1] << " draw the same picture";
    }
}

TEST_F(LabelsTest, TextTooLargeToDrawMakesNoLabel) {
    button("set_text");
    h.dialogs.pick(0, {7});
    h.drain();
    type(std::string(1000, 'W'));
    button("add_text");
    expectLists({});
    EXPECT_DOUBLE_EQ(app.format.size, 48);  // the format is left as it was
    button("clear_btn");
    type("W");
    button("add_text");
    expectLists({"W"});
}

}  // namespace

