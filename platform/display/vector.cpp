// SVG artwork. Each file is parsed once; each element is kept as a picture at
// the device scale and tint it is shown with, shared by every Vector that shows
// the same element the same way (the pieces of a team share one picture).
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <map>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/display/display_impl.h"
#include "platform/files/shared_worker_impl.h"
#include "platform/loop/loop.h"

namespace tavlo {

namespace {

struct SvgElement {
    bool exists = false;
    QString id;
    QTransform parents;  // the element's ancestors' transforms
    QRectF own;          // its bounds before those
    QRectF bounds;       // in document coordinates
    bool maskBuilt = false;
    QImage mask;  // low-resolution coverage for hit tests
    double maskScale = 1;
};

// Draws an element (the whole document when `id` is empty) in document coordinates.
void renderElement(QSvgRenderer& renderer, QPainter& p, const QString& id, const QTransform& parents,
                   const QRectF& own) {
    if (id.isEmpty()) {
        renderer.render(&p, renderer.viewBoxF());
        return;
    }
    p.save();
    p.setTransform(parents, true);
    renderer.render(&p, id, own);
    p.restore();
}

// A picture being made on a worker; `done` is set on the UI thread, after `result`.
struct PendingRaster {
    Raster result;
    bool done = false;
};

struct SvgDoc {
    std::string path;
    QSvgRenderer renderer;
    bool valid = false;
    std::map<std::string, std::unique_ptr<SvgElement>> elements;
    std::map<std::pair<std::string, std::uint64_t>, std::weak_ptr<Raster>> rasters;
    std::map<std::pair<std::string, std::uint64_t>, std::shared_ptr<PendingRaster>> pending;

    SvgElement* element(const std::string& id) {
        auto& e = elements[id];
        if (!e) {
            e = std::make_unique<SvgElement>();
            e->id = QString::fromStdString(id);
            if (!valid) {
            } else if (id.empty()) {
                e->exists = true;
                e->own = e->bounds = renderer.boundsOnElement(QString());
            } else if (renderer.elementExists(e->id)) {
                e->exists = true;
                e->parents = renderer.transformForElement(e->id);
                e->own = renderer.boundsOnElement(e->id);
                e->bounds = e->parents.mapRect(e->own);
            }
        }
        return e->exists ? e.get() : nullptr;
    }

    // Draws the element in document coordinates.
    void render(QPainter& p, const SvgElement& e) { renderElement(renderer, p, e.id, e.parents, e.own); }

    const QImage& mask(SvgElement& e) {
        if (!e.maskBuilt) {
            e.maskBuilt = true;
            double longest = std::max(e.bounds.width(), e.bounds.height());
            if (longest > 0) {
                e.maskScale = std::min(2.0, 128.0 / longest);
                int w = std::max(1, int(std::ceil(e.bounds.width() * e.maskScale)));
                int h = std::max(1, int(std::ceil(e.bounds.height() * e.maskScale)));
                e.mask = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
                e.mask.fill(Qt::transparent);
                QPainter p(&e.mask);
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setTransform(QTransform(e.maskScale, 0, 0, e.maskScale, -e.bounds.left() * e.maskScale,
                                          -e.bounds.top() * e.maskScale));
                render(p, e);
            }
        }
        return e.mask;
    }
};

std::shared_ptr<SvgDoc> documentFor(const std::string& path) {
    static std::map<std::string, std::shared_ptr<SvgDoc>> docs;
    auto& d = docs[path];
    if (!d) {
        d = std::make_shared<SvgDoc>();
        d->path = path;
        QString name = QString::fromStdString(path);
        if (QFileInfo::exists(name)) d->valid = d->renderer.load(name) && d->renderer.isValid();
    }
    return d;
}

}  // namespace

namespace {
// A renderer of the calling thread's own: one renderer is not to be used by
// two threads at once.
QSvgRenderer& threadRenderer(const std::string& path) {
    static thread_local std::map<std::string, std::unique_ptr<QSvgRenderer>> renderers;
    auto& renderer = renderers[path];
    if (!renderer) renderer = std::make_unique<QSvgRenderer>(QString::fromStdString(path));
    return *renderer;
}

// Starts making the picture of `e` for `map` on a worker, with a renderer of
// the worker's own; the finished picture waits in `doc.pending` and asks for a
// repaint.
void makeLater(SvgDoc& doc, const SvgElement& e, const std::pair<std::string, std::uint64_t>& id,
               const DeviceMap& map, const RasterPlan& plan, bool antialias, const TintState& tint) {
    // Finished pictures of the element for other maps that nobody took are outdated.
    std::erase_if(doc.pending, [&](const auto& kv) { return kv.second->done && kv.first.first == id.first; });
    auto job = std::make_shared<PendingRaster>();
    doc.pending[id] = job;
    // A few workers, so that the large pictures of a new view (field, lines,
    // panel) are made side by side.
    sharedWorker("rasters " + std::to_string(std::hash<std::string>{}(doc.path + id.first) % 4)).run(
        [job, path = doc.path, element = e.id, parents = e.parents, own = e.own, bounds = e.bounds, map, plan,
         antialias, tint] {
            // In bands on the shared pool, each band with its thread's renderer.
            job->result = makeRaster(
                bounds, map, plan, antialias,
                [&](QPainter& p) { renderElement(threadRenderer(path), p, element, parents, own); }, &tint, true);
        },
        [job] {
            job->done = true;
            touchDisplayGeneration();
        });
}
}  // namespace

struct Vector::Cache {
    bool resolved = false;
    std::shared_ptr<SvgDoc> doc;
    SvgElement* element = nullptr;
    std::shared_ptr<Raster> raster;
    std::uint64_t rasterKey = 0, rasterLook = 0, rasterMap = 0;
    // The picture before, for content painted at two scales in turn (the
    // window and the frames of a video): each keeps its own.
    std::shared_ptr<Raster> before;
    std::uint64_t beforeKey = 0, beforeLook = 0, beforeMap = 0;
    CacheGate gate;

