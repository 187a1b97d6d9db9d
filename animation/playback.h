#pragma once
// Playing the keyframes of the current play in turn: a chain of linear moves,
// each started by the completion of the one before, and the three moves that
// take the pieces to a Keyframe string.
#include <string>
#include <vector>

namespace tavlo {

class SportsTavlo;
struct Event;

class Playback {
public:
    explicit Playback(SportsTavlo& app) : app(app) {}
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Starts a playback from keyframe 1, or the next step of a running one.
    void play_animation();
    void play_animation(Event&) { play_animation(); }
    void pause_animation();
    void pause_animation(Event&) { pause_animation(); }
    void start_animation_current();
    void start_animation_current(Event&) { start_animation_current(); }
    // Completion of the reset move and of each step.
    void onFinish();
    // Puts playback at rest for a new board (a play opened, New): a running or
    // paused playback is over, and the page shows so. A recording under it is
    // left to notice that its play stopped.
    void stop();

    // The playback step, over `transition_delay`, reporting to onFinish.
    void animation_transition(const std::string& keyframe);
    // The reset move, reporting to onFinish.
    void fast_player_reset(const std::string& keyframe, double seconds = 0.2);
    // The stepping move, over `transition_delay`, reporting nothing.
    void animation_fwdbk(const std::string& keyframe);

    // Which handlers of the players page playback holds: all on at rest; while
    // running the keyframe buttons, play, record and the double tap are off and
    // pause pauses; while paused the keyframe buttons are back and play resumes.
    enum class Buttons { AtRest, Running, Paused };
    Buttons buttons() const { return buttons_; }
    // Takes off again what playback holds off; the toolbar calls it whenever it
    // arms the players set.
    void hold_buttons();

    // The fields of the Keyframe string being applied.
    std::vector<std::string> position_array;

private:
    // Starts the reset or the next step; whether a move started.
    bool play();
    void move(const std::string& keyframe, double seconds, bool report);
    void set_buttons(Buttons b);
    void show_play_button(bool play);
    void show_current(int n);
    void show_drawing_layers(bool shown);
    void end();

    SportsTavlo& app;
    Buttons buttons_ = Buttons::AtRest;
    // Playback hid the drawing layers; they come back at its end whatever the
    // option says by then.
    bool layers_hidden_ = false;
};

}  // namespace tavlo
