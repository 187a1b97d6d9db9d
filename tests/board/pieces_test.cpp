// The pieces layer after start-up, and what the players page's dialogs do to it.
#include <gtest/gtest.h>

#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// The tests run upwards, so each limit relies on the ones before it: slot 20 is "r6", slot 43 is
// "rr1". The twelfth pair sits at the end with rr12 ahead of bb12. Slots 54 to 61 give an empty
// name.
std::string slotName(int slot) {
    if (slot < 15) return "b" + std::to_string(slot + 1);
    if (slot < 30) return "r" + std::to_string(slot - 14);
    if (slot == 30) return "redline";
    if (slot == 31) return "yellowline";
    if (slot < 43) return "bb" + std::to_string(slot - 31);
    if (slot < 54) return "rr" + std::to_string(slot - 42);
    if (slot == 62) return "rr12";
    if (slot == 63) return "bb12";
    return "";
}

class PiecesLayer : public ::testing::TestWithParam<int> {};

TEST_P(PiecesLayer, HasItsSixtyFourChildrenInOrderWithThePoolHiddenAndParked) {
    const int sport = GetParam();
    AppHarness h(sport);
    SportsTavlo& app = h.start();
    Container& layer = *app.myPlayers;
    // An assertion and not an expectation, since the loops below index up to slot 63.
    ASSERT_EQ(layer.numChildren(), 64);
    for (int slot = 0; slot < 64; ++slot) {
        std::string name = slotName(slot);
        if (!name.empty()) {
            EXPECT_EQ(layer.getChildAt(slot)->name(), name) << "slot " << slot;
        }
    }
    for (int slot = 54; slot <= 61; ++slot) {
        DisplayObject* piece = layer.getChildAt(slot);
        EXPECT_FALSE(piece->visible()) << "slot " << slot;
        // The three referees occupy 55 to 57, in between the balls at 54 and 58 to 61. They are
        // parked to the side, while the balls wait at the centre.
        bool referee = slot >= 55 && slot <= 57;
        EXPECT_DOUBLE_EQ(piece->x(), referee ? (sport == 5 ? -285 : -492) : 0) << "slot " << slot;
        EXPECT_DOUBLE_EQ(piece->y(), 0);
        EXPECT_DOUBLE_EQ(piece->scaleX(), referee && sport == 5 ? 0.7 : 1.0);
        // Hidden pieces must already listen for touches, with this very object and method, so that
        // showing one is enough to make it draggable.
        EXPECT_TRUE(piece->hasEventListener(EventType::TouchBegin, &app.touch, &Touch::handleTouch_Begin));
    }
    EXPECT_FALSE(app.ball1 || app.ball2 || app.ball3 || app.ball4 || app.ball5 || app.ref1 || app.ref2 || app.ref3);
    EXPECT_DOUBLE_EQ(layer.scaleX(), 0.465);
}

INSTANTIATE_TEST_SUITE_P(EverySport, PiecesLayer, ::testing::Values(0, 1, 2, 3, 5, 9, 11, 14));

class PlayersPage : public ::testing::Test {
protected:
    SportsTavlo& start(int sport) {
        h = std::make_unique<AppHarness>(sport);
        return h->start();
    }
    // Both ends are included and the result is ascending, so it can be compared directly with a
    // written list.
    std::vector<int> visibleSlots(int from, int to) {
        std::vector<int> v;
        for (int s = from; s <= to; ++s)
            if (h->app->myPlayers->getChildAt(s)->visible()) v.push_back(s);
        return v;
    }
    std::unique_ptr<AppHarness> h;
};

