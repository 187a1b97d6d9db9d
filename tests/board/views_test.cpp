// Views of the board and the playing area's backgrounds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/files/files.h"
#include "tests/support/app_harness.h"

using namespace tavlo;

namespace {

// Fixture for views and backgrounds. start() comes first, because the other helpers reach the app
// through the harness it builds. A test then changes the view or field, lets settle() finish the
// motion or tween_seconds() time it, and reads the outcome from the board, showing() or stored().
class ViewsTest : public ::testing::Test {
protected:
    // A field of the stored settings record; empty when nothing is stored.
    std::string stored(std::size_t field) {
        std::optional<std::string> record = h->app->settings.saved();
        if (!record) return {};
        std::vector<std::string> f = settings_fields(*record);
        // A field past the end reads as empty, just like a missing record, so callers cannot tell
        // the two apart.
        return field < f.size() ? f[field] : std::string();
    }
    SportsTavlo& start(int sport = 14, double width = 480, double height = 800) {
        h.reset();  // the old harness restores the environment it found
        // Assigning over a live harness would build the new one first and destroy the old one
        // after it, whose restoring would then undo the new one's setup. References from an
        // earlier start() are void after this.
        h = std::make_unique<AppHarness>(sport, width, height);
        return h->start();
    }
    // Lets every view tween and fade run to its end.
    void settle() {
        // drain() comes first, so that a fade it sets going still gets the whole second. That
        // covers the longest motion tested here: 0.3 s out plus 0.5 s in, or 0.6 s for a view.
        h->drain();
        h->advance(1.0);
    }
    // Creates the folder as well as naming it, so files can be written there before the app has
    // opened its list. Repeated calls are fine.
    std::string backgrounds() {
        std::string folder = h->app->views.backgrounds_folder();
        createFolder(folder);
        return folder;
    }
    // The height is called h2 because h is the harness.
    void writePicture(const std::string& name, int w, int h2) {
        Image picture(w, h2);
        picture.fill(0xFF336699);
        // A failed ASSERT ends only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(writeBytesNow(joinPath(backgrounds(), name), encodePng(picture)));
    }
    // Which of one, two, three and a custom background show.
    std::vector<bool> showing() {
        Views& v = h->app->views;
        // Null until a custom background has been loaded, which counts as not showing.
        DisplayObject* custom = v.custom_background();
        return {v.variant(0)->visible(), v.variant(1)->visible(), v.variant(2)->visible(),
                custom != nullptr && custom->visible()};
    }
    // How long the tween of `o` that runs now goes on, to the frame.
    double tween_seconds(const DisplayObject& o) {
        int frames = 0;
        // The cap of 600 frames, ten seconds, turns a tween that never ends into a failed
        // expectation instead of a hang.
        while (h->app->tweens.isTweening(o) && frames < 600) {
            h->advance(1.0 / 60);
            ++frames;
        }
        // The result comes in whole frames, which is why callers allow one and a half frames, 1.5
        // / 60, either way.
        return frames / 60.0;
    }
    std::unique_ptr<AppHarness> h;
};

TEST_F(ViewsTest, EveryViewTweenRunsSixTenthsOfASecondEasingOut) {
    SportsTavlo& app = start();
    // The entries capture app by reference, which holds because they all run on this one harness.
    const std::pair<const char*, std::function<void()>> views[] = {
        {"plus_zoom", [&] { app.views.plus_zoom(); }},
        {"minus_zoom", [&] { app.views.minus_zoom(); }},
        {"rotate_zone", [&] { app.views.rotate_zone(); }},
        {"expand_zone", [&] { app.views.expand_zone(); }},
        {"zoom_zone", [&] { app.views.zoom_zone(); }},
        {"half_zone", [&] { app.views.half_zone(); }},
        {"tap_zoom", [&] { app.touch.tap_zoom(Tap{}); }},
    };
    for (const auto& [name, view] : views) {
        view();
        // Timing a tween also runs it to its end, so each view starts from where the one before it
        // came to rest. 0.6 s is 36 frames.
        EXPECT_NEAR(tween_seconds(*app.myPlay), 0.6, 1.5 / 60) << name;
    }
    // Strong ease-out: most of the way at half time.
    app.views.expand_zone();
    settle();
    const double before = app.myPlay->scaleX();
    app.views.plus_zoom();
    h->advance(0.3);
    // plus_zoom goes from before to 1.2 * before, so dividing the gain by 0.2 * before gives the
    // share of the way covered. 0.3 s of 0.6 s is the curve's midpoint.
    EXPECT_NEAR((app.myPlay->scaleX() - before) / (0.2 * before), easeValue(Ease::StrongEaseOut, 0.5), 0.01);
}

TEST_F(ViewsTest, TheFieldFadesOutInThreeTenthsAndInInFiveTenths) {
    SportsTavlo& app = start();
    Container& area = *app.views.area_mc();
    app.views.slide_play_area(1);
    h->advance(0.1);
    // Circular ease-in-out: slow at first.
    EXPECT_NEAR(area.alpha(), 1 - easeValue(Ease::CircEaseInOut, 1.0 / 3), 0.02);
    // Starts at 6 because the 0.1 s already advanced is six frames of the same fade.
    int frames = 6;
    // The new variant becomes visible when the field has faded out, so its appearance marks the
    // end of the first fade and the start of the second, timed just below.
    while (!app.views.variant(1)->visible() && frames < 600) {
        h->advance(1.0 / 60);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 0.3, 1.5 / 60) << "fade out";
    EXPECT_NEAR(tween_seconds(area), 0.5, 1.5 / 60) << "fade in";
    EXPECT_DOUBLE_EQ(area.alpha(), 1);
}

TEST_F(ViewsTest, QuarterTurnsStepRoundAndAnOddAngleJoinsTheCycle) {
    SportsTavlo& app = start();
    // Three quarters round is held as -90, not 270, and the fifth turn shows that the cycle starts
    // again after 0.
    for (double expected : {90.0, 180.0, -90.0, 0.0, 90.0}) {
        app.views.rotate_zone();
        settle();
        EXPECT_NEAR(app.myPlay->rotation(), expected, 1e-9);
        // The pieces stand upright on the screen again.
        for (const char* name : {"b1", "r7"}) {
            // The piece's own turn and the board's must cancel out up to a full circle. The
            // remainder folds 360 to 0, so at 180 a piece passes with either 180 or -180.
            double onScreen = std::remainder(app.myPlayers->getChildByName(name)->rotation() + expected, 360.0);
            EXPECT_NEAR(onScreen, 0, 1e-9) << name << " at " << expected;
        }
    }
    const double scale = app.myPlay->scaleX();
    struct Case { double from, to; };
    // Positive angles go up to the next quarter, 37 to 90 and 135 to 180. The negative ones here
    // go straight to 0, even -170, which does not stop at -90.
    for (Case c : {Case{37, 90}, Case{135, 180}, Case{-30, 0}, Case{-170, 0}}) {
        app.myPlay->setRotation(c.from);
        app.views.rotate_zone();
        settle();
        EXPECT_NEAR(app.myPlay->rotation(), c.to, 1e-9) << c.from;
    }
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), scale) << "a turn keeps the zoom";
}

