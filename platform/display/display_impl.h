#pragma once
// Private to platform/display: conversions to Qt types and the door to the
// protected parts of DisplayObject that the stage, the canvas and the
// renderers need.
#include <QRectF>
#include <QTransform>
#include <memory>
#include <vector>

#include "platform/display/display.h"

namespace tavlo {

inline QTransform toQTransform(const Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }
inline QRectF toQRectF(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }
inline Rect toRect(const QRectF& r) {
    if (r.isNull() || !r.isValid()) return {};
    return {r.x(), r.y(), r.width(), r.height()};
}

struct DisplayAccess {
    static bool hit(const DisplayObject& o, Point local, bool shapeFlag) { return o.hitContent(local, shapeFlag); }
    static Rect bounds(const DisplayObject& o) { return o.contentBounds(); }
    static void paintContent(const DisplayObject& o, Canvas& c) { o.paintContent(c); }
    static void prepareContent(const DisplayObject& o, Canvas& c) { o.prepareContent(c); }
    // Runs the object's own listeners only (events that do not bubble).
    static void send(DisplayObject& o, Event& e) {
        auto keep = o.weak_from_this().lock();
        if (!e.target) e.target = &o;
        e.currentTarget = &o;
        o.runListeners(e);
    }
};

// Keeps a display object alive while its listeners run, when it is shared.
struct Held {
    DisplayObject* raw = nullptr;
    std::shared_ptr<DisplayObject> keep;
    explicit Held(DisplayObject* o = nullptr) : raw(o), keep(o ? o->weak_from_this().lock() : nullptr) {}
};

// Event types that go to their target only.
inline bool bubbles(EventType t) {
    switch (t) {
        case EventType::EnterFrame:
        case EventType::AddedToStage:
        case EventType::RemovedFromStage:
        case EventType::Resize:
            return false;
        default:
            return true;
    }
}

}  // namespace tavlo