TEST_F(PlayersPage, PlayersPerTeamTable) {
    struct Case {
        int sport, row;
        std::vector<int> visible;  // slots 0..53
        int num_players;
    };
    // Row 4 shows players 1 to 4 of both teams, slots 0 to 3 and 15 to 18. In sport 2, row 5 means
    // players 2 to 6, slots 1 to 5 and 16 to 20, and the stored count becomes 6.
    const Case cases[] = {
        {14, 0, {}, 0},
        {14, 4, {0, 1, 2, 3, 15, 16, 17, 18}, 4},
        {2, 5, {1, 2, 3, 4, 5, 16, 17, 18, 19, 20}, 6},  // player 1 never shows
        {5, 2, {30, 31, 32, 33, 43, 44}, 2},  // 30, 31: the play lines, shown at start
    };
    for (const auto& c : cases) {
        SportsTavlo& app = start(c.sport);
        app.pieces.change_num_players();
        // In this dialog button 0 accepts, unlike the colour picker, where it cancels.
        h->dialogs.pick(0, {c.row});
        h->drain();
        EXPECT_EQ(visibleSlots(0, 53), c.visible) << "sport " << c.sport << " row " << c.row;
        EXPECT_EQ(app.num_players, c.num_players);
    }
}

TEST_F(PlayersPage, SportFiveTwelveShowsTheTwelfthPairAndElevenHidesIt) {
    SportsTavlo& app = start(5);
    app.pieces.myhandler_change_num_players(12);
    EXPECT_EQ(visibleSlots(62, 63), (std::vector<int>{62, 63}));
    // Slots 32 to 53 hold eleven figures of each team, 22 together; the twelfth pair lives apart
    // at 62 and 63 and needs its own handling.
    EXPECT_EQ(visibleSlots(32, 53).size(), 22u);
    app.pieces.myhandler_change_num_players(11);
    EXPECT_TRUE(visibleSlots(62, 63).empty());
}

TEST_F(PlayersPage, StoredCountGivesTheSameBoardAsTheDialog) {
    SportsTavlo& app = start(2);
    app.pieces.change_num_players_from_file(6);
    auto fromFile = visibleSlots(0, 29);
    // Clearing to zero first makes sure the match comes from the second call and not from pieces
    // still showing. A stored count of 6 equals dialog row 5 in this sport.
    app.pieces.myhandler_change_num_players(0);
    app.pieces.myhandler_change_num_players(5);
    EXPECT_EQ(visibleSlots(0, 29), fromFile);
}

TEST_F(PlayersPage, PylonsComeAndGoNewestFirstUprightOnScreen) {
    SportsTavlo& app = start(14);
    // The board is turned by 90 degrees, so a pylon needs -90 of its own to stand upright on
    // screen.
    app.myPlay->setRotation(90);
    app.pieces.select_number_objects(0);
    EXPECT_EQ(h->dialogs.latest()->columns.at(0).selected, 0);
    h->dialogs.pick(0, {3});
    h->drain();
    // Pylons are appended behind the 64 fixed children: three of them take slots 64 to 66, the
    // oldest first.
    ASSERT_EQ(app.myPlayers->numChildren(), 67);
    DisplayObject* oldest = app.myPlayers->getChildAt(64);
    EXPECT_DOUBLE_EQ(oldest->rotation(), -90);
    oldest->setPosition(100, 200);
    app.pieces.pylons_change(1);
    EXPECT_EQ(app.pylon_size, 1);
    // Identity shows that the oldest pylon survived and the two newer ones went.
    EXPECT_EQ(app.myPlayers->getChildAt(64), oldest);
    app.pieces.pylons_change(3);
    EXPECT_EQ(app.myPlayers->numChildren(), 67);
    EXPECT_DOUBLE_EQ(app.myPlayers->getChildAt(66)->x(), 0);
    app.pieces.pylons_change(-1);  // dismissed
    EXPECT_EQ(app.pylon_size, 3);
    app.pieces.clear_all_pylons();
    EXPECT_EQ(app.myPlayers->numChildren(), 64);
    EXPECT_TRUE(app.pylonArray.empty());
}

