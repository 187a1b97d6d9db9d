// The play string: what a save writes from the board, and what loading one does to it.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/play_string.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Sets up known board state, turns it into a play string with write_play_form, and feeds strings
// back through load, set_objects, setup_pylons and load_animation_letter to see what the board
// becomes. A play string has up to three parts split by '*': the header (scale, then letters), the
// keyframes joined by '/', and the objects. The objects split again at '~' into flags, pylons and
// drawings, the drawings being joined by '|'. The tests refer to flags by index, so a change to
// the field order breaks many of them at once. The fixture starts one app per test, and the tests
// read and write its public fields directly.
class PlayStringTest : public ::testing::Test {
protected:
    explicit PlayStringTest(int sport = 14, double w = 480, double h_ = 800) : h(sport, w, h_), app(h.start()) {}

    // The pointer is dereferenced unchecked, so the name must belong to a piece that is on the
    // board.
    DisplayObject& piece(const std::string& name) { return *app.myPlayers->getChildByName(name); }
    DisplayObject& slot(int i) { return *app.myPlayers->getChildAt(i); }
    // Finds the letter as a direct child of the piece, and gives null if the piece is not a
    // Container. Sport 5 nests the letter one level deeper, which is why letter5 exists.
    TextField* letter(const std::string& name) {
        auto* c = dynamic_cast<Container*>(&piece(name));
        return c ? c->getChild<TextField>("position") : nullptr;
    }
    // Falls back to "?" when the text field is not found, so a missing counter fails the
    // comparison instead of crashing the test.
    std::string counter(const char* name) {
        auto* t = dynamic_cast<TextField*>(app.find(std::string("tab_sub/tabs/play_sub/") + name));
        return t ? t->text() : "?";
    }
    // Sets the three fields that must agree. The count is taken from the member, because the
    // parameter has already been moved from.
    void keyframes(std::vector<std::string> frames, std::vector<std::string> doodles) {
        app.current_animation_array = std::move(frames);
        app.ani_doodle_array = std::move(doodles);
        app.total_keyframes = static_cast<int>(app.current_animation_array.size());
    }
    std::vector<std::string> sections(const std::string& s) { return split_fields(s, '*'); }

    // Must stay declared before app: members are initialised in declaration order, and app is
    // bound to the result of h.start().
    AppHarness h;
    SportsTavlo& app;
};

