// The twelve language tables, the codes that choose them, and the language
// list switching the texts, the options-menu labels and the stored code.
#include <gtest/gtest.h>

#include <set>

#include "lang/tables.h"
#include "platform/store/store.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// The order follows menu_labels in LanguageTable: entry i here is compared with entry i there, so
// language_text stands for menu_labels[5]. Reordering one without the other breaks the label
// checks below.
constexpr const char* label_fields[] = {"new1", "save1", "share1", "delete1", "options1", "language_text"};
// A table that names one of these clips shows it in place of the six label fields, and a table
// with an empty label_clip shows the fields.
constexpr const char* label_clips[] = {"chinas_mc", "chinat_mc", "japan_mc", "korea_lang"};

// A new UiText is filled from each row, so a text left over from the row before cannot hide one
// that the current table lacks.
TEST(LanguageTables, EveryTableIsWholeAndKeepsTheListShapes) {
    const std::vector<std::string_view> all_keys = UiText::keys();
    const std::set<std::string> english_keys(all_keys.begin(), all_keys.end());
    for (std::size_t row = 0; row < Languages::language_count; ++row) {
        SCOPED_TRACE(fixed_text::language_names[row]);
        const LanguageTable& table = Languages::table_of_row(row);
        std::set<std::string> keys;
        for (const UiTextEntry& e : table.texts) keys.emplace(e.key);
        // The colours sit in the table's own colors list and not among its texts, so their key is
        // added by hand before the sets are compared.
        keys.emplace(UiText::colors_key);
        EXPECT_EQ(keys, english_keys);

        UiText ui;
        ASSERT_TRUE(ui.assign(table.texts, table.colors));
        EXPECT_EQ(ui.items("plays_formations").size(), 2u);
        EXPECT_EQ(ui.items("college_highschool").size(), 2u);
        EXPECT_EQ(ui.items("dark_none").size(), 2u);
        EXPECT_EQ(ui.items("insert_append").size(), 3u);

        const std::vector<std::string>& colors = ui.all_other_colors();
        ASSERT_EQ(colors.size(), 9u);
        // A set drops repeats, so nine colours with one name used twice would give a size of 8.
        EXPECT_EQ(std::set<std::string>(colors.begin(), colors.end()).size(), 9u) << "colour names repeat";
        for (const std::string& c : colors) EXPECT_FALSE(c.empty());

        // Every text that something shows has a value; the joined ones keep
        // the blank that separates them from what follows.
        for (const UiTextEntry& e : UiText::english())
            if (!e.text.empty()) {
                // Entries whose English start text is empty are passed over, so a table may leave
                // those blank as well.
                EXPECT_FALSE(ui.get(e.key).empty()) << e.key;
            }
        EXPECT_EQ(ui.get("note_for_text").back(), ' ');
        EXPECT_EQ(ui.get("error_check_folder").back(), ' ');

        // A table without a clip must bring all its labels as text, since nothing else would fill
        // the fields. One with a clip must name a clip from label_clips, because only those are
        // looked up on the menu.
        if (table.label_clip.empty()) {
            for (std::string_view label : table.menu_labels) EXPECT_FALSE(label.empty());
        } else {
            EXPECT_NE(std::find(std::begin(label_clips), std::end(label_clips), table.label_clip),
                      std::end(label_clips));
        }
    }
}

TEST(LanguageTables, EnglishDiffersFromTheStartValuesOnlyWhereItShould) {
    // Row 3 is English, the row that accepts the code "en".
    const LanguageTable& table = Languages::table_of_row(3);
    UiText ui;
    ASSERT_TRUE(ui.assign(table.texts, table.colors));
    // A UiText that has had no table assigned holds the start values, which is what the texts are
    // until a language is applied.
    const UiText start;
    for (const UiTextEntry& e : UiText::english()) {
        if (e.key == "no_going_back_export" || e.key == "tennis_text") continue;
        EXPECT_EQ(ui.get(e.key), start.get(e.key)) << e.key;
    }
    // The two blanks after the comma belong to the table's text. A later test uses this very entry
    // to tell the English table from the start values, so closing them up fails here and there.
    EXPECT_EQ(ui.get("no_going_back_export"),
              "There is no going back,  make sure you export a backup first. Are you sure you would like to "
              "overwrite existing database?");
    EXPECT_NE(ui.get("tennis_text"), start.get("tennis_text"));
    EXPECT_EQ(ui.all_other_colors(), start.all_other_colors());
}