TEST_F(ViewsTest, ViewTableForWideAndTallStages) {
    // Expected rotation, scale, x, y and the pieces' turn from W, H and the toolbar unit w; NAN keeps the start value.
    struct View { double rotation, scale, x, y, pieces; };
    using Expect = View (*)(double W, double H, double w);
    struct Case {
        double W, H;
        void (Views::*op)();
        Expect expect;
    };
    // The orientation picks the formula. At 480x800 expand gives scale 1 about the middle, shifted
    // down by w / 2; at 800x480 it also gives scale 1 but lays the board on its side at -90. The
    // wide zoom and half rows divide by 480 - w, so their scales come out a little above 1.8 and
    // 1.2.
    const Case cases[] = {
        {480, 800, &Views::expand_zone, [](double W, double H, double w) { return View{0, W / 480, W / 2, H / 2 + w / 2, 0}; }},
        {800, 480, &Views::expand_zone, [](double W, double H, double) { return View{-90, H / 480, W / 2, H / 2, 90}; }},
        {480, 800, &Views::zoom_zone, [](double W, double, double) { return View{NAN, 1.8 * W / 480, NAN, NAN, NAN}; }},
        {800, 480, &Views::zoom_zone, [](double, double H, double w) { return View{NAN, 1.8 * H / (480 - w), NAN, NAN, NAN}; }},
        {480, 800, &Views::half_zone, [](double W, double H, double w) { return View{90, 1.4 * W / 480, 0, H / 2 + w / 2, -90}; }},
        {800, 480, &Views::half_zone, [](double W, double H, double w) { return View{180, 1.2 * H / (480 - w), W / 2, 0, 180}; }},
    };
    for (const Case& c : cases) {
        SportsTavlo& app = start(14, c.W, c.H);
        // With a unit of 0 the formulas would agree with ones that ignore the toolbar, and the
        // table would prove less.
        ASSERT_GT(app.toolbar_unit, 0);
        settle();  // a wide stage starts with the board turning to fit it
        // Leave the start view so that every named property has to move.
        app.myPlay->setRotation(45);
        app.myPlay->setScale(0.3);
        app.myPlay->setPosition(7, 9);
        DisplayObject& piece = *app.myPlayers->getChildByName("b2");
        // 33 is not among the expected turns, so a view that should turn the pieces cannot pass by
        // leaving them alone, and one that should not must keep it.
        piece.setRotation(33);
        (app.views.*c.op)();
        settle();
        const View v = c.expect(c.W, c.H, app.toolbar_unit);
        const std::string at = std::to_string(int(c.W)) + "x" + std::to_string(int(c.H));
        // NaN equals nothing, itself included, so the "keeps its value" entries need isnan() and
        // are then held against the start values set above.
        EXPECT_NEAR(app.myPlay->rotation(), std::isnan(v.rotation) ? 45 : v.rotation, 1e-9) << at;
        EXPECT_NEAR(app.myPlay->scaleX(), v.scale, 1e-9) << at;
        EXPECT_NEAR(app.myPlay->scaleY(), v.scale, 1e-9) << at;
        EXPECT_NEAR(app.myPlay->x(), std::isnan(v.x) ? 7 : v.x, 1e-9) << at;
        EXPECT_NEAR(app.myPlay->y(), std::isnan(v.y) ? 9 : v.y, 1e-9) << at;
        // Compared up to full circles: where the table says 180, a piece at -180 is just as
        // upright.
        EXPECT_NEAR(std::remainder(piece.rotation() - (std::isnan(v.pieces) ? 33 : v.pieces), 360.0), 0, 1e-9) << at;
    }
}

