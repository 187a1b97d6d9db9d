// The settings record across restarts, the options dialog, rotation with the
// board's re-fit, and full screen.
#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/image/image.h"
#include "platform/store/store.h"
#include "tests/support/app_harness.h"
#include "tests/support/file_size_limit.h"

using namespace tavlo;

namespace {

const std::string first_record =
    "true,true,false,true,false,null,Blue,Red,false,true,en,0,false,false,false,false,false,null,"
    "false,false,false,false,false,false";

std::vector<std::string> fields(const std::string& record) { return settings_fields(record); }

// A record of the 24 fields with some of them replaced.
std::string record_with(std::map<int, std::string> changes) {
    std::vector<std::string> f = fields(first_record);
    for (const auto& [i, v] : changes) f[i] = v;
    std::string text = f[0];
    for (std::size_t i = 1; i < f.size(); ++i) text += "," + f[i];
    return text;
}

class SettingsTest : public ::testing::Test {
protected:
    // What an earlier run left in the store.
    void store(const std::string& record) {
        Store s(Settings::store_name, SportsTavlo::storage_folder(14));
        s.set(Settings::record_key, record);
    }
    std::string saved() const { return h.app->settings.saved().value_or("<none>"); }
    std::string field(int i) const { return fields(saved()).at(i); }
    // The app ends and starts again on the same storage.
    SportsTavlo& restart() {
        h.drain();
        h.app.reset();
        h.dialogs.clear();
        return h.start();
    }
    // Opens the options dialog and closes it with OK, one row changed.
    void set_option(std::size_t row, bool on) {
        h.app->settings.open_options_dialog();
        std::vector<bool> t = h.dialogs.latest(FakeDialogs::Kind::MultiSelect)->ticks;
        t.at(row) = on;
        h.dialogs.tick(0, t);
        h.drain();
    }
    std::vector<bool> ticks_now() {
        h.app->settings.open_options_dialog();
        std::vector<bool> t = h.dialogs.latest(FakeDialogs::Kind::MultiSelect)->ticks;
        h.dialogs.dismiss();
        h.drain();
        return t;
    }
    // The window takes a new size: the stage follows and the device reports it.
    void resize(int width, int height) {
        h.stage->setSize(width, height);
        h.device.setStageSize(width, height);
    }

