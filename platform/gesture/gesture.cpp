/*
 * Turns touch, wheel and trackpad pinch events into swipes, double taps and pan/scale/turn
 * reports. A TouchFeed hears touches begin on its target, follows their moves and ends on the
 * stage, and passes them as timed points to a recogniser, a state machine that knows nothing of
 * events. The gesture classes at the end own one feed and one recogniser and forward results to
 * their own callbacks. A callback may destroy the object that calls it, so state is settled before
 * each call and members are touched afterwards only when emit() says the object still lives.
 */
#include "platform/gesture/gesture.h"

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

constexpr double kDegrees = 180.0 / M_PI;

double distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

// An angle difference in degrees, into (-180, 180].
double wrapTurn(double d) {
    // fmod leaves a value between -360 and 360, so one correction is enough. A finger passing from
    // 179 to -179 degrees gives -358, which becomes a turn of 2.
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Listener tags; each owner uses its own address with these.
enum Tag { TagBegin = 1, TagMove, TagEnd, TagWheel, TagPinch, TagStagePinch };

template <class F, class A>
void call(const F& fn, const A& arg) {
    // A copy: the callback may destroy the object that holds it.
    auto copy = fn;
    if (copy) copy(arg);
}

}  // namespace

// --------------------------------------------------------------------------- swipe

void SwipeRecognizer::reset() {
    // The finger being followed is forgotten: its later moves and end are ignored until a new
    // Begin.
    tracking_ = done_ = false;
}

// Follows one finger and reports at most one swipe per touch, during the move that first qualifies
// and not at the lift.
void SwipeRecognizer::feed(const TouchPoint& p) {
    switch (p.phase) {
    case TouchPhase::Begin:
        if (tracking_) return;
        tracking_ = true;
        done_ = false;
        id_ = p.id;
        startX_ = p.x;
        startY_ = p.y;
        startTime_ = p.time;
        return;
    case TouchPhase::Move: {
        if (!tracking_ || done_ || p.id != id_) return;
        // A touch that is too slow is spent: done_ stays set until the next tracked Begin, so a
        // late fast stretch cannot count.
        if (p.time - startTime_ > maxDuration) {
            done_ = true;
            return;
        }
        double dx = p.x - startX_, dy = p.y - startY_;
        double ax = std::abs(dx), ay = std::abs(dy);
        Swipe s{0, 0, p.x, p.y};
        // One axis must reach minOffset while the other stays within maxSlant of it. With
        // minOffset 50 and maxSlant 0.5, a move of (20, 60) passes as vertical since 20 <= 30;
        // (40, 60) fits neither axis and waits for further moves.
        if (ay >= minOffset && ax <= ay * maxSlant) s.offsetY = dy;
        else if (ax >= minOffset && ay <= ax * maxSlant) s.offsetX = dx;
        else return;
        done_ = true;
        call(onSwipe, s);
        return;
    }
    case TouchPhase::End:
        if (tracking_ && p.id == id_) tracking_ = false;
        return;
    }
}

// --------------------------------------------------------------------------- pan, pinch, turn

PanPinchTurnRecognizer::PanPinchTurnRecognizer() : alive_(std::make_shared<bool>(true)) {}

// The flag is shared with any emit() still on the call stack, whose own copy of the pointer
// outlives this object.
PanPinchTurnRecognizer::~PanPinchTurnRecognizer() { *alive_ = false; }

// Drops a running gesture silently; no End report is sent.
void PanPinchTurnRecognizer::reset() {
    fingers_.clear();
    started_ = pinching_ = false;
}

// Returns false when the callback destroyed this recogniser; the caller must then return without
// touching a member.
bool PanPinchTurnRecognizer::emit(const TransformReport& r) {
    auto alive = alive_;
    call(onReport, r);
    return *alive;
}

