// The positions string: number texts, capturing the board, and putting a string
// back on it as a move or at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Cuts at every comma and keeps empty fields, since a field's index gives its meaning: "a,,b"
// gives three fields, "," gives two empty ones and "" gives one.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        std::size_t comma = s.find(',', from);
        // For the last field comma is npos, so the length is a huge number, which substr cuts down
        // to the rest of the text. After a trailing comma, from equals the size and substr gives
        // an empty field.
        out.push_back(s.substr(from, comma - from));
        if (comma == std::string::npos) return out;
        from = comma + 1;
    }
}

// The reverse of split: empty fields are kept, so joining the split parts gives the same string
// again.
std::string join(const std::vector<std::string>& fields) {
    std::string s;
    for (std::size_t i = 0; i < fields.size(); ++i) s += (i ? "," : "") + fields[i];
    return s;
}

// --- number texts -------------------------------------------------------------

TEST(NumberText, ShortestPlainDecimalThatReadsBackTheSame) {
    struct Case {
        double value;
        const char* text;
    };
    // The rows cover values with 17 digits, both zeros, whole numbers too big for 64 bits and
    // small fractions that would usually be printed with an exponent. Negative zero loses its sign
    // in the text but still compares equal when read back.
    const Case cases[] = {
        {-425.70000000000005, "-425.70000000000005"},
        {-104.85000000000001, "-104.85000000000001"},
        {292.95000000000005, "292.95000000000005"},
        {-425.7, "-425.7"},
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {-314, "-314"},
        {0.1, "0.1"},
        {0.05, "0.05"},
        {1e21, "1000000000000000000000"},
        {1e22, "10000000000000000000000"},
        {-1.5e17, "-150000000000000000"},
        {1e-7, "0.0000001"},
        {1.25e-10, "0.000000000125"},
        {123456.789, "123456.789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = number_text(c.value);
        EXPECT_EQ(text, c.text);
        // Must stop the test here on failure, because the next line dereferences the result.
        ASSERT_TRUE(read_number(text).has_value());
        EXPECT_EQ(*read_number(text), c.value);
    }
}

TEST(NumberText, EveryPositionOfTheDisplayTreeRoundTripsWithoutExponent) {
    // Positions arrive in steps of 0.05 with the error of repeated sums; add
    // random reals of every size for good measure.
    std::vector<double> values;
    double x = -1200;
    // Adding 0.05 again and again from -1200 to about 1200 lets the rounding error grow, unlike
    // computing each value as a product.
    for (int i = 0; i < 48000; ++i, x += 0.05) values.push_back(x);
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t b = bits(random);
        double v;
        // Random bits taken as a double spread over the whole exponent range, where a uniform
        // choice of reals would hardly ever give a small one. Copying the bytes is the
        // well-defined way to reinterpret them.
        std::memcpy(&v, &b, sizeof v);
        // Some bit patterns are infinities or NaN, which have no decimal text to read back.
        if (std::isfinite(v)) values.push_back(v);
    }
    // The largest and the smallest positive double give extreme texts: one has 309 digits before
    // the point, the other over 300 zeros after it.
    values.push_back(std::numeric_limits<double>::max());
    values.push_back(std::numeric_limits<double>::denorm_min());
    for (double v : values) {
        const std::string text = number_text(v);
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        ASSERT_EQ(read_number(text), std::optional<double>(v == 0 ? 0.0 : v)) << text;
        // Whole numbers must come out without a point; every double of very large size is whole
        // and falls under this too.
        if (v == std::trunc(v)) {
            ASSERT_EQ(text.find('.'), std::string::npos) << text;
        }
    }
    // Values that are not finite are written as "0", so a captured string holds no "nan" or "inf".
    EXPECT_EQ(number_text(std::nan("")), "0");
    EXPECT_EQ(number_text(-INFINITY), "0");
}

// The two readers fail differently. read_number gives no value for text that is not a finite
// number. read_integer gives 0 for such text and no value when the number is real but does not fit
// an int. Fractions are cut towards zero, so "-3.75" gives -3.
TEST(NumberText, ReadersTakeAnyDecimalTextAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<int> integer;
    };
    // "1e999" and "1e20" mark the difference: the first is beyond a double, so it is no number and
    // its integer is 0; the second is a number that is too big for an int.
    const Case cases[] = {
        {"12", 12, 12},
        {"-3.75", -3.75, -3},
        {"10.9", 10.9, 10},
        {"+2", 2, 2},
        {"1e3", 1000, 1000},
        {".5", 0.5, 0},
        {"", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {"1.5x", std::nullopt, 0},
        {"1,5", std::nullopt, 0},
        {"nan", std::nullopt, 0},
        {"inf", std::nullopt, 0},
        {"1e999", std::nullopt, 0},
        {"1e20", 1e20, std::nullopt},  // no int holds it
        {"-1e308", -1e308, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_number(c.text), c.number);
        EXPECT_EQ(read_integer(c.text), c.integer);
    }
}