TEST_F(PlayStringTest, PlayFormHoldsHeaderKeyframesFlagsPylonsAndDrawings) {
    app.scale_num = 7;
    letter("b1")->setText("GK");
    letter("r15")->setText("Z");
    // The last drawing contains '/', which also separates keyframes. It survives because the
    // string is cut at '*' first, and drawings are split by '|'.
    keyframes({"1,2", "3,4", "5,6"}, {"1", "0", "QUJD/+="});
    app.ball1 = true;
    app.ref2 = true;
    app.myPlay->setX(0);
    app.myPlay->setY(-12.5);

    const std::string s = app.play_string.write_play_form();
    EXPECT_EQ(s, app.current_animation_string);
    const auto parts = sections(s);
    ASSERT_EQ(parts.size(), 3u);
    const auto header = split_fields(parts[0], ',');
    // One scale plus 30 letters: b1 is field 1 and r15 is the last, field 30.
    ASSERT_EQ(header.size(), 31u);
    EXPECT_EQ(header[0], "7");
    EXPECT_EQ(header[1], "GK");
    EXPECT_EQ(header[30], "Z");
    EXPECT_EQ(parts[1], "1,2/3,4/5,6");

    const auto objects = split_fields(parts[2], '~');
    // The empty pylons part still counts as a field, so the drawings stay at index 2 when there
    // are no pylons.
    ASSERT_EQ(objects.size(), 3u);
    const auto flags = split_fields(objects[0], ',');
    ASSERT_EQ(flags.size(), 19u);
    EXPECT_EQ(std::vector<std::string>(flags.begin(), flags.begin() + 4),
              (std::vector<std::string>{"true", "false", "true", "false"}));
    EXPECT_EQ(flags[4], std::to_string(app.num_players));
    EXPECT_EQ(flags[9], app.team1_color_text);
    EXPECT_EQ(flags[11], "0.1");  // a board at x 0 is moved so the layout is not read as absent
    // Writing changes the board itself, not just the text: x has really moved from 0 to 0.1.
    EXPECT_EQ(app.myPlay->x(), 0.1);
    EXPECT_EQ(flags[12], "-12.5");
    EXPECT_EQ(flags[15], "Portrait");
    EXPECT_EQ(std::vector<std::string>(flags.begin() + 16, flags.end()), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_NE(s.find(",0,0,0~~1|0|QUJD/+="), std::string::npos) << "no pylons: two ~ in a row";
    EXPECT_EQ(app.ani_doodle_string, "1|0|QUJD/+=");
}

// Builds its own harness per case because the stage size is fixed when the harness is constructed.
// The square 600 by 600 stage counts as Portrait, so Landscape needs a width greater than the
// height.
TEST(PlayStringStage, OrientationWordFollowsTheStageShape) {
    const struct {
        double w, h;
        const char* word;
    } cases[] = {{480, 800, "Portrait"}, {800, 480, "Landscape"}, {600, 600, "Portrait"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        AppHarness h(14, c.w, c.h);
        SportsTavlo& app = h.start();
        app.current_animation_array = {"1,2"};
        app.ani_doodle_array = {"1"};
        // Peels the string from the outside in: part 2 at '*', then the flags at '~', then field
        // 15 at ','.
        const auto flags = split_fields(split_fields(split_fields(app.play_string.write_play_form(), '*')[2], '~')[0], ',');
        EXPECT_EQ(flags[15], c.word);
    }
}

TEST_F(PlayStringTest, PylonsAreWrittenInChildOrderAndRebuiltCutTowardZero) {
    app.pieces.add_pylon();
    app.pieces.add_pylon();
    app.pylonArray[0]->setX(10.5);
    app.pylonArray[0]->setY(-2);
    // A value that needs all 17 significant digits, to show that writing loses no precision.
    app.pylonArray[1]->setX(-425.70000000000005);
    app.pylonArray[1]->setY(3);
    EXPECT_EQ(app.play_string.get_pylon_data(), "10.5,-2,-425.70000000000005,3");

    // Three numbers make one pylon: 40 has no y and is dropped. The cut is toward zero, so -3.7
    // becomes -3, where rounding down would give -4. The two earlier pylons are replaced, not
    // added to.
    app.play_string.setup_pylons("12.9,-3.7,40");
    ASSERT_EQ(app.pylonArray.size(), 1u);
    // 64 fixed children plus one pylon, which therefore sits at index 64.
    EXPECT_EQ(app.myPlayers->numChildren(), 65);
    EXPECT_EQ(slot(64).x(), 12);
    EXPECT_EQ(slot(64).y(), -3);

    app.play_string.setup_pylons("");
    EXPECT_TRUE(app.pylonArray.empty());
    EXPECT_EQ(app.play_string.get_pylon_data(), "");
}

TEST_F(PlayStringTest, LoadingRestoresKeyframesLettersScaleAndPylonsAndRestsPlayback) {
    letter("b2")->setText("A");
    letter("r1")->setText("Q");
    app.scale_num = 12;
    app.pieces.add_pylon();
    app.pylonArray[0]->setX(30);
    app.pylonArray[0]->setY(40);
    keyframes({"1,2", "3,4"}, {"1", "0"});
    const std::string saved = app.play_string.write_play_form();

    // From here to the load, the saved values are overwritten and playback is made to look paused
    // midway, so the checks below pass only if load puts them back.
    letter("b2")->setText("");
    letter("r1")->setText("X");
    app.pieces.clear_all_pylons();
    app.scale_num = 10;
    keyframes({"9"}, {"1"});
    app.current_keyframe = 1;
    app.has_played = true;
    app.ispause = true;
    app.keyframe_tracker = 0;

    app.play_string.load(saved);
    h.advance(2);
    EXPECT_EQ(app.current_animation_array, (std::vector<std::string>{"1,2", "3,4"}));
    EXPECT_EQ(app.ani_doodle_array, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(app.total_keyframes, 2);
    EXPECT_EQ(app.keyframe_tracker, 0);
    EXPECT_EQ(counter("total"), "2");
    // The shown counter starts at 1 while keyframe_tracker starts at 0, so tracker 0 reads "1".
    EXPECT_EQ(counter("current"), "1");
    EXPECT_EQ(app.current_keyframe, 0);
    EXPECT_FALSE(app.has_played);
    EXPECT_FALSE(app.ispause);
    EXPECT_EQ(app.scale_num, 12);
    EXPECT_EQ(letter("b2")->text(), "A");
    EXPECT_EQ(letter("r1")->text(), "Q");
    ASSERT_EQ(app.pylonArray.size(), 1u);
    EXPECT_EQ(app.pylonArray[0]->x(), 30);
    EXPECT_EQ(app.pylonArray[0]->y(), 40);
}

// A missing or empty drawings part gives "1" for every keyframe, while a part that is merely too
// short is padded with "0". The first two rows show the difference: "1" becomes 1, 0, 0 but
// nothing becomes 1, 1, 1.
TEST_F(PlayStringTest, DrawingEntriesFillOnePerKeyframe) {
    const struct {
        const char* objects;
        std::vector<std::string> entries;
    } cases[] = {
        {"true,false,false,false,6,0,0,0,0,0~~1", {"1", "0", "0"}},
        {"true,false,false,false,6,0,0,0,0,0~", {"1", "1", "1"}},
        {"true,false,false,false,6,0,0,0,0,0~~1|0|1", {"1", "0", "1"}},
        // Too few entries: the missing ones are "same as before"; too many: the extras go.
        {"true,false,false,false,6,0,0,0,0,0~~1|1", {"1", "1", "0"}},
        {"true,false,false,false,6,0,0,0,0,0~~1|0|1|1|1", {"1", "0", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objects);
        // Must be set before set_objects, which fits the number of drawings to the number of
        // keyframes held here.
        app.current_animation_array = {"a", "b", "c"};
        app.play_string.set_objects(c.objects);
        EXPECT_EQ(app.ani_doodle_array, c.entries);
    }
    // A play string without objects section still ends with one entry per keyframe.
    app.play_string.load("10*1,2/3,4");
    // Two keyframes give two entries, replacing the three left by the loop above.
    EXPECT_EQ(app.ani_doodle_array, (std::vector<std::string>{"1", "1"}));
}

TEST_F(PlayStringTest, FormationVariantHidesBallsAndRefereesAndAppliesColours) {
    // Everything is switched on first, so that the hiding below can be seen.
    for (int i : {54, 55, 56, 57, 58, 59, 60, 61}) slot(i).setVisible(true);
    app.ball1 = app.ball2 = app.ball3 = app.ball4 = app.ball5 = app.ref1 = app.ref2 = app.ref3 = true;
    app.pieces.add_pylon();
    const double x = app.myPlay->x();
    // Flags 5 to 8 are the word false, which hides, unlike a 0 at flag 5, which skips the group.
    // Fields 9 and 10 carry the colours, the 0 at field 11 means no layout, and the empty part
    // after '~' removes the pylon.
    app.play_string.set_objects("false,false,false,false,6,false,false,false,false,Green,Yellow,0,0,0,0,0,0,0,0~");
    h.advance(2);
    for (int i : {54, 55, 56, 57, 58, 59, 60, 61}) EXPECT_FALSE(slot(i).visible()) << i;
    EXPECT_FALSE(app.ball1 || app.ball2 || app.ball5 || app.ref1 || app.ref3);
    EXPECT_EQ(app.team1_color_text, "Green");
    EXPECT_EQ(app.team2_color_text, "Yellow");
    EXPECT_TRUE(app.pylonArray.empty());
    EXPECT_EQ(app.myPlay->x(), x);
}

TEST_F(PlayStringTest, ZeroFlagsSkipTheirGroups) {
    slot(58).setVisible(true);
    app.ball2 = true;
    const std::string c1 = app.team1_color_text, c2 = app.team2_color_text;
    app.istransform = true;
    // Three zeros each switch off what follows them: flag 5 keeps slot 58 and ball2 although flags
    // 6 to 8 say false, flag 9 keeps both colours although field 10 says Green, and flag 11 keeps
    // the board unrotated although field 14 says 90.
    app.play_string.set_objects("true,true,false,false,6,0,false,false,false,0,Green,0,5,2,90,Landscape,0,0,0~~1");
    h.advance(2);
    EXPECT_TRUE(slot(58).visible());
    EXPECT_TRUE(app.ball2);
    EXPECT_TRUE(slot(54).visible());
    EXPECT_EQ(app.team1_color_text, c1);
    EXPECT_EQ(app.team2_color_text, c2);
    EXPECT_NE(app.myPlay->rotation(), 90);
    EXPECT_TRUE(h.dialogs.toasts().empty());
}

TEST_F(PlayStringTest, LayoutLocksRotationOnceAndTweensTheBoard) {
    app.istransform = true;
    app.isrotate = true;
    const std::string objects = "false,false,false,false,6,0,0,0,0,0,0,25,-30,1.5,45,Portrait,0,0,0~~1";
    // Fields 11 to 14 are x 25, y -30, scale 1.5 and rotation 45. The toast, the lock and the
    // saved setting are checked before any time passes; the board itself arrives by tween, so its
    // position is read after the advance.
    app.play_string.set_objects(objects);
    EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"Screen rotation locked"}));
    EXPECT_FALSE(app.isrotate);
    ASSERT_TRUE(app.settings.saved().has_value());
    h.advance(1.5);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), 25);
    EXPECT_DOUBLE_EQ(app.myPlay->y(), -30);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), 1.5);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleY(), 1.5);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), 45);
    EXPECT_FALSE(app.land_scape);

    // isrotate is now false, so applying the same layout again has nothing to lock and shows no
    // toast.
    h.dialogs.clear();
    app.play_string.set_objects(objects);
    EXPECT_TRUE(h.dialogs.toasts().empty());
}