    void swapWithBefore() {
        std::swap(raster, before);
        std::swap(rasterKey, beforeKey);
        std::swap(rasterLook, beforeLook);
        std::swap(rasterMap, beforeMap);
    }
};

Vector::Vector(std::string resource, std::string element, Point origin)
    : resource_(std::move(resource)), element_(std::move(element)), origin_(origin), cache_(std::make_unique<Cache>()) {}

Vector::~Vector() = default;

namespace {
SvgElement* resolve(Vector::Cache& c, const std::string& resource, const std::string& element) {
    if (!c.resolved) {
        c.resolved = true;
        c.doc = documentFor(resource);
        c.element = c.doc->element(element);
    }
    return c.element;
}
}  // namespace

void Vector::prepareContent(Canvas& canvas) const {
    Cache& c = *cache_;
    SvgElement* el = resolve(c, resource_, element_);
    const DeviceMap map = canvas.deviceMap();
    if (!el || el->bounds.isEmpty() || !map.valid) return;
    const RasterPlan plan = canvas.plan(el->bounds, map, QPointF(origin_.x, origin_.y));
    const std::uint64_t look = mixKey(canvas.tint().key(), std::uint64_t(canvas.quality()));
    const std::uint64_t key = mixKey(look, plan.key);
    if ((c.raster && c.rasterKey == key) || (c.before && c.beforeKey == key)) return;
    // Pieces that look the same share one picture: made once.
    const std::pair<std::string, std::uint64_t> id{element_, key};
    std::weak_ptr<Raster>& slot = c.doc->rasters[id];
    if (slot.lock() || !canvas.claim(&slot)) return;
    if (map.area(el->bounds) > Canvas::kSettledPixels) {
        // Longer than a frame even in bands: started now in the background,
        // shown from the next frames on.
        if (Loop::hasCurrent() && !c.doc->pending.count(id))
            canvas.startAfterPaint(
                [doc = c.doc, el, id, map, plan, antialias = canvas.antialias(), tint = canvas.tint()] {
                    if (!doc->pending.count(id)) makeLater(*doc, *el, id, map, plan, antialias, tint);
                });
        return;
    }
    auto made = std::make_shared<Raster>();
    canvas.addPictureJob(
        map.area(el->bounds),
        [made, path = c.doc->path, e = *el, map, plan, antialias = canvas.antialias(), tint = canvas.tint()] {
            *made = makeRaster(
                e.bounds, map, plan, antialias,
                [&](QPainter& p) { renderElement(threadRenderer(path), p, e.id, e.parents, e.own); }, &tint);
        },
        [made, &c, &slot, key, look, mapKey = map.key] {
            if (made->isNull()) return;  // too big for a picture: drawn directly
            slot = made;
            if (c.raster) c.swapWithBefore();
            c.raster = made;
            c.rasterKey = key;
            c.rasterLook = look;
            c.rasterMap = mapKey;
        });
}

void Vector::paintContent(Canvas& canvas) const {
    Cache& c = *cache_;
    SvgElement* el = resolve(c, resource_, element_);
    if (!el || el->bounds.isEmpty()) return;
    DeviceMap map = canvas.deviceMap();
    if (!map.valid) return;
    QPointF shift(origin_.x, origin_.y);
    RasterPlan plan = canvas.plan(el->bounds, map, shift);

    std::uint64_t look = mixKey(canvas.tint().key(), std::uint64_t(canvas.quality()));
    std::uint64_t key = mixKey(look, plan.key);
    if (c.rasterKey != key && c.before && c.beforeKey == key) c.swapWithBefore();
    if (c.rasterKey != key || !c.raster) {
        const std::pair<std::string, std::uint64_t> id{element_, key};
        auto& slot = c.doc->rasters[id];
        auto shared = slot.lock();
        // While the map keeps changing (a pinch, a turn) the old picture is
        // shown transformed; the exact one is made once the map holds for a
        // frame: for the window on a worker, so that the frame after a pinch
        // does not wait for every picture of the board.
        bool mayWait = c.raster && canvas.interactive() && c.rasterLook == look && c.rasterMap != map.key;
        const bool later = mayWait && Loop::hasCurrent();
        bool now = false;
        if (!shared && later) {
            auto pending = c.doc->pending.find(id);
            if (pending == c.doc->pending.end()) {
                if (c.gate.ready(key)) makeLater(*c.doc, *el, id, map, plan, canvas.antialias(), canvas.tint());
                else refined();  // paint again, to see whether the map held
            } else if (pending->second->done) {
                Raster r = std::move(pending->second->result);
                c.doc->pending.erase(pending);
                if (r.isNull()) now = true;  // too big for a picture: drawn directly below
                else slot = shared = std::make_shared<Raster>(std::move(r));
            }
        } else if (!shared) {
            now = !mayWait || c.gate.ready(key);
        }
        if (now) {
            TintState tint = canvas.tint();
            Raster r = makeRaster(
                el->bounds, map, plan, canvas.antialias(), [&](QPainter& p) { c.doc->render(p, *el); }, &tint);
            if (r.isNull()) {
                // A view too big for any picture: draw the vectors themselves (untinted).
                canvas.useWorld();
                QPainter& p = canvas.painter();
                p.save();
                p.translate(shift);
                p.setOpacity(std::clamp(canvas.alpha(), 0.0, 1.0));
                c.doc->render(p, *el);
                p.restore();
                return;
            }
            shared = std::make_shared<Raster>(std::move(r));
            slot = shared;
            if (c.doc->rasters.size() > 256) std::erase_if(c.doc->rasters, [](auto& kv) { return kv.second.expired(); });
        }
        if (shared) {
            if (c.raster) c.swapWithBefore();
            c.raster = std::move(shared);
            c.rasterKey = key;
            c.rasterLook = look;
            c.rasterMap = map.key;
        } else if (!later) {
            refined();  // paint again, then with the exact picture
        }
    }
    canvas.drawRaster(*c.raster, shift);
}

Rect Vector::contentBounds() const {
    SvgElement* el = resolve(*cache_, resource_, element_);
    if (!el) return {};
    return toRect(el->bounds.translated(origin_.x, origin_.y));
}

bool Vector::hitContent(Point local, bool shapeFlag) const {
    SvgElement* el = resolve(*cache_, resource_, element_);
    if (!el) return false;
    QPointF p(local.x - origin_.x, local.y - origin_.y);
    if (!el->bounds.contains(p)) return false;
    if (!shapeFlag) return true;
    const QImage& m = cache_->doc->mask(*el);
    if (m.isNull()) return false;
    int x = int(std::floor((p.x() - el->bounds.left()) * el->maskScale));
    int y = int(std::floor((p.y() - el->bounds.top()) * el->maskScale));
    if (!m.valid(x, y)) return false;
    return qAlpha(m.pixel(x, y)) > 0;
}

}  // namespace tavlo
