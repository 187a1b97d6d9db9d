// Opening what other apps hand over: the play name, the order of the checks,
// the checks of a shared file's text, the one-keyframe formation, the file
// read, invocations before start-up, and the platform's reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "platform/content/content.h"
#include "platform/files/files.h"
#include "tests/support/app_harness.h"
#include "tests/support/comma_locale.h"

using namespace tavlo;

namespace {

// Hands paths, addresses and raw texts to the opening code and checks the toast, the play name and
// the board that follow. onInvoke takes the argument and sends databases to the import question,
// content addresses to read_content and plain paths to a background read; handle_external_list
// then checks and loads the text. Texts are made by the app's own sharing code from the live
// board, so tests move b1 afterwards to tell loaded values from leftovers. The app is not started
// by the constructor, so a test must call start() or construct() before any helper that uses
// h.app.
class OpeningTest : public ::testing::Test {
protected:
    explicit OpeningTest(int sport = 14) : h(sport) {}

    SportsTavlo& start() { return h.start(); }
    std::string folder() { return joinPath(documentsDirectory(), h.app->create_sport_folder); }
    std::string write(const std::string& name, const std::string& text) {
        createFolder(folder());
        const std::string path = joinPath(folder(), name);
        EXPECT_TRUE(writeBytesNow(path, Bytes(text.begin(), text.end())));
        return path;
    }
    // The first drain finishes a background read and starts the loading, advance(3) lets the timed
    // part run, and the second drain picks up whatever that part queued.
    void settle() {
        h.drain();
        h.advance(3);
        h.drain();
    }
    DisplayObject& b1() { return *h.app->myPlayers->getChildByName("b1"); }
    // A two-keyframe play of the board, b1 at x -100 then -50, as its file text.
    std::string two_keyframe_file() {
        // Works on the live board: each call adds two keyframes to the current play and leaves b1
        // at -50. The sport is appended as the fourth part after the header, the frames and the
        // objects, parted by '*'.
        SportsTavlo& app = *h.app;
        b1().setX(-100);
        app.keyframes.addframe();
        b1().setX(-50);
        app.keyframes.addframe();
        return app.sharing.share_current_animation() + "*" + std::to_string(app.sport);
    }
    // The file text with `pairs` pylons in place of its pylons part.
    static std::string with_pylons(const std::string& file, std::size_t pairs) {
        // Three pairs give "1,0,1,1,1,2"; the second number wraps at 400 to stay small. The pylons
        // lie between the first and second '~' after the second '*', so one pair turns
        // "h*f*x~old~1*14" into "h*f*x~1,0~1*14". The file must contain these separators, or the
        // last substr throws.
        std::string pylons;
        pylons.reserve(pairs * 8);
        for (std::size_t i = 0; i < pairs; ++i) pylons += (i ? ",1," : "1,") + std::to_string(i % 400);
        const std::size_t objects = file.find('*', file.find('*') + 1);
        const std::size_t from = file.find('~', objects) + 1;
        return file.substr(0, from) + pylons + file.substr(file.find('~', from));
    }
    std::string counter(const char* name) {
        auto* field = dynamic_cast<TextField*>(h.app->find(std::string("tab_sub/tabs/play_sub/") + name));
        return field ? field->text() : "<none>";
    }

