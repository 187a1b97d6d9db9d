#pragma once
// The retained display tree: objects with transforms in a parent chain under one
// Stage, painted in child order, with pointer, touch and key events routed to the
// deepest object that takes pointer input and bubbled up to the stage.
//
// Every property change bumps displayGeneration(), so a window repaints only when
// something changed.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/geometry.h"
#include "platform/image/image.h"

namespace tavlo {

class DisplayObject;
class Container;
class Stage;
class Canvas;
struct FrozenPicture;
struct Composite;

std::uint64_t displayGeneration();
void touchDisplayGeneration();
// How often a frozen container (Container::setFrozen) has moved: those moves
// change the generation but none of what its picture holds.
std::uint64_t frozenMoves();

enum class EventType {
    MouseDown, MouseUp, MouseMove, Click,
    TouchBegin, TouchMove, TouchEnd,
    Wheel,         // wheelDeltaX/Y in degrees (one notch is 15); modifiers
    Pinch,         // trackpad pinch or rotate: scaleDelta, rotationDelta, phase
    KeyDown, KeyUp,
    TextChange,    // an input text field's text changed by typing
    FocusIn, FocusOut,
    EnterFrame,    // every frame, to every object on the stage that listens
    AddedToStage, RemovedFromStage,
    Resize,        // the stage's size changed
};

enum Modifier : unsigned { NoModifier = 0, ShiftModifier = 1, ControlModifier = 2, AltModifier = 4, MetaModifier = 8 };

enum class GesturePhase { Begin, Update, End };

namespace Key {
constexpr int Back = 0x01000000;  // Escape on a desktop
constexpr int Enter = 0x01000004;
constexpr int Backspace = 0x01000003;
constexpr int Delete = 0x01000007;
constexpr int Left = 0x01000012;
constexpr int Right = 0x01000014;
}  // namespace Key

struct Event {
    EventType type{};
    DisplayObject* target = nullptr;         // the object the event was sent to
    DisplayObject* currentTarget = nullptr;  // the object whose listener runs now
    double stageX = 0, stageY = 0;
    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;
    unsigned modifiers = NoModifier;
    double wheelDeltaX = 0, wheelDeltaY = 0;
    double scaleDelta = 1, rotationDelta = 0;
    GesturePhase phase = GesturePhase::Update;
    int keyCode = 0;
    std::string text;  // typed text of a key event
    double dt = 0;     // seconds since the last frame, for EnterFrame

