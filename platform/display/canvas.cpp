#include <QPaintEngine>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/display/canvas_impl.h"
#include "platform/display/display_impl.h"
#include "platform/image/image_impl.h"

namespace tavlo {

namespace {
// A device pixel as an int. A piece a file put a light-year away lands far
// off-screen instead of past the range of int; sums of two stay in range, and
// a place that overflowed to no number at all is the origin.
int devicePixel(double v) { return std::isnan(v) ? 0 : int(std::clamp(v, -1e9, 1e9)); }

// The device pixels that a mapped rectangle touches, with one to spare on every
// side for the smoothing of its edges.
QRect deviceBox(const QRectF& mapped) {
    return QRect(QPoint(devicePixel(std::floor(mapped.left())) - 1, devicePixel(std::floor(mapped.top())) - 1),
                 QPoint(devicePixel(std::ceil(mapped.right())), devicePixel(std::ceil(mapped.bottom()))));
}
}  // namespace

TintState TintState::under(const Tint& inner) const {
    double a1 = std::clamp(inner.amount, 0.0, 1.0);
    if (a1 <= 0) return *this;
    double a2 = amount;
    TintState t;
    t.amount = 1 - (1 - a1) * (1 - a2);
    double r1 = (inner.rgb >> 16) & 0xFF, g1 = (inner.rgb >> 8) & 0xFF, b1 = inner.rgb & 0xFF;
    t.r = (r1 * a1 * (1 - a2) + r * a2) / t.amount;
    t.g = (g1 * a1 * (1 - a2) + g * a2) / t.amount;
    t.b = (b1 * a1 * (1 - a2) + b * a2) / t.amount;
    return t;
}

QRgb TintState::apply(QRgb c) const {
    if (!active()) return c;
    auto mix = [&](int v, double to) { return std::clamp(int(std::lround(v * (1 - amount) + to * amount)), 0, 255); };
    return qRgba(mix(qRed(c), r), mix(qGreen(c), g), mix(qBlue(c), b), qAlpha(c));
}

std::uint64_t TintState::key() const {
    if (!active()) return 0;
    auto q = [](double v) { return std::uint64_t(std::clamp(std::lround(v), 0L, 255L)); };
    std::uint64_t a = std::uint64_t(std::lround(std::clamp(amount, 0.0, 1.0) * 4096));
    return (1ull << 63) | (a << 24) | (q(r) << 16) | (q(g) << 8) | q(b);
}

void recolour(QImage& image, const TintState& t) {
    if (!t.active() || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplied: c' = c (1 - A) + T A alpha / 255, which stays <= alpha.
    const std::uint32_t inv = std::uint32_t(std::lround((1 - t.amount) * 65536));
    auto add = [&](double v) { return std::uint32_t(std::lround(v * t.amount * 65536 / 255)); };
    const std::uint32_t ar = add(t.r), ag = add(t.g), ab = add(t.b);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = line[x];
            std::uint32_t a = qAlpha(p);
            if (a == 0) continue;
            std::uint32_t r = (qRed(p) * inv + ar * a + 32768) >> 16;
            std::uint32_t g = (qGreen(p) * inv + ag * a + 32768) >> 16;
            std::uint32_t b = (qBlue(p) * inv + ab * a + 32768) >> 16;
            line[x] = (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
        }
    }
}

Canvas::Canvas(QPainter& painter, Quality quality, const QTransform& base) : painter_(painter), quality_(quality) {
    bool best = quality == Quality::Best;
    painter_.setRenderHint(QPainter::Antialiasing, best);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, best);
    painter_.setRenderHint(QPainter::TextAntialiasing, best);
    if (auto* d = painter_.device()) dpr_ = d->devicePixelRatioF();
    if (!(dpr_ > 0)) dpr_ = 1;
    state_.world = base;
}

DeviceMap Canvas::deviceMap() const {
    const QTransform& w = state_.world;
    double m[4] = {w.m11() * dpr_, w.m12() * dpr_, w.m21() * dpr_, w.m22() * dpr_};
    double scale = std::max(std::hypot(m[0], m[1]), std::hypot(m[2], m[3]));
    DeviceMap d;
    if (!(scale > 0) || !std::isfinite(scale) || std::abs(m[0] * m[3] - m[1] * m[2]) < 1e-12) return d;
    // A grid of about a thousandth of the scale, itself on steps of 0.3 %.
    double level = std::round(std::log2(scale) * 256);
    double step = std::exp2(level / 256) / 1024;
    std::uint64_t key = std::uint64_t(std::int64_t(level));
    for (double& v : m) {
        double n = std::round(v / step);
        v = n * step;
        key = mixKey(key, std::uint64_t(std::int64_t(n)));
    }
    d.linear = QTransform(m[0], m[1], m[2], m[3], 0, 0);
    d.key = key;
    d.valid = true;
    return d;
}

