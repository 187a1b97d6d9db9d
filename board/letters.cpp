/*
 * Recolours the teams, draws the players' letters as images and switches the sport markers. The
 * hidden text label of a figure holds its letter and format, and draw_chars() turns that into the
 * bitmap that is seen, so code that changes a label has to draw it again. Colour choices, from the
 * picker or by name, meet in player_color_change_team(), which reads the colour's name from
 * app.temporary_color. Sport 5 has its own figures, which are tinted whole and get no letter
 * images.
 */
#include "board/letters.h"

#include <algorithm>
#include <cmath>

#include "app/sports_tavlo.h"

namespace tavlo {

// The index found is also the row in the picker's colour column: "Black" gives 7.
std::optional<int> team_color_row(std::string_view name) {
    for (int row = 0; row < int(std::size(team_colors)); ++row)
        if (team_colors[row].name == name) return row;
    return std::nullopt;
}

// The bytes are not validated. "é" is two bytes, one of them a continuation, and counts 1; an
// emoji of four bytes counts 2 and so fills a player's letter by itself.
int utf16_length(std::string_view utf8) {
    int units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
    }
    return units;
}

DisplayObject* Letters::piece(const std::string& name) const {
    return app.myPlayers ? app.myPlayers->getChildByName(name) : nullptr;
}

// Players that are not on the board are left out, so the list may be shorter than the team and a
// position in it is not a player number.
std::vector<DisplayObject*> Letters::team_players(int index) const {
    const bool fb = app.sport == 5;
    const std::string prefix = fb ? (index == 0 ? "bb" : "rr") : (index == 0 ? "b" : "r");
    std::vector<DisplayObject*> players;
    for (int i = 1; i <= (fb ? 12 : 15); ++i)
        if (DisplayObject* p = piece(prefix + std::to_string(i))) players.push_back(p);
    return players;
}

// A null piece is fine: the cast of null gives null and so does the method.
// onCloseTextInput_Rename() relies on this when no piece is selected.
TextField* Letters::letter_label(DisplayObject* p) const {
    auto* c = dynamic_cast<Container*>(p);
    if (!c) return nullptr;
    if (app.sport == 5) {
        auto* holder = c->getChild<Container>("textHolder");
        return holder ? holder->getChild<TextField>("position") : nullptr;
    }
    return c->getChild<TextField>("position");
}

// --- colours ------------------------------------------------------------------

void Letters::change_team_color() {
    std::vector<std::string> teams;
    if (app.sport == 5) {
        teams = {"X/Triangle (" + app.team1_color_text + ")", "O (" + app.team2_color_text + ")"};
    } else {
        teams = {app.ui.get("team_1") + " (" + app.team1_color_text + ")",
                 app.ui.get("team_2") + " (" + app.team2_color_text + ")"};
    }
    // The colour column opens on team 1's current row. The callback holds this object, so it must
    // still exist when the dialog closes.
    app.dialogs.picker(app.ui.get("team_color"), {{teams, 0}, {app.ui.all_other_colors(), app.cuurent_Team1Col}},
                       {app.ui.get("answer_cancel"), app.ui.get("answer_ok")},
                       [this](int button, const std::vector<int>& rows) { colorSelection(button, rows); });
}

// Rows {1, 3} with OK give team 2 yellow with black letters. Cancel, missing rows and rows outside
// the table change nothing.
void Letters::colorSelection(int button, const std::vector<int>& rows) {
    if (button != 1 || rows.size() < 2) return;
    const int team = rows[0], row = rows[1];
    if (team < 0 || team > 1 || row < 0 || row >= int(std::size(team_colors))) return;
    // Set before the call below, which copies it into the team's colour text.
    app.temporary_color = std::string(team_colors[row].name);
    player_color_change_team(team, team_colors[row].fill, team_colors[row].letter);
    if (team == 0) app.cuurent_Team1Col = row;
}

// The same change as in colorSelection(), reached by name; an unknown name or team leaves the
// colours as they were.
void Letters::handle_team_color_file(int team, const std::string& col) {
    std::optional<int> row = team_color_row(col);
    if (!row || team < 0 || team > 1) return;
    app.temporary_color = col;
    player_color_change_team(team, team_colors[*row].fill, team_colors[*row].letter);
    if (team == 0) app.cuurent_Team1Col = *row;
}

