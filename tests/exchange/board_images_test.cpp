// Board images: saving with the overwrite question, the picture itself, the
// listing, sharing a saved picture and deleting one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files/files.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Saves, lists, shares and deletes pictures of the board in the sport folder, and checks the
// files, dialogs, toasts and shares that result. save() sets the action first and then routes the
// name as a closed dialog 202, which writes the picture or opens question 102 if the name is
// taken. The two lists, 131 for choosing and 140 for deleting, fill app.imgArrayList, and their
// answers are row numbers, so a list has to be opened before its answer is sent.
class BoardImagesTest : public ::testing::Test {
protected:
    BoardImagesTest() : app(h.start()) {}

    std::string folder() const { return joinPath(documentsDirectory(), app.create_sport_folder); }
    std::string file(const std::string& name) const { return joinPath(folder(), name); }
    // Names a picture as dialog 202 does when closed with OK.
    void save(const std::string& name, int action = 0) {
        // 0 only saves, 1 also shares. It has to be set before the router call, which acts on it.
        app.handle_share_num = action;
        app.router.popontop(202, "1", name);
        h.drain();
    }
    std::string saved_toast() const { return "Image has been saved to the " + app.create_sport_folder + " folder"; }
    Image decoded(const std::string& path) {
        // A file that can't be decoded comes back as an empty Image, so the caller's size check
        // fails instead of an empty optional being dereferenced.
        auto picture = decodeImageFile(path);
        return picture ? *picture : Image();
    }

    // Must stay declared above app: members are initialised in the order of declaration, and app
    // is bound to what h.start() returns.
    AppHarness h;
    SportsTavlo& app;
};

// The largest difference among red, green and blue; alpha is ignored. For 0x102030 and 0x102840
// the gaps are 0, 8 and 16, so the result is 16. The casts to int come before the subtraction,
// which would otherwise wrap for a smaller first value.
int channel_gap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16}) gap = std::max(gap, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return gap;
}

TEST_F(BoardImagesTest, SavingWritesTheBoardAsAJpegTellsWhereAndSharesOnlyWhenAsked) {
    for (int action : {0, 1}) {
        SCOPED_TRACE(action);
        h.share.clear();
        // A newer file of another kind in the folder is not what gets shared.
        ASSERT_TRUE(writeBytesNow(file("plan.pdf"), {1, 2, 3}));
        // Each pass uses its own name, so the second save doesn't run into the overwrite question.
        const std::string name = "Corner " + std::to_string(action);
        save(name, action);

        const std::string path = file(name + ".jpg");
        const auto bytes = readBytesNow(path);
        ASSERT_TRUE(bytes);
        ASSERT_GE(bytes->size(), 3u);
        EXPECT_EQ((*bytes)[0], 0xFF);
        EXPECT_EQ((*bytes)[1], 0xD8);  // a JPEG
        const Image picture = decoded(path);
        EXPECT_EQ(picture.width(), 502);
        EXPECT_EQ(picture.height(), 769);
        EXPECT_EQ(h.dialogs.lastToast(), saved_toast());
        // Drawing the picture needs the banner, so this checks that it is hidden again on the
        // screen afterwards.
        EXPECT_FALSE(app.find("myPlay/bannerPB")->visible());
        EXPECT_FALSE(app.hcsettings_mc->visible());

        if (action == 1) {
            ASSERT_EQ(h.share.files().size(), 1u);
            EXPECT_EQ(h.share.files()[0].path, path);
            EXPECT_EQ(h.share.files()[0].title, name + ".jpg");
            EXPECT_EQ(h.share.files()[0].mime, "image/jpeg");
        } else {
            EXPECT_EQ(h.share.count(), 0u);
        }
    }
}

TEST_F(BoardImagesTest, AnEmptyNameSavesNothing) {
    save("");
    EXPECT_EQ(h.dialogs.lastToast(), "Not saved, name is required");
    EXPECT_EQ(app.imgArrayList.size(), 0u);
    for (const FolderEntry& e : listFolder(folder())) EXPECT_EQ(e.name.find(".jpg"), std::string::npos) << e.name;
}

TEST_F(BoardImagesTest, AnExistingNameAsksAndOnlyYesReplacesAndShares) {
    ASSERT_TRUE(writeBytesNow(file("Drill.jpg"), {'o', 'l', 'd'}));
    // "1" must come last: it replaces the file, while the two refusals are checked against the old
    // bytes. Clearing dialogs and shares in every pass keeps an earlier question or toast from
    // satisfying the checks.
    for (const char* answer : {"0", "-1", "1"}) {
        SCOPED_TRACE(answer);
        h.dialogs.clear();
        h.share.clear();
        save("Drill", 1);
        const auto* ask = h.dialogs.latestWithId(102);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->title, "Image exists");
        EXPECT_EQ(ask->message, "Overwrite current image?");
        EXPECT_EQ(ask->buttons, (std::vector<std::string>{"No", "Yes"}));
        EXPECT_EQ(app.newE, 1);
        h.dialogs.answer(102, answer);
        h.drain();

        const auto bytes = readBytesNow(file("Drill.jpg"));
        ASSERT_TRUE(bytes);
        if (std::string(answer) == "1") {
            EXPECT_EQ(decoded(file("Drill.jpg")).width(), 502);
            EXPECT_EQ(h.dialogs.lastToast(), saved_toast());
            // The wish to share, given with the name, has to survive the question: the share
            // happens only after the yes, and with the new picture.
            ASSERT_EQ(h.share.files().size(), 1u);
            EXPECT_EQ(h.share.files()[0].path, file("Drill.jpg"));
        } else {
            EXPECT_EQ(*bytes, (Bytes{'o', 'l', 'd'}));
            EXPECT_TRUE(h.dialogs.toasts().empty());
            EXPECT_EQ(h.share.count(), 0u);
        }
    }
}

