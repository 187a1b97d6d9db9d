/*
 * Turns a play into one text and loads such a text back onto the board. Writing builds
 * current_animation_string in steps: get_scale_name starts it afresh, then write_play_form appends
 * keyframes, flags, pylons and drawings. Reading first splits the text by its nested separators,
 * then load applies the parts in a fixed order, because set_objects sizes the drawing entries by
 * the keyframe array that load has just filled. Writer and reader find fields by position alone,
 * so a change to the order on one side must be made on the other.
 */
#include "animation/play_string.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/sports_tavlo.h"
#include "formations/positions.h"

namespace tavlo {

namespace {

// A whole number from any decimal text, cut toward zero.
std::optional<int> read_whole(const std::string& text) {
    const auto v = read_number(text);
    // The bound keeps the cast within int, where a larger value would be undefined. "12.9" gives
    // 12 and "-3.7" gives -3.
    if (!v || std::fabs(*v) > 1e9) return std::nullopt;
    return static_cast<int>(std::trunc(*v));
}

// set_objects compares against exactly these two words.
const char* shown(bool b) { return b ? "true" : "false"; }

std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// The header's letters in their order, by piece name.
std::vector<std::string> header_names(int sport) {
    // get_scale_name writes and load_animation_letter reads letters by their index in this list,
    // so its order is part of the format.
    std::vector<std::string> names;
    if (sport == 5) {
        for (const char* team : {"bb", "rr"})
            for (int i = 1; i <= 11; ++i) names.push_back(team + std::to_string(i));
        // The twelfth pair stands last so that a shorter header with 22 letters still matches the
        // start of the list.
        names.emplace_back("bb12");
        names.emplace_back("rr12");
    } else {
        for (const char* team : {"b", "r"})
            for (int i = 1; i <= 15; ++i) names.push_back(team + std::to_string(i));
    }
    return names;
}

}  // namespace

// The views point into text, which must outlive them. There is one field more than there are
// separators: "a,,b" gives three, the middle one empty.
std::vector<std::string_view> split_views(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::size_t pylon_pairs(std::string_view objects) {
    const std::size_t start = objects.find('~');
    if (start == std::string_view::npos) return 0;
    std::string_view part = objects.substr(start + 1);
    // Without a second "~" find returns npos, and substr then keeps the whole rest.
    part = part.substr(0, part.find('~'));
    if (part.empty()) return 0;
    const auto commas = static_cast<std::size_t>(std::count(part.begin(), part.end(), ','));
    // Five values have four commas, and (4 + 1) / 2 gives 2 pairs; the odd value is not counted.
    return (commas + 1) / 2;
}

std::vector<std::string> split_fields(std::string_view text, char sep) {
    const std::vector<std::string_view> views = split_views(text, sep);
    return std::vector<std::string>(views.begin(), views.end());
}

PlayParts play_parts(std::string_view text) {
    const std::vector<std::string_view> sections = split_views(text, '*');
    PlayParts parts;
    // Index 0 needs no test, as split_views returns at least one field even for empty text.
    parts.header = split_fields(sections[0], ',');
    if (sections.size() > 1) parts.keyframes = split_fields(sections[1], '/');
    // Still a view into the caller's text, so the parts must not outlive it.
    if (sections.size() > 2) parts.objects = sections[2];
    return parts;
}

ObjectsParts objects_parts(std::string_view objects) {
    const std::vector<std::string_view> views = split_views(objects, '~');
    ObjectsParts parts;
    parts.flags = split_fields(views[0], ',');
    // A part that is absent stays unset, while an empty one is set to empty text; set_objects
    // treats the two differently.
    if (views.size() > 1) parts.pylons = views[1];
    if (views.size() > 2) parts.drawings = split_fields(views[2], '|');
    return parts;
}

std::optional<int> header_scale(const std::vector<std::string>& header) {
    // Only the player-size dialog's range: a scale of 0 would make every piece vanish.
    const auto n = header.empty() ? std::nullopt : read_whole(header[0]);
    // The range is tested after the cut to a whole number, so "13.5" counts as 13 and is accepted.
    if (n && *n >= 4 && *n <= 13) return n;
    return std::nullopt;
}

DisplayObject* PlayString::piece(const std::string& name) const {
    return app.myPlayers ? app.myPlayers->getChildByName(name) : nullptr;
}

DisplayObject* PlayString::slot(int index) const { return app.myPlayers ? app.myPlayers->getChildAt(index) : nullptr; }

namespace {
// Sport 5 keeps the label one level deeper, inside textHolder. Null comes back if any level is not
// found.
TextField* letter_label(DisplayObject* p, int sport) {
    auto* c = dynamic_cast<Container*>(p);
    if (!c) return nullptr;
    if (sport == 5) {
        auto* holder = c->getChild<Container>("textHolder");
        return holder ? holder->getChild<TextField>("position") : nullptr;
    }
    return c->getChild<TextField>("position");
}
}  // namespace

std::string PlayString::letter_of(const std::string& name) const {
    TextField* label = letter_label(piece(name), app.sport);
    // A piece without a label gives an empty field, which keeps the letters after it in their
    // places.
    return label ? label->text() : std::string();
}

void PlayString::set_letter(const std::string& name, const std::string& letter) {
    if (TextField* label = letter_label(piece(name), app.sport)) label->setText(letter);
}

// --- writing ------------------------------------------------------------------

void PlayString::get_scale_name() {
    std::vector<std::string> fields{std::to_string(app.scale_num)};
    for (const auto& name : header_names(app.sport)) fields.push_back(letter_of(name));
    // Assigns rather than appends, so anything from an earlier write is gone. The header has 25
    // fields in sport 5 and 31 otherwise, the scale included.
    app.current_animation_string = join(fields, ",") + "*";
}

std::string PlayString::get_pylon_data() const {
    std::vector<std::string> values;
    // Each child from first_pylon_slot upward is written as a pylon, so no other piece may be
    // placed behind that slot.
    if (app.myPlayers)
        for (int i = Pieces::first_pylon_slot; i < app.myPlayers->numChildren(); ++i) {
            DisplayObject* p = app.myPlayers->getChildAt(i);
            values.push_back(number_text(p->x()));
            values.push_back(number_text(p->y()));
        }
    return join(values, ",");
}

std::string PlayString::write_ani_doodle_array() {
    // The count follows the keyframes, not the drawings: surplus drawings are not written and a
    // keyframe without one gets "1".
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < app.current_animation_array.size(); ++i)
        entries.push_back(i < app.ani_doodle_array.size() ? app.ani_doodle_array[i] : "1");
    app.ani_doodle_string = join(entries, "|");
    return app.ani_doodle_string;
}

const std::string& PlayString::write_play_form() {
    // Has to come first, since it replaces the whole string that the lines below append to.
    get_scale_name();
    std::string& out = app.current_animation_string;
    out += join(app.current_animation_array, "/");
    // A board x of "0" would read back as "no layout".
    if (app.myPlay->x() == 0) app.myPlay->setX(0.1);
    const Container& board = *app.myPlay;
    // set_objects reads these by index: 0 ball 1, 1 to 3 referees, 4 player count, 5 to 8 balls 2
    // to 5, 9 and 10 colours, 11 and 12 position, 13 scale, 14 rotation, 15 orientation.
    const std::vector<std::string> flags{
        shown(app.ball1), shown(app.ref1), shown(app.ref2), shown(app.ref3),
        std::to_string(app.num_players),
        shown(app.ball2), shown(app.ball3), shown(app.ball4), shown(app.ball5),
        app.team1_color_text, app.team2_color_text,
        number_text(board.x()), number_text(board.y()), number_text(board.scaleX()), number_text(board.rotation()),
        app.stage.stageWidth() > app.stage.stageHeight() ? "Landscape" : "Portrait"};
    out += "*" + join(flags, ",") + ",0,0,0~" + get_pylon_data() + "~" + write_ani_doodle_array();
    return out;
}

// --- reading ------------------------------------------------------------------

void PlayString::handle_animated_list(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= app.animation_array.size() ||
        static_cast<std::size_t>(i) >= app.animation_name_array.size())
        return;
    // A copy, so the name stays valid whatever the load does to the saved lists.
    const std::string name = app.animation_name_array[i];
    load(app.animation_array[i]);
    app.dialogs.toast(name);
    app.current_animation_name = name;
}

