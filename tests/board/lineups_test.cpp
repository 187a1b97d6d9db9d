// The start-up line-up of every sport with a build: letters, places and who shows.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "symbols/screen.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Says how team 1's place follows from team 2's, (x, y): Mirrored gives (x, -y), PointMirror (-x,
// -y), SideBySide (-x, y), and Literal reads x1 and y1 instead. With Mirrored, (-180.25, -31.6)
// becomes (-180.25, 31.6).
enum class Facing { Mirrored, PointMirror, SideBySide, Literal };

// One player of each team. For the derived shapes team 1's place is computed
// from team 2's as the table of shapes says; literal rows give both.
struct Row {
    std::optional<std::string> letter1, letter2;  // nullopt: the artwork's letter stays
    double x2, y2;
    double x1 = 0, y1 = 0;  // literal rows only
};

// A player in neither set keeps the visibility of the artwork, and a player beyond the rows keeps
// place and letter too. The sets and the rows are independent: a player can have a place and still
// be hidden.
struct Lineup {
    int sport;
    Facing facing;
    std::vector<Row> rows;  // players 1..n
    std::set<int> shown;    // players shown in both teams
    std::set<int> hidden;   // players hidden in both teams
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Lineup's namespace. A
// failing parameter then prints as "sport 14" instead of as raw bytes.
void PrintTo(const Lineup& l, std::ostream* os) { *os << "sport " << l.sport; }

// The letters run team 1 then team 2, but the place is team 2's. Row's defaults leave x1 and y1 at
// 0, so this suits the derived shapes and not Literal.
Row seat(const char* l1, const char* l2, double x, double y) { return {l1, l2, x, y}; }
Row both(const char* l, double x, double y) { return {l, l, x, y}; }
// The arguments go team by team, while Row stores both letters first and then team 2's place
// before team 1's; hence the changed order in the braces.
Row pair(const char* l1, double x1, double y1, const char* l2, double x2, double y2) {
    return {l1, l2, x2, y2, x1, y1};
}
// Both ends are included: range(1, 11) holds eleven numbers, and a start above the end gives an
// empty set.
std::set<int> range(int a, int b) {
    std::set<int> s;
    for (int k = a; k <= b; ++k) s.insert(k);
    return s;
}

std::vector<Lineup> lineups() {
    std::vector<Lineup> v;
    v.push_back({0, Facing::Mirrored,
                 {both("G", 0, -679.9), both("D", -372.5, -459.45), both("D", -111.3, -459.45),
                  both("D", 110, -459.45), both("D", 375.8, -459.45), both("M", -372.5, -322.45),
                  both("M", 0, -322.45), both("M", 375.8, -322.45), both("F", -372.5, -169), both("F", 0, -169),
                  both("F", 375.8, -169)},
                 range(1, 11), {}});
    // Mirrored flips y alone, so b4 and r4 share x = -180.25 while facing opposite ways. One
    // team's left is the other's right, hence "L" against "R" in the same row.
    v.push_back({1, Facing::Mirrored,
                 {both("G", 0, -632.6), both("D", -104.85, -212.2), both("D", 73.45, -212.2),
                  seat("L", "R", -180.25, -31.6), both("C", 0, -31.6), seat("R", "L", 169.4, -31.6)},
                 range(1, 6), {}});
    // Player 1 is placed although hidden, and its letter is nullopt: the artwork's letter must
    // survive start-up.
    v.push_back({2, Facing::Mirrored,
                 {{std::nullopt, std::nullopt, 0, -632.6}, both("G", -104.85, -212.2), both("G", 73.45, -212.2),
                  both("F", -180.25, -31.6), both("C", 0, -31.6), both("F", 169.4, -31.6)},
                 range(2, 6), {1}});
    v.push_back({3, Facing::Mirrored,
                 {both("G", 0, -679.9), both("F", 221, -474), both("S", 0, -407), both("F", -255, -476),
                  both("M", 0, -257), both("M", -285, -277), both("M", 260, -278), seat("R", "L", 393, -49),
                  both("I", -131, -50), both("I", 109, -50), seat("L", "R", -391, -49)},
                 range(1, 11), {}});
    std::vector<Row> five;
    const double bb[12][2] = {{-188.35, -80}, {-108.35, -20}, {-102.85, -120}, {-56.65, -20},
                              {-37.95, -80},  {-2.75, -20},   {35.75, -80},    {56.65, -20},
                              {118.25, -20},  {157.05, -80},  {62.5, -160},    {-165, -20}};
    const double rr[12][2] = {{-208.8, 40}, {-143.9, 40}, {-103.2, 40}, {-55.9, 40}, {-2, 40},  {57.4, 40},
                              {120.1, 40},  {201.5, 40},  {-2, 100},    {-2, 160},   {-2, 220}, {-264, 40}};
    // The empty letters are real expectations, not nullopt: the field must hold an empty string.
    // All twelve pairs have places, but just eleven are listed as shown, so the twelfth keeps the
    // artwork's visibility.
    for (int i = 0; i < 12; ++i) five.push_back(pair("", bb[i][0], bb[i][1], "", rr[i][0], rr[i][1]));
    v.push_back({5, Facing::Literal, five, range(1, 11), {}});
    const double nine[15][2] = {{-361.2, -527.15}, {-249.35, -524.7}, {-138.45, -522.8}, {-303.7, -406.55},
                                {-186.85, -404.3}, {-389.2, -361},    {-110.3, -363.7},  {-227.65, -294.75},
                                {-121.6, -183.1},  {6.65, -78.6},     {-430.6, 295.05},  {143.1, 55.7},
                                {264.45, 187.45},  {383.45, 291.9},   {2.9, 362.85}};
    std::vector<Row> rugby;
    for (int i = 0; i < 15; ++i) {
        // Both teams wear the player's own number, index plus one. The point mirror then turns
        // r1's (-361.2, -527.15) into (361.2, 527.15) for b1.
        std::string n = std::to_string(i + 1);
        rugby.push_back({n, n, nine[i][0], nine[i][1]});
    }
    v.push_back({9, Facing::PointMirror, rugby, range(1, 15), {}});
    // The letter is not the player's number here: b1 wears "5" and r1 wears "1", in the same
    // column on opposite sides.
    v.push_back({11, Facing::Mirrored,
                 {seat("5", "1", -372.5, -520), both("6", 0, -520), seat("1", "5", 372.5, -520),
                  seat("4", "2", -372.5, -210), both("3", 0, -210), seat("2", "4", 372.5, -210)},
                 range(1, 6), {}});
    // Seven players have places, 8 to 11 must be hidden, and 12 to 15 are in neither set, so they
    // stay as drawn.
    v.push_back({14, Facing::Literal,
                 {pair("1", -314, 398, "1", -267, 350), pair("2", -54, 315, "2", -99, 277),
                  pair("3", -54, 195, "3", -1, 160), pair("4", -54, 75, "4", -1, 40),
                  pair("5", -54, -45, "5", -1, -80), pair("6", -54, -165, "6", -1, -200),
                  pair("7", -54, -285, "7", -1, -320)},
                 range(1, 7), range(8, 11)});
    return v;
}

// Team is 1 or 2. Sport 5 uses the second family of figures, so player 3 of team 2 is "rr3" there
// and "r3" elsewhere.
std::string nameOf(int sport, int team, int k) {
    return (sport == 5 ? (team == 1 ? "bb" : "rr") : (team == 1 ? "b" : "r")) + std::to_string(k);
}

std::string letterOf(const DisplayObject& piece) {
    auto& body = dynamic_cast<const Container&>(piece);
    const TextField* field = body.getChild<TextField>("position");
    if (auto* holder = body.getChild<Container>("textHolder")) field = holder->getChild<TextField>("position");
    return field ? field->text() : "<none>";
}

class Lineups : public ::testing::TestWithParam<Lineup> {};

TEST_P(Lineups, PlacesEveryListedPlayerWithItsLetterAndLeavesTheRestAsDrawn) {
    const Lineup& l = GetParam();
    AppHarness h(l.sport);
    SportsTavlo& app = h.start();
    // A second board that never went through start-up serves as the reference for whatever must be
    // left as drawn. The pointer has to outlive drawn, which refers into it.
    auto artwork = make_board(l.sport);
    const Container& drawn = *artwork->getChild<Container>("myPlayers");
    const int players = l.sport == 5 ? 12 : 15;
    for (int team = 1; team <= 2; ++team) {
        for (int k = 1; k <= players; ++k) {
            const std::string name = nameOf(l.sport, team, k);
            SCOPED_TRACE(name);
            const DisplayObject& piece = *app.myPlayers->getChildByName(name);
            const DisplayObject& before = *drawn.getChildByName(name);
            // Players past the listed rows must match the untouched board exactly, so a start-up
            // that moves too many pieces fails here.
            if (k > int(l.rows.size())) {
                EXPECT_DOUBLE_EQ(piece.x(), before.x());
                EXPECT_DOUBLE_EQ(piece.y(), before.y());
                EXPECT_EQ(letterOf(piece), letterOf(before));
            } else {
                const Row& r = l.rows[k - 1];
                double x = r.x2, y = r.y2;
                // Team 2 uses the row as written; the switch derives team 1's place from it or,
                // for Literal, replaces it.
                if (team == 1) switch (l.facing) {
                        case Facing::Mirrored: y = -y; break;
                        case Facing::PointMirror: x = -x, y = -y; break;
                        case Facing::SideBySide: x = -x; break;
                        case Facing::Literal: x = r.x1, y = r.y1; break;
                    }
                EXPECT_DOUBLE_EQ(piece.x(), x);
                EXPECT_DOUBLE_EQ(piece.y(), y);
                const auto& letter = team == 1 ? r.letter1 : r.letter2;
                // An engaged but empty string counts as a letter here, so "" demands an empty
                // label; nullopt alone falls back to the artwork.
                EXPECT_EQ(letterOf(piece), letter ? *letter : letterOf(before));
            }
            // The shown set is asked first, then the hidden set, then the artwork. For sport 14,
            // player 7 must show, player 9 must not, and player 12 is compared with the fresh
            // board.
            const bool shown = l.shown.count(k) ? true : l.hidden.count(k) ? false : before.visible();
            EXPECT_EQ(piece.visible(), shown);
        }
    }
}

// The suffix gives test names such as "sport14". GoogleTest needs them unique, so a sport may
// appear once in lineups().
INSTANTIATE_TEST_SUITE_P(EverySport, Lineups, ::testing::ValuesIn(lineups()),
                         [](const auto& info) { return "sport" + std::to_string(info.param.sport); });

// The places a coach reads off the board, written out for team 1.
TEST(LineupsTeamOne, StandsWhereTheCoachExpects) {
    struct Case {
        int sport;
        const char* name;
        const char* letter;
        double x, y;
    };
    // These numbers bypass Facing, so a wrong derivation in the table test cannot confirm itself.
    // For example b11 of sport 9 is (430.6, -295.05), both signs turned from the row's (-430.6,
    // 295.05).
    const Case cases[] = {
        {0, "b1", "G", 0, 679.9},      {0, "r1", "G", 0, -679.9},      {0, "b10", "F", 0, 169},
        {0, "r10", "F", 0, -169},      {1, "b4", "L", -180.25, 31.6}, {1, "r4", "R", -180.25, -31.6},
        {11, "b1", "5", -372.5, 520},  {11, "b3", "1", 372.5, 520},   {11, "b4", "4", -372.5, 210},
        {11, "b6", "2", 372.5, 210},   {9, "b11", "11", 430.6, -295.05}, {5, "rr12", "", -264, 40},
        {5, "bb12", "", -165, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sport) + " " + c.name);
        AppHarness h(c.sport);
        SportsTavlo& app = h.start();
        const DisplayObject& piece = *app.myPlayers->getChildByName(c.name);
        EXPECT_EQ(letterOf(piece), c.letter);
        EXPECT_DOUBLE_EQ(piece.x(), c.x);
        EXPECT_DOUBLE_EQ(piece.y(), c.y);
    }
}

TEST(LineupsTeamOne, BasketballShowsFivePlayersWhileItsCountIsSix) {
    AppHarness h(2);
    SportsTavlo& app = h.start();
    int shown = 0;
    // visible() adds as 0 or 1. Player 1 stays hidden and players 2 to 6 show, which gives five
    // against a count of six.
    for (int k = 1; k <= 15; ++k) shown += app.myPlayers->getChildByName("b" + std::to_string(k))->visible();
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(app.num_players, 6);
}

}  // namespace