    AppHarness h;
};

TEST_F(SettingsTest, FirstLaunchSavesTheDefaultsWithTheSystemLanguage) {
    h.device.setLanguageCode("fr_CA");
    SportsTavlo& app = h.start();
    EXPECT_EQ(app.mylang, "fr_CA");
    EXPECT_EQ(saved(), record_with({{10, "fr_CA"}}));
    ASSERT_EQ(fields(saved()).size(), Settings::field_count);

    // Rotation has been applied since: the next save names the orientation.
    set_option(0, true);
    EXPECT_EQ(field(5), "default");
}

TEST(SettingsSport5, FirstLaunchRecordHasBlackTeamsAndShowsThePlayLines) {
    AppHarness h(5);
    SportsTavlo& app = h.start();
    EXPECT_EQ(app.settings.saved().value_or(""), record_with({{6, "Black"}, {7, "Black"}}));
    for (const char* line : {"redline", "yellowline"}) {
        DisplayObject* l = app.myPlayers->getChildByName(line);
        ASSERT_NE(l, nullptr) << line;
        EXPECT_TRUE(l->visible()) << line;
    }
    EXPECT_TRUE(app.myPlayers->getChildByName("redline")->hasEventListener(EventType::MouseDown, &app.touch,
                                                                          &Touch::dragHandler));
    EXPECT_TRUE(app.myPlayers->getChildByName("yellowline")->hasEventListener(EventType::MouseDown, &app.touch,
                                                                             &Touch::dragHandler2));
}

TEST_F(SettingsTest, StoredRecordsAreReadRobustly) {
    struct Case {
        const char* what;
        std::string record;
        bool vibration, rotate, transform;
        std::string lang, team1;
        int area;
    };
    const Case cases[] = {
        {"only two fields", "false,false", false, false, false, "es", "Blue", 0},
        {"regional language kept", record_with({{10, "de_AT"}}), true, true, false, "de_AT", "Blue", 0},
        {"unknown words leave defaults", record_with({{0, "no"}, {1, "FALSE"}, {14, "yes"}}), true, true, false,
         "en", "Blue", 0},
        {"colour outside the nine", record_with({{6, "Pink"}, {7, "red"}}), true, true, false, "en", "Blue", 0},
        {"empty record", "", true, true, false, "es", "Blue", 0},
        {"variant out of range", record_with({{11, "7"}}), true, true, false, "en", "Blue", 0},
        {"variant and load layout", record_with({{11, "2"}, {14, "true"}}), true, true, true, "en", "Blue", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness run;
        run.device.setLanguageCode("es");
        {
            Store s(Settings::store_name, SportsTavlo::storage_folder(14));
            s.set(Settings::record_key, c.record);
        }
        SportsTavlo& app = run.start();
        EXPECT_EQ(app.isvibration, c.vibration);
        EXPECT_EQ(app.isrotate, c.rotate);
        EXPECT_EQ(app.istransform, c.transform);
        EXPECT_EQ(app.mylang, c.lang);
        EXPECT_EQ(app.team1_color_text, c.team1);
        EXPECT_EQ(app.team2_color_text, "Red");
        EXPECT_EQ(app.selected_area, c.area);
        // Whatever was read, the record is whole again and holds the state.
        const std::string now = app.settings.saved().value_or("");
        EXPECT_EQ(fields(now).size(), Settings::field_count) << now;
        EXPECT_EQ(fields(now)[10], c.lang);
        EXPECT_EQ(fields(now)[6], c.team1);
    }
}

TEST_F(SettingsTest, AudioRecordingIsOffAgainAfterARestart) {
    h.start();
    set_option(6, true);  // Record audio with video
    EXPECT_TRUE(h.app->recordAudio);
    EXPECT_EQ(field(22), "true");
    SportsTavlo& app = restart();
    EXPECT_FALSE(app.recordAudio);
    EXPECT_FALSE(ticks_now()[6]);
}

TEST_F(SettingsTest, LoadPlayLayoutSurvivesTwoRestartsUntouched) {
    store(record_with({{14, "true"}}));
    h.start();
    restart();
    SportsTavlo& app = restart();
    EXPECT_TRUE(app.istransform);
    EXPECT_EQ(field(14), "true");
}

TEST_F(SettingsTest, CustomBackgroundSurvivesRestartsWhileOtherOptionsChange) {
    h.start();
    const std::string folder = joinPath(joinPath(documentsDirectory(), "Ultimate Tavlo"), "backgrounds");
    Image picture(40, 20);
    ASSERT_TRUE(writeBytesNow(joinPath(folder, "my, pitch.png"), encodePng(picture)));
    // As a chosen custom background leaves it; the name holds the record's separator.
    h.app->selected_area = 3;
    h.app->settings.updateFile(std::string("my, pitch.png"));
    EXPECT_EQ(field(17), "my, pitch.png");

    for (int run = 0; run < 2; ++run) {
        SportsTavlo& app = restart();
        h.drain();
        h.advance(1);  // loaded, then faded in
        EXPECT_EQ(app.selected_area, 3);
        auto* area = dynamic_cast<Container*>(&h.at("myPlay/area_mc/current_area"));
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->numChildren(), 4);  // the custom background, shown
        EXPECT_TRUE(area->getChildAt(3)->visible());
        EXPECT_FALSE(area->getChildAt(0)->visible());
        EXPECT_EQ(field(11), "3");
        EXPECT_EQ(field(17), "my, pitch.png");
        set_option(0, run == 0 ? false : true);  // Vibration changes between the runs
        EXPECT_EQ(field(17), "my, pitch.png");
        EXPECT_EQ(fields(saved()).size(), Settings::field_count);
    }
}

TEST_F(SettingsTest, ASaveBeforeStartUpKeepsTheStoredRecord) {
    const std::string before = record_with({{0, "false"}, {16, "true"}});
    store(before);
    SportsTavlo& app = h.construct();
    app.isvibration = true;
    app.settings.updateFile();
    EXPECT_EQ(Store(Settings::store_name, SportsTavlo::storage_folder(14)).get(Settings::record_key).value_or(""), before);
    h.start();
    EXPECT_FALSE(app.isvibration);
    EXPECT_TRUE(app.isdrawmove);
}

// A disk that is full when an option changes: the coach hears once that the
// settings are not saved, the file on the disk stays whole, the options stay
// as chosen, and the first change once there is room writes them all.
TEST_F(SettingsTest, ARecordThatCannotBeWrittenIsToldOnceAndWrittenAtTheNextChange) {
    SportsTavlo& app = h.start();
    h.drain();
    const std::string file = h.storagePath("application-name.store");
    const auto before = readBytesNow(file);
    ASSERT_TRUE(before);
    {
        FileSizeLimit full(16);
        set_option(0, false);  // Vibration
        EXPECT_EQ(h.dialogs.failureMessage(), "The settings could not be saved");
        h.dialogs.answer(1000, "0");
        set_option(3, false);  // a second change: no second alert
        EXPECT_EQ(h.dialogs.failureMessage(), "");
    }
    EXPECT_EQ(readBytesNow(file), before);
    EXPECT_FALSE(app.isvibration);
    set_option(4, true);
    h.drain();
    EXPECT_EQ(h.dialogs.failureMessage(), "");
    Store reread(Settings::store_name, app.storage_folder());
    EXPECT_EQ(reread.get(Settings::record_key).value_or(""), app.settings.record());
    EXPECT_EQ(fields(*reread.get(Settings::record_key))[0], "false");
}

// A record file that is not what the store writes is kept aside, and the
// program starts on defaults.
TEST_F(SettingsTest, ARecordFileThatCannotBeReadIsKeptAside) {
    const std::string file = h.storagePath("application-name.store");
    for (const std::string& broken : {std::string("{\"savedValue\": \"false,fal"), std::string(), std::string("[1, 2]")}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(writeBytesNow(file, Bytes(broken.begin(), broken.end())));
        SportsTavlo& app = restart();
        h.drain();
        EXPECT_TRUE(app.isvibration);
        EXPECT_EQ(readBytesNow(file + ".bad"), Bytes(broken.begin(), broken.end()));
        EXPECT_EQ(Store(Settings::store_name, app.storage_folder()).get(Settings::record_key), first_record);
    }
}

TEST(SettingsFields, AFileNameWithCommasStaysInField17) {
    std::string record = record_with({{11, "3"}, {17, "a,b,,c.png"}, {23, "true"}});
    auto f = settings_fields(record);
    ASSERT_EQ(f.size(), Settings::field_count);
    EXPECT_EQ(f[17], "a,b,,c.png");
    EXPECT_EQ(f[18], "false");
    EXPECT_EQ(f[23], "true");
    EXPECT_EQ(settings_fields("false,false"), (std::vector<std::string>{"false", "false"}));
}

TEST(OptionsDialog, RowsOfEachSportTickedByTheirOptions) {
    const std::vector<std::string> common{"Vibration",
                                          "Rotation",
                                          "Fullscreen",
                                          "Load play layout",
                                          "Draw and move players",
                                          "Hide text/draw during animation",
                                          "Record audio with video",
                                          "Add note to plan"};
    struct Case {
        int sport;
        std::vector<std::string> extra;
        std::vector<bool> extraTicks;
    };
    const Case cases[] = {
        {14, {}, {}},
        {2, {"Coverage area"}, {false}},
        {5, {"Play lines", "Triangle players", "Snap to grid", "Rotate player letters"}, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sport);
        AppHarness h(c.sport);
        SportsTavlo& app = h.start();
        app.settings.open_options_dialog();
        const auto* d = h.dialogs.latest(FakeDialogs::Kind::MultiSelect);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->title, "Options");
        EXPECT_EQ(d->buttons, (std::vector<std::string>{"OK"}));
        std::vector<std::string> rows = common;
        rows.insert(rows.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(d->rows, rows);
        std::vector<bool> ticks{true, true, false, false, false, false, false, false};
        ticks.insert(ticks.end(), c.extraTicks.begin(), c.extraTicks.end());
        EXPECT_EQ(d->ticks, ticks);

        // Every row flipped, then a restart reads them back (audio apart).
        std::vector<bool> flipped;
        for (bool t : ticks) flipped.push_back(!t);
        h.dialogs.tick(0, flipped);
        h.drain();
        EXPECT_EQ(app.isvibration, false);
        EXPECT_TRUE(app.isfullscreen);
        EXPECT_TRUE(h.device.isFullScreen());
        std::string rec = app.settings.saved().value_or("");
        h.app.reset();
        h.dialogs.clear();
        SportsTavlo& again = h.start();
        // Read back as saved, except that audio recording starts off and
        // Rotation is not yet applied when start-up saves.
        std::vector<std::string> back = fields(rec);
        back[5] = "null";
        back[22] = "false";
        EXPECT_EQ(fields(again.settings.saved().value_or("")), back);
        std::vector<bool> expected = flipped;
        expected[6] = false;  // audio recording starts off
        again.settings.open_options_dialog();
        EXPECT_EQ(h.dialogs.latest(FakeDialogs::Kind::MultiSelect)->ticks, expected);
        h.dialogs.dismiss();
        h.drain();
        EXPECT_EQ(h.device.isFullScreen(), true);
        EXPECT_EQ(again.iscoverage, c.sport == 2);
        EXPECT_EQ(again.isplaylines, c.sport != 5);
        EXPECT_EQ(again.istriangle || again.issnap || again.isfbrotate, c.sport == 5);
    }
}

TEST_F(SettingsTest, DismissingTheOptionsChangesNothingButSaves) {
    SportsTavlo& app = h.start();
    const std::string before = saved();
    app.settings.open_options_dialog();
    h.dialogs.dismiss();
    h.drain();
    EXPECT_TRUE(app.isvibration);
    EXPECT_TRUE(app.isrotate);
    EXPECT_EQ(record_with({{5, "default"}}), saved());
    EXPECT_NE(before, saved());
}

TEST_F(SettingsTest, DrawAndMoveTakesEffectOnlyInThePlayersAndDrawTools) {
    struct Case {
        const char* what;
        int tool;
        bool tick;
        bool drawing, pieces;  // the drawing layer and the pieces take input
    };
    const Case cases[] = {
        {"players tool, on", 2, true, true, true},   {"draw tool, on", 4, true, true, true},
        {"players tool, off", 2, false, false, true}, {"draw tool, off", 4, false, true, false},
        {"area tool, on", 1, true, false, false},     {"text tool, on", 3, true, false, false},
    };
    SportsTavlo& app = h.start();
    void (Toolbar::*select[])() = {nullptr, &Toolbar::change_transition, &Toolbar::change_move, &Toolbar::change_text,
                                   &Toolbar::change_scribble};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.isdrawmove = !c.tick;
        (app.toolbar.*select[c.tool])();
        set_option(4, c.tick);
        EXPECT_EQ(app.isdrawmove, c.tick);
        EXPECT_EQ(app.myTavlo->mouseEnabled(), c.drawing);
        EXPECT_EQ(app.doodle_on, c.drawing);
        EXPECT_EQ(app.myPlayers->mouseChildren(), c.pieces);
        EXPECT_EQ(app.play_on, c.pieces);
        EXPECT_EQ(field(16), c.tick ? "true" : "false");
        EXPECT_TRUE(h.dialogs.toasts().empty());
    }
    // Ticked in the text tool, it shows once the players tool is chosen.
    app.toolbar.change_move();
    EXPECT_TRUE(app.myTavlo->mouseEnabled());
    EXPECT_TRUE(app.play_on && app.doodle_on);
}

