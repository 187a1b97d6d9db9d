// The English table: the start values of the UI text table but for two texts.
#include "lang/tables.h"

#include <vector>

namespace tavlo {

const LanguageTable& english_table() {
    static const std::vector<UiTextEntry> texts = [] {
        std::vector<UiTextEntry> t(UiText::english().begin(), UiText::english().end());
        for (UiTextEntry& e : t) {
            if (e.key == "no_going_back_export")
                e.text = "There is no going back,  make sure you export a backup first. Are you sure you would like "
                         "to overwrite existing database?";
            else if (e.key == "tennis_text")
                e.text = "Tennis";
        }
        return t;
    }();
    static const LanguageTable table{
        texts,
        UiText::english_colors(),
        {"New", "Save", "Share", "Delete", "Options", "Language"},
        "",
    };
    return table;
}

}  // namespace tavlo