RasterPlan Canvas::plan(const QRectF& bounds, const DeviceMap& map, QPointF shift) const {
    RasterPlan p;
    p.key = map.key;
    if (!map.valid || map.area(bounds) <= double(kMaxRasterPixels)) return p;
    // The view, in device pixels from the content's origin, with a margin so
    // that a small pan keeps the picture; on a grid so that near positions
    // share it.
    QPaintDevice* d = painter_.device();
    int vw = d ? d->width() : 0, vh = d ? d->height() : 0;
    if (d && d->devType() != QInternal::Image) {
        vw = int(std::ceil(vw * dpr_));
        vh = int(std::ceil(vh * dpr_));
    }
    QPointF o = state_.world.map(shift) * dpr_;
    constexpr int kGrid = 128;
    auto down = [](double v) { return int(std::floor(devicePixel(v) / double(kGrid))) * kGrid; };
    auto up = [](double v) { return int(std::ceil(devicePixel(v) / double(kGrid))) * kGrid; };
    QRect view(QPoint(down(-o.x() - kGrid), down(-o.y() - kGrid)), QPoint(up(vw - o.x() + kGrid) - 1, up(vh - o.y() + kGrid) - 1));
    const QRect dev = deviceBox(map.linear.mapRect(bounds));
    p.window = view & dev;
    if (p.window.isEmpty()) p.window = QRect(dev.topLeft(), QSize(1, 1));  // out of view: next to nothing
    p.key = mixKey(mixKey(mixKey(mixKey(mixKey(p.key, 0x57), std::uint64_t(std::int64_t(p.window.x()))),
                                 std::uint64_t(std::int64_t(p.window.y()))),
                          std::uint64_t(p.window.width())),
                   std::uint64_t(p.window.height()));
    return p;
}

namespace {
// The pixels of `area` of a premultiplied picture without a copy: the view
// keeps the picture alive, and reading it is all a raster does.
QImage viewOf(const QImage& image, const QRect& area) {
    auto* keep = new QImage(image);
    const uchar* at = keep->constBits() + area.y() * keep->bytesPerLine() + area.x() * 4;
    return QImage(at, area.width(), area.height(), keep->bytesPerLine(), keep->format(),
                  [](void* picture) { delete static_cast<QImage*>(picture); }, keep);
}
}  // namespace

namespace {
void inParallel(int count, const std::function<void(int)>& task);

// Pictures this large are worked on in bands on several threads.
bool isLarge(const QImage& image) { return qint64(image.width()) * image.height() >= (1 << 20); }

// Rows [r0, r1) of a picture, sharing its pixels.
QImage bandOf(QImage& image, int r0, int r1) {
    QImage band(image.bits() + r0 * image.bytesPerLine(), image.width(), r1 - r0, image.bytesPerLine(), image.format());
    band.setDotsPerMeterX(image.dotsPerMeterX());
    band.setDotsPerMeterY(image.dotsPerMeterY());
    return band;
}

// `rows(r0, r1)` over [0, height): in eight bands on several threads when `parallel`.
void forRows(int height, bool parallel, const std::function<void(int, int)>& rows) {
    if (!parallel) return rows(0, height);
    constexpr int kBands = 8;
    inParallel(kBands, [&](int i) { rows(height * i / kBands, height * (i + 1) / kBands); });
}

// Whether no pixel of a premultiplied picture is see-through.
bool isOpaque(const QImage& image) {
    std::atomic<bool> opaque{true};
    forRows(image.height(), isLarge(image), [&](int r0, int r1) {
        for (int y = r0; y < r1 && opaque; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(row[x]) != 255) {
                    opaque = false;
                    break;
                }
        }
    });
    return opaque;
}
}  // namespace

void paintPicture(QImage& image, const QTransform& transform, QPainter::RenderHints hints,
                  const std::function<void(QPainter&)>& paint, bool concurrent) {
    forRows(image.height(), concurrent && isLarge(image), [&](int r0, int r1) {
        QImage band = bandOf(image, r0, r1);
        band.fill(Qt::transparent);
        QPainter p(&band);
        p.setRenderHints(hints);
        p.setTransform(transform * QTransform::fromTranslate(0, -r0));
        paint(p);
    });
}

