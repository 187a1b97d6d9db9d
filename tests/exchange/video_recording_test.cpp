// Recording the play as a video, against the encoder double: what the encoder
// is asked and when, the screen before, during and after, the file in the
// sport folder, the share, and the way out when the encoder fails or hangs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/files/files.h"
#include "tests/support/app_harness.h"
#include "tests/support/fake_audio.h"
#include "tests/support/video_file.h"

using namespace tavlo;

namespace {

using Calls = std::vector<std::string>;

class VideoRecordingTest : public ::testing::Test {
protected:
    VideoRecordingTest() : app(h.start()) {
        // Like the desktop window, the stage turns when a shape is asked for.
        h.device.onShapeWanted = [this](bool landscape) {
            const double w = h.stage->stageWidth(), ht = h.stage->stageHeight();
            if ((w > ht) == landscape) return;
            h.stage->setSize(ht, w);
            h.device.setStageSize(static_cast<int>(ht), static_cast<int>(w));
        };
        app.toolbar.change_move();
        h.advance(0.5);
    }

    DisplayObject& piece(const std::string& name) { return *app.myPlayers->getChildByName(name); }
    // Keyframe k puts b1 at x = 100 k.
    void addFrames(int n) {
        for (int k = 1; k <= n; ++k) {
            piece("b1").setX(100 * k);
            app.keyframes.addframe();
        }
        piece("b1").setX(-50);
    }
    void pressRecord() {
        DisplayObject& button = h.at("tab_sub/tabs/play_sub/record_btn");
        Rect r = button.getBounds(h.stage.get());
        h.tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The record button, OK in dialog 137 with `name`, and time for the play
    // of `seconds` and the copy.
    void record(const std::string& name, double seconds = 3.1) {
        pressRecord();
        h.dialogs.answer(137, "1", name);
        h.advance(seconds + 0.5);
        h.drain();
    }
    bool chromeShown() const { return app.color1->visible() && app.tab_sub->visible() && app.hcsettings_mc->visible(); }
    bool chromeHidden() const {
        return !app.color1->visible() && !app.tab_sub->visible() && !app.hcsettings_mc->visible();
    }
    std::string folder() const { return joinPath(documentsDirectory(), app.create_sport_folder); }
    std::vector<std::string> videosInFolder() const {
        std::vector<std::string> names;
        for (const FolderEntry& e : listFolder(folder()))
            if (e.name.find(".mp4") != std::string::npos) names.push_back(e.name);
        return names;
    }
    // The screen as a recording leaves it, whichever way it ended.
    void expectScreenBack() {
        EXPECT_TRUE(chromeShown());
        EXPECT_TRUE(app.myPlay->mouseEnabled());
        EXPECT_TRUE(app.myPlay->mouseChildren());
        EXPECT_DOUBLE_EQ(h.loop.frameRate(), 60);
        EXPECT_FALSE(h.loop.fixedStep());
        EXPECT_FALSE(h.encoder.hasStatusListener());
        EXPECT_FALSE(app.isrecord);
    }

    void stopUnderARecording(const std::function<void()>& stop);

    AppHarness h;
    SportsTavlo& app;
};

TEST_F(VideoRecordingTest, RecordsEveryFrameFromTheEndOfTheResetToTheLastKeyframe) {
    addFrames(3);
    app.current_animation_name = "Clip";
    pressRecord();
    EXPECT_EQ(h.device.aspectRatio(), AspectRatio::Landscape);
    EXPECT_FALSE(h.device.autoOrients());
    EXPECT_GT(h.stage->stageWidth(), h.stage->stageHeight());
    EXPECT_TRUE(chromeHidden());
    const auto* asked = h.dialogs.latestWithId(137);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->title, "Warning");
    EXPECT_EQ(asked->prefill, "Clip");
    EXPECT_EQ(asked->buttons, (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_TRUE(h.encoder.calls().empty());

    h.dialogs.answer(137, "1", "Clip");
    h.loop.runPending();
    // The board at once in landscape, untouchable, at 30 frames a second.
    const double width = h.stage->stageWidth(), height = h.stage->stageHeight();
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), -90);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), height / 480);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleY(), height / 480);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), width / 2);
    EXPECT_DOUBLE_EQ(app.myPlay->y(), height / 2);
    EXPECT_DOUBLE_EQ(piece("b1").rotation(), 90);
    EXPECT_TRUE(app.isrecord);
    EXPECT_DOUBLE_EQ(h.loop.frameRate(), 30);
    EXPECT_TRUE(h.loop.fixedStep());
    EXPECT_FALSE(app.myPlay->mouseEnabled());
    EXPECT_NE(h.stage->objectUnderPoint(width / 2, height / 2), &piece("b1"));
    EXPECT_TRUE(app.has_played) << "ready and started came: the play runs";
    EXPECT_EQ(h.encoder.calls(), (Calls{"load", "start 30 silent"}));

    std::vector<double> shown;  // b1's x in each picture
    h.encoder.onCapture = [&] { shown.push_back(piece("b1").x()); };
    const double started = h.loop.now();
    h.advance(3.1);
    EXPECT_FALSE(app.has_played);
    EXPECT_EQ(h.encoder.calls(), (Calls{"load", "start 30 silent", "capture 90", "finish"}));
    // The first picture is the first frame after the 0.1-second reset.
    ASSERT_FALSE(h.encoder.captureTimes().empty());
    EXPECT_NEAR(h.encoder.captureTimes().front() - started, 0.1 + 1.0 / 30, 0.5 / 30);
    EXPECT_NEAR(h.encoder.captureTimes().back() - started, 3.1, 0.5 / 30);
    // Each picture shows the board as its frame leaves it: keyframe 1 held for
    // the first step, then 100/30 further each frame, the last one at keyframe 3.
    ASSERT_EQ(shown.size(), 90u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        ASSERT_NEAR(shown[i], 100 + 100.0 * std::max(0, frame - 30) / 30, 1e-6) << "picture " << frame;
    }
    EXPECT_DOUBLE_EQ(shown.back(), piece("b1").x());

    h.drain();
    expectScreenBack();
    // The board keeps the recording layout, the pieces stay turned.
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), -90);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), height / 480);
    EXPECT_DOUBLE_EQ(piece("b1").rotation(), 90);
    EXPECT_EQ(readBytesNow(joinPath(folder(), "Clip.mp4")), readBytesNow(h.encoder.filePath()));
    const auto* done = h.dialogs.latestWithId(138);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title, "Video created");
    EXPECT_EQ(done->message, "Video has been saved to folder, would you like to share it?");
    EXPECT_EQ(done->buttons, (std::vector<std::string>{"No", "Yes"}));
    EXPECT_TRUE(h.dialogs.toasts().empty());

    h.dialogs.answer(138, "1");
    h.drain();
    ASSERT_EQ(h.share.files().size(), 1u);
    EXPECT_EQ(h.share.files()[0].path, joinPath(folder(), "Clip.mp4"));
    EXPECT_EQ(h.share.files()[0].title, "Sports Tavlo Video");
    EXPECT_EQ(h.share.files()[0].mime, "video/mp4");
}