// --- the board ----------------------------------------------------------------

class PositionsOnBoard : public ::testing::Test {
protected:
    SportsTavlo& start(int sport) {
        // Each call replaces the harness, so references to the app, pieces or labels from an
        // earlier start are dead afterwards and must be fetched again.
        h = std::make_unique<AppHarness>(sport);
        return h->start();
    }
    SportsTavlo& app() { return *h->app; }
    DisplayObject& piece(const std::string& name) {
        DisplayObject* p = app().myPlayers->getChildByName(name);
        // A wrong name throws, which fails the test with the name in the message instead of
        // dereferencing null.
        if (!p) throw std::runtime_error("no piece " + name);
        return *p;
    }
    TextField& label(const std::string& name) {
        auto& c = dynamic_cast<Container&>(piece(name));
        // Sport 5 keeps the text field one level deeper, inside "textHolder"; the other sports
        // have it directly in the piece.
        auto* holder = app().sport == 5 ? c.getChild<Container>("textHolder") : &c;
        return *holder->getChild<TextField>("position");
    }
    std::string capture() {
        app().positions.get_current_positions();
        return app().current_positions_string;
    }
    // Sets a player's place and letter directly, as a drag and a rename would.
    void place(const std::string& name, double x, double y, const std::string& letter) {
        // Going round the app's own handlers leaves scale, count and visibility alone.
        piece(name).setX(x);
        piece(name).setY(y);
        label(name).setText(letter);
    }
    std::vector<std::string> team(const char* prefix, int n) {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i) names.push_back(prefix + std::to_string(i));
        return names;
    }

    std::unique_ptr<AppHarness> h;
};

// Found by fuzzing: a formation at one end of the double range, then one at the
// other, made every frame of the move infinite, and painting such a board
// converted the far pixel to an int out of range.
TEST_F(PositionsOnBoard, PiecesSentToTheEndsOfTheRangeMoveThroughNumbersAndPaint) {
    SportsTavlo& a = start(14);
    std::vector<std::string> f = split(capture());
    // Going from 1e308 to -1e308 spans 2e308, more than the largest double of about 1.8e308, so
    // taking the plain difference of the ends would overflow to infinity.
    for (const char* far : {"1e308", "-1e308", "1.7976931348623157e308"}) {
        SCOPED_TRACE(far);
        // Field 0 is the x of b1; all other pieces keep their places.
        f[0] = far;
        std::string formation;
        for (std::size_t i = 0; i < f.size(); ++i) formation += (i ? "," : "") + f[i];
        a.positions.player_formation_transition(formation);
        // 45 frames of 1/60 s make 0.75 s, enough for the move to end, and each frame on the way
        // must be finite.
        for (int frame = 0; frame < 45; ++frame) {
            h->advance(1.0 / 60);
            ASSERT_TRUE(std::isfinite(piece("b1").x())) << "frame " << frame;
        }
        // The piece must land on the exact target, not on a sum of steps close to it.
        EXPECT_EQ(piece("b1").x(), std::stod(far));
        const Image shot = h->snapshot();
        EXPECT_GT(shot.width(), 0);
    }
}