void PlayString::show_counters() {
    if (auto* total = dynamic_cast<TextField*>(app.find("tab_sub/tabs/play_sub/total")))
        total->setText(std::to_string(app.total_keyframes));
    if (auto* current = dynamic_cast<TextField*>(app.find("tab_sub/tabs/play_sub/current"))) current->setText("1");
}

void PlayString::load(const std::string& text) {
    // Comes before everything else, or a snapshot of the previous play could still finish decoding
    // and appear on the new one.
    app.keyframes.cancel_doodle();
    app.erasing.clear_layers_new();
    app.toolbar.add_main_menu();
    PlayParts parts = play_parts(text);
    const std::vector<std::string>& header = parts.header;
    // Filled before the objects section is applied, because set_objects takes the number of
    // drawing entries from it.
    app.current_animation_array = std::move(parts.keyframes);
    if (!app.current_animation_array.empty()) app.playback.animation_fwdbk(app.current_animation_array[0]);
    if (const auto n = header_scale(header)) app.pieces.scale_players(*n);
    app.keyframe_tracker = 0;
    app.total_keyframes = static_cast<int>(app.current_animation_array.size());
    show_counters();
    // Puts playback at rest and leaves keyframe_tracker alone, so the 0 set above survives.
    app.playback.stop();
    load_animation_letter(header);
    if (parts.objects) {
        set_objects(*parts.objects);
    } else {
        // No objects section: still one drawing entry per keyframe.
        app.ani_doodle_string.clear();
        app.ani_doodle_array.assign(app.current_animation_array.size(), "1");
    }
}