// Without sound each frame counts as 1/30 s however late it runs; with sound
// the play keeps to the clock (see RecordingWithSoundTest).
TEST_F(VideoRecordingTest, SoundOnlyWhenAskedAndAToastWhenNoMicrophoneIsHeard) {
    addFrames(2);
    struct Case {
        bool recordAudio, microphone;
        const char* start;
        std::vector<std::string> toasts;
        bool fixedStep;
    } cases[] = {
        {false, true, "start 30 silent", {}, true},
        {true, true, "start 30 audio", {}, false},
        {true, false, "start 30 audio", {"No microphone found, the video is recorded without sound"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + std::string(c.microphone ? " with microphone" : " without"));
        h.encoder.clear();
        h.dialogs.clear();
        app.recordAudio = c.recordAudio;
        h.encoder.microphone = c.microphone;
        std::vector<bool> fixed;
        h.encoder.onCapture = [&] { fixed.push_back(h.loop.fixedStep()); };
        record("Clip", 2.1);
        ASSERT_GE(h.encoder.calls().size(), 2u);
        EXPECT_EQ(h.encoder.calls()[1], c.start);
        EXPECT_EQ(h.dialogs.toasts(), c.toasts);
        EXPECT_NE(h.dialogs.latestWithId(138), nullptr);
        ASSERT_FALSE(fixed.empty());
        EXPECT_EQ(std::count(fixed.begin(), fixed.end(), c.fixedStep), static_cast<long>(fixed.size()));
        EXPECT_FALSE(h.loop.fixedStep()) << "afterwards";
    }
}

TEST_F(VideoRecordingTest, OneKeyframeGivesTheToastAndTheScreenDoesNotTurn) {
    addFrames(1);
    pressRecord();
    EXPECT_EQ(h.dialogs.lastToast(), "load play or add at least 2 keyframes");
    EXPECT_EQ(h.device.aspectRatio(), AspectRatio::Any);
    EXPECT_TRUE(h.device.autoOrients());
    EXPECT_LT(h.stage->stageWidth(), h.stage->stageHeight());
    EXPECT_TRUE(chromeShown());
    EXPECT_EQ(h.dialogs.openCount(), 0);
    EXPECT_TRUE(h.encoder.calls().empty());
}

TEST_F(VideoRecordingTest, CancelOrDismissalWithRotationOffRecordsNothingAndTurnsAutoOrientationOn) {
    addFrames(2);
    app.isrotate = false;
    for (const char* answer : {"0", "-1"}) {
        SCOPED_TRACE(answer);
        pressRecord();
        h.device.setAutoOrients(false);
        if (std::string(answer) == "-1") h.dialogs.dismiss();
        else h.dialogs.answer(137, answer, "Clip");
        h.drain();
        EXPECT_TRUE(h.device.autoOrients());
        EXPECT_EQ(h.device.aspectRatio(), AspectRatio::Any);
        EXPECT_TRUE(chromeShown());
        EXPECT_FALSE(app.isrecord);
        EXPECT_TRUE(h.encoder.calls().empty());
        EXPECT_TRUE(videosInFolder().empty());
    }
}

TEST_F(VideoRecordingTest, ANameThatMakesNoFileNameRecordsToTheDefaultAndSharesThatFile) {
    addFrames(2);
    struct Case {
        const char* typed;
        const char* file;
    } cases[] = {{"", "SportsTavloVideo.mp4"}, {"..", "SportsTavloVideo.mp4"}, {"../up", "_up.mp4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        h.share.clear();
        record(c.typed, 2.1);
        EXPECT_TRUE(fileExists(joinPath(folder(), c.file)));
        h.dialogs.answer(138, "1");
        h.drain();
        ASSERT_EQ(h.share.files().size(), 1u);
        EXPECT_EQ(h.share.files()[0].path, joinPath(folder(), c.file));
    }
    EXPECT_FALSE(fileExists(h.dirs.documentsPath("up.mp4")));
}

TEST_F(VideoRecordingTest, ASecondVideoUnderTheSameNameReplacesTheFirst) {
    addFrames(2);
    record("Clip", 2.1);
    const auto first = readBytesNow(joinPath(folder(), "Clip.mp4"));
    h.dialogs.answer(138, "0");
    record("Clip", 2.1);
    const auto second = readBytesNow(joinPath(folder(), "Clip.mp4"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(second, readBytesNow(h.encoder.filePath()));
    EXPECT_EQ(videosInFolder(), (std::vector<std::string>{"Clip.mp4"}));
}

TEST_F(VideoRecordingTest, AfterwardsRotationOnGivesTheScreenBackAndRotationOffKeepsLandscape) {
    addFrames(2);
    for (bool rotation : {true, false}) {
        SCOPED_TRACE(rotation ? "Rotation on" : "Rotation off");
        app.isrotate = rotation;
        record("Clip", 2.1);
        expectScreenBack();
        EXPECT_EQ(h.device.autoOrients(), rotation);
        EXPECT_EQ(h.device.aspectRatio(), rotation ? AspectRatio::Any : AspectRatio::Landscape);
        EXPECT_DOUBLE_EQ(app.myPlay->rotation(), -90);
        h.dialogs.answer(138, "0");
    }
}

// The recording's layout holds from OK until the video is made, whatever the
// stage does meanwhile; then the board fits the stage as it has become.
TEST_F(VideoRecordingTest, APortraitReadingInMidRecordingKeepsTheRecordingLayout) {
    addFrames(3);
    pressRecord();
    h.dialogs.answer(137, "1", "Clip");
    h.loop.runPending();
    const double width = h.stage->stageWidth(), height = h.stage->stageHeight();
    ASSERT_GT(width, height);
    h.advance(1);
    ASSERT_TRUE(app.isrecord);

    h.stage->setSize(height, width);  // the window made tall, or the phone turned upright
    h.device.setStageSize(static_cast<int>(height), static_cast<int>(width));
    h.advance(0.7);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), -90);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), height / 480);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), width / 2);
    EXPECT_DOUBLE_EQ(app.myPlay->y(), height / 2);
    EXPECT_DOUBLE_EQ(piece("b1").rotation(), 90);

    h.advance(2.5);  // the play ends; the encoder finishes
    h.drain();
    EXPECT_FALSE(app.isrecord);
    EXPECT_NE(h.dialogs.latestWithId(138), nullptr);
    h.advance(0.7);
    EXPECT_DOUBLE_EQ(app.myPlay->rotation(), 0);
    EXPECT_DOUBLE_EQ(app.myPlay->scaleX(), height / 480);
    EXPECT_DOUBLE_EQ(app.myPlay->x(), height / 2);
}

