/*
 * Holds the current texts of the user interface and finds them by key. A constant English table
 * fixes both the set of keys and their order, and an index built from it once turns a key into a
 * position. Each object keeps its own texts in that same order, so one shared index serves them
 * all. Reads go from key to position to text, while list texts are cut into items on request. A
 * language change either copies another object or loads a table that has passed a full check, and
 * the colour names travel beside the texts under a key of their own.
 */
#include "app/ui_text.h"

#include <iterator>
#include <cassert>
#include <unordered_map>

namespace tavlo {
namespace {

// English start values. This is the only place the English texts live; the
// order here is the order of UiText::english() and of the stored values.
constexpr UiTextEntry english_table[] = {
    // Buttons shared by many dialogs
    {"answer_yes", "Yes"},
    {"answer_no", "No"},
    {"answer_ok", "OK"},
    {"answer_cancel", "Cancel"},

    // Options menu: save, share, delete, new and options
    {"save_option", "Save"},
    {"current_image", "Image"},
    {"current_play", "Play"},
    {"formation_text", "Formation"},
    {"share_text", "Share"},
    {"select_share", "Select what you would like to share"},
    {"current_form", "Formation"},
    {"select_what_share", "Select what you would like to share"},
    {"mycurrent_text", "Current"},
    {"mysaved_text", "Saved"},
    {"select_saved_to_share", "Select saved to share"},
    {"delete_text", "Delete"},
    {"select_remove", "Select the type you would like to remove"},
    {"play_text", "Play"},
    {"image_text", "Image"},
    {"clear_text_text", "Clear"},
    {"reset_everything", "Reset everything?"},
    {"options_text", "Options"},
    {"vibration_text", "Vibration"},
    {"rotation_text", "Rotation"},
    {"fullscreen_text", "Fullscreen"},
    {"transform_text", "Load play layout"},
    {"draw_move", "Draw and move players"},
    {"textdraw_text", "Hide text/draw during animation"},
    {"record_audio_text", "Record audio with video"},
    {"add_note_text", "Add note to plan"},
    {"coverage_text", "Coverage area"},
    {"playlines_text", "Play lines"},
    {"triangle_text", "Triangle players"},
    {"snap_grid", "Snap to grid"},
    {"rotfbplayer_text", "Rotate player letters"},

    // Playbook menu, coach plan and database export and import
    {"open_playbook", "Playbook"},
    {"select_to_open", "Select type to open"},
    {"plays_formations", "Load Play,Load Formation"},
    {"createPDF", "Create coach plan"},
    {"export_db_text", "Export DB"},
    {"import_db_text", "Import DB"},
    {"plan_name", "Plan name"},
    {"please_enter_plan_name", "Please enter a name for the plan"},
    {"error_occurred", "Error"},
    {"save_image_please", "To create a plan, you need at least 1 saved image. Please save an image and try again."},
    {"image_name", "Image name"},
    {"please_select_one_image", "Please select at least one image"},
    {"note_for_text", "Note for "},
    {"choose_db_export", "Please choose a database to export"},
    {"playbook_db", "Playbook DB"},
    {"formation_db", "Formation DB"},
    {"db_name_text", "Database name"},
    {"enter_db_name", "Enter the file name for the database"},
    {"export_complete_text", "Export complete"},
    {"error_export", "Error occured during export, please try again"},
    {"select_db_import", "Select the type of DB being imported"},
    {"overwrite_text", "Overwrite"},
    {"no_going_back_export", "There is no going back, make sure you export a backup first.  Are you sure you would like to overwrite existing database?"},
    {"import_failed", "Import failed"},
    {"import_success_text", "Import success"},
    {"copy_error", "Please copy the database to local storage before importing"},

    // Plays
    {"play_name", "Play name"},
    {"please_enter_name", "Please enter the name below"},
    {"not_saved_name", "Not saved, name is required"},
    {"cannot_use_characters", "Cannot use special characters (*,~/)"},
    {"play_exists", "Play exists"},
    {"overwrite_existing_play", "Overwrite existing play?"},
    {"play_has_been_saved_text", "Play has been saved"},
    {"open_play_text", "Open play"},
    {"select_play_to_open", "Select play to open"},
    {"delete_play_text", "Delete Play"},
    {"select_play_delete", "Select the play to delete"},
    {"deleted_text", "Deleted"},
    {"play_db_empty", "Play DB empty"},
    {"rot_locked_text", "Screen rotation locked"},

    // Formations
    {"fomation_name_text", "Formation name"},
    {"formation_exists", "Formation exists"},
    {"overwrite_existing_formation", "Overwrite existing formation?"},
    {"formation_has_been_saved", "Formation has been saved"},
    {"open_formation_text", "Open formation"},
    {"select_formation_to_open", "Select the formation to open"},
    {"delete_formation_text", "Delete Formation"},
    {"select_formation_delete", "Select the formation to delete"},
    {"formation_db_empty", "Formation DB is empty"},

    // Images
    {"iexists", "Image exists"},
    {"owimage", "Overwrite current image?"},
    {"image_saved", "Image has been saved to the"},
    {"my_folder", "folder"},
    {"choose_image_for_pdf", "Please choose images to add to the plan"},

    // Shared files
    {"not_shared_name", "Not shared, name is required"},
    {"play_loaded_text", "Loaded"},
    {"incorrect_sport_text", "Incorrect sport"},
    {"file_incompatible", "File not compatible, try updating app"},

    // Board: field variants, team colours, pieces and player letters
    {"change_court", "Change court"},
    {"change_rink", "Change rink"},
    {"change_field", "Change field"},
    {"select_the_background", "Select the background"},
    {"pro_option", "Pro"},
    {"college_highschool", "College,High School"},
    {"light_option", "Light"},
    {"dark_none", "Dark,None"},
    {"cannot_load_bg", "Cannot load previous custom background"},
    {"team_color", "Team color"},
    {"team_1", "Team 1"},
    {"team_2", "Team 2"},
    {"player_size_text", "Player Size"},
    {"num_players_per_team", "# players / team"},
    {"add_remove_text", "Add / Remove"},
    {"mtball_text", "Ball"},
    {"mypuck_test", "Puck"},
    {"myref_text", "Ref"},
    {"pylons_text", "Pylons"},
    {"player_name_num", "Player name/number"},
    {"player_name_num_subtext", "Please enter the player name or number, only 2 characters can be used"},
    {"too_many_characters", "Too many characters"},
    {"only_players", "Only players can be named"},
    {"touch_player_change", "Touch the player you would like to change"},

    // Drawing and text labels
    {"line_thickness_text", "Line thickness"},
    {"text_size_text", "Text size"},
    {"enter_text_text", "Enter text"},
    {"delete_text_text", "Delete text"},
    {"touch_to_remove", "touch the text to remove"},
    {"delete_all_text", "Delete all"},
    {"no_text_to_remove", "No text to remove"},
    {"delete_doodle_text", "Delete Doodle"},
    {"select_option_remove_doodle", "Select option to remove doodle"},
    {"eraser_text", "Eraser"},
    {"no_doodle_to_remove", "No doodle to remove"},
    {"draw_move_enabled", "Draw and move enabled"},
    {"draw_move_disabled", "Draw and move disabled"},

    // Keyframes, playback and video
    {"insert_frame_text", "Insert frame"},
    {"overwrite_current", "Overwrite current"},
    {"insert_append", "Insert after current,Append to end,Cancel"},
    {"delete_keyframe", "Delete keyframe #"},
    {"transition_time_text", "Transition time(s)"},
    {"please_load_play", "load play or add at least 2 keyframes"},
    {"warning_text", "Warning"},
    {"experimental_text", "Experimental feature! It is recommended that you save first. Please enter a name and hit OK to proceed."},
    {"video_created", "Video created"},
    {"video_share", "Video has been saved to folder, would you like to share it?"},
    {"error_check_folder", "An error occurred, your video may have been saved to "},

    // Failures the program reports in its own words
    {"save_failed", "Not saved, the database could not be written"},
    {"delete_failed", "Not deleted, the database could not be written"},
    {"write_failed", "The file could not be written"},
    {"video_failed", "The video could not be made"},
    {"video_no_audio", "No microphone found, the video is recorded without sound"},
    {"settings_not_saved", "The settings could not be saved"},
    {"shared_file_place", "Nothing on this computer opens this file. It is saved here:"},
    {"characters_not_printed", "Some characters could not be printed"},

    // Exit
    {"exit_text", "Exit"},
    {"are_you_sure_lose_current", "Are you sure you would like to exit and lose current?"},

    // Kept for the language tables; nothing shows them
    {"draw_layer", "Draw layer"},
    {"draw_detected", "Drawing detected"},
    {"no_transparent", ""},
    {"select_images", "Select images"},
    {"image_playbook_text", "Image playbook"},
    {"load_text", "Load"},
    {"select_color", "Select color"},
    {"default_color", "Default color"},
    {"triangle_team", "Triangle team"},
    {"circle_team", "Circle team"},
    {"select_the_color", "Select the color"},
    {"red_option", "Red"},
    {"play_formation", ""},
    {"sharing_text", "Sharing"},
    {"attached_text", "Attached"},
    {"object_text", "Object"},
    {"select_object_type", "Select object type"},
    {"select_num_pylons", "Select number of pylons"},
    {"submenu_text", "Submenu"},
    {"doodle_text", "Doodle"},
    {"doodle_dot_text", "Dotted doodle"},
    {"doodle_dashed_text", "Dashed doodle"},
    {"connected_line_text", "Connected line"},
    {"line_text", "Line"},
    {"dotted_line_text", "Dotted line"},
    {"dashed_line_text", "Dashed line"},
    {"circle_text", "Circle"},
    {"square_text", "Square"},
    {"touch_to_remove_doodle", "touch the doodle to remove"},
    {"open_delete_text", ""},
    {"player_formation_text", "Player formation"},
    {"default_text", "Default"},
    {"no_formation_to_load", "No formation to load"},
    {"mypylon_text", "Pylon"},
    {"edit_draw_layer", "Edit draw layer"},
    {"modify_layer", "Modify layer"},
    {"overwrite_current_frame", "Overwrite current frame"},
    {"open_gallery_app", "Open gallery app"},
    {"save_to_sd_text", "Save to SD card"},
    {"tennis_text", ""},
    {"table_none_text", ""},
    {"export_text", "Export"},
    {"select_db_export", "Select the database to export"},
    {"one_sec_text", "One sec..."},
    {"loading_text", "Loading..."},
};
// Ties the table to the declared count at compile time. A new text needs its row above and a
// higher text_count, and a table given to assign() must then carry the new key as well, or it is
// refused.
static_assert(std::size(english_table) == UiText::text_count);

// The array's length comes from team_color_count, so a tenth name would not compile, but a
// forgotten one would: the last position would then hold an empty name.
constexpr ColorNames english_color_names = {"Red",    "Blue",   "Green", "Yellow", "Orange",
                                            "Aqua",   "Purple", "Black", "White"};

// Key -> position in english_table.
const std::unordered_map<std::string_view, std::size_t>& key_index() {
    // Built on the first call and shared by all objects from then on; the language makes the
    // initialisation of a local static safe when several threads arrive together. The keys are
    // views of string literals, which last as long as the program, so the map needs no copies of
    // them.
    static const auto index = [] {
        std::unordered_map<std::string_view, std::size_t> m;
        m.reserve(std::size(english_table));
        for (std::size_t i = 0; i < std::size(english_table); ++i) {
            // The insertion stands outside the assert because asserts vanish in release builds and
            // the map must still be filled. The attribute silences the unused-variable warning
            // there.
            [[maybe_unused]] const bool fresh = m.emplace(english_table[i].key, i).second;
            // emplace keeps the first position of a repeated key, so a second row with that key
            // could not be reached by name. assign() could then accept no table at all, since 196
            // rows would have only 195 different keys to match.
            assert(fresh && "duplicate UI text key");
        }
        return m;
    }();
    return index;
}

// Returns one part more than there are commas, empty parts included. "Dark,None" gives "Dark" and
// "None", "a," gives "a" and an empty part, and an empty text gives one empty part, so the result
// is never an empty list.
std::vector<std::string> split_at_commas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            // The rest after the last comma, or the whole text if there was none. After a trailing
            // comma start equals the text's length, which this string constructor accepts and
            // turns into an empty part.
            parts.emplace_back(text, start);
            return parts;
        }
        // The third argument is a length, not an end position: in "Pro,Light" the second pass has
        // start 4, and the first took 3 characters from 0.
        parts.emplace_back(text, start, comma - start);
        start = comma + 1;
    }
}

}  // namespace