// Both toasts of the open are shown, in the order the coach should read them.
TEST_F(PlayStringTest, OpeningAPlayWithItsLayoutToastsTheLockThenTheName) {
    keyframes({"1,2", "3,4"}, {"1", "0"});
    // The written form cannot hold x 0, so it carries a layout, and opening it triggers the
    // rotation lock.
    app.animation_array = {app.play_string.write_play_form()};
    app.animation_name_array = {"Corner"};
    app.istransform = true;
    app.isrotate = true;
    h.dialogs.clear();
    app.play_string.handle_animated_list(0);
    EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"Screen rotation locked", "Corner"}));
}

// With istransform off neither the position nor the rotation lock is touched, even though the
// string holds a full layout.
TEST_F(PlayStringTest, LayoutIsLeftAloneWhileTheOptionIsOff) {
    app.istransform = false;
    const double x = app.myPlay->x();
    app.play_string.set_objects("false,false,false,false,6,0,0,0,0,0,0,25,-30,1.5,45,Landscape,0,0,0~~1");
    h.advance(1.5);
    EXPECT_EQ(app.myPlay->x(), x);
    EXPECT_TRUE(app.isrotate);
}

// Values a file may hold that no board can show: each leaves its part of the
// board as it was, and no NaN or infinity reaches the display tree.
TEST_F(PlayStringTest, ValuesOutsideTheBoardsBoundsLeaveTheBoardAsItWas) {
    app.istransform = true;
    app.isrotate = false;
    // Scales 4 to 13 and player counts 0 to 15 are accepted; 3, 14, -1 and 16 are refused. Each
    // value is judged alone: a zoom of 0 is dropped while x 25 and rotation 45 from the same row
    // still apply. 1e308 is a finite number and is held to 20, but 1e999 overflows a double and is
    // refused, leaving 1.
    const struct {
        const char* scale;    // header field 0
        const char* players;  // flag 4
        const char* layout;   // flags 11 to 14
        int scale_num, num_players;
        double x, board_scale, rotation;
    } cases[] = {
        {"13", "15", "25,-30,1.5,45", 13, 15, 25, 1.5, 45},
        {"4", "0", "25,-30,0.85,-45", 4, 0, 25, 0.85, -45},
        {"3", "16", "25,-30,0,45", 10, 11, 25, 1, 45},
        {"14", "-1", "25,-30,-2,45", 10, 11, 25, 1, 45},
        {"0", "1e9", "25,-30,nan,inf", 10, 11, 25, 1, 0},
        {"nan", "nan", "nan,inf,1e999,-inf", 10, 11, 0.1, 1, 0},
        {"1e999", "", "0x10,1e400,-1e400,NAN", 10, 11, 0.1, 1, 0},
        // The zoom is held to what the view buttons reach: 1/10 to 20 times the fitted scale.
        {"10", "11", "25,-30,1000,45", 10, 11, 25, 20, 45},
        {"10", "11", "25,-30,1e308,45", 10, 11, 25, 20, 45},
        {"10", "11", "25,-30,0.001,45", 10, 11, 25, 0.1, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scale) + " " + c.players + " " + c.layout);
        // Puts back the baseline that a refused value must leave behind: scale 10, 11 players, x
        // 0.1, zoom 1, rotation 0. Without it a row could pass on what the previous row left.
        app.pieces.scale_players(10);
        app.pieces.change_num_players_from_file(11);
        app.myPlay->setPosition(0.1, 0);
        app.myPlay->setScale(1);
        app.myPlay->setRotation(0);
        h.advance(1);
        // The six zeros fill flags 5 to 10, so that the layout text lands on flags 11 to 14.
        app.play_string.load(std::string(c.scale) + ",A*1,2/3,4*false,false,false,false," + c.players +
                             ",0,0,0,0,0,0," + c.layout + ",Portrait,0,0,0~~1");
        h.advance(2);
        (void)h.snapshot();  // and painted: a scale past the range of int once stopped the painter
        EXPECT_EQ(app.scale_num, c.scale_num);
        EXPECT_EQ(app.num_players, c.num_players);
        EXPECT_DOUBLE_EQ(app.myPlay->x(), c.x);
        EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), c.board_scale);
        EXPECT_DOUBLE_EQ(app.myPlay->scaleY(), c.board_scale);
        EXPECT_DOUBLE_EQ(app.myPlay->rotation(), c.rotation);
        for (const DisplayObject* p : {static_cast<DisplayObject*>(app.myPlay), &piece("b1")})
            for (double v : {p->x(), p->y(), p->scaleX(), p->scaleY(), p->rotation()}) EXPECT_TRUE(std::isfinite(v));
    }
}