void PlayString::load_animation_letter(const std::vector<std::string>& header) {
    const std::vector<std::string> names = header_names(app.sport);
    // Sport 5's twelfth pair comes only with a 25-field header.
    const std::size_t count = app.sport == 5 && header.size() <= 23 ? 22 : names.size();
    // Field 0 is the scale, so name i takes field i + 1. Pieces beyond the end of a short header
    // keep their letters.
    for (std::size_t i = 0; i < count && i + 1 < header.size(); ++i) set_letter(names[i], header[i + 1]);
    if (app.sport != 5) app.letters.check_chars();
}

void PlayString::setup_pylons(std::string_view text) {
    // Clearing comes before the empty test, so a play saved without pylons also removes those on
    // the board.
    app.pieces.clear_all_pylons();
    if (text.empty()) return;
    const std::vector<std::string> values = split_fields(text, ',');
    const std::size_t end = std::min(values.size(), 2 * max_pylons);
    // Steps over complete pairs only: five values place two pylons and the fifth is ignored.
    for (std::size_t i = 0; i + 1 < end; i += 2) {
        app.pieces.add_pylon();
        // back() on an empty array is undefined, so the loop ends if add_pylon left nothing there.
        if (app.pylonArray.empty()) return;
        DisplayObject* pylon = app.pylonArray.back();
        // Coordinates are cut to whole numbers, "12.7" to 12, and unreadable ones become 0.
        pylon->setX(read_whole(values[i]).value_or(0));
        pylon->setY(read_whole(values[i + 1]).value_or(0));
    }
}