TEST_F(SettingsTest, TurningTheStageRefitsTheBoardWithRotationOn) {
    SportsTavlo& app = h.start();
    ASSERT_TRUE(h.device.hasAccelerometerListener());
    EXPECT_TRUE(h.device.autoOrients());
    const double w = app.toolbar_unit;

    resize(800, 480);
    EXPECT_TRUE(app.land_scape);
    h.advance(0.3);
    EXPECT_GT(app.myPlay->rotation(), -90);  // still turning
    h.advance(0.4);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), -90);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), 1);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleY(), 1);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), 400);
    EXPECT_DOUBLE_EQ(app.myPlay->y(), 240);
    // The right-edge items follow the new width.
    DisplayObject& opt = h.at("color1/opt_menu");
    EXPECT_DOUBLE_EQ(app.hcsettings_mc->x(), 800);
    EXPECT_DOUBLE_EQ(opt.x(), 800 - opt.width());
    EXPECT_DOUBLE_EQ(h.at("color1/playbook_btn").x(), opt.x() - w);

    resize(800, 800);  // square: the board keeps its turn
    h.advance(1);
    EXPECT_TRUE(app.land_scape);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), -90);

    resize(600, 1000);
    EXPECT_FALSE(app.land_scape);
    h.advance(0.7);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), 0);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), 600.0 / 480);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), 300);
    EXPECT_DOUBLE_EQ(app.myPlay->y(), 500 + w / 2);
    EXPECT_DOUBLE_EQ(app.hcsettings_mc->x(), 600);
}

