// The stage: input routing, drags, keyboard focus and the frame.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/display/display.h"
#include "platform/display/display_impl.h"
#include "platform/loop/loop.h"

namespace tavlo {

namespace {

// Result of a search with three outcomes: no hit, so the search goes on to what lies behind; a hit
// with a target; or a hit still waiting for an ancestor that takes input.
struct Pick {
    bool hit = false;
    DisplayObject* target = nullptr;  // null: hit, but no object on the way takes input yet
};

// `p` is in o's parent's space.
Pick pick(DisplayObject* o, Point p) {
    if (!o->visible()) return {};
    Matrix m = o->matrix();
    // An object scaled to nothing has no inverse map and cannot be hit.
    if (m.a * m.d - m.b * m.c == 0) return {};
    Point local = m.inverted().map(p);
    if (auto* c = o->asContainer()) {
        if (!c->mouseChildren()) {
            // Hit as a whole; without pointer input of its own it lets input through.
            if (!c->mouseEnabled()) return {};
            return DisplayAccess::hit(*c, local, true) ? Pick{true, c} : Pick{};
        }
        const auto& kids = c->children();
        // Last child first, so where children overlap the later one gets the input.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            Pick r = pick(it->get(), local);
            if (!r.hit) continue;
            // The nearest ancestor with input enabled becomes the target. A hit ends the search
            // even without one, so a disabled child still covers the siblings behind it.
            if (!r.target && c->mouseEnabled()) r.target = c;
            return r;
        }
        // With mouseChildren on, a container is hit through its children alone; its own content is
        // not tested.
        return {};
    }
    if (!DisplayAccess::hit(*o, local, true)) return {};
    return {true, o->mouseEnabled() ? o : nullptr};
}

Event inputEvent(EventType type, double x, double y, int id, bool primary) {
    Event e;
    e.type = type;
    e.stageX = x;
    e.stageY = y;
    e.touchPointID = id;
    e.isPrimaryTouchPoint = primary;
    return e;
}

}  // namespace

// State that outlives a single input call: running drags, finger and pointer positions, the object
// a press began on, and the lists that advanceFrame reuses.
struct Stage::Impl {
    struct Drag {
        // The weak pointer is how the object is reached, since a drag must not keep it alive; raw
        // serves for comparing identity.
        std::weak_ptr<DisplayObject> object;
        DisplayObject* raw = nullptr;
        bool lockCenter = false;
        std::optional<Rect> bounds;
        // False until the distance between object and finger has been measured, either when the
        // drag begins or at the first move.
        bool haveOffset = false;
        Point offset;
    };
    std::map<int, Drag> touchDrags;
    std::optional<Drag> pointerDrag;
    std::map<int, Point> touches;  // last position of every finger that is down
    std::optional<Point> pointer;  // last position of the pointer
    std::weak_ptr<DisplayObject> downTarget;
    DisplayObject* downRaw = nullptr;  // the stage itself is not shared-owned
    std::vector<Held> frameListeners;
    std::vector<std::shared_ptr<Clip>> clips;

    // Moves a dragged object after its finger; false when the drag is over.
    static bool follow(Stage& stage, Drag& d, Point at) {
        auto obj = d.object.lock();
        if (!obj || obj->stage() != &stage) return false;
        Container* parent = obj->parent();
        // Positions are relative to the parent, so the point is converted anew at each step and
        // stays right when the parent itself moves.
        Point f = parent ? parent->globalToLocal(at) : at;
        if (!d.haveOffset) {
            // An object at x 100 grabbed at 130 gets offset -30, so a finger at 150 puts it at
            // 120. With lockCenter the object's position goes straight to the finger.
            d.offset = d.lockCenter ? Point{} : Point{obj->x() - f.x, obj->y() - f.y};
            d.haveOffset = true;
        }
        double nx = f.x + d.offset.x, ny = f.y + d.offset.y;
        if (d.bounds) {
            const Rect& b = *d.bounds;
            // std::clamp requires low <= high, so the ends are sorted: bounds with x 0 and width
            // -50 allow -50 to 0. The limits apply to the object's position, not to its outline.
            nx = std::clamp(nx, std::min(b.x, b.right()), std::max(b.x, b.right()));
            ny = std::clamp(ny, std::min(b.y, b.bottom()), std::max(b.y, b.bottom()));
        }
        obj->setPosition(nx, ny);
        return true;
    }