void Letters::player_color_change_team(int team, std::uint32_t new_col, std::uint32_t new_text_col) {
    app.libero_on = false;
    for (DisplayObject* p : team_players(team)) {
        // Only the fill matters in this sport; new_text_col is not used.
        if (app.sport == 5) {
            // The sport-5 figures are drawn black: "Black" is their own look.
            if (new_col == 0x000000) p->clearTint();
            else p->setTint({new_col, 1});
            continue;
        }
        auto* c = dynamic_cast<Container*>(p);
        if (!c) continue;
        if (DisplayObject* lib = c->getChildByName("lib")) lib->setTint({new_col, 1});
        if (TextField* label = letter_label(p)) {
            TextFormat f = label->format();
            f.color = new_text_col;
            label->setFormat(f);
        }
        if (DisplayObject* ani = c->getChildByName("ani")) ani->setTint({new_col, 1});
    }
    (team == 0 ? app.team1_color_text : app.team2_color_text) = app.temporary_color;
    // The letter images still show the old colour, so they are drawn again. updateFile() follows
    // once the team's new colour name is in place.
    check_chars();
    app.settings.updateFile();
}

// --- letters ------------------------------------------------------------------

void Letters::check_chars() {
    if (app.sport == 5) return;
    for (const char* prefix : {"b", "r"})
        for (int i = 1; i <= 15; ++i)
            if (DisplayObject* p = piece(prefix + std::to_string(i))) draw_chars(p);
}

// Fits the label's size to its letter count, describes its look as a string, and replaces the
// image only when that look or the image itself has changed.
void Letters::draw_chars(DisplayObject* m) {
    if (app.sport == 5) return;
    auto* c = dynamic_cast<Container*>(m);
    TextField* label = letter_label(m);
    if (!c || !label) return;

    const int n = utf16_length(label->text());
    // Comes before the box and the look are read, since both depend on it. An empty letter takes
    // the single-letter size; three or more units keep the size and height they have.
    if (n <= 2) {
        TextFormat f = label->format();
        f.size = (n == 2 ? app.double_char : app.single_char).size;
        label->setFormat(f);
        label->setY(n == 2 ? app.doublechar_text_offset : app.singlechar_text_offset);
    }

    // Drawn once, finer than a board unit, and shown at the label's size.
    const double k = letter_supersample;
    const double w = label->width(), h = label->height();
    // A play opening checks every letter more than once: one already drawn
    // as the label now looks stays.
    const TextFormat& f = label->format();
    // The look must name whatever affects the image or its place; a property left out would let an
    // outdated image stay.
    std::string look = label->text();
    for (double v : {f.size, double(f.color), double(f.bold), double(int(f.align)), w, h, label->x(), label->y()})
        look += ',' + std::to_string(v);
    look += ',' + f.font;
    // A figure seen for the first time gets an empty look here, which cannot match, so its image
    // is drawn.
    Drawn& drawn = drawn_[c];
    if (c->numChildren() >= 6 && c->getChildAt(5)->serial() == drawn.image && drawn.look == look) return;
    drawn.look = look;

    // The image is always the sixth child: one per figure, however often redrawn.
    if (c->numChildren() >= 6) c->removeChildAt(5);

    // The image is four times the label's size and shown at a quarter: a box of 40 by 20 becomes
    // 160 by 80 pixels and covers 40 by 20 again.
    auto bitmap = std::make_shared<Bitmap>(picture(*label, look), true);
    bitmap->setName(letter_image_name);
    bitmap->setScale(1 / k);
    bitmap->setPosition(label->x(), label->y());
    bitmap->setMouseEnabled(false);
    label->setVisible(false);
    // The figure needs exactly five children of its own, so that the image appended here lands at
    // index 5, where the next call looks for it.
    drawn.image = c->addChild(bitmap)->serial();
}

// The reference points into the deque and is meant for immediate use: a later call may move
// another picture into that slot.
const Image& Letters::picture(const TextField& label, const std::string& look) {
    auto seen = std::find_if(pictures_.begin(), pictures_.end(), [&](const Picture& p) { return p.look == look; });
    if (seen != pictures_.end()) {
        // Moves the hit to the front and keeps the order of the rest: A, B, C with a hit on C
        // becomes C, A, B. The last entry is then the one unused for longest.
        std::rotate(pictures_.begin(), seen, seen + 1);
        return pictures_.front().image;
    }
    const double k = letter_supersample;
    const Matrix scale{k, 0, 0, k, 0, 0};
    // Rounded up so that a part pixel at the edge is kept: a width of 10.3 gives 41.2 and so 42
    // pixels.
    pictures_.push_front({look, renderToImage(label, int(std::ceil(label.width() * k)),
                                              int(std::ceil(label.height() * k)), scale)});
    if (pictures_.size() > kept_pictures) pictures_.pop_back();
    return pictures_.front().image;
}

