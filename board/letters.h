#pragma once
// Team colours, player letters and the sport markers.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

// A team colour: its English name (held, stored and exchanged in every
// language), the fill of the body and glow, and the letter colour.
struct TeamColor {
    std::string_view name;
    std::uint32_t fill;
    std::uint32_t letter;
};

// The nine team colours in picker order.
inline constexpr TeamColor team_colors[] = {
    {"Red", 0xFF0000, 0xFFFFFF},    {"Blue", 0x0000FF, 0xFFFFFF},  {"Green", 0x00FF00, 0x000000},
    {"Yellow", 0xFFFF00, 0x000000}, {"Orange", 0xFF9900, 0xFFFFFF}, {"Aqua", 0x00FFFF, 0x000000},
    {"Purple", 0x9900FF, 0xFFFFFF}, {"Black", 0x000000, 0xFFFFFF}, {"White", 0xFFFFFF, 0x000000},
};

// The row of a colour name, compared exactly; nothing for a name outside the table.
std::optional<int> team_color_row(std::string_view name);

// Length of a UTF-8 text in UTF-16 code units (how letters are counted).
int utf16_length(std::string_view utf8);

class Letters {
public:
    explicit Letters(SportsTavlo& app) : app(app) {}

    // Colours.
    void change_team_color();
    // button: 0 Cancel, 1 OK; rows: team row, colour row.
    void colorSelection(int button, const std::vector<int>& rows);
    void handle_team_color_file(int team, const std::string& col);
    void player_color_change_team(int team, std::uint32_t new_col, std::uint32_t new_text_col);

    // Letters.
    void check_chars();
    void draw_chars(DisplayObject* m);
    void show_rename_screen();
    void onCloseTextInput_Rename();

    // Markers.
    void libero_toggle();
    void change_triangles();
    void set_X();
    void set_tri();
    void change_playlines();
    void change_coverage();

    // Letter images are rendered this many times finer than the board unit
    // and shown scaled back, so they stay sharp on large screens and zooms.
    static constexpr int letter_supersample = 4;
    static constexpr const char* letter_image_name = "letter_image";

    // The letter label of a piece: `position`, in sport 5 inside `textHolder`;
    // nullptr for pieces without one.
    TextField* letter_label(DisplayObject* piece) const;

private:
    DisplayObject* piece(const std::string& name) const;
    // Team 1 ("b") or team 2 ("r") players, 1 to 15 (sport 5: "bb"/"rr", 1 to 12).
    std::vector<DisplayObject*> team_players(int index) const;

    SportsTavlo& app;
    // How each figure's letter image was drawn (text, format, box and place),
    // and the image drawn so, by its serial (an address may come back for
    // another object): another image in its place is drawn anew.
    struct Drawn {
        std::string look;
        std::uint64_t image = 0;
    };
    std::map<const DisplayObject*, Drawn> drawn_;
    // The pictures drawn last, by look, newest first: both teams often wear
    // the same letters, and a play or formation brings back looks seen before.
    struct Picture {
        std::string look;
        Image image;
    };
    static constexpr std::size_t kept_pictures = 40;
    std::deque<Picture> pictures_;
    const Image& picture(const TextField& label, const std::string& look);
};

}  // namespace tavlo