TEST_F(VideoRecordingTest, DimensionsOnlyForADevelopmentPlayerAndTheGalleryOnlyOnPhones) {
    addFrames(2);
    struct Case {
        VideoPlatform where;
        const char* before_start;
        const char* after_finish;
    } cases[] = {
        {VideoPlatform::Desktop, nullptr, nullptr},
        {VideoPlatform::DevelopmentPlayer, "dimensions 400x300", nullptr},
        {VideoPlatform::Android, nullptr, "gallery video.mp4 Sports Tavlo"},
        {VideoPlatform::Ios, nullptr, "gallery video.mp4 Sports Tavlo"},
    };
    for (const Case& c : cases) {
        h.encoder.clear();
        h.encoder.where = c.where;
        record("Clip", 2.1);
        Calls expected{"load"};
        if (c.before_start) expected.push_back(c.before_start);
        expected.insert(expected.end(), {"start 30 silent", "capture 60", "finish"});
        if (c.after_finish) expected.push_back(c.after_finish);
        EXPECT_EQ(h.encoder.calls(), expected);
        h.dialogs.answer(138, "0");
    }
}

TEST_F(VideoRecordingTest, AFailingOrSilentEncoderGivesTheScreenBackWithAnErrorAndNoFile) {
    addFrames(2);
    struct Case {
        FakeVideoEncoder::Answer answer;
        double wait;  // after OK in dialog 137
        Calls calls;
    } cases[] = {
        {FakeVideoEncoder::Answer::FailsToStart, 0.1, {"load", "start 30 silent", "cancel"}},
        {FakeVideoEncoder::Answer::Hangs, 10.1, {"load", "cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.size());
        h.encoder.clear();
        h.dialogs.clear();
        h.encoder.answer = c.answer;
        pressRecord();
        h.dialogs.answer(137, "1", "Clip");
        h.advance(c.wait - 0.2);
        EXPECT_EQ(h.dialogs.latestWithId(1000) != nullptr, c.answer == FakeVideoEncoder::Answer::FailsToStart)
            << "a hung encoder has its full ten seconds";
        h.advance(0.2);
        h.drain();
        EXPECT_EQ(h.encoder.calls(), c.calls);
        expectScreenBack();
        const auto* error = h.dialogs.latestWithId(1000);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->title, "Error");
        EXPECT_EQ(error->message, "The video could not be made");
        EXPECT_EQ(error->buttons, (std::vector<std::string>{"OK"}));
        EXPECT_TRUE(videosInFolder().empty());
        h.dialogs.answer(1000, "0");
        h.drain();
    }
}

// A slow machine takes long to finish the file: the ten seconds run from the
// encoder's last progress.
TEST_F(VideoRecordingTest, ALongPlayAndASlowFinishAreWaitedForButAnEncoderThatStopsWorkingIsNot) {
    // Two steps of 8 s: the play outlasts the ten seconds an encoder has for a status.
    addFrames(2);
    app.transition_delay = 8;
    h.encoder.answer = FakeVideoEncoder::Answer::HangsAtEnd;
    pressRecord();
    h.dialogs.answer(137, "1", "Clip");
    h.advance(16.2);
    EXPECT_EQ(h.encoder.calls(), (Calls{"load", "start 30 silent", "capture 480", "finish"}));
    // Finishing, with progress every second for half a minute.
    for (int second = 0; second < 30; ++second) {
        h.advance(1);
        ++h.encoder.work;
    }
    EXPECT_EQ(h.dialogs.latestWithId(1000), nullptr);
    EXPECT_TRUE(chromeHidden()) << "waiting for the encoder";
    // Then none.
    h.advance(9.8);
    EXPECT_TRUE(chromeHidden());
    h.advance(0.3);
    h.drain();
    expectScreenBack();
    EXPECT_EQ(h.encoder.calls().back(), "cancel");
    EXPECT_NE(h.dialogs.latestWithId(1000), nullptr);
    EXPECT_TRUE(videosInFolder().empty());
}

TEST_F(VideoRecordingTest, AFileHandedOverDuringARecordingOpensOnceTheVideoIsMade) {
    // The file: a play of two keyframes.
    addFrames(2);
    const std::string text = app.sharing.share_current_animation() + "*" + std::to_string(app.sport);
    ASSERT_TRUE(createFolder(folder()));
    const std::string path = joinPath(folder(), "Corner%20Kick.txt");
    ASSERT_TRUE(writeBytesNow(path, Bytes(text.begin(), text.end())));
    for (bool asking : {true, false}) {
        SCOPED_TRACE(asking ? "handed over while dialog 137 asks" : "handed over while the play runs");
        app.plays.myhandler_new_animation();
        addFrames(3);
        h.encoder.clear();
        h.dialogs.clear();
        pressRecord();
        if (asking) app.opening.onInvoke(path);
        h.drain();
        h.dialogs.answer(137, "1", "Clip");
        h.advance(1.5);
        if (!asking) app.opening.onInvoke(path);
        h.drain();
        EXPECT_EQ(app.total_keyframes, 3) << "the file waits";
        EXPECT_TRUE(chromeHidden());

        h.advance(2.1);
        h.drain();
        EXPECT_EQ(h.encoder.calls(), (Calls{"load", "start 30 silent", "capture 90", "finish"}));
        expectScreenBack();
        EXPECT_EQ(videosInFolder(), (std::vector<std::string>{"Clip.mp4"}));
        EXPECT_NE(h.dialogs.latestWithId(138), nullptr);
        // Then the file opens.
        EXPECT_EQ(app.total_keyframes, 2);
        EXPECT_EQ(app.current_animation_name, "Corner Kick");
        EXPECT_EQ(h.dialogs.lastToast(), "Loaded");
        h.dialogs.answer(138, "0");
    }
}

// A play loaded or New while the play runs stops it, so it would never finish:
// the recording ends the way out. One road per test: either leaves the players
// page's buttons as playback had them.
void VideoRecordingTest::stopUnderARecording(const std::function<void()>& stop) {
    addFrames(2);
    pressRecord();
    h.dialogs.answer(137, "1", "Clip");
    h.advance(1);
    stop();
    h.advance(1.0 / 30);
    h.drain();
    expectScreenBack();
    const Calls& calls = h.encoder.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "cancel");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "finish"), 0);
    const auto* error = h.dialogs.latestWithId(1000);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, "The video could not be made");
    EXPECT_TRUE(videosInFolder().empty());
}

