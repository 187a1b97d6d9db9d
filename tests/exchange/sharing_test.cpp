// Sharing plays and formations as text files: the dialogs, the file text of
// each road, the file itself and what the board keeps.
#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "tests/support/app_harness.h"
#include "tests/support/file_size_limit.h"

using namespace tavlo;

namespace {

// Walks the share dialogs by answering them by id, then checks the text left in the sport folder
// and what reached the share double. The formation tests also open the written file again and
// compare the board, so writing and reading are checked against each other.
class SharingTest : public ::testing::Test {
protected:
    SharingTest() : app(h.start()) {}

    std::string folder() const { return joinPath(documentsDirectory(), app.create_sport_folder); }
    std::string text_of(const std::string& path) {
        // A file that can't be read comes back as empty text, so a comparison with the expected
        // text fails instead of crashing.
        const Bytes bytes = readBytesNow(path).value_or(Bytes{});
        return std::string(bytes.begin(), bytes.end());
    }
    // Share > Play or Formation (1, 2) > Current or Saved (0, 1).
    void choose(int what, int which) {
        app.sharing.share_menu();
        // The answer is the row index as text. Row 0 is Image, so Play is "1" and Formation "2":
        // choose(2, 0) is Formation > Current. Each answer is drained before the next dialog is
        // answered.
        h.dialogs.answer(114, std::to_string(what));
        h.drain();
        h.dialogs.answer(120, std::to_string(which));
        h.drain();
    }
    DisplayObject& b1() { return *app.myPlayers->getChildByName("b1"); }
    // Opens a file as another app would hand it over, and lets the pieces move.
    void open(const std::string& path) {
        app.opening.onInvoke(path);
        h.drain();
        // Positions are only compared after these three seconds, when the pieces have arrived.
        h.advance(3);
        h.drain();
    }

    // Must stay declared above app: members are initialised in declaration order, and app is bound
    // to what h.start() returns.
    AppHarness h;
    SportsTavlo& app;
};

TEST_F(SharingTest, TheDialogsOfTheShareMenu) {
    app.sharing.share_menu();
    const auto* menu = h.dialogs.latestWithId(114);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title, "Share");
    EXPECT_EQ(menu->message, "Select what you would like to share");
    EXPECT_EQ(menu->rows, (std::vector<std::string>{"Image", "Play", "Formation"}));

    h.dialogs.answer(114, "0");  // the image road
    h.drain();
    EXPECT_TRUE(h.dialogs.isOpen(139));
    EXPECT_EQ(app.handle_share_num, 1);
    h.dialogs.dismiss();

    // Both kinds pass through the same dialogs 120 and 204; only the title of the name dialog
    // tells them apart.
    for (const char* what : {"1", "2"}) {
        app.sharing.share_menu();
        h.dialogs.answer(114, what);
        h.drain();
        const auto* which = h.dialogs.latestWithId(120);
        ASSERT_NE(which, nullptr);
        EXPECT_EQ(which->rows, (std::vector<std::string>{"Current", "Saved"}));
        h.dialogs.answer(120, "0");
        h.drain();
        const auto* name = h.dialogs.latestWithId(204);
        ASSERT_NE(name, nullptr);
        // Wrapped in std::string because == on two char pointers would compare addresses, not
        // text.
        EXPECT_EQ(name->title, std::string(what) == "1" ? "Play name" : "Formation");
        EXPECT_EQ(name->message, "Please enter the name below");
        EXPECT_EQ(name->buttons, (std::vector<std::string>{"Cancel", "OK"}));
        h.dialogs.answer(204, "0", "ignored");
        h.drain();
    }
    // Nothing clears the count in between, so this one check covers both rounds.
    EXPECT_EQ(h.share.count(), 0u);  // Cancel shares nothing
}