    void followTouch(Stage& stage, int id, Point at) {
        auto it = touchDrags.find(id);
        if (it != touchDrags.end() && !follow(stage, it->second, at)) touchDrags.erase(it);
    }
    void followPointer(Stage& stage, Point at) {
        if (pointerDrag && !follow(stage, *pointerDrag, at)) pointerDrag.reset();
    }
    // A finger moved or lifted: its drag, and the pointer's when it is the primary one.
    void moveTouch(Stage& stage, int id, Point at, bool primary) {
        // Stored before the drags follow, so the recorded position is current while objects are
        // being moved.
        touches[id] = at;
        followTouch(stage, id, at);
        if (primary) {
            pointer = at;
            followPointer(stage, at);
        }
    }

    static Drag makeDrag(DisplayObject* obj, bool lockCenter, std::optional<Rect> bounds) {
        Drag d;
        d.object = obj->weak_from_this();
        d.raw = obj;
        d.lockCenter = lockCenter;
        d.bounds = bounds;
        return d;
    }
};

Stage::Stage(double width, double height) : width_(width), height_(height), impl_(std::make_unique<Impl>()) {
    kind_ = Kind::Stage;
}

// Defined here because destroying impl_ needs the complete Impl type.
Stage::~Stage() = default;

void Stage::setSize(double width, double height) {
    // An unchanged size sends no Resize event.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    touchDisplayGeneration();
    Event e;
    e.type = EventType::Resize;
    DisplayAccess::send(*this, e);
}

double Stage::frameRate() const { return Loop::current().frameRate(); }

void Stage::setFrameRate(double fps) { Loop::current().setFrameRate(fps); }

// --- focus -----------------------------------------------------------------

void Stage::setFocus(TextField* field) {
    // A field that isn't on this stage counts as null, so asking for it clears the current focus.
    if (field && field->stage() != this) field = nullptr;
    if (field == focus_) return;
    // Holds the old field while its FocusOut listeners run, as one of them may drop the last other
    // reference.
    Held old(focus_);
    // Switched before any event goes out, so listeners already see the new focus and may change it
    // again.
    focus_ = field;
    touchDisplayGeneration();
    if (old.raw) {
        static_cast<TextField*>(old.raw)->setPreedit({});
        Event e;
        e.type = EventType::FocusOut;
        old.raw->dispatchEvent(e);
    }
    // A FocusOut listener may have moved the focus elsewhere; this field then gets no FocusIn.
    if (field && focus_ == field) {
        Held keep(field);
        Event e;
        e.type = EventType::FocusIn;
        field->dispatchEvent(e);
    }
}

// Clears the focus when the focused field is the subtree's root or lies inside it. The search
// climbs parent links, so it must run while the subtree is still attached. No FocusOut is sent
// here.
void Stage::leaving(DisplayObject* subtree) {
    if (!focus_) return;
    for (const DisplayObject* p = focus_; p; p = p->parent())
        if (p == subtree) {
            focus_->setPreedit({});
            focus_ = nullptr;
            touchDisplayGeneration();
            return;
        }
}

// --- pointer and touch -------------------------------------------------------

DisplayObject* Stage::objectUnderPoint(double x, double y) const {
    // The method is const but may hand out the stage itself as a target, hence the cast.
    auto* self = const_cast<Stage*>(this);
    Point p{x, y};
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Pick r = pick(it->get(), p);
        // Both a miss and a hit without a target yield the stage, so the result is never null and
        // callers use it unchecked.
        if (r.hit) return r.target ? r.target : self;
    }
    return self;
}

namespace {
// The object under the point, alive while the caller holds it.
Held under(const Stage& s, double x, double y) { return Held(s.objectUnderPoint(x, y)); }

// A target picked earlier, or a fresh one when a listener took it off the stage.
void refresh(Held& t, Stage& s, double x, double y) {
    // The stage stays as it is. Another target that was removed by a listener is replaced by
    // whatever lies under the point now.
    if (t.raw != &s && t.raw->stage() != &s) t = under(s, x, y);
}
}  // namespace

void Stage::touchBegin(int id, double x, double y, bool primary) {
    // Recorded before the event goes out, so a TouchBegin listener can start a drag with this id
    // and have its offset measured at once.
    impl_->touches[id] = {x, y};
    Held t = under(*this, x, y);
    Event e = inputEvent(EventType::TouchBegin, x, y, id, primary);
    t.raw->dispatchEvent(e);
    // Other fingers send touch events alone; the primary one also acts as the mouse, with focus,
    // MouseDown and later Click.
    if (!primary) return;
    refresh(t, *this, x, y);
    impl_->pointer = Point{x, y};
    // Pressing an input field focuses it, and pressing anything else drops the focus.
    if (auto* field = dynamic_cast<TextField*>(t.raw); field && field->isInput()) setFocus(field);
    else setFocus(nullptr);
    // Focus events run listeners as well, so the target is checked a second time before MouseDown.
    refresh(t, *this, x, y);
    // Remembered for touchEnd, which sends Click if the release lands on the same object. For the
    // stage itself downRaw is what counts.
    impl_->downTarget = t.keep;
    impl_->downRaw = t.raw;
    Event m = inputEvent(EventType::MouseDown, x, y, id, true);
    t.raw->dispatchEvent(m);
}