TEST_F(ViewsTest, SquareStageLeavesTheBoardForFitCloseAndHalf) {
    SportsTavlo& app = start(14, 600, 600);
    const double r = app.myPlay->rotation(), s = app.myPlay->scaleX(), x = app.myPlay->x(), y = app.myPlay->y();
    // At 600x600 neither the wide nor the tall rule applies, so these three views must not start a
    // tween at all, not even one towards the values the board already has.
    for (auto op : {&Views::expand_zone, &Views::zoom_zone, &Views::half_zone}) {
        (app.views.*op)();
        EXPECT_FALSE(app.tweens.isTweening(*app.myPlay));
    }
    settle();
    EXPECT_EQ(app.myPlay->rotation(), r);
    EXPECT_EQ(app.myPlay->scaleX(), s);
    EXPECT_EQ(app.myPlay->x(), x);
    EXPECT_EQ(app.myPlay->y(), y);
}

TEST_F(ViewsTest, ZoomMultipliesTheScaleReachedSoFar) {
    SportsTavlo& app = start();
    const double s0 = app.myPlay->scaleX();
    app.views.plus_zoom();
    settle();
    EXPECT_NEAR(app.myPlay->scaleX(), 1.2 * s0, 1e-9);
    app.views.minus_zoom();
    settle();
    // In and out are not inverse: 1.2 * 0.8 is 0.96, so a plus followed by a minus leaves the
    // board slightly smaller than it was.
    EXPECT_NEAR(app.myPlay->scaleX(), 0.96 * s0, 1e-9);
    // A second tap mid-tween starts from the unfinished scale.
    app.views.plus_zoom();
    h->advance(0.1);
    // The second tap aims at 1.2 times this unfinished scale, not at 1.2 times the first tap's
    // target, so quick taps gain less than patient ones.
    const double mid = app.myPlay->scaleX();
    app.views.plus_zoom();
    settle();
    EXPECT_NEAR(app.myPlay->scaleX(), 1.2 * mid, 1e-9);
    EXPECT_NEAR(app.myPlay->scaleY(), 1.2 * mid, 1e-9);
}

