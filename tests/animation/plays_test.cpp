// Play commands: Save with its overwrite, Open and Delete lists, and New, over the
// real dialogs' road and the real plays database file.
#include <gtest/gtest.h>

#include <functional>

#include "animation/play_string.h"
#include "animation/plays.h"
#include "tests/support/app_harness.h"
#include "tests/support/stored_rows.h"

using namespace tavlo;

namespace {

using Row = StoredRow;

// Runs the play commands on an app started for sport 14, answers the dialogs they open by id and
// button or row number, and drains the loop so that queued work is done before anything is
// checked. Results are read twice: from the app's own lists and, through rows(), from the database
// file, since the two have to agree after a save, an overwrite or a delete. Tests set the play
// with keyframes() first, because a save with fewer than two keyframes captures the board instead.
class PlaysTest : public ::testing::Test {
protected:
    PlaysTest() : h(14), app(h.start()) {}

    // Save > Play, typing a name and pressing OK.
    void save(const std::string& name) {
        // Row 1 is Play in the save menu, whose rows are Image, Play and Formation.
        app.plays.handle_playsave_selection(1);
        // 203 is the name input; "1" is the second of its buttons, Cancel and OK.
        h.dialogs.answer(203, "1", name);
        h.drain();
    }
    // Reads the stored file and not the app's lists, so a list that was reloaded wrongly can't
    // hide a wrong row, or the reverse.
    std::vector<Row> rows() { return storedRows(h.loop, h.storagePath(PlaysDb::file_name)); }
    // Sets a play without touching the board. The doodle array, the keyframe array and the total
    // have to stay the same length, so all three are set here together.
    void keyframes(std::vector<std::string> frames) {
        // Has to come before the move below, which takes the contents of frames away.
        app.ani_doodle_array.assign(frames.size(), "1");
        app.current_animation_array = std::move(frames);
        app.total_keyframes = static_cast<int>(app.current_animation_array.size());
    }
    // Gives "?" when the path finds nothing or something other than a text field, so a missing
    // counter fails the comparison instead of crashing the test.
    std::string counter(const char* name) {
        auto* t = dynamic_cast<TextField*>(app.find(std::string("tab_sub/tabs/play_sub/") + name));
        return t ? t->text() : "?";
    }

    // Has to be declared before app: members are initialised in declaration order, and app is
    // bound to what h.start() returns.
    AppHarness h;
    SportsTavlo& app;
};

TEST_F(PlaysTest, SaveMenuOffersImagePlayAndFormationAndPrefillsThePlayName) {
    app.plays.save_menu();
    const auto* menu = h.dialogs.latestWithId(111);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "Save");
    EXPECT_EQ(menu->message, "");
    EXPECT_EQ(menu->rows, (std::vector<std::string>{"Image", "Play", "Formation"}));

    // The input is expected to be filled with the current play's name, so saving again under the
    // same name needs no typing.
    app.current_animation_name = "Corner";
    app.plays.handle_playsave_selection(1);
    const auto* input = h.dialogs.latestWithId(203);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->title, "Play name");
    EXPECT_EQ(input->message, "Please enter the name below");
    EXPECT_EQ(input->prefill, "Corner");
    EXPECT_EQ(input->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    // Button 0 is Cancel: the typed text is dropped and no row is written.
    h.dialogs.answer(203, "0", "ignored");
    h.drain();
    EXPECT_TRUE(rows().empty());

    app.plays.handle_playsave_selection(0);
    const auto* image = h.dialogs.latestWithId(202);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->title, "Image name");
    EXPECT_EQ(app.handle_share_num, 0);
}

TEST_F(PlaysTest, SavingStoresThePlayStringAndReloadsTheListInNameOrder) {
    keyframes({"1,2", "3,4", "5,6"});
    save("b");
    EXPECT_EQ(h.dialogs.lastToast(), "Play has been saved");
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "b");
    EXPECT_EQ(stored[0].text, app.current_animation_string);
    // In the stored text '*' separates the parts, and part 1 holds the keyframes joined by '/',
    // each being a comma-separated list. Three keyframes therefore give "1,2/3,4/5,6".
    EXPECT_EQ(split_fields(stored[0].text, '*')[1], "1,2/3,4/5,6");
    EXPECT_EQ(app.current_animation_name, "b");
    EXPECT_EQ(app.current_animation_array.size(), 3u) << "two or more keyframes are stored as they are";

    save("B");  // names differing in case are different plays
    save("a");
    EXPECT_EQ(rows().size(), 3u);
    // The order is by character code, so the capital B (66) comes before a (97) and b (98).
    EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"B", "a", "b"}));
    // Names, texts and ids are parallel arrays; one index has to mean the same play in all three.
    ASSERT_EQ(app.animation_array.size(), 3u);
    EXPECT_EQ(app.animation_arrayID.size(), 3u);
}

