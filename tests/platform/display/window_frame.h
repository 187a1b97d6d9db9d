#pragma once
// The stage painted as the window paints it, into a fresh transparent picture.
#include <QImage>
#include <QPainter>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"

inline QImage windowFrame(const tavlo::Stage& stage) {
    QImage target(int(stage.stageWidth()), int(stage.stageHeight()), QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter p(&target);
    tavlo::paintStage(stage, p);
    return target;
}