TEST_F(PositionsOnBoard, CaptureWritesTheFormOfTheSport) {
    {
        SportsTavlo& a = start(14);
        place("b3", -425.70000000000005, 12.5, "GK");
        place("r15", 100, -0.05, "");
        const std::vector<std::string> f = split(capture());
        // 92 fields: 30 x,y pairs (b1 to b15, then r1 to r15), 30 letters in the same order, scale
        // and count. So b3 has its x at 2 * 2 = 4 and its letter at 60 + 2 = 62; r15 has its x at
        // 30 + 14 * 2 = 58 and its letter at 89.
        ASSERT_EQ(f.size(), 92u);
        EXPECT_EQ(f[4], "-425.70000000000005");
        EXPECT_EQ(f[5], "12.5");
        EXPECT_EQ(f[58], "100");
        EXPECT_EQ(f[59], "-0.05");
        EXPECT_EQ(f[62], "GK");
        EXPECT_EQ(f[89], "");
        EXPECT_EQ(f[90], std::to_string(a.scale_num));
        EXPECT_EQ(f[91], std::to_string(a.num_players));
        EXPECT_EQ(f[0], number_text(piece("b1").x()));
        EXPECT_EQ(f[31], number_text(piece("r1").y()));
    }
    {
        SportsTavlo& a = start(5);
        place("bb1", 1, 2, "Q");
        place("rr11", 3, 4, "M");
        place("bb12", 5, 6, "X");
        place("rr12", 7, 8, "Y");
        piece("redline").setY(-33.3);
        piece("yellowline").setY(44);
        const std::vector<std::string> f = split(capture());
        // 76 fields: 22 pairs for players 1 to 11 of each team (0 to 43), the y of the two lines
        // (44, 45), 22 letters (46 to 67), scale and count. The twelfth players come last, in 70
        // to 75, after everything the 70-field form holds.
        ASSERT_EQ(f.size(), 76u);
        EXPECT_EQ((std::vector<std::string>{f[0], f[1], f[42], f[43]}), (std::vector<std::string>{"1", "2", "3", "4"}));
        EXPECT_EQ(f[44], "-33.3");
        EXPECT_EQ(f[45], "44");
        EXPECT_EQ(f[46], "Q");
        EXPECT_EQ(f[67], "M");
        EXPECT_EQ(f[68], std::to_string(a.scale_num));
        EXPECT_EQ(f[69], std::to_string(a.num_players));
        EXPECT_EQ((std::vector<std::string>{f[70], f[71], f[72], f[73], f[74], f[75]}),
                  (std::vector<std::string>{"5", "6", "7", "8", "X", "Y"}));
    }
}

// Both forms: a board captured, changed and given the string back at once is
// the same board again, hidden players, letters, scale and count included; the
// pieces the string leaves out stay where they are.
TEST_F(PositionsOnBoard, QuickFormPutsACapturedBoardBackExactly) {
    for (int sport : {14, 2, 5}) {
        SCOPED_TRACE(sport);
        SportsTavlo& a = start(sport);
        const bool fb = sport == 5;
        // The count is set below the full team in sports 14 and 2, so that hidden players are part
        // of what must survive.
        a.pieces.change_num_players_from_file(fb ? 12 : 4);
        a.pieces.scale_players(7);
        h->advance(1);
        int k = 0;
        for (const char* prefix : fb ? std::vector<const char*>{"bb", "rr"} : std::vector<const char*>{"b", "r"})
            for (const std::string& name : team(prefix, fb ? 12 : 15)) {
                ++k;
                // Each player gets a different place, and every third an empty letter. For k = 1
                // that is x = -425.7 + 10.05 = -415.65 and y = 300.15 - 7.3 = 292.85. Mixed-up
                // fields would therefore show.
                place(name, -425.7 + k * 10.05, 300.15 - k * 7.3, k % 3 ? std::to_string(k % 90) : "");
            }
        if (fb) piece("redline").setY(-104.85000000000001);
        const std::string saved = capture();
        DisplayObject& ball = *a.myPlayers->getChildAt(54);
        // Moved after the capture: the string says nothing about this piece, so it must still be
        // at 55.5 after the board is put back.
        ball.setX(55.5);

        // Another board, then the saved one back.
        a.pieces.change_num_players_from_file(fb ? 3 : 9);
        a.pieces.scale_players(12);
        // Clears places and letters of one team, so the equality below cannot hold unless the
        // string really restores them.
        for (const std::string& name : team(fb ? "bb" : "b", 11)) place(name, 0, 0, "Z");
        if (fb) piece("redline").setY(0);
        a.positions.set_quick_form(saved);
        EXPECT_EQ(a.scale_num, 7);
        EXPECT_EQ(a.num_players, fb ? 12 : 4);
        EXPECT_EQ(capture(), saved);
        EXPECT_EQ(ball.x(), 55.5);
        // With a count of 4, r4 is the last visible player of its team and b5 the first hidden
        // one.
        EXPECT_TRUE(piece(fb ? "bb12" : "r4").visible());
        if (!fb) {
            EXPECT_FALSE(piece("b5").visible());
        }
    }
}