// Every way of zooming stops at 1/10 and 20 times the scale that fits the
// short side of the stage, in portrait and in landscape.
TEST_F(ViewsTest, ZoomStopsAtTheRangeOfTheFittedScale) {
    for (const auto& [w, hgt] : {std::pair{480.0, 800.0}, std::pair{1000.0, 600.0}}) {
        SCOPED_TRACE(w);
        SportsTavlo& app = start(14, w, hgt);
        // The short side over 480: 1 for 480x800, so the scale may run from 0.1 to 20, and 1.25
        // for 1000x600, so from 0.125 to 25.
        const double fitted = std::min(w, hgt) / 480;
        const std::pair<const char*, std::function<void()>> zooms[] = {
            {"plus_zoom", [&] { app.views.plus_zoom(); }},
            {"tap_zoom", [&] { app.touch.tap_zoom(Tap{}); }},
            {"pinch", [&] { app.touch.onGesture(TransformReport{.scale = 3}); }},
        };
        for (const auto& [name, zoom] : zooms) {
            // Each way of zooming starts again from the fitted scale; otherwise the later ones
            // would begin at the limit the first had reached.
            app.myPlay->setScale(fitted);
            // Forty rounds are more than enough: steps of 1.2 pass 20 at the 17th, 1.4 at the 9th
            // and 3 at the 3rd. The remaining rounds check that pushing against the limit does not
            // move it.
            for (int i = 0; i < 40; ++i) {
                zoom();
                settle();
            }
            EXPECT_NEAR(app.myPlay->scaleX(), Views::max_zoom * fitted, 1e-9) << name;
            EXPECT_NEAR(app.myPlay->scaleY(), Views::max_zoom * fitted, 1e-9) << name;
        }
        // Starts from the upper limit the last zoom left. Getting from 20 to 0.1 is a factor of
        // 200, which steps of 0.8 cover in 24 rounds.
        for (int i = 0; i < 40; ++i) {
            app.views.minus_zoom();
            settle();
        }
        EXPECT_NEAR(app.myPlay->scaleX(), Views::min_zoom * fitted, 1e-9);
        // A gesture report acts at once, without a tween, so nothing needs settling before the
        // check. Halving at the lower limit must change nothing.
        app.touch.onGesture(TransformReport{.scale = 0.5});
        EXPECT_NEAR(app.myPlay->scaleX(), Views::min_zoom * fitted, 1e-9);
    }
}

// --- backgrounds ---------------------------------------------------------------

TEST_F(ViewsTest, ListHasTheSportsRowsThenTheFolderEntries) {
    struct Case {
        int sport;
        std::string title;
        std::vector<std::string> rows;
    };
    // Each sport offers three built-in rows, and these take numbers 0 to 2 in slide_play_area();
    // entries from the folder follow from row 3 on.
    const Case cases[] = {
        {2, "Change court", {"Pro", "College", "High School"}},
        {1, "Change rink", {"Light", "Dark", "None"}},
        {5, "Change field", {"Green", "White", "None"}},
        {14, "Change field", {"Light", "Dark", "None"}},
    };
    for (const Case& c : cases) {
        SportsTavlo& app = start(c.sport);
        const std::string folder = app.views.backgrounds_folder();
        std::filesystem::remove_all(folder);  // start-up made it; the list makes it again
        app.views.area_menu();
        EXPECT_TRUE(isFolder(folder)) << "created when the list opens";
        const FakeDialogs::Shown* list = h->dialogs.latestWithId(107);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->title, c.title);
        EXPECT_EQ(list->message, "Select the background");
        EXPECT_EQ(list->rows, c.rows);
    }
    SportsTavlo& app = start();
    // Written out of order and of three kinds: the list must sort them by name, and it shows
    // folders and text files too, leaving it to the loading step to refuse them.
    writePicture("b.png", 4, 4);
    ASSERT_TRUE(createFolder(joinPath(backgrounds(), "a folder")));
    ASSERT_TRUE(writeBytesNow(joinPath(backgrounds(), "notes.txt"), Bytes{'h', 'i'}));
    app.views.area_menu();
    EXPECT_EQ(h->dialogs.latestWithId(107)->rows,
              (std::vector<std::string>{"Light", "Dark", "None", "a folder", "b.png", "notes.txt"}));
    // getfiles holds only the folder's entries, so row r of the list is getfiles[r - 3].
    EXPECT_EQ(app.getfiles, (std::vector<std::string>{"a folder", "b.png", "notes.txt"}));
}

