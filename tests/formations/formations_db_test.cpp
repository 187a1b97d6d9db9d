// The formations database: saving with overwrite, opening and deleting, through
// the real dialogs' road and the real SQLite file.
#include <gtest/gtest.h>

#include <functional>

#include "platform/files/files.h"
#include "tests/support/app_harness.h"
#include "tests/support/stored_rows.h"

using namespace tavlo;

namespace {

using Row = StoredRow;

// Shared fixture: each test gets a harness and an app already started on it. Tests drive the app
// by handing an action number to handle_formation_selection (0 save, 1 open, 2 delete), then
// answer the dialog by its id: 207 name, 126 overwrite, 127 open list, 128 delete list.
class FormationsDbTest : public ::testing::Test {
protected:
    explicit FormationsDbTest(int sport = 14) : h(sport), app(h.start()) {}

    // Saves the board under a name as the Save dialog's "Formation" item does.
    void save(const std::string& name) {
        // If the name is already stored, this helper ends with question 126 still open, so a
        // caller testing an overwrite must answer or dismiss it and drain again.
        app.formations_db.handle_formation_selection(0);
        // Button answers are indexes as text: with the buttons Cancel and OK, "1" is OK.
        h.dialogs.answer(207, "1", name);
        h.drain();
    }
    // The rows of a database file, read with a connection of the test's own.
    std::vector<Row> rows(const std::string& file) { return storedRows(h.loop, h.storagePath(file)); }
    // The file used by the default sport 14; sport 5 keeps another one.
    std::vector<Row> rows() { return rows("formation23.db"); }
    std::string board() {
        // The capture call writes its result into current_positions_string, so it has to run
        // before the string is read.
        app.positions.get_current_positions();
        return app.current_positions_string;
    }
    DisplayObject& b1() { return *app.myPlayers->getChildByName("b1"); }

    // h must stay declared before app: members are initialised in declaration order, and app takes
    // its reference from h.start().
    AppHarness h;
    SportsTavlo& app;
};

TEST_F(FormationsDbTest, SavingAsksForANameStoresTheBoardAndReloadsTheLists) {
    // This number needs all its 17 digits, so a store that rounded it, for example to -425.7,
    // would not give the same string back.
    b1().setX(-425.70000000000005);
    app.formations_db.handle_formation_selection(0);
    const auto* input = h.dialogs.latestWithId(207);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->kind, FakeDialogs::Kind::TextInput);
    EXPECT_EQ(input->title, "Formation name");
    EXPECT_EQ(input->message, "Please enter the name below");
    EXPECT_EQ(input->prefill, "");
    EXPECT_EQ(input->buttons, (std::vector<std::string>{"Cancel", "OK"}));

    h.dialogs.answer(207, "0", "ignored");  // Cancel saves nothing
    h.drain();
    EXPECT_TRUE(rows().empty());

    const std::string expected = board();
    save("4-4-2");
    EXPECT_EQ(h.dialogs.lastToast(), "Formation has been saved");
    const std::vector<Row> stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "4-4-2");
    EXPECT_EQ(stored[0].text, expected);
    EXPECT_NE(expected.find("-425.70000000000005"), std::string::npos);
    EXPECT_EQ(app.formation_name_array, (std::vector<std::string>{"4-4-2"}));
    EXPECT_EQ(app.formation_array, (std::vector<std::string>{expected}));
    // The three lists run in parallel: entry i of the names, the texts and the ids describes the
    // same row.
    EXPECT_EQ(app.formation_arrayID, (std::vector<std::int64_t>{stored[0].id}));
}

TEST_F(FormationsDbTest, RefusedNamesSaveNothing) {
    const struct {
        const char* name;
        const char* toast;
    } cases[] = {
        {"a*b", "Cannot use special characters (*,~/)"}, {"a,b", "Cannot use special characters (*,~/)"},
        {"a~b", "Cannot use special characters (*,~/)"}, {"a/b", "Cannot use special characters (*,~/)"},
        {"~", "Cannot use special characters (*,~/)"},   {"", "Not saved, name is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts pile up from case to case, so they are cleared first; the check below then
        // demands exactly one toast for the refused name.
        h.dialogs.clear();
        save(c.name);
        EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{c.toast}));
        EXPECT_EQ(h.dialogs.openCount(), 0);
    }
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(app.formation_name_array.empty());
}

