#pragma once
// The stage painted as the window paints it, into a fresh transparent picture;
// and a filled rectangle, the simplest layer to paint.
#include <QImage>
#include <QPainter>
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

inline std::shared_ptr<tavlo::Shape> filledRect(double x, double y, double w, double h, std::uint32_t rgb,
                                                double alpha = 1) {
    auto s = std::make_shared<tavlo::Shape>();
    s->graphics().beginFill(rgb, alpha);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}