TEST_F(PlayersPage, BallsAndRefereesFollowTheirTicks) {
    SportsTavlo& app = start(1);
    app.pieces.select_number_objects(1);
    EXPECT_EQ(h->dialogs.latest()->rows.at(0), "Puck 1");
    h->dialogs.tick(0, {true, true, true, false, false});
    h->drain();
    // Ball numbers do not follow slots directly: ball 1 is slot 54, ball 2 is 58 and ball 3 is 59,
    // with the referees between.
    EXPECT_EQ(visibleSlots(54, 61), (std::vector<int>{54, 58, 59}));
    // Moved away from its parking place, so that hiding and showing it again can reveal a reset
    // position.
    app.myPlayers->getChildAt(59)->setPosition(30, 40);
    app.pieces.select_number_objects(1);
    EXPECT_EQ(h->dialogs.latest()->ticks, (std::vector<bool>{true, true, true, false, false}));
    h->dialogs.tick(0, {true, true, false, false, false});
    h->drain();
    EXPECT_FALSE(app.ball3);
    EXPECT_FALSE(app.myPlayers->getChildAt(59)->visible());
    app.pieces.onObjectListChange_ball({true, true, true, false, false});
    EXPECT_DOUBLE_EQ(app.myPlayers->getChildAt(59)->x(), 30);  // shown where it was

    app.pieces.select_number_objects(2);
    EXPECT_EQ(h->dialogs.latest()->rows, (std::vector<std::string>{"Ref 1", "Ref 2", "Ref 3"}));
    h->dialogs.dismiss();  // applied however it closes
    h->drain();
    EXPECT_FALSE(app.ref1);
}

TEST_F(PlayersPage, SizeRowsRunFromPointFourToOnePointThree) {
    struct Case {
        int sport, row;
        double players, referees;
    };
    // Row r means 0.4 + r / 10, so row 9 is 1.3. In sport 5 referees and pylons take 0.7 of that,
    // 0.91, while balls follow the players.
    for (const Case& c : {Case{14, 0, 0.4, 0.4}, Case{14, 9, 1.3, 1.3}, Case{5, 0, 0.4, 0.28}, Case{5, 9, 1.3, 0.91}}) {
        SportsTavlo& app = start(c.sport);
        app.pieces.add_pylon();
        app.pieces.change_player_size();
        EXPECT_EQ(h->dialogs.latest()->columns.at(0).selected, 6);  // "7" is the default 10
        h->dialogs.pick(0, {c.row});
        h->drain();
        // Longer than the 0.6 second tween, so the final scales are read and not values on the
        // way.
        h->advance(0.7);
        const char* player = c.sport == 5 ? "bb1" : "b1";
        EXPECT_NEAR(app.myPlayers->getChildByName(player)->scaleX(), c.players, 1e-9);
        EXPECT_NEAR(app.myPlayers->getChildAt(55)->scaleY(), c.referees, 1e-9);  // hidden ones too
        EXPECT_NEAR(app.myPlayers->getChildAt(64)->scaleX(), c.referees, 1e-9);
        EXPECT_NEAR(app.myPlayers->getChildAt(54)->scaleX(), c.players, 1e-9);
    }
}

TEST_F(PlayersPage, RescalingTweensEveryPieceOverSixTenthsOfASecond) {
    SportsTavlo& app = start(14);
    app.pieces.scale_players(6);
    int frames = 0;
    // The limit of 600 frames, ten seconds, ends the loop if a tween never finishes; the duration
    // check below then fails.
    while ((app.tweens.isTweening(*app.myPlayers->getChildByName("b1")) ||
            app.tweens.isTweening(*app.myPlayers->getChildAt(54))) &&
           frames < 600) {
        h->advance(1.0 / 60);
        ++frames;
    }
    // 0.6 seconds are 36 frames; the tolerance allows one and a half frames either way.
    EXPECT_NEAR(frames / 60.0, 0.6, 1.5 / 60);
    EXPECT_DOUBLE_EQ(app.myPlayers->getChildByName("b1")->scaleX(), 0.6);
}

TEST_F(PlayersPage, DismissedPickersChangeNothing) {
    SportsTavlo& app = start(14);
    app.pieces.change_player_size();
    h->dialogs.dismiss();
    app.pieces.select_number_objects(0);
    h->dialogs.dismiss();
    h->drain();
    // Time runs past the length of a rescaling tween, so one started by mistake would show in the
    // scale below.
    h->advance(0.7);
    EXPECT_EQ(app.scale_num, 10);
    EXPECT_EQ(app.pylon_size, 0);
    EXPECT_DOUBLE_EQ(app.myPlayers->getChildByName("b1")->scaleX(), 1.0);
}

}  // namespace
