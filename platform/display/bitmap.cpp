// Bitmaps draw only the tiles of their picture that have pixels, keep a
// recoloured copy per tint and a copy scaled to the device, made from those
// tiles, so a frame is a few plain copies.
#include <cmath>
#include <memory>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/display/display_impl.h"
#include "platform/files/shared_worker_impl.h"
#include "platform/image/image_impl.h"
#include "platform/loop/loop.h"

namespace tavlo {

struct Bitmap::Cache {
    qint64 sourceKey = 0;
    bool prepared = false;
    QImage source;  // the picture converted, when it is not premultiplied
    const QImage* current = nullptr;
    QRect used;     // the smallest rectangle holding every pixel that is not transparent
    // The tiles of the picture that have pixels: whole, so that scaled
    // neighbours meet without a seam, and cut to their pixels.
    std::vector<QRect> parts, inked;

    std::uint64_t tintKey = 0;
    QImage tinted;

    Raster scaled;
    std::uint64_t scaledKey = 0;
    // What the copy shows apart from its map, and whether it holds the whole
    // picture (not only the part around a view).
    std::uint64_t scaledLook = 0;
    bool scaledWhole = false;
    void take(Raster r, std::uint64_t key, std::uint64_t look, bool whole) {
        scaled = std::move(r);
        scaledKey = scaled.isNull() ? 0 : key;
        scaledLook = look;
        scaledWhole = whole;
    }
    CacheGate gate;
    // A scaled copy being made in the background, for the window's frames.
    struct Job {
        std::uint64_t key = 0, look = 0;
        bool whole = false;
        Raster result;
        bool done = false;  // set on the UI thread, after result
    };
    std::shared_ptr<Job> job;