void Stage::touchMove(int id, double x, double y, bool primary) {
    // Drags move first, so the search below and the listeners work with the object's new place.
    impl_->moveTouch(*this, id, {x, y}, primary);
    // Nothing captures a finger: each move goes to whatever lies under it now, not to where the
    // touch began.
    Held t = under(*this, x, y);
    Event e = inputEvent(EventType::TouchMove, x, y, id, primary);
    t.raw->dispatchEvent(e);
    if (!primary) return;
    refresh(t, *this, x, y);
    Event m = inputEvent(EventType::MouseMove, x, y, id, true);
    t.raw->dispatchEvent(m);
}

void Stage::touchEnd(int id, double x, double y, bool primary) {
    impl_->moveTouch(*this, id, {x, y}, primary);
    Held t = under(*this, x, y);
    Event e = inputEvent(EventType::TouchEnd, x, y, id, primary);
    t.raw->dispatchEvent(e);
    // Removed after TouchEnd has run, so its listeners can still use this finger's position.
    impl_->touches.erase(id);
    // A finger that is gone drags nothing.
    impl_->touchDrags.erase(id);
    if (!primary) return;
    refresh(t, *this, x, y);
    Event m = inputEvent(EventType::MouseUp, x, y, id, true);
    t.raw->dispatchEvent(m);
    // Compared by address alone; the event goes to t.raw, which t keeps alive.
    DisplayObject* down = impl_->downRaw == this ? this : impl_->downTarget.lock().get();
    // Cleared before Click goes out, so one press cannot produce two clicks.
    impl_->downTarget.reset();
    impl_->downRaw = nullptr;
    // A MouseUp listener may have taken the object off the stage; it then gets no Click.
    if (down && down == t.raw && (t.raw == this || t.raw->stage() == this)) {
        Event c = inputEvent(EventType::Click, x, y, id, true);
        t.raw->dispatchEvent(c);
    }
}

void Stage::touchCancel(int id, bool primary) {
    const auto at = impl_->touches.find(id);
    // A finger that isn't down has nothing to cancel.
    if (at == impl_->touches.end()) return;
    // Copied, because touchEnd erases the entry.
    const Point p = at->second;
    // The release of a press that is no tap: nothing may take it for a click.
    if (primary) {
        // With no press remembered, touchEnd still sends TouchEnd and MouseUp but finds nothing to
        // click.
        impl_->downTarget.reset();
        impl_->downRaw = nullptr;
    }
    touchEnd(id, p.x, p.y, primary);
}

// The mouse half of touchBegin: no touch event precedes it, so the first refresh comes after the
// focus change.
void Stage::mouseDown(double x, double y) {
    impl_->pointer = Point{x, y};
    Held t = under(*this, x, y);
    if (auto* field = dynamic_cast<TextField*>(t.raw); field && field->isInput()) setFocus(field);
    else setFocus(nullptr);
    refresh(t, *this, x, y);
    impl_->downTarget = t.keep;
    impl_->downRaw = t.raw;
    Event m = inputEvent(EventType::MouseDown, x, y, 0, true);
    t.raw->dispatchEvent(m);
}

void Stage::mouseMove(double x, double y) {
    impl_->pointer = Point{x, y};
    // The mouse drives the pointer drag; touch drags follow their own finger in moveTouch.
    impl_->followPointer(*this, {x, y});
    Held t = under(*this, x, y);
    Event m = inputEvent(EventType::MouseMove, x, y, 0, true);
    t.raw->dispatchEvent(m);
}

void Stage::mouseUp(double x, double y) {
    impl_->pointer = Point{x, y};
    impl_->followPointer(*this, {x, y});
    Held t = under(*this, x, y);
    Event m = inputEvent(EventType::MouseUp, x, y, 0, true);
    t.raw->dispatchEvent(m);
    DisplayObject* down = impl_->downRaw == this ? this : impl_->downTarget.lock().get();
    impl_->downTarget.reset();
    impl_->downRaw = nullptr;
    // If a MouseUp listener removed the pressed object, t now refers to another one, the
    // comparison below fails and no Click is sent.
    refresh(t, *this, x, y);
    if (down && down == t.raw) {
        Event c = inputEvent(EventType::Click, x, y, 0, true);
        t.raw->dispatchEvent(c);
    }
}