TEST_F(VideoRecordingTest, APlayLoadedUnderARunningRecordingEndsItTheWayOut) {
    stopUnderARecording([&] { app.play_string.load(app.sharing.share_current_animation()); });
}

TEST_F(VideoRecordingTest, NewUnderARunningRecordingEndsItTheWayOut) {
    stopUnderARecording([&] { app.plays.myhandler_new_animation(); });
}

TEST_F(VideoRecordingTest, ACopyThatFailsTellsWhereTheVideoMayBe) {
    addFrames(2);
    // A folder where the video file should go.
    ASSERT_TRUE(createFolder(joinPath(folder(), "Clip.mp4")));
    record("Clip", 2.1);
    expectScreenBack();
    const auto* error = h.dialogs.latestWithId(1000);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->title, "Error");
    EXPECT_EQ(error->message, "An error occurred, your video may have been saved to " + h.encoder.filePath());
    EXPECT_EQ(h.dialogs.latestWithId(138), nullptr);
    EXPECT_TRUE(isFolder(joinPath(folder(), "Clip.mp4")));
}

// --- with sound, through the real encoder ----------------------------------------

// The real encoder at a small size on the harness's loop, with a microphone
// that hears the loop's wall clock. The coach speaks (a beep) whenever a
// picture shows the drawing of the next keyframe, so in the file each beep
// must start with that picture, and the two tracks must end together, however
// late the frames come.
class RecordingWithSoundTest : public ::testing::Test {
protected:
    // The real encoder, beeping at each capture that shows a new keyframe drawing.
    class Watched : public VideoEncoder {
    public:
        Watched(RecordingWithSoundTest& t) : t_(t), real_(makeVideoEncoder(t.h.loop, *t.h.stage, t.mic)) {}
        void setStatusListener(StatusListener l) override { real_->setStatusListener(std::move(l)); }
        void load() override { real_->load(); }
        void setDimensions(int w, int ht) override { real_->setDimensions(w, ht); }
        void start(int fps, bool withAudio) override { real_->start(fps, withAudio); }
        bool recordsAudio() const override { return real_->recordsAudio(); }
        void captureFrame() override {
            const DisplayObject* drawing = t_.app->aniTavlo->numChildren() ? t_.app->aniTavlo->getChildAt(0) : nullptr;
            if (drawing != shown_) {
                shown_ = drawing;
                t_.mic.beep();
            }
            t_.captures.push_back(t_.h.loop.wallTime());
            real_->captureFrame();
        }
        void finish() override { real_->finish(); }
        void cancel() override { real_->cancel(); }
        std::uint64_t workDone() const override { return real_->workDone(); }
        std::string filePath() const override { return real_->filePath(); }
        void saveToGallery(const std::string& f, const std::string& a) override { real_->saveToGallery(f, a); }
        VideoPlatform platform() const override { return real_->platform(); }

