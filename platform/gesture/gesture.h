#pragma once
// Gesture recognisers written from raw touch points: swipe, pan-pinch-turn and
// double tap.
//
// Each recogniser is a plain state machine fed with touch points (stage
// coordinates, time in seconds), so it runs without a display tree. The
// *Gesture classes attach one to a display object: a touch is followed when its
// TouchBegin reaches the target (also bubbled up from the target's children),
// and from then on its TouchMove and TouchEnd are read on the stage, wherever the
// finger goes. Destroying a *Gesture (or detach()) removes every listener it armed.
//
// Callbacks may destroy the recogniser or its gesture object; nothing of it is
// touched after a callback returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/display.h"
#include "platform/loop/loop.h"

namespace tavlo {

enum class TouchPhase { Begin, Move, End };

struct TouchPoint {
    int id = 0;
    TouchPhase phase = TouchPhase::Begin;
    double x = 0, y = 0;  // stage coordinates
    double time = 0;      // seconds
};

// ---------------------------------------------------------------------------
// Swipe: one finger moving quickly along one axis.

struct Swipe {
    // Movement from the touch's start when recognised, along the swipe's axis;
    // the other offset is 0 (a vertical swipe has offsetX 0).
    double offsetX = 0, offsetY = 0;
    double stageX = 0, stageY = 0;  // where the finger was when recognised
};

// Recognises a swipe once per touch: the first finger down is followed; within
// maxDuration of its begin it must move minOffset along one axis while staying
// within maxSlant (ratio across to along) of that axis. Other fingers are ignored;
// the release point does not count (a cancelled touch ends far off screen).
class SwipeRecognizer {
public:
    double minOffset = 30;    // stage pixels
    double maxDuration = 0.5; // seconds
    double maxSlant = 0.5;

    std::function<void(const Swipe&)> onSwipe;

    void feed(const TouchPoint& p);
    void reset();

private:
    bool tracking_ = false, done_ = false;
    int id_ = 0;
    double startX_ = 0, startY_ = 0, startTime_ = 0;
};

// ---------------------------------------------------------------------------
// Pan, pinch and turn: one finger pans; two or more pan, pinch and turn.

struct TransformReport {
    GesturePhase phase = GesturePhase::Update;  // Begin, Update (a change), End
    double dx = 0, dy = 0;    // movement of the touches' centre since the last report
    double scale = 1;         // ratio of finger spreads since the last report
    double rotation = 0;      // degrees since the last report, clockwise on screen
    double stageX = 0, stageY = 0;  // the centre now
};

// Begins once a finger has moved more than startDistance from where it went down
// (the Begin report carries the movement so far), reports each move as a change,
// and ends when the last finger lifts, with an End report of no change. Taps
// report nothing. A finger added or lifted mid-gesture changes no report: each
// change compares the same fingers before and after, so the centre never jumps.
// The spread is the fingers' mean distance from their centre; the turn is their
// mean turn about it. Only moves count, not release points.
//
// Desktop input feeds the same reports: wheel() for Ctrl+wheel (one 15-degree
// notch scales by wheelStep about the pointer: Begin with the change, then End)
// and pinch() for a trackpad's pinch and rotate. Either is ignored while a touch
// gesture runs, and touches do not begin one while a trackpad pinch runs.
class PanPinchTurnRecognizer {
public:
    PanPinchTurnRecognizer();
    ~PanPinchTurnRecognizer();
    PanPinchTurnRecognizer(const PanPinchTurnRecognizer&) = delete;
    PanPinchTurnRecognizer& operator=(const PanPinchTurnRecognizer&) = delete;

    double startDistance = 5;  // stage pixels
    double wheelStep = 1.1;    // scale per wheel notch

    std::function<void(const TransformReport&)> onReport;

    void feed(const TouchPoint& p);
    // wheelDeltaY in degrees (one notch 15; positive away from the user zooms in).
    void wheel(double stageX, double stageY, double wheelDeltaY);
    // A trackpad gesture step: scaleDelta is a ratio, rotationDelta in degrees.
    void pinch(double stageX, double stageY, double scaleDelta, double rotationDelta, GesturePhase phase);

    // Whether a gesture has begun and not yet ended.
    bool active() const { return started_; }
    // Whether a trackpad pinch is under way.
    bool pinching() const { return pinching_; }
    int touchCount() const { return static_cast<int>(fingers_.size()); }
    void reset();

private:
    struct Finger {
        int id;
        double refX, refY;  // at the last report (or where it went down)
        double curX, curY;
    };
    // Reports the change from every finger's ref to its cur, then rebases.
    void reportChange(GesturePhase phase);
    bool emit(const TransformReport& r);

