// The Image class itself; the codecs live in codec.cpp.
#include <QColor>

#include <algorithm>

#include "platform/display/display.h"
#include "platform/image/image_impl.h"

namespace tavlo {

// Finds where a picture has ink, and gives Image its size, pixel reads and in-place edits.
// usedRect shrinks a rectangle to its nonzero pixels, and inkOf runs it tile by tile to build an
// Ink. Both read raw 32-bit pixels, so callers must pass a format of that depth in which zero
// means transparent. Copies of an Image share one Impl, so an edit through one shows in the
// others; edits end with touchDisplayGeneration().
QRect usedRect(const QImage& img, const QRect& within) {
    QRect area = within & img.rect();
    if (area.isEmpty()) return {};
    const int l = area.left(), r = area.right();
    auto line = [&](int y) { return reinterpret_cast<const QRgb*>(img.constScanLine(y)); };
    auto rowEmpty = [&](int y) {
        const QRgb* p = line(y);
        for (int x = l; x <= r; ++x)
            if (p[x]) return false;
        return true;
    };
    int top = area.top(), bottom = area.bottom();
    while (top <= bottom && rowEmpty(top)) ++top;
    if (top > bottom) return {};
    while (bottom > top && rowEmpty(bottom)) --bottom;
    // Both start just outside the area, so the first row is scanned until ink is met. Later rows
    // look only beyond the bounds found: with columns 0 to 9 and ink at 3 and 6, the next row
    // checks 0 to 2 and 9 down to 7.
    int left = r + 1, right = l - 1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* p = line(y);
        for (int x = l; x < left; ++x)
            if (p[x]) {
                left = x;
                break;
            }
        for (int x = r; x > right; --x)
            if (p[x]) {
                right = x;
                break;
            }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::shared_ptr<const Ink> inkOf(const QImage& pixels) {
    auto ink = std::make_shared<Ink>();
    // QImage's cache key changes when its pixels do, which ties this ink to these contents.
    ink->key = pixels.cacheKey();
    constexpr int kTile = Ink::kInkTile;
    for (int ty = 0; ty < pixels.height(); ty += kTile)
        for (int tx = 0; tx < pixels.width(); tx += kTile) {
            const QRect tile = QRect(tx, ty, kTile, kTile) & pixels.rect();
            const QRect used = usedRect(pixels, tile);
            if (used.isEmpty()) continue;
            // parts and inked grow together, so equal indexes describe the same tile; blank tiles
            // enter neither.
            ink->parts.push_back(tile);
            ink->inked.push_back(used);
            ink->used |= used;
        }
    return ink;
}

Image::Image(int width, int height) : impl_(std::make_shared<Impl>()) {
    // A zero or negative size still gets an Impl: isNull() is false while width() is 0.
    impl_->image = QImage(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied);
    impl_->image.fill(Qt::transparent);
}

int Image::width() const { return impl_ ? impl_->image.width() : 0; }

int Image::height() const { return impl_ ? impl_->image.height() : 0; }

std::uint32_t Image::pixel(int x, int y) const {
    if (!impl_ || !impl_->image.valid(x, y)) return 0;
    const QImage& q = impl_->image;
    // QImage::pixel hands premultiplied values back as they are stored.
    if (q.format() == QImage::Format_ARGB32_Premultiplied)
        return qUnpremultiply(reinterpret_cast<const QRgb*>(q.constScanLine(y))[x]);
    return q.pixelColor(x, y).rgba();
}

void Image::fill(std::uint32_t argb) {
    if (!impl_) return;
    impl_->image.fill(QColor::fromRgba(argb));
    touchDisplayGeneration();
}

void Image::clearRect(int x, int y, int width, int height) {
    if (!impl_) return;
    QImage& q = impl_->image;
    // The loop below writes 32-bit pixels with alpha; a fitted opaque decode has three bytes a
    // pixel.
    if (q.format() != QImage::Format_ARGB32 && q.format() != QImage::Format_ARGB32_Premultiplied)
        q = q.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(q.width(), x + width), y1 = std::min(q.height(), y + height);
    // With x -5 and width 3, x0 is 0 and x1 is -2, so nothing is cleared.
    if (x0 >= x1 || y0 >= y1) return;
    const bool premultiplied = q.format() == QImage::Format_ARGB32_Premultiplied;
    for (int row = y0; row < y1; ++row) {
        auto* line = reinterpret_cast<QRgb*>(q.scanLine(row));
        // A straight-alpha picture keeps the colour under the cleared alpha.
        for (int col = x0; col < x1; ++col) line[col] = premultiplied ? 0 : (line[col] & 0x00FFFFFFu);
    }
    touchDisplayGeneration();
}

}  // namespace tavlo