TEST_F(SettingsTest, RotationOffKeepsTheTurnButFitsEverySize) {
    SportsTavlo& app = h.start();
    resize(800, 480);
    h.advance(1);
    set_option(1, false);
    EXPECT_FALSE(h.device.autoOrients());
    EXPECT_EQ(h.device.orientationRequests().back(), "rotatedRight");  // stays in landscape
    EXPECT_EQ(field(1), "false");
    EXPECT_EQ(field(5), "rotatedRight");

    resize(480, 800);  // a desktop window made tall: the board keeps its turn, fitted anew
    h.advance(1);
    EXPECT_TRUE(app.land_scape);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), -90);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), 1);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), 240);
    EXPECT_DOUBLE_EQ(app.myPlay->y(), 400);
    EXPECT_DOUBLE_EQ(app.hcsettings_mc->x(), 480);

    set_option(1, true);  // on again: turns to the present shape at once
    EXPECT_TRUE(h.device.autoOrients());
    EXPECT_EQ(h.device.aspectRatio(), AspectRatio::Any);
    h.advance(1);
    EXPECT_FALSE(app.land_scape);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), 0);
}

// A desktop window resized step by step: after each step the board is fitted
// from the stage's short side and centred (half a toolbar unit lower in
// portrait), turned with the shape while Rotation is on and keeping its turn
// while it is off.
TEST_F(SettingsTest, TheBoardFitsTheWindowAtEverySize) {
    struct Step {
        int width, height;
        double rotation;  // after the step
        bool landscape;
    };
    const std::vector<Step> rotating = {{400, 300, -90, true},   {1280, 1024, -90, true}, {300, 1000, 0, false},
                                        {529, 942, 0, false},    {700, 700, 0, false},    {900, 700, -90, true},
                                        {700, 700, -90, true}};
    const std::vector<Step> fixed = {{400, 300, 0, false},  {1280, 1024, 0, false}, {300, 1000, 0, false},
                                     {529, 942, 0, false}, {700, 700, 0, false}};
    for (bool rotation : {true, false}) {
        SCOPED_TRACE(rotation ? "Rotation on" : "Rotation off");
        if (h.app) restart();
        else h.start();
        SportsTavlo& app = *h.app;
        if (!rotation) set_option(1, false);
        const double w = app.toolbar_unit;
        for (const Step& step : rotation ? rotating : fixed) {
            SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
            resize(step.width, step.height);
            h.advance(0.7);
            EXPECT_EQ(app.land_scape, step.landscape);
            EXPECT_DOUBLE_EQ(app.myPlay->rotation(), step.rotation);
            EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), std::min(step.width, step.height) / 480.0);
            EXPECT_DOUBLE_EQ(app.myPlay->scaleY(), std::min(step.width, step.height) / 480.0);
            EXPECT_DOUBLE_EQ(app.myPlay->x(), step.width / 2.0);
            EXPECT_DOUBLE_EQ(app.myPlay->y(), step.height / 2.0 + (step.landscape ? 0 : w / 2));
            EXPECT_DOUBLE_EQ(app.hcsettings_mc->x(), step.width);
        }
    }
}

