#include <algorithm>
#include <cmath>

#include "platform/display/canvas_impl.h"
#include "platform/display/display_impl.h"
#include "platform/image/image_impl.h"

namespace tavlo {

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

double quantizeScale(double s) {
    if (!(s > 0)) return 0;
    return std::exp2(std::round(std::log2(s) * 256) / 256);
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

DeviceScale Canvas::deviceScale() const {
    const QTransform& w = state_.world;
    DeviceScale s;
    s.sx = std::hypot(w.m11(), w.m12()) * dpr_;
    s.sy = std::hypot(w.m21(), w.m22()) * dpr_;
    s.axisAligned = w.m11() > 0 && w.m22() > 0 && std::abs(w.m12()) <= 1e-6 * w.m11() &&
                    std::abs(w.m21()) <= 1e-6 * w.m22() && w.type() <= QTransform::TxScale;
    return s;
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
    if (r.image.isNull() || !(r.sx > 0) || !(r.sy > 0)) return;
    painter_.setOpacity(std::clamp(state_.alpha, 0.0, 1.0));
    QPointF topLeft = r.topLeft + shift;
    DeviceScale s = deviceScale();
    if (s.axisAligned && std::abs(s.sx / r.sx - 1) < 0.01 && std::abs(s.sy / r.sy - 1) < 0.01) {
        // A plain copy at whole device pixels: the fastest path and the crispest.
        QPointF p = state_.world.map(topLeft) * dpr_;
        painter_.setWorldTransform(QTransform::fromScale(1 / dpr_, 1 / dpr_));
        painter_.drawImage(QPointF(std::round(p.x()), std::round(p.y())), r.image);
    } else {
        painter_.setWorldTransform(QTransform(1 / r.sx, 0, 0, 1 / r.sy, topLeft.x(), topLeft.y()) * state_.world);
        painter_.drawImage(QPointF(0, 0), r.image);
    }
    painter_.setOpacity(1);
}

Canvas::State Canvas::enter(const DisplayObject& o) {
    State old = state_;
    state_.world = toQTransform(o.matrix()) * state_.world;
    state_.alpha *= o.alpha();
    if (o.tint().amount > 0) state_.tint = state_.tint.under(o.tint());
    return old;
}

void Canvas::paintContent(const DisplayObject& o) { DisplayAccess::paintContent(o, *this); }

void paintStage(const Stage& stage, QPainter& painter, bool interactive) {
    painter.save();
    Canvas canvas(painter, stage.quality(), painter.worldTransform());
    canvas.setInteractive(interactive);
    for (const auto& child : stage.children()) child->paint(canvas);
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

}  // namespace tavlo