// Reports the change since the last report by comparing the fingers' reference positions with
// their current ones. Needs at least one finger, as the centres are divided by the count.
void PanPinchTurnRecognizer::reportChange(GesturePhase phase) {
    const double n = static_cast<double>(fingers_.size());
    double c0x = 0, c0y = 0, c1x = 0, c1y = 0;
    for (const auto& f : fingers_) {
        c0x += f.refX;
        c0y += f.refY;
        c1x += f.curX;
        c1y += f.curY;
    }
    c0x /= n;
    c0y /= n;
    c1x /= n;
    c1y /= n;

    TransformReport r;
    r.phase = phase;
    r.dx = c1x - c0x;
    r.dy = c1y - c0y;
    r.stageX = c1x;
    r.stageY = c1y;
    // Scale is the ratio of summed distances from the centre. Fingers at 0 and 10 on the x axis,
    // the second moving to 20: the centre goes from 5 to 10, so dx is 5, and the sums go from 10
    // to 20, so scale is 2.
    if (fingers_.size() >= 2) {
        double s0 = 0, s1 = 0, turn = 0, weights = 0;
        for (const auto& f : fingers_) {
            double r0 = distance(f.refX, f.refY, c0x, c0y), r1 = distance(f.curX, f.curY, c1x, c1y);
            s0 += r0;
            s1 += r1;
            // A finger near the centre says little about the turn.
            double w = r0 * r1;
            // A finger exactly on the centre has no direction, so it has no say in the turn.
            if (w > 0) {
                double a0 = std::atan2(f.refY - c0y, f.refX - c0x), a1 = std::atan2(f.curY - c1y, f.curX - c1x);
                turn += w * wrapTurn((a1 - a0) * kDegrees);
                weights += w;
            }
        }
        // Fingers that share one point would divide by zero; scale then keeps its initial value.
        if (s0 > 1e-9 && s1 > 1e-9) r.scale = s1 / s0;
        if (weights > 1e-12) r.rotation = turn / weights;
    }
    // The references move up before the callback runs, so the next report holds only new movement
    // and nothing is touched after emit().
    for (auto& f : fingers_) {
        f.refX = f.curX;
        f.refY = f.curY;
    }
    emit(r);
}

void PanPinchTurnRecognizer::feed(const TouchPoint& p) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == p.id; });
    switch (p.phase) {
    case TouchPhase::Begin:
        if (it != fingers_.end()) return;
        // Reference and current position start equal, so a finger joining a running gesture adds
        // no jump.
        fingers_.push_back({p.id, p.x, p.y, p.x, p.y});
        return;
    case TouchPhase::Move: {
        if (it == fingers_.end()) return;
        it->curX = p.x;
        it->curY = p.y;
        if (pinching_) {
            // The trackpad owns the gesture; the finger only keeps its place.
            it->refX = p.x;
            it->refY = p.y;
            return;
        }
        if (started_) {
            reportChange(GesturePhase::Update);
            return;
        }
        // Until the start the reference stays where the finger landed, so slow movement adds up,
        // and the Begin report carries the whole way covered so far.
        if (distance(it->curX, it->curY, it->refX, it->refY) <= startDistance) return;
        started_ = true;
        reportChange(GesturePhase::Begin);
        return;
    }
    case TouchPhase::End: {
        if (it == fingers_.end()) return;
        // The centre is taken before the erase, so the End report still has a position when the
        // last finger lifts.
        double x = 0, y = 0;
        for (const auto& f : fingers_) {
            x += f.curX;
            y += f.curY;
        }
        x /= static_cast<double>(fingers_.size());
        y /= static_cast<double>(fingers_.size());
        fingers_.erase(it);
        // The gesture goes on with the fingers that remain. One that never started ends without a
        // report, and during a trackpad pinch the End comes from pinch().
        if (!fingers_.empty() || !started_ || pinching_) return;
        started_ = false;
        TransformReport r;
        r.phase = GesturePhase::End;
        r.stageX = x;
        r.stageY = y;
        emit(r);
        return;
    }
    }
}

