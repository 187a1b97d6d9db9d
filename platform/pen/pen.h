#pragma once
// A pen that draws dashed lines into vector graphics: dashes and gaps of set
// lengths laid along each straight segment, the pattern running on unbroken
// from one segment to the next, so a freehand stroke of many short segments
// keeps even dashes.
#include <cstdint>

#include "platform/display/display.h"

namespace tavlo {

class DashedPen {
public:
    // `graphics` must outlive the pen. Lengths in the graphics' local units.
    DashedPen(Graphics& graphics, double dash, double gap);

    // Passed through to the graphics.
    void lineStyle(double width, std::uint32_t rgb = 0, double alpha = 1);
    // Starts a new path at the point; the pattern goes on where it stood.
    void moveTo(double x, double y);
    // Lays dashes and gaps from the current point to (x, y). A dash or gap that
    // does not fit is finished on the next segment. Zero length draws nothing.
    void lineTo(double x, double y);

    double dash() const { return dash_; }
    double gap() const { return gap_; }
    double x() const { return x_; }
    double y() const { return y_; }

private:
    Graphics* graphics_;
    double dash_, gap_;
    double x_ = 0, y_ = 0;
    bool inDash_ = true;
    double left_;  // what is left of the current dash or gap
};

}  // namespace tavlo