// The four refused characters are the separators of the play string: '*' between parts, '/'
// between keyframes, ',' between values and '~' inside the last part. An empty name is refused
// with a message of its own.
TEST_F(PlaysTest, RefusedNamesSaveNothing) {
    const struct {
        const char* name;
        const char* toast;
    } cases[] = {
        {"a*b", "Cannot use special characters (*,~/)"}, {"a,b", "Cannot use special characters (*,~/)"},
        {"a~b", "Cannot use special characters (*,~/)"}, {"a/b", "Cannot use special characters (*,~/)"},
        {"", "Not saved, name is required"},
    };
    // Gives the app a play worth saving, so the name alone decides the outcome.
    keyframes({"1,2", "3,4"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the record, so the toast compared below can only come from this name.
        h.dialogs.clear();
        save(c.name);
        EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{c.toast}));
        EXPECT_EQ(h.dialogs.openCount(), 0);
    }
    EXPECT_TRUE(rows().empty());
}

TEST_F(PlaysTest, AnExistingNameAsksToOverwriteNoKeepsYesReplaces) {
    keyframes({"1,2", "3,4"});
    save("Press");
    const auto first = rows();
    ASSERT_EQ(first.size(), 1u);

    // The play has to differ from the stored one, or keeping and replacing would leave the same
    // text.
    keyframes({"7,8", "9,10"});
    h.dialogs.clear();
    save("Press");
    const auto* ask = h.dialogs.latestWithId(113);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title, "Play exists");
    EXPECT_EQ(ask->message, "Overwrite existing play?");
    EXPECT_EQ(ask->buttons, (std::vector<std::string>{"No", "Yes"}));
    // Button 0 is No. The whole row is compared afterwards, so the id and the text both have to be
    // unchanged.
    h.dialogs.answer(113, "0");
    h.drain();
    EXPECT_EQ(rows(), first);

    save("Press");
    h.dialogs.answer(113, "1");
    h.drain();
    const auto now = rows();
    ASSERT_EQ(now.size(), 1u);
    // The overwritten play gets a new id while the number of rows stays one. An id remembered from
    // before the overwrite no longer names a row, which is why the app's id list is compared with
    // the new one below.
    EXPECT_NE(now[0].id, first[0].id);
    EXPECT_EQ(split_fields(now[0].text, '*')[1], "7,8/9,10");
    EXPECT_EQ(app.animation_arrayID, (std::vector<std::int64_t>{now[0].id}));
}

TEST_F(PlaysTest, ADatabaseThatCannotBeWrittenSavesNothingAndSaysSo) {
    keyframes({"1,2", "3,4"});
    save("Kept");
    const auto before = rows();
    ASSERT_EQ(before.size(), 1u);
    // Writes are refused only from here on: the row "Kept" has to be stored first, as the
    // overwrite and the delete need an existing play.
    app.conn3.execute(refuse_inserts);
    app.conn3.execute(refuse_deletes);
    h.drain();
    keyframes({"7,8", "9,10"});

    // A new name, an overwrite (its delete would succeed alone) and a delete.
    const struct {
        const char* name;
        std::function<void()> act;
        const char* message;
    } cases[] = {
        {"new", [&] { save("Lost"); }, "Not saved, the database could not be written"},
        {"overwrite",
         [&] {
             save("Kept");
             h.dialogs.answer(113, "1");
             h.drain();
         },
         "Not saved, the database could not be written"},
        {"delete",
         [&] {
             app.plays.handle_delete_selection(0);
             // The delete list is answered with a row number; "Kept" is the only play, so it is
             // row 0.
             h.dialogs.answer(133, "0");
             h.drain();
         },
         "Not deleted, the database could not be written"},
    };
    // The cases share one app and one database without a reset. That works because each has to
    // leave the rows and the lists as they were, which is checked at the end of every pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.dialogs.clear();
        c.act();
        // A failed write is reported through the failure message and not through a toast, so a
        // toast here would mean that success was announced.
        EXPECT_TRUE(h.dialogs.toasts().empty()) << h.dialogs.lastToast();
        EXPECT_EQ(h.dialogs.failureMessage(), c.message);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Kept"}));
        EXPECT_EQ(app.animation_arrayID, (std::vector<std::int64_t>{before[0].id}));
    }
}

