// The Image class itself; the codecs live in codec.cpp.
#include <QColor>

#include "platform/display/display.h"
#include "platform/image/image_impl.h"

namespace tavlo {

Image::Image(int width, int height) : impl_(std::make_shared<Impl>()) {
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

}  // namespace tavlo