TEST_F(PositionsOnBoard, OpeningMovesThePlayersAndSetsTheLettersWhenTheyArrive) {
    SportsTavlo& a = start(14);
    const std::string before = capture();
    place("b1", 200, -150, "A");
    place("r15", -300, 250, "BB");
    // Written straight into the fields, so that the captured target holds 6 and 8 without the
    // pieces being rescaled or hidden yet; opening it has to do that.
    a.scale_num = 6;
    a.num_players = 8;
    const std::string target = capture();
    // Back to the old board, so that opening the target has a real distance to move and letters to
    // change.
    a.positions.set_quick_form(before);
    h->advance(1);
    ASSERT_EQ(label("b1").text(), "1");

    a.positions.player_formation_transition(target);
    EXPECT_EQ(a.scale_num, 6);  // at once
    EXPECT_EQ(a.num_players, 8);
    EXPECT_FALSE(piece("b9").visible());
    const double from = piece("b1").x();
    h->advance(0.3);
    EXPECT_NE(piece("b1").x(), from);  // on its way
    EXPECT_NE(piece("b1").x(), 200);
    EXPECT_EQ(label("b1").text(), "1");  // not before the pieces arrive
    EXPECT_EQ(label("r15").text(), "15");
    // 0.7 s in all. By now the pieces stand exactly on their targets and the letters have been
    // set, which makes a new capture equal the target string.
    h->advance(0.4);
    EXPECT_EQ(piece("b1").x(), 200);
    EXPECT_EQ(piece("r15").y(), 250);
    EXPECT_EQ(label("b1").text(), "A");
    EXPECT_EQ(label("r15").text(), "BB");
    EXPECT_EQ(capture(), target);
}

TEST_F(PositionsOnBoard, OpeningASecondFormationBeforeTheFirstArrivesAppliesOnlyTheSecondsLetters) {
    SportsTavlo& a = start(14);
    std::vector<std::string> f = split(capture());
    std::vector<std::string> first = f, second = f;
    // Fields 60 to 89 are the letters, so "F" or "S" on a player tells which of the two formations
    // was applied.
    for (int i = 60; i < 90; ++i) {
        first[i] = "F";
        second[i] = "S";
    }
    second[0] = "321";
    a.positions.player_formation_transition(join(first));
    h->advance(0.3);
    // Started 0.3 s into the first move. At 0.7 s the first would be done while the second has run
    // 0.4 s; at 1.0 s the second has had its full 0.7 s.
    a.positions.player_formation_transition(join(second));
    h->advance(0.4);  // the first would have arrived by now
    // Still the old letter: the replaced move must not set its letters when its own time is up.
    EXPECT_EQ(label("b1").text(), "1");
    h->advance(0.3);
    EXPECT_EQ(label("b1").text(), "S");
    EXPECT_EQ(label("r7").text(), "S");
    EXPECT_EQ(piece("b1").x(), 321);
}

TEST_F(PositionsOnBoard, SportFiveMovesLinearlySetsLettersAtOnceAndReadsTheOlderForm) {
    SportsTavlo& a = start(5);
    // The twelfth players get known places and letters that the shortened string will not carry,
    // to show that they are left alone.
    place("bb12", 11, 22, "T");
    place("rr12", 33, 44, "U");
    place("bb1", 0, 0, "a");
    std::vector<std::string> f = split(capture());
    f[0] = "100";
    f[46] = "Q";
    f[44] = "-60";
    f[69] = "11";
    // Drops fields 70 to 75, the places and letters of bb12 and rr12.
    f.resize(70);  // the older form: no twelfth pair
    const double line = piece("redline").y();

    a.positions.player_formation_transition(join(f));
    EXPECT_EQ(label("bb1").text(), "Q");  // at once
    EXPECT_EQ(a.num_players, 11);
    EXPECT_FALSE(piece("bb12").visible());
    h->advance(0.3);
    // From 0 to 100, half the way is 50; the margin of 5 allows for frame timing. The red line is
    // checked the same way, with (line + -60) / 2 as its middle.
    EXPECT_NEAR(piece("bb1").x(), 50, 5);  // linear: half way at half time
    EXPECT_NEAR(piece("redline").y(), (line - 60) / 2, 5);
    h->advance(0.4);
    EXPECT_EQ(piece("bb1").x(), 100);
    EXPECT_EQ(piece("redline").y(), -60);
    // Hidden by the count of 11, yet not moved, as the string has no fields for it.
    EXPECT_EQ(piece("bb12").x(), 11);
    EXPECT_EQ(piece("rr12").y(), 44);
    EXPECT_EQ(label("bb12").text(), "T");
    EXPECT_EQ(label("rr12").text(), "U");
}