// Each wheel event is a whole gesture of its own: a Begin that carries the scale, then an End with
// scale 1 so the change is not applied twice.
void PanPinchTurnRecognizer::wheel(double stageX, double stageY, double wheelDeltaY) {
    if (started_ || wheelDeltaY == 0) return;
    TransformReport r;
    r.phase = GesturePhase::Begin;
    // The exponent makes opposite turns cancel: a delta of 30 gives wheelStep squared, -15 gives 1
    // / wheelStep.
    r.scale = std::pow(wheelStep, wheelDeltaY / 15.0);
    r.stageX = stageX;
    r.stageY = stageY;
    if (!emit(r)) return;
    r.phase = GesturePhase::End;
    r.scale = 1;
    emit(r);
}

void PanPinchTurnRecognizer::pinch(double stageX, double stageY, double scaleDelta, double rotationDelta,
                                   GesturePhase phase) {
    if (started_ && !pinching_) return;  // a touch gesture runs
    // Written as a negation so that NaN, as well as zero and negative factors, counts as no
    // change.
    if (!(scaleDelta > 0)) scaleDelta = 1;
    TransformReport r;
    r.stageX = stageX;
    r.stageY = stageY;
    r.scale = scaleDelta;
    r.rotation = rotationDelta;
    bool change = scaleDelta != 1 || rotationDelta != 0;
    switch (phase) {
    case GesturePhase::Begin:
    case GesturePhase::Update:
        // The phase comes from pinching_ and not from the caller, so an Update with no Begin
        // before it still opens the gesture, and a repeated Begin continues it.
        r.phase = pinching_ ? GesturePhase::Update : GesturePhase::Begin;
        if (pinching_ && !change) return;
        // Setting started_ too keeps wheel() out while the pinch runs.
        pinching_ = started_ = true;
        emit(r);
        return;
    case GesturePhase::End:
        if (!pinching_) return;
        pinching_ = started_ = false;
        // Fingers still resting on a touch screen start afresh from here.
        for (auto& f : fingers_) {
            f.refX = f.curX;
            f.refY = f.curY;
        }
        // A change that arrives with the end goes out as a last Update, because the End report
        // carries none.
        if (change) {
            r.phase = GesturePhase::Update;
            if (!emit(r)) return;
        }
        r.phase = GesturePhase::End;
        r.scale = 1;
        r.rotation = 0;
        emit(r);
        return;
    }
}

// --------------------------------------------------------------------------- double tap

void DoubleTapRecognizer::reset() {
    down_.clear();
    tapping_ = firstDone_ = false;
}

// A tap is one finger down and up within maxTapMove and maxTapDuration; two in a row, close in
// time and place, make a double tap. A new tap can start only when no other finger is down.
void DoubleTapRecognizer::feed(const TouchPoint& p) {
    auto it = std::find(down_.begin(), down_.end(), p.id);
    switch (p.phase) {
    case TouchPhase::Begin:
        if (it != down_.end()) return;
        down_.push_back(p.id);
        if (down_.size() > 1) {
            // Two fingers at once are no tap.
            tapping_ = firstDone_ = false;
            return;
        }
        // The pause runs from the lift of the first tap to the press of the second. A press too
        // late or too far away is not lost: it becomes a first tap itself.
        if (firstDone_ &&
            (p.time - firstEnd_ > maxInterval || distance(p.x, p.y, firstX_, firstY_) > maxDistance))
            firstDone_ = false;
        tapping_ = true;
        tapId_ = p.id;
        tapX_ = p.x;
        tapY_ = p.y;
        tapTime_ = p.time;
        return;
    case TouchPhase::Move:
        if (tapping_ && p.id == tapId_ && distance(p.x, p.y, tapX_, tapY_) > maxTapMove)
            tapping_ = firstDone_ = false;
        return;
    case TouchPhase::End: {
        if (it == down_.end()) return;
        down_.erase(it);
        if (!tapping_ || p.id != tapId_) return;
        tapping_ = false;
        // Distance is checked again here because the finger may lift elsewhere without a Move;
        // duration is checked only here.
        bool tap = distance(p.x, p.y, tapX_, tapY_) <= maxTapMove && p.time - tapTime_ <= maxTapDuration;
        if (!tap) {
            firstDone_ = false;
            return;
        }
        if (!firstDone_) {
            firstDone_ = true;
            firstX_ = tapX_;
            firstY_ = tapY_;
            firstEnd_ = p.time;
            return;
        }
        // Cleared before the callback, so a third quick tap starts a new pair and does not report
        // again.
        firstDone_ = false;
        call(onDoubleTap, Tap{tapX_, tapY_});
        return;
    }
    }
}

