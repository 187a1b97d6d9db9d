#pragma once
// Keyframes: capturing, inserting, overwriting and removing them, stepping
// between them and the transition time.
#include <memory>
#include <string>

namespace tavlo {

class SportsTavlo;
class Image;

class Keyframes {
public:
    explicit Keyframes(SportsTavlo& app) : app(app) {}

    // Button handlers of the players page.
    void addframe();
    void removeframe();
    void backframe();
    void forwardframe();
    void timer_options();
    // Row of dialog 130: 0 overwrite, 1 insert after current, 2 append.
    void myaddframehandler(int row);
    void removeCurrentFrame();
    // Closing of the transition-time picker.
    void myhandlerTimer(int row);

    // The Keyframe string of the board now.
    std::string get_current_animation_positions();
    // The Drawing entry of the board now: "1" or a Base64 PNG snapshot.
    std::string test_ani_doodle();
    // Shows a Drawing entry; a snapshot appears once its decode completes.
    void test_ani_doodle_show(const std::string& entry);
    void loadComplete_doodle(const Image& decoded);
    // Drops the pending snapshot decode: its picture belongs to a board that
    // is gone.
    void cancel_doodle() { doodleloader.reset(); }
    // Appends a keyframe captured from the board, whatever the counters show.
    void append();

    // Row of the transition time in the picker (row 3: 1 second).
    int timerTrack = 3;

    // Size of a drawing snapshot, one pixel per board unit.
    static constexpr int snapshot_width = 1440;
    static constexpr int snapshot_height = 1524;

private:
    void capture(std::string& positions, std::string& drawing);
    void show_counters(int current, int total);
    int shown_current() const;
    void at_rest();

    SportsTavlo& app;
    // The pending snapshot decode; a new request replaces it, and the result
    // of a replaced one is dropped.
    std::shared_ptr<int> doodleloader;
};

}  // namespace tavlo