TEST(LanguageCodes, ExactCodesChooseTheirTable) {
    struct Case {
        const char* code;
        int row;  // -1: no table
    };
    // The match is exact, and the separator depends on the language: Czech and Chinese are written
    // with a hyphen, the others with an underscore. So "de_DE" gives row 1, while "de-DE" gives
    // none.
    const Case cases[] = {
        {"cs-CZ", 0}, {"de", 1},    {"de_DE", 1}, {"de_AT", 1}, {"de_LI", 1}, {"de_CH", 1}, {"nl", 2},
        {"nl_NL", 2}, {"nl_BE", 2}, {"en", 3},    {"es", 4},    {"es_US", 4}, {"es_ES", 4}, {"fr", 5},
        {"fr_CA", 5}, {"fr_FR", 5}, {"fr_BE", 5}, {"fr_CH", 5}, {"it", 6},    {"pt", 7},    {"pt_BR", 7},
        {"pt_PT", 7}, {"ko", 8},    {"ko_KR", 8}, {"zh-CN", 9}, {"zh-TW", 10}, {"ja", 11},  {"ja_JP", 11},
        // Neither a near miss in case or separator, nor a region the table does not list.
        {"cs", -1},   {"cs_CZ", -1}, {"CS-CZ", -1}, {"DE", -1},  {"de-DE", -1}, {"pt-BR", -1}, {"zh_CN", -1},
        {"zh-cn", -1}, {"zh", -1},  {"en_US", -1}, {"en_GB", -1}, {"it_IT", -1}, {"ja-JP", -1}, {"ko-KR", -1},
        {"ru", -1},   {"", -1},     {" en", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<std::size_t> row = Languages::row_accepting(c.code);
        if (c.row < 0) {
            EXPECT_FALSE(row.has_value());
        } else {
            ASSERT_TRUE(row.has_value());
            EXPECT_EQ(*row, static_cast<std::size_t>(c.row));
        }
    }
    // A row may accept several codes but has one of its own, the one stored when it is picked from
    // the list. Row 1 accepts "de_AT" too, yet choosing it stores "de".
    const char* list_codes[] = {"cs-CZ", "de", "nl", "en", "es", "fr", "it", "pt", "ko", "zh-CN", "zh-TW", "ja"};
    for (std::size_t row = 0; row < Languages::language_count; ++row)
        EXPECT_EQ(Languages::code_of_row(row), list_codes[row]);
}

// A first start on a system whose language has a table but whose region the
// table does not list takes the table of its language.
TEST(LanguageCodes, ASystemCodeFallsBackToTheRowOfItsLanguage) {
    // The result is a code to try, not a promise that a table exists. "it_IT" is accepted by no
    // row and becomes "it", which row 6 takes; "cs" has no region to drop, comes back as it is and
    // is then refused, as the last test of this file shows.
    const std::pair<const char*, const char*> cases[] = {
        {"it_IT", "it"},  {"cs_CZ", "cs-CZ"}, {"es_MX", "es"},   {"en_US", "en"},   {"en_GB", "en"},
        {"pt_AO", "pt"},  {"de_BE", "de"},    {"ko_KP", "ko"},   {"nl_SR", "nl"},
        // Accepted as they are.
        {"fr_CA", "fr_CA"}, {"ja_JP", "ja_JP"}, {"zh-TW", "zh-TW"}, {"de", "de"},
        // No language-region code, or no table for the language: unchanged.
        {"cs", "cs"},     {"it-IT", "it-IT"}, {"IT_it", "IT_it"}, {"ru_RU", "ru_RU"}, {"zh_SG", "zh_SG"},
        {"_IT", "_IT"},   {"it_", "it_"},     {"", ""},
    };
    for (const auto& [system, applied] : cases) {
        SCOPED_TRACE(system);
        EXPECT_EQ(Languages::code_for_system(system), applied);
    }
}

// Drives the language list through a running app and reads the outcome from the menu clips and the
// stored record. The helpers go through the app, so a test has to start it before calling them.
class LanguageChoice : public ::testing::Test {
protected:
    std::string stored_code() const {
        const std::optional<std::string> saved = h.app->settings.saved();
        if (!saved) return "<none>";
        return settings_fields(*saved).at(10);
    }
    // Looked up anew on each call, so the helpers go on working after restart() has replaced the
    // app and its clips.
    Container& labels() const { return *h.app->hcsettings_mc->getChild<Container>("myenglish_mc"); }
    std::string label(const char* name) const { return labels().getChild<TextField>(name)->text(); }
    bool fields_shown() const {
        for (const char* f : label_fields)
            if (!labels().getChildByName(f)->visible()) return false;
        return true;
    }
    // Not the opposite of fields_shown(): when a switch leaves some fields visible and others not,
    // both return false, so a half-done swap fails whichever of the two a test expects.
    bool fields_hidden() const {
        for (const char* f : label_fields)
            if (labels().getChildByName(f)->visible()) return false;
        return true;
    }
    // The one label clip shown, or "" when none is.
    std::string clip_shown() const {
        // The names are joined, so two clips visible at once give a string such as
        // "chinas_mcjapan_mc" that equals no single clip name and fails the comparison.
        std::string shown;
        for (const char* c : label_clips)
            if (h.app->hcsettings_mc->getChildByName(c)->visible()) shown += c;
        return shown;
    }
    // Opens the options menu, taps its Language entry's handler and answers list 135.
    void choose(const std::string& result) {
        // The result is a row number as text, or "-1" for a list that is dismissed. The last drain
        // lets the answer take effect before the caller looks at labels and record.
        h.app->menus.animate_hc_show();
        h.advance(1.0);
        h.app->languages.open_language_dialog();
        h.drain();
        h.dialogs.answer(Languages::language_list_id, result);
        h.drain();
    }
    // Plays a second start on the same stored record. Pending work is drained while the old app
    // still exists, and the shown dialogs are cleared so that a later lookup by id cannot find one
    // from before. References to the old app are dead after the reset, so callers must use the one
    // returned here.
    SportsTavlo& restart() {
        h.drain();
        h.app.reset();
        h.dialogs.clear();
        return h.start();
    }
    AppHarness h;
};

TEST_F(LanguageChoice, TheListIsTitledByTheMenuLabelAndClosesTheMenu) {
    SportsTavlo& app = h.start();
    app.menus.animate_hc_show();
    h.advance(1.0);
    // Without this the check after the dialog opens would also pass if the menu had never been
    // open.
    ASSERT_TRUE(app.hc_on);
    app.languages.open_language_dialog();
    EXPECT_FALSE(app.hc_on);
    // The id is written out as a number, so the lookup finds nothing and the test stops if the
    // value of language_list_id changes.
    const FakeDialogs::Shown* list = h.dialogs.latestWithId(135);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, FakeDialogs::Kind::List);
    EXPECT_EQ(list->title, "Language");
    EXPECT_EQ(list->message, "");
    EXPECT_EQ(list->rows, std::vector<std::string>(fixed_text::language_names.begin(),
                                                   fixed_text::language_names.end()));
    h.dialogs.answer(135, "1");
    h.drain();
    h.advance(1.0);

    // The title follows the language; the rows never do.
    app.languages.open_language_dialog();
    // Fetched again because the first pointer belongs to the list that has already been answered.
    list = h.dialogs.latestWithId(135);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title, label("language_text"));
    // Title and label would also agree if neither had been translated, so the German word has to
    // differ from the English one.
    EXPECT_NE(list->title, "Language");
    EXPECT_EQ(list->rows[3], "English");
}