    std::vector<Finger> fingers_;
    bool started_ = false, pinching_ = false;
    std::shared_ptr<bool> alive_;
};

// ---------------------------------------------------------------------------
// Double tap: two taps close together in time and place.

struct Tap {
    double stageX = 0, stageY = 0;  // where the second tap began
};

// A tap is a touch down and up that moves at most maxTapMove and lasts at most
// maxTapDuration. The second tap must begin within maxInterval of the first one's
// end and within maxDistance of it. A second finger during a tap spoils it.
// Recognition reports once and starts afresh; a later tap is a new first tap.
class DoubleTapRecognizer {
public:
    double maxTapMove = 12;        // stage pixels
    double maxTapDuration = 0.4;   // seconds
    double maxInterval = 0.35;     // seconds from the first tap's end to the second's begin
    double maxDistance = 40;       // stage pixels between the two taps

    std::function<void(const Tap&)> onDoubleTap;

    void feed(const TouchPoint& p);
    void reset();

private:
    std::vector<int> down_;
    bool tapping_ = false, firstDone_ = false;
    int tapId_ = 0;
    double tapX_ = 0, tapY_ = 0, tapTime_ = 0;
    double firstX_ = 0, firstY_ = 0, firstEnd_ = 0;
};

// ---------------------------------------------------------------------------
// Attaching recognisers to display objects.

// Follows touches that begin on `target` and hands their points, timed by the
// loop's frame clock, to `sink`. Stage listeners are armed only while a followed
// touch is down. The target (and its stage) must outlive the feed unless they
// are owned by shared_ptrs, in which case a destroyed one is simply let go.
class TouchFeed {
public:
    using Sink = std::function<void(const TouchPoint&)>;
    TouchFeed(DisplayObject& target, Sink sink, Loop& loop = Loop::current());
    ~TouchFeed();
    TouchFeed(const TouchFeed&) = delete;
    TouchFeed& operator=(const TouchFeed&) = delete;

    // Removes every listener; the feed reports nothing more.
    void detach();
    bool attached() const { return attached_; }
    DisplayObject* target() const;
    // The touch ids being followed.
    const std::vector<int>& touches() const { return touches_; }
    // Whether `object` is the target or inside it.
    bool covers(const DisplayObject* object) const;

private:
    void begin(Event& e);
    void move(Event& e);
    void end(Event& e);
    void armStage(Stage* stage);
    void disarmStage();
    static bool alive(const std::weak_ptr<DisplayObject>& weak, bool shared) { return !shared || !weak.expired(); }

    DisplayObject* target_;
    std::weak_ptr<DisplayObject> targetWeak_;
    bool targetShared_;
    Stage* stage_ = nullptr;
    std::weak_ptr<DisplayObject> stageWeak_;
    bool stageShared_ = false;
    Sink sink_;
    Loop& loop_;
    bool attached_ = true;
    std::vector<int> touches_;
};

// A swipe recogniser on a display object.
class SwipeGesture {
public:
    explicit SwipeGesture(DisplayObject& target, Loop& loop = Loop::current());
    void detach() { feed_.detach(); }
    SwipeRecognizer& recognizer() { return recognizer_; }

    std::function<void(const Swipe&)> onSwipe;

private:
    SwipeRecognizer recognizer_;
    TouchFeed feed_;
};

// A pan-pinch-turn recogniser on a display object, also fed by Ctrl+wheel and
// trackpad pinches over the target (a pinch that began over it is followed on the
// stage until it ends).
class TransformGesture {
public:
    explicit TransformGesture(DisplayObject& target, Loop& loop = Loop::current());
    ~TransformGesture();
    TransformGesture(const TransformGesture&) = delete;
    TransformGesture& operator=(const TransformGesture&) = delete;

    void detach();
    PanPinchTurnRecognizer& recognizer() { return recognizer_; }

    // Begin, each change and End.
    std::function<void(const TransformReport&)> onReport;

private:
    void wheel(Event& e);
    void pinch(Event& e);
    void stagePinch(Event& e);
    void armStagePinch(Stage* stage);
    void disarmStagePinch();

    PanPinchTurnRecognizer recognizer_;
    TouchFeed feed_;
    bool attached_ = true;
    Stage* pinchStage_ = nullptr;
    std::weak_ptr<DisplayObject> pinchStageWeak_;
    bool pinchStageShared_ = false;
};

// A double-tap recogniser on a display object.
class DoubleTapGesture {
public:
    explicit DoubleTapGesture(DisplayObject& target, Loop& loop = Loop::current());
    void detach() { feed_.detach(); }
    DoubleTapRecognizer& recognizer() { return recognizer_; }

    std::function<void(const Tap&)> onDoubleTap;

private:
    DoubleTapRecognizer recognizer_;
    TouchFeed feed_;
};

}  // namespace tavlo
