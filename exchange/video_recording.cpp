#include "exchange/video_recording.h"

#include "app/sports_tavlo.h"
#include "platform/files/files.h"

namespace tavlo {

namespace {

constexpr const char* fallback_name = "SportsTavloVideo";
constexpr const char* gallery_album = "Sports Tavlo";
constexpr double recording_fps = 30;
constexpr double normal_fps = 60;

}  // namespace

VideoRecording::~VideoRecording() {
    if (watch_) app.loop.removeFrameListener(watch_);
    if (step_ != Step::Idle) app.myEncoder.setStatusListener({});
    app.stage.removeEventListener(EventType::EnterFrame, this, &VideoRecording::onFrame);
}

std::string VideoRecording::video_path(const std::string& typed) const {
    return app.export_path(typed, fallback_name, ".mp4");
}

// --- starting ----------------------------------------------------------------------

void VideoRecording::recordAnimationAd() {
    if (app.total_keyframes < 2) {
        app.dialogs.toast(app.ui.get("please_load_play"));
        return;
    }
    recordAnimationDialog();
}

void VideoRecording::recordAnimationDialog() {
    app.device.setAutoOrients(false);
    app.device.setAspectRatio(AspectRatio::Landscape);
    show_chrome(false);
    step_ = Step::Asking;
    app.dialogs.textInput(137, app.ui.get("warning_text"), app.ui.get("experimental_text"), app.current_animation_name,
                          {app.ui.get("answer_cancel"), app.ui.get("answer_ok")});
}

void VideoRecording::show_chrome(bool shown) {
    app.color1->setVisible(shown);
    app.tab_sub->setVisible(shown);
    app.hcsettings_mc->setVisible(shown);
}

void VideoRecording::dontRecord() {
    app.device.setAutoOrients(true);
    show_chrome(true);
    app.device.setAspectRatio(AspectRatio::Any);
    step_ = Step::Idle;
    app.opening.take_waiting();
}

void VideoRecording::recordAnimation() {
    const double width = app.stage.stageWidth(), height = app.stage.stageHeight();
    // At once: a zero-length tween also ends the re-fit the turn of the screen may have started.
    app.tweens.to(*app.myPlay, 0,
                  {{Prop::Rotation, -90}, {Prop::ScaleX, height / 480}, {Prop::ScaleY, height / 480},
                   {Prop::X, width / 2}, {Prop::Y, height / 2}});
    app.touch.player_rotate(90, 0);
    app.isrecord = true;
    app.myPlay->setMouseEnabled(false);
    app.myPlay->setMouseChildren(false);
    app.stage.setFrameRate(recording_fps);
    std::weak_ptr<bool> alive = alive_;
    app.myEncoder.setStatusListener([this, alive](const std::string& status) {
        if (alive.lock()) onStatus(status);
    });
    if (!watch_) watch_ = app.loop.addFrameListener([this](double) { after_frame(); });
    expect(Step::Loading);
    app.myEncoder.load();
}

void VideoRecording::expect(Step step) {
    step_ = step;
    // While the play runs no status is owed.
    deadline_ = step == Step::Recording || step == Step::Idle ? 0 : app.loop.now() + status_timeout;
}

void VideoRecording::after_frame() {
    take_capture();
    // Finishing takes as long as the machine needs: the time runs from the encoder's last progress.
    if (step_ == Step::Finishing && app.myEncoder.workDone() != work_) {
        work_ = app.myEncoder.workDone();
        expect(Step::Finishing);
    }
    // The play was stopped under the recording (a play loaded, New): it will never finish.
    if (step_ == Step::Recording && !app.has_played) give_up();
    else if (deadline_ > 0 && app.loop.now() >= deadline_) give_up();
}

// --- encoding ----------------------------------------------------------------------

void VideoRecording::onStatus(const std::string& status) {
    VideoEncoder& encoder = app.myEncoder;
    if (status == "failed") {
        give_up();
    } else if (status == "ready" && step_ == Step::Loading) {
        if (encoder.platform() == VideoPlatform::DevelopmentPlayer) encoder.setDimensions(400, 300);
        expect(Step::Starting);
        encoder.start(static_cast<int>(recording_fps), app.recordAudio);
    } else if (status == "started" && step_ == Step::Starting) {
        expect(Step::Recording);
        // Without sound each frame counts as 1/30 s even when it runs late, so the
        // video lasts as long as the playback. With sound the play keeps to the
        // clock as the voice does, and so do the pictures.
        app.loop.setFixedStep(!encoder.recordsAudio());
        if (app.recordAudio && !encoder.recordsAudio()) app.dialogs.toast(app.ui.get("video_no_audio"));
        app.playback.play_animation();
    } else if (status == "encoded" && step_ == Step::Finishing) {
        if (encoder.platform() == VideoPlatform::Android || encoder.platform() == VideoPlatform::Ios)
            encoder.saveToGallery("video.mp4", gallery_album);
        restore_screen();
        const std::string target = video_path(app.global_text_input);
        createFolder(app.sport_folder());
        std::weak_ptr<bool> alive = alive_;
        copyFile(encoder.filePath(), target, [this, alive](bool ok, const std::string&) {
            if (!alive.lock()) return;
            if (ok) confirm_video_copy();
            else deny_video_copy();
        });
        // The screen is free again: what was handed over meanwhile opens now.
        app.opening.take_waiting();
    }
}

// The stage's frame event comes before the tweens move the pieces: the picture
// waits for the end of the frame, so the last one shows the last keyframe.
void VideoRecording::onFrame(Event&) { capture_due_ = true; }

void VideoRecording::take_capture() {
    if (!capture_due_) return;
    capture_due_ = false;
    app.myEncoder.captureFrame();
}

void VideoRecording::finish_video() {
    if (step_ != Step::Recording) return;
    // The frame that reached the last keyframe.
    take_capture();
    expect(Step::Finishing);
    app.myEncoder.finish();
    work_ = app.myEncoder.workDone();
}

void VideoRecording::restore_screen() {
    if (app.isrotate) {
        app.device.setAutoOrients(true);
        app.device.setAspectRatio(AspectRatio::Any);
    }
    show_chrome(true);
    app.myPlay->setMouseEnabled(true);
    app.myPlay->setMouseChildren(true);
    app.loop.setFixedStep(false);
    app.stage.setFrameRate(normal_fps);
    app.myEncoder.setStatusListener({});
    if (watch_) app.loop.removeFrameListener(watch_);
    watch_ = 0;
    expect(Step::Idle);
    // A stage that changed its size meanwhile gets its board fitted now.
    app.settings.onAccelUpdate({});
}

void VideoRecording::give_up() {
    if (step_ == Step::Idle) return;
    // The play may still be running: it goes on, but nothing more is captured.
    if (app.isrecord) {
        app.isrecord = false;
        app.stage.removeEventListener(EventType::EnterFrame, this, &VideoRecording::onFrame);
    }
    capture_due_ = false;
    app.myEncoder.cancel();
    restore_screen();
    app.dialogs.alert(1000, app.ui.get("error_occurred"), app.ui.get("video_failed"), {app.ui.get("answer_ok")});
    app.opening.take_waiting();
}

// --- the copy and the share ----------------------------------------------------------

void VideoRecording::confirm_video_copy() {
    app.dialogs.alert(138, app.ui.get("video_created"), app.ui.get("video_share"),
                      {app.ui.get("answer_no"), app.ui.get("answer_yes")});
}

void VideoRecording::deny_video_copy() {
    app.dialogs.alert(1000, app.ui.get("error_occurred"), app.ui.get("error_check_folder") + app.myEncoder.filePath(),
                      {app.ui.get("answer_ok")});
}

void VideoRecording::shareVideo() {
    app.sharing.share_file(video_path(app.global_text_input), fixed_text::video_share_title, "video/mp4");
}

}  // namespace tavlo
