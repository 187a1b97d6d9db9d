#pragma once
// The table of every text that follows the user's language: dialog titles,
// messages, items and buttons, toasts and picker rows. Readers look an entry up
// by key each time they build a dialog and keep no copy, so a language change
// shows from the next dialog on.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// One text of a language table: its fixed key and its text in that language.
struct UiTextEntry {
    std::string_view key;
    std::string_view text;
};

// Team colour names, in the order of the team colour table (Red .. White).
inline constexpr std::size_t team_color_count = 9;
using ColorNames = std::array<std::string_view, team_color_count>;

class UiText {
public:
    // 196 single texts plus the colour list.
    static constexpr std::size_t text_count = 196;
    static constexpr std::size_t entry_count = text_count + 1;
    static constexpr std::string_view colors_key = "all_other_colors";

    // Every entry holds its English start value.
    UiText();

    // The text under `key`. An unknown key (or the colour list's key) is a
    // programming error: asserts in debug builds, gives an empty text otherwise.
    const std::string& get(std::string_view key) const;

    // The text under `key` cut at every comma, nothing trimmed ("a, b" gives
    // "a" and " b"); the colour list's key gives the nine colour names.
    std::vector<std::string> items(std::string_view key) const;

    // Nine names; position n is team colour n.
    const std::vector<std::string>& all_other_colors() const;

    bool contains(std::string_view key) const;

    // A language change overwrites every entry at once.
    void replace_all(const UiText& other);

    // Overwrites every entry from a language table. The table must hold each of
    // the 196 single-text keys exactly once and nothing else; otherwise nothing
    // changes and the result is false.
    [[nodiscard]] bool assign(std::span<const UiTextEntry> texts, const ColorNames& colors);

    // The English start values, in table order (single texts only).
    static std::span<const UiTextEntry> english();
    static const ColorNames& english_colors();

    // All 197 keys: the single texts in table order, then the colour list's key.
    static std::vector<std::string_view> keys();

private:
    std::vector<std::string> texts_;  // indexed like english()
    std::vector<std::string> colors_;
};

// Texts that stay English whatever language is applied.
namespace fixed_text {

// Permission alerts; their buttons come from the table.
inline constexpr const char* permissions_title = "Required permissions";
inline constexpr const char* permissions_request_message =
    "App requires access to file storage to save images and export backups. Recording audio is needed to add "
    "voice to videos you create, this can be enabled/disabled within the options";
inline constexpr const char* permission_denied_message =
    "You have denied an essential permission, the app will now close. Grant the permission in the Android "
    "settings and restart the app";

// Coach plan.
inline constexpr const char* plan_progress_title = "Hang tight";
inline constexpr const char* plan_progress_message = "This can take up to a minute...";
inline constexpr const char* default_plan_name = "Sports Tavlo PDF";

// Database export and import. The *_before / *_after pairs enclose the sport folder name.
inline constexpr const char* db_exported_before = "Databse is located in the ";
inline constexpr const char* db_exported_after = " folder.  Would you like to share it?";
inline constexpr const char* import_path_unknown_before =
    "Could not determine path to file.  Please use a file explorer and copy it to the ";
inline constexpr const char* import_path_unknown_after =
    " folder and try again.  If problem persists, contact the developer.";
inline constexpr const char* import_path_unknown_button = "OK";
inline constexpr const char* db_imported_message = "Database was imported, please verify that it works correctly";
inline constexpr const char* import_error = "Error occured during import, please try again";

// Backgrounds.
inline constexpr const char* background_load_error =
    "Can not load image, possibly in cloud or bad file type, try another.";
// The built-in variants offered for sport 5, before the custom backgrounds.
inline constexpr std::array<const char*, 3> sport5_backgrounds = {"Green", "White", "None"};

// Team rows of the team-colour picker for sport 5; shown as the name, " (",
// the colour name, then ")".
inline constexpr const char* sport5_team_x = "X/Triangle";
inline constexpr const char* sport5_team_o = "O";

// Board images.
inline constexpr const char* delete_image_message = "Please choose play image to delete";
inline constexpr const char* image_deleted = "Deleted";

// Video.
inline constexpr const char* video_share_title = "Sports Tavlo Video";

// Rows of the language list, the same in every language.
inline constexpr std::array<const char*, 12> language_names = {
    "Czech",    "Deutsch", "Dutch",  "English",    "Español",    "Français",
    "Italiano", "Português", "한국의", "中文(简体)", "中文(繁體)", "日本語"};

}  // namespace fixed_text
}  // namespace tavlo