    private:
        RecordingWithSoundTest& t_;
        std::unique_ptr<VideoEncoder> real_;
        const DisplayObject* shown_ = nullptr;
    };

    RecordingWithSoundTest() {
        h.videoEncoder = &encoder;
        app = &h.start();
        app->toolbar.change_move();
        h.advance(0.5);
        encoder.setDimensions(192, 108);
        app->recordAudio = true;
        app->transition_delay = 0.6;
        // Four keyframes, each with its drawing all over the board, and no piece on top.
        for (int i = 0; i < app->myPlayers->numChildren(); ++i) app->myPlayers->getChildAt(i)->setVisible(false);
        for (std::uint32_t rgb : colours) {
            h.addStroke(rgb, -100, -100, 1700);
            app->keyframes.addframe();
            h.drain();
        }
    }
    ~RecordingWithSoundTest() override {
        h.drain();
        h.app.reset();
    }

    // Records the play with frames `elapsed(i)` seconds apart; calls `during(i)` before frame i.
    VideoFile record(const std::function<double(int)>& elapsed, const std::function<void(int)>& during = {}) {
        DisplayObject& button = h.at("tab_sub/tabs/play_sub/record_btn");
        Rect r = button.getBounds(h.stage.get());
        h.tap(r.x + r.width / 2, r.y + r.height / 2);
        h.dialogs.answer(137, "1", "Clip");
        for (int i = 0; i < 1000 && !h.dialogs.latestWithId(138) && !h.dialogs.latestWithId(1000); ++i) {
            if (during) during(i);
            h.loop.lateFrame(elapsed(i));
            h.drain();
        }
        return readVideoFile(joinPath(joinPath(documentsDirectory(), app->create_sport_folder), "Clip.mp4"), true);
    }

