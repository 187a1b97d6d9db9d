// Team colours, letter images, renaming and the sport markers.
#include <gtest/gtest.h>

#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Throws instead of handing back null, so a misspelt name ends the test with that name in the
// message and callers can use the reference unchecked.
Container& piece(SportsTavlo& app, const std::string& name) {
    auto* p = app.myPlayers->getChild<Container>(name);
    if (!p) throw std::runtime_error("no piece " + name);
    return *p;
}

// Reads the field that hangs directly on the piece. The figures of sport 5 keep theirs one level
// down in "textHolder", so tests on them have to walk there themselves.
TextField& label(Container& p) { return *p.getChild<TextField>("position"); }

Tint tintOf(Container& p, const std::string& child) { return p.getChildByName(child)->tint(); }

// Pixels of a picture that are not fully transparent.
int inked(const Image& image) {
    int n = 0;
    // The shift by 24 keeps the top byte of a pixel, its alpha: 0x01000000 counts as inked,
    // 0x00FFFFFF does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) >> 24) ++n;
    return n;
}

// A field of the stored settings record; empty when nothing is stored.
std::string stored(SportsTavlo& app, std::size_t field) {
    // An index past the last field also gives an empty string, so a caller cannot tell a missing
    // field from one stored empty.
    std::optional<std::string> record = app.settings.saved();
    if (!record) return {};
    std::vector<std::string> f = settings_fields(*record);
    return field < f.size() ? f[field] : std::string();
}

class Colours : public ::testing::Test {
protected:
    // Every call replaces the harness, so a reference kept from an earlier start() must not be
    // used after the next one.
    SportsTavlo& start(int sport = 14) {
        // Without this reset, make_unique would build the new harness first and the assignment
        // would destroy the old one afterwards, putting back the old environment underneath the
        // new harness.
        h.reset();  // the old harness restores the environment it found
        h = std::make_unique<AppHarness>(sport);
        return h->start();
    }
    // Team is 0 or 1 and row indexes team_colors. Button 1 accepts the picker, button 0 is Cancel.
    // The drain comes before any result is read, as it does after the other dialog answers here.
    void pickInPicker(int team, int row) {
        h->app->letters.change_team_color();
        h->dialogs.pick(1, {team, row});
        h->drain();
    }
    std::unique_ptr<AppHarness> h;
};

// Both teams go through all nine rows without a restart, so each colour is also checked as a
// replacement for the one before it, not just as a first coat on fresh artwork.
TEST_F(Colours, EachColourTintsBodyAndGlowAndSetsTheLetterColourButNeverTheOutline) {
    SportsTavlo& app = start();
    for (int row = 0; row < 9; ++row) {
        const TeamColor& c = team_colors[row];
        for (int team = 0; team < 2; ++team) {
            pickInPicker(team, row);
            for (int i = 1; i <= 15; ++i) {
                Container& p = piece(app, (team == 0 ? "b" : "r") + std::to_string(i));
                EXPECT_EQ(tintOf(p, "lib"), (Tint{c.fill, 1})) << c.name << " " << p.name();
                EXPECT_EQ(tintOf(p, "ani"), (Tint{c.fill, 1})) << c.name;
                EXPECT_EQ(tintOf(p, "c_outline"), Tint{}) << c.name;
                EXPECT_EQ(label(p).format().color, c.letter) << c.name;
                // The count has to hold through eighteen picks. An image added without removing
                // its predecessor would make it seven after the next redraw.
                EXPECT_EQ(p.numChildren(), 6) << "one letter image, redrawn";
            }
            EXPECT_EQ(team == 0 ? app.team1_color_text : app.team2_color_text, c.name);
        }
    }
    // Black letters exactly for the four light colours.
    for (const TeamColor& c : team_colors) {
        // The light colours are spelled out by name, so a wrong letter value in the table fails
        // here, while the loop above merely compares the pieces with that same table.
        bool light = c.name == "Green" || c.name == "Yellow" || c.name == "Aqua" || c.name == "White";
        EXPECT_EQ(c.letter, light ? 0x000000u : 0xFFFFFFu) << c.name;
    }
}

