/*
 * Records the board as keyframes and steps between them. A keyframe is two strings at one index,
 * piece positions in current_animation_array and a drawing entry in ani_doodle_array, so adding or
 * removing a frame changes both. The app's keyframe_tracker is the zero-based edit position, the
 * counter on the page shows it plus one, and insert, overwrite and remove read their place back
 * from that counter. Snapshots decode later, so a token decides whether a finished picture may
 * still reach the board.
 */
#include "animation/keyframes.h"

#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/sports_tavlo.h"
#include "formations/positions.h"
#include "platform/image/image.h"

namespace tavlo {

namespace {

constexpr const char* kCurrent = "tab_sub/tabs/play_sub/current";
constexpr const char* kTotal = "tab_sub/tabs/play_sub/total";

const char* const kTimerRows[] = {"0.25", "0.50", "0.75", "1.00", "1.50", "2.00",
                                  "2.50", "3.00", "3.50", "4.00", "4.50", "5.00"};
// Matches kTimerRows index for index: the picker hands back only a row number, so both tables must
// keep the same length and order.
constexpr double kTimerSeconds[] = {0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5};

// Null when the path leads to nothing or to something other than a text field, so callers test the
// result.
TextField* counter(const SportsTavlo& app, const char* path) { return dynamic_cast<TextField*>(app.find(path)); }

// Shows the drawing layers for a capture and puts back what they were: playback
// hides them with "Hide text/draw during animation", and they still hold the drawing.
class LayersShown {
public:
    explicit LayersShown(std::initializer_list<Container*> layers) {
        for (Container* layer : layers)
            if (layer) {
                // The old visibility is stored before the layer is shown, otherwise the destructor
                // would restore true for a hidden layer.
                kept_.emplace_back(layer, layer->visible());
                layer->setVisible(true);
            }
    }
    ~LayersShown() {
        for (auto& [layer, visible] : kept_) layer->setVisible(visible);
    }
    // A copy would put the same layers back twice, the first time while the capture still needs
    // them.
    LayersShown(const LayersShown&) = delete;
    LayersShown& operator=(const LayersShown&) = delete;

private:
    std::vector<std::pair<Container*, bool>> kept_;
};

}  // namespace

// --- capture ---------------------------------------------------------------------

std::string Keyframes::get_current_animation_positions() {
    // Playback::move reads these pairs by index, so the order here is a contract: players of both
    // teams, slots 54 to 61, then bb12 and rr12 in sport 5.
    std::string out;
    auto put = [&out](const DisplayObject* p) {
        if (!out.empty()) out += ',';
        // A piece that is not found still writes "0,0", which keeps the later fields at their
        // indexes.
        out += p ? number_text(p->x()) : "0";
        out += ',';
        out += p ? number_text(p->y()) : "0";
    };
    Container* layer = app.myPlayers;
    auto named = [layer](const std::string& name) { return layer ? layer->getChildByName(name) : nullptr; };
    auto slot = [layer](int i) { return layer && i < layer->numChildren() ? layer->getChildAt(i) : nullptr; };
    const bool five = app.sport == 5;
    const char* teams[] = {five ? "bb" : "b", five ? "rr" : "r"};
    const int per_team = five ? 11 : 15;
    for (const char* team : teams)
        for (int i = 1; i <= per_team; ++i) put(named(team + std::to_string(i)));
    for (int i = 54; i <= 61; ++i) put(slot(i));
    if (five) {
        put(named("bb12"));
        put(named("rr12"));
    }
    // Trailing fields no reader uses.
    for (int i = 0, n = five ? 25 : 29; i < n; ++i) out += ",0";
    // Sport 5 yields 64 position fields and 25 zeros, 89 in all; other sports yield 76 and 29, so
    // 105.
    return out;
}

std::string Keyframes::test_ani_doodle() {
    // With both sizes zero and no snapshot on show there is nothing to render, and "1" makes the
    // reader clear the layers.
    if (app.text_size == 0 && app.size == 0 && !app.ispng) return "1";
    Container& board = *app.myPlay;
    const bool faint = app.aniTavlo->alpha() < 1;
    // At reduced alpha the snapshot would be stored pale, so the layer is brought to full strength
    // for the rendering.
    if (faint) app.aniTavlo->setAlpha(1);
    const LayersShown layers{app.myTavlo, app.myText, app.aniTavlo};
    app.stage.setQuality(Quality::Best);
    DisplayObject* area = board.getChildByName("area_mc");
    if (area) area->setVisible(false);
    // Piece positions are saved in the other string; left visible, the pieces would be baked into
    // the drawing.
    app.myPlayers->setVisible(false);
    // The layers sit at (-720, -762) on the board: shifting the picture by the
    // same amount lands the drawing area on it, one pixel per unit.
    const Matrix shift{1, 0, 0, 1, snapshot_width / 2.0, snapshot_height / 2.0};
    // Board point (-720, -762) lands on pixel (0, 0) and the board's origin on pixel (720, 762).
    const Image picture = renderToImage(board, snapshot_width, snapshot_height, shift, Quality::Best);
    const Bytes png = encodePng(picture);
    if (area) area->setVisible(true);
    app.myPlayers->setVisible(true);
    app.stage.setQuality(Quality::Low);
    if (faint) app.aniTavlo->setAlpha(0.3);
    return base64Encode(png);
}

void Keyframes::capture(std::string& positions, std::string& drawing) {
    positions = get_current_animation_positions();
    drawing = test_ani_doodle();
}

// --- showing a drawing entry ------------------------------------------------------

void Keyframes::test_ani_doodle_show(const std::string& entry) {
    if (entry == "1") {
        // Letting go of the token makes a decode still under way expire, so its picture cannot
        // land on the cleared board.
        doodleloader.reset();
        app.erasing.clear_layers_new();
        return;
    }
    // "0" means the same drawing as the keyframe before, so both the board and a pending decode
    // are left alone.
    if (entry == "0") return;
    app.erasing.clear_layers_noani();
    // The number in the token is never read; only the identity of the shared object tells one
    // request from another.
    auto token = std::make_shared<int>(0);
    doodleloader = token;
    // The callback holds the token weakly, so dropping doodleloader is enough to expire it. The
    // expired test also comes before any use of this, which may be gone by then.
    std::weak_ptr<int> pending = token;
    decodeBase64ImageAsync(entry, [this, pending](std::optional<Image> image) {
        // Dropped when replaced by a later request, or when the app is gone.
        if (pending.expired() || pending.lock() != doodleloader) return;
        doodleloader.reset();
        if (image) loadComplete_doodle(*image);
    });
}

void Keyframes::loadComplete_doodle(const Image& decoded) {
    doodleloader.reset();
    // A picture of the snapshot's size shows as it is; others are cut or padded to it.
    Image fitted = decoded;
    if (decoded.width() != snapshot_width || decoded.height() != snapshot_height)
        fitted = renderToImage(Bitmap(decoded), snapshot_width, snapshot_height);
    auto picture = std::make_shared<Bitmap>(fitted, true);
    // While ispng is set, child 0 is taken to be the previous snapshot. The new one is added
    // behind it, so removing from the front leaves the newest.
    if (app.ispng && app.aniTavlo->numChildren() > 0) app.aniTavlo->removeChildAt(0);
    app.aniTavlo->addChild(picture);
    // Only one picture ever shows.
    while (app.aniTavlo->numChildren() > 1) app.aniTavlo->removeChildAt(0);
    // From now on test_ani_doodle renders a snapshot even if nothing else was drawn, so the
    // picture shown is kept in the next capture.
    app.ispng = true;
}

// --- counters ----------------------------------------------------------------------

void Keyframes::show_counters(int current, int total) {
    if (TextField* c = counter(app, kCurrent)) c->setText(std::to_string(current));
    if (TextField* t = counter(app, kTotal)) t->setText(std::to_string(total));
}

// Reads the one-based position from the page; 0 stands for no counter or a text that is not a
// whole number.
int Keyframes::shown_current() const {
    const TextField* c = counter(app, kCurrent);
    return c ? read_integer(c->text()).value_or(0) : 0;
}

// Resets the playback state without touching the buttons. A move still running then finds
// has_played false in Playback::onFinish and starts nothing further.
void Keyframes::at_rest() {
    app.has_played = false;
    app.ispause = false;
    app.current_keyframe = 0;
}

// --- commands ------------------------------------------------------------------------

void Keyframes::addframe() {
    const TextField* c = counter(app, kCurrent);
    const TextField* t = counter(app, kTotal);
    // Differing counters mean an earlier keyframe is being edited, so the user must choose where
    // the capture goes. With equal counters, or one not found, it is appended.
    if (c && t && c->text() != t->text()) {
        const UiText& ui = app.ui;
        const std::vector<std::string> items = ui.items("insert_append");
        // The row order has to match the cases of myaddframehandler: overwrite first, then the two
        // insert_append items.
        std::vector<std::string> rows{ui.get("overwrite_current")};
        for (std::size_t i = 0; i < 2 && i < items.size(); ++i) rows.push_back(items[i]);
        app.dialogs.list(130, ui.get("insert_frame_text"), "", rows);
        return;
    }
    append();
}

void Keyframes::append() {
    std::string positions, drawing;
    capture(positions, drawing);
    app.current_animation_array.push_back(positions);
    app.ani_doodle_array.push_back(drawing);
    const int n = static_cast<int>(app.current_animation_array.size());
    app.total_keyframes = n;
    show_counters(n, n);
    // The third keyframe shows 3 of 3 and sets the tracker to 2.
    app.keyframe_tracker = n - 1;
    at_rest();
}

void Keyframes::myaddframehandler(int row) {
    const int p = shown_current();
    auto& frames = app.current_animation_array;
    auto& drawings = app.ani_doodle_array;
    switch (row) {
    case 0:
        if (p >= 1 && static_cast<std::size_t>(p) <= frames.size()) {
            std::string positions, drawing;
            capture(positions, drawing);
            frames[p - 1] = positions;
            if (static_cast<std::size_t>(p) <= drawings.size()) drawings[p - 1] = drawing;
        }
        at_rest();
        break;
    case 1: {
        // Position 0 is accepted and inserts at the front; one beyond the last keyframe changes
        // nothing.
        if (p < 0 || static_cast<std::size_t>(p) > frames.size()) break;
        std::string positions, drawing;
        capture(positions, drawing);
        // Offset p is the place just after one-based keyframe p: with 2 of 5 shown, the new one
        // gets index 2 and the page shows 3 of 6.
        frames.insert(frames.begin() + p, positions);
        // The offset is capped at the array's size, since inserting past the end is undefined.
        drawings.insert(drawings.begin() + std::min<std::size_t>(p, drawings.size()), drawing);
        app.total_keyframes = static_cast<int>(frames.size());
        show_counters(p + 1, app.total_keyframes);
        app.keyframe_tracker = p;
        at_rest();
        break;
    }
    case 2: append(); break;
    default: break;
    }
}

// Only asks the question; the keyframe itself is taken out by removeCurrentFrame.
void Keyframes::removeframe() {
    const TextField* c = counter(app, kCurrent);
    const UiText& ui = app.ui;
    app.dialogs.alert(129, ui.get("delete_text"), ui.get("delete_keyframe") + (c ? c->text() : "0") + "?",
                      {ui.get("answer_no"), ui.get("answer_yes")});
}

void Keyframes::removeCurrentFrame() {
    auto& frames = app.current_animation_array;
    auto& drawings = app.ani_doodle_array;
    const int p = shown_current();
    if (!frames.empty()) {
        // With no edit position shown, the last keyframe goes.
        const std::size_t at = p >= 1 && static_cast<std::size_t>(p) <= frames.size() ? p - 1 : frames.size() - 1;
        frames.erase(frames.begin() + at);
        if (at < drawings.size()) drawings.erase(drawings.begin() + at);
    }
    const int n = static_cast<int>(frames.size());
    app.total_keyframes = n;
    show_counters(n, n);
    // Removing the last remaining keyframe leaves the tracker at -1, where backframe and
    // forwardframe both return at once.
    app.keyframe_tracker = n - 1;
    at_rest();
}

void Keyframes::backframe() {
    if (app.keyframe_tracker <= 0) return;
    at_rest();
    const int k = --app.keyframe_tracker;
    const auto& frames = app.current_animation_array;
    const auto& drawings = app.ani_doodle_array;
    if (static_cast<std::size_t>(k) < frames.size()) app.playback.animation_fwdbk(frames[k]);
    if (TextField* c = counter(app, kCurrent)) c->setText(std::to_string(k + 1));
    if (static_cast<std::size_t>(k) >= drawings.size()) return;
    const std::string& entry = drawings[k];
    if (entry == "1") {
        test_ani_doodle_show("1");
    } else if (entry == "0") {
        // Same as the keyframe before: the nearest earlier entry that says what.
        for (int i = k; i >= 0; --i)
            if (drawings[i] != "0") {
                // With entries A, 0, 0, B, a step back from index 3 to 2 walks down to index 0 and
                // shows A.
                test_ani_doodle_show(drawings[i]);
                break;
            }
    } else if (static_cast<std::size_t>(k + 1) >= drawings.size() || entry != drawings[k + 1]) {
        // Reached when the entry differs from the one just left or has none after it; an equal one
        // needs no second decode.
        test_ani_doodle_show(entry);
    }
}

void Keyframes::forwardframe() {
    if (app.keyframe_tracker >= app.total_keyframes - 1) return;
    at_rest();
    const int k = ++app.keyframe_tracker;
    const auto& frames = app.current_animation_array;
    const auto& drawings = app.ani_doodle_array;
    if (k < 0 || static_cast<std::size_t>(k) >= frames.size()) return;
    app.playback.animation_fwdbk(frames[k]);
    if (TextField* c = counter(app, kCurrent)) c->setText(std::to_string(k + 1));
    if (static_cast<std::size_t>(k) >= drawings.size()) return;
    const std::string& entry = drawings[k];
    // An entry equal to the one before is not decoded again, but a repeated "1" still clears the
    // layers.
    if (k == 0 || entry != drawings[k - 1]) test_ani_doodle_show(entry);
    else if (entry == "1") test_ani_doodle_show("1");
}

// --- transition time --------------------------------------------------------------

void Keyframes::timer_options() {
    std::vector<std::string> rows(std::begin(kTimerRows), std::end(kTimerRows));
    app.dialogs.picker(app.ui.get("transition_time_text"), {{rows, timerTrack}}, {app.ui.get("answer_ok")},
                       [this](int, const std::vector<int>& chosen) { myhandlerTimer(chosen.empty() ? -1 : chosen[0]); });
}

void Keyframes::myhandlerTimer(int row) {
    // The picker's callback passes -1 when nothing was chosen, and the old time then stays.
    if (row < 0 || row >= static_cast<int>(std::size(kTimerSeconds))) return;
    timerTrack = row;
    app.transition_delay = kTimerSeconds[row];
}

}  // namespace tavlo
