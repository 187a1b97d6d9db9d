#pragma once
// The stage painted as the window paints it, into a fresh transparent picture;
// how far two pictures are apart; and a filled rectangle, the simplest layer
// to paint.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"

inline QImage windowFrame(const tavlo::Stage& stage) {
    QImage target(int(stage.stageWidth()), int(stage.stageHeight()), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter p(&target);
    tavlo::paintStage(stage, p);
    return target;
}

// The largest difference of a channel between two pictures of one size.
inline int largestDifference(const QImage& a, const QImage& b) {
    int d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d = std::max({d, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return d;
}

inline std::shared_ptr<tavlo::Shape> filledRect(double x, double y, double w, double h, std::uint32_t rgb,
                                                double alpha = 1) {
    auto s = std::make_shared<tavlo::Shape>();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}