TEST_F(BoardImagesTest, APictureThatCannotBeWrittenSaysSoAndSharesNothing) {
    // Creating the inner folder also creates Drill.jpg as a folder, so no file can be written at
    // that path. The inner folder serves as a witness too: it must still be there after both
    // attempts.
    ASSERT_TRUE(createFolder(file("Drill.jpg") + "/inside"));  // a folder where the picture should go
    for (int action : {0, 1}) {
        SCOPED_TRACE(action);
        h.dialogs.clear();
        h.share.clear();
        save("Drill", action);
        h.dialogs.answer(102, "1");
        h.drain();
        // A failure is told through a failure message, not a toast, so any toast here would be a
        // false report of success.
        EXPECT_TRUE(h.dialogs.toasts().empty()) << h.dialogs.lastToast();
        EXPECT_EQ(h.dialogs.failureMessage(), "The file could not be written");
        EXPECT_EQ(h.share.count(), 0u);
        EXPECT_TRUE(isFolder(file("Drill.jpg") + "/inside"));
        EXPECT_FALSE(app.find("myPlay/bannerPB")->visible());
    }
}

TEST_F(BoardImagesTest, ThePictureIgnoresTheBoardsPlaceZoomAndTurnOnTheScreen) {
    const Image plain = app.board_images.draw_board("Same");
    app.myPlay->setScale(1.7);
    app.myPlay->setRotation(90);
    app.myPlay->setPosition(-300, 120);
    const Image moved = app.board_images.draw_board("Same");
    // An assertion and not an expectation, because the loop below reads both pictures at the same
    // coordinates.
    ASSERT_EQ(moved.width(), plain.width());
    // Glyph edges of the letters may fall a shade apart; the picture may not.
    int apart = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) apart += channel_gap(plain.pixel(x, y), moved.pixel(x, y)) > 40;
    // A pixel counts as different when a channel is more than 40 apart, and fewer than one in 500
    // may be. For a picture of 502 by 769 that is fewer than 772 pixels, enough for letter edges
    // but not for a shifted or turned board.
    EXPECT_LT(apart, plain.width() * plain.height() / 500);
}

TEST_F(BoardImagesTest, ThePictureHasAWhiteGroundAndTheBannerThatTheScreenNeverShows) {
    // Nothing on the board: what the picture shows is what drawing it adds.
    for (int i = 0; i < app.myPlay->numChildren(); ++i) app.myPlay->getChildAt(i)->setVisible(false);
    const Image named = app.board_images.draw_board("Banner text");
    // With an empty name the banner is drawn without letters. Comparing the two pictures inside
    // the band therefore leaves only the name as a difference.
    const Image unnamed = app.board_images.draw_board("");
    EXPECT_FALSE(app.find("myPlay/bannerPB")->visible());

    // The banner: a dark band across the top of the picture, bearing the name.
    auto dark_band = [](const Image& picture) {
        int dark = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < picture.width(); ++x) dark += channel_gap(picture.pixel(x, y), 0xFF000000) < 0x60;
        return dark;
    };
    EXPECT_GT(dark_band(named), 502 * 40 / 2) << "the banner is not in the picture";
    int lettered = 0;
    for (int y = 6; y < 36; ++y)
        for (int x = 46; x < 492; ++x) lettered += channel_gap(named.pixel(x, y), unnamed.pixel(x, y)) > 40;
    EXPECT_GT(lettered, 100) << "the name is not on the banner";

    // The rest is opaque white, also after the JPEG round trip.
    app.global_text_input = "Empty";
    // do_it() takes the name from global_text_input, so that must be set first; it becomes
    // Empty.jpg.
    app.board_images.do_it(0);
    const Image blank = decoded(file("Empty.jpg"));
    ASSERT_FALSE(blank.isNull());
    EXPECT_GT(dark_band(blank), 502 * 40 / 2);
    // Every seventh pixel in both directions is enough for a plain ground. The limit lies a little
    // below full white because JPEG doesn't keep colours exactly.
    for (int y = 80; y < blank.height(); y += 7)  // below the banner
        for (int x = 0; x < blank.width(); x += 7) ASSERT_GE(blank.pixel(x, y) & 0xFFFFFF, 0xFCFCFCu) << x << "," << y;
}