TEST_F(ViewsTest, ChoosingABuiltInVariantFadesToItAndTheOneInUseDoesNothing) {
    SportsTavlo& app = start();
    Container& area = *app.views.area_mc();
    app.views.slide_play_area(0);
    // -1 is no row of the list, so it must be ignored just like the choice of the variant already
    // in use.
    app.views.slide_play_area(-1);
    EXPECT_FALSE(app.tweens.isTweening(area));
    EXPECT_EQ(app.selected_area, 0);

    app.views.slide_play_area(2);
    // The choice is taken over and stored as soon as it is made, while the old field is still
    // fading out.
    EXPECT_EQ(app.selected_area, 2);
    EXPECT_EQ(stored(11), "2");
    h->advance(0.3);
    // At 0.3 s the first fade has just ended, so this is the moment at which the field is fully
    // transparent.
    EXPECT_NEAR(area.alpha(), 0, 1e-9);
    settle();
    EXPECT_EQ(showing(), (std::vector<bool>{false, false, true, false}));
    EXPECT_DOUBLE_EQ(area.scaleX(), 1);
    EXPECT_DOUBLE_EQ(area.alpha(), 1);

    const std::optional<std::string> record = app.settings.saved();
    app.views.slide_play_area(2);
    EXPECT_FALSE(app.tweens.isTweening(area));
    // The whole record is compared, so a change in some other field would show as well.
    EXPECT_EQ(app.settings.saved(), record) << "no write";
}

TEST_F(ViewsTest, AQuickSecondChoiceStillEndsWithAFieldInFullView) {
    SportsTavlo& app = start();
    Container& area = *app.views.area_mc();
    app.views.slide_play_area(1);
    h->advance(0.1);
    // The selection is already 1 at this point, so going back to 0 counts as a real change. The
    // new fade must take over from the unfinished one without leaving the area dimmed or on the
    // wrong variant.
    app.views.slide_play_area(0);  // back before the first fade ended
    settle();
    EXPECT_EQ(showing(), (std::vector<bool>{true, false, false, false}));
    EXPECT_DOUBLE_EQ(area.alpha(), 1);
    EXPECT_DOUBLE_EQ(area.scaleX(), 1);
}