TEST_F(Colours, PickerShowsTeamsWithEnglishNamesAndOpensAtTeamOnesColour) {
    SportsTavlo& app = start();
    // Row 2 goes to team 2, and team 1's remembered row must stay at 1, which is Blue. Fields 6
    // and 7 of the stored record hold the colour names of team 1 and team 2.
    pickInPicker(1, 2);  // team 2 green
    EXPECT_EQ(app.cuurent_Team1Col, 1) << "team 2 leaves team 1's row";
    EXPECT_EQ(stored(app, 6), "Blue");
    EXPECT_EQ(stored(app, 7), "Green");
    app.letters.change_team_color();
    const FakeDialogs::Shown* p = h->dialogs.latest(FakeDialogs::Kind::Picker);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->title, "Team color");
    ASSERT_EQ(p->columns.size(), 2u);
    EXPECT_EQ(p->columns[0].rows, (std::vector<std::string>{"Team 1 (Blue)", "Team 2 (Green)"}));
    EXPECT_EQ(p->columns[0].selected, 0);
    EXPECT_EQ(p->columns[1].rows, app.ui.all_other_colors());
    // The colour column opens at team 1's row because the team column opens at row 0. Opening at
    // row 2 would mean team 2's last pick had leaked in.
    EXPECT_EQ(p->columns[1].selected, 1);
    // The cancelled answer carries the same rows as the accepted one below, {0, 6}, so the button
    // alone decides whether team 1 turns Purple.
    h->dialogs.pick(0, {0, 6});  // Cancel
    h->drain();
    EXPECT_EQ(app.team1_color_text, "Blue");
    // Team 1 is called Blue from the start yet carries no tint: the name alone paints nothing
    // until a colour is applied.
    EXPECT_EQ(tintOf(piece(app, "b1"), "lib"), Tint{});
    pickInPicker(0, 6);
    EXPECT_EQ(app.cuurent_Team1Col, 6);
    EXPECT_EQ(app.team1_color_text, "Purple");
}

TEST_F(Colours, StoredNamesOutsideTheTableChangeNothing) {
    SportsTavlo& app = start();
    // Compared as an optional, so the check also holds when nothing has been stored yet: empty
    // must then stay empty.
    const std::optional<std::string> before = app.settings.saved();
    // The match is exact: wrong case ("blue") and a trailing space ("Red ") are refused just like
    // an unknown colour.
    for (const char* bad : {"", "null", "blue", "Grey", "Red "}) {
        app.letters.handle_team_color_file(0, bad);
        app.letters.handle_team_color_file(1, bad);
        EXPECT_EQ(app.team1_color_text, "Blue") << bad;
        EXPECT_EQ(app.team2_color_text, "Red") << bad;
        EXPECT_EQ(tintOf(piece(app, "b3"), "lib"), Tint{}) << bad;
        EXPECT_EQ(app.cuurent_Team1Col, 1);
        EXPECT_EQ(app.settings.saved(), before) << "nothing written for " << bad;
    }
    // A valid name through the same call shows that the refusals above are not simply a handler
    // that does nothing. Yellow is row 3, and name, row, tint and stored field have to move
    // together.
    app.letters.handle_team_color_file(0, "Yellow");
    EXPECT_EQ(stored(app, 6), "Yellow");
    EXPECT_EQ(app.team1_color_text, "Yellow");
    EXPECT_EQ(app.cuurent_Team1Col, 3);
    EXPECT_EQ(tintOf(piece(app, "b3"), "lib"), (Tint{0xFFFF00, 1}));
}

