#pragma once
// The twelve language tables: every text of the UI text table plus the labels
// of the options menu, one table per language in its own source file.
#include <array>
#include <span>
#include <string_view>

#include "app/ui_text.h"

namespace tavlo {

struct LanguageTable {
    // The 192 single texts; the colour names, in team colour order.
    std::span<const UiTextEntry> texts;
    ColorNames colors;
    // New, Save, Share, Delete, Options and Language. Tables that show a drawn
    // label clip keep only their word for "Language" (or none at all), which
    // still titles the language list from the hidden field.
    std::array<std::string_view, 6> menu_labels;
    // The drawn label clip of a CJK table; empty for the six text fields.
    std::string_view label_clip;
};

const LanguageTable& czech_table();
const LanguageTable& german_table();
const LanguageTable& dutch_table();
const LanguageTable& english_table();
const LanguageTable& spanish_table();
const LanguageTable& french_table();
const LanguageTable& italian_table();
const LanguageTable& portuguese_table();
const LanguageTable& korean_table();
const LanguageTable& simple_chinese_table();
const LanguageTable& trad_chinese_table();
const LanguageTable& japanese_table();

}  // namespace tavlo