Raster makeRaster(const QRectF& bounds, const DeviceMap& map, const RasterPlan& plan, bool antialias,
                  const std::function<void(QPainter&)>& paint, const TintState* tint, bool concurrent) {
    if (!map.valid || bounds.isEmpty()) return {};
    const QRect dev = deviceBox(map.linear.mapRect(bounds));
    int x0 = dev.left(), y0 = dev.top(), x1 = dev.right() + 1, y1 = dev.bottom() + 1;
    if (!plan.window.isEmpty()) {
        x0 = std::max(x0, plan.window.left());
        y0 = std::max(y0, plan.window.top());
        x1 = std::min(x1, plan.window.right() + 1);
        y1 = std::min(y1, plan.window.bottom() + 1);
        if (x1 <= x0 || y1 <= y0) {
            Raster empty;
            empty.linear = map.linear;
            empty.valid = true;
            return empty;
        }
    }
    if (qint64(x1 - x0) * (y1 - y0) > 4 * kMaxRasterPixels) return {};  // a view this big: draw directly
    QImage img(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(3780);  // 96 dots per inch, as text is laid out
    img.setDotsPerMeterY(3780);
    QPainter::RenderHints hints;
    if (antialias) hints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;
    paintPicture(img, map.linear * QTransform::fromTranslate(-x0, -y0), hints, paint, concurrent);
    const bool large = isLarge(img);
    if (tint) {
        forRows(img.height(), large, [&](int r0, int r1) {
            QImage rows = bandOf(img, r0, r1);
            recolour(rows, *tint);
        });
    }

    Raster r;
    r.linear = map.linear;
    r.valid = true;
    // Where it has pixels, tile by tile: the parts to copy, and all of them
    // together the part kept.
    constexpr int kTile = 256;
    const int tilesX = (img.width() + kTile - 1) / kTile, tilesY = (img.height() + kTile - 1) / kTile;
    std::vector<QRect> tiles(std::size_t(tilesX) * tilesY);
    auto scanTileRow = [&](int ty) {
        for (int tx = 0; tx < tilesX; ++tx)
            tiles[std::size_t(ty) * tilesX + tx] = usedRect(img, QRect(tx * kTile, ty * kTile, kTile, kTile));
    };
    if (large) inParallel(tilesY, scanTileRow);
    else for (int ty = 0; ty < tilesY; ++ty) scanTileRow(ty);
    QRect used;
    for (const QRect& t : tiles) used |= t;
    if (used.isEmpty()) return r;
    r.image = used == img.rect() ? img : viewOf(img, used);
    // A picture without a single see-through pixel (a field, a panel) is kept
    // without alpha: the raster engine copies such rows instead of blending them.
    if (isOpaque(r.image)) r.image = r.image.convertToFormat(QImage::Format_RGB32);
    r.at = QPoint(x0, y0) + used.topLeft();
    if (tiles.size() == 1) {
        r.parts.push_back(r.image.rect());
        return r;
    }
    qint64 covered = 0;
    for (const QRect& t : tiles) {
        if (t.isEmpty()) continue;
        r.parts.push_back(t.translated(-used.topLeft()));
        covered += qint64(t.width()) * t.height();
    }
    // A copy costs about as much as blending 20000 pixels before its first pixel.
    r.sparse = covered + qint64(r.parts.size()) * 20000 < qint64(r.image.width()) * r.image.height();
    return r;
}

QColor Canvas::color(std::uint32_t rgb, double a) const {
    QRgb c = 0xFF000000u | (rgb & 0xFFFFFFu);
    if (state_.tint.active()) c = state_.tint.apply(c);
    QColor col = QColor::fromRgb(c);
    col.setAlphaF(float(std::clamp(a * state_.alpha, 0.0, 1.0)));
    return col;
}

void Canvas::useWorld() { painter_.setWorldTransform(state_.world); }

void Canvas::drawRaster(const Raster& r, QPointF shift) {
    if (r.image.isNull()) return;
    painter_.setOpacity(std::clamp(state_.alpha, 0.0, 1.0));
    const QTransform& w = state_.world;
    const QTransform& l = r.linear;
    double tol = 2e-3 * std::max(std::hypot(l.m11(), l.m12()), std::hypot(l.m21(), l.m22()));
    bool same = std::abs(w.m11() * dpr_ - l.m11()) <= tol && std::abs(w.m12() * dpr_ - l.m12()) <= tol &&
                std::abs(w.m21() * dpr_ - l.m21()) <= tol && std::abs(w.m22() * dpr_ - l.m22()) <= tol &&
                w.type() <= QTransform::TxShear;
    if (same) {
        // Plain copies at whole device pixels: the fastest path and the crispest.
        // Without smoothing the raster engine takes its plain blending path;
        // with it, even an untransformed copy goes the slow general way.
        QPointF at = w.map(shift) * dpr_;
        QPoint base = QPoint(devicePixel(std::round(at.x())), devicePixel(std::round(at.y()))) + r.at;
        painter_.setWorldTransform(QTransform::fromScale(1 / dpr_, 1 / dpr_));
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Each copy has a cost of its own: only a sparse picture goes in parts.
        auto copy = [&](QPainter& p) {
            if (r.sparse) {
                for (const QRect& part : r.parts) p.drawImage(base + part.topLeft(), r.image, part);
            } else {
                p.drawImage(base, r.image);
            }
        };
        if (!paintInBands(painter_, QRectF(base, r.image.size()), copy)) copy(painter_);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, antialias());
    } else {
        // Made for another map (the view is being pinched or turned): drawn
        // transformed for the moment. Antialiased edges make a transformed
        // picture several times slower, and a plain scale is fast without
        // smoothing; the exact picture follows once the view holds still.
        bool scaleOnly = w.m12() == 0 && w.m21() == 0 && l.m12() == 0 && l.m21() == 0;
        painter_.setWorldTransform(QTransform::fromTranslate(r.at.x(), r.at.y()) * l.inverted() *
                                   QTransform::fromTranslate(shift.x(), shift.y()) * w);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        if (scaleOnly) painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        auto draw = [&](QPainter& p) {
            if (r.sparse) {
                for (const QRect& part : r.parts) p.drawImage(QPointF(part.topLeft()), r.image, QRectF(part));
            } else {
                p.drawImage(QPointF(0, 0), r.image);
            }
        };
        if (!paintInBands(painter_, QRectF(r.image.rect()), draw)) draw(painter_);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, antialias());
        painter_.setRenderHint(QPainter::Antialiasing, antialias());
    }
    painter_.setOpacity(1);
}

