/*
 * Moves properties of display objects over time. to() turns its targets into a Tween with a bit
 * mask of channels, takes those channels from older tweens of the same object, and either finishes
 * at once or appends it to `tweens_`. On each loop frame, frame() reads start values where due,
 * applies eased progress, and runs the completions last. Tweens are marked dead while a loop walks
 * the list and erased by prune() afterwards, which keeps the iteration valid. There are no locks,
 * so calls belong on the loop's thread.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavlo {

namespace {

// Frame times are sums of 1/fps steps; a tween of 0.1 s at 60 fps must end on
// its sixth frame even though six steps add up to a hair under 0.1.
constexpr double kTimeSlack = 1e-9;

// One bit per property, so that overwriting is plain mask arithmetic. ChTint must stay the highest
// bit, since the loops over numeric channels stop below it; ChannelCount is the number of bits and
// sizes the arrays.
enum Channel : unsigned {
    ChX = 1u << 0,
    ChY = 1u << 1,
    ChScaleX = 1u << 2,
    ChScaleY = 1u << 3,
    ChRotation = 1u << 4,
    ChAlpha = 1u << 5,
    ChTint = 1u << 6,
    ChannelCount = 7,
};

// Difference from `from` to `to` in degrees, the shorter way: in (-180, 180].
double shortTurn(double from, double to) {
    // fmod keeps the sign of the difference and stays within (-360, 360), so one correction is
    // enough: from 350 to 10 gives -340, then 20. From 180 to 0 gives -180, which becomes 180.
    double d = std::fmod(to - from, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

double channelValue(const DisplayObject& o, unsigned ch) {
    switch (ch) {
    case ChX: return o.x();
    case ChY: return o.y();
    case ChScaleX: return o.scaleX();
    case ChScaleY: return o.scaleY();
    case ChRotation: return o.rotation();
    case ChAlpha: return o.alpha();
    default: return 0;
    }
}

void setChannel(DisplayObject& o, unsigned ch, double v) {
    switch (ch) {
    case ChX: o.setX(v); break;
    case ChY: o.setY(v); break;
    case ChScaleX: o.setScaleX(v); break;
    case ChScaleY: o.setScaleY(v); break;
    case ChRotation: o.setRotation(v); break;
    case ChAlpha: o.setAlpha(v); break;
    default: break;
    }
}

// std::lerp: a + (b - a) * t overflows between far ends of opposite sign.
double lerp(double a, double b, double t) { return std::lerp(a, b, t); }

}  // namespace

// The ends return early, so they are exact whatever the formulas round to. Halfway, Default gives
// 0.75, StrongEaseOut 0.96875 and CircEaseInOut 0.5.
double easeValue(Ease ease, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::StrongEaseOut: {
        double u = 1 - t;
        return 1 - u * u * u * u * u;
    }
    case Ease::CircEaseInOut:
        if (t < 0.5) return (1 - std::sqrt(1 - 4 * t * t)) / 2;
        return (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
    case Ease::Default:
    default: return t * (2 - t);
    }
}

struct Tweens::Tween {
    std::uint64_t id = 0;
    bool bound = false;  // false for a delayed call
    std::weak_ptr<DisplayObject> object;
    // Compared but not dereferenced, as the object may already be gone.
    const DisplayObject* raw = nullptr;  // identity for overwrite
    // On the loop's clock, with the delay already added.
    double startTime = 0;                // when it starts moving
    double duration = 0;
    Ease ease = Ease::Default;
    std::function<void()> onComplete;
    bool started = false;
    bool dead = false;
    unsigned channels = 0;  // the properties it still owns

    double to[ChannelCount]{};
    double from[ChannelCount]{};  // rotation: from + shortTurn * progress
    // As the caller asked for it; tintFrom and tintTo are worked out in capture() and may carry
    // another colour.
    Tint tintTarget;
    Tint tintFrom, tintTo;

    // Bit position of a single channel, the slot in `to` and `from`: ChScaleX is 4, so slot 2.
    static int index(unsigned ch) { return std::countr_zero(ch); }

    void capture(const DisplayObject& o) {
        for (unsigned ch = 1; ch < ChTint; ch <<= 1) {
            if (!(channels & ch)) continue;
            from[index(ch)] = channelValue(o, ch);
        }
        if (channels & ChTint) {
            tintFrom = o.tint();
            tintTo = tintTarget;
            // Fading in from no tint keeps the target colour; fading out keeps the present one.
            if (tintFrom.amount == 0) tintFrom.rgb = tintTo.rgb;
            if (tintTo.amount == 0) tintTo.rgb = tintFrom.rgb;
        }
    }

    // Computes from the captured start values rather than the object's present ones, so rounding
    // does not build up from frame to frame.
    void apply(DisplayObject& o, double p) const {
        for (unsigned ch = 1; ch < ChTint; ch <<= 1) {
            if (!(channels & ch)) continue;
            int i = index(ch);
            double v = ch == ChRotation ? from[i] + shortTurn(from[i], to[i]) * p : lerp(from[i], to[i], p);
            setChannel(o, ch, v);
        }
        if (channels & ChTint) {
            // Blends one 8-bit colour part; blending the packed number would carry between the
            // parts. From 0x00 to 0xff at half way is 127.5, rounded to 128.
            auto mix = [&](int shift) {
                double a = (tintFrom.rgb >> shift) & 0xff, b = (tintTo.rgb >> shift) & 0xff;
                return static_cast<std::uint32_t>(std::lround(lerp(a, b, p))) << shift;
            };
            o.setTint({mix(16) | mix(8) | mix(0), lerp(tintFrom.amount, tintTo.amount, p)});
        }
    }

    // Writes the caller's values, not the end of the interpolation: a rotation from 350 to 10
    // climbs towards 370 in apply() and is set to 10 here.
    void finish(DisplayObject& o) const {
        for (unsigned ch = 1; ch < ChTint; ch <<= 1)
            if (channels & ch) setChannel(o, ch, to[index(ch)]);
        if (channels & ChTint) {
            if (tintTarget.amount == 0) o.clearTint();
            else o.setTint(tintTarget);
        }
    }
};

Tweens::Tweens(Loop& loop) : loop_(loop) {
    // The listener captures `this`; it is removed in the destructor, so the loop must outlive this
    // object.
    listener_ = loop_.addFrameListener([this](double) { frame(); }, [this] { return !tweens_.empty(); });
}

Tweens::~Tweens() { loop_.removeFrameListener(listener_); }

void Tweens::to(DisplayObject& object, double seconds, std::vector<TweenTarget> targets, Ease ease,
                std::function<void()> onComplete) {
    to(object, seconds, std::move(targets), TweenOptions{ease, 0, std::move(onComplete)});
}

void Tweens::to(DisplayObject& object, double seconds, std::vector<TweenTarget> targets, TweenOptions options) {
    auto t = std::make_shared<Tween>();
    t->id = nextId_++;
    t->bound = true;
    t->object = object.weak_from_this();
    t->raw = &object;
    t->duration = std::max(0.0, seconds);
    t->ease = options.ease;
    t->onComplete = std::move(options.onComplete);
    // Targets are taken in order and a later one wins: Scale 2 followed by ScaleX 3 ends at 3 and
    // 2.
    for (const auto& target : targets) {
        if (target.isTint) {
            t->channels |= ChTint;
            t->tintTarget = target.tint;
            continue;
        }
        auto set = [&](unsigned ch) {
            t->channels |= ch;
            t->to[Tween::index(ch)] = target.value;
        };
        switch (target.prop) {
        case Prop::X: set(ChX); break;
        case Prop::Y: set(ChY); break;
        case Prop::ScaleX: set(ChScaleX); break;
        case Prop::ScaleY: set(ChScaleY); break;
        case Prop::Scale: set(ChScaleX); set(ChScaleY); break;
        case Prop::Rotation: set(ChRotation); break;
        case Prop::Alpha: set(ChAlpha); break;
        }
    }

    // Must come before the new tween joins the list, or it would strip itself. A delayed tween
    // takes its channels now, not when its delay ends.
    dropOverwritten(&object, t->channels);

    // Without a delay a zero-length tween is done before the call returns. An
    // object that cannot be held weakly gets the same treatment, so a chain of
    // completions never stalls on it.
    bool held = !t->object.expired();
    if (!held || (options.delay <= 0 && t->duration == 0)) {
        t->capture(object);
        t->finish(object);
        if (t->onComplete) t->onComplete();
        return;
    }
    t->startTime = loop_.now() + std::max(0.0, options.delay);
    // A delayed tween is left unstarted; frame() reads its start values once the delay is over.
    if (options.delay <= 0) {
        t->capture(object);
        t->started = true;
    }
    tweens_.push_back(std::move(t));
}

std::uint64_t Tweens::delayedCall(double seconds, std::function<void()> fn) {
    std::uint64_t id = nextId_++;
    // The function runs before the id is returned, so there is nothing left to cancel.
    if (seconds <= 0) {
        if (fn) fn();
        return id;
    }
    auto t = std::make_shared<Tween>();
    t->id = id;
    t->startTime = loop_.now() + seconds;
    t->onComplete = std::move(fn);
    tweens_.push_back(std::move(t));
    return id;
}

void Tweens::cancelDelayedCall(std::uint64_t id) {
    // Ids of bound tweens come from the same counter, hence the check; an unknown or already spent
    // id changes nothing.
    for (auto& t : tweens_)
        if (t->id == id && !t->bound) t->dead = true;
    prune();
}

void Tweens::killTweensOf(const DisplayObject& object) {
    for (auto& t : tweens_)
        if (t->bound && t->raw == &object) t->dead = true;
    prune();
}

bool Tweens::isTweening(const DisplayObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        // Tweens of a destroyed object linger until the next frame or overwrite notices, so they
        // are discounted here.
        return !t->dead && t->bound && t->raw == &object && !t->object.expired();
    });
}

int Tweens::count() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) {
        return !t->dead && (!t->bound || !t->object.expired());
    }));
}

void Tweens::dropOverwritten(const DisplayObject* object, unsigned channels) {
    // A timer without properties takes nothing from others.
    if (channels == 0) return;
    for (auto& t : tweens_) {
        if (t->dead || !t->bound || t->raw != object) continue;
        if (t->object.expired()) {
            t->dead = true;  // another object that lived at this address
            continue;
        }
        if (!(t->channels & channels)) continue;
        // A tween of X and Y that loses X goes from mask 3 to 2 and carries on with Y alone.
        t->channels &= ~channels;
        if (t->channels == 0) t->dead = true;
    }
    prune();
}

void Tweens::prune() {
    // Keeps the order of the remaining tweens, on which the order of completions rests.
    std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

void Tweens::frame() {
    const double now = loop_.now();
    std::vector<std::shared_ptr<Tween>> finished;
    // Moving tweens calls no code of others, so the list stays as it is here.
    for (auto& t : tweens_) {
        if (t->dead || now + kTimeSlack < t->startTime) continue;
        if (!t->bound) {
            t->dead = true;
            finished.push_back(t);
            continue;
        }
        // Holds the object alive while its setters run.
        auto object = t->object.lock();
        if (!object) {
            t->dead = true;
            continue;
        }
        if (!t->started) {
            t->capture(*object);
            t->started = true;
        }
        // Counted from the planned start, not from this frame: with a start at 0.10 and a frame at
        // 0.11, the tween is already 0.01 s in.
        double elapsed = now - t->startTime;
        // A delayed tween of length 0 ends here on its first due frame, without reaching the
        // division below.
        if (elapsed + kTimeSlack >= t->duration) {
            t->finish(*object);
            t->dead = true;
            finished.push_back(t);
        } else {
            t->apply(*object, easeValue(t->ease, elapsed / t->duration));
        }
    }
    // Before the completions, so that they see ended tweens as gone; `finished` keeps those alive
    // until their turn.
    prune();
    for (auto& t : finished) {
        if (!t->onComplete) continue;
        // Moved out so that whatever the function captured is released right after its call.
        auto fn = std::move(t->onComplete);
        fn();
    }
}

}  // namespace tavlo