// Fills the texts in table order, which makes the positions from key_index() valid for texts_. The
// other methods rely on this and do not check the position again.
UiText::UiText() {
    texts_.reserve(text_count);
    for (const UiTextEntry& e : english_table) texts_.emplace_back(e.text);
    colors_.assign(english_color_names.begin(), english_color_names.end());
}

// The result refers to this object's own storage. A caller that needs the text to outlast a
// language change or the object has to copy it.
const std::string& UiText::get(std::string_view key) const {
    const auto& index = key_index();
    const auto it = index.find(key);
    if (it == index.end()) {
        assert(false && "unknown UI text key");
        // Static, so that the returned reference stays valid after the call.
        static const std::string empty;
        return empty;
    }
    return texts_[it->second];
}

// Hands out copies, so the list stays as it was when the language changes later. Only keys whose
// text is meant as a list belong here: a sentence with a comma in it would be cut in two as well.
std::vector<std::string> UiText::items(std::string_view key) const {
    // Has to come before get(): the colour list has no row in the table, so its key would count as
    // unknown there.
    if (key == colors_key) return colors_;
    return split_at_commas(get(key));
}

const std::vector<std::string>& UiText::all_other_colors() const { return colors_; }

// True for the colour list's key too, although get() does not take that key; only items() does.
bool UiText::contains(std::string_view key) const {
    return key == colors_key || key_index().contains(key);
}