    // Coordinates of the event in currentTarget's space.
    Point local() const;
    void stopPropagation() { propagationStopped = true; }
    bool propagationStopped = false;
    // Keeps the platform from acting on the event (the Back key ending the app).
    void preventDefault() { defaultPrevented = true; }
    bool defaultPrevented = false;
};

// Colour tint: every pixel moves towards `rgb` by `amount` (0 none, 1 all), alpha kept.
struct Tint {
    std::uint32_t rgb = 0;
    double amount = 0;
    friend bool operator==(const Tint&, const Tint&) = default;
};

enum class Quality { Low, Best };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }  // degrees, kept in (-180, 180]
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    bool mouseEnabled() const { return mouseEnabled_; }
    const Tint& tint() const { return tint_; }

    void setX(double v) { move(x_, v); }
    void setY(double v) { move(y_, v); }
    void setPosition(double px, double py) { move(x_, px); move(y_, py); }
    void setScaleX(double v) { move(scaleX_, v); }
    void setScaleY(double v) { move(scaleY_, v); }
    void setScale(double v) { move(scaleX_, v); move(scaleY_, v); }
    void setRotation(double degrees);
    void setAlpha(double v) { set(alpha_, v); }
    void setVisible(bool v) { set(visible_, v); }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    void setTint(Tint t) { if (!(t == tint_)) { tint_ = t; changed(); } }
    void clearTint() { setTint({}); }

    Container* parent() const { return parent_; }
    // The object as a container, clip or stage, or nullptr: without a cast,
    // since every frame, paint and hit test asks it of every object.
    Container* asContainer();
    const Container* asContainer() const;
    bool isClip() const { return kind_ == Kind::Clip; }
    bool isStage() const { return kind_ == Kind::Stage; }
    Stage* stage() const;
    std::shared_ptr<DisplayObject> ptr() { return shared_from_this(); }

    // Transform from this object's space to its parent's.
    Matrix matrix() const { return Matrix::compose(x_, y_, scaleX_, scaleY_, rotation_); }
    // Transform from this object's space to the stage's (or the root's).
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Bounds of the content in `space` (nullptr: this object's own space).
    Rect getBounds(const DisplayObject* space) const;
    // Size in the parent's space; setting it scales.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    // Whether the stage point hits this object's content (shape-accurate when
    // shapeFlag, bounding box otherwise); ignores pointer-input flags.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = true) const;

    // The object follows one finger, keeping its offset from it (or with its
    // origin under the finger when lockCenter), within bounds given in the
    // parent's space. Several touch drags may run at once. The object moves
    // before the move's listeners run; the drag ends with its finger, and
    // quietly when the object leaves the stage.
    void startTouchDrag(int touchPointID, bool lockCenter = false, std::optional<Rect> bounds = {});
    void stopTouchDrag(int touchPointID);
    // The same for the primary pointer; one pointer drag at a time, until stopDrag.
    void startDrag(bool lockCenter = false, std::optional<Rect> bounds = {});
    void stopDrag();

    // Listeners are identified by event type, receiver and member function:
    // adding the same triple twice keeps one listener.
    template <class R>
    void addEventListener(EventType type, R* receiver, void (R::*member)(Event&)) {
        addListener(type, keyOf(receiver, member), [receiver, member](Event& e) { (receiver->*member)(e); });
    }
    template <class R>
    void removeEventListener(EventType type, R* receiver, void (R::*member)(Event&)) {
        removeListener(type, keyOf(receiver, member));
    }
    template <class R>
    bool hasEventListener(EventType type, R* receiver, void (R::*member)(Event&)) const {
        return hasListener(type, keyOf(receiver, member));
    }
    // A function listener, identified by `owner` and `tag`; adding it again
    // keeps the first function. Listeners added while an event is dispatched
    // wait for the next one; removed ones do not run.
    void addEventListener(EventType type, const void* owner, int tag, std::function<void(Event&)> fn);
    void removeEventListener(EventType type, const void* owner, int tag);
    bool hasEventListener(EventType type) const;

    // Sends an event to this object and bubbles it up the parent chain (the
    // path is fixed first). EnterFrame, AddedToStage, RemovedFromStage and
    // Resize go to their target only.
    void dispatchEvent(Event& e);

    struct ListenerKey {
        const void* receiver = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> member{};
        friend bool operator==(const ListenerKey&, const ListenerKey&) = default;
    };

    // Painting; Canvas is private to the platform.
    virtual void paint(Canvas& canvas) const;

    // Something this object shows changed: the window repaints, and a picture
    // kept of a part of the tree that holds the object is made again.
    void changed() const;
    // The same for a finer picture of unchanged content (made for the view at
    // last): it repaints, but the object has not moved or changed.
    void refined() const;
    // Moves on every change or refinement of this object or of anything in it.
    std::uint64_t revision() const { return revision_; }
    // Moves on every change only.
    std::uint64_t contentRevision() const { return contentRevision_; }
    // This object's own number, never given to another: what a kept picture
    // recognises its objects by, since an address can come back for a new one.
    std::uint64_t serial() const { return serial_; }

protected:
    // Own content, in own space, for bounds and hit tests.
    virtual Rect contentBounds() const { return {}; }
    virtual bool hitContent(Point local, bool shapeFlag) const;
    virtual void paintContent(Canvas&) const {}
    // Hands the canvas the work of making the picture the next paint needs
    // in the current space, when it has none: done for many objects at once
    // on several threads, the frame after the view held still.
    virtual void prepareContent(Canvas&) const {}

    enum class Kind : std::uint8_t { Leaf, Container, Clip, Stage };
    Kind kind_ = Kind::Leaf;  // set by the constructor of each of those classes

    template <class T>
    void set(T& field, T v) {
        if (field != v) { field = v; changed(); }
    }
    // A change of the object's own transform.
    void move(double& field, double v);

private:
    friend class Container;
    friend class Stage;
    friend struct DisplayAccess;

    template <class R, class M>
    static ListenerKey keyOf(R* receiver, M member) {
        static_assert(sizeof(M) <= sizeof(ListenerKey::member));
        ListenerKey k;
        k.receiver = receiver;
        std::memcpy(k.member.data(), &member, sizeof(M));
        return k;
    }
    void addListener(EventType type, ListenerKey key, std::function<void(Event&)> fn);
    void removeListener(EventType type, const ListenerKey& key);
    bool hasListener(EventType type, const ListenerKey& key) const;
    void runListeners(Event& e);

    struct Listener {
        EventType type;
        ListenerKey key;
        std::shared_ptr<std::function<void(Event&)>> fn;
    };
    std::vector<Listener> listeners_;

    std::string name_;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true, mouseEnabled_ = true;
    bool frozen_ = false;
    Tint tint_;
    Container* parent_ = nullptr;
    const std::uint64_t serial_;
    mutable std::uint64_t revision_ = 0, contentRevision_ = 0;
};