// All rows are applied in turn to one running app, so each switch starts from the previous
// language and anything it fails to replace shows up as a mismatch.
TEST_F(LanguageChoice, EveryRowAppliesItsTableLabelsAndStoresItsCode) {
    SportsTavlo& app = h.start();
    for (std::size_t row = 0; row < Languages::language_count; ++row) {
        SCOPED_TRACE(fixed_text::language_names[row]);
        choose(std::to_string(row));
        const LanguageTable& table = Languages::table_of_row(row);
        EXPECT_EQ(app.mylang, Languages::code_of_row(row));
        EXPECT_EQ(stored_code(), Languages::code_of_row(row));
        for (const UiTextEntry& e : table.texts) ASSERT_EQ(app.ui.get(e.key), e.text) << e.key;
        EXPECT_EQ(app.ui.all_other_colors(), std::vector<std::string>(table.colors.begin(), table.colors.end()));
        if (table.label_clip.empty()) {
            EXPECT_TRUE(fields_shown());
            EXPECT_EQ(clip_shown(), "");
            for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(label(label_fields[i]), table.menu_labels[i]);
        } else {
            EXPECT_TRUE(fields_hidden());
            EXPECT_EQ(clip_shown(), table.label_clip);
            // A clip table may leave this label empty, and then the field keeps the word of the
            // language before, so there is nothing fixed to compare.
            if (!table.menu_labels[5].empty()) {
                EXPECT_EQ(label("language_text"), table.menu_labels[5]);
            }
        }
        // Dialogs built from the table keep their shape in every language: the
        // playbook list has its five rows, the colour column its nine colours
        // beside team rows that keep the stored English colour names.
        app.menus.playbook_select();
        const FakeDialogs::Shown* playbook = h.dialogs.latestWithId(103);
        ASSERT_NE(playbook, nullptr);
        EXPECT_EQ(playbook->rows.size(), 5u);
        // Row 0 of the playbook list is taken from the plays_formations texts, which ties the
        // dialog to the language just chosen.
        EXPECT_EQ(playbook->rows[0], app.ui.items("plays_formations")[0]);
        h.dialogs.dismiss();
        h.drain();
        app.letters.change_team_color();
        const FakeDialogs::Shown* picker = h.dialogs.latest(FakeDialogs::Kind::Picker);
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->columns.size(), 2u);
        EXPECT_EQ(picker->columns[1].rows.size(), 9u);
        EXPECT_EQ(picker->columns[0].rows[0], app.ui.get("team_1") + " (" + app.team1_color_text + ")");
        h.dialogs.dismiss();
        h.drain();
    }
}

