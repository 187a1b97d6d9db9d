/*
 * Implements the nodes of the display tree: their place in space, listeners, change counting and
 * the container's child list. A change stamps a new generation number on the object and up its
 * chain of parents, so a cache can tell from one number whether a subtree changed. Points and
 * rectangles pass between spaces through the product of the matrices up to the stage. Events walk
 * a fixed path from the target towards the root, and adding or removing children sends stage
 * events through the subtree. Listeners may rearrange the tree while they run, so the code works
 * on held copies and looks again afterwards.
 */
#include "platform/display/display.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/display/canvas_impl.h"
#include "platform/display/display_impl.h"

namespace tavlo {

namespace {
std::atomic<std::uint64_t> g_generation{1};
std::atomic<std::uint64_t> g_frozenMoves{0};
std::atomic<std::uint64_t> g_untracked{0};
// Serials are handed out as the old value plus 1, so the first object gets 1 and 0 stays free.
std::atomic<std::uint64_t> g_serials{0};

// Every object of a subtree, parents before children, kept alive.
void collect(DisplayObject* o, std::vector<Held>& out) {
    out.emplace_back(o);
    if (auto* c = o->asContainer())
        for (const auto& child : c->children()) collect(child.get(), out);
}
}  // namespace

std::uint64_t displayGeneration() { return g_generation.load(std::memory_order_relaxed); }
// No object's revision moves here, so a cache that compares revisions has to compare
// untrackedChanges() as well.
void touchDisplayGeneration() {
    g_untracked.fetch_add(1, std::memory_order_relaxed);
    g_generation.fetch_add(1, std::memory_order_relaxed);
}
std::uint64_t untrackedChanges() { return g_untracked.load(std::memory_order_relaxed); }
std::uint64_t frozenMoves() { return g_frozenMoves.load(std::memory_order_relaxed); }

Point Event::local() const {
    if (!currentTarget) return {stageX, stageY};
    return currentTarget->globalToLocal({stageX, stageY});
}

// --- DisplayObject --------------------------------------------------------

DisplayObject::DisplayObject() : serial_(g_serials.fetch_add(1, std::memory_order_relaxed) + 1) {}
DisplayObject::~DisplayObject() = default;

// Setting the value a field already has leaves the counters and the caches alone. A move of a
// frozen object raises both g_frozenMoves and g_generation by one, so the difference between the
// two grows only through other changes.
void DisplayObject::move(double& field, double v) {
    if (field == v) return;
    // Counted before the generation moves, so a paint in between never sees a
    // change of the generation that is not yet a move.
    if (frozen_) g_frozenMoves.fetch_add(1, std::memory_order_relaxed);
    field = v;
    changed();
}

// With the counter at 7, the object and all its ancestors get 8 in both revisions. The stamp goes
// to the root because a picture of any ancestor contains this object.
void DisplayObject::changed() const {
    const std::uint64_t g = g_generation.fetch_add(1, std::memory_order_relaxed) + 1;
    for (const DisplayObject* o = this; o; o = o->parent_) o->revision_ = o->contentRevision_ = g;
}

// Leaves contentRevision_ as it was, so a cache can tell this from a change of the content itself
// while still seeing that the revision moved.
void DisplayObject::refined() const {
    const std::uint64_t g = g_generation.fetch_add(1, std::memory_order_relaxed) + 1;
    for (const DisplayObject* o = this; o; o = o->parent_) o->revision_ = g;
}

void DisplayObject::setRotation(double degrees) {
    // fmod of an infinity is NaN, which neither range check below would catch.
    if (!std::isfinite(degrees)) return;
    // The result lies in (-180, 180]: 270 becomes -90, -190 becomes 170 and -180 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r <= -180) r += 360;
    if (r > 180) r -= 360;
    move(rotation_, r);
}

// Null while the topmost ancestor is not a stage, as in a subtree not yet added; callers use this
// as the test for being on the stage.
Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->isStage() ? static_cast<Stage*>(const_cast<DisplayObject*>(o)) : nullptr;
}