namespace {
QSize deviceSize(const QPaintDevice* d, double dpr) {
    if (!d) return {};
    if (d->devType() == QInternal::Image) return {d->width(), d->height()};
    return {int(std::ceil(d->width() * dpr)), int(std::ceil(d->height() * dpr))};
}

// Runs task(0) to task(count - 1), taken in turn by the caller and a few pool
// threads that stay alive between frames; returns once every task is done.
void inParallel(int count, const std::function<void(int)>& task) {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 7));
        p->setExpiryTimeout(-1);
        return p;
    }();
    struct Shared {
        std::atomic<int> next{0};
        std::atomic<int> left;
        std::mutex m;
        std::condition_variable done;
    };
    auto shared = std::make_shared<Shared>();
    shared->left = count;
    auto work = [shared, count, &task] {
        for (int i; (i = shared->next++) < count;) {
            task(i);
            if (--shared->left == 0) {
                std::lock_guard lock(shared->m);
                shared->done.notify_all();
            }
        }
    };
    const int helpers = std::min(pool->maxThreadCount(), count - 1);
    for (int i = 0; i < helpers; ++i)
        if (!pool->tryStart(work)) break;
    work();
    std::unique_lock lock(shared->m);
    shared->done.wait(lock, [&] { return shared->left == 0; });
}

// The picture a painter writes to, and the part of it it may write, when our
// own code may write there too: a plain picture (a window's backing store as
// well), unshared, painted source over with no clip but one rectangle.
struct DirectTarget {
    QImage* image = nullptr;
    QRect clip;
};
DirectTarget directTarget(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* onto = engine ? engine->paintDevice() : nullptr;
    auto* target = onto && onto->devType() == QInternal::Image ? static_cast<QImage*>(onto) : nullptr;
    if (!target || !target->isDetached() || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        (target->format() != QImage::Format_ARGB32_Premultiplied && target->format() != QImage::Format_RGB32))
        return {};
    const QRegion system = engine->systemClip();
    if (system.rectCount() > 1) return {};
    return {target, system.isEmpty() ? target->rect() : system.boundingRect() & target->rect()};
}