// A stored play may hold more pylons than a file is let in with; no more than
// the cap are made.
TEST_F(PlayStringTest, PylonsArePlacedUpToTheCap) {
    const int cap = static_cast<int>(PlayString::max_pylons);
    std::string pylons;
    for (int i = 0; i < cap + 5; ++i)
        pylons += (i ? "," : "") + std::to_string(i % 900 - 450) + "," + std::to_string(i % 1400 - 700);
    // Holds five pairs more than the cap, plus a lone 7 that has no partner.
    app.play_string.set_objects("false,false,false,false,6,0,0,0,0,0,0,0~" + pylons + ",7~1");
    ASSERT_EQ(app.pylonArray.size(), PlayString::max_pylons);
    EXPECT_EQ(app.myPlayers->numChildren(), Pieces::first_pylon_slot + cap);
    // The last pylon made is pair cap - 1, so the first pairs are kept and the surplus at the end
    // is dropped.
    EXPECT_DOUBLE_EQ(app.pylonArray.back()->x(), (cap - 1) % 900 - 450);
    EXPECT_DOUBLE_EQ(app.pylonArray.back()->y(), (cap - 1) % 1400 - 700);
    app.play_string.set_objects("false,false,false,false,6,0,0,0,0,0,0,0~1,2~1");
    EXPECT_EQ(app.pylonArray.size(), 1u);
    EXPECT_EQ(app.myPlayers->numChildren(), Pieces::first_pylon_slot + 1);
}

