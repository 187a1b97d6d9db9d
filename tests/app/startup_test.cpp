// Start-up: the layout's button scale, the permission flow, the sport folders,
// the two databases and the pieces layer once the board is laid out.
#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/sql/sql.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

TEST(Layout, ButtonScaleFromDensityAndResolution) {
    struct Case {
        double dpi;
        int width, height;
        double scale;
        bool hd;
    };
    const Case cases[] = {
        {160, 480, 800, 0.85 * 160 / 180 * 0.9, false},   // small, not HD: times 0.9
        {240, 480, 854, 1.0, false},                       // above 1, not HD: exactly 1
        {320, 720, 1280, 0.85 * 320 / 180, true},          // HD keeps it
        {160, 800, 1280, 0.85 * 160 / 180 + 0.3, true},    // large HD screen gets the addition
        {240, 600, 850, 1.0, false},                       // sum exactly 1450 is not HD
        {120, 600, 800, (0.85 * 120 / 180 + 0.3) * 0.9, false},  // large but not HD: addition, then times 0.9
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails the check.
        bool hd = !c.hd;
        double scale = layout_button_scale(c.dpi, c.width, c.height, &hd);
        SCOPED_TRACE(::testing::Message() << c.dpi << " dpi " << c.width << "x" << c.height);
        EXPECT_EQ(hd, c.hd);
        EXPECT_NEAR(scale, c.scale, 1e-9);
    }
}

// Start-up on screens whose button scale is not 1: the buttons, the panel and
// the menu take the scale, and the toolbar and the board are laid out by the
// scaled width of one toolbar button.
TEST(Layout, StartUpLaysOutByTheScaledButtons) {
    struct Case {
        double dpi;
        int width, height;
        double scale;
    };
    const Case cases[] = {
        {320, 720, 1280, 0.85 * 320 / 180},       // HD: 1.5111
        {160, 480, 800, 0.85 * 160 / 180 * 0.9},  // small: 0.68
    };
    const char* const buttons[] = {"marker_select", "move_select", "text_select", "doodle_select", "open_menu",
                                   "opt_menu",      "tool_hl",     "playbook_btn", "BG"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        AppHarness h(14, c.width, c.height);
        // The screen is set before the app exists, and construct() stops short of start-up, which
        // leaves room to measure the artwork unscaled.
        h.device.setScreen(c.dpi, c.width, c.height);
        SportsTavlo& app = h.construct();
        // The artwork's own sizes, before start-up scales them.
        const double button_w = app.color1->getChildByName("marker_select")->width();
        const double button_h = app.color1->getChildByName("move_select")->height();
        const double opt_w = app.color1->getChildByName("opt_menu")->width();
        const double panel_y = app.tab_sub->y();
        ASSERT_GT(button_w, 0);
        ASSERT_GT(panel_y, 0);
        h.start();
        h.advance(1);

        EXPECT_NEAR(app.button_scale, c.scale, 1e-9);
        std::vector<DisplayObject*> scaled{app.tab_sub, app.hcsettings_mc};
        for (const char* name : buttons) scaled.push_back(app.color1->getChildByName(name));
        for (DisplayObject* o : scaled) {
            EXPECT_NEAR(o->scaleX(), c.scale, 1e-9) << o->name();
            EXPECT_NEAR(o->scaleY(), c.scale, 1e-9) << o->name();
        }
        // The panel hangs from the lower edge of the toolbar, so its position has to follow the
        // scale, or a gap or an overlap would appear.
        EXPECT_NEAR(app.tab_sub->y(), panel_y * c.scale, 1e-9);

        const double w = button_w * c.scale, W = c.width, H = c.height;
        EXPECT_NEAR(app.toolbar_unit, w, 1e-9);
        auto x_of = [&](const char* name) { return app.color1->getChildByName(name)->x(); };
        EXPECT_NEAR(x_of("marker_select"), 0, 1e-9);
        EXPECT_NEAR(x_of("move_select"), w, 1e-9);
        EXPECT_NEAR(x_of("text_select"), 2 * w, 1e-9);
        EXPECT_NEAR(x_of("doodle_select"), 3 * w, 1e-9);
        EXPECT_NEAR(x_of("open_menu"), 4 * w, 1e-9);
        EXPECT_NEAR(x_of("tool_hl"), 0, 1e-9);
        // The right-hand group is placed from the stage's right edge: opt_menu ends at W and
        // playbook_btn stands one unit left of it. The menu starts at x = W, just outside the
        // stage, and below the toolbar.
        EXPECT_NEAR(x_of("opt_menu"), W - opt_w * c.scale, 1e-9);
        EXPECT_NEAR(x_of("playbook_btn"), W - opt_w * c.scale - w, 1e-9);
        EXPECT_NEAR(app.hcsettings_mc->x(), W, 1e-9);
        EXPECT_NEAR(app.hcsettings_mc->y(), button_h * c.scale, 1e-9);

        // The board takes its scale from the stage width, not from the buttons: 720 / 480 = 1.5 in
        // the first case and exactly 1 in the second, though the buttons there stand at 0.68. Half
        // a button of extra y moves it down from the middle.
        EXPECT_NEAR(app.myPlay->scaleX(), W / 480, 1e-9);
        EXPECT_NEAR(app.myPlay->x(), W / 2, 1e-9);
        EXPECT_NEAR(app.myPlay->y(), H / 2 + w / 2, 1e-9);
    }
}