// Here the tint sits on the figure's own container, whereas the other sports in this fixture tint
// the children "lib" and "ani".
TEST_F(Colours, SportFiveTintsWholeFiguresAndBlackRemovesTheTint) {
    SportsTavlo& app = start(5);
    EXPECT_EQ(app.team1_color_text, "Black");
    EXPECT_EQ(app.cuurent_Team1Col, 7);
    pickInPicker(0, 8);  // White
    pickInPicker(1, 0);  // Red
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(piece(app, "bb" + std::to_string(i)).tint(), (Tint{0xFFFFFF, 1}));
        EXPECT_EQ(piece(app, "rr" + std::to_string(i)).tint(), (Tint{0xFF0000, 1}));
    }
    EXPECT_EQ(piece(app, "b1").tint(), Tint{}) << "the other family is left alone";
    // Black gives back the plain Tint{}, not a tint of 0x000000 at full strength, so the figure
    // shows as its artwork draws it.
    pickInPicker(0, 7);  // Black
    EXPECT_EQ(piece(app, "bb5").tint(), Tint{});
    EXPECT_EQ(app.team1_color_text, "Black");
    app.letters.change_team_color();
    EXPECT_EQ(h->dialogs.latest(FakeDialogs::Kind::Picker)->columns[0].rows,
              (std::vector<std::string>{"X/Triangle (Black)", "O (Red)"}));
}

// The flag covers both teams at once, but a colour change repaints one team. The steps below
// follow the state in which the flag is off while r2 is still white.
TEST_F(Colours, LiberoMarksPlayerTwoAndUnmarksToPlayerOnesLook) {
    SportsTavlo& app = start(11);
    app.letters.handle_team_color_file(1, "Yellow");
    app.letters.libero_toggle();
    EXPECT_TRUE(app.libero_on);
    for (const char* name : {"b2", "r2"}) {
        EXPECT_EQ(tintOf(piece(app, name), "lib"), (Tint{0xFFFFFF, 1}));
        EXPECT_EQ(label(piece(app, name)).format().color, 0x000000u);
    }
    EXPECT_EQ(tintOf(piece(app, "r2"), "ani"), (Tint{0xFFFF00, 1})) << "the glow keeps the team colour";

    // A colour for team 1 repaints b2 and unmarks, r2 stays white.
    pickInPicker(0, 6);
    EXPECT_FALSE(app.libero_on);
    EXPECT_EQ(tintOf(piece(app, "b2"), "lib"), (Tint{0x9900FF, 1}));
    EXPECT_EQ(tintOf(piece(app, "r2"), "lib"), (Tint{0xFFFFFF, 1}));
    // With the flag already off, this toggle marks both teams again, and it takes the second one
    // to unmark them. That second toggle is what finally clears the white left on r2.
    app.letters.libero_toggle();
    EXPECT_TRUE(app.libero_on);
    app.letters.libero_toggle();
    // Player two is compared with player one instead of with fixed colours, since the teams now
    // differ: Purple for b, Yellow for r.
    for (const char* team : {"b", "r"}) {
        Container& one = piece(app, std::string(team) + "1");
        Container& two = piece(app, std::string(team) + "2");
        EXPECT_EQ(tintOf(two, "lib"), tintOf(one, "lib")) << team;
        EXPECT_EQ(label(two).format().color, label(one).format().color) << team;
    }
}

// --- letters ---------------------------------------------------------------------

class LetterImages : public Colours {};