using DisplayPtr = std::shared_ptr<DisplayObject>;

class Container : public DisplayObject {
public:
    Container() { kind_ = Kind::Container; }
    ~Container() override;  // children that live on lose their parent
    // Adding a child that has a parent moves it. Returns the child.
    DisplayObject* addChild(DisplayPtr child);
    DisplayObject* addChildAt(DisplayPtr child, int index);
    DisplayPtr removeChild(DisplayObject* child);
    DisplayPtr removeChildAt(int index);
    void removeChildren();
    void setChildIndex(DisplayObject* child, int index);
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    DisplayObject* getChildAt(int index) const;           // nullptr outside
    DisplayObject* getChildByName(const std::string& name) const;
    bool contains(const DisplayObject* descendant) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<DisplayPtr>& children() const { return children_; }

    // Typed lookup: getChild<Clip>("ani").
    template <class T>
    T* getChild(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    // While frozen (the whole board under two fingers), the container is shown
    // from one picture of everything in it, made at the first paint and moved
    // by the container's own transform since: one copy a frame however much it
    // holds. Any other change makes that frame paint as usual, and a new
    // picture follows once a frame passes without one. Unfrozen, it paints as
    // usual at once.
    void setFrozen(bool on);
    bool frozen() const { return frozen_; }

    void paint(Canvas& canvas) const override;

protected:
    void paintContent(Canvas& canvas) const override;
    Rect contentBounds() const override;
    bool hitContent(Point local, bool shapeFlag) const override;

private:
    std::vector<DisplayPtr> children_;
    bool mouseChildren_ = true;
    mutable std::shared_ptr<FrozenPicture> picture_;
    mutable std::shared_ptr<Composite> composite_;
    // Unfrozen since the last paint: every picture for the new view is made
    // at once before the next paint.
    mutable bool settle_ = false;
};

inline Container* DisplayObject::asContainer() { return kind_ >= Kind::Container ? static_cast<Container*>(this) : nullptr; }
inline const Container* DisplayObject::asContainer() const {
    return kind_ >= Kind::Container ? static_cast<const Container*>(this) : nullptr;
}

// Vector drawing commands, replayed when painted.
class Graphics {
public:
    // width in local units; 0 is a hairline of one device pixel. Round caps and joins.
    void lineStyle(double width, std::uint32_t rgb = 0, double alpha = 1);
    void noLine();
    void beginFill(std::uint32_t rgb, double alpha = 1);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void drawRect(double x, double y, double w, double h);
    void drawEllipse(double x, double y, double w, double h);  // bounding box
    void drawCircle(double cx, double cy, double r) { drawEllipse(cx - r, cy - r, 2 * r, 2 * r); }
    void clear();
    bool empty() const { return commands_.empty(); }

    struct Command {
        enum Kind { LineStyle, NoLine, BeginFill, EndFill, MoveTo, LineTo, CurveTo, Rect, Ellipse } kind;
        double v[4]{};
        std::uint32_t rgb = 0;
        double alpha = 1;
    };
    const std::vector<Command>& commands() const { return commands_; }
    std::uint64_t revision() const { return revision_; }

private:
    friend class Shape;
    void push(Command c);
    void touched();
    std::vector<Command> commands_;
    std::uint64_t revision_ = 0;
    const DisplayObject* owner_ = nullptr;  // the shape that shows them
};

class Shape : public DisplayObject {
public:
    Shape();
    ~Shape() override;
    Graphics& graphics();  // changes repaint
    const Graphics& graphics() const { return graphics_; }
    struct Cache;

protected:
    void paintContent(Canvas& canvas) const override;
    void prepareContent(Canvas& canvas) const override;
    Rect contentBounds() const override;
    bool hitContent(Point local, bool shapeFlag) const override;

private:
    Graphics graphics_;
    std::unique_ptr<Cache> cache_;
};

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(Image image = {}, bool smoothing = false);
    ~Bitmap() override;
    const Image& image() const { return image_; }
    void setImage(Image image);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { set(smoothing_, s); }