TEST_F(FormationsDbTest, AnExistingNameAsksToOverwriteNoKeepsYesReplaces) {
    save("Press");
    const std::vector<Row> first = rows();
    ASSERT_EQ(first.size(), 1u);
    // The board has to differ from the stored one, or keeping and replacing would leave the same
    // text and the test could not tell them apart.
    b1().setX(123);
    const std::string moved = board();

    h.dialogs.clear();
    save("Press");
    const auto* ask = h.dialogs.latestWithId(126);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->kind, FakeDialogs::Kind::Alert);
    EXPECT_EQ(ask->title, "Formation exists");
    EXPECT_EQ(ask->message, "Overwrite existing formation?");
    EXPECT_EQ(ask->buttons, (std::vector<std::string>{"No", "Yes"}));
    EXPECT_TRUE(h.dialogs.toasts().empty());
    h.dialogs.answer(126, "0");
    h.drain();
    // Whole rows are compared, id included, so deleting the row and inserting an equal one would
    // also be noticed.
    EXPECT_EQ(rows(), first);

    save("Press");
    // Dismissing the question without picking a button must count as No.
    h.dialogs.dismiss();
    h.drain();
    EXPECT_EQ(rows(), first);

    save("Press");
    h.dialogs.answer(126, "1");
    h.drain();
    const std::vector<Row> now = rows();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].name, "Press");
    EXPECT_EQ(now[0].text, moved);
    EXPECT_GT(now[0].id, first[0].id);  // a new row
    EXPECT_EQ(h.dialogs.lastToast(), "Formation has been saved");
    EXPECT_EQ(app.formation_array, (std::vector<std::string>{moved}));
}

TEST_F(FormationsDbTest, OverwriteReplacesOnlyTheFirstRowOfThatName) {
    // Two rows of one name, as an imported database may hold.
    for (const char* positions : {"one", "two"})
        app.conn2.execute(statements::insert, {{"@nume", std::string("Dup")}, {"@telefon", std::string(positions)}});
    // The rows went in behind the app's back, so its lists must be reloaded before the save can
    // find the name in them.
    app.formations_db.retrieveData2();
    h.drain();
    ASSERT_EQ(app.formation_name_array.size(), 2u);
    // Both ids are noted before the save, because the overwrite reloads the lists. List order
    // decides which row counts as the first.
    const std::int64_t listedFirst = app.formation_arrayID[0], listedSecond = app.formation_arrayID[1];

    save("Dup");
    h.dialogs.answer(126, "1");
    h.drain();
    const std::vector<Row> now = rows();
    // Two rows must remain: a delete by name would have removed both and left just the new one.
    // The row listed first goes, the second keeps its id, and the board is stored under a new id.
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0].id, listedSecond);
    EXPECT_NE(now[1].id, listedFirst);
    EXPECT_EQ(now[1].text, board());
}

TEST_F(FormationsDbTest, NamesDifferingInCaseAreDifferentFormations) {
    save("press");
    save("Press");
    save("press ");
    // No overwrite question came up for any of the three saves, so neither letter case nor a
    // trailing space is folded when names are compared.
    EXPECT_EQ(h.dialogs.latestWithId(126), nullptr);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(FormationsDbTest, ADatabaseThatCannotBeWrittenSavesNothingAndSaysSo) {
    // This row must be stored before inserts are refused; the overwrite and delete cases need it
    // to exist.
    save("Kept");
    const std::vector<Row> before = rows();
    ASSERT_EQ(before.size(), 1u);
    app.conn2.execute(refuse_inserts);
    app.conn2.execute(refuse_deletes);
    h.drain();
    b1().setX(123);  // a board other than the stored one

    // A new name, an overwrite (its delete would succeed alone) and a delete.
    const struct {
        const char* name;
        std::function<void()> act;
        const char* message;
    } cases[] = {
        {"new", [&] { save("Lost"); }, "Not saved, the database could not be written"},
        {"overwrite",
         [&] {
             save("Kept");
             h.dialogs.answer(126, "1");
             h.drain();
         },
         "Not saved, the database could not be written"},
        {"delete",
         [&] {
             // Picks row 0 of the delete list, which is "Kept", the one formation there.
             app.formations_db.handle_formation_selection(2);
             h.dialogs.answer(128, "0");
             h.drain();
         },
         "Not deleted, the database could not be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.dialogs.clear();
        c.act();
        EXPECT_TRUE(h.dialogs.toasts().empty()) << h.dialogs.lastToast();
        EXPECT_EQ(h.dialogs.failureMessage(), c.message);
        // Neither half of an overwrite may stay behind: with the insert refused, the old row must
        // still be there with its old id and text.
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(app.formation_name_array, (std::vector<std::string>{"Kept"}));
        EXPECT_EQ(app.formation_arrayID, (std::vector<std::int64_t>{before[0].id}));
    }
}

TEST_F(FormationsDbTest, OpenAndDeleteWithAnEmptyDatabaseSayItIsEmpty) {
    for (int action : {1, 2}) {
        h.dialogs.clear();
        app.formations_db.handle_formation_selection(action);
        // The toast takes the place of the list dialog, so no dialog may be open afterwards.
        EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"Formation DB is empty"}));
        EXPECT_EQ(h.dialogs.openCount(), 0);
    }
}

