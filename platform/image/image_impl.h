#pragma once
// Private to platform/: the Qt picture behind an Image.
#include <QImage>

#include "platform/image/image.h"

namespace tavlo {

struct Image::Impl {
    QImage image;  // Format_ARGB32_Premultiplied while drawn into, any format when decoded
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