// Nearest-pixel copy of a premultiplied (or opaque) picture into a target
// picture under an affine map from source to target pixels, blended source
// over, rows shared by a few threads. Qt's own transformed path fetches and
// blends pixel by pixel through generic stages and costs several times more.
void blitTransformed(const QImage& source, QImage& target, const QTransform& map, const QRect& clip) {
    bool invertible = false;
    const QTransform inv = map.inverted(&invertible);
    if (!invertible) return;
    const QRect rows = clip & map.mapRect(QRectF(source.rect())).toAlignedRect();
    if (rows.isEmpty()) return;
    const int sw = source.width(), sh = source.height();
    const bool opaque = source.format() == QImage::Format_RGB32;
    // 16.16 fixed point: a target step of one pixel moves the source by (du, dv).
    constexpr double kOne = 65536;
    const double du = inv.m11(), dv = inv.m12();
    const uchar* bits = source.constBits();
    const qsizetype stride = source.bytesPerLine();
    const std::int64_t su = std::int64_t(std::llround(du * kOne)), sv = std::int64_t(std::llround(dv * kOne));
    // Taken once: each scanLine() call checks whether the picture is shared.
    uchar* const targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    // One row of the target from x0 to x1 (relative to the clip's left edge).
    auto row = [&](int y, int from, int to) {
        // The target pixel's centre, in the source.
        const double cx = rows.left() + 0.5, cy = y + 0.5;
        const double u = inv.m11() * cx + inv.m21() * cy + inv.dx();
        const double v = inv.m12() * cx + inv.m22() * cy + inv.dy();
        // The run of x for which (u, v) lies within the source.
        double lo = from, hi = to;
        auto within = [&](double start, double step, double size) {
            if (std::abs(step) < 1e-12) {
                if (start < 0 || start >= size) hi = lo;
                return;
            }
            double a = (0 - start) / step, b = (size - start) / step;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::ceil(a - 1e-9));
            hi = std::min(hi, std::floor(b + 1 - 1e-9));
        };
        within(u, du, sw);
        within(v, dv, sh);
        if (hi <= lo) return;
        const int x0 = int(lo), x1 = int(hi);
        std::int64_t fu = std::int64_t(std::floor((u + du * x0) * kOne)), fv = std::int64_t(std::floor((v + dv * x0) * kOne));
        auto* out = reinterpret_cast<QRgb*>(targetBits + y * targetStride) + rows.left();
        for (int x = x0; x < x1; ++x, fu += su, fv += sv) {
            const int sx = std::clamp(int(fu >> 16), 0, sw - 1), sy = std::clamp(int(fv >> 16), 0, sh - 1);
            const QRgb p = reinterpret_cast<const QRgb*>(bits + sy * stride)[sx];
            if (opaque) {
                out[x] = p | 0xFF000000u;
                continue;
            }
            const std::uint32_t a = qAlpha(p);
            if (a == 255) out[x] = p;
            else if (a) {
                // Premultiplied source over: both pairs of channels at once.
                const std::uint32_t d = out[x], k = 255 - a;
                std::uint32_t rb = (d & 0xFF00FFu) * k, ag = ((d >> 8) & 0xFF00FFu) * k;
                rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
                ag = (ag + ((ag >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
                out[x] = p + (rb | ag);
            }
        }
    };
    // In blocks, so that a turned picture's rows are read from the cache
    // rather than fetched again for every row of the target.
    constexpr int kBlock = 64;
    auto band = [&](int y0, int y1) {
        for (int by = y0; by < y1; by += kBlock)
            for (int bx = 0; bx < rows.width(); bx += kBlock)
                for (int y = by; y < std::min(y1, by + kBlock); ++y) row(y, bx, std::min(rows.width(), bx + kBlock));
    };
    const int bands = (rows.height() + kBlock - 1) / kBlock;
    inParallel(bands, [&](int i) {
        const int y0 = rows.top() + i * kBlock;
        band(y0, std::min(rows.bottom() + 1, y0 + kBlock));
    });
}
}  // namespace

bool paintInBands(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& draw) {
    const DirectTarget target = directTarget(painter);
    if (!target.image) return false;
    const QTransform device = painter.deviceTransform();
    const QRect rows = device.mapRect(area).toAlignedRect() & target.clip;
    // Below this a band's own painter costs more than the threads save.
    constexpr qint64 kBandedPixels = 256 * 1024;
    if (qint64(rows.width()) * rows.height() < kBandedPixels) return false;
    constexpr int kMinRows = 48;
    const int bands = std::clamp(rows.height() / kMinRows, 1, 8);
    uchar* const bits = target.image->bits();
    const qsizetype stride = target.image->bytesPerLine();
    const int width = target.image->width();
    const QImage::Format format = target.image->format();
    const QPainter::RenderHints hints = painter.renderHints();
    const double opacity = painter.opacity();
    // Each band is a picture of its own over the same pixels, painted the
    // same way: every pixel of a copy or blend depends only on its own place.
    inParallel(bands, [&](int i) {
        const int y0 = rows.top() + rows.height() * i / bands, y1 = rows.top() + rows.height() * (i + 1) / bands;
        QImage band(bits + y0 * stride, width, y1 - y0, stride, format);
        QPainter p(&band);
        p.setRenderHints(hints);
        p.setOpacity(opacity);
        if (rows.left() > 0 || rows.right() < width - 1) p.setClipRect(QRect(rows.left(), 0, rows.width(), y1 - y0));
        p.setWorldTransform(device * QTransform::fromTranslate(0, -y0));
        draw(p);
    });
    return true;
}

void fillArea(QPainter& painter, const QRectF& area, const QColor& colour) {
    auto fill = [&](QPainter& p) {
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(area, colour);
        p.restore();
    };
    if (!paintInBands(painter, area, fill)) fill(painter);
}

bool Canvas::drawFrozen(const Container& container, std::shared_ptr<FrozenPicture>& picture) {
    QPaintDevice* d = painter_.device();
    const QSize device = deviceSize(d, dpr_);
    if (!picture) picture = std::make_shared<FrozenPicture>();
    else if (displayGeneration() - picture->generation != frozenMoves() - picture->moves || picture->dpr != dpr_ ||
             picture->device != device) {
        // Something in it changed (a piece dragged under the fingers): painted
        // as usual, and pictured again once a frame passes without a change.
        picture->image = QImage();
        shownFrozen_.push_back(picture);
        return false;
    }
    // The picture's pixels, to where the container's space lies now.
    auto toNow = [&] {
        return QTransform::fromTranslate(picture->at.x(), picture->at.y()) * QTransform::fromScale(1 / dpr_, 1 / dpr_) *
               picture->world.inverted() * state_.world;
    };
    const QRect view(QPoint(0, 0), device);
    // Turned or zoomed out past what the picture holds: pictured again now,
    // rather than showing an edge where the board goes on.
    if (!picture->image.isNull() && picture->cut) {
        const QTransform fromView = (toNow() * QTransform::fromScale(dpr_, dpr_)).inverted();
        if (!QRectF(picture->image.rect()).contains(fromView.mapRect(QRectF(view)))) picture->image = QImage();
    }
    if (picture->image.isNull()) {
        shownFrozen_.push_back(picture);
        // Everything in the container within a square about the view's centre
        // a fifth wider than its diagonal: the view turned any way, and
        // somewhat zoomed out, stays within it.
        const QTransform toDevice = state_.world * QTransform::fromScale(dpr_, dpr_);
        const QRect whole = toDevice.mapRect(toQRectF(DisplayAccess::bounds(container))).toAlignedRect().adjusted(-1, -1, 1, 1);
        const int half = int(std::ceil(0.6 * std::hypot(view.width(), view.height())));
        const QRect around(view.center() - QPoint(half, half), QSize(2 * half, 2 * half));
        const QRect area = whole & around;
        if (area.isEmpty()) return false;
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(dpr_);
        if (d) {
            image.setDotsPerMeterX(int(std::lround(d->logicalDpiX() / 0.0254)));
            image.setDotsPerMeterY(int(std::lround(d->logicalDpiY() / 0.0254)));
        }
        {
            QPainter p(&image);
            Canvas inner(p, quality_);
            inner.setInteractive(true);
            inner.state_ = state_;
            inner.state_.world = state_.world * QTransform::fromTranslate(-area.x() / dpr_, -area.y() / dpr_);
            inner.paintContent(container);
        }
        // A picture without a see-through pixel (the field covers it) is copied
        // instead of blended.
        if (isOpaque(image)) image = image.convertToFormat(QImage::Format_RGB32);
        picture->image = std::move(image);
        picture->image.setDevicePixelRatio(1);
        picture->at = area.topLeft();
        picture->world = state_.world;
        picture->dpr = dpr_;
        picture->device = device;
        picture->cut = area != whole;
    }
    // At rest a plain copy; while it moves, no smoothing: the sharp paint follows.
    // On a picture (a window's backing store too) the copy is our own; with a
    // clip of more than one rectangle, or another device, Qt's.
    painter_.setWorldTransform(toNow());
    const QTransform map = painter_.deviceTransform();
    if (const DirectTarget target = directTarget(painter_); target.image && map.type() > QTransform::TxTranslate) {
        blitTransformed(picture->image, *target.image, map, target.clip);
        if (shownFrozen_.empty() || shownFrozen_.back() != picture) shownFrozen_.push_back(picture);
        return true;
    }
    painter_.setOpacity(1);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(QPointF(0, 0), picture->image);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, antialias());
    painter_.setRenderHint(QPainter::Antialiasing, antialias());
    if (shownFrozen_.empty() || shownFrozen_.back() != picture) shownFrozen_.push_back(picture);
    return true;
}

