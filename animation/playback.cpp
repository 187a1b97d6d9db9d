/*
 * Plays the keyframes as a chain of tweens. play starts one move, the tween of a single chosen
 * piece calls onFinish at its end, and onFinish shows the next drawing and calls play again until
 * current_keyframe reaches total_keyframes. The app's has_played, ispause and current_keyframe
 * carry the state between these calls. A pause only keeps the next move from starting; the one
 * under way runs to its end.
 */
#include "animation/playback.h"

#include "app/sports_tavlo.h"
#include "formations/positions.h"

namespace tavlo {

namespace {

constexpr const char* kPlay = "tab_sub/tabs/play_sub/play_btn";
constexpr const char* kPause = "tab_sub/tabs/play_sub/pause_btn";
constexpr const char* kCurrent = "tab_sub/tabs/play_sub/current";
constexpr const char* kKeyframeButtons[] = {"remove_frame", "add_frame", "back_frame", "forward_frame"};

}  // namespace

Playback::~Playback() {
    // The listeners hold a pointer to this object and must go with it, but without a root there is
    // no tree to search.
    if (!app.root) return;
    if (DisplayObject* pause = app.find(kPause))
        pause->removeEventListener(EventType::Click, this, &Playback::pause_animation);
    if (DisplayObject* play = app.find(kPlay))
        play->removeEventListener(EventType::Click, this, &Playback::start_animation_current);
}

// --- the three moves -------------------------------------------------------------

void Playback::move(const std::string& keyframe, double seconds, bool report) {
    position_array = split_fields(keyframe, ',');
    Container* layer = app.myPlayers;
    if (!layer) return;
    auto go = [&](DisplayObject* p, int field, bool last) {
        if (!p) return;
        auto number = [&](int i, double now) {
            // A field that is absent or unreadable gives the present coordinate, so the piece
            // stays where it is on that axis.
            return static_cast<std::size_t>(i) < position_array.size() ? read_number(position_array[i]).value_or(now)
                                                                       : now;
        };
        std::function<void()> done;
        // One piece reports for the whole move; if each did, onFinish would run once per piece and
        // start many chains.
        if (last && report) done = [this] { onFinish(); };
        app.tweens.to(*p, seconds, {{Prop::X, number(field, p->x())}, {Prop::Y, number(field + 1, p->y())}},
                      Ease::Linear, std::move(done));
    };
    auto slot = [layer](int i) { return i < layer->numChildren() ? layer->getChildAt(i) : nullptr; };
    const bool five = app.sport == 5;
    const int per_team = five ? 11 : 15;
    // Fields of ball 1, referees 1-3 and balls 2-5 follow the players.
    const int base = 4 * per_team;
    for (int team = 0; team < 2; ++team)
        for (int i = 1; i <= per_team; ++i) {
            // In a sport with 15 a side, r3 has its x at field 2 * (15 + 3 - 1) = 34 and its y at
            // 35.
            const std::string name = (team == 0 ? (five ? "bb" : "b") : (five ? "rr" : "r")) + std::to_string(i);
            // The last player of team 2 carries the move's completion.
            go(layer->getChildByName(name), 2 * (team * per_team + i - 1), team == 1 && i == per_team);
        }
    // With base 60, ball 1 is at field 60, the referees at 62 to 66 and balls 2 to 5 at 68 to 74,
    // as the capture writes them.
    go(slot(54), base, false);
    for (int b = 0; b < 4; ++b) go(slot(58 + b), base + 8 + 2 * b, false);
    for (int r = 0; r < 3; ++r) go(slot(55 + r), base + 2 + 2 * r, false);
    if (five) {
        // In sport 5 the base is 44 and the eight slots take 16 fields, which puts this pair at 60
        // and 62.
        go(layer->getChildByName("bb12"), 60, false);
        go(layer->getChildByName("rr12"), 62, false);
    }
}

void Playback::animation_transition(const std::string& keyframe) { move(keyframe, app.transition_delay, true); }

void Playback::fast_player_reset(const std::string& keyframe, double seconds) { move(keyframe, seconds, true); }

// Does not report, so stepping by hand never sets the playback chain going.
void Playback::animation_fwdbk(const std::string& keyframe) { move(keyframe, app.transition_delay, false); }

// --- the chain -------------------------------------------------------------------

void Playback::play_animation() { play(); }

bool Playback::play() {
    const auto& frames = app.current_animation_array;
    if (!app.has_played) {
        if (frames.empty()) return false;
        // Set before the move starts, because onFinish ignores a move that ends while this is
        // false.
        app.has_played = true;
        show_play_button(false);
        set_buttons(Buttons::Running);
        // A quick move to the starting positions. current_keyframe stays 0, by which onFinish
        // recognises that this lead-in has ended.
        fast_player_reset(frames[0], 0.1);
        return true;
    }
    if (app.ispause || app.current_keyframe < 0 || static_cast<std::size_t>(app.current_keyframe) >= frames.size())
        return false;
    const std::string& next = frames[app.current_keyframe];
    show_play_button(false);
    // Counts the moves started, so it is also the one-based number of the keyframe being
    // approached: frames[0] shows as 1.
    ++app.current_keyframe;
    show_current(app.current_keyframe);
    animation_transition(next);
    return true;
}

void Playback::onFinish() {
    // Playback was put at rest while this move ran (a keyframe command in a
    // pause): the move has ended, and nothing starts by itself.
    if (!app.has_played) return;
    const int k = app.current_keyframe;
    // With three keyframes the lead-in ends at 0 and the moves at 1, 2 and 3; the last one ends
    // the playback.
    if (k >= app.total_keyframes) {
        end();
        return;
    }
    if (k == 0 && app.isrecord)
        app.stage.addEventListener(EventType::EnterFrame, &app.video_recording, &VideoRecording::onFrame);
    const auto& drawings = app.ani_doodle_array;
    if (k >= 0 && static_cast<std::size_t>(k) < drawings.size() && (k == 0 || drawings[k] != drawings[k - 1]))
        app.keyframes.test_ani_doodle_show(drawings[k]);
    play_animation();
    if (app.isdrawtext) show_drawing_layers(false);
    show_current(app.current_keyframe);
}

void Playback::stop() {
    app.has_played = false;
    app.ispause = false;
    app.current_keyframe = 0;
    show_play_button(true);
    set_buttons(Buttons::AtRest);
    // Only layers that playback itself hid are shown again; otherwise their visibility is left
    // alone.
    if (layers_hidden_) show_drawing_layers(true);
}

void Playback::end() {
    stop();
    app.keyframe_tracker = app.total_keyframes - 1;
    if (app.isrecord) {
        app.isrecord = false;
        app.stage.removeEventListener(EventType::EnterFrame, &app.video_recording, &VideoRecording::onFrame);
        app.video_recording.finish_video();
    }
}

void Playback::pause_animation() {
    // The last step cannot be paused: it ends the playback anyway.
    if (app.current_keyframe == app.total_keyframes) return;
    app.ispause = true;
    show_play_button(true);
    // Turns the one-based count into an index: paused on the way to the third keyframe, the
    // tracker becomes 2.
    app.keyframe_tracker = app.current_keyframe - 1;
    set_buttons(Buttons::Paused);
}

void Playback::start_animation_current() {
    app.ispause = false;
    // If a keyframe command reset the state during the pause, play starts again from the first
    // keyframe. The buttons change only when a move has really started.
    if (play()) set_buttons(Buttons::Running);
}

// --- the page ----------------------------------------------------------------------

void Playback::set_buttons(Buttons b) {
    buttons_ = b;
    Toolbar& bar = app.toolbar;
    for (const char* name : kKeyframeButtons) bar.arm_play_entry(name, b != Buttons::Running);
    // Armed only at rest: in a pause the same button gets start_animation_current below, and one
    // click must not trigger both.
    bar.arm_play_entry("play_btn", b == Buttons::AtRest);
    bar.arm_play_entry("record_btn", b == Buttons::AtRest);
    bar.move_double_tap_on = b == Buttons::AtRest;
    if (DisplayObject* pause = app.find(kPause)) {
        if (b == Buttons::Running) pause->addEventListener(EventType::Click, this, &Playback::pause_animation);
        else pause->removeEventListener(EventType::Click, this, &Playback::pause_animation);
    }
    if (DisplayObject* play = app.find(kPlay)) {
        if (b == Buttons::Paused) play->addEventListener(EventType::Click, this, &Playback::start_animation_current);
        else play->removeEventListener(EventType::Click, this, &Playback::start_animation_current);
    }
}

// Disarms again whatever the current state forbids and arms nothing, so it can be called
// repeatedly.
void Playback::hold_buttons() {
    Toolbar& bar = app.toolbar;
    if (buttons_ == Buttons::Running)
        for (const char* name : kKeyframeButtons) bar.arm_play_entry(name, false);
    if (buttons_ != Buttons::AtRest) {
        bar.arm_play_entry("play_btn", false);
        bar.arm_play_entry("record_btn", false);
    }
}

void Playback::show_play_button(bool play) {
    if (DisplayObject* p = app.find(kPlay)) p->setVisible(play);
    if (DisplayObject* p = app.find(kPause)) p->setVisible(!play);
}

void Playback::show_current(int n) {
    if (auto* c = dynamic_cast<TextField*>(app.find(kCurrent))) c->setText(std::to_string(n));
}

void Playback::show_drawing_layers(bool shown) {
    for (Container* layer : {app.myText, app.myTavlo, app.aniTavlo})
        if (layer) layer->setVisible(shown);
    // Remembered so that stop knows whether it has layers to bring back.
    layers_hidden_ = !shown;
}

}  // namespace tavlo