TEST_F(PositionsOnBoard, SportTwoCountsTheHiddenFirstPlayer) {
    SportsTavlo& a = start(2);
    a.pieces.myhandler_change_num_players(5);  // 5 visible per team
    const std::string five = capture();
    // Five visible players are written as 6, because the hidden b1 takes part in the count.
    EXPECT_EQ(split(five)[91], "6");
    // Shows fewer players first, so the five counted below can come from nothing but the string.
    a.pieces.myhandler_change_num_players(2);
    a.positions.set_quick_form(five);
    int shown = 0;
    // visible() adds 1 or 0, so the sum counts b2 to b6; b1 must stay hidden even though the count
    // covers it.
    for (const std::string& name : team("b", 15)) shown += piece(name).visible();
    EXPECT_EQ(shown, 5);
    EXPECT_FALSE(piece("b1").visible());
}

TEST_F(PositionsOnBoard, SharingASavedFormationLeavesTheBoardAsItWas) {
    SportsTavlo& a = start(14);
    place("b2", 77, 88, "X");
    const std::string board = capture();
    std::vector<std::string> other = split(board);
    for (int i = 0; i < 60; ++i) other[i] = "5";
    for (int i = 60; i < 90; ++i) other[i] = "Q";
    // Scale 13 and count 2 lie inside the accepted ranges, so they would take effect if the board
    // were not put back after sharing.
    other[90] = "13";
    other[91] = "2";
    // The lists are filled by hand, which gives the share dialog a formation without a database
    // row.
    a.formation_name_array = {"saved"};
    a.formation_array = {join(other)};
    a.router.popontop(116, "0", "");
    EXPECT_EQ(capture(), board);
    // Checked again after a second, since a move started by mistake would show up only as time
    // passes.
    h->advance(1);
    EXPECT_EQ(capture(), board);
    EXPECT_EQ(label("b2").text(), "X");
}

// Strings no writer makes: too short, too long, junk fields. Nothing crashes;
// what a string does not give (or gives as no number) stays as it was, and a
// scale or count outside the dialogs' ranges is not applied.
TEST_F(PositionsOnBoard, ShortLongAndJunkStringsNeverBreakTheBoard) {
    const std::vector<std::string> strings = {
        "", ",", ",,,,,,", "abc", "1,2,3", "nan,inf,1e999,-1e308", std::string(300, ','),
        join(std::vector<std::string>(200, "x")), join(std::vector<std::string>(200, "7")),
        join(std::vector<std::string>(92, "-99999999999")), join(std::vector<std::string>(71, "1")),
    };
    // The board is not restarted between strings, so each one meets whatever scale and count the
    // strings before it left.
    for (int sport : {14, 5}) {
        SportsTavlo& a = start(sport);
        const std::string first = sport == 5 ? "bb1" : "b1";
        const std::string second = sport == 5 ? "bb2" : "b2";
        for (const std::string& s : strings) {
            SCOPED_TRACE(::testing::Message() << sport << ": " << s.substr(0, 40));
            // Known places and letters are set anew for each string, so that a value which must
            // stay can be told from one left by the string before.
            place(first, -10, -20, "k");
            place(second, -30, -40, "m");
            const double x3 = piece(sport == 5 ? "bb3" : "b3").x();
            // The same string goes through both roads, at once and as a move, and the second has
            // to end before the checks.
            a.positions.set_quick_form(s);
            a.positions.player_formation_transition(s);
            h->advance(1);
            // Whatever the string held, the scale stays within 4 to 13 and the count within 0 to
            // the team's size.
            EXPECT_GE(a.scale_num, 4);
            EXPECT_LE(a.scale_num, 13);
            EXPECT_GE(a.num_players, 0);
            EXPECT_LE(a.num_players, sport == 5 ? 12 : 15);
            // Three fields reach one and a half players: x and y of the first, then the x of the
            // second, whose y keeps -40. The third player and the letters are untouched.
            if (s == "1,2,3") {
                EXPECT_EQ(piece(first).x(), 1);
                EXPECT_EQ(piece(first).y(), 2);
                EXPECT_EQ(piece(second).x(), 3);
                EXPECT_EQ(piece(second).y(), -40);
                EXPECT_EQ(piece(sport == 5 ? "bb3" : "b3").x(), x3);
                EXPECT_EQ(label(first).text(), "k");
            }
            // Text that is no number must leave the coordinate alone instead of setting it to 0.
            if (s == "abc") {
                EXPECT_EQ(piece(first).x(), -10);
            }
            EXPECT_EQ(capture().find("nan"), std::string::npos);
        }
    }
}

}  // namespace