// The keyframe number is appended to the question, then "?": each language
// reads naturally with it.
TEST_F(LanguageChoice, TheDeleteKeyframeQuestionReadsWithTheNumberAppended) {
    struct Case {
        const char* code;
        const char* question;
    };
    const Case cases[] = {
        {"en", "Delete keyframe #3?"},
        {"es", "¿Eliminar el fotograma clave n.º 3?"},
        {"it", "Eliminare il fotogramma chiave n. 3?"},
        {"pt", "Excluir o quadro-chave nº 3?"},
        {"ja", "キーフレームを削除 #3?"},
    };
    SportsTavlo& app = h.start();
    // Three keyframes are added so that the number in the question is 3.
    for (int k = 0; k < 3; ++k) app.keyframes.addframe();
    for (const Case& c : cases) {
        // Ends only because each code in the cases is a row's own code. A code that is merely
        // accepted, such as "fr_CA", would match no row and run past the last one.
        std::size_t row = 0;
        while (Languages::code_of_row(row) != c.code) ++row;
        choose(std::to_string(row));
        app.keyframes.removeframe();
        const FakeDialogs::Shown* alert = h.dialogs.latestWithId(129);
        ASSERT_NE(alert, nullptr) << c.code;
        EXPECT_EQ(alert->message, c.question) << c.code;
        // The question is dismissed, not answered with yes, so the keyframe stays and the next
        // language is asked about number 3 again.
        h.dialogs.dismiss();
        h.drain();
    }
}