// --------------------------------------------------------------------------- touch feed

TouchFeed::TouchFeed(DisplayObject& target, Sink sink, Loop& loop)
    : target_(&target),
      targetWeak_(target.weak_from_this()),
      targetShared_(!targetWeak_.expired()),
      sink_(std::move(sink)),
      loop_(loop) {
    // Only Begin is heard on the target; moves and ends are read on the stage, so a finger that
    // slides off the target is still followed.
    target.addEventListener(EventType::TouchBegin, this, TagBegin, [this](Event& e) { begin(e); });
}

TouchFeed::~TouchFeed() { detach(); }

DisplayObject* TouchFeed::target() const { return attached_ && alive(targetWeak_, targetShared_) ? target_ : nullptr; }

// True for the target itself and for whatever lies below it; false for null or once the target is
// gone.
bool TouchFeed::covers(const DisplayObject* object) const {
    const DisplayObject* t = target();
    if (!t) return false;
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == t) return true;
    return false;
}

// Touches still down are dropped without an End to the sink. The target is checked directly, since
// target() already returns null once attached_ is false.
void TouchFeed::detach() {
    if (!attached_) return;
    attached_ = false;
    disarmStage();
    touches_.clear();
    if (alive(targetWeak_, targetShared_)) target_->removeEventListener(EventType::TouchBegin, this, TagBegin);
}

void TouchFeed::armStage(Stage* stage) {
    // Further fingers find the stage already armed, so the listeners are added once.
    if (stage_ || !stage) return;
    stage_ = stage;
    stageWeak_ = stage->weak_from_this();
    stageShared_ = !stageWeak_.expired();
    stage->addEventListener(EventType::TouchMove, this, TagMove, [this](Event& e) { move(e); });
    stage->addEventListener(EventType::TouchEnd, this, TagEnd, [this](Event& e) { end(e); });
}

void TouchFeed::disarmStage() {
    if (!stage_) return;
    if (alive(stageWeak_, stageShared_)) {
        stage_->removeEventListener(EventType::TouchMove, this, TagMove);
        stage_->removeEventListener(EventType::TouchEnd, this, TagEnd);
    }
    stage_ = nullptr;
    stageWeak_.reset();
}

void TouchFeed::begin(Event& e) {
    // A touch that begins while the target is off the stage is never recorded, so its moves and
    // end are ignored too.
    if (!attached_ || std::find(touches_.begin(), touches_.end(), e.touchPointID) != touches_.end()) return;
    Stage* stage = target_->stage();
    if (!stage) return;
    touches_.push_back(e.touchPointID);
    armStage(stage);
    // The sink runs from a copy and comes last, because it may destroy this feed and the function
    // stored in it.
    auto sink = sink_;
    sink(TouchPoint{e.touchPointID, TouchPhase::Begin, e.stageX, e.stageY, loop_.now()});
}

void TouchFeed::move(Event& e) {
    // The stage hears every touch; only those that began on the target pass.
    if (std::find(touches_.begin(), touches_.end(), e.touchPointID) == touches_.end()) return;
    auto sink = sink_;
    sink(TouchPoint{e.touchPointID, TouchPhase::Move, e.stageX, e.stageY, loop_.now()});
}

