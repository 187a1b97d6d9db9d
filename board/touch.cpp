/*
 * Turns touch, pointer and gesture events into movement of the pieces, the play lines and the
 * whole board. A touch on a piece files it in app.obj_array under the touch's id, and the end of
 * that touch looks it up there to stop the drag and snap the piece. A line drag instead puts a
 * pointer-up handler on the stage for as long as it lasts. The two recognisers live between
 * add_multitouch_listeners and remove_multitouch_listeners and change app.myPlay; when a
 * two-finger gesture ends, player_rotate turns the pieces against the board's angle.
 */
#include "board/touch.h"

#include <cmath>

#include "app/sports_tavlo.h"
#include "platform/device/device.h"
#include "symbols/pieces.h"

namespace tavlo {

namespace {

// The play lines move only up and down the field, in pieces-layer units.
constexpr double kLineX = -527.7;
constexpr double kLineTop = -1000, kLineBottom = 4000;
constexpr double kSnapStep = 20;

// Does nothing for a null piece, one that is not a container, or one without an "ani" clip, so
// callers need not check.
void playGlow(DisplayObject* piece, int frame) {
    auto* body = dynamic_cast<Container*>(piece);
    if (auto* ani = body ? body->getChild<Clip>("ani") : nullptr) ani->gotoAndPlay(frame);
}

}  // namespace

Touch::Touch(SportsTavlo& app) : app(app) {}

Touch::~Touch() {
    // The stage may outlive the main object: leave no handler of ours on it.
    app.stage.removeEventListener(EventType::TouchEnd, this, &Touch::handleTouch_End);
    // startLineDrag adds these two, so they are on the stage when the object is destroyed in the
    // middle of a line drag.
    app.stage.removeEventListener(EventType::MouseUp, this, &Touch::dropHandler);
    app.stage.removeEventListener(EventType::MouseUp, this, &Touch::dropHandler2);
}

void Touch::add_player_event() {
    const bool five = app.sport == 5;
    const int count = five ? 12 : 15;
    for (const char* team : {five ? "rr" : "r", five ? "bb" : "b"})
        for (int k = 1; k <= count; ++k)
            if (DisplayObject* piece = app.myPlayers->getChildByName(team + std::to_string(k)))
                piece->addEventListener(EventType::TouchBegin, this, &Touch::handleTouch_Begin);
}

void Touch::handleTouch_Begin(Event& e) {
    DisplayObject* piece = e.currentTarget;
    if (!piece) return;
    app.current_object_target = piece;
    if (app.isrename) {
        // Rename mode lasts for one touch. The early return leaves no entry in obj_array, so
        // handleTouch_End ignores this finger's release.
        app.isrename = false;
        app.dialogs.textInput(206, app.ui.get("player_name_num"), app.ui.get("player_name_num_subtext"), "",
                              {app.ui.get("answer_cancel"), app.ui.get("answer_ok")});
        return;
    }
    piece->startTouchDrag(e.touchPointID);
    playGlow(piece, kGlowTouchFrame);
    if (app.isvibration && app.device.vibrationSupported()) app.device.vibrate(50);
    // A piece follows one finger: a second finger on it takes it over, and only
    // that finger's release lets it go.
    std::erase_if(app.obj_array, [piece](const auto& entry) { return entry.second == piece; });
    // Assigning through the index also replaces an entry left behind under a reused touch id.
    app.obj_array[e.touchPointID] = piece;
}

void Touch::handleTouch_End(Event& e) {
    auto it = app.obj_array.find(e.touchPointID);
    if (it == app.obj_array.end()) return;
    DisplayObject* piece = it->second;
    app.obj_array.erase(it);
    // A piece taken off the board while held (a cleared pylon) is gone.
    if (!piece || app.myPlayers->getChildIndex(piece) < 0) return;
    // From here on the piece is dereferenced, so the null and layer checks above have to stay
    // ahead of these calls.
    playGlow(piece, kGlowReleaseFrame);
    piece->stopTouchDrag(e.touchPointID);
    // Rounds y to the nearest multiple of 20, with halves going towards larger y: 47 becomes 40,
    // 50 becomes 60 and -50 becomes -40. x is left alone.
    if (app.issnap) piece->setY(std::floor(piece->y() / kSnapStep + 0.5) * kSnapStep);
}

void Touch::startLineDrag(const char* name, void (Touch::*drop)(Event&)) {
    DisplayObject* line = app.myPlayers->getChildByName(name);
    if (!line) return;
    // A rectangle of width 0 holds x at -527.7, while its height of 5000 lets y run from -1000 to
    // 4000.
    line->startDrag(false, Rect{kLineX, kLineTop, 0, kLineBottom - kLineTop});
    app.stage.addEventListener(EventType::MouseUp, this, drop);
}

void Touch::endLineDrag(const char* name, void (Touch::*drop)(Event&)) {
    // The handler comes off before the line is looked up, so it does not stay on the stage when
    // the line is gone.
    app.stage.removeEventListener(EventType::MouseUp, this, drop);
    if (DisplayObject* line = app.myPlayers->getChildByName(name)) line->stopDrag();
}

void Touch::dragHandler(Event&) { startLineDrag("redline", &Touch::dropHandler); }
void Touch::dropHandler(Event&) { endLineDrag("redline", &Touch::dropHandler); }
void Touch::dragHandler2(Event&) { startLineDrag("yellowline", &Touch::dropHandler2); }
void Touch::dropHandler2(Event&) { endLineDrag("yellowline", &Touch::dropHandler2); }

// Calling this twice is harmless, since a recogniser that already exists is kept. Reports of any
// phase other than End go to onGesture.
void Touch::add_multitouch_listeners() {
    if (!transformGesture) {
        transformGesture = std::make_unique<TransformGesture>(*app.myPlay, app.loop);
        transformGesture->onReport = [this](const TransformReport& r) {
            if (r.phase == GesturePhase::End) onGestureEND(r);
            else onGesture(r);
        };
    }
    if (!doubleTapGesture) {
        doubleTapGesture = std::make_unique<DoubleTapGesture>(*app.myPlay, app.loop);
        doubleTapGesture->onDoubleTap = [this](const Tap& t) { tap_zoom(t); };
    }
}

void Touch::remove_multitouch_listeners() {
    // Removal can come in the middle of a gesture, when onGestureEND will no longer be called to
    // unfreeze the board.
    app.myPlay->setFrozen(false);
    if (transformGesture) {
        transformGesture->onReport = {};
        transformGesture->detach();
        transformGesture.reset();
    }
    if (doubleTapGesture) {
        doubleTapGesture->onDoubleTap = {};
        doubleTapGesture->detach();
        doubleTapGesture.reset();
    }
}

// Applies one report in two steps: first the pan, then the zoom and turn about the fingers'
// centre. Stage points are converted to the parent's space because the board's position is
// expressed there.
void Touch::onGesture(const TransformReport& gesture) {
    Container* board = app.myPlay;
    const Container* parent = board->parent();
    auto inParent = [parent](double x, double y) { return parent ? parent->globalToLocal({x, y}) : Point{x, y}; };
    const Point pivot = inParent(gesture.stageX, gesture.stageY);
    const Point before = inParent(gesture.stageX - gesture.dx, gesture.stageY - gesture.dy);
    board->setPosition(board->x() + pivot.x - before.x, board->y() + pivot.y - before.y);
    const double scale = app.views.bounded_scale(board->scaleX() * gesture.scale);
    // k is the zoom left after the limits. At a limit it becomes 1, so pinching further neither
    // scales the board nor pushes it away from the fingers; using gesture.scale below would make
    // it drift.
    const double k = scale / board->scaleX();
    if (k == 1 && gesture.rotation == 0) return;
    // Two fingers hold the whole board: it moves as one picture until they lift.
    board->setFrozen(true);
    // Turn and scale about the fingers' centre, so the point under them stays there.
    const double r = gesture.rotation * M_PI / 180;
    const double cs = std::cos(r), sn = std::sin(r);
    // The offset is taken from the position after the pan. With the pivot at (0, 0), the board at
    // (100, 0), k = 2 and a turn of 90 degrees, the board lands at (0, 200).
    const double ox = board->x() - pivot.x, oy = board->y() - pivot.y;
    board->setPosition(pivot.x + k * (cs * ox - sn * oy), pivot.y + k * (sn * ox + cs * oy));
    board->setRotation(board->rotation() + gesture.rotation);
    board->setScaleX(scale);
    board->setScaleY(scale);
}

void Touch::onGestureEND(const TransformReport&) {
    // During the gesture the pieces turn along with the board; they are set upright here, once the
    // board is no longer frozen and they can move separately.
    app.myPlay->setFrozen(false);
    player_rotate(-app.myPlay->rotation());
}

void Touch::tap_zoom(const Tap&) {
    app.tweens.to(*app.myPlay, 0.6, {{Prop::Scale, app.views.bounded_scale(1.4 * app.myPlay->scaleX())}},
                  Ease::StrongEaseOut);
}

void Touch::player_rotate(double new_rotation, double time) {
    const double rotation = std::trunc(new_rotation);
    Container* layer = app.myPlayers;
    auto turn = [&](DisplayObject* piece) {
        if (piece) app.tweens.to(*piece, time, {{Prop::Rotation, rotation}});
    };
    // For these figures the "textHolder" child alone is turned, so the figure itself keeps its
    // direction on the field.
    if (app.isfbrotate)
        for (const char* team : {"bb", "rr"})
            for (int k = 1; k <= 12; ++k)
                if (auto* figure = dynamic_cast<Container*>(layer->getChildByName(team + std::to_string(k))))
                    turn(figure->getChildByName("textHolder"));
    for (int k = 1; k <= 15; ++k) {
        turn(layer->getChildByName("b" + std::to_string(k)));
        turn(layer->getChildByName("r" + std::to_string(k)));
    }
    // In sport 5 the balls are left out and keep their angle relative to the board.
    if (app.sport != 5)
        for (int slot : Pieces::ball_slots) turn(layer->getChildAt(slot));
    for (int slot : Pieces::ref_slots) turn(layer->getChildAt(slot));
    for (int slot = Pieces::first_pylon_slot; slot <= 73; ++slot) turn(layer->getChildAt(slot));
}

}  // namespace tavlo