void PlayString::set_objects(std::string_view objects) {
    app.ani_doodle_string.clear();
    app.ani_doodle_array.clear();
    ObjectsParts parts = objects_parts(objects);
    const std::vector<std::string>& flags = parts.flags;
    // A field past the end reads as empty text, which is neither "true", "false" nor "0".
    auto flag = [&](std::size_t i) { return i < flags.size() ? flags[i] : std::string(); };

    if (parts.pylons) setup_pylons(*parts.pylons);

    const std::size_t keyframes = app.current_animation_array.size();
    if (parts.drawings) {
        app.ani_doodle_array = std::move(*parts.drawings);
        // One entry per keyframe: the missing ones are "same as before", extras go.
        app.ani_doodle_array.resize(keyframes, "0");
        if (keyframes > 0) {
            const std::string& first = app.ani_doodle_array[0];
            // Only a picture has to be shown here: load has already cleared the layers, which is
            // what "1" asks for, and "0" has no earlier keyframe to repeat.
            if (first != "1" && first != "0") app.keyframes.test_ani_doodle_show(first);
        }
    } else {
        app.ani_doodle_array.assign(keyframes, "1");
    }

    // Any other text than the two words leaves both the state and the piece as they were.
    auto show = [&](const std::string& f, int slot_index, bool& state) {
        DisplayObject* p = slot(slot_index);
        if (f == "true") state = true;
        else if (f == "false") state = false;
        else return;
        if (p) p->setVisible(state);
    };
    show(flag(0), Pieces::ball_slots[0], app.ball1);
    show(flag(1), Pieces::ref_slots[0], app.ref1);
    show(flag(2), Pieces::ref_slots[1], app.ref2);
    show(flag(3), Pieces::ref_slots[2], app.ref3);
    if (const auto n = read_whole(flag(4)); n && *n >= 0 && *n <= (app.sport == 5 ? 12 : 15))
        app.pieces.change_num_players_from_file(*n);
    // "0" in this field skips all four balls together, whatever the next three fields hold.
    if (flag(5) != "0") {
        show(flag(5), Pieces::ball_slots[1], app.ball2);
        show(flag(6), Pieces::ball_slots[2], app.ball3);
        show(flag(7), Pieces::ball_slots[3], app.ball4);
        show(flag(8), Pieces::ball_slots[4], app.ball5);
    }
    if (flag(9) != "0") {
        // A name outside the colour table leaves that team as it is.
        bool changed = false;
        auto colour = [&](int team, const std::string& name, std::string& kept) {
            if (!team_color_row(name)) return;
            app.letters.handle_team_color_file(team, name);
            kept = name;
            changed = true;
        };
        colour(0, flag(9), app.team1_color_text);
        colour(1, flag(10), app.team2_color_text);
        // Runs once for both teams, and not at all when neither name was accepted.
        if (changed) app.settings.updateFile();
    }
    // An x of "0" marks a play without a layout, which is why write_play_form moves a board at 0
    // to 0.1. With istransform off the saved layout is ignored too.
    if (flag(11) == "0" || !app.istransform) return;

    if (app.isrotate) {
        app.dialogs.toast(app.ui.get("rot_locked_text"));
        // Cleared before the two settings calls so that both work with the new value.
        app.isrotate = false;
        app.settings.change_rotate();
        app.settings.updateFile();
    }
    const std::string orientation = flag(15);
    if (orientation == "Landscape") {
        app.device.setAspectRatio(AspectRatio::Landscape);
        app.land_scape = true;
    } else if (orientation == "Portrait") {
        app.device.setAspectRatio(AspectRatio::Portrait);
        app.land_scape = false;
    } else {
        app.device.setOrientation(orientation);
    }
    if (app.color1)
        app.tweens.to(*app.color1, 0.5, {{Prop::Alpha, 1}}, Ease::Default, [this] { app.toolbar.set_btns(); });
    const double rotation = read_number(flag(14)).value_or(app.myPlay->rotation());
    double scale = read_number(flag(13)).value_or(app.myPlay->scaleX());
    if (scale <= 0) scale = app.myPlay->scaleX();  // a board of scale 0 or below shows nothing
    scale = app.views.bounded_scale(scale);
    // Both scales come from field 13, so the board keeps its proportions. When the move ends the
    // pieces get the opposite angle: a board turned to 90 passes -90.
    app.tweens.to(*app.myPlay, 0.6,
                  {{Prop::X, read_number(flag(11)).value_or(app.myPlay->x())},
                   {Prop::Y, read_number(flag(12)).value_or(app.myPlay->y())},
                   {Prop::ScaleX, scale},
                   {Prop::ScaleY, scale},
                   {Prop::Rotation, rotation}},
                  {.ease = Ease::StrongEaseOut, .delay = 0.2, .onComplete = [this, rotation] { update_da_playas(-rotation); }});
}

void PlayString::update_da_playas(double rotation) { app.touch.player_rotate(rotation); }

}  // namespace tavlo
