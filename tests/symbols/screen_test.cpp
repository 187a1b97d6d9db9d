// The four stage instances: the named tree, the start state, the menu's
// timeline and the board's coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "symbols/pieces.h"
#include "symbols/screen.h"

using namespace tavlo;

namespace {

// The object at a path of names below `root` ("tab_sub/tabs/play_sub/current").
DisplayObject* at(const Container& root, const std::string& path) {
    // c is the container searched next and found the last object reached. They part at the end of
    // a path, where a leaf such as a text field is found but is no container.
    const Container* c = &root;
    DisplayObject* found = nullptr;
    size_t from = 0;
    // The bound includes path.size(), so an empty path or a trailing slash still leads to one
    // lookup, of an empty name, rather than ending the loop early.
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // Null here means the previous name was found but is not a container, while the path goes
        // on below it, so nothing can match.
        if (!c) return nullptr;
        found = c->getChildByName(name);
        if (!found) return nullptr;
        // The cast comes before the test for the last name, so a leaf sets c to null and is still
        // returned. The null matters only if another name follows.
        c = dynamic_cast<const Container*>(found);
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return found;
}

// Builds the four instances under a plain container instead of a stage and advances no frame, so
// callers see the tree exactly as the make functions leave it. Paths given to at() begin with the
// name of one of the four: color1, tab_sub, hcsettings_mc or myPlay.
std::shared_ptr<Container> screen(int sport = 14) {
    auto root = std::make_shared<Container>();
    root->addChild(make_toolbar());
    root->addChild(make_tab_sub());
    root->addChild(make_menu());
    root->addChild(make_board(sport));
    return root;
}

// A null pointer gives false, because dynamic_cast passes null through. The result of at() can
// therefore go straight in, and a missing path fails the expectation instead of crashing.
template <class T>
bool is(DisplayObject* o) { return dynamic_cast<T*>(o) != nullptr; }

TEST(ScreenTree, EveryNamedChildIsThere) {
    auto root = screen();
    std::vector<std::string> paths;
    // Joins each name to its parent's path. A name may itself hold a slash, as bannerPB/play_name
    // does below, and then reaches one level deeper.
    auto add = [&](const std::string& parent, std::initializer_list<const char*> names) {
        for (const char* n : names) paths.push_back(parent + "/" + n);
    };
    add("color1", {"marker_select", "move_select", "text_select", "doodle_select", "tool_hl", "open_menu", "opt_menu",
                   "playbook_btn", "BG"});
    add("tab_sub/tabs/move_sub", {"plus_btn", "minus_btn", "neutral_zone_btn", "reset_play_area", "reset_rink_btn2",
                                  "half_zone", "area_select"});
    add("tab_sub/tabs/play_sub", {"playernumber", "scale_up", "add_objects", "add_balls", "add_refs", "team_color",
                                  "letter", "text_hl", "libero", "add_frame", "remove_frame", "back_frame",
                                  "forward_frame", "play_btn", "pause_btn", "record_btn", "timer_btn", "current",
                                  "total"});
    add("tab_sub/tabs/text_sub", {"add_text", "clear_btn", "delete_btn", "line_thick", "picker1", "set_text",
                                  "undo_btn", "user_text"});
    add("tab_sub/tabs/tool_sub", {"add_arrow", "add_block", "arrow_hl", "block_hl", "circle_btn", "connected_btn",
                                  "dashed_line", "delete_btn", "doodle", "doodle_dashed", "doodle_dot", "double_line",
                                  "high_light", "line_btn", "line_thick", "picker1", "serpent_btn", "set_line",
                                  "square_btn", "undo", "dot_line"});
    add("hcsettings_mc", {"new_btn", "save_btn", "share_btn", "delete_btn", "options_btn", "language_btn",
                          "import_btn", "mybg", "myenglish_mc", "chinas_mc", "chinat_mc", "japan_mc", "korea_lang"});
    add("hcsettings_mc/myenglish_mc", {"new1", "save1", "share1", "delete1", "options1", "language_text"});
    add("myPlay", {"area_mc", "myPlayers", "myTavlo", "myText", "aniTavlo", "bannerPB", "bannerPB/play_name"});
    add("myPlay/area_mc/current_area", {"one", "two", "three", "one/coverage", "two/coverage", "three/coverage"});
    // The paths are gathered first and checked with EXPECT, so one run reports every missing name
    // and not just the first.
    for (const auto& p : paths) EXPECT_TRUE(at(*root, p)) << p;

    // The kinds the code relies on.
    for (const char* p : {"tab_sub/tabs/play_sub/current", "tab_sub/tabs/play_sub/total",
                          "tab_sub/tabs/text_sub/line_thick", "tab_sub/tabs/tool_sub/line_thick",
                          "hcsettings_mc/myenglish_mc/language_text", "myPlay/bannerPB/play_name"})
        EXPECT_TRUE(is<TextField>(at(*root, p))) << p;
    auto* user_text = dynamic_cast<TextField*>(at(*root, "tab_sub/tabs/text_sub/user_text"));
    // An assertion, because the next line dereferences the pointer; it is null both when the path
    // is missing and when the object is of another kind.
    ASSERT_TRUE(user_text);
    EXPECT_TRUE(user_text->isInput());
    for (const char* p : {"hcsettings_mc", "tab_sub/tabs/text_sub", "tab_sub/tabs/tool_sub",
                          "hcsettings_mc/myenglish_mc", "hcsettings_mc/korea_lang", "hcsettings_mc/mybg"})
        EXPECT_TRUE(is<Clip>(at(*root, p))) << p;
    EXPECT_EQ(at(*root, "tab_sub/tabs/tool_sub")->x(), 1440);
}

TEST(ScreenTree, StartsInTheStateTheCodeExpects) {
    auto root = screen();
    for (const char* p : {"tab_sub/tabs/play_sub/pause_btn", "tab_sub/tabs/play_sub/text_hl",
                          "tab_sub/tabs/play_sub/libero", "tab_sub/tabs/tool_sub/arrow_hl",
                          "tab_sub/tabs/tool_sub/block_hl", "hcsettings_mc/chinas_mc", "hcsettings_mc/korea_lang",
                          "myPlay/area_mc/current_area/two", "myPlay/area_mc/current_area/one/coverage",
                          "myPlay/bannerPB"})
        EXPECT_FALSE(at(*root, p)->visible()) << p;
    const std::pair<const char*, const char*> texts[] = {
        {"tab_sub/tabs/tool_sub/line_thick", "3"},  {"tab_sub/tabs/text_sub/line_thick", "5"},
        {"tab_sub/tabs/play_sub/current", "0"},     {"tab_sub/tabs/play_sub/total", "0"},
        {"hcsettings_mc/myenglish_mc/new1", "New"}, {"hcsettings_mc/myenglish_mc/language_text", "Language"},
    };
    for (auto [p, text] : texts) EXPECT_EQ(dynamic_cast<TextField*>(at(*root, p))->text(), text) << p;
    // The draw tool's highlight starts on freehand.
    EXPECT_EQ(at(*root, "tab_sub/tabs/tool_sub/high_light")->x(), at(*root, "tab_sub/tabs/tool_sub/doodle")->x());

    // The pages' first frame takes pointer input off their indicators.
    Stage stage(480, 800);
    // This check needs a stage and one advanced frame, since input is taken off by the pages'
    // first frame and not while they are built. The tab strip is the stage's direct child, so the
    // same paths work with the stage as root.
    stage.addChild(make_tab_sub());
    stage.advanceFrame(1 / 60.0);
    for (const char* p : {"tab_sub/tabs/text_sub/line_thick", "tab_sub/tabs/tool_sub/line_thick"})
        EXPECT_FALSE(at(stage, p)->mouseEnabled()) << p;
}

// Each named drawing of the controls is made with its origin at its box corner,
// so its x and y are the corner of what it draws; a missing group would draw nothing.
TEST(ScreenTree, ControlsStandAtTheCornersOfTheirBoxes) {
    auto root = screen();
    // Held in a std::function because the lambda calls itself by name, which a lambda stored in an
    // auto variable could not do.
    std::function<void(const Container&)> check = [&](const Container& c) {
        for (const auto& child : c.children()) {
            if (auto* v = dynamic_cast<Vector*>(child.get()); v && !v->name().empty() && v->name() != "import_btn") {
                // Bounds are measured in the parent's space, the same space as the child's x and
                // y, so the two can be compared at any depth whatever the outer positions are.
                Rect b = v->getBounds(&c);
                EXPECT_FALSE(b.isEmpty()) << v->name();
                EXPECT_NEAR(b.x, v->x(), 0.5) << v->name();
                EXPECT_NEAR(b.y, v->y(), 0.5) << v->name();
            }
            // The descent does not depend on names, so drawings inside unnamed containers are
            // checked too.
            if (auto* k = dynamic_cast<Container*>(child.get())) check(*k);
        }
    };
    for (const char* p : {"color1", "tab_sub", "hcsettings_mc"}) check(*dynamic_cast<Container*>(at(*root, p)));
    // The toolbar unit is the width of the area tool's button.
    EXPECT_NEAR(at(*root, "color1/marker_select")->width(), 60, 0.5);
}

// Whether any visible part of `menu` lies inside the stage.
bool menu_in_view(const Stage& stage, const Container& menu) {
    for (const auto& c : menu.children()) {
        if (!c->visible()) continue;
        // Only the left edge is compared with the stage's width, which is enough for a menu that
        // waits beyond the right edge. Only direct children are looked at, and hidden ones are
        // passed over.
        Rect b = c->getBounds(&stage);
        if (!b.isEmpty() && b.x < stage.stageWidth()) return true;
    }
    return false;
}

TEST(OptionsMenu, StopsClosedAndOpenAndWrapsBackToClosed) {
    Stage stage(480, 800);
    auto menu = make_menu();
    // With the stage 480 wide, the menu's origin lies on its right edge: closed parts rest at or
    // beyond x 480 and the open card reaches back to the left of it.
    menu->setPosition(480, 60);
    stage.addChild(menu);
    auto frame = [&] { stage.advanceFrame(1 / 60.0); };
    auto* new_btn = menu->getChildByName("new_btn");
    auto* mybg = menu->getChildByName("mybg");

    // The first frame has to run before the closed state can be read; the five further frames
    // below then show that the clip has really stopped and is not just passing through.
    frame();
    EXPECT_EQ(menu->currentFrame(), kMenuClosedFrame);
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_FALSE(new_btn->visible());
    EXPECT_FALSE(mybg->visible());
    EXPECT_FALSE(menu_in_view(stage, *menu));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(menu->currentFrame(), kMenuClosedFrame);

    // Opening: the entries show from frame 15; the clip stops open at 23.
    menu->gotoAndPlay(kMenuClosedFrame);
    while (menu->currentFrame() < kMenuShowFrame - 1) frame();
    // The loop above ends one frame early, at 14, so this and the check after the next frame pin
    // the change to frame 15 exactly. The loop ends only if playing on from the closed frame is
    // not stopped there again.
    EXPECT_FALSE(new_btn->visible());
    EXPECT_TRUE(menu_in_view(stage, *menu));  // the card slides in
    frame();
    EXPECT_TRUE(new_btn->visible());
    EXPECT_TRUE(mybg->visible());
    // Eight frames lead from 15 to 23; the other twelve prove that the clip stays there.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(menu->currentFrame(), kMenuOpenFrame);
    EXPECT_FALSE(menu->isPlaying());
    Rect card = mybg->getBounds(&stage);
    // The whole card must lie in the rightmost 250 units, from x 230 to 480.
    EXPECT_GE(card.x, 480 - 250);
    EXPECT_LE(card.right(), 480);
    // The entries take taps, the labels over them do not.
    Rect row = new_btn->getBounds(&stage);
    EXPECT_EQ(stage.objectUnderPoint(row.x + 20, row.y + row.height / 2), new_btn);
    auto* label = at(*menu, "myenglish_mc/new1");
    Rect l = label->getBounds(&stage);
    // The point lies 10 units in from the label's left edge at half its height, so it is on the
    // label's own box, and yet the label must not be what is hit.
    EXPECT_NE(stage.objectUnderPoint(l.x + 10, l.y + l.height / 2), label);

    // Closing: the entries hide at 24; after the last frame the clip rests at 1.
    menu->gotoAndPlay(kMenuOpenFrame);
    // The clip stands on 23, so a single frame must bring it to 24, where the entries vanish at
    // once while the rest of the timeline still has to run.
    frame();
    EXPECT_EQ(menu->currentFrame(), kMenuHideFrame);
    EXPECT_FALSE(new_btn->visible());
    EXPECT_FALSE(mybg->visible());
    // A full timeline's worth of frames is more than the way from 24 to the end and around, so the
    // surplus also checks that the clip stops on the closed frame instead of opening again.
    for (int i = 0; i < kMenuFrames; ++i) frame();
    EXPECT_EQ(menu->currentFrame(), kMenuClosedFrame);
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_FALSE(menu_in_view(stage, *menu));
}

// The expected child order of the pieces layer. Slots 0 to 14 are b1 to b15, 15 to 29 r1 to r15,
// 30 and 31 the two lines, 32 to 42 bb1 to bb11, 43 to 53 rr1 to rr11. The last two break the
// pattern: rr12 is slot 54 and bb12 slot 55.
std::vector<std::string> slot_names() {
    std::vector<std::string> names;
    for (const char* team : {"b", "r"})
        for (int k = 1; k <= 15; ++k) names.push_back(team + std::to_string(k));
    names.push_back("redline");
    names.push_back("yellowline");
    for (const char* team : {"bb", "rr"})
        for (int k = 1; k <= 11; ++k) names.push_back(team + std::to_string(k));
    names.push_back("rr12");
    names.push_back("bb12");
    return names;
}

// One sport and the rule for which pieces start visible. The rule gets the letters of a name and
// its number, with 0 for a name without digits, so it must also answer for redline and yellowline.
struct LayerCase {
    int sport;
    std::function<bool(const std::string& family, int k)> shown;
};

TEST(Board, PiecesLayerHoldsTheFiftySixPiecesInSlotOrder) {
    const LayerCase cases[] = {
        {14, [](const std::string& f, int k) { return (f == "b" || f == "r") && k <= 7; }},
        {2, [](const std::string& f, int k) { return (f == "b" || f == "r") && k >= 2 && k <= 6; }},
        {5, [](const std::string& f, int k) { return (f == "bb" || f == "rr") && k <= 11; }},
    };
    // Sport 5 is the case that tells the twelfth pieces apart: bb1 to bb11 and rr1 to rr11 show,
    // while bb12 and rr12 stay hidden.
    auto names = slot_names();
    for (const auto& c : cases) {
        SCOPED_TRACE("sport " + std::to_string(c.sport));
        auto board = make_board(c.sport);
        auto* layer = board->getChild<Container>("myPlayers");
        // Stops the test on a wrong count, since the loop below indexes both the layer and the
        // names with slots 0 to 55.
        ASSERT_EQ(layer->numChildren(), 56);
        EXPECT_DOUBLE_EQ(layer->scaleX(), 1);  // the main object scales it
        for (int slot = 0; slot < 56; ++slot) {
            auto* piece = dynamic_cast<Container*>(layer->getChildAt(slot));
            ASSERT_EQ(piece->name(), names[slot]) << slot;
            // Cuts the name at its first digit: rr12 gives rr. In redline no digit is found, and
            // substr then returns the whole name.
            std::string family = piece->name().substr(0, piece->name().find_first_of("0123456789"));
            // For rr12 the rest is 12. The length is compared first because redline leaves an
            // empty rest, on which std::stoi would throw.
            int k = family.size() < piece->name().size() ? std::stoi(piece->name().substr(family.size())) : 0;
            EXPECT_EQ(piece->visible(), c.shown(family, k)) << piece->name();
            // A part that only the right kind of figure has shows which symbol fills the slot. The
            // two lines have no such part and give null, which skips the check.
            const char* part = family == "b" || family == "r" ? "lib" : family == "bb" ? "my_x"
                                                              : family == "rr"        ? "circ"
                                                                                      : nullptr;
            if (part) {
                EXPECT_TRUE(piece->getChildByName(part)) << piece->name();
            }
            // Hidden pieces must take input as well, so showing one later needs no second step.
            EXPECT_TRUE(piece->mouseEnabled());
        }
    }
}

TEST(Board, FieldPiecesAndDrawingLayersShareTheBoardsMiddle) {
    for (int sport : {14, 5}) {
        SCOPED_TRACE(sport);
        auto board = make_board(sport);
        auto* pieces = board->getChild<Container>("myPlayers");
        // The layer is built at scale 1, so this must come before localToGlobal below, or the
        // corner would land at its unscaled place.
        pieces->setScale(kPiecesLayerScale);  // as the main object does
        auto* area = at(*board, "area_mc/current_area");
        auto* one = dynamic_cast<Container*>(at(*board, "area_mc/current_area/one"));
        // A field corner and the same point of the pieces layer meet on the board.
        Point corner{351.5, 608};
        Point field = pieces->localToGlobal(corner);
        // The same drawing is measured twice: in the area's units, to find its corner and middle,
        // and in the board's units, to prove that it is centred on the board's origin and scaled
        // like the pieces layer.
        Rect in_area = one->getBounds(area);
        Rect on_board = one->getBounds(board.get());
        EXPECT_NEAR(on_board.x + on_board.width / 2, 0, 0.5);
        EXPECT_NEAR(on_board.y + on_board.height / 2, 0, 0.5);
        EXPECT_NEAR(on_board.width, (sport == 5 ? 1150 : 1032) * kPiecesLayerScale, 0.5);
        // A custom background goes at this corner of the area's variants.
        EXPECT_NEAR(in_area.x, sport == 5 ? -1.1 : -14.45, 0.01);
        EXPECT_NEAR(in_area.y, sport == 5 ? 2.2 : 0, 0.01);
        // The bounds were taken in the parent's units but go through the variant's own
        // localToGlobal, so this relies on the variant having no offset or scale of its own inside
        // current_area.
        Point middle = one->localToGlobal({in_area.x + in_area.width / 2, in_area.y + in_area.height / 2});
        Point c2 = one->localToGlobal({in_area.x + in_area.width / 2 + corner.x, in_area.y + in_area.height / 2 + corner.y});
        EXPECT_NEAR(middle.x, 0, 0.5);
        // The point 351.5 right of and 608 below the field's middle must coincide with that same
        // point of the pieces layer, so a piece stays on its spot of the field at any distance
        // from the middle.
        EXPECT_NEAR(c2.x, field.x, 0.5);
        EXPECT_NEAR(c2.y, field.y, 0.5);

        // The drawing area's middle is the board's middle, one unit per board unit.
        for (const char* name : {"myTavlo", "myText", "aniTavlo"}) {
            auto* layer = board->getChild<Container>(name);
            // The middle of the drawing area has to map to the board's origin, which at scale 1
            // places each layer half a drawing width left and half a height up. This is plain
            // arithmetic, hence the far tighter tolerance than for measured bounds.
            Point m = layer->localToGlobal({kDrawingWidth / 2, kDrawingHeight / 2});
            EXPECT_NEAR(m.x, 0, 1e-9) << name;
            EXPECT_NEAR(m.y, 0, 1e-9) << name;
            EXPECT_DOUBLE_EQ(layer->scaleX(), 1) << name;
        }
        EXPECT_DOUBLE_EQ(board->getChildByName("aniTavlo")->alpha(), 0.3);
        // The animation layer starts empty, while the drawing and text layers each start with one
        // child. Code that counts or clears children has to allow for that one.
        EXPECT_EQ(board->getChild<Container>("aniTavlo")->numChildren(), 0);
        EXPECT_EQ(board->getChild<Container>("myTavlo")->numChildren(), 1);
        EXPECT_EQ(board->getChild<Container>("myText")->numChildren(), 1);
    }
}

TEST(Board, ATouchOnTheEmptyDrawingAreaReachesTheDrawingLayer) {
    Stage stage(480, 800);
    auto board = make_board(14);
    board->setPosition(240, 400);
    stage.addChild(board);
    // The text and pieces layers give up both their own input and their children's, so neither can
    // take the touch in place of the drawing layer.
    board->getChild<Container>("myText")->setMouseEnabled(false);
    board->getChild<Container>("myText")->setMouseChildren(false);
    auto* players = board->getChild<Container>("myPlayers");
    players->setMouseEnabled(false);
    players->setMouseChildren(false);
    // With the board's origin at 240, 400 this is the point -140, 300 on the board, inside the
    // drawing area and away from its middle.
    DisplayObject* hit = stage.objectUnderPoint(100, 700);
    EXPECT_TRUE(board->getChild<Container>("myTavlo")->contains(hit));
}

TEST(Board, RendersTheFieldWithItsPieces) {
    Stage stage(480, 800);
    auto board = make_board(14);
    board->setPosition(240, 400);
    // Set before rendering, because the layer comes at scale 1 and the pieces would otherwise be
    // drawn off their places on the field.
    board->getChild<Container>("myPlayers")->setScale(kPiecesLayerScale);
    stage.addChild(board);
    Image image = stage.renderToImage();
    ASSERT_FALSE(image.isNull());
    auto rgb = [&](Point p) {
        // Rounds to the nearest pixel and splits the packed value into alpha, red, green and blue,
        // in that order. For example, 0xFF204080 gives 255, 32, 64, 128, so index 1 below is red,
        // 2 green and 3 blue.
        std::uint32_t px = image.pixel(int(std::lround(p.x)), int(std::lround(p.y)));
        return std::array<int, 4>{int(px >> 24), int(px >> 16 & 0xFF), int(px >> 8 & 0xFF), int(px & 0xFF)};
    };
    // Grass in the middle, opaque and green.
    auto grass = rgb({240, 400});
    EXPECT_EQ(grass[0], 255);
    EXPECT_GT(grass[2], grass[1] + 30);
    // Player 6 of each team on its bench column: blue and red bodies.
    auto place = [&](const char* name) {
        // The point goes through the piece, the scaled layer and the board's position, and comes
        // out in stage units, which serve directly as pixel positions in the image.
        auto* p = board->getChild<Container>("myPlayers")->getChildByName(name);
        return p->localToGlobal({-15, 15});  // off the letter, on the body
    };
    auto blue = rgb(place("b6"));
    auto red = rgb(place("r6"));
    // Compares channels by a margin rather than with an exact colour, so shading on the bodies
    // does not matter, but swapped teams or a missing piece would fail.
    EXPECT_GT(blue[3], blue[1] + 60);
    EXPECT_GT(red[1], red[3] + 60);
}

}  // namespace