// Counts fields, not valid numbers: "~,~" has two empty fields and gives 1. An odd number is
// rounded down, so 1,2,3 gives 1, and the closing '~' may be absent.
TEST(PylonPairs, CountsTheCompletePairsOfThePylonsPart) {
    const struct {
        const char* objects;
        std::size_t pairs;
    } cases[] = {
        {"a,b~~1", 0}, {"a,b~1,2~1", 1}, {"a,b~1,2,3~1", 1}, {"a,b~1,2,3,4", 2}, {"a,b", 0}, {"~,~", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(pylon_pairs(c.objects), c.pairs) << c.objects;
}

class SportFivePlayString : public PlayStringTest {
protected:
    SportFivePlayString() : PlayStringTest(5) {}
    // Looks for the letter inside the piece's textHolder, and gives null if either level is
    // absent.
    TextField* letter5(const std::string& name) {
        auto* c = dynamic_cast<Container*>(&piece(name));
        auto* holder = c ? c->getChild<Container>("textHolder") : nullptr;
        return holder ? holder->getChild<TextField>("position") : nullptr;
    }
};

TEST_F(SportFivePlayString, HeaderOf23FieldsKeepsTheTwelfthPair) {
    ASSERT_NE(letter5("bb12"), nullptr);
    letter5("bb12")->setText("K");
    letter5("rr12")->setText("L");
    app.play_string.get_scale_name();
    // Drops the one closing character that get_scale_name leaves after the header, so that it does
    // not end up in the last letter.
    const std::string header = app.current_animation_string.substr(0, app.current_animation_string.size() - 1);
    // One scale plus two teams of 12 letters.
    ASSERT_EQ(split_fields(header, ',').size(), 25u);

    // Builds 23 fields: the scale and the letters 1 to 22, two teams of 11. The twelfth pair is
    // absent, so K and L must stay.
    std::string short_header = "10";
    for (int i = 1; i <= 22; ++i) short_header += "," + std::to_string(i);
    app.play_string.load_animation_letter(split_fields(short_header, ','));
    EXPECT_EQ(letter5("bb1")->text(), "1");
    EXPECT_EQ(letter5("rr11")->text(), "22");
    EXPECT_EQ(letter5("bb12")->text(), "K");
    EXPECT_EQ(letter5("rr12")->text(), "L");

    // With 25 fields the twelfth pair comes last, at 23 and 24, after both teams of 11 instead of
    // within each team.
    app.play_string.load_animation_letter(split_fields(short_header + ",M,N", ','));
    EXPECT_EQ(letter5("bb12")->text(), "M");
    EXPECT_EQ(letter5("rr12")->text(), "N");
}

}  // namespace