void Letters::show_rename_screen() {
    DisplayObject* hl = app.find("tab_sub/tabs/play_sub/text_hl");
    if (!app.isrename) {
        if (hl) hl->setVisible(true);
        app.dialogs.toast(app.ui.get("touch_player_change"));
        app.isrename = true;
    } else {
        if (hl) hl->setVisible(false);
        app.isrename = false;
    }
}

void Letters::onCloseTextInput_Rename() {
    // Rename mode ends before the checks, so a refused text ends it too. An empty text passes both
    // checks and clears the letter.
    app.isrename = false;
    const std::string& text = app.global_text_input;
    if (utf16_length(text) > 2) {
        app.dialogs.toast(app.ui.get("too_many_characters"));
        return;
    }
    if (text.find_first_of(",*~/") != std::string::npos) {
        app.dialogs.toast(app.ui.get("cannot_use_characters"));
        return;
    }
    TextField* label = letter_label(app.current_object_target);
    if (!label) {
        app.dialogs.toast(app.ui.get("only_players"));
        return;
    }
    label->setText(text);
    draw_chars(app.current_object_target);
}

// --- markers ------------------------------------------------------------------

void Letters::libero_toggle() {
    // Player 2 of each team carries the mark, white with a black letter. Player 1 is the model
    // from which its normal colours are taken back when the mark goes.
    DisplayObject* players[2][2] = {{piece("b1"), piece("b2")}, {piece("r1"), piece("r2")}};
    const bool mark = !app.libero_on;
    app.libero_on = mark;
    for (auto& pair : players) {
        auto* first = dynamic_cast<Container*>(pair[0]);
        auto* second = dynamic_cast<Container*>(pair[1]);
        if (!first || !second) continue;
        DisplayObject* lib = second->getChildByName("lib");
        TextField* label = letter_label(second);
        DisplayObject* firstLib = first->getChildByName("lib");
        TextField* firstLabel = letter_label(first);
        if (lib) {
            if (mark) lib->setTint({0xFFFFFF, 1});
            else if (firstLib) lib->setTint(firstLib->tint());
        }
        if (label) {
            TextFormat f = label->format();
            if (mark) f.color = 0x000000;
            else if (firstLabel) f.color = firstLabel->format().color;
            label->setFormat(f);
        }
    }
    check_chars();
}

void Letters::change_triangles() {
    if (app.sport != 5) return;
    if (app.istriangle) set_tri();
    else set_X();
}

namespace {
// The letter sits lower in the triangle than over the X, so the holder moves along with the
// switch.
void set_figure(const std::vector<DisplayObject*>& figures, bool triangle) {
    for (DisplayObject* p : figures) {
        auto* c = dynamic_cast<Container*>(p);
        if (!c) continue;
        if (DisplayObject* tri = c->getChildByName("tri")) tri->setVisible(triangle);
        if (DisplayObject* x = c->getChildByName("my_x")) x->setVisible(!triangle);
        if (DisplayObject* holder = c->getChildByName("textHolder")) holder->setY(triangle ? -3.4 : -36.2);
    }
}
}  // namespace

void Letters::set_X() { set_figure(team_players(0), false); }
void Letters::set_tri() { set_figure(team_players(0), true); }

void Letters::change_playlines() {
    if (app.sport != 5) return;
    for (const char* name : {"redline", "yellowline"})
        if (DisplayObject* line = piece(name)) line->setVisible(app.isplaylines);
}

void Letters::change_coverage() {
    auto* area = app.myPlay ? app.myPlay->getChild<Container>("area_mc") : nullptr;
    auto* current = area ? area->getChild<Container>("current_area") : nullptr;
    if (!current) return;
    // The setting goes to all three variants, so it holds whichever of them is showing.
    for (const char* name : {"one", "two", "three"}) {
        auto* variant = current->getChild<Container>(name);
        if (!variant) continue;
        if (DisplayObject* coverage = variant->getChildByName("coverage")) coverage->setVisible(app.iscoverage);
    }
}

}  // namespace tavlo
