#pragma once
// The play string: writing a play to text and reading it back onto the board.
//   header "*" keyframes joined by "/" "*" flags "~" pylons "~" drawings joined by "|"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class SportsTavlo;
class DisplayObject;

// Splits at every `sep`; the empty text gives one empty field.
std::vector<std::string> split_fields(std::string_view text, char sep);
// The same, as views into `text`: a play's sections are split without
// copying its drawings more than once.
std::vector<std::string_view> split_views(std::string_view text, char sep);
// The number of complete x and y pairs in the pylons part of an objects section.
std::size_t pylon_pairs(std::string_view objects);

// A play string taken apart as the load steps read it, before any of it
// reaches the board: the header's fields, the keyframe strings and the objects
// section (nothing when the text has fewer than three sections).
struct PlayParts {
    std::vector<std::string> header;
    std::vector<std::string> keyframes;
    std::optional<std::string_view> objects;
};
PlayParts play_parts(std::string_view text);

// An objects section taken apart: the flags, the pylons part and the drawing
// entries (nothing for a part the section does not have).
struct ObjectsParts {
    std::vector<std::string> flags;
    std::optional<std::string_view> pylons;
    std::optional<std::vector<std::string>> drawings;
};
ObjectsParts objects_parts(std::string_view objects);
// The piece scale a header's first field gives, when it is in the player-size
// dialog's range 4 to 13.
std::optional<int> header_scale(const std::vector<std::string>& header);

class PlayString {
public:
    explicit PlayString(SportsTavlo& app) : app(app) {}

    // Far more than any play needs: each pylon is a display object made on the
    // UI thread, so a file asking for millions would hold the program for minutes.
    static constexpr std::size_t max_pylons = 10000;

    // `current_animation_string` becomes the header and "*".
    void get_scale_name();
    // Pylon x and y pairs, joined by ","; empty without pylons.
    std::string get_pylon_data() const;
    // One drawing entry per keyframe joined by "|"; also left in `ani_doodle_string`.
    std::string write_ani_doodle_array();
    // Header, keyframes and objects section of the keyframes as they stand, into
    // `current_animation_string`; a board at x exactly 0 moves to 0.1 first.
    const std::string& write_play_form();

    // Opens row i of the saved plays.
    void handle_animated_list(int i);
    // The load steps shared by the database and shared files.
    void load(const std::string& text);
    void set_objects(std::string_view objects);
    // Places the pylons of a pylons part, at most `max_pylons` of them.
    void setup_pylons(std::string_view text);
    void load_animation_letter(const std::vector<std::string>& header);
    void update_da_playas(double rotation);

private:
    DisplayObject* piece(const std::string& name) const;
    DisplayObject* slot(int index) const;
    std::string letter_of(const std::string& name) const;
    void set_letter(const std::string& name, const std::string& letter);
    void show_counters();

    SportsTavlo& app;
};

}  // namespace tavlo