Matrix DisplayObject::concatenatedMatrix() const {
    // The stage is the root of the coordinates: its own transform is not used.
    if (isStage()) return {};
    Matrix m = matrix();
    // Each parent's matrix goes on the left, so a point passes through the object's own matrix
    // first and the outermost one last. The walk ends below the stage, or at the top of a detached
    // tree.
    for (const Container* p = parent_; p && !p->isStage(); p = p->parent_) m = p->matrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().map(p); }

Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().map(p); }

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    Rect r = contentBounds();
    if (!space || space == this) return r;
    // Goes up from this object to the root's coordinates, then down into `space`; the two relate
    // only when both objects are under the same root.
    Matrix m = space->concatenatedMatrix().inverted() * concatenatedMatrix();
    return m.mapRect(r);
}

// Measured in the parent's space, after the object's own matrix, whereas contentBounds() is in
// local units.
double DisplayObject::width() const { return matrix().mapRect(contentBounds()).width; }
double DisplayObject::height() const { return matrix().mapRect(contentBounds()).height; }

void DisplayObject::setWidth(double w) {
    double cw = contentBounds().width;
    // Empty content has no scale that would give it a width, and dividing by zero is avoided.
    if (cw <= 0) return;
    // The sign comes from the old scale, so a mirrored object stays mirrored: content 50 wide with
    // scaleX -1 set to 100 gets scaleX -2. A scale of 0 counts as positive.
    setScaleX(std::copysign(w / cw, scaleX_ == 0 ? 1.0 : scaleX_));
}

void DisplayObject::setHeight(double h) {
    double ch = contentBounds().height;
    if (ch <= 0) return;
    setScaleY(std::copysign(h / ch, scaleY_ == 0 ? 1.0 : scaleY_));
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    Matrix m = concatenatedMatrix();
    // A matrix with a zero determinant, such as a scale of 0, has no inverse; the object covers no
    // area and is not hit.
    if (m.a * m.d - m.b * m.c == 0) return false;
    Point local = m.inverted().map({stageX, stageY});
    // The test is made in local space, so a rotated object is tested against its turned rectangle,
    // not the upright box around it.
    if (!shapeFlag) return contentBounds().contains(local);
    return hitContent(local, true);
}

bool DisplayObject::hitContent(Point local, bool) const { return contentBounds().contains(local); }

// The stage runs the drag; for an object that is not on one, this and the other drag calls do
// nothing.
void DisplayObject::startTouchDrag(int touchPointID, bool lockCenter, std::optional<Rect> bounds) {
    if (Stage* s = stage()) s->beginTouchDrag(this, touchPointID, lockCenter, bounds);
}

void DisplayObject::stopTouchDrag(int touchPointID) {
    if (Stage* s = stage()) s->endTouchDrag(this, touchPointID);
}

void DisplayObject::startDrag(bool lockCenter, std::optional<Rect> bounds) {
    if (Stage* s = stage()) s->beginPointerDrag(this, lockCenter, bounds);
}

void DisplayObject::stopDrag() {
    if (Stage* s = stage()) s->endPointerDrag(this);
}

// --- listeners and dispatch ------------------------------------------------

namespace {
// A std::function cannot be compared with another, so the caller's owner and tag stand for it when
// it is looked up or removed.
DisplayObject::ListenerKey functionKey(const void* owner, int tag) {
    DisplayObject::ListenerKey k;
    k.receiver = owner;
    std::memcpy(k.member.data(), &tag, sizeof tag);
    // A pattern no member pointer has in its second word, so a function
    // listener never matches a member listener of the same receiver.
    std::fill(k.member.begin() + sizeof(void*), k.member.end(), 0xA5);
    return k;
}
}  // namespace

void DisplayObject::addListener(EventType type, ListenerKey key, std::function<void(Event&)> fn) {
    // A second listener with the same type and key is dropped, and the first function stays in
    // place.
    if (hasListener(type, key)) return;
    // The shared pointer keeps a function alive while it removes itself, and gives runListeners an
    // identity to look for.
    listeners_.push_back({type, key, std::make_shared<std::function<void(Event&)>>(std::move(fn))});
}