TEST_F(BoardImagesTest, NamesThatLookLikePathsStayPlainFilesInTheSportFolder) {
    struct Case {
        const char* typed;
        const char* file;
    };
    for (const Case& c : {Case{"../escape", "_escape.jpg"}, Case{"a/b", "a_b.jpg"}, Case{"..", "image.jpg"},
                          Case{".", "image.jpg"}}) {
        SCOPED_TRACE(c.typed);
        // When plainFileName() leaves nothing of the typed name, as for "." and "..", the picture
        // is called image.jpg.
        const std::string expected = file(plainFileName(c.typed).empty() ? "image.jpg" : plainFileName(c.typed) + ".jpg");
        save(c.typed);
        EXPECT_TRUE(fileExists(expected));
    }
    // This is where "../escape" would land if it were followed as a path from the sport folder.
    EXPECT_FALSE(fileExists(joinPath(documentsDirectory(), "escape.jpg")));
    EXPECT_FALSE(fileExists(joinPath(documentsDirectory(), ".jpg")));
    for (const FolderEntry& e : listFolder(documentsDirectory())) EXPECT_EQ(e.name.find(".jpg"), std::string::npos) << e.name;
}

TEST_F(BoardImagesTest, TheListingTakesEveryNameHoldingJpgInThatCase) {
    createFolder(folder());
    for (const char* name : {"a.jpg", "b.jpg.txt", "C.JPG", "plan.pdf", "x.db"}) ASSERT_TRUE(writeBytesNow(file(name), {0}));
    createFolder(file("dir.jpg"));
    struct Road {
        // A pointer to the member function that opens the list, so one loop can put both lists
        // through the same checks.
        void (BoardImages::*open)();
        int id;
        const char* message;
    };
    for (const Road& road : {Road{&BoardImages::imglist, 131, "Please choose images to add to the plan"},
                             Road{&BoardImages::delimglist, 140, "Please choose play image to delete"}}) {
        SCOPED_TRACE(road.id);
        (app.board_images.*road.open)();
        const auto* list = h.dialogs.latestWithId(road.id);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->title, "Image");
        EXPECT_EQ(list->message, road.message);
        // The match is on the name alone and minds the case: b.jpg.txt and even the folder dir.jpg
        // are listed, C.JPG is not.
        EXPECT_EQ(list->rows, (std::vector<std::string>{"a.jpg", "b.jpg.txt", "dir.jpg"}));
        // An answer carries only a row number, so the kept names must match the shown rows one for
        // one.
        EXPECT_EQ(app.imgArrayList, list->rows);
        h.dialogs.dismiss();
    }
}

TEST_F(BoardImagesTest, WithNoPicturesBothListsOpenEmpty) {
    app.board_images.imglist();
    ASSERT_NE(h.dialogs.latestWithId(131), nullptr);
    EXPECT_TRUE(h.dialogs.latestWithId(131)->rows.empty());
    app.board_images.delimglist();
    ASSERT_NE(h.dialogs.latestWithId(140), nullptr);
    EXPECT_TRUE(h.dialogs.latestWithId(140)->rows.empty());
}

TEST_F(BoardImagesTest, ASavedPictureIsSharedAsItsPixelsAndABadOneGivesTheLoadToast) {
    save("Good");
    ASSERT_TRUE(writeBytesNow(file("Junk.jpg"), {'n', 'o', 'p', 'e'}));
    h.dialogs.clear();
    app.router.popontop(139, "1", "");  // Share > Image > Saved
    const auto* list = h.dialogs.latestWithId(131);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows, (std::vector<std::string>{"Good.jpg", "Junk.jpg"}));

    h.dialogs.answer(131, "0");
    h.drain();
    // A saved picture is shared decoded, through pictures(), while a picture shared right after
    // saving goes out as a file. The list must be opened again for the second choice, and the
    // undecodable file adds no share.
    ASSERT_EQ(h.share.pictures().size(), 1u);
    EXPECT_EQ(h.share.pictures()[0].image.width(), 502);
    EXPECT_EQ(h.share.pictures()[0].text, "");
    EXPECT_TRUE(h.share.files().empty());

    app.board_images.imglist();
    h.dialogs.answer(131, "1");
    h.drain();
    EXPECT_EQ(h.share.pictures().size(), 1u);
    EXPECT_EQ(h.dialogs.lastToast(), "Can not load image, possibly in cloud or bad file type, try another.");
}

TEST_F(BoardImagesTest, DeletingRemovesTheChosenFileAtOnceAndAGoneOneSaysNothing) {
    save("One");
    save("Two");
    app.board_images.delimglist();
    // Drops the toasts of the two saves, so the list of toasts can be compared exactly below. The
    // names in imgArrayList stay, and row 1 is Two.jpg.
    h.dialogs.clear();
    app.router.popontop(140, "1", "");
    EXPECT_FALSE(fileExists(file("Two.jpg")));
    EXPECT_TRUE(fileExists(file("One.jpg")));
    EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"Deleted"}));

    // The same row again, and a row past the list: nothing.
    app.router.popontop(140, "1", "");
    app.router.popontop(140, "7", "");
    EXPECT_EQ(h.dialogs.toasts().size(), 1u);
    EXPECT_TRUE(fileExists(file("One.jpg")));
}

}  // namespace