TEST_F(ViewsTest, ACustomBackgroundOfAnyProportionsFillsVariantOne) {
    for (int sport : {0, 1, 2, 3, 5, 9, 11, 14}) {
        SCOPED_TRACE(sport);
        SportsTavlo& app = start(sport);
        // Two extreme shapes, one tall and thin, one wide and flat. Both can fill the rectangle
        // only if width and height are scaled separately.
        writePicture("narrow.png", 7, 300);
        writePicture("wide.png", 500, 9);
        ASSERT_TRUE(writeBytesNow(joinPath(backgrounds(), "a photo.jpg"), encodeJpeg(Image(64, 48), 80)));
        // Fills getfiles, from which the rows beyond the built-in ones take their file, so it has
        // to run after the pictures are written.
        app.views.area_menu();
        Container& current = *app.views.current_area();
        const Rect one = app.views.variant(0)->getBounds(&current);
        // In the sorted order of the list, so that row - 3 finds the name that should have been
        // stored.
        const std::string names[] = {"a photo.jpg", "narrow.png", "wide.png"};
        for (int row : {3, 4, 5, 5}) {  // the one shown loads again too
            app.views.slide_play_area(row);
            settle();
            EXPECT_EQ(app.selected_area, 3);
            EXPECT_EQ(stored(11), "3");
            EXPECT_EQ(stored(17), names[row - 3]);
            // Three variants plus one picture: loading another must remove the one before it, or
            // old pictures would pile up in the field.
            ASSERT_EQ(current.numChildren(), 4) << "one custom background at a time";
            // Fetched again in each pass, since the previous object has been replaced.
            DisplayObject& custom = *app.views.custom_background();
            // Its corner where variant one's is, in every sport.
            EXPECT_NEAR(custom.x(), sport == 5 ? -1.1 : -14.45, 1e-9);
            // Position and bounds are checked apart: the x and y set on the object are fixed per
            // sport, while the bounds below also take in how far the picture was stretched.
            EXPECT_NEAR(custom.y(), sport == 5 ? 2.2 : 0, 1e-9);
            const Rect r = custom.getBounds(&current);
            EXPECT_NEAR(r.x, one.x, 1e-6);
            EXPECT_NEAR(r.y, one.y, 1e-6);
            EXPECT_NEAR(r.width, one.width, 1e-6);
            EXPECT_NEAR(r.height, one.height, 1e-6);
            EXPECT_EQ(showing(), (std::vector<bool>{false, false, false, true}));
            EXPECT_DOUBLE_EQ(app.views.area_mc()->alpha(), 1);
        }
        // A built-in choice only hides it.
        app.views.slide_play_area(1);
        settle();
        EXPECT_EQ(showing(), (std::vector<bool>{false, true, false, false}));
        // The hidden picture stays a child of the field, so the count remains four.
        EXPECT_EQ(current.numChildren(), 4);
    }
}

TEST_F(ViewsTest, EntriesThatAreNoPictureLeaveEverythingAsItWas) {
    SportsTavlo& app = start();
    ASSERT_TRUE(createFolder(joinPath(backgrounds(), "folder")));
    ASSERT_TRUE(writeBytesNow(joinPath(backgrounds(), "empty.png"), Bytes{}));
    ASSERT_TRUE(writeBytesNow(joinPath(backgrounds(), "text.jpg"), Bytes{'n', 'o', 'p', 'e'}));
    // Files that would hold the picture worker: a FIFO, a device, a sparse 100 MB file.
    ASSERT_EQ(mkfifo(joinPath(backgrounds(), "pipe.png").c_str(), 0600), 0);
    // Reading this link would never reach an end, since the device delivers zeros without limit.
    ASSERT_EQ(symlink("/dev/zero", joinPath(backgrounds(), "zero.png").c_str()), 0);
    writePicture("huge.png", 4, 4);
    // It begins as a valid picture, so its size alone sets it apart from one that loads.
    std::filesystem::resize_file(joinPath(backgrounds(), "huge.png"), 100'000'000);
    app.views.area_menu();
    // Six entries make rows 3 to 8 valid, so each row tried below leads to a real entry rather
    // than past the end of the list.
    ASSERT_EQ(app.getfiles.size(), 6u);
    for (int row : {3, 4, 5, 6, 7, 8}) {
        app.views.slide_play_area(row);
        settle();
        EXPECT_EQ(h->dialogs.lastToast(), "Can not load image, possibly in cloud or bad file type, try another.");
        EXPECT_EQ(app.selected_area, 0);
        // Only the three variants are there: a refused file must not leave an empty or half-built
        // custom background behind.
        EXPECT_EQ(app.views.current_area()->numChildren(), 3);
        EXPECT_EQ(showing(), (std::vector<bool>{true, false, false, false}));
        EXPECT_DOUBLE_EQ(app.views.area_mc()->alpha(), 1);
    }
}

