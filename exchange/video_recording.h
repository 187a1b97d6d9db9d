#pragma once
// Recording the play as a video: the board laid out in landscape, the play
// played from keyframe 1 with every displayed frame handed to the encoder, the
// finished MP4 copied into the sport folder and offered to the share sheet.
#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

class SportsTavlo;
struct Event;

class VideoRecording {
public:
    explicit VideoRecording(SportsTavlo& app) : app(app) {}
    ~VideoRecording();
    VideoRecording(const VideoRecording&) = delete;
    VideoRecording& operator=(const VideoRecording&) = delete;

    // The record button.
    void recordAnimationAd();
    // Turns the screen to landscape, hides the chrome and asks for the name (137).
    void recordAnimationDialog();
    // Dialog 137 cancelled or dismissed.
    void dontRecord();
    // Dialog 137 answered OK: the name is in `global_text_input`.
    void recordAnimation();
    void onStatus(const std::string& status);
    // One capture per displayed frame while playback runs, taken once the
    // frame's moves have been applied.
    void onFrame(Event&);
    // The play reached its last keyframe.
    void finish_video();
    void confirm_video_copy();
    void deny_video_copy();
    // Dialog 138 answered Yes.
    void shareVideo();

    // From the record button until the screen is given back: the screen is the
    // recording's, and nothing else may load a play.
    bool running() const { return step_ != Step::Idle; }
    // From OK in dialog 137 until "encoded": the board keeps the recording's
    // layout whatever the stage does.
    bool holds_layout() const { return step_ != Step::Idle && step_ != Step::Asking; }

    // The video file in the sport folder for a typed name.
    std::string video_path(const std::string& typed) const;

    // How long the encoder may take for each status it owes; while it finishes
    // the file, how long it may go without progress.
    static constexpr double status_timeout = 10;

private:
    enum class Step { Idle, Asking, Loading, Starting, Recording, Finishing };
    void expect(Step step);
    // Runs after the tweens of each frame (the loop calls its listeners in the
    // order added, and the tweens' came first).
    void after_frame();
    void take_capture();
    // The toolbar, the sub-menu panel and the options menu.
    void show_chrome(bool shown);
    // The screen as a finished recording leaves it.
    void restore_screen();
    // The way out when the encoder fails or stops answering.
    void give_up();

    SportsTavlo& app;
    Step step_ = Step::Idle;
    double deadline_ = 0;
    bool capture_due_ = false;
    std::uint64_t work_ = 0;  // the encoder's progress when last seen, while it finishes
    std::uint64_t watch_ = 0;  // frame listener: captures, keeps frames coming, watches the play and the deadline
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavlo
