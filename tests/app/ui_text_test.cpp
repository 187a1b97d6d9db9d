/*
 * Checks the table of interface texts: its key set, the English start values, the splitting of
 * comma lists and the change to another language. Each test builds its own UiText, which starts in
 * English, and looks texts up by key. A language goes in by two steps: assign() takes a complete
 * set of entries with nine colour names and reports whether it accepted them, and replace_all()
 * carries the texts of one UiText into another. MarkedTable derives such a set from the English
 * one, so that the expected texts can be predicted from their keys.
 */
#include "app/ui_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// Every key the table must hold, the colour list included.
const std::vector<std::string> expected_keys = {
    "answer_yes", "answer_no", "answer_ok", "answer_cancel", "save_option", "current_image", "current_play",
    "formation_text", "share_text", "select_share", "current_form", "select_what_share", "mycurrent_text",
    "mysaved_text", "select_saved_to_share", "delete_text", "select_remove", "play_text", "image_text",
    "clear_text_text", "reset_everything", "options_text", "vibration_text", "rotation_text", "fullscreen_text",
    "transform_text", "draw_move", "textdraw_text", "record_audio_text", "add_note_text", "coverage_text",
    "playlines_text", "triangle_text", "snap_grid", "rotfbplayer_text", "open_playbook", "select_to_open",
    "plays_formations", "createPDF", "export_db_text", "import_db_text", "plan_name", "please_enter_plan_name",
    "error_occurred", "save_image_please", "image_name", "please_select_one_image", "note_for_text",
    "choose_db_export", "playbook_db", "formation_db", "db_name_text", "enter_db_name", "export_complete_text",
    "error_export", "select_db_import", "overwrite_text", "no_going_back_export", "import_failed",
    "import_success_text", "copy_error", "play_name", "please_enter_name", "not_saved_name",
    "cannot_use_characters", "play_exists", "overwrite_existing_play", "play_has_been_saved_text",
    "open_play_text", "select_play_to_open", "delete_play_text", "select_play_delete", "deleted_text",
    "play_db_empty", "rot_locked_text", "fomation_name_text", "formation_exists",
    "overwrite_existing_formation", "formation_has_been_saved", "open_formation_text",
    "select_formation_to_open", "delete_formation_text", "select_formation_delete", "formation_db_empty",
    "iexists", "owimage", "image_saved", "my_folder", "choose_image_for_pdf", "not_shared_name",
    "play_loaded_text", "incorrect_sport_text", "file_incompatible", "change_court", "change_rink",
    "change_field", "select_the_background", "pro_option", "college_highschool", "light_option", "dark_none",
    "cannot_load_bg", "team_color", "team_1", "team_2", "all_other_colors", "player_size_text",
    "num_players_per_team", "add_remove_text", "mtball_text", "mypuck_test", "myref_text", "pylons_text",
    "player_name_num", "player_name_num_subtext", "too_many_characters", "only_players", "touch_player_change",
    "line_thickness_text", "text_size_text", "enter_text_text", "delete_text_text", "touch_to_remove",
    "delete_all_text", "no_text_to_remove", "delete_doodle_text", "select_option_remove_doodle", "eraser_text",
    "no_doodle_to_remove", "draw_move_enabled", "draw_move_disabled", "insert_frame_text", "overwrite_current",
    "insert_append", "delete_keyframe", "transition_time_text", "please_load_play", "warning_text",
    "experimental_text", "video_created", "video_share", "error_check_folder", "save_failed", "delete_failed", "write_failed", "video_failed", "video_no_audio", "settings_not_saved", "shared_file_place", "characters_not_printed", "exit_text",
    "are_you_sure_lose_current", "draw_layer", "draw_detected", "no_transparent", "select_images",
    "image_playbook_text", "load_text", "select_color", "default_color", "triangle_team", "circle_team",
    "select_the_color", "red_option", "play_formation", "sharing_text", "attached_text", "object_text",
    "select_object_type", "select_num_pylons", "submenu_text", "doodle_text", "doodle_dot_text",
    "doodle_dashed_text", "connected_line_text", "line_text", "dotted_line_text", "dashed_line_text",
    "circle_text", "square_text", "touch_to_remove_doodle", "open_delete_text", "player_formation_text",
    "default_text", "no_formation_to_load", "mypylon_text", "edit_draw_layer", "modify_layer",
    "overwrite_current_frame", "open_gallery_app", "save_to_sd_text", "tennis_text", "table_none_text",
    "export_text", "select_db_export", "one_sec_text", "loading_text",
};

