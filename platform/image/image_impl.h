#pragma once
// Private to platform/: the Qt picture behind an Image.
#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "platform/image/image.h"

namespace tavlo {

// Where a premultiplied picture has pixels, in tiles of kInkTile: the tiles
// that have any, each cut to its pixels, and the smallest rectangle holding
// them all. Worked out for one content of the picture (its cache key).
struct Ink {
    static constexpr int kInkTile = 128;
    qint64 key = 0;
    QRect used;
    std::vector<QRect> parts, inked;
};
std::shared_ptr<const Ink> inkOf(const QImage& premultiplied);

// The smallest rectangle holding every pixel that is not fully transparent
// (a premultiplied picture); empty when there is none.
QRect usedRect(const QImage& premultiplied, const QRect& within);

struct Image::Impl {
    QImage image;  // Format_ARGB32_Premultiplied while drawn into, any format when decoded
    // Worked out by the decoder's worker, so that showing a decoded picture
    // does not scan its pixels on the UI thread, else by the first bitmap that
    // shows it; stale once the picture changes.
    std::shared_ptr<const Ink> ink;
};

inline Image wrapQImage(QImage image) {
    if (image.isNull()) return Image();
    auto impl = std::make_shared<Image::Impl>();
    impl->image = std::move(image);
    return Image(std::move(impl));
}

inline const QImage* qimageOf(const Image& image) {
    return image.impl() ? &image.impl()->image : nullptr;
}

}  // namespace tavlo