void DisplayObject::removeListener(EventType type, const ListenerKey& key) {
    std::erase_if(listeners_, [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool DisplayObject::hasListener(EventType type, const ListenerKey& key) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.type == type && l.key == key; });
}

void DisplayObject::addEventListener(EventType type, const void* owner, int tag, std::function<void(Event&)> fn) {
    addListener(type, functionKey(owner, tag), std::move(fn));
}

void DisplayObject::removeEventListener(EventType type, const void* owner, int tag) {
    removeListener(type, functionKey(owner, tag));
}

bool DisplayObject::hasEventListener(EventType type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

void DisplayObject::runListeners(Event& e) {
    if (listeners_.empty()) return;
    // Listeners added meanwhile wait for the next event; removed ones do not run.
    std::vector<std::shared_ptr<std::function<void(Event&)>>> snapshot;
    for (const auto& l : listeners_)
        if (l.type == e.type) snapshot.push_back(l.fn);
    for (const auto& fn : snapshot) {
        // Compared by pointer, not by key: a listener removed and added again under the same key
        // is a new one and waits for the next event.
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.fn == fn; });
        if (still) (*fn)(e);
    }
}

void DisplayObject::dispatchEvent(Event& e) {
    e.target = this;
    // The path is fixed before the first listener runs, and every object on it
    // stays alive until the event is done.
    std::vector<Held> path;
    path.emplace_back(this);
    if (bubbles(e.type))
        for (Container* p = parent_; p; p = p->parent_) path.emplace_back(p);
    for (auto& h : path) {
        e.currentTarget = h.raw;
        h.raw->runListeners(e);
        // Looked at only after the object's own listeners are through, so stopping keeps the event
        // from the ancestors, not from the other listeners here.
        if (e.propagationStopped) break;
    }
}

void DisplayObject::paint(Canvas& canvas) const {
    // Leaves out the whole subtree, since the children are painted from paintContent.
    if (!visible_ || alpha_ <= 0) return;
    Canvas::State old = canvas.enter(*this);
    paintContent(canvas);
    canvas.restore(old);
}

// --- Container -------------------------------------------------------------

namespace {
void sendToSubtree(DisplayObject* root, EventType type, Stage* stage) {
    // Gathered before anything is sent, because a listener may add or remove children while the
    // list is being walked.
    std::vector<Held> all;
    collect(root, all);
    for (auto& h : all) {
        // An object that a listener took off the stage meanwhile hears nothing more.
        if (type == EventType::AddedToStage && h.raw->stage() != stage) continue;
        if (!h.raw->hasEventListener(type)) continue;
        Event e;
        e.type = type;
        DisplayAccess::send(*h.raw, e);
    }
}
}  // namespace

Container::~Container() {
    // Children are shared and may outlive the container; without this their parent_ would point to
    // freed memory.
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* Container::addChild(DisplayPtr child) {
    if (child && child->parent_ == this) {
        // The child is already counted, so the top place is numChildren() - 1.
        setChildIndex(child.get(), numChildren() - 1);
        return child.get();
    }
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* Container::addChildAt(DisplayPtr child, int index) {
    if (!child) return nullptr;
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get()) return nullptr;  // would make a cycle
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return child.get();
    }
    if (child->parent_) {
        // A full removal: on a stage, the subtree hears RemovedFromStage here and AddedToStage
        // after the insertion, even when both parents are on the same stage.
        child->parent_->removeChild(child.get());
        if (child->parent_) return nullptr;  // a listener put it somewhere else
    }
    // Clamped only now, because listeners run by the removal above may have changed the number of
    // children.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    changed();
    // Sent once the child is linked in, so that its listeners find the stage and their parents.
    if (Stage* s = stage()) sendToSubtree(child.get(), EventType::AddedToStage, s);
    return child.get();
}

DisplayPtr Container::removeChild(DisplayObject* child) {
    int i = getChildIndex(child);
    return i < 0 ? nullptr : removeChildAt(i);
}