void Canvas::stampFrozen() {
    for (auto& picture : shownFrozen_) {
        picture->generation = displayGeneration();
        picture->moves = frozenMoves();
    }
    shownFrozen_.clear();
}

Canvas::State Canvas::enter(const DisplayObject& o) {
    State old = state_;
    state_.world = toQTransform(o.matrix()) * state_.world;
    state_.alpha *= o.alpha();
    if (o.tint().amount > 0) state_.tint = state_.tint.under(o.tint());
    return old;
}

void Canvas::paintContent(const DisplayObject& o) { DisplayAccess::paintContent(o, *this); }

void Canvas::addPictureJob(double pixels, std::function<void()> work, std::function<void()> install) {
    jobs_.push_back({pixels, std::move(work), std::move(install)});
}

void Canvas::startAfterPaint(std::function<void()> start) { afterPaint_.push_back(std::move(start)); }

bool Canvas::claim(const void* what) {
    if (std::find(claimed_.begin(), claimed_.end(), what) != claimed_.end()) return false;
    claimed_.push_back(what);
    return true;
}

namespace {
// Every visible object under `o` (whose space is current) hands over its work.
void prepareTree(Canvas& canvas, const DisplayObject& o) {
    DisplayAccess::prepareContent(o, canvas);
    if (auto* c = o.asContainer())
        for (const auto& child : c->children()) {
            if (!child->visible() || child->alpha() <= 0) continue;
            const Canvas::State old = canvas.enter(*child);
            prepareTree(canvas, *child);
            canvas.restore(old);
        }
}
}  // namespace