// 64 children in the pieces layer are the mark, here and in the permission tests, that start-up
// ran through to laying out the board.
TEST(Permissions, ADesktopGoesStraightOn) {
    AppHarness h;
    SportsTavlo& app = h.start();
    EXPECT_TRUE(h.permissions.requests().empty());
    EXPECT_TRUE(h.dialogs.shown().empty());
    EXPECT_TRUE(isFolder(joinPath(joinPath(documentsDirectory(), "Ultimate Tavlo"), "backgrounds")));
    EXPECT_EQ(app.myPlayers->numChildren(), 64);
}

// h is built before the constructor body runs, so runtime permissions are already switched on when
// a test calls start(). laidOut() reads through h.app and therefore needs start() first.
class PermissionFlow : public ::testing::Test {
protected:
    PermissionFlow() { h.permissions.setHasRuntimePermissions(true); }
    bool laidOut() { return h.app->myPlayers->numChildren() == 64; }
    AppHarness h;
};

TEST_F(PermissionFlow, AlreadyGrantedStartsWithoutAsking) {
    for (const auto& name : SportsTavlo::permission_names()) h.permissions.setStatus(name, PermissionStatus::Authorised);
    h.start();
    EXPECT_TRUE(h.permissions.requests().empty());
    EXPECT_TRUE(laidOut());
}

TEST_F(PermissionFlow, AskedThenGrantedStartsAndLaterChangesAreIgnored) {
    h.start();
    ASSERT_EQ(h.permissions.requests().size(), 1u);
    // All the names go out in one request, and nothing is laid out until the answer has come
    // through the loop.
    EXPECT_EQ(h.permissions.requests()[0], SportsTavlo::permission_names());
    EXPECT_FALSE(laidOut());
    h.permissions.grant();
    h.drain();
    EXPECT_TRUE(laidOut());
    h.permissions.deny();  // after start-up nobody listens
    h.drain();
    // A denial that was still heard would open alert 10001, as in the test for a denied start.
    EXPECT_TRUE(h.dialogs.shown().empty());
}

TEST_F(PermissionFlow, ShouldExplainAsksAgainUntilExit) {
    h.start();
    h.permissions.answer(PermissionStatus::ShouldExplain);
    h.drain();
    const auto* alert = h.dialogs.latestWithId(10000);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Required permissions");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK", "Exit"}));

    h.dialogs.dismiss();  // a dismissal asks again
    h.drain();
    EXPECT_EQ(h.permissions.requests().size(), 2u);
    EXPECT_FALSE(h.loop.quitRequested());

    // The second request gets the same answer, which opens alert 10000 anew. Buttons are answered
    // by index counted from 0, so "1" is Exit and "0" would be OK.
    h.permissions.answer(PermissionStatus::ShouldExplain);
    h.drain();
    h.dialogs.answer(10000, "1");  // Exit
    h.drain();
    EXPECT_TRUE(h.loop.quitRequested());
    EXPECT_EQ(h.loop.exitCode(), 0);
}

TEST_F(PermissionFlow, DeniedEndsTheAppHoweverTheAlertCloses) {
    for (bool dismiss : {false, true}) {
        // Each round ends with the app asking to quit, so it needs a harness of its own, set up as
        // the fixture does.
        AppHarness run;
        run.permissions.setHasRuntimePermissions(true);
        run.start();
        run.permissions.deny();
        run.drain();
        ASSERT_TRUE(run.dialogs.isOpen(10001));
        EXPECT_EQ(run.dialogs.latestWithId(10001)->buttons, (std::vector<std::string>{"OK"}));
        if (dismiss) run.dialogs.dismiss();
        else run.dialogs.answer(10001, "0");
        run.drain();
        EXPECT_TRUE(run.loop.quitRequested()) << (dismiss ? "dismissed" : "OK");
        EXPECT_NE(run.app->myPlayers->numChildren(), 64);
    }
}

// The folder of sport 0 is filled before start-up, so creating the sport folders has to accept
// existing ones and leave their contents alone.
TEST(Folders, ExistingSportFoldersAreKept) {
    AppHarness h(0);
    const std::string folder = joinPath(documentsDirectory(), "Football Tavlo");
    createFolder(joinPath(folder, "backgrounds"));
    writeBytesNow(joinPath(joinPath(folder, "backgrounds"), "mine.png"), {1, 2, 3});
    h.start();
    EXPECT_TRUE(fileExists(joinPath(joinPath(folder, "backgrounds"), "mine.png")));
}