void TouchFeed::end(Event& e) {
    auto it = std::find(touches_.begin(), touches_.end(), e.touchPointID);
    if (it == touches_.end()) return;
    touches_.erase(it);
    if (touches_.empty()) disarmStage();
    auto sink = sink_;
    sink(TouchPoint{e.touchPointID, TouchPhase::End, e.stageX, e.stageY, loop_.now()});
}

// --------------------------------------------------------------------------- attached recognisers

SwipeGesture::SwipeGesture(DisplayObject& target, Loop& loop)
    : feed_(target, [this](const TouchPoint& p) { recognizer_.feed(p); }, loop) {
    // onSwipe is looked up when a swipe happens, so it can be set or changed after construction.
    // The lambdas hold `this`, so the gesture must stay at one address.
    recognizer_.onSwipe = [this](const Swipe& s) { call(onSwipe, s); };
}

DoubleTapGesture::DoubleTapGesture(DisplayObject& target, Loop& loop)
    : feed_(target, [this](const TouchPoint& p) { recognizer_.feed(p); }, loop) {
    recognizer_.onDoubleTap = [this](const Tap& t) { call(onDoubleTap, t); };
}

TransformGesture::TransformGesture(DisplayObject& target, Loop& loop)
    : feed_(target, [this](const TouchPoint& p) { recognizer_.feed(p); }, loop) {
    recognizer_.onReport = [this](const TransformReport& r) { call(onReport, r); };
    target.addEventListener(EventType::Wheel, this, TagWheel, [this](Event& e) { wheel(e); });
    target.addEventListener(EventType::Pinch, this, TagPinch, [this](Event& e) { pinch(e); });
}

TransformGesture::~TransformGesture() { detach(); }

void TransformGesture::detach() {
    if (!attached_) return;
    attached_ = false;
    disarmStagePinch();
    // Must come before feed_.detach(), after which target() returns null and these listeners would
    // stay behind.
    if (DisplayObject* t = feed_.target()) {
        t->removeEventListener(EventType::Wheel, this, TagWheel);
        t->removeEventListener(EventType::Pinch, this, TagPinch);
    }
    feed_.detach();
}

void TransformGesture::wheel(Event& e) {
    if (!(e.modifiers & ControlModifier)) return;
    recognizer_.wheel(e.stageX, e.stageY, e.wheelDeltaY);
}

// The stage listener is settled before the recogniser is fed, as its report may destroy this
// gesture.
void TransformGesture::pinch(Event& e) {
    // Updates of a pinch that began here are read on the stage, wherever the pointer goes.
    if (e.phase == GesturePhase::End) disarmStagePinch();
    else if (DisplayObject* t = feed_.target()) armStagePinch(t->stage());
    recognizer_.pinch(e.stageX, e.stageY, e.scaleDelta, e.rotationDelta, e.phase);
}

void TransformGesture::stagePinch(Event& e) {
    // Events over the target were handled on the way up; others count only for a
    // pinch that began over it.
    if (feed_.covers(e.target) || !recognizer_.pinching()) return;
    if (e.phase == GesturePhase::End) disarmStagePinch();
    recognizer_.pinch(e.stageX, e.stageY, e.scaleDelta, e.rotationDelta, e.phase);
}

void TransformGesture::armStagePinch(Stage* stage) {
    if (pinchStage_ || !stage) return;
    pinchStage_ = stage;
    pinchStageWeak_ = stage->weak_from_this();
    pinchStageShared_ = !pinchStageWeak_.expired();
    stage->addEventListener(EventType::Pinch, this, TagStagePinch, [this](Event& e) { stagePinch(e); });
}

void TransformGesture::disarmStagePinch() {
    if (!pinchStage_) return;
    // An expired pointer tells of a destroyed stage only if the stage had a shared owner when
    // armed. Without one it was expired from the start, and the stage must still be alive here.
    if (!pinchStageShared_ || !pinchStageWeak_.expired())
        pinchStage_->removeEventListener(EventType::Pinch, this, TagStagePinch);
    pinchStage_ = nullptr;
    pinchStageWeak_.reset();
}

}  // namespace tavlo