TEST_F(LanguageChoice, ChoosingTheActiveLanguageAgainAppliesAndSavesAgain) {
    SportsTavlo& app = h.start();
    choose("6");  // Italian
    // Field 0 follows isvibration. It has to be "true" now, so that "false" after the second
    // choice proves that the record was written again.
    EXPECT_EQ(settings_fields(app.settings.saved().value_or("")).at(0), "true");
    // Spoil a label and change the state behind the record's back; the same
    // choice puts the label back and writes the record anew.
    labels().getChild<TextField>("new1")->setText("x");
    app.isvibration = false;
    choose("6");
    EXPECT_EQ(label("new1"), Languages::table_of_row(6).menu_labels[0]);
    const std::vector<std::string> record = settings_fields(app.settings.saved().value_or(""));
    EXPECT_EQ(record.at(0), "false");
    EXPECT_EQ(record.at(10), "it");
}

TEST_F(LanguageChoice, SwitchingBetweenAClipAndTheFieldsSwapsThem) {
    h.start();
    choose("11");  // Japanese
    EXPECT_EQ(clip_shown(), "japan_mc");
    EXPECT_TRUE(fields_hidden());
    choose("2");  // Dutch
    EXPECT_EQ(clip_shown(), "");
    EXPECT_TRUE(fields_shown());
    EXPECT_EQ(label("new1"), Languages::table_of_row(2).menu_labels[0]);
    // Back to the clip once more, since the fields have been made visible in between and must be
    // hidden a second time.
    choose("11");
    EXPECT_EQ(clip_shown(), "japan_mc");
    EXPECT_TRUE(fields_hidden());
}

TEST_F(LanguageChoice, KoreanKeepsThePreviousListTitle) {
    h.start();
    choose("1");
    // The Korean table shows a clip and brings no word for the list title, so the language_text
    // field, though hidden, still holds the German one and goes on titling the list.
    const std::string german_word = label("language_text");
    choose("8");
    EXPECT_EQ(clip_shown(), "korea_lang");
    EXPECT_EQ(label("language_text"), german_word);
}

TEST_F(LanguageChoice, DismissingOrAnOutOfRangeRowChangesNothing) {
    SportsTavlo& app = h.start();
    choose("5");  // French
    const std::string yes = app.ui.get("answer_yes");
    const std::string record = app.settings.saved().value_or("");
    // The rows run from 0 to 11, so 12 is the first number past the end. "-1" can come from the
    // dialog itself; the other two are handed to the router directly.
    for (const char* result : {"-1", "12", "99"}) {
        SCOPED_TRACE(result);
        if (std::string(result) == "-1") {
            choose(result);
        } else {
            app.router.popontop(Languages::language_list_id, result, "");  // no such row in the list
            h.drain();
        }
        EXPECT_EQ(app.mylang, "fr");
        EXPECT_EQ(app.ui.get("answer_yes"), yes);
        EXPECT_EQ(label("new1"), Languages::table_of_row(5).menu_labels[0]);
        EXPECT_EQ(app.settings.saved().value_or(""), record);
    }
    // A negative row other than the dismissal's -1, given straight to the handler, must be ignored
    // too.
    app.languages.my_language_handler(-3);
    EXPECT_EQ(app.mylang, "fr");
}