void Canvas::paintSettled(const Container& container) {
    jobs_.clear();
    claimed_.clear();
    afterPaint_.clear();
    prepareTree(*this, container);
    std::vector<PictureJob> jobs = std::move(jobs_);
    // The largest first, so that the threads end together.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const PictureJob& a, const PictureJob& b) { return a.pixels > b.pixels; });
    inParallel(int(jobs.size()), [&](int i) { jobs[i].work(); });
    for (PictureJob& j : jobs) j.install();
    claimed_.clear();
    std::vector<std::function<void()>> later = std::move(afterPaint_);
    paintContent(container);
    for (auto& start : later) start();
}

namespace {
// Paints that a child must keep its revision before its run is pictured: a
// child changing every frame or every other one is painted as it is.
constexpr int kSteadyPaints = 3;
// Paints after its last change for which a child counts as one that moves.
constexpr std::uint64_t kLivelyPaints = 120;
std::atomic<std::uint64_t> g_compositesShown{0};
}  // namespace

std::uint64_t compositesShown() { return g_compositesShown.load(std::memory_order_relaxed); }

bool Canvas::makeComposite(const Container& container, Composite& k, int a, int b, QSize device) {
    const auto& children = container.children();
    // Worth a picture when its children overlap a good deal within the view:
    // each would blend those pixels again every frame.
    const QTransform toDevice = state_.world * QTransform::fromScale(dpr_, dpr_);
    const QRect view(QPoint(0, 0), device);
    QRect area;
    double covered = 0;
    for (int i = a; i < b; ++i) {
        const DisplayObject& c = *children[i];
        if (!c.visible() || c.alpha() <= 0) continue;
        const QRect r = toDevice.mapRect(toQRectF(c.getBounds(&container))).toAlignedRect() & view;
        covered += double(r.width()) * r.height();
        area |= r;
    }
    const double whole = double(area.width()) * area.height();
    if (whole < 0.1 * view.width() * view.height() || covered < 1.5 * whole) {
        k.rejectedFrom = a;
        k.rejectedTo = b;
        k.rejectedWorld = state_.world;
        k.image = QImage();
        return false;
    }
    k.from = a;
    k.to = b;
    k.at = area.topLeft();
    if (k.image.size() != area.size()) k.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    else k.image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    // Painted as the window would, shifted by whole device pixels.
    k.image.setDevicePixelRatio(dpr_);
    if (const QPaintDevice* d = painter_.device()) {
        k.image.setDotsPerMeterX(int(std::lround(d->logicalDpiX() / 0.0254)));
        k.image.setDotsPerMeterY(int(std::lround(d->logicalDpiY() / 0.0254)));
    }
    {
        QPainter p(&k.image);
        fillArea(p, QRectF(QPointF(0, 0), QSizeF(area.size()) / dpr_), Qt::transparent);
        Canvas inner(p, quality_);
        inner.setInteractive(true);
        inner.composing_ = true;
        inner.state_ = state_;
        inner.state_.world = state_.world * QTransform::fromTranslate(-area.x() / dpr_, -area.y() / dpr_);
        for (int i = a; i < b; ++i) children[i]->paint(inner);
        for (auto& f : inner.shownFrozen_) shownFrozen_.push_back(std::move(f));
    }
    k.image.setDevicePixelRatio(1);
    // Opaque all over (a field under it all): copied, not blended.
    if (isOpaque(k.image)) k.image.reinterpretAsFormat(QImage::Format_RGB32);
    k.world = state_.world;
    k.alpha = state_.alpha;
    k.dpr = dpr_;
    k.tint = state_.tint.key();
    k.device = device;
    k.valid = true;
    return true;
}