// Positions mean the same key in every object, so the vectors can be copied whole without looking
// up a key. The two objects share nothing afterwards.
void UiText::replace_all(const UiText& other) {
    texts_ = other.texts_;
    colors_ = other.colors_;
}

// Rows may come in any order, as each is placed by its key. The texts are copied, so the views
// passed in need to live only until the call returns.
bool UiText::assign(std::span<const UiTextEntry> texts, const ColorNames& colors) {
    // Together with the refusal of unknown and repeated keys below, the right count proves the
    // table complete: 196 different known keys out of 196 leave none missing.
    if (texts.size() != text_count) return false;
    // Check the whole table before writing anything, so a faulty table never
    // leaves a mixture of two languages behind.
    const auto& index = key_index();
    // The target position of each row, remembered from the check so that the writing pass needs no
    // second lookup and has no key left to fail on.
    std::vector<std::size_t> slots;
    slots.reserve(text_count);
    std::vector<bool> seen(text_count, false);
    for (const UiTextEntry& e : texts) {
        const auto it = index.find(e.key);
        // The order of the two tests matters, because the iterator may be followed only once the
        // key is known to exist.
        if (it == index.end() || seen[it->second]) return false;
        seen[it->second] = true;
        slots.push_back(it->second);
    }
    // Row i goes to the position of its key, not to position i. If a table starts with
    // "answer_no", slots[0] is 1 and its text lands in texts_[1].
    for (std::size_t i = 0; i < texts.size(); ++i) texts_[slots[i]].assign(texts[i].text);
    colors_.assign(colors.begin(), colors.end());
    return true;
}

// A view of the constant table, valid for the whole run and untouched by language changes in any
// object.
std::span<const UiTextEntry> UiText::english() { return english_table; }

const ColorNames& UiText::english_colors() { return english_color_names; }

// Built anew for each caller, who owns the list; the views in it point to constant text and stay
// valid without a UiText object.
std::vector<std::string_view> UiText::keys() {
    std::vector<std::string_view> all;
    all.reserve(entry_count);
    for (const UiTextEntry& e : english_table) all.push_back(e.key);
    // Added by hand because the colour list is not a row of the table; this is the one entry by
    // which entry_count exceeds text_count.
    all.push_back(colors_key);
    return all;
}

}  // namespace tavlo
