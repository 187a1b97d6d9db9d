#pragma once
// The language choice and the translation tables.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

class SportsTavlo;
struct LanguageTable;

class Languages {
public:
    static constexpr int language_list_id = 135;
    static constexpr std::size_t language_count = 12;

    explicit Languages(SportsTavlo& app) : app(app) {}

    // Holds the code in `mylang`, applies the table that accepts it (or keeps
    // the texts in force and falls back to "en"), and saves the settings.
    void set_langugage(const std::string& code);
    // The options menu's Language entry: closes the menu, opens the list.
    void open_language_dialog();
    // A row of the language list; anything outside 0..11 does nothing.
    void my_language_handler(int row);

    void change_czech();
    void change_germany();
    void change_dutch();
    void change_english();
    void change_spanish();
    void change_french();
    void change_italy();
    void change_portugal();
    void change_korea();
    void change_simple_china();
    void change_trad_china();
    void change_japan();

    void hide_all_languages();
    void show_languages();

    // The row of the language list whose table accepts `code`, compared as
    // exact text; nothing for a code no table accepts.
    static std::optional<std::size_t> row_accepting(std::string_view code);
    // What a first start applies for the system's language code: the code
    // itself when a table accepts it; otherwise, for a language-region code
    // such as "it_IT" or "es_MX", the code of the one row of that language
    // ("it", "es"); anything else unchanged.
    static std::string code_for_system(std::string_view code);
    // The code the language list sets for a row.
    static std::string_view code_of_row(std::size_t row);
    // The table of a row of the language list.
    static const LanguageTable& table_of_row(std::size_t row);

private:
    void apply(const LanguageTable& table);

    SportsTavlo& app;
};

}  // namespace tavlo