    struct Cache;

protected:
    void paintContent(Canvas& canvas) const override;
    void prepareContent(Canvas& canvas) const override;
    Rect contentBounds() const override;
    bool hitContent(Point local, bool shapeFlag) const override;  // opaque pixels

private:
    Image image_;
    bool smoothing_ = false;
    std::unique_ptr<Cache> cache_;
};

// A picture from SVG artwork (a Qt resource path such as ":/assets/ball14.svg"),
// drawn as vectors so it stays crisp at every scale. `element` picks one group
// by id; empty draws the whole document. The document's own coordinates are the
// object's local coordinates, shifted by `origin`: the document point p shows at
// the local point p + origin. A missing file or element draws nothing.
class Vector : public DisplayObject {
public:
    explicit Vector(std::string resource, std::string element = {}, Point origin = {});
    ~Vector() override;
    const std::string& resource() const { return resource_; }
    struct Cache;

protected:
    void paintContent(Canvas& canvas) const override;
    void prepareContent(Canvas& canvas) const override;
    Rect contentBounds() const override;
    bool hitContent(Point local, bool shapeFlag) const override;

private:
    std::string resource_, element_;
    Point origin_;
    std::unique_ptr<Cache> cache_;
};

enum class TextAlign { Left, Center, Right };

struct TextFormat {
    std::string font = "Liberation Sans";
    double size = 12;
    std::uint32_t color = 0;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

class TextField : public DisplayObject {
public:
    TextField();
    ~TextField() override;

    const std::string& text() const { return text_; }  // UTF-8
    void setText(std::string t);
    void appendText(const std::string& t) { setText(text_ + t); }
    const TextFormat& format() const { return format_; }
    void setFormat(TextFormat f);

    // The box, in local units, from (0, 0). With autoSize the box follows the text.
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double w, double h);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool a);
    bool multiline() const { return multiline_; }
    void setMultiline(bool m);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    // Size of the laid-out text.
    double textWidth() const;
    double textHeight() const;

    // Input fields take keyboard focus when touched and are edited by keys and
    // the input method. maxChars 0: no limit (counted in characters, not bytes).
    bool isInput() const { return input_; }
    void setInput(bool i) { set(input_, i); }
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n; }
    // The input method's uncommitted text, shown at the caret.
    const std::string& preedit() const { return preedit_; }
    // Where the caret stands (after the text and any uncommitted text), in
    // local units; the window places the input method's window by it.
    Rect caretBounds() const;

    // Editing, as the window's key and input-method events arrive.
    void insertText(const std::string& t);
    void setPreedit(const std::string& t);
    void backspace();

    struct Cache;

protected:
    void paintContent(Canvas& canvas) const override;
    void prepareContent(Canvas& canvas) const override;
    Rect contentBounds() const override;
    bool hitContent(Point local, bool shapeFlag) const override;

private:
    // Paints, or with `prepareOnly` only makes the picture for the current map at once.
    void show(Canvas& canvas, bool prepareOnly) const;
    void relayout();
    std::string text_, preedit_;
    TextFormat format_;
    double boxWidth_ = 100, boxHeight_ = 20;
    bool autoSize_ = false, multiline_ = false, wordWrap_ = false, input_ = false;
    int maxChars_ = 0;
    std::unique_ptr<Cache> cache_;
};

// A container with a timeline. Frames count from 1. The frame renderer sets the
// children for a frame (the artwork's frame content); a frame script runs each
// time the playhead enters its frame. A playing clip advances one frame per stage
// frame and wraps from the last frame to the first.
class Clip : public Container {
public:
    explicit Clip(int totalFrames = 1);
    int totalFrames() const { return totalFrames_; }
    int currentFrame() const { return currentFrame_; }
    bool isPlaying() const { return playing_; }

