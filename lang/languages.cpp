/*
 * Chooses the interface language and puts its texts in force. A fixed list of twelve rows ties
 * each code to a table and to the method that applies it, and the lookups, the system code mapping
 * and the list dialog all meet in the row number. Setting a code records it, runs the row's
 * method, which hands its table to apply, and then saves the settings. apply switches the options
 * menu between six text fields and one drawn clip before it assigns the texts and colours.
 */
#include "lang/languages.h"

#include <cassert>

#include "app/sports_tavlo.h"
#include "lang/tables.h"

namespace tavlo {

namespace {

using Change = void (Languages::*)();

// One row of the language list. Unused slots of `more` are empty views, which the lookup skips.
// `change` has to apply the same table that `table` returns, because set_langugage goes through
// the first and table_of_row through the second.
struct Language {
    std::string_view code;                 // set by the language list
    std::array<std::string_view, 4> more;  // further codes the system may report
    Change change;
    const LanguageTable& (*table)();
};

// In the order of the language list; codes compare as exact text.
const std::array<Language, Languages::language_count> languages = {{
    {"cs-CZ", {}, &Languages::change_czech, czech_table},
    {"de", {"de_DE", "de_AT", "de_LI", "de_CH"}, &Languages::change_germany, german_table},
    {"nl", {"nl_NL", "nl_BE"}, &Languages::change_dutch, dutch_table},
    {"en", {}, &Languages::change_english, english_table},
    {"es", {"es_US", "es_ES"}, &Languages::change_spanish, spanish_table},
    {"fr", {"fr_CA", "fr_FR", "fr_BE", "fr_CH"}, &Languages::change_french, french_table},
    {"it", {}, &Languages::change_italy, italian_table},
    {"pt", {"pt_BR", "pt_PT"}, &Languages::change_portugal, portuguese_table},
    {"ko", {"ko_KR"}, &Languages::change_korea, korean_table},
    {"zh-CN", {}, &Languages::change_simple_china, simple_chinese_table},
    {"zh-TW", {}, &Languages::change_trad_china, trad_chinese_table},
    {"ja", {"ja_JP"}, &Languages::change_japan, japanese_table},
}};

// The order must match `menu_labels` of LanguageTable, as apply pairs the two by index;
// "language_text" comes last and belongs to `menu_labels.back()`.
constexpr std::array<const char*, 6> label_fields = {"new1",    "save1",    "share1",
                                                     "delete1", "options1", "language_text"};
// A table's `label_clip` has to be one of these names, otherwise hide_all_languages would leave
// its clip showing after the next change of language.
constexpr std::array<const char*, 4> label_clips = {"chinas_mc", "chinat_mc", "japan_mc", "korea_lang"};

Container* label_fields_of(SportsTavlo& app) { return app.hcsettings_mc->getChild<Container>("myenglish_mc"); }

}  // namespace

std::optional<std::size_t> Languages::row_accepting(std::string_view code) {
    if (code.empty()) return std::nullopt;
    for (std::size_t row = 0; row < languages.size(); ++row) {
        if (languages[row].code == code) return row;
        for (std::string_view more : languages[row].more)
            if (!more.empty() && more == code) return row;
    }
    return std::nullopt;
}

std::string Languages::code_for_system(std::string_view code) {
    // An accepted code is kept whole, so "pt_BR" stays "pt_BR" and is not shortened to "pt".
    if (row_accepting(code)) return std::string(code);
    // A language of two or three small letters, "_" and a region.
    const std::size_t cut = code.find('_');
    // Without an underscore `cut` is npos, which fails the test against 3 before `cut + 1` could
    // wrap to 0. The last test turns away a code with no region, such as "it_".
    if (cut < 2 || cut > 3 || cut + 1 >= code.size()) return std::string(code);
    const std::string_view language = code.substr(0, cut);
    for (char c : language)
        if (c < 'a' || c > 'z') return std::string(code);
    std::optional<std::size_t> found;
    for (std::size_t row = 0; row < languages.size(); ++row) {
        const std::string_view own = languages[row].code;
        // The row's own code is cut at its separator as well: "cs-CZ" becomes "cs", so a system
        // code "cs_CZ" finds the Czech row although no exact entry matches it.
        if (own.substr(0, own.find_first_of("-_")) != language) continue;
        if (found) return std::string(code);  // Chinese: the script decides, not the language
        found = row;
    }
    return std::string(found ? languages[*found].code : code);
}

// at() throws std::out_of_range for a row outside the list, whereas my_language_handler ignores
// such a row.
std::string_view Languages::code_of_row(std::size_t row) { return languages.at(row).code; }

const LanguageTable& Languages::table_of_row(std::size_t row) { return languages.at(row).table(); }

void Languages::set_langugage(const std::string& code) {
    // The code is held as given, so "de_AT" is saved as "de_AT" even though the row's own code is
    // "de". For a code no row accepts, "en" replaces it before the settings are saved.
    app.mylang = code;
    if (const std::optional<std::size_t> row = row_accepting(code)) (this->*languages[*row].change)();
    else app.mylang = "en";  // the texts in force stay
    app.settings.updateFile();
}

void Languages::open_language_dialog() {
    app.menus.animate_hc_hide();
    const std::string title = label_fields_of(app)->getChild<TextField>("language_text")->text();
    // The names must be in the order of `languages`, because my_language_handler uses the picked
    // row as an index into that array.
    app.dialogs.list(language_list_id, title, "",
                     std::vector<std::string>(fixed_text::language_names.begin(), fixed_text::language_names.end()));
}

void Languages::my_language_handler(int row) {
    if (row < 0 || row >= static_cast<int>(language_count)) return;
    set_langugage(std::string(languages[static_cast<std::size_t>(row)].code));
}

void Languages::hide_all_languages() {
    for (const char* clip : label_clips) app.hcsettings_mc->getChildByName(clip)->setVisible(false);
    Container* fields = label_fields_of(app);
    for (const char* field : label_fields) fields->getChildByName(field)->setVisible(false);
}

void Languages::show_languages() {
    Container* fields = label_fields_of(app);
    for (const char* field : label_fields) fields->getChildByName(field)->setVisible(true);
}

// One uninterrupted run of assignments, so nothing shows a mixture of languages.
void Languages::apply(const LanguageTable& table) {
    // Hiding both kinds of label first means the clip or fields of the previous language cannot
    // stay beside the new ones, whichever kind was showing.
    hide_all_languages();
    Container* fields = label_fields_of(app);
    if (table.label_clip.empty()) {
        show_languages();
        for (std::size_t i = 0; i < label_fields.size(); ++i)
            fields->getChild<TextField>(label_fields[i])->setText(std::string(table.menu_labels[i]));
    } else {
        app.hcsettings_mc->getChildByName(std::string(table.label_clip))->setVisible(true);
        // The hidden field still titles the language list.
        const std::string_view word = table.menu_labels.back();
        if (!word.empty()) fields->getChild<TextField>("language_text")->setText(std::string(word));
    }
    // The call stays outside the assert, whose expression is not evaluated when NDEBUG is defined;
    // the texts would then never be assigned.
    [[maybe_unused]] const bool whole = app.ui.assign(table.texts, table.colors);
    assert(whole && "incomplete language table");
}

// These methods share one signature so that the rows can hold them as `Change` pointers.
// czech_table and dutch_table return the English table, so those two rows show English texts while
// `mylang` keeps their own code.
void Languages::change_czech() { apply(czech_table()); }
void Languages::change_germany() { apply(german_table()); }
void Languages::change_dutch() { apply(dutch_table()); }
void Languages::change_english() { apply(english_table()); }
void Languages::change_spanish() { apply(spanish_table()); }
void Languages::change_french() { apply(french_table()); }
void Languages::change_italy() { apply(italian_table()); }
void Languages::change_portugal() { apply(portuguese_table()); }
void Languages::change_korea() { apply(korean_table()); }
void Languages::change_simple_china() { apply(simple_chinese_table()); }
void Languages::change_trad_china() { apply(trad_chinese_table()); }
void Languages::change_japan() { apply(japanese_table()); }

}  // namespace tavlo