// Opens a connection of its own beside the app's. The answer is delivered while the loop drains,
// so the drain has to come before the return: the callback writes into the local vector by
// reference. The cast is unchecked, so loop must really be a ManualLoop.
std::vector<std::string> tablesIn(Loop& loop, const std::string& path) {
    std::vector<std::string> tables;
    SqlConnection db(loop);
    db.open(path);
    db.execute("SELECT name FROM sqlite_master WHERE type='table'", [&](const SqlResult& r) {
        for (const auto& row : r.rows) tables.push_back(sqlText(row.at("name")));
    });
    static_cast<ManualLoop&>(loop).drain();
    return tables;
}

TEST(Databases, BothFilesHoldTheTableAfterStart) {
    for (int sport : {14, 5}) {
        AppHarness h(sport);
        h.start();
        // Sport 5 keeps its formations in formations.db and sport 14 in formation23.db; plays go
        // to animations.db for both. The last check swaps the two names to show that the other
        // sport's file isn't created.
        const std::string formations = h.storagePath(sport == 5 ? "formations.db" : "formation23.db");
        for (const std::string& file : {formations, h.storagePath("animations.db")}) {
            auto tables = tablesIn(h.loop, file);
            EXPECT_NE(std::find(tables.begin(), tables.end(), "contacte"), tables.end()) << file;
        }
        EXPECT_FALSE(fileExists(h.storagePath(sport == 5 ? "formation23.db" : "formations.db")));
    }
}

// Two sports' builds on one storage folder: each lists only its own plays and
// formations and reads only its own settings.
TEST(Databases, EachSportKeepsItsOwnStorage) {
    AppHarness h(14);
    SportsTavlo& football = h.start();
    // conn3 reaches the stored plays and conn2 the stored formations, as the name lists read back
    // below show.
    football.conn3.execute(statements::insert, {{"@nume", std::string("Zone")}, {"@telefon", std::string("play")}});
    football.conn2.execute(statements::insert, {{"@nume", std::string("Wall")}, {"@telefon", std::string("form")}});
    football.isvibration = false;
    football.settings.updateFile();
    h.drain();
    h.app.reset();

    // Sport 14 comes last, so it also shows that starting sports 5 and 0 in between left its data
    // alone. Vibration is on unless saved otherwise, which is why only sport 14 reads false.
    for (int sport : {5, 0, 14}) {
        SCOPED_TRACE(sport);
        h.app = std::make_unique<SportsTavlo>(
            Services{h.loop, *h.stage, h.dialogs, h.device, h.permissions, h.share, h.encoder}, sport);
        h.stage->addChild(h.app->root);
        h.drain();
        const bool own = sport == 14;
        EXPECT_EQ(h.app->animation_name_array, own ? std::vector<std::string>{"Zone"} : std::vector<std::string>{});
        EXPECT_EQ(h.app->formation_name_array, own ? std::vector<std::string>{"Wall"} : std::vector<std::string>{});
        EXPECT_EQ(h.app->isvibration, !own);
        h.app.reset();
    }
}

TEST(Databases, ListsComeInNameOrderWithCapitalsFirst) {
    AppHarness h;
    {
        SqlConnection db(h.loop);
        db.open(h.storagePath("animations.db"));
        db.execute("CREATE TABLE contacte(id INTEGER PRIMARY KEY AUTOINCREMENT, nume TEXT, telefon TEXT)");
        // Inserted in this order the rows get ids 1, 2 and 3. Sorting compares character codes,
        // where 'B' (66) comes before 'a' (97), so the ids come back as 2, 3, 1. The three arrays
        // run in parallel: index 1 is apple in each.
        for (const char* name : {"zone", "Blitz", "apple"})
            db.execute("INSERT INTO contacte(nume, telefon)VALUES(@nume, @telefon)",
                       {{"@nume", std::string(name)}, {"@telefon", std::string("play of ") + name}});
        // Lets the inserts run before the connection goes out of scope and the app opens the file.
        h.drain();
    }
    SportsTavlo& app = h.start();
    EXPECT_EQ(app.animation_name_array, (std::vector<std::string>{"Blitz", "apple", "zone"}));
    EXPECT_EQ(app.animation_array[1], "play of apple");
    EXPECT_EQ(app.animation_arrayID, (std::vector<std::int64_t>{2, 3, 1}));
    EXPECT_TRUE(app.formation_name_array.empty());
}

TEST(Databases, AFileThatIsNoDatabaseLeavesItsListsEmpty) {
    AppHarness h;
    // A SQLite file with content must begin with a fixed header, which these 4096 equal bytes
    // lack, so the plays can't be read while the rest of start-up goes on.
    writeBytesNow(h.storagePath("animations.db"), Bytes(4096, 0x5A));
    SportsTavlo& app = h.start();
    EXPECT_TRUE(app.animation_name_array.empty());
    EXPECT_EQ(app.myPlayers->numChildren(), 64);  // the app runs on
    h.advance(0.5);
}

TEST(ExitQuestion, AsksWithAlert100) {
    AppHarness h;
    SportsTavlo& app = h.start();
    app.show_confirm_exit();
    const auto* alert = h.dialogs.latestWithId(100);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Exit");
    EXPECT_EQ(alert->message, "Are you sure you would like to exit and lose current?");
    // The order matters because answers are given by index: 0 is No and 1 is Yes.
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"No", "Yes"}));
}

}  // namespace