TEST(UiText, HoldsExactlyTheExpectedKeys) {
    // The count is checked as a list and as a set, because a key repeated in place of a forgotten
    // one would leave the list at 197. Adding a text means changing the list and both counts.
    ASSERT_EQ(expected_keys.size(), 197u);
    ASSERT_EQ(std::set<std::string>(expected_keys.begin(), expected_keys.end()).size(), 197u);

    const auto keys = UiText::keys();
    std::vector<std::string> have(keys.begin(), keys.end());
    std::vector<std::string> want = expected_keys;
    std::sort(have.begin(), have.end());
    std::sort(want.begin(), want.end());
    // Both sides are sorted, so the order of keys() is free, but a key that keys() gave twice
    // would still show.
    EXPECT_EQ(have, want);

    const UiText text;
    for (const std::string& key : expected_keys) EXPECT_TRUE(text.contains(key)) << key;
    EXPECT_FALSE(text.contains("no_such_key"));
}

TEST(UiText, EnglishStartValuesAreByteExact) {
    struct Case {
        const char* key;
        const char* text;
    };
    // The blank at the end of "Note for " and of "saved to " belongs to the text, so an edit that
    // trims it fails here. Keys are matched exactly as spelled, such as "mypuck_test" and
    // "fomation_name_text".
    const Case cases[] = {
        {"note_for_text", "Note for "},
        {"error_check_folder", "An error occurred, your video may have been saved to "},
        // one blank after the comma, two after the full stop
        {"no_going_back_export",
         "There is no going back, make sure you export a backup first.  Are you sure you would like to "
         "overwrite existing database?"},
        {"cannot_use_characters", "Cannot use special characters (*,~/)"},
        {"num_players_per_team", "# players / team"},
        {"touch_to_remove", "touch the text to remove"},
        {"please_load_play", "load play or add at least 2 keyframes"},
        {"error_export", "Error occured during export, please try again"},
        {"delete_keyframe", "Delete keyframe #"},
        {"image_saved", "Image has been saved to the"},
        {"save_image_please",
         "To create a plan, you need at least 1 saved image. Please save an image and try again."},
        {"answer_ok", "OK"},
        {"exit_text", "Exit"},
        {"mypuck_test", "Puck"},
        {"fomation_name_text", "Formation name"},
    };
    const UiText text;
    for (const Case& c : cases) EXPECT_EQ(text.get(c.key), c.text) << c.key;
}

TEST(UiText, CommaListsSplitIntoTheirItems) {
    struct Case {
        const char* key;
        std::vector<std::string> items;
    };
    // Splitting trims nothing, so these results also mean that the English lists have no blank
    // after their commas. A text without a comma, such as "Yes", gives one item.
    const Case cases[] = {
        {"plays_formations", {"Load Play", "Load Formation"}},
        {"college_highschool", {"College", "High School"}},
        {"dark_none", {"Dark", "None"}},
        {"insert_append", {"Insert after current", "Append to end", "Cancel"}},
        {"answer_yes", {"Yes"}},
    };
    const UiText text;
    for (const Case& c : cases) EXPECT_EQ(text.items(c.key), c.items) << c.key;
}

TEST(UiText, ColourListKeepsTeamColourOrder) {
    const UiText text;
    const std::vector<std::string> colors = {"Red",  "Blue",   "Green", "Yellow", "Orange",
                                             "Aqua", "Purple", "Black", "White"};
    // The order is part of the check: Red is item 0 and White item 8, by the accessor as well as
    // by key.
    EXPECT_EQ(text.all_other_colors(), colors);
    EXPECT_EQ(text.items("all_other_colors"), colors);
}