    void play() { playing_ = totalFrames_ > 1; }
    void stop() { playing_ = false; }
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    void nextFrame();
    void prevFrame();

    void setFrameRenderer(std::function<void(Clip&, int frame)> renderer);
    // One script per frame; a new one replaces the old, an empty one removes it.
    void addFrameScript(int frame, std::function<void()> script);

    // Called by the stage once per frame.
    void advance();
    // Whether the next advance() changes anything: the clip plays, or has not
    // entered its first frame yet.
    bool wantsFrames() const { return playing_ || !entered_; }

private:
    void enter(int frame);
    int totalFrames_;
    int currentFrame_ = 1;
    bool playing_;
    bool entered_ = false;
    std::function<void(Clip&, int)> renderer_;
    std::vector<std::function<void()>> scripts_;
};

class Stage : public Container {
public:
    Stage(double width, double height);
    ~Stage() override;

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setSize(double width, double height);  // dispatches Resize

    Quality quality() const { return quality_; }
    void setQuality(Quality q) { set(quality_, q); }
    // The frame rate of the loop that drives this stage.
    double frameRate() const;
    void setFrameRate(double fps);

    TextField* focus() const { return focus_; }
    void setFocus(TextField* field);  // nullptr: none

    // Input, from the window or a test, in stage coordinates. The primary touch
    // also produces the pointer events, as a phone does.
    void touchBegin(int id, double x, double y, bool primary);
    void touchMove(int id, double x, double y, bool primary);
    void touchEnd(int id, double x, double y, bool primary);
    // Ends a touch that something else took over (a dialog, the system) where
    // it was last seen: its end and, for the primary one, the pointer's
    // release, but no tap.
    void touchCancel(int id, bool primary);
    void mouseDown(double x, double y);
    void mouseMove(double x, double y);
    void mouseUp(double x, double y);
    void wheel(double x, double y, double deltaX, double deltaY, unsigned modifiers);
    void pinch(double x, double y, double scaleDelta, double rotationDelta, GesturePhase phase);
    // Types into the focused input field (Backspace; Enter ends a single-line
    // field's focus), then sends KeyDown to it, bubbling to the stage, or to
    // the stage alone. Returns whether a listener prevented the default action.
    bool keyDown(int keyCode, const std::string& text = {}, unsigned modifiers = NoModifier);
    void keyUp(int keyCode);
    // Input method: committed text and the current uncommitted text.
    void inputMethod(const std::string& commit, const std::string& preedit);

    // The object that takes input at the stage point: the topmost visible hit,
    // or its nearest ancestor with mouseEnabled; a container with mouseChildren
    // off is hit as a whole, and lets input through when not mouseEnabled
    // itself. The stage when nothing is hit.
    DisplayObject* objectUnderPoint(double x, double y) const;

    // One frame: EnterFrame listeners, then every playing clip on the stage.
    void advanceFrame(double dt);
    // Whether a frame would do anything: an EnterFrame listener or a playing
    // clip on the stage.
    bool needsFrames() const;

    // Paints the whole stage (transparent where nothing is drawn).
    Image renderToImage() const;
    // Paints the stage the way the window does into `target`, cleared first: a
    // reused picture for frame benchmarks and tools.
    void paintInto(Image& target) const;

    // Used by DisplayObject's drag operations.
    void beginTouchDrag(DisplayObject* obj, int id, bool lockCenter, std::optional<Rect> bounds);
    void endTouchDrag(DisplayObject* obj, int id);
    void beginPointerDrag(DisplayObject* obj, bool lockCenter, std::optional<Rect> bounds);
    void endPointerDrag(DisplayObject* obj);

    struct Impl;

private:
    friend class Container;
    // A subtree is about to leave the stage: keyboard focus inside it ends.
    void leaving(DisplayObject* subtree);
    double width_, height_;
    Quality quality_ = Quality::Best;
    TextField* focus_ = nullptr;
    std::unique_ptr<Impl> impl_;
};

// Paints `object`'s content in its own space mapped by `m` (its own transform,
// alpha and tint are not applied; its children's are) into a transparent picture.
Image renderToImage(const DisplayObject& object, int width, int height, const Matrix& m = {},
                    Quality quality = Quality::Best);

}  // namespace tavlo