TEST_F(LetterImages, LetterImageTakesTheLabelsSizeAndPlaceAndStaysSingle) {
    SportsTavlo& app = start();
    struct Case {
        const char* text;
        double size, y;
    };
    // One character or none takes size 44, two take 30 and sit lower. The last text is two bytes
    // in UTF-8 but a single character, so it must get 44; coming after "QB", it also shows that
    // the size grows back.
    const Case cases[] = {{"", 44, -25}, {"7", 44, -25}, {"QB", 30, -16.9}, {"\xC3\xA9", 44, -25}};
    Container& p = piece(app, "b4");
    for (const Case& c : cases) {
        label(p).setText(c.text);
        // Repeated calls on unchanged text must leave one image, so the check for six children
        // runs after three of them.
        for (int i = 0; i < 3; ++i) app.letters.check_chars();
        ASSERT_EQ(p.numChildren(), 6) << c.text;
        // Index 5 is the last of the six children, the place where the letter image is expected
        // after every redraw.
        auto* image = dynamic_cast<Bitmap*>(p.getChildAt(5));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->smoothing());
        EXPECT_FALSE(label(p).visible());
        EXPECT_DOUBLE_EQ(label(p).format().size, c.size) << c.text;
        EXPECT_DOUBLE_EQ(label(p).y(), c.y) << c.text;
        EXPECT_DOUBLE_EQ(image->x(), label(p).x());
        EXPECT_DOUBLE_EQ(image->y(), label(p).y());
        EXPECT_NEAR(image->width(), label(p).width(), 0.5);
        EXPECT_NEAR(image->height(), label(p).height(), 0.5);
        // Empty text still gets an image, just one without ink, which is why the child count is
        // six for that case too.
        EXPECT_EQ(inked(image->image()) > 0, std::string(c.text) != "") << c.text;
    }
}

TEST_F(LetterImages, AnImageInPlaceOfTheDrawnOneIsDrawnAnew) {
    SportsTavlo& app = start();
    Container& p = piece(app, "b4");
    label(p).setText("7");
    app.letters.check_chars();
    // The picture is taken out before the swap, because the Bitmap that holds it is removed below
    // and its size and ink are needed for the comparison at the end.
    const Image drawn = dynamic_cast<Bitmap&>(*p.getChildAt(5)).image();
    // Another picture under the same name, as a board put back to an earlier state holds.
    auto other = std::make_shared<Bitmap>(Image(4, 4));
    other->setName(Letters::letter_image_name);
    // Index 5 is the last child, so removing it and adding the other at the end puts the
    // substitute in exactly the same place.
    p.removeChildAt(5);
    p.addChild(other);
    app.letters.check_chars();
    ASSERT_EQ(p.numChildren(), 6);
    const Image again = dynamic_cast<Bitmap&>(*p.getChildAt(5)).image();
    ASSERT_EQ(again.width(), drawn.width());
    ASSERT_EQ(again.height(), drawn.height());
    // Two blank pictures would also agree on their ink count, so some ink is required first.
    EXPECT_GT(inked(again), 0);
    EXPECT_EQ(inked(again), inked(drawn));
}

TEST_F(LetterImages, FiguresThatLookAlikeShareOnePictureAndAnotherColourIsAnotherPicture) {
    SportsTavlo& app = start();
    Container& b = piece(app, "b4");
    Container& r = piece(app, "r9");
    auto image = [](Container& p) { return dynamic_cast<Bitmap&>(*p.getChildAt(5)).image(); };
    label(b).setText("7");
    label(r).setText("7");
    // The two teams may start with different letter formats. Copying the format makes text and
    // look equal, which is the condition for sharing.
    label(r).setFormat(label(b).format());
    app.letters.check_chars();
    // impl() is compared by identity: equal pixels in two separate pictures would not pass.
    EXPECT_EQ(image(b).impl(), image(r).impl());

    TextFormat other = label(r).format();
    // Chooses a colour that surely differs from the present one: if the label already has
    // 0x102030, the other constant is used.
    other.color = other.color == 0x102030 ? 0x302010 : 0x102030;
    label(r).setFormat(other);
    // Just r9 is redrawn. If the colour were left out of what makes two figures alike, it would be
    // handed b4's picture again.
    app.letters.draw_chars(&r);
    ASSERT_NE(image(b).impl(), image(r).impl());
    const Image a = image(b), c = image(r);
    // Separate pictures could still hold the same pixels, so at least one pixel has to differ. The
    // search stops at the first difference.
    bool differ = false;
    for (int y = 0; y < a.height() && !differ; ++y)
        for (int x = 0; x < a.width() && !differ; ++x) differ = a.pixel(x, y) != c.pixel(x, y);
    EXPECT_TRUE(differ);
}