    AppHarness h;
};

TEST(OpeningName, LastSegmentUpToTheFirstPointWithBlanksForEscapedSpaces) {
    const struct {
        const char* argument;
        const char* name;
    } cases[] = {
        {"/docs/My%20Corner%20Kick.v2.txt", "My Corner Kick"},
        {"content://provider/files/a%20b", "a b"},
        {"plain.txt", "plain"},
        {"/docs/a.b/no_point", "no_point"},
        {"/docs/%41%20%2x.txt", "%41 %2x"},  // only "%20" is decoded
        {"/docs/", ""},
    };
    // The last slash is looked for before the first point, so the point in the folder "a.b" cuts
    // nothing off and "no_point" stays whole.
    for (const auto& c : cases) EXPECT_EQ(Opening::name_from(c.argument), c.name) << c.argument;
}

TEST_F(OpeningTest, AddressesAndDatabasePathsGoTheirOwnWays) {
    SportsTavlo& app = start();
    int reads = 0;
    // Stands in for the platform's reader and counts its calls. A database address must be refused
    // by its text alone, with no read.
    app.opening.read_content = [&](const std::string&) { ++reads; return std::string(); };

    app.opening.onInvoke(std::vector<std::string>{});  // nothing handed over
    EXPECT_EQ(app.contentUri, "");

    app.opening.onInvoke("content://x/plays.db");
    EXPECT_EQ(h.dialogs.lastToast(), "Please copy the database to local storage before importing");
    EXPECT_EQ(reads, 0);
    EXPECT_FALSE(h.dialogs.isOpen(101));

    // A path holding ".db" anywhere is offered for import, even a play file.
    for (const std::string path : {"/docs/backup.db", "/docs/x.db.txt"}) {
        h.dialogs.clear();
        // A marker: the import road must leave the current play's name alone, although every other
        // argument sets it.
        app.current_animation_name = "kept";
        app.opening.onInvoke(path);
        EXPECT_EQ(app.contentUri, path);
        const auto* alert = h.dialogs.latestWithId(101);
        ASSERT_NE(alert, nullptr) << path;
        EXPECT_EQ(alert->title, "Import DB");
        EXPECT_EQ(app.current_animation_name, "kept");
        h.dialogs.dismiss();
    }
}

TEST_F(OpeningTest, AContentAddressIsReadAtOnceAndLoaded) {
    SportsTavlo& app = start();
    const std::string text = two_keyframe_file();
    // Moves b1 off both keyframe positions, so the -100 expected below can only come from the
    // loaded text.
    b1().setX(0);
    std::string asked;
    app.opening.read_content = [&](const std::string& address) { asked = address; return text; };
    app.opening.onInvoke("content://files/Set%20piece.txt");
    EXPECT_EQ(asked, "content://files/Set%20piece.txt");
    // Checked without a drain in between: the reader's text is loaded within onInvoke itself. Only
    // the board and the counters need settle().
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
    EXPECT_EQ(app.current_animation_name, "Set piece");
    EXPECT_EQ(app.total_keyframes, 2);
    settle();
    EXPECT_DOUBLE_EQ(b1().x(), -100);  // at keyframe 1
    EXPECT_EQ(counter("total"), "2");
}

TEST_F(OpeningTest, TextsThatAreRefusedLeaveThePiecesButClearTheLabels) {
    SportsTavlo& app = start();
    const std::string good = two_keyframe_file();
    // Cutting at the last '*' drops the sport, and cutting once more drops the objects. With "*14"
    // put behind the remaining two parts, 14 stands where the objects belong and there is no sport
    // part at all.
    const std::string without_sport = good.substr(0, good.rfind('*'));
    const std::string header_and_frames = without_sport.substr(0, without_sport.rfind('*'));
    // The toasts show the order of the checks. Three or four parts get as far as the sport, where
    // a missing or non-numeric one reads as 0 and differs from 14. Fewer or more parts are
    // incompatible before the sport is looked at; "a*b" would otherwise be reported as a wrong
    // sport.
    const struct {
        std::string text;
        const char* toast;
    } cases[] = {
        {without_sport + "*9", "Incorrect sport"},
        {without_sport + "*fourteen", "Incorrect sport"},  // not a number reads as 0
        {header_and_frames + "*14", "Incorrect sport"},    // a saved play without objects section
        {good + "*14", "File not compatible, try updating app"},  // five parts
        {with_pylons(good, PlayString::max_pylons + 1), "File not compatible, try updating app"},
        {"no star at all", "File not compatible, try updating app"},
        {"", "File not compatible, try updating app"},
        {"a*b", "File not compatible, try updating app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        b1().setPosition(77, 88);
        // One more label in every round: a count that is still 1 each time shows that refused
        // texts do not let the labels pile up.
        app.myText->addChild(std::make_shared<TextField>());
        app.opening.handle_external_list(c.text);
        settle();
        EXPECT_EQ(h.dialogs.lastToast(), c.toast);
        EXPECT_EQ(app.myText->numChildren(), 1);
        EXPECT_DOUBLE_EQ(b1().x(), 77);
        EXPECT_DOUBLE_EQ(b1().y(), 88);
        EXPECT_EQ(app.total_keyframes, 2);
    }
    // A sport part with a fraction is cut to a whole number.
    app.opening.handle_external_list(without_sport + "*14.9");
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
    // As many pylons as a file may hold are all placed.
    app.opening.handle_external_list(with_pylons(good, PlayString::max_pylons));
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
    EXPECT_EQ(app.pylonArray.size(), PlayString::max_pylons);
}

TEST_F(OpeningTest, BlanksAndLineBreaksAroundTheSportNumberAreNoPartOfIt) {
    SportsTavlo& app = start();
    const std::string good = two_keyframe_file();
    const std::string without_sport = good.substr(0, good.rfind('*'));
    // Covers Unix and Windows line ends, blanks on both sides and a tab. The sport is compared
    // with 14 only after these are cut away.
    for (const char* ending : {"14\n", "14\r\n", " 14 ", "\n14\n\n", "14\t"}) {
        SCOPED_TRACE(ending);
        h.dialogs.clear();
        app.opening.handle_external_list(without_sport + "*" + ending);
        EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
    }
    // From a file as an editor saves it.
    h.dialogs.clear();
    app.opening.onInvoke(write("edited.txt", good + "\n"));
    settle();
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
}

// What a board shows after a file is opened: layout, positions, scale and pylons.
struct BoardSeen {
    // x, y, scale and rotation belong to myPlay, the whole field; b1x and b1y are one piece on it,
    // and scale_num is the step set by scale_players.
    double x, y, scale, rotation, b1x, b1y;
    int scale_num;
    std::vector<std::pair<double, double>> pylons;
    // Compares every member exactly, doubles included, so a number that differs in its last digit
    // between the two locales counts as a different board.
    bool operator==(const BoardSeen&) const = default;
};

TEST_F(OpeningTest, APlayWithALayoutShowsTheSameBoardUnderACommaDecimalLocale) {
    SportsTavlo& app = start();
    app.istransform = true;
    app.isrotate = false;
    // Fractions where a comma locale reads differently, as the display tree writes them.
    b1().setPosition(-425.70000000000005, 104.85000000000001);
    app.pieces.scale_players(7);
    app.pieces.pylons_change(2);
    app.pylonArray[0]->setPosition(12, -3);
    app.pylonArray[1]->setPosition(-40, 55);
    app.keyframes.addframe();
    // Set after the keyframe was added, so the layout in the text comes from the field as it
    // stands when the play is shared.
    app.myPlay->setPosition(25.5, -30.25);
    app.myPlay->setScale(0.85);
    app.myPlay->setRotation(12.5);
    const std::string text = app.sharing.share_current_animation() + "*14\n";
    const std::string path = write("layout.txt", text);

    // Puts everything but the pylons to other values first, so a part the file fails to restore
    // shows. The two pylons stay on the board: the loading has to replace them, or four would be
    // seen.
    auto open = [&] {
        b1().setPosition(0, 0);
        app.pieces.scale_players(10);
        app.myPlay->setPosition(0, 0);
        app.myPlay->setScale(1);
        app.myPlay->setRotation(0);
        h.dialogs.clear();
        app.opening.onInvoke(path);
        settle();
        EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
        BoardSeen seen{app.myPlay->x(),  app.myPlay->y(), app.myPlay->scaleX(), app.myPlay->rotation(),
                       b1().x(),         b1().y(),        app.scale_num,        {}};
        for (DisplayObject* p : app.pylonArray) seen.pylons.emplace_back(p->x(), p->y());
        return seen;
    };
    const BoardSeen in_c = open();
    EXPECT_DOUBLE_EQ(in_c.scale, 0.85);
    EXPECT_DOUBLE_EQ(in_c.x, 25.5);
    EXPECT_DOUBLE_EQ(in_c.b1x, -425.70000000000005);
    EXPECT_EQ(in_c.scale_num, 7);
    EXPECT_EQ(in_c.pylons, (std::vector<std::pair<double, double>>{{12, -3}, {-40, 55}}));
    // Taken before the locale changes, as the reference for the text written under the comma
    // locale.
    const std::string written_in_c = app.sharing.share_current_animation();

    CommaLocale german;
    if (!german.active()) GTEST_SKIP() << "no comma-decimal locale: " << german.reason();
    // Proves that the locale is really in force: strtod stops at the point and returns 0. Without
    // this, the two comparisons below could pass under C and mean nothing.
    EXPECT_EQ(std::strtod("0.85", nullptr), 0) << "the locale reads numbers with a comma";
    EXPECT_EQ(open(), in_c);
    // And the play written there is the one written under C.
    EXPECT_EQ(app.sharing.share_current_animation(), written_in_c);
}

TEST_F(OpeningTest, FoldersFifosDevicesAndOversizedFilesAreRefusedWithoutBlocking) {
    SportsTavlo& app = start();
    createFolder(folder());
    const std::string fifo = joinPath(folder(), "pipe.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = joinPath(folder(), "big.txt");
    // Starts as a valid play, so its beginning would pass for a good file; its size of 100,000,000
    // bytes is what must get it refused.
    write("big.txt", two_keyframe_file());
    std::filesystem::resize_file(big, 100'000'000);  // sparse: no disk used
    const std::string sub = joinPath(folder(), "sub.txt");
    createFolder(sub);
    const struct {
        std::string argument;
        const char* name;
    } cases[] = {
        {fifo, "pipe"},
        {"file://" + fifo, "pipe"},
        {"/dev/zero", "zero"},
        {big, "big"},
        {sub, "sub"},
    };
    // One toast each, and the name is taken although nothing is loaded. The pipe is tried both as
    // a path and as a file address, since both must avoid waiting for a writer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        h.dialogs.clear();
        b1().setPosition(77, 88);
        app.opening.onInvoke(c.argument);
        settle();  // returns: the worker is not held by the file
        EXPECT_EQ(h.dialogs.toasts(), (std::vector<std::string>{"File not compatible, try updating app"}));
        EXPECT_EQ(app.current_animation_name, c.name);
        EXPECT_DOUBLE_EQ(b1().x(), 77);
    }
    // The worker still reads what comes next.
    h.dialogs.clear();
    app.opening.onInvoke(write("next.txt", two_keyframe_file()));
    settle();
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
}

// The same fixture for the build whose sport number is 0, the value a missing or unreadable sport
// part also reads as.
class OpeningSport0 : public OpeningTest {
protected:
    OpeningSport0() : OpeningTest(0) {}
};

TEST_F(OpeningSport0, ASavedPlayWithoutObjectsIsIncompatibleWhereTheMissingSportReadsAsTheBuilds) {
    SportsTavlo& app = start();
    // Three parts, so the sport is missing and reads as 0, which equals this build's own. The
    // sport check lets it through, and the missing objects have to be caught after it. Under sport
    // 14 the same kind of text ends as "Incorrect sport".
    app.opening.handle_external_list("10,a*1,2*0");
    EXPECT_EQ(h.dialogs.lastToast(), "File not compatible, try updating app");
}

TEST_F(OpeningTest, AOneKeyframeFileIsAFormationAndTheNextKeyframeIsTheFirst) {
    SportsTavlo& app = start();
    b1().setPosition(-150, 60);
    const std::string text = app.sharing.share_current_formation() + "*14";
    b1().setPosition(0, 0);
    app.opening.handle_external_list(text);
    settle();
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
    EXPECT_DOUBLE_EQ(b1().x(), -150);
    // The pieces are placed but no keyframe is kept: counters, frames and doodles stay at zero.
    // The addframe below must therefore give one keyframe, not two.
    EXPECT_EQ(app.total_keyframes, 0);
    EXPECT_EQ(app.keyframe_tracker, 0);
    EXPECT_TRUE(app.current_animation_array.empty());
    EXPECT_TRUE(app.ani_doodle_array.empty());
    EXPECT_EQ(counter("total"), "0");
    EXPECT_EQ(counter("current"), "0");

    app.keyframes.addframe();
    EXPECT_EQ(app.total_keyframes, 1);
    EXPECT_EQ(app.current_animation_array.size(), 1u);
    EXPECT_EQ(app.ani_doodle_array.size(), 1u);
}

TEST_F(OpeningTest, APathIsReadInTheBackgroundAndAFailedReadOnlyTakesTheName) {
    SportsTavlo& app = start();
    const std::string path = write("Long%20ball.final.txt", two_keyframe_file());
    b1().setX(0);
    h.dialogs.clear();
    app.opening.onInvoke(path);
    // Checked before settle(): the name is taken at once from the argument, with "%20" decoded,
    // while the file itself is opened under its literal name.
    EXPECT_EQ(app.current_animation_name, "Long ball");
    settle();
    EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
    EXPECT_DOUBLE_EQ(b1().x(), -100);

    // A file that cannot be found adds no toast at all, unlike a folder or a pipe, which are
    // reported as not compatible. The name and contentUri still change.
    const std::size_t toasts = h.dialogs.toasts().size();
    app.opening.onInvoke(joinPath(folder(), "missing.txt"));
    settle();
    EXPECT_EQ(h.dialogs.toasts().size(), toasts);
    EXPECT_EQ(app.current_animation_name, "missing");
    EXPECT_EQ(app.contentUri, joinPath(folder(), "missing.txt"));
}

TEST_F(OpeningTest, AnInvocationBeforeStartUpWaitsForTheBoard) {
    // Builds the app without starting it, so there is no board yet to load onto.
    SportsTavlo& app = h.construct();
    createFolder(joinPath(documentsDirectory(), app.create_sport_folder));
    const std::string path = joinPath(joinPath(documentsDirectory(), app.create_sport_folder), "early.txt");
    app.opening.onInvoke(path);
    h.drain();
    // Still empty after a full drain, so the invocation is being held back and is not merely slow.
    // start() then delivers it. The file is never written, so only the address and the name can be
    // checked.
    EXPECT_EQ(app.contentUri, "");
    start();
    EXPECT_EQ(app.contentUri, path);
    EXPECT_EQ(app.current_animation_name, "early");
}

TEST(ContentReader, FileUrlsAreReadOtherSchemesGiveNothing) {
    TempDirs dirs;
    const std::string path = joinPath(documentsDirectory(), "a b.txt");
    const std::string text = "10,a*1*x~~1*14";
    ASSERT_TRUE(writeBytesNow(path, Bytes(text.begin(), text.end())));
    std::string url = "file://" + path;
    // Encodes one blank per turn and ends because "%20" contains none. Blanks in the temporary
    // directory's own path are encoded as well.
    for (std::size_t at = url.find(' '); at != std::string::npos; at = url.find(' ')) url.replace(at, 1, "%20");
    EXPECT_EQ(readContent(url), text);
    // A missing file gives the same empty text as a scheme that is not read, so a caller cannot
    // tell the two apart by the result.
    EXPECT_EQ(readContent("file://" + joinPath(documentsDirectory(), "none.txt")), "");
    EXPECT_EQ(readContent("content://provider/a%20b.txt"), "");
    EXPECT_EQ(readContent("https://example.org/x.txt"), "");
    EXPECT_EQ(readContent(path), "");  // a bare path is no address
}

}  // namespace