TEST_F(LanguageChoice, AnUnknownCodeKeepsTheTextsAndStoresEnglish) {
    SportsTavlo& app = h.start();
    choose("1");  // German
    const std::string yes = app.ui.get("answer_yes");
    const std::string new_label = label("new1");
    // "DE" and "de-DE" are near misses for the German that is active, so they show that neither
    // case nor separator is forgiven here.
    for (const char* code : {"xx", "DE", "de-DE", ""}) {
        SCOPED_TRACE(code);
        app.languages.set_langugage(code);
        // Code and texts part ways: mylang and the record say "en" while the German texts and
        // labels stay on show. The English table comes in only when a later start reads that
        // record.
        EXPECT_EQ(app.mylang, "en");
        EXPECT_EQ(stored_code(), "en");
        EXPECT_EQ(app.ui.get("answer_yes"), yes);
        EXPECT_EQ(label("new1"), new_label);
        EXPECT_TRUE(fields_shown());
    }
}

TEST_F(LanguageChoice, FirstStartFollowsTheSystemAndTheNextStartTheRecord) {
    // The system's code has to be set before start(), which reads it when there is no record yet.
    h.device.setLanguageCode("fr_CA");
    SportsTavlo& app = h.start();
    const LanguageTable& french = Languages::table_of_row(5);
    // "fr_CA" is accepted as it is, so the full code is kept and stored, not shortened to the
    // row's own "fr".
    EXPECT_EQ(app.mylang, "fr_CA");
    EXPECT_EQ(stored_code(), "fr_CA");
    EXPECT_EQ(label("new1"), french.menu_labels[0]);
    const std::string yes = app.ui.get("answer_yes");
    // Makes sure the text was really translated, so that finding the same value after the restart
    // means something.
    EXPECT_NE(yes, "Yes");

    h.device.setLanguageCode("en");  // the record decides now
    SportsTavlo& again = restart();
    EXPECT_EQ(again.mylang, "fr_CA");
    EXPECT_EQ(again.ui.get("answer_yes"), yes);
    EXPECT_EQ(label("new1"), french.menu_labels[0]);
}

TEST_F(LanguageChoice, FirstStartInARegionTheTableDoesNotListTakesItsLanguage) {
    h.device.setLanguageCode("it_IT");
    SportsTavlo& app = h.start();
    EXPECT_EQ(app.mylang, "it");
    EXPECT_EQ(stored_code(), "it");
    EXPECT_EQ(label("new1"), Languages::table_of_row(6).menu_labels[0]);
    EXPECT_NE(app.ui.get("answer_yes"), "Yes");

    // Only the first start follows the system; a stored choice stays as it is.
    choose("0");
    // Following the system would now give "es", so "cs-CZ" after the restart can only have come
    // from the record.
    h.device.setLanguageCode("es_MX");
    SportsTavlo& again = restart();
    EXPECT_EQ(again.mylang, "cs-CZ");
    EXPECT_EQ(label("new1"), Languages::table_of_row(0).menu_labels[0]);
}

TEST_F(LanguageChoice, FirstStartOnAnUnacceptedCodeKeepsTheStartValues) {
    h.device.setLanguageCode("cs");
    SportsTavlo& app = h.start();
    EXPECT_EQ(app.mylang, "en");
    EXPECT_EQ(stored_code(), "en");
    // The code is "en", but no table was applied: the text equals that of an untouched UiText, not
    // the wording of the English table.
    EXPECT_EQ(app.ui.get("no_going_back_export"), UiText().get("no_going_back_export"));

    choose("0");
    EXPECT_EQ(app.mylang, "cs-CZ");
    EXPECT_EQ(stored_code(), "cs-CZ");
    EXPECT_EQ(label("new1"), Languages::table_of_row(0).menu_labels[0]);

    // The next start applies the English table, with its own spacing.
    app.languages.set_langugage("en");
    SportsTavlo& again = restart();
    EXPECT_EQ(again.ui.get("no_going_back_export"),
              "There is no going back,  make sure you export a backup first. Are you sure you would like to "
              "overwrite existing database?");
}

}  // namespace