    const QImage* prepare(const Image& image);
    const QImage* colouredFor(const TintState& tint);
    // Starts making the scaled copy on a worker; the owner repaints when it is done.
    void startJob(const QImage& source, const DeviceMap& map, const RasterPlan& plan, bool smooth, std::uint64_t key,
                  std::uint64_t look, std::weak_ptr<const DisplayObject> owner);
};

const QImage* Bitmap::Cache::prepare(const Image& image) {
    const QImage* q = qimageOf(image);
    if (!q || q->isNull()) {
        prepared = false;
        return nullptr;
    }
    bool native = q->format() == QImage::Format_ARGB32_Premultiplied;
    if (!prepared || q->cacheKey() != sourceKey) {
        sourceKey = q->cacheKey();
        prepared = true;
        // A premultiplied picture is used in place: holding a copy would make
        // every later change to it copy all its pixels.
        source = native ? QImage() : q->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage& pixels = native ? *q : source;
        const std::shared_ptr<const Ink>& known = image.impl()->ink;
        const std::shared_ptr<const Ink> ink = native && known && known->key == sourceKey ? known : inkOf(pixels);
        // Kept with the picture: another bitmap showing it (a letter both
        // teams wear) does not scan it again.
        if (native && ink != known) image.impl()->ink = ink;
        used = ink->used;
        parts = ink->parts;
        inked = ink->inked;
        tintKey = 0;
        tinted = QImage();
        scaledKey = 0;
        scaled = {};
    }
    current = native ? q : &source;
    return current;
}

const QImage* Bitmap::Cache::colouredFor(const TintState& tint) {
    std::uint64_t key = tint.key();
    if (!key) return current;
    if (key != tintKey || tinted.isNull()) {
        tinted = current->copy();
        recolour(tinted, tint);
        tintKey = key;
    }
    return &tinted;
}

namespace {
// The picture for the device map, within the plan's window: only the tiles
// that have pixels are drawn, and only the places of their pixels copied.
Raster scaledRaster(const QImage& src, const std::vector<QRect>& parts, const std::vector<QRect>& inked,
                    const DeviceMap& map, const RasterPlan& plan, bool smooth) {
    Raster r;
    if (!map.valid || parts.empty()) return r;
    QRect area = map.linear.mapRect(QRectF(parts.front())).toAlignedRect();
    for (const QRect& part : parts) area |= map.linear.mapRect(QRectF(part)).toAlignedRect();
    area.adjust(-1, -1, 1, 1);
    if (!plan.window.isEmpty()) area &= plan.window;
    r.linear = map.linear;
    r.valid = true;
    if (area.isEmpty()) return r;
    if (qint64(area.width()) * area.height() > 4 * kMaxRasterPixels) return {};  // a view this big: draw directly
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    paintPicture(
        img, map.linear * QTransform::fromTranslate(-area.x(), -area.y()),
        smooth ? QPainter::SmoothPixmapTransform : QPainter::RenderHints(),
        [&](QPainter& p) {
            for (const QRect& part : parts) p.drawImage(QRectF(part), src, QRectF(part));
        },
        true);
    qint64 covered = 0;
    for (const QRect& ink : inked) {
        QRect d = map.linear.mapRect(QRectF(ink)).toAlignedRect().adjusted(-1, -1, 1, 1).translated(-area.topLeft()) &
                  img.rect();
        if (d.isEmpty()) continue;
        r.parts.push_back(d);
        covered += qint64(d.width()) * d.height();
    }
    // A copy costs about as much as blending 20000 pixels before its first pixel.
    r.sparse = covered + qint64(r.parts.size()) * 20000 < qint64(img.width()) * img.height();
    r.image = std::move(img);
    r.at = area.topLeft();
    return r;
}
}  // namespace

void Bitmap::Cache::startJob(const QImage& source, const DeviceMap& map, const RasterPlan& plan, bool smooth,
                             std::uint64_t key, std::uint64_t look, std::weak_ptr<const DisplayObject> owner) {
    auto made = std::make_shared<Job>();
    made->key = key;
    made->look = look;
    made->whole = plan.window.isEmpty();
    job = made;
    sharedWorker("rasters").run(
        [made, source, parts = parts, inked = inked, map, plan, smooth] {
            made->result = scaledRaster(source, parts, inked, map, plan, smooth);
        },
        [weak = std::weak_ptr<Job>(made), owner = std::move(owner)] {
            if (auto done = weak.lock()) {
                done->done = true;
                if (auto o = owner.lock()) o->refined();
                else touchDisplayGeneration();
            }
        });
}

Bitmap::Bitmap(Image image, bool smoothing)
    : image_(std::move(image)), smoothing_(smoothing), cache_(std::make_unique<Cache>()) {}

Bitmap::~Bitmap() {
    // Handing a large picture's pages back takes a millisecond or more: a
    // keyframe drawing replaced during playback lets go on a worker instead.
    auto large = [](const QImage* q) { return q && qint64(q->width()) * q->height() >= (1 << 20); };
    if (!Loop::hasCurrent() || !(large(qimageOf(image_)) || large(&cache_->scaled.image))) return;
    sharedWorker("rasters").run([image = std::make_shared<Image>(std::move(image_)),
                                 cache = std::shared_ptr<Cache>(std::move(cache_))]() mutable {
        cache.reset();
        image.reset();
    });
}

void Bitmap::setImage(Image image) {
    image_ = std::move(image);
    changed();
}

namespace {
std::uint64_t scaledLookOf(const Bitmap::Cache& c, bool smooth) {
    return mixKey(mixKey(std::uint64_t(c.sourceKey), c.tintKey), smooth ? 1 : 2);
}
std::uint64_t scaledKeyOf(const Bitmap::Cache& c, const RasterPlan& plan, bool smooth) {
    return mixKey(scaledLookOf(c, smooth), plan.key);
}
}  // namespace

void Bitmap::prepareContent(Canvas& canvas) const {
    Cache& c = *cache_;
    if (!c.prepare(image_) || c.used.isEmpty()) return;
    const QImage* src = c.colouredFor(canvas.tint());
    const DeviceMap map = canvas.deviceMap();
    if (!map.valid || map.linear.isIdentity()) return;
    const RasterPlan plan = canvas.plan(QRectF(c.used), map);
    const bool smooth = smoothing_ && canvas.antialias();
    const std::uint64_t key = scaledKeyOf(c, plan, smooth);
    if (c.scaledKey == key || (c.job && c.job->key == key)) return;
    if (map.area(QRectF(c.used)) > Canvas::kSettledPixels) {
        // Longer than a frame: started now in the background.
        if (Loop::hasCurrent())
            canvas.startAfterPaint([&c, source = *src, map, plan, smooth, key, look = scaledLookOf(c, smooth),
                                    owner = weak_from_this()] {
                if (!(c.job && c.job->key == key)) c.startJob(source, map, plan, smooth, key, look, owner);
            });
        return;
    }
    auto made = std::make_shared<Raster>();
    canvas.addPictureJob(
        map.area(QRectF(c.used)),
        [made, source = *src, parts = c.parts, inked = c.inked, map, plan, smooth] {
            *made = scaledRaster(source, parts, inked, map, plan, smooth);
        },
        [made, &c, key, look = scaledLookOf(c, smooth), whole = plan.window.isEmpty()] {
            c.job.reset();
            c.take(std::move(*made), key, look, whole);
        });
}

void Bitmap::paintContent(Canvas& canvas) const {
    Cache& c = *cache_;
    if (!c.prepare(image_) || c.used.isEmpty()) return;
    const QImage* src = c.colouredFor(canvas.tint());
    DeviceMap map = canvas.deviceMap();
    if (!map.valid) return;
    const QRect used = c.used;
    bool smooth = smoothing_ && canvas.antialias();
    QPainter& p = canvas.painter();

    if (map.linear.isIdentity()) {
        // One picture pixel per device pixel: copy the part that has pixels.
        double dpr = canvas.devicePixelRatio();
        QPointF at = canvas.world().map(QPointF(used.topLeft())) * dpr;
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        p.setOpacity(std::clamp(canvas.alpha(), 0.0, 1.0));
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);  // keeps the plain blending path
        const QPointF to(std::round(at.x()), std::round(at.y()));
        auto copy = [&](QPainter& band) { band.drawImage(to, *src, used); };
        if (!paintInBands(p, QRectF(to, used.size()), copy)) copy(p);
        p.setRenderHint(QPainter::SmoothPixmapTransform, canvas.antialias());
        p.setOpacity(1);
        return;
    }
    RasterPlan plan = canvas.plan(QRectF(used), map);
    std::uint64_t key = scaledKeyOf(c, plan, smooth);
    const std::uint64_t look = scaledLookOf(c, smooth);
    if (c.job && c.job->done) {
        if (c.job->key == key) c.take(std::move(c.job->result), key, c.job->look, c.job->whole);
        c.job.reset();
    }
    if (c.scaledKey != key && !c.job && c.gate.ready(key)) {
        if (canvas.interactive() && Loop::hasCurrent()) {
            // A large picture takes longer than a frame to scale: the window
            // shows it drawn directly until the copy is made on a worker.
            c.startJob(*src, map, plan, smooth, key, look, weak_from_this());
        } else {
            c.take(scaledRaster(*src, c.parts, c.inked, map, plan, smooth), key, look, plan.window.isEmpty());
        }
    }
    // The copy for this map; while the map keeps changing (pieces turning
    // upright), the whole copy made for an earlier one, drawn transformed.
    if (c.scaledKey == key || (canvas.interactive() && c.scaledKey && c.scaledLook == look && c.scaledWhole)) {
        canvas.drawRaster(c.scaled);
        return;
    }
    canvas.useWorld();
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.setOpacity(std::clamp(canvas.alpha(), 0.0, 1.0));
    auto draw = [&](QPainter& band) {
        for (const QRect& part : c.parts) band.drawImage(QRectF(part), *src, QRectF(part));
    };
    if (!paintInBands(p, QRectF(used), draw)) draw(p);
    p.setOpacity(1);
    p.setRenderHint(QPainter::SmoothPixmapTransform, canvas.antialias());
}

Rect Bitmap::contentBounds() const {
    if (image_.isNull()) return {};
    return {0, 0, double(image_.width()), double(image_.height())};
}

bool Bitmap::hitContent(Point local, bool shapeFlag) const {
    if (!contentBounds().contains(local)) return false;
    if (!shapeFlag) return true;
    int x = int(std::floor(local.x)), y = int(std::floor(local.y));
    return (image_.pixel(x, y) >> 24) > 0;
}

}  // namespace tavlo