    static constexpr std::uint32_t colours[] = {0xFF0000, 0x0000FF, 0xFF00FF, 0xFFFF00};

    AppHarness h;
    FakeAudioSource mic{h.loop};
    Watched encoder{*this};
    SportsTavlo* app = nullptr;
    std::vector<double> captures;  // wall times
};

// The moments at which the middle of the picture changes colour, the first picture's included.
std::vector<double> pictureChanges(const VideoFile& v) {
    std::vector<double> changes;
    std::uint32_t last = 0;
    for (const VideoFile::Picture& p : v.decoded) {
        int apart = 0;
        for (int shift : {0, 8, 16}) apart += std::abs(int(p.middle >> shift & 0xFF) - int(last >> shift & 0xFF));
        if (changes.empty() || apart > 48) changes.push_back(p.at);
        last = p.middle;
    }
    return changes;
}

TEST_F(RecordingWithSoundTest, SoundAndPicturesKeepTogetherHoweverLateTheFramesCome) {
    constexpr double frame = 1.0 / 30, aacFrame = 1024.0 / 48000;
    const double play = 4 * 0.6;  // from the first picture: keyframe 1 held, then three moves
    auto onTime = [](int) { return frame; };
    struct Case {
        const char* name;
        std::function<double(int)> elapsed;
        std::function<void(int)> microphone;  // before each frame
        double span;                          // of the play on the wall clock
    } cases[] = {
        {"no frame late", onTime, {}, play},
        // The stalled frame counts as four frames on the board: the rest of the stall the play waits.
        {"one frame 500 ms late", [](int i) { return i == 25 ? frame + 0.5 : frame; }, {}, play + 0.5 - 3 * frame},
        {"every frame 10 ms late", [](int) { return frame + 0.01; }, {}, play},
        {"the microphone loses 300 ms", onTime, [&](int i) { if (i == 25) mic.lose(0.3); }, play},
        {"the microphone's last sound comes 1.5 s early", onTime, [&](int i) { mic.ahead = i >= 70 ? 1.5 : 0; }, play},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captures.clear();
        h.dialogs.clear();
        const VideoFile v = record(c.elapsed, c.microphone);
        ASSERT_EQ(v.video, "h264");
        ASSERT_EQ(v.audio, "aac");
        ASSERT_FALSE(captures.empty());
        EXPECT_NEAR(captures.back() - captures.front(), c.span, 1.5 * frame) << "the play keeps to the clock";
        EXPECT_NEAR(v.videoSeconds, captures.back() - captures.front() + frame, 0.5 * frame);
        EXPECT_NEAR(v.audioSeconds, v.videoSeconds, aacFrame);
        // Each keyframe's picture and the word spoken as it showed.
        const std::vector<double> pictures = pictureChanges(v), sounds = soundOnsets(v, 0.3);
        ASSERT_EQ(pictures.size(), 4u);
        ASSERT_EQ(sounds.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(sounds[k], pictures[k], frame) << "keyframe " << k + 1;
        h.dialogs.answer(138, "0");
    }
}

}  // namespace
