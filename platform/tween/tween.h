#pragma once
// Property tweens of display objects, driven by the loop's frame clock.
//
// One Tweens object serves a whole program (the main object owns it; a test
// makes its own on a ManualLoop). It registers one frame listener with its loop
// and advances every running tween by the loop's frame time.
//
// Rules that callers rely on:
// - Automatic overwrite: starting a tween of a property of an object takes that
//   property away from every running or delayed tween of the same object. A tween
//   that loses all of its properties is dropped and never completes; one that
//   keeps some goes on and completes. A tween of no properties (a timer bound to
//   an object) is only ended by killTweensOf or the object's destruction.
// - A tween of length 0 without delay sets its end values and runs its completion
//   inside the call that starts it.
// - Start values are read when a tween starts moving (after its delay), so a tween
//   that replaces another continues from where the object stands.
// - At the end every property is set to exactly its target value.
// - Rotation tweens turn the shorter way (never more than 180 degrees; exactly
//   180 turns clockwise, that is towards larger angles).
// - Tweens hold their objects weakly: a destroyed object's tween ends silently.
//   An object not owned by a shared_ptr cannot be held: its tweens jump to
//   their end values and complete at once, delay or not.
// - Completions run after every tween of the frame has been moved, in the order
//   the tweens were started; they may start and kill tweens freely. A tween that
//   reached its end is out of the engine: its completion runs even if a completion
//   before it in the same frame starts a tween of the same property.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/display/display.h"
#include "platform/loop/loop.h"

namespace tavlo {

enum class Ease {
    Default,        // quadratic ease-out
    Linear,         // constant speed
    StrongEaseOut,  // quintic ease-out
    CircEaseInOut,  // circular ease-in-out
};

// Progress of `ease` at time fraction t in [0, 1]; 0 at 0 and exactly 1 at 1.
double easeValue(Ease ease, double t);

enum class Prop {
    X,
    Y,
    ScaleX,
    ScaleY,
    Scale,  // both scales to one value; each keeps its own start value
    Rotation,
    Alpha,
};

// One end value of a tween: a property and its value, or a tint. A tint whose
// amount is 0 means "no tint": the amount fades out and the tint is cleared.
struct TweenTarget {
    TweenTarget(Prop p, double v) : prop(p), value(v) {}
    TweenTarget(Tint t) : isTint(true), tint(t) {}  // NOLINT: {X, 1} and Tint{...} mix in one list

    Prop prop = Prop::X;
    double value = 0;
    bool isTint = false;
    Tint tint;
};

struct TweenOptions {
    Ease ease = Ease::Default;
    double delay = 0;  // seconds before the tween starts moving
    std::function<void()> onComplete;
};

class Tweens {
public:
    explicit Tweens(Loop& loop = Loop::current());
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Tweens `targets` of `object` over `seconds`.
    //   tweens.to(board, 0.6, {{Prop::Scale, 2}, {Prop::Rotation, 90}}, Ease::StrongEaseOut, done);
    //   tweens.to(panel, 0.8, {{Prop::Y, -h}, Tint{0x000000, 1}}, {.ease = Ease::StrongEaseOut, .onComplete = f});
    void to(DisplayObject& object, double seconds, std::vector<TweenTarget> targets, Ease ease = Ease::Default,
            std::function<void()> onComplete = {});
    void to(DisplayObject& object, double seconds, std::vector<TweenTarget> targets, TweenOptions options);

    // Runs `fn` once after `seconds` of frame time (at once when seconds <= 0).
    // The returned id cancels it.
    std::uint64_t delayedCall(double seconds, std::function<void()> fn);
    void cancelDelayedCall(std::uint64_t id);

    // Ends every tween of `object` without completion.
    void killTweensOf(const DisplayObject& object);
    // Whether `object` has a running or delayed tween.
    bool isTweening(const DisplayObject& object) const;
    // Running and delayed tweens and delayed calls, for tests.
    int count() const;

    Loop& loop() const { return loop_; }

    struct Tween;

private:
    void frame();
    void dropOverwritten(const DisplayObject* object, unsigned channels);
    void prune();

    Loop& loop_;
    std::uint64_t listener_ = 0;
    std::uint64_t nextId_ = 1;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace tavlo
