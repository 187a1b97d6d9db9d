#include "platform/pen/pen.h"

#include <algorithm>
#include <cmath>

namespace tavlo {

DashedPen::DashedPen(Graphics& graphics, double dash, double gap)
    : graphics_(&graphics), dash_(std::max(0.0, dash)), gap_(std::max(0.0, gap)), left_(dash_) {
    // A pattern without a dash would draw nothing forever; one without length at
    // all could never advance.
    if (dash_ <= 0) inDash_ = false, left_ = gap_;
}

void DashedPen::lineStyle(double width, std::uint32_t rgb, double alpha) { graphics_->lineStyle(width, rgb, alpha); }

void DashedPen::moveTo(double x, double y) {
    x_ = x;
    y_ = y;
    graphics_->moveTo(x, y);
}

void DashedPen::lineTo(double x, double y) {
    const double dx = x - x_, dy = y - y_;
    const double length = std::hypot(dx, dy);
    if (length <= 0) return;
    if (dash_ + gap_ <= 0 || gap_ <= 0) {
        // No gaps: one plain line.
        if (dash_ > 0) {
            graphics_->moveTo(x_, y_);
            graphics_->lineTo(x, y);
        }
        x_ = x;
        y_ = y;
        return;
    }
    const double ux = dx / length, uy = dy / length;
    const double x0 = x_, y0 = y_;
    double done = 0;
    // Tiny leftovers from rounding would otherwise loop on a point.
    constexpr double eps = 1e-9;
    while (length - done > eps) {
        const double step = std::min(left_, length - done);
        if (inDash_ && step > 0) {
            graphics_->moveTo(x0 + ux * done, y0 + uy * done);
            graphics_->lineTo(x0 + ux * (done + step), y0 + uy * (done + step));
        }
        done += step;
        left_ -= step;
        if (left_ <= eps) {
            inDash_ = !inDash_;
            if (inDash_ && dash_ <= 0) inDash_ = false;
            left_ = inDash_ ? dash_ : gap_;
        }
    }
    x_ = x;
    y_ = y;
}

}  // namespace tavlo
