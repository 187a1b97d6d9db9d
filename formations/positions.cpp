/*
 * Turns the board into one comma-separated text and back. The capture writes coordinates, letters,
 * scale and player count in a fixed order, and the moves find them again by index, so both sides
 * must change together. A move first splits the text into `position_array`; the later steps look
 * their fields up there, and a field beyond its end leaves that part of the board alone. Sport 5
 * sets its letters as soon as its moves are started, while other sports wait for the tween of r15
 * to complete.
 */
#include "formations/positions.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "app/sports_tavlo.h"

namespace tavlo {

std::string number_text(double value) {
    // Negative zero compares equal to 0 and leaves here too; to_chars would write it as "-0".
    if (!std::isfinite(value) || value == 0) return "0";
    // Fixed notation of the smallest subnormal needs some 330 characters.
    char buffer[400];
    // Without a precision, to_chars picks the fewest digits that read back as the same double. It
    // writes no terminating null, so the string is built from the returned end pointer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::optional<double> read_number(std::string_view text) {
    // Editors add a final line break, some a carriage return before it.
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    // For " 12\r\n" the first kept character is at 1 and the last at 2, so the length is 2 - 1 + 1
    // = 2 and "12" remains.
    text = first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // from_chars takes a leading minus but no plus, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed, so "12px" is refused instead of read as 12. from_chars
    // also accepts "inf" and "nan", which the last test turns away.
    if (error != std::errc() || at != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> read_integer(std::string_view text) {
    const double value = std::trunc(read_number(text).value_or(0));
    // The range is tested on the double, since converting one that does not fit an int is
    // undefined behaviour. Truncation goes towards zero: "7.9" gives 7 and "-7.9" gives -7.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

namespace {

std::string numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

}  // namespace

DisplayObject* Positions::piece(const std::string& name) const {
    return app.myPlayers ? app.myPlayers->getChildByName(name) : nullptr;
}


// Null means the index lies outside the string; a field that is present but empty gives a pointer
// to an empty text. That is how set_letter clears a label for an empty field yet keeps it when the
// field is absent. The pointer goes into `position_array` and is valid only until the next move
// replaces that vector.
const std::string* Positions::field(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < position_array.size() ? &position_array[i] : nullptr;
}

// --- capture ------------------------------------------------------------------

void Positions::get_current_positions() {
    std::vector<std::string> out;
    // A piece that is not found still writes two zeros, because leaving them out would shift every
    // later field.
    auto xy = [&](const std::string& name) {
        DisplayObject* p = piece(name);
        out.push_back(number_text(p ? p->x() : 0));
        out.push_back(number_text(p ? p->y() : 0));
    };
    // A missing label likewise writes an empty field to hold its place.
    auto letter = [&](const std::string& name) {
        TextField* label = app.letters.letter_label(piece(name));
        out.push_back(label ? label->text() : std::string());
    };

    if (app.sport == 5) {
        for (const char* team : {"bb", "rr"})
            for (int i = 1; i <= 11; ++i) xy(numbered(team, i));
        // Fields 44 and 45, after the 44 coordinates of 22 pieces. Only y is stored for the lines.
        for (const char* line : {"redline", "yellowline"}) {
            DisplayObject* p = piece(line);
            out.push_back(number_text(p ? p->y() : 0));
        }
        for (const char* team : {"bb", "rr"})
            for (int i = 1; i <= 11; ++i) letter(numbered(team, i));
        // Before these come 44 coordinates, 2 line heights and 22 letters, so the scale is field
        // 68 and the count field 69.
        out.push_back(std::to_string(app.scale_num));
        out.push_back(std::to_string(app.num_players));
        // The twelfth pieces are appended as fields 70 to 75, so the first 70 keep the indexes
        // they have in older strings.
        xy("bb12");
        xy("rr12");
        letter("bb12");
        letter("rr12");
    } else {
        for (const char* team : {"b", "r"})
            for (int i = 1; i <= 15; ++i) xy(numbered(team, i));
        for (const char* team : {"b", "r"})
            for (int i = 1; i <= 15; ++i) letter(numbered(team, i));
        // 60 coordinates and 30 letters come first, which makes these fields 90 and 91.
        out.push_back(std::to_string(app.scale_num));
        out.push_back(std::to_string(app.num_players));
    }

    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i) text += ',';
        text += out[i];
    }
    app.current_positions_string = std::move(text);
}

// --- moves --------------------------------------------------------------------

void Positions::player_formation_transition(const std::string& current_formation) {
    move_to(current_formation, 0.6);
}

// A quick form takes the same path with a duration of 0, so its letters also depend on the
// completion of r15's tween.
void Positions::set_quick_form(const std::string& current_formation) { move_to(current_formation, 0); }

void Positions::move_to(const std::string& formation, double seconds) {
    // onFINISH_chars reads this array when r15 arrives, so it must keep the fields of the move in
    // progress until then.
    position_array = split_fields(formation, ',');

    if (app.sport == 5) {
        move_to_sport5(seconds);
        return;
    }
    for (int team = 0; team < 2; ++team) {
        for (int i = 1; i <= 15; ++i) {
            // k counts the pieces across both teams, with two fields each: for r3 it is 15 + 3 - 1
            // = 17, so x is field 34 and y field 35.
            const int k = team * 15 + i - 1;
            const bool last = team == 1 && i == 15;
            // r15 arrives last (or at once for a quick form) and brings the letters.
            move_piece(piece(numbered(team == 0 ? "b" : "r", i)), 2 * k, 2 * k + 1, seconds, false,
                       last ? std::function<void()>([this] { onFINISH_chars(); }) : std::function<void()>());
        }
    }
    apply_scale_and_count(90, 91);
}

void Positions::move_to_sport5(double seconds) {
    for (int team = 0; team < 2; ++team)
        for (int i = 1; i <= 11; ++i) {
            // The last piece, rr11, has k = 21 and fields 42 and 43, right before the two lines.
            const int k = team * 11 + i - 1;
            move_piece(piece(numbered(team == 0 ? "bb" : "rr", i)), 2 * k, 2 * k + 1, seconds, true);
        }
    move_piece(piece("redline"), -1, 44, seconds, true);
    move_piece(piece("yellowline"), -1, 45, seconds, true);
    // Letters run from field 46 (bb1) to 46 + 11 + 10 = 67 (rr11).
    for (int team = 0; team < 2; ++team)
        for (int i = 1; i <= 11; ++i) set_letter(piece(numbered(team == 0 ? "bb" : "rr", i)), 46 + team * 11 + i - 1);
    apply_scale_and_count(68, 69);
    // A string of 70 fields or fewer leaves bb12 and rr12 where they are, with their letters.
    if (position_array.size() > static_cast<std::size_t>(fields_sport5_old)) {
        move_piece(piece("bb12"), 70, 71, seconds, true);
        move_piece(piece("rr12"), 72, 73, seconds, true);
        set_letter(piece("bb12"), 74);
        set_letter(piece("rr12"), 75);
    }
}

void Positions::move_piece(DisplayObject* p, int xField, int yField, double seconds, bool linear,
                           std::function<void()> onComplete) {
    if (!p) return;
    auto number = [this](int i, double current) {
        const std::string* f = field(i);
        return f ? read_number(*f).value_or(current) : current;
    };
    // A coordinate the string does not give is kept, but still tweened, so the
    // move replaces any earlier one and r15 always reports its arrival.
    std::vector<TweenTarget> targets;
    if (xField >= 0) targets.emplace_back(Prop::X, number(xField, p->x()));
    targets.emplace_back(Prop::Y, number(yField, p->y()));
    app.tweens.to(*p, seconds, std::move(targets), linear ? Ease::Linear : Ease::Default, std::move(onComplete));
}

void Positions::set_letter(DisplayObject* p, int i) {
    const std::string* f = field(i);
    TextField* label = app.letters.letter_label(p);
    if (f && label) label->setText(*f);
}

void Positions::apply_scale_and_count(int scaleField, int countField) {
    // Values outside the dialogs' ranges come only from foreign strings: a scale
    // of 0 would make every piece vanish, so such a value is left alone.
    if (const std::string* f = field(scaleField)) {
        const std::optional<int> n = read_integer(*f);
        if (n && *n >= 4 && *n <= 13) app.pieces.scale_players(*n);
    }
    if (const std::string* f = field(countField)) {
        const std::optional<int> n = read_integer(*f);
        // The upper limit is the number of pieces a team has in the string: bb1 to bb12 in sport
        // 5, b1 to b15 otherwise.
        if (n && *n >= 0 && *n <= (app.sport == 5 ? 12 : 15)) app.pieces.change_num_players_from_file(*n);
    }
}

void Positions::onFINISH_chars() {
    // Sport 5 has already set its letters, and its fields from 60 on mean something else; field
    // 68, for one, is the scale.
    if (app.sport == 5) return;
    // The letters of b1 to b15 are fields 60 to 74 and those of r1 to r15 fields 75 to 89.
    // check_chars runs once all thirty are set.
    for (int team = 0; team < 2; ++team)
        for (int i = 1; i <= 15; ++i) set_letter(piece(numbered(team == 0 ? "b" : "r", i)), 60 + team * 15 + i - 1);
    app.letters.check_chars();
}

}  // namespace tavlo