TEST_F(SharingTest, ThePresentPlayGetsAKeyframeIsWrittenAndSharedAsText) {
    ASSERT_EQ(app.total_keyframes, 0);
    choose(1, 0);
    EXPECT_EQ(app.total_keyframes, 1);  // captured for the share, and kept
    EXPECT_EQ(app.current_animation_array.size(), 1u);
    // The file text is the animation string with one more '*' field at its end: three fields
    // become four.
    const std::string expected = app.current_animation_string + "*14";
    EXPECT_EQ(app.animation_string, expected);
    EXPECT_EQ(split_fields(expected, '*').size(), 4u);

    h.dialogs.answer(204, "1", "Corner kick");
    h.drain();
    const std::string path = joinPath(folder(), "Corner kick.txt");
    EXPECT_EQ(text_of(path), expected);
    ASSERT_EQ(h.share.files().size(), 1u);
    EXPECT_EQ(h.share.files()[0].path, path);
    EXPECT_EQ(h.share.files()[0].title, "Corner kick.txt");
    EXPECT_EQ(h.share.files()[0].mime, "text/plain");

    // Sharing again under the same name replaces the file.
    app.sharing.sharePlay("Corner kick", "other");
    // Here sharePlay gets its text directly and writes it as given, so the "*14" ending is added
    // before that call.
    EXPECT_EQ(text_of(path), "other");
}

TEST_F(SharingTest, AnEmptyNameSharesNothingAndOddNamesStayInTheSportFolder) {
    app.sharing.sharePlay("", "text");
    EXPECT_EQ(h.dialogs.lastToast(), "Not shared, name is required");
    EXPECT_EQ(h.share.count(), 0u);

    for (const std::string name : {"../up", "a/b", "..", "."}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the single file expected below belongs to this one.
        h.share.clear();
        app.sharing.sharePlay(name, "text");
        ASSERT_EQ(h.share.files().size(), 1u);
        const std::string path = h.share.files()[0].path;
        EXPECT_EQ(path.rfind(folder() + "/", 0), 0u);
        // The search starts just past the folder's own slash. Finding no further slash means the
        // file lies directly in the sport folder, even for "a/b".
        EXPECT_EQ(path.find('/', folder().size() + 1), std::string::npos);
        EXPECT_EQ(text_of(path), "text");
        // The title keeps the name as typed, though the file name on disk can't contain its slash.
        EXPECT_EQ(h.share.files()[0].title, name + ".txt");
    }
}

TEST_F(SharingTest, AFileThatCannotBeWrittenSaysSoAndSharesNothing) {
    ASSERT_TRUE(createFolder(joinPath(folder(), "Corner.txt/inside")));  // a folder where the file should go
    app.sharing.sharePlay("Corner", "text");
    EXPECT_EQ(h.dialogs.failureMessage(), "The file could not be written");
    EXPECT_EQ(h.share.count(), 0u);
    EXPECT_TRUE(isFolder(joinPath(folder(), "Corner.txt/inside")));
}

// Share > Play > Current onto a disk that fills up: the failure shows, nothing
// is handed on, and the file shared before under that name stays as it was.
TEST_F(SharingTest, AFullDiskSaysSoSharesNothingAndKeepsTheEarlierFile) {
    app.sharing.sharePlay("Corner", "the earlier share");
    // Forget the earlier share, so the count of 0 below speaks for the failed one alone.
    h.share.clear();
    app.keyframes.addframe();
    choose(1, 0);
    {
        // Scoped to this block, so the limit meets only the write that follows OK.
        FileSizeLimit full(4);
        h.dialogs.answer(204, "1", "Corner");
        h.drain();
    }
    EXPECT_EQ(h.dialogs.failureMessage(), "The file could not be written");
    EXPECT_EQ(h.share.count(), 0u);
    EXPECT_EQ(text_of(joinPath(folder(), "Corner.txt")), "the earlier share");
}

// Where nothing on the desktop opens a shared file, the coach is told where it lies.
TEST_F(SharingTest, AFileNothingOpensShowsWhereItIs) {
    h.share.opens = false;
    app.sharing.sharePlay("Corner", "text");
    const auto* told = h.dialogs.latestWithId(1000);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->title, "Share");
    EXPECT_EQ(told->message,
              "Nothing on this computer opens this file. It is saved here:\n" + joinPath(folder(), "Corner.txt"));
    EXPECT_EQ(told->buttons, (std::vector<std::string>{"OK"}));
}