// With nothing stored, both commands show a toast and open no list, so the user never faces an
// empty one.
TEST_F(PlaysTest, OpenAndDeleteWithNoSavedPlaySayTheDatabaseIsEmpty) {
    app.plays.update_animation_list();
    app.plays.handle_delete_selection(0);
    EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"Play DB empty", "Play DB empty"}));
    EXPECT_EQ(h.dialogs.openCount(), 0);
}

TEST_F(PlaysTest, OpeningListsByNameAndLoadsTheChosenPlay) {
    keyframes({"1,2", "3,4"});
    save("Zone");
    // The second play has three keyframes and is the current one after its save, so finding two
    // keyframes later proves that Zone was really loaded.
    keyframes({"5,6", "7,8", "9,10"});
    save("Attack");
    app.plays.update_animation_list();
    const auto* list = h.dialogs.latestWithId(132);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title, "Open play");
    EXPECT_EQ(list->message, "Select play to open");
    EXPECT_EQ(list->rows, (std::vector<std::string>{"Attack", "Zone"}));
    // The rows are sorted by name and not by time of saving: Zone was saved first but is row 1,
    // after Attack.
    h.dialogs.answer(132, "1");
    h.drain();
    EXPECT_EQ(app.current_animation_array, (std::vector<std::string>{"1,2", "3,4"}));
    EXPECT_EQ(app.current_animation_name, "Zone");
    EXPECT_EQ(h.dialogs.lastToast(), "Zone");
    EXPECT_EQ(counter("total"), "2");
}

TEST_F(PlaysTest, DeletingNeedsNoConfirmationAndLeavesTheBoard) {
    keyframes({"1,2", "3,4"});
    save("Keep");
    save("Gone");
    // The play on the board is the one about to be deleted, which is the case where clearing the
    // board along with the row would show.
    app.current_animation_name = "Gone";
    app.plays.delete_menu();
    const auto* menu = h.dialogs.latestWithId(117);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "Delete");
    EXPECT_EQ(menu->message, "Select the type you would like to remove");
    EXPECT_EQ(menu->rows, (std::vector<std::string>{"Play", "Formation", "Image"}));
    h.dialogs.answer(117, "0");
    h.drain();
    const auto* list = h.dialogs.latestWithId(133);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title, "Delete Play");
    EXPECT_EQ(list->message, "Select the play to delete");
    EXPECT_EQ(list->rows, (std::vector<std::string>{"Gone", "Keep"}));
    // Answering the list deletes at once. Row 0 is Gone, because G sorts before K.
    h.dialogs.answer(133, "0");
    h.drain();
    EXPECT_EQ(h.dialogs.lastToast(), "Deleted Gone");
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].name, "Keep");
    EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Keep"}));
    // Only the stored row goes; the board keeps its name and its two keyframes, so the play could
    // be saved again.
    EXPECT_EQ(app.current_animation_name, "Gone");
    EXPECT_EQ(app.current_animation_array.size(), 2u);
}

TEST_F(PlaysTest, NewAsksThenClearsThePlayButKeepsLettersAndColours) {
    keyframes({"1,2", "3,4"});
    app.current_animation_name = "Old";
    app.pieces.add_pylon();
    // Moves the scale away from the 10 expected after New, so that the reset can be seen.
    app.pieces.scale_players(6);
    const std::string colour = app.team1_color_text;
    app.plays.new_animation();
    const auto* ask = h.dialogs.latestWithId(134);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title, "Clear");
    EXPECT_EQ(ask->message, "Reset everything?");
    EXPECT_EQ(ask->buttons, (std::vector<std::string>{"No", "Yes"}));
    // No has to leave the play as it is; the second round below answers Yes.
    h.dialogs.answer(134, "0");
    h.drain();
    EXPECT_EQ(app.current_animation_name, "Old");

    app.plays.new_animation();
    h.dialogs.answer(134, "1");
    h.drain();
    // New moves the pieces over a transition, so time has to pass before its results are read.
    h.advance(2);
    EXPECT_EQ(app.current_animation_name, "");
    EXPECT_TRUE(app.current_animation_array.empty());
    EXPECT_TRUE(app.ani_doodle_array.empty());
    EXPECT_TRUE(app.pylonArray.empty());
    EXPECT_EQ(app.total_keyframes, 0);
    EXPECT_EQ(counter("current"), "0");
    EXPECT_EQ(counter("total"), "0");
    EXPECT_EQ(app.scale_num, 10);
    EXPECT_EQ(app.team1_color_text, colour);
    // Opens the name input again to show that it follows the cleared name and doesn't offer "Old".
    app.plays.handle_playsave_selection(1);
    EXPECT_EQ(h.dialogs.latestWithId(203)->prefill, "");
}