// A phone's sensor reports all the time; only a change of the stage's size
// fits the board again, so a zoom survives the readings in between.
TEST_F(SettingsTest, ReadingsWithoutAChangeOfSizeKeepTheView) {
    SportsTavlo& app = h.start();
    app.views.plus_zoom();
    h.advance(1);
    const double zoomed = app.myPlay->scaleX();
    ASSERT_GT(zoomed, 1);
    for (int i = 0; i < 5; ++i) h.device.fireAccelerometer({0.1 * i, 0.98, 0.1});
    h.advance(1);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), zoomed);
}

// Below this size the toolbar's right-hand buttons would cover the tools and
// the options menu would run off the window.
TEST_F(SettingsTest, TheWindowKeepsRoomForTheToolbarAndTheMenu) {
    SportsTavlo& app = h.start();
    const auto [width, height] = h.device.minimumSize();
    const double w = app.toolbar_unit;
    EXPECT_GE(width, 7 * w);
    EXPECT_LT(width, 7 * w + 1);
    const Rect card = app.hcsettings_mc->getChildByName("language_btn")->getBounds(h.stage.get());
    EXPECT_GE(height, card.bottom());
    EXPECT_LE(height, h.stage->stageHeight());
    resize(width, height);
    h.advance(1);
    const Rect tools = h.at("color1/open_menu").getBounds(h.stage.get());
    const Rect playbook = h.at("color1/playbook_btn").getBounds(h.stage.get());
    EXPECT_LE(tools.right(), playbook.x + 1e-9);
}

TEST_F(SettingsTest, StoredRotationOffAndFullscreenApplyAtStart) {
    store(record_with({{1, "false"}, {2, "true"}}));
    SportsTavlo& app = h.start();
    EXPECT_FALSE(app.isrotate);
    EXPECT_FALSE(h.device.autoOrients());
    resize(800, 480);
    h.advance(1);
    EXPECT_FALSE(app.land_scape);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), 0);
    EXPECT_TRUE(app.isfullscreen);
    EXPECT_TRUE(h.device.isFullScreen());
}

}  // namespace
