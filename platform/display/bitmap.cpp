// Bitmaps draw only the part of their picture that has pixels, keep a recoloured
// copy per tint and a copy scaled to the device, so a frame is one plain copy.
#include <cmath>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/display/display_impl.h"
#include "platform/image/image_impl.h"

namespace tavlo {

struct Bitmap::Cache {
    qint64 sourceKey = 0;
    bool prepared = false;
    QImage source;  // the picture converted, when it is not premultiplied
    const QImage* current = nullptr;
    QRect used;     // the smallest rectangle holding every pixel that is not transparent

    std::uint64_t tintKey = 0;
    QImage tinted;

    Raster scaled;
    std::uint64_t scaledKey = 0;
    CacheGate gate;

    const QImage* prepare(const Image& image);
    const QImage* colouredFor(const TintState& tint);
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
        used = usedRect(native ? *q : source, q->rect());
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

Bitmap::Bitmap(Image image, bool smoothing)
    : image_(std::move(image)), smoothing_(smoothing), cache_(std::make_unique<Cache>()) {}

Bitmap::~Bitmap() = default;

void Bitmap::setImage(Image image) {
    image_ = std::move(image);
    touchDisplayGeneration();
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
        p.drawImage(QPointF(std::round(at.x()), std::round(at.y())), *src, used);
        p.setRenderHint(QPainter::SmoothPixmapTransform, canvas.antialias());
        p.setOpacity(1);
        return;
    }
    RasterPlan plan = canvas.plan(QRectF(used), map);
    std::uint64_t key = mixKey(mixKey(mixKey(std::uint64_t(c.sourceKey), c.tintKey), plan.key), smooth ? 1 : 2);
    if (c.scaledKey != key && c.gate.ready(key)) {
        c.scaled = makeRaster(QRectF(used), map, plan, canvas.antialias(), [&](QPainter& rp) {
            rp.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            rp.drawImage(QRectF(used), *src, QRectF(used));
        });
        c.scaledKey = c.scaled.isNull() ? 0 : key;
    }
    if (c.scaledKey == key) {
        canvas.drawRaster(c.scaled);
        return;
    }
    canvas.useWorld();
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.setOpacity(std::clamp(canvas.alpha(), 0.0, 1.0));
    p.drawImage(QRectF(used), *src, QRectF(used));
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