TEST_F(LetterImages, LettersOfEveryScriptOfTheLanguagesAreDrawnAsTheirOwnGlyphs) {
    SportsTavlo& app = start();
    // Two different letters of a script: a missing-glyph box would draw both alike.
    const char* pairs[][2] = {{"\xED\x95\x9C", "\xEA\xB8\x80"},   // 한 글
                              {"\xE4\xB8\xAD", "\xE5\x9B\xBD"},   // 中 国
                              {"\xE9\xAB\x94", "\xE8\x88\x87"},   // 體 與 (traditional)
                              {"\xE3\x81\x82", "\xE3\x82\xA2"},   // あ ア
                              {"\xC5\x98", "\xC5\xBD"}};          // Ř Ž
    Container& p = piece(app, "r1");
    for (auto& pair : pairs) {
        Image a, b;
        for (int k = 0; k < 2; ++k) {
            label(p).setText(pair[k]);
            app.letters.draw_chars(&p);
            (k == 0 ? a : b) = dynamic_cast<Bitmap&>(*p.getChildAt(5)).image();
        }
        // Ink is checked apart from the difference below, because one blank and one drawn glyph
        // would differ as well.
        EXPECT_GT(inked(a), 0) << pair[0];
        EXPECT_GT(inked(b), 0) << pair[1];
        bool differ = false;
        for (int y = 0; y < a.height() && !differ; ++y)
            for (int x = 0; x < a.width() && !differ; ++x) differ = a.pixel(x, y) != b.pixel(x, y);
        EXPECT_TRUE(differ) << pair[0] << " and " << pair[1] << " draw the same picture";
    }
}

TEST_F(LetterImages, SportFiveKeepsItsLabelsAndMakesNoImages) {
    SportsTavlo& app = start(5);
    Container& x = piece(app, "bb1");
    // Counted after start-up, so the comparison shows what check_chars() adds and not what the
    // artwork holds.
    const int before = x.numChildren();
    app.letters.check_chars();
    EXPECT_EQ(x.numChildren(), before);
    EXPECT_TRUE(x.getChild<Container>("textHolder")->getChild<TextField>("position")->visible());
}

TEST_F(LetterImages, RenameModeTogglesTheHighlight) {
    SportsTavlo& app = start();
    DisplayObject& hl = h->at("tab_sub/tabs/play_sub/text_hl");
    app.letters.show_rename_screen();
    EXPECT_TRUE(app.isrename);
    EXPECT_TRUE(hl.visible());
    EXPECT_EQ(h->dialogs.lastToast(), "Touch the player you would like to change");
    // The same call switches the mode off again; the flag and the highlight must change together.
    app.letters.show_rename_screen();
    EXPECT_FALSE(app.isrename);
    EXPECT_FALSE(hl.visible());
}