TEST_F(ViewsTest, RestoreAtStart) {
    struct Case {
        int a;
        const char* file;  // written when `bytes` is not empty
        // Set, it puts a real 20x10 picture under the name. With only the next flag set, three
        // bytes that form no picture are written; with neither, the file does not exist.
        bool picture;
        bool bytes;
        std::vector<bool> showing;
        int selected;
        const char* toast;
    };
    const Case cases[] = {
        {1, "", false, false, {false, true, false, false}, 1, ""},
        {2, "", false, false, {false, false, true, false}, 2, ""},
        {3, "field.png", true, true, {false, false, false, true}, 3, ""},
        {3, "gone.png", false, false, {true, false, false, false}, 0, "Cannot load previous custom background"},
        {3, "null", false, false, {true, false, false, false}, 0, "Cannot load previous custom background"},
        // It exists but does not decode: back to the first variant too.
        {3, "broken.png", false, true, {true, false, false, false}, 0, "Cannot load previous custom background"},
    };
    for (const Case& c : cases) {
        SportsTavlo& app = start();
        if (c.picture) {
            writePicture(c.file, 20, 10);
        } else if (c.bytes) {
            ASSERT_TRUE(writeBytesNow(joinPath(backgrounds(), c.file), Bytes{1, 2, 3}));
        }
        // Takes the name directly, as a restore would from the settings, so the list need not have
        // been opened first.
        app.views.slide_play_area_file(c.a, c.file);
        settle();
        EXPECT_EQ(showing(), c.showing) << c.a << " " << c.file;
        EXPECT_EQ(app.selected_area, c.selected) << c.file;
        EXPECT_EQ(h->dialogs.lastToast(), c.toast) << c.file;
        EXPECT_DOUBLE_EQ(app.views.area_mc()->alpha(), 1);
        if (c.a == 3) {
            // A restore that fails also stores the fallback, "0" in place of "3", so the record
            // agrees with what is on show.
            EXPECT_EQ(stored(11), std::to_string(c.selected)) << c.file;
        }
    }
}

}  // namespace

namespace {

// Every sport draws its three variants, each its own picture over the same rectangle.
TEST(FieldVariants, EverySportDrawsThreeDifferentVariantsOnOneRectangle) {
    for (int sport : {0, 1, 2, 3, 5, 9, 11, 14}) {
        // Lives for one pass only, so each sport's harness is gone before the next is built.
        AppHarness h(sport);
        SportsTavlo& app = h.start();
        Container& current = *app.views.current_area();
        const Rect one = app.views.variant(0)->getBounds(&current);
        // Nothing drawn outside the rectangle that starts where a custom background goes.
        EXPECT_NEAR(one.x, sport == 5 ? -1.1 : -14.45, 1e-6) << sport;
        EXPECT_NEAR(one.y, sport == 5 ? 2.2 : 0, 1e-6) << sport;
        Image pictures[3];
        for (int a = 0; a < 3; ++a) {
            DisplayObject& v = *app.views.variant(a);
            const Rect r = v.getBounds(&current);
            EXPECT_NEAR(r.x, one.x, 1e-6) << sport << " variant " << a;
            EXPECT_NEAR(r.width, one.width, 1e-6) << sport << " variant " << a;
            EXPECT_NEAR(r.height, one.height, 1e-6) << sport << " variant " << a;
            // A tenth of the size is enough to tell the pictures apart and leaves a hundredth of
            // the pixels to draw and compare.
            const double k = 0.1;
            // The shift brings the rectangle's corner to pixel (0, 0): with one.x at -14.45,
            // -14.45 * 0.1 + 1.445 is 0. All three use variant one's rectangle, so their pixels
            // line up.
            pictures[a] = renderToImage(v, int(one.width * k), int(one.height * k),
                                        Matrix{k, 0, 0, k, -one.x * k, -one.y * k});
        }
        for (int a = 1; a < 3; ++a) {
            int differ = 0;
            for (int y = 0; y < pictures[0].height(); ++y)
                for (int x = 0; x < pictures[0].width(); ++x) differ += pictures[0].pixel(x, y) != pictures[a].pixel(x, y);
            // More than a quarter of the pixels must differ from the first variant, so a few
            // changed lines would not pass as a picture of its own.
            EXPECT_GT(differ, pictures[0].width() * pictures[0].height() / 4) << sport << " variant " << a;
        }
    }
}

}  // namespace