TEST_F(FormationsDbTest, OpeningListsByNameAndMovesTheBoardToTheChosenOne) {
    const std::string start = board();
    b1().setX(250);
    app.myPlayers->getChildByName("r3")->setY(-80);
    const std::string wide = board();
    save("Wide");
    // Puts the first board back at once, so that "Box" is stored with the start positions and
    // "Wide" with the changed ones.
    app.positions.set_quick_form(start);
    save("Box");
    ASSERT_EQ(board(), start);

    h.dialogs.clear();
    app.formations_db.handle_formation_selection(1);
    const auto* list = h.dialogs.latestWithId(127);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, FakeDialogs::Kind::List);
    EXPECT_EQ(list->title, "Open formation");
    EXPECT_EQ(list->message, "Select the formation to open");
    // Sorted by name, not by time of saving: "Wide" was saved first but comes second, so the
    // answer "1" below picks it.
    EXPECT_EQ(list->rows, (std::vector<std::string>{"Box", "Wide"}));
    h.dialogs.answer(127, "1");
    h.loop.runPending();
    EXPECT_EQ(h.dialogs.lastToast(), "Wide");
    EXPECT_NE(b1().x(), 250);  // moving, not there yet
    // Long enough for the move to finish; the board must then match the stored text exactly, not
    // nearly.
    h.advance(0.7);
    EXPECT_EQ(board(), wide);

    app.formations_db.handle_formation_selection(1);
    // Closing the list without a choice must start no move, which is why the clock is advanced
    // again before the board is compared.
    h.dialogs.dismiss();
    h.advance(0.7);
    EXPECT_EQ(board(), wide);
}

TEST_F(FormationsDbTest, DeletingSaysDeletedAndTheNameWithoutAsking) {
    save("Alpha");
    save("Beta");
    h.dialogs.clear();
    app.formations_db.handle_formation_selection(2);
    const auto* list = h.dialogs.latestWithId(128);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, FakeDialogs::Kind::List);
    EXPECT_EQ(list->title, "Delete Formation");
    EXPECT_EQ(list->message, "Select the formation to delete");
    EXPECT_EQ(list->rows, (std::vector<std::string>{"Alpha", "Beta"}));
    h.dialogs.answer(128, "0");
    h.drain();
    // A single toast and no open dialog show that the choice in the list deletes straight away.
    EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"Deleted Alpha"}));
    EXPECT_EQ(h.dialogs.openCount(), 0);
    EXPECT_EQ(app.formation_name_array, (std::vector<std::string>{"Beta"}));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].name, "Beta");

    app.formations_db.handle_formation_selection(2);
    h.dialogs.dismiss();
    h.drain();
    EXPECT_EQ(rows().size(), 1u);
}

// Does without the fixture, which starts the app in its constructor: here a database file must be
// in place before the start.
TEST(FormationsDbFile, SportFiveKeepsItsOwnFile) {
    AppHarness h(5);
    {
        // A formation of the other builds, already in the storage directory.
        SqlConnection other(h.loop);
        other.open(h.storagePath("formation23.db"));
        other.execute(statements::create);
        other.execute(statements::insert, {{"@nume", std::string("Other")}, {"@telefon", std::string("1,2")}});
        // The statements have to be finished before the brace ends the connection's life, and the
        // app starts after that.
        h.drain();
    }
    SportsTavlo& app = h.start();
    EXPECT_TRUE(app.formation_name_array.empty());
    app.formations_db.handle_formation_selection(0);
    h.dialogs.answer(207, "1", "Shotgun");
    h.drain();
    EXPECT_EQ(app.formation_name_array, (std::vector<std::string>{"Shotgun"}));

    // Reads the names from a file over a separate connection. The callback fills a local vector by
    // reference, so the loop must be drained before the function returns.
    auto names = [&](const std::string& file) {
        SqlConnection c(h.loop);
        std::vector<std::string> out;
        c.open(h.storagePath(file));
        c.execute(statements::select, [&](const SqlResult& r) {
            for (const SqlRow& row : r.rows) out.push_back(sqlText(row.at("nume")));
        });
        h.drain();
        return out;
    };
    EXPECT_EQ(names("formations.db"), (std::vector<std::string>{"Shotgun"}));
    // The row placed beforehand is still alone in its file: sport 5 neither listed it nor wrote
    // next to it.
    EXPECT_EQ(names("formation23.db"), (std::vector<std::string>{"Other"}));
}

}  // namespace
