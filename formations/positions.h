#pragma once
// The positions string of the board and the moves to a stored formation.
//
// Every sport but 5 writes 92 fields: x, y of b1..b15, of r1..r15, the letters
// of b1..b15, of r1..r15, the piece scale and the players per team. Sport 5
// writes 76: x, y of bb1..bb11, of rr1..rr11, the y of the two play lines, the
// letters of bb1..bb11, of rr1..rr11, scale, players per team, then x, y of
// bb12 and rr12 and their letters (older strings stop after the first 70).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class SportsTavlo;
class DisplayObject;
class TextField;

// A number as stored in positions, keyframe and play strings: the shortest
// decimal text that reads back as the same double, never with an exponent,
// integers without a decimal point ("-425.70000000000005", "12", "0").
// Negative zero is written "0"; infinities and NaN, which no position holds, "0".
std::string number_text(double value);

// A stored decimal text read back, the same in every locale (std::from_chars):
// blanks and line breaks around it are ignored; nothing for a text that is no
// finite number. Every reader of stored or exchanged numbers uses it.
std::optional<double> read_number(std::string_view text);

// The integer part of a stored number, 0 for a text that is no number; nothing
// when the integer part does not fit an int.
std::optional<int> read_integer(std::string_view text);

class Positions {
public:
    explicit Positions(SportsTavlo& app) : app(app) {}

    // Stores the board's positions string in `current_positions_string`.
    void get_current_positions();
    // Moves the board to a positions string over 0.6 s.
    void player_formation_transition(const std::string& current_formation);
    // Puts a positions string on the board at once.
    void set_quick_form(const std::string& current_formation);
    // The completion of r15's move (every sport but 5): the letters of both teams.
    void onFINISH_chars();

    // The fields of the string being applied.
    std::vector<std::string> position_array;

    // Field counts of the two forms.
    static constexpr int fields = 92;
    static constexpr int fields_sport5 = 76;
    static constexpr int fields_sport5_old = 70;

private:
    void move_to(const std::string& formation, double seconds);
    void move_to_sport5(double seconds);
    // Starts a move of a piece to fields (xField, yField); a field that is
    // missing or no number keeps that coordinate. yField alone when xField < 0.
    void move_piece(DisplayObject* piece, int xField, int yField, double seconds, bool linear,
                    std::function<void()> onComplete = {});
    void set_letter(DisplayObject* piece, int field);
    void apply_scale_and_count(int scaleField, int countField);
    const std::string* field(int i) const;

    DisplayObject* piece(const std::string& name) const;

    SportsTavlo& app;
};

}  // namespace tavlo