// A complete language table whose every text is derived from its key.
struct MarkedTable {
    std::vector<std::string> storage;
    std::vector<UiTextEntry> entries;
    ColorNames colors = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"};

    explicit MarkedTable(std::string_view mark) {
        const auto english = UiText::english();
        // The entries are made only when storage is complete. Growing a vector moves its strings,
        // and a view of a short one, whose characters can lie inside the string object, would then
        // point at freed memory.
        storage.reserve(english.size());
        for (const UiTextEntry& e : english) storage.push_back(std::string(mark) + std::string(e.key));
        for (std::size_t i = 0; i < english.size(); ++i) entries.push_back({english[i].key, storage[i]});
    }
};

TEST(UiText, LanguageTableOverwritesEveryEntry) {
    MarkedTable table("x:");
    std::reverse(table.entries.begin(), table.entries.end());  // order of a table doesn't matter
    UiText other;
    ASSERT_TRUE(other.assign(table.entries, table.colors));

    UiText text;
    // Until this call text is English; after it answer_yes, for one, has gone from "Yes" to
    // "x:answer_yes". The colours come along too, though they aren't among the entries.
    text.replace_all(other);
    for (const UiTextEntry& e : UiText::english())
        EXPECT_EQ(text.get(e.key), "x:" + std::string(e.key)) << e.key;
    EXPECT_EQ(text.all_other_colors(),
              (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"}));
}

TEST(UiText, SplittingKeepsBlanksAndEmptyItems) {
    // With an empty mark each text equals its key; the two texts under test are then replaced
    // before assign() reads the table.
    MarkedTable table("");
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        if (table.entries[i].key == "dark_none") table.entries[i].text = "Sombre, Aucun";
        if (table.entries[i].key == "insert_append") table.entries[i].text = "a,,b,";
    }
    UiText text;
    ASSERT_TRUE(text.assign(table.entries, table.colors));
    EXPECT_EQ(text.items("dark_none"), (std::vector<std::string>{"Sombre", " Aucun"}));
    // "a,,b," has three commas and so four items: two commas in a row give an empty item, and so
    // does one at the end. In "Sombre, Aucun" the blank stays with the second item.
    EXPECT_EQ(text.items("insert_append"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(UiText, FaultyLanguageTableChangesNothing) {
    const MarkedTable complete("x:");
    // The duplicate and unknown tables still have the right number of entries, so counting alone
    // can't find them: in one a copy of the first entry took the place of the last, in the other
    // the last has a foreign key. The remaining two are one entry short and one too long.
    auto missing = complete.entries;
    missing.pop_back();
    auto duplicate = complete.entries;
    duplicate.back() = duplicate.front();
    auto unknown = complete.entries;
    unknown.back().key = "no_such_key";
    auto extra = complete.entries;
    extra.push_back({"no_such_key", "x"});

    for (const auto* entries : {&missing, &duplicate, &unknown, &extra}) {
        UiText text;
        EXPECT_FALSE(text.assign(*entries, complete.colors));
        // Refusal is all or nothing. The entry for answer_yes is valid in each table, so an
        // assign() that wrote while it checked could leave "x:answer_yes" here.
        EXPECT_EQ(text.get("answer_yes"), "Yes");
        EXPECT_EQ(text.get(complete.entries.back().key), UiText::english().back().text);
        EXPECT_EQ(text.all_other_colors().front(), "Red");
    }
}

// GoogleTest runs suites whose name ends in DeathTest before the others. The threadsafe style
// starts the test program afresh for a death check instead of only forking it, so the code ahead
// of the check runs again in the child.
TEST(UiTextDeathTest, UnknownKeyGivesEmptyText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const UiText text;
    // Debug builds stop at the faulty lookup; release builds get an empty text.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(text.get("no_such_key"), ""), "unknown UI text key");
    // The colour list is a known key for contains() and items(), but get() treats it like an
    // unknown one.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(text.get("all_other_colors"), ""), "unknown UI text key");
}

}  // namespace
}  // namespace tavlo