void Canvas::paintChildren(const Container& container, std::shared_ptr<Composite>& cache) {
    const auto& children = container.children();
    const int n = int(children.size());
    auto paintRange = [&](int a, int b) {
        for (int i = a; i < b; ++i) children[i]->paint(*this);
    };
    if (!interactive_ || n < 2) return paintRange(0, n);
    if (!cache) cache = std::make_shared<Composite>();
    Composite& k = *cache;

    // Which children kept their revision since the last paint, and for how long.
    const std::uint64_t untracked = untrackedChanges();
    const bool quiet = k.untracked == untracked;
    // Taken before any painting: a child that asks to be painted again while
    // it paints has changed by the next frame.
    std::vector<std::uint64_t> revisions(n), contents(n);
    for (int i = 0; i < n; ++i) {
        revisions[i] = children[i]->revision();
        contents[i] = children[i]->contentRevision();
    }
    // Each child's record from the last paint: by place while the list is
    // the same, by serial when children came or went.
    ++k.paints;
    bool sameList = int(k.children.size()) == n;
    for (int i = 0; sameList && i < n; ++i) sameList = k.children[i] == children[i]->serial();
    std::unordered_map<std::uint64_t, int> before;
    if (!sameList)
        for (int j = 0; j < int(k.children.size()); ++j) before.emplace(k.children[j], j);
    std::vector<int> steady(n, 0);
    std::vector<std::uint64_t> moved(n, 0);
    for (int i = 0; i < n; ++i) {
        int j = i;
        if (!sameList) {
            const auto it = before.find(children[i]->serial());
            j = it == before.end() ? -1 : it->second;
        }
        if (j < 0) continue;  // new here
        const bool own = k.revisions[j] != revisions[i];
        moved[i] = k.contents[j] != contents[i] ? k.paints : k.moved[j];
        steady[i] = own || !quiet ? 0 : std::min(k.steady[j] + 1, kSteadyPaints);
    }
    // A child that changed a moment ago (the pieces after a drag) is left out
    // of a picture even while it rests: the picture then outlives its next
    // move. A finer picture of a child made for the view is no change.
    auto stillEnough = [&](int i) {
        return steady[i] >= kSteadyPaints && (!moved[i] || k.paints - moved[i] > kLivelyPaints);
    };
    const QSize device = deviceSize(painter_.device(), dpr_);
    const bool sameView = k.valid && k.world == state_.world && k.alpha == state_.alpha && k.dpr == dpr_ &&
                          k.tint == state_.tint.key() && k.device == device;
    // The picture holds its children in the order they had: any change of the
    // list makes it again.
    bool show = sameView && sameList && k.to <= n;
    for (int i = k.from; show && i < k.to; ++i) show = steady[i] > 0;
    if (!show) {
        k.valid = false;
        // The first run of children steady long enough, of two or more.
        int a = 0;
        while (a < n && !stillEnough(a)) ++a;
        int b = a;
        while (b < n && stillEnough(b)) ++b;
        const bool rejected = k.rejectedFrom == a && k.rejectedTo == b && k.rejectedWorld == state_.world;
        // Within another picture being made, only one already made is used.
        if (!composing_ && b - a >= 2 && !rejected) show = makeComposite(container, k, a, b, device);
    }
    k.children.resize(n);
    k.revisions = std::move(revisions);
    k.contents = std::move(contents);
    k.moved = std::move(moved);
    for (int i = 0; i < n; ++i) {
        k.children[i] = children[i]->serial();
        if (steady[i] == 0 && i >= k.rejectedFrom && i < k.rejectedTo) k.rejectedFrom = k.rejectedTo = -1;
    }
    k.steady = std::move(steady);
    k.untracked = untracked;
    if (!show) return paintRange(0, n);  // the picture's memory is kept for the next one
    paintRange(0, k.from);
    g_compositesShown.fetch_add(1, std::memory_order_relaxed);
    painter_.save();
    painter_.setWorldTransform(QTransform::fromScale(1 / dpr_, 1 / dpr_));
    painter_.setOpacity(1);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    auto copy = [&](QPainter& p) { p.drawImage(k.at, k.image); };
    if (!paintInBands(painter_, QRectF(k.at, k.image.size()), copy)) copy(painter_);
    painter_.restore();
    paintRange(k.to, n);
}

void paintStage(const Stage& stage, QPainter& painter, bool interactive) {
    painter.save();
    Canvas canvas(painter, stage.quality(), painter.worldTransform());
    canvas.setInteractive(interactive);
    for (const auto& child : stage.children()) child->paint(canvas);
    canvas.stampFrozen();
    painter.restore();
}

Image renderToImage(const DisplayObject& object, int width, int height, const Matrix& m, Quality quality) {
    if (width <= 0 || height <= 0) return Image();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        Canvas canvas(p, quality, toQTransform(m));
        canvas.paintContent(object);
    }
    return wrapQImage(std::move(image));
}

Image Stage::renderToImage() const {
    int w = std::max(1, int(std::ceil(width_))), h = std::max(1, int(std::ceil(height_)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        paintStage(*this, p, false);
    }
    return wrapQImage(std::move(image));
}

void Stage::paintInto(Image& target) const {
    if (!target.impl()) return;
    QImage& image = target.impl()->image;
    QPainter p(&image);
    fillArea(p, image.rect(), Qt::transparent);
    paintStage(*this, p, true);
}

}  // namespace tavlo