TEST(PlaysNewLayout, SportFourteenLayoutHasTheKeyframeForm) {
    // The layout is one comma-separated list of x, y pairs. Team 1's player k starts at 2 * (k -
    // 1) and team 2's at 30 + 2 * (k - 1), so fields 0, 14 and 30 are the x of b1, b8 and r1.
    const auto fields = split_fields(PlaysCommands::new_layout(14), ',');
    ASSERT_EQ(fields.size(), 105u);
    EXPECT_EQ(fields[0], "-314");
    EXPECT_EQ(fields[14], "-425.70000000000005");
    EXPECT_EQ(fields[30], "-267");
}

}  // namespace

namespace {

// New's layout agrees with the line-up of start-up for every player the line-up places.
TEST(PlaysNewLayout, PlacedPlayersStandWhereTheLineUpPutThem) {
    const struct {
        int sport, placed;
    } cases[] = {{0, 11}, {1, 6}, {2, 6}, {3, 11}, {5, 12}, {9, 15}, {11, 6}, {14, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sport);
        // The sport is fixed when the harness is made, so each case needs an app of its own.
        AppHarness h(c.sport);
        SportsTavlo& app = h.start();
        const auto f = split_fields(PlaysCommands::new_layout(c.sport), ',');
        ASSERT_EQ(f.size(), c.sport == 5 ? 89u : 105u);
        // Compares one player's pair with the piece on the board: x at index at, y right after it.
        // The tolerance 0.051 accepts a value rounded to one decimal, which is at most 0.05 off.
        auto check = [&](const std::string& name, std::size_t at, double tolerance) {
            const DisplayObject* p = app.myPlayers->getChildByName(name);
            ASSERT_NE(p, nullptr) << name;
            EXPECT_NEAR(std::stod(f[at]), p->x(), tolerance) << name;
            EXPECT_NEAR(std::stod(f[at + 1]), p->y(), tolerance) << name;
        };
        // Sport 5 packs its pairs differently: eleven players a team, so rr1 starts at 22 and not
        // at 30, and the twelfth players follow at 60 and 62. For example bb3 is at 4 and rr3 at
        // 26.
        if (c.sport == 5) {
            for (int k = 1; k <= 11; ++k) {
                check("bb" + std::to_string(k), 2 * (k - 1), 0.051);
                check("rr" + std::to_string(k), 22 + 2 * (k - 1), 0.051);
            }
            check("bb12", 60, 0.051);
            // This player may stand up to one unit from the line-up, hence the wider tolerance.
            check("rr12", 62, 1.001);
            EXPECT_EQ(f[46], "-285");
            continue;
        }
        for (int k = 1; k <= c.placed; ++k) {
            check("b" + std::to_string(k), 2 * (k - 1), 0.051);
            check("r" + std::to_string(k), 30 + 2 * (k - 1), 0.051);
        }
        EXPECT_EQ(f[62], "-492");
    }
}

TEST(PlaysNewLayout, BenchesAndSportsWithoutALayout) {
    // The same index rule applies: player 12 is at 2 * 11 = 22 for team 1 and 30 + 22 = 52 for
    // team 2, and an odd index is a y. Sport 0 lines up eleven a side, so player 12 has no line-up
    // position to compare with and is checked by value.
    const auto f0 = split_fields(PlaysCommands::new_layout(0), ',');
    EXPECT_EQ(f0[22], "-425.7");  // team 1's player 12
    EXPECT_EQ(f0[23], "-51.25");
    EXPECT_EQ(f0[52], "407.45");  // team 2's player 12
    const auto f3 = split_fields(PlaysCommands::new_layout(3), ',');
    EXPECT_EQ(f3[52], "407.4");
    EXPECT_EQ(f3[27], "-223.3");  // team 1's player 14
    const auto f11 = split_fields(PlaysCommands::new_layout(11), ',');
    EXPECT_EQ(f11[19], "120.8");  // team 1's player 10
    const auto f9 = split_fields(PlaysCommands::new_layout(9), ',');
    EXPECT_EQ(f9[32], "-249.3");  // team 2's player 2, a step nearer to zero
    EXPECT_EQ(f9[20], "430.6");   // team 1's player 11, the point mirror
    // A sport without a layout gives an empty string and not some other sport's layout.
    EXPECT_EQ(PlaysCommands::new_layout(10), "");
    EXPECT_EQ(PlaysCommands::new_layout(12), "");
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only groups the tests that look at the pieces under a suite name
// of their own.
class PlaysBoardTest : public PlaysTest {};

TEST_F(PlaysBoardTest, SavingCapturesTheBoardWhenThereAreFewerThanTwoKeyframes) {
    DisplayObject& b1 = *app.myPlayers->getChildByName("b1");
    save("First");
    EXPECT_EQ(app.current_animation_array.size(), 1u);
    EXPECT_EQ(counter("current"), "1");
    EXPECT_EQ(counter("total"), "1");
    EXPECT_EQ(split_fields(rows().back().text, '*')[1], app.keyframes.get_current_animation_positions());

    b1.setX(111);  // the one keyframe is taken again from the board of this moment
    save("Second");
    ASSERT_EQ(app.current_animation_array.size(), 1u);
    // Part 1 is split again by ',' without splitting by '/' first, which works because it holds a
    // single keyframe. Its first value is the x of b1.
    const auto stored = split_fields(split_fields(rows().back().text, '*')[1], ',');
    EXPECT_EQ(stored[0], "111");
    // Still one entry: the second capture replaces the first and isn't added after it.
    EXPECT_EQ(app.ani_doodle_array.size(), 1u);
}

// A stored play that has no keyframe (only its header, as an imported database may
// hold): Save and Share capture the board as keyframe 1 rather than ask where to put it.
TEST_F(PlaysBoardTest, APlayWithoutKeyframesIsWrittenWithTheBoardAsKeyframeOne) {
    const struct {
        const char* name;
        std::function<std::string()> write;
    } cases[] = {
        {"save",
         [&] {
             save("Header only");
             return rows().back().text;
         }},
        {"share", [&] { return app.sharing.share_current_animation(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A text without any '*' has no keyframe part, so loading it leaves the keyframe array
        // empty. It is loaded again for each case, because the case before has just added a
        // keyframe.
        app.play_string.load("10");
        ASSERT_TRUE(app.current_animation_array.empty());
        h.advance(1);
        // Taken before the write, so the expected positions don't come from the capture being
        // tested.
        const std::string board = app.keyframes.get_current_animation_positions();
        const auto parts = split_fields(c.write(), '*');
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[1], board);
        EXPECT_EQ(split_fields(parts[2], '~').back(), "1");
        EXPECT_EQ(h.dialogs.latestWithId(130), nullptr);
        EXPECT_EQ(counter("current"), "1");
        EXPECT_EQ(counter("total"), "1");
    }
}

TEST_F(PlaysBoardTest, NewMovesThePiecesToTheSportsLayoutOverTheTransitionTime) {
    DisplayObject& b1 = *app.myPlayers->getChildByName("b1");
    DisplayObject& r9 = *app.myPlayers->getChildByName("r9");
    // Puts b1 away from its place in the layout, so that its arrival there is a real move.
    b1.setX(5);
    b1.setY(6);
    app.aniTavlo->addChild(std::make_shared<Container>());  // a shown keyframe picture
    app.ispng = true;
    // Calls the handler directly, without the question that new_animation() asks first.
    app.plays.myhandler_new_animation();
    // The picture and its flag go at once, before any time has passed; only the pieces take the
    // transition time.
    EXPECT_EQ(app.aniTavlo->numChildren(), 0);
    EXPECT_FALSE(app.ispng);
    // The extra half second lets the transition end, so the positions can be compared almost
    // exactly.
    h.advance(app.transition_delay + 0.5);
    EXPECT_NEAR(b1.x(), -314, 1e-9);
    EXPECT_NEAR(b1.y(), 398, 1e-9);
    EXPECT_NEAR(r9.x(), 407.45, 1e-9);
    EXPECT_NEAR(r9.y(), 214.4, 1e-9);
}

}  // namespace