TEST_F(SharingTest, SavedRoadsSayWhenTheListIsEmpty) {
    choose(1, 1);
    EXPECT_EQ(h.dialogs.lastToast(), "Play DB empty");
    choose(2, 1);
    EXPECT_EQ(h.dialogs.lastToast(), "Formation DB is empty");
    EXPECT_FALSE(h.dialogs.isOpen(115));
    EXPECT_FALSE(h.dialogs.isOpen(116));
}

TEST_F(SharingTest, ASavedPlayIsSharedWithItsStoredTextUnchanged) {
    // Names and texts are matched by index across the two arrays.
    app.animation_name_array = {"Alpha", "Beta"};
    app.animation_array = {"10,a*1,2*x", "10,b*3,4"};
    choose(1, 1);
    const auto* list = h.dialogs.latestWithId(115);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->message, "Select saved to share");
    EXPECT_EQ(list->rows, app.animation_name_array);
    // Row 1 is Beta, so "10,b*3,4" gains "*14" and goes to Beta.txt. The stored name is used
    // without asking in dialog 204.
    h.dialogs.answer(115, "1");
    h.drain();
    EXPECT_EQ(text_of(joinPath(folder(), "Beta.txt")), "10,b*3,4*14");
}

TEST_F(SharingTest, TheBoardAsAFormationRoundTripsAndTheBoardIsUntouched) {
    b1().setPosition(-100, 50);
    app.scale_num = 12;
    choose(2, 0);
    EXPECT_EQ(app.total_keyframes, 0);  // no keyframe is captured for a formation
    const std::vector<std::string> parts = split_fields(app.animation_string, '*');
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[3], "14");
    // One object ended by '~' splits into two parts, the second empty.
    const std::vector<std::string> objects = split_fields(parts[2], '~');
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1], "");
    const std::vector<std::string> flags = split_fields(objects[0], ',');
    ASSERT_EQ(flags.size(), 19u);
    EXPECT_EQ(flags[4], std::to_string(app.num_players));
    EXPECT_EQ(flags[9], app.team1_color_text);
    EXPECT_EQ(flags[10], app.team2_color_text);
    // With the player count at 4 and the colours at 9 and 10, these two loops account for all 19
    // fields.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(flags[i], "false");
    for (std::size_t i = 11; i < 19; ++i) EXPECT_EQ(flags[i], "0");
    h.dialogs.answer(204, "1", "Box");
    h.drain();
    EXPECT_DOUBLE_EQ(b1().x(), -100);

    // Moved away first, so that only opening the file can bring b1 back to (-100, 50).
    b1().setPosition(0, 0);
    open(joinPath(folder(), "Box.txt"));
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
    EXPECT_DOUBLE_EQ(b1().x(), -100);
    EXPECT_DOUBLE_EQ(b1().y(), 50);
    EXPECT_EQ(app.scale_num, 12);
    EXPECT_EQ(app.total_keyframes, 0);
}

TEST_F(SharingTest, ASavedFormationIsSharedFromTheBoardWhichIsPutBack) {
    b1().setPosition(-200, 120);
    // Fills current_positions_string from the board, which makes the stored formation hold b1 at
    // (-200, 120).
    app.positions.get_current_positions();
    app.formation_name_array = {"Wide"};
    app.formation_array = {app.current_positions_string};
    // The board now differs from the stored formation, so the checks can tell which of the two was
    // shared and whether the board was put back.
    b1().setPosition(30, -40);

    choose(2, 1);
    const auto* list = h.dialogs.latestWithId(116);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rows, app.formation_name_array);
    h.dialogs.answer(116, "0");
    h.drain();
    EXPECT_DOUBLE_EQ(b1().x(), 30);
    EXPECT_DOUBLE_EQ(b1().y(), -40);
    ASSERT_EQ(h.share.files().size(), 1u);
    EXPECT_EQ(h.share.files()[0].title, "Wide.txt");

    open(joinPath(folder(), "Wide.txt"));
    // The stored place, not the (30, -40) the board showed when the formation was shared.
    EXPECT_DOUBLE_EQ(b1().x(), -200);
    EXPECT_DOUBLE_EQ(b1().y(), 120);
}

}  // namespace