TEST_F(LetterImages, RenameRefusesAndAccepts) {
    struct Case {
        int sport;
        const char* piece;
        const char* typed;
        const char* toast;   // empty: accepted
        const char* letter;  // the letter afterwards
    };
    const Case cases[] = {
        {14, "b3", "ABC", "Too many characters", "3"},
        {14, "b3", "A,B", "Too many characters", "3"},  // length first
        {14, "b3", "/", "Cannot use special characters (*,~/)", "3"},
        {14, "b3", "a~", "Cannot use special characters (*,~/)", "3"},
        {14, "b3", "*", "Cannot use special characters (*,~/)", "3"},
        {14, "b3", ",", "Cannot use special characters (*,~/)", "3"},
        {14, "b3", "\xED\x95\x9C\xEA\xB8\x80", "", "\xED\x95\x9C\xEA\xB8\x80"},  // two Korean letters
        {14, "b3", "", "", ""},
        {14, "b3", "QB", "", "QB"},
        {5, "bb3", "LT", "", "LT"},
    };
    // A new harness for every row keeps an earlier refusal's toast from being read as the answer
    // to an accepted name, where the last toast must be empty.
    for (const Case& c : cases) {
        SportsTavlo& app = start(c.sport);
        Container& p = piece(app, c.piece);
        TextField* letter = c.sport == 5 ? p.getChild<Container>("textHolder")->getChild<TextField>("position")
                                         : &label(p);
        // A known letter goes in first, so a refusal can be recognised by the "3" that is still
        // there.
        letter->setText("3");
        // Sets by hand what the rename mode, the touch and the keyboard would leave behind, then
        // calls the closing handler directly.
        app.isrename = true;
        app.current_object_target = &p;
        app.global_text_input = c.typed;
        app.letters.onCloseTextInput_Rename();
        EXPECT_FALSE(app.isrename);
        EXPECT_EQ(h->dialogs.lastToast(), c.toast) << c.typed;
        EXPECT_EQ(letter->text(), c.letter) << c.typed;
        if (c.sport != 5) {
            EXPECT_EQ(p.numChildren(), 6);
            // Length is counted in UTF-16 units: the two Korean letters are six bytes but two
            // units, so they get size 30, while the empty name gets 44.
            EXPECT_DOUBLE_EQ(letter->format().size, utf16_length(letter->text()) == 2 ? 30 : 44) << c.typed;
        }
    }
}

TEST_F(LetterImages, OnlyPlayersCanBeNamed) {
    SportsTavlo& app = start();
    app.pieces.add_ball();
    // Slot 54 is the first ball, behind the 54 players and play lines. The typed "A" would be a
    // valid name, so the refusal must come from the kind of piece.
    DisplayObject* ball = app.myPlayers->getChildAt(54);
    const double x = ball->x(), y = ball->y();
    app.current_object_target = ball;
    app.global_text_input = "A";
    app.letters.onCloseTextInput_Rename();
    EXPECT_EQ(h->dialogs.lastToast(), "Only players can be named");
    EXPECT_EQ(ball->x(), x);
    EXPECT_EQ(ball->y(), y);
}

// --- markers ---------------------------------------------------------------------

TEST_F(Colours, TrianglesPlayLinesAndCoverageFollowTheirOptions) {
    SportsTavlo& app = start(5);
    // On, off and on again, so that switching is tested in both directions whatever the state at
    // start-up.
    for (bool on : {true, false, true}) {
        app.istriangle = on;
        app.letters.change_triangles();
        for (int i = 1; i <= 12; ++i) {
            Container& x = piece(app, "bb" + std::to_string(i));
            EXPECT_EQ(x.getChildByName("tri")->visible(), on);
            EXPECT_EQ(x.getChildByName("my_x")->visible(), !on);
            // The label moves with the marker: -3.4 goes with the triangle, -36.2 with the x.
            EXPECT_DOUBLE_EQ(x.getChildByName("textHolder")->y(), on ? -3.4 : -36.2);
        }
        app.isplaylines = on;
        app.letters.change_playlines();
        EXPECT_EQ(piece(app, "redline").visible(), on);
        EXPECT_EQ(piece(app, "yellowline").visible(), on);
    }

    // This start() destroys the sport 5 harness, so app must not be touched from here on.
    SportsTavlo& court = start(2);
    for (bool on : {true, false}) {
        court.iscoverage = on;
        court.letters.change_coverage();
        for (const char* v : {"one", "two", "three"})
            EXPECT_EQ(h->at(std::string("myPlay/area_mc/current_area/") + v + "/coverage").visible(), on) << v;
    }
}

}  // namespace