void Stage::wheel(double x, double y, double deltaX, double deltaY, unsigned modifiers) {
    Held t = under(*this, x, y);
    Event e = inputEvent(EventType::Wheel, x, y, 0, true);
    e.wheelDeltaX = deltaX;
    e.wheelDeltaY = deltaY;
    e.modifiers = modifiers;
    t.raw->dispatchEvent(e);
}

void Stage::pinch(double x, double y, double scaleDelta, double rotationDelta, GesturePhase phase) {
    // Searched anew at each step, so the target can change in the middle of a gesture.
    Held t = under(*this, x, y);
    Event e = inputEvent(EventType::Pinch, x, y, 0, true);
    e.scaleDelta = scaleDelta;
    e.rotationDelta = rotationDelta;
    e.phase = phase;
    t.raw->dispatchEvent(e);
}

// --- drags -----------------------------------------------------------------

void Stage::beginTouchDrag(DisplayObject* obj, int id, bool lockCenter, std::optional<Rect> bounds) {
    // An object without shared ownership is refused too: follow reaches it through the weak
    // pointer and would end the drag at once.
    if (!obj || obj == this || obj->stage() != this || obj->weak_from_this().expired()) return;
    // One finger per object.
    std::erase_if(impl_->touchDrags, [&](const auto& kv) { return kv.second.raw == obj; });
    Impl::Drag d = Impl::makeDrag(obj, lockCenter, bounds);
    auto at = impl_->touches.find(id);
    // If the finger isn't down, the offset stays unmeasured and follow takes it at the first move.
    if (at != impl_->touches.end()) {
        // Locking to the centre moves the object under the finger right away. Otherwise the offset
        // is measured and the object stays put, even outside its bounds, until the finger moves.
        if (lockCenter) Impl::follow(*this, d, at->second);
        else {
            Point f = obj->parent() ? obj->parent()->globalToLocal(at->second) : at->second;
            d.offset = {obj->x() - f.x, obj->y() - f.y};
            d.haveOffset = true;
        }
    }
    // Replaces whatever this finger was dragging before.
    impl_->touchDrags[id] = d;
}

void Stage::endTouchDrag(DisplayObject* obj, int id) {
    auto it = impl_->touchDrags.find(id);
    // Both finger and object must match, so a late call can't end a drag that has since passed to
    // another object.
    if (it != impl_->touchDrags.end() && it->second.raw == obj) impl_->touchDrags.erase(it);
}

// There is one pointer drag per stage, and a new one replaces it. Without a known pointer position
// the offset waits for the first move.
void Stage::beginPointerDrag(DisplayObject* obj, bool lockCenter, std::optional<Rect> bounds) {
    if (!obj || obj == this || obj->stage() != this || obj->weak_from_this().expired()) return;
    Impl::Drag d = Impl::makeDrag(obj, lockCenter, bounds);
    if (impl_->pointer) {
        if (lockCenter) Impl::follow(*this, d, *impl_->pointer);
        else {
            Point p = *impl_->pointer;
            Point f = obj->parent() ? obj->parent()->globalToLocal(p) : p;
            d.offset = {obj->x() - f.x, obj->y() - f.y};
            d.haveOffset = true;
        }
    }
    impl_->pointerDrag = d;
}

void Stage::endPointerDrag(DisplayObject* obj) {
    if (impl_->pointerDrag && impl_->pointerDrag->raw == obj) impl_->pointerDrag.reset();
}

// --- keys ------------------------------------------------------------------

