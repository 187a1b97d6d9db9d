/*
 * Value types for two-dimensional arithmetic in doubles: points, upright boxes and affine maps. A
 * Matrix comes from compose, is chained with operator* and undone with inverted, and is applied to
 * a point with map or to a box with mapRect. Empty boxes and maps without an inverse yield fixed
 * results rather than errors.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace tavlo {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Both edges count: a box at 0 with width 10 contains x = 10, so boxes that share an edge both
    // contain the points on it.
    bool contains(Point p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Rect united(const Rect& o) const {
        // An empty box adds nothing, not even its corner, so a union started from a default Rect
        // isn't pulled towards the origin.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after o: first o, then this.
    Matrix operator*(const Matrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Matrix inverted() const {
        double det = a * d - b * c;
        // A map that flattens the plane, such as one with scaleX 0, has no inverse; the zero
        // matrix sends any finite point to (0, 0).
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    // Scale, then rotate (degrees, clockwise on screen), then translate.
    static Matrix compose(double x, double y, double scaleX, double scaleY, double rotationDeg) {
        double r = rotationDeg * M_PI / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
    }
    Rect mapRect(const Rect& r) const {
        if (r.isEmpty()) return {};
        // Under rotation any corner can be the outermost, so all four are mapped. A 10 x 10 box
        // turned by 45 degrees gives a box about 14.1 wide.
        Point p[4] = {map({r.x, r.y}), map({r.right(), r.y}), map({r.x, r.bottom()}), map({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x); t = std::min(t, q.y);
            rr = std::max(rr, q.x); bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

}  // namespace tavlo