DisplayPtr Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    DisplayPtr c = children_[index];
    if (Stage* s = stage()) {
        s->leaving(c.get());
        // Sent while the subtree is still on the stage, so listeners can reach it.
        sendToSubtree(c.get(), EventType::RemovedFromStage, s);
        // Told a second time because the listeners ran with the subtree still on the stage, and a
        // drag they began would come after the first call.
        s->leaving(c.get());
    }
    // A listener may have moved it or removed it already.
    auto it = index < numChildren() && children_[index] == c ? children_.begin() + index
                                                             : std::find(children_.begin(), children_.end(), c);
    // Someone else has already taken it off; parent_ is left alone, as it may name a new parent by
    // now.
    if (it == children_.end()) return c;
    children_.erase(it);
    c->parent_ = nullptr;
    changed();
    return c;
}

void Container::removeChildren() {
    while (!children_.empty()) {
        size_t before = children_.size();
        removeChildAt(numChildren() - 1);
        // With 5 children, a listener that adds one for the one removed leaves 5 again; the loop
        // gives up instead of running forever.
        if (children_.size() >= before) break;  // a listener keeps adding
    }
}

void Container::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    // The index is the place after the move: in A B C D, moving B to 2 gives A C B D. The upper
    // limit is at least 0, as the child was found.
    index = std::clamp(index, 0, numChildren() - 1);
    if (index == from) return;
    DisplayPtr c = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(c));
    changed();
}

int Container::getChildIndex(const DisplayObject* child) const {
    // From the top down: the newest children are the ones most often looked for
    // and taken off again, so clearing thousands of pylons stays linear.
    for (size_t i = children_.size(); i-- > 0;)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

DisplayObject* Container::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index].get();
}

DisplayObject* Container::getChildByName(const std::string& name) const {
    // Looks at direct children only; among equal names the lowest index wins.
    for (const auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

bool Container::contains(const DisplayObject* d) const {
    for (; d; d = d->parent_)
        if (d == this) return true;
    return false;
}

void Container::setFrozen(bool on) {
    if (on == frozen_) return;
    frozen_ = on;
    // Thawing asks for one settled paint, in which the pictures for the new view are prepared
    // before the container is drawn.
    settle_ = !on;
    picture_.reset();
    changed();
}

void Container::paint(Canvas& canvas) const {
    if (settle_ && canvas.interactive() && visible() && alpha() > 0) {
        // Cleared before painting, so it happens once. A hidden container or a paint for export
        // does not get here and leaves the flag for the next window paint that shows it.
        settle_ = false;
        Canvas::State old = canvas.enter(*this);
        canvas.paintSettled(*this);
        canvas.restore(old);
        return;
    }
    // Outside a window's repaint the frozen picture is passed over and the tree itself is painted.
    if (!frozen_ || !canvas.interactive()) return DisplayObject::paint(canvas);
    if (!visible() || alpha() <= 0) return;
    Canvas::State old = canvas.enter(*this);
    if (!canvas.drawFrozen(*this, picture_)) paintContent(canvas);
    canvas.restore(old);
}

void Container::paintContent(Canvas& canvas) const { canvas.paintChildren(*this, composite_); }

Rect Container::contentBounds() const {
    Rect r;
    // Hidden children count too, as visibility is not looked at; each child's bounds are mapped by
    // its matrix into this container's space.
    for (const auto& c : children_) r = r.united(c->matrix().mapRect(DisplayAccess::bounds(*c)));
    return r;
}

bool Container::hitContent(Point local, bool shapeFlag) const {
    if (!shapeFlag) return contentBounds().contains(local);
    // Starts from the last child and ends at the first hit. The point is carried into each child's
    // space by the inverse matrix, and nested containers repeat this one level down.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const DisplayObject& c = **it;
        if (!c.visible()) continue;
        Matrix m = c.matrix();
        if (m.a * m.d - m.b * m.c == 0) continue;
        if (DisplayAccess::hit(c, m.inverted().map(local), true)) return true;
    }
    return false;
}

}  // namespace tavlo