namespace {
bool typable(const std::string& text, unsigned modifiers) {
    // With Control or Meta held, the key is a shortcut rather than text.
    if (text.empty() || (modifiers & (ControlModifier | MetaModifier))) return false;
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be
    // negative and fail the test against 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}
}  // namespace

// The focused field is edited first and KeyDown follows, so listeners see the new text. Preventing
// the default affects the return value, not the edit.
bool Stage::keyDown(int keyCode, const std::string& text, unsigned modifiers) {
    Held field(focus_);
    if (focus_ && focus_->isInput()) {
        TextField* f = focus_;
        std::string before = f->text();
        if (keyCode == Key::Backspace) f->backspace();
        else if (keyCode == Key::Enter) {
            if (f->multiline()) f->insertText("\n");
            else setFocus(nullptr);
        } else if (typable(text, modifiers)) f->insertText(text);
        // Compared by content, so a key that changes nothing, such as Backspace in an empty field,
        // sends no TextChange.
        if (f->text() != before) {
            Event c;
            c.type = EventType::TextChange;
            f->dispatchEvent(c);
        }
    }
    Event e;
    e.type = EventType::KeyDown;
    e.keyCode = keyCode;
    e.text = text;
    e.modifiers = modifiers;
    // The field focused at the start gets KeyDown even if Enter has just taken its focus, as long
    // as it is still on this stage.
    DisplayObject* target = field.raw && field.raw->stage() == this ? field.raw : this;
    target->dispatchEvent(e);
    return e.defaultPrevented;
}

void Stage::keyUp(int keyCode) {
    // Keeps the focused field alive during KeyUp; without one the stage receives the event.
    Held field(focus_);
    Event e;
    e.type = EventType::KeyUp;
    e.keyCode = keyCode;
    (field.raw ? field.raw : this)->dispatchEvent(e);
}

void Stage::inputMethod(const std::string& commit, const std::string& preedit) {
    if (!focus_ || !focus_->isInput()) return;
    Held keep(focus_);
    TextField* f = focus_;
    if (!commit.empty()) {
        std::string before = f->text();
        // Provisional text is cleared before the final text is inserted, so the two never stand in
        // the field together.
        f->setPreedit({});
        f->insertText(commit);
        if (f->text() != before) {
            Event c;
            c.type = EventType::TextChange;
            f->dispatchEvent(c);
        }
    }
    // A TextChange listener may have moved the focus, and provisional text belongs in the focused
    // field alone.
    if (focus_ == f) f->setPreedit(preedit);
}

// --- frames ----------------------------------------------------------------

namespace {
// In tree order, parents before children.
void collectFrameWork(const Container& c, std::vector<Held>& listeners, std::vector<std::shared_ptr<Clip>>& clips) {
    for (const auto& child : c.children()) {
        if (child->hasEventListener(EventType::EnterFrame)) listeners.emplace_back(child.get());
        if (auto* k = child->asContainer()) {
            if (k->isClip()) clips.push_back(std::static_pointer_cast<Clip>(child));
            collectFrameWork(*k, listeners, clips);
        }
    }
}
// The same walk as collectFrameWork, but it stops at the first find and counts a clip only if it
// wants frames.
bool hasFrameWork(const Container& c) {
    for (const auto& child : c.children()) {
        if (child->hasEventListener(EventType::EnterFrame)) return true;
        if (auto* k = child->asContainer()) {
            if (k->isClip() && static_cast<const Clip*>(k)->wantsFrames()) return true;
            if (hasFrameWork(*k)) return true;
        }
    }
    return false;
}
}  // namespace

bool Stage::needsFrames() const { return hasEventListener(EventType::EnterFrame) || hasFrameWork(*this); }

void Stage::advanceFrame(double dt) {
    // Collected first: listeners and frame scripts may change the tree. The
    // lists keep their storage from frame to frame.
    std::vector<Held> listeners;
    std::vector<std::shared_ptr<Clip>> clips;
    // Swapping leaves the members empty, so an advanceFrame called from a listener works on lists
    // of its own and not on those being walked here.
    listeners.swap(impl_->frameListeners);
    clips.swap(impl_->clips);
    listeners.clear();
    clips.clear();
    // The stage is added by hand, because the walk starts at its children.
    if (hasEventListener(EventType::EnterFrame)) listeners.emplace_back(this);
    collectFrameWork(*this, listeners, clips);
    for (auto& h : listeners) {
        // An earlier listener may have removed this object; it is still alive through Held but no
        // longer gets the frame.
        if (h.raw != this && h.raw->stage() != this) continue;
        // A new event for each object: send sets target only while it is null, so a reused one
        // would keep naming the first object.
        Event e;
        e.type = EventType::EnterFrame;
        e.dt = dt;
        DisplayAccess::send(*h.raw, e);
    }
    // Clips advance after all EnterFrame listeners have run, and one removed by then or by an
    // earlier clip is skipped.
    for (auto& clip : clips)
        if (clip->stage() == this) clip->advance();
    // Emptied before going back, so removed objects aren't kept alive until the next frame; the
    // capacity remains for reuse.
    listeners.clear();
    clips.clear();
    listeners.swap(impl_->frameListeners);
    clips.swap(impl_->clips);
}

}  // namespace tavlo
