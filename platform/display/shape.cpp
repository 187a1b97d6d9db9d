// Graphics commands and the Shape that replays them. The commands are turned
// into Qt paths once per revision; small shapes are also kept as a picture at
// their device scale, so a frame mostly copies pixels.
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/display/display_impl.h"

namespace tavlo {

// --- Graphics ----------------------------------------------------------------

void Graphics::touched() {
    // Shape::Cache compares this number with the one it compiled from, so an edit that didn't
    // raise it would leave the old paths on screen. It is raised before the owner is told.
    ++revision_;
    if (owner_) owner_->changed();
    else touchDisplayGeneration();
}

void Graphics::push(Command c) {
    commands_.push_back(c);
    touched();
}

void Graphics::lineStyle(double width, std::uint32_t rgb, double alpha) {
    Command c{Command::LineStyle};
    // A negative width becomes 0, and compile turns width 0 into a hairline.
    c.v[0] = std::max(0.0, width);
    c.rgb = rgb;
    c.alpha = alpha;
    push(c);
}

void Graphics::noLine() { push({Command::NoLine}); }

void Graphics::beginFill(std::uint32_t rgb, double alpha) {
    Command c{Command::BeginFill};
    c.rgb = rgb;
    c.alpha = alpha;
    push(c);
}

void Graphics::endFill() { push({Command::EndFill}); }

void Graphics::moveTo(double x, double y) { push({Command::MoveTo, {x, y}}); }

void Graphics::lineTo(double x, double y) { push({Command::LineTo, {x, y}}); }

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    push({Command::CurveTo, {controlX, controlY, anchorX, anchorY}});
}

void Graphics::drawRect(double x, double y, double w, double h) { push({Command::Rect, {x, y, w, h}}); }

void Graphics::drawEllipse(double x, double y, double w, double h) { push({Command::Ellipse, {x, y, w, h}}); }

// Emptying the list counts as an edit too: the new revision makes the next compile drop the old
// items and picture.
void Graphics::clear() {
    commands_.clear();
    touched();
}

// --- Shape -------------------------------------------------------------------

namespace {
// Pictures of shapes up to this size in device pixels; bigger ones (a whole
// field, a long stroke) draw their paths directly.
constexpr double kShapeRasterPixels = 512.0 * 512.0;
}  // namespace

// What a Shape keeps between frames, in two layers: items compiled from the commands, valid while
// revision matches the graphics, and one picture of those items, valid while rasterKey matches the
// key for the current scale, tint and quality.
struct Shape::Cache {
    struct Item {
        enum Kind { Fill, Stroke, Hairline } kind;
        QPainterPath path;  // a fill's area, a stroke's outline, a hairline's centre line
        QRgb rgb = 0;
        double alpha = 1;
    };
    // Starts at the largest value so that a new cache does not match a low revision number and is
    // compiled on first use.
    std::uint64_t revision = ~0ull;
    std::vector<Item> items;
    QRectF bounds;
    bool dense = false;  // a fill covers most of the bounds
    bool inkless = false;  // every item is fully transparent: hit, never seen
    // Hairlines are hit within one unit; their outline is made on the first hit test.
    std::vector<QPainterPath> hairHits;
    bool hairHitsBuilt = false;

    Raster raster;
    // 0 while no picture is held; compile and a failed raster both put it back to 0.
    std::uint64_t rasterKey = 0;
    CacheGate gate;

    void compile(const Graphics& g);
    void draw(QPainter& p, const TintState& tint, double alpha) const;
};

// Works in two passes. The first walks the commands and opens fill and stroke items in drawing
// order; one of each can be open together, and both then collect the same segments. The second
// turns stroke centre lines into outlines, drops items with nothing to show and derives bounds,
// inkless and dense.
void Shape::Cache::compile(const Graphics& g) {
    revision = g.revision();
    items.clear();
    hairHits.clear();
    hairHitsBuilt = false;
    rasterKey = 0;
    raster = {};

    struct Line {
        bool on = false;
        double width = 0;
        QRgb rgb = 0;
        double alpha = 1;
    } line;
    QPointF cur(0, 0);
    // Indices, not pointers: items may reallocate while a fill or stroke is still open. -1 means
    // none is open.
    int fillItem = -1, strokeItem = -1;
    QPainterPath fillPath, strokePath;
    std::vector<double> widths;  // of each item, for the outlines below

    auto finishStroke = [&] {
        if (strokeItem < 0) return;
        items[strokeItem].path = strokePath;
        strokeItem = -1;
        strokePath = QPainterPath();
    };
    // Opens a stroke item at the first segment that needs one, so a line style with no drawing
    // after it leaves no item. Call it before cur is advanced, because the new path starts at cur.
    auto stroking = [&] {
        if (!line.on) return false;
        if (strokeItem < 0) {
            items.push_back({line.width > 0 ? Item::Stroke : Item::Hairline, {}, line.rgb, line.alpha});
            widths.push_back(line.width);
            strokeItem = int(items.size()) - 1;
            strokePath = QPainterPath();
            strokePath.moveTo(cur);
        }
        return true;
    };
    auto finishFill = [&] {
        if (fillItem < 0) return;
        items[fillItem].path = fillPath;
        fillItem = -1;
        fillPath = QPainterPath();
    };

    for (const auto& c : g.commands()) {
        switch (c.kind) {
            case Graphics::Command::LineStyle:
                finishStroke();
                // The top byte is cleared because opacity travels in alpha; draw puts an opaque
                // top byte back.
                line = {true, c.v[0], c.rgb & 0xFFFFFFu, c.alpha};
                break;
            case Graphics::Command::NoLine:
                finishStroke();
                line.on = false;
                break;
            case Graphics::Command::BeginFill:
                // A fill closes the one before it and lies under the lines drawn after it.
                finishFill();
                // Ends the stroke item but leaves line switched on, so the next segment opens a
                // new item that comes after this fill and is painted over it.
                finishStroke();
                items.push_back({Item::Fill, {}, c.rgb & 0xFFFFFFu, c.alpha});
                widths.push_back(0);
                fillItem = int(items.size()) - 1;
                fillPath = QPainterPath();
                fillPath.moveTo(cur);
                break;
            case Graphics::Command::EndFill:
                finishFill();
                break;
            case Graphics::Command::MoveTo:
                cur = {c.v[0], c.v[1]};
                // Moving inside an open fill starts another subpath of the same item, which is how
                // one fill gets separate parts or holes.
                if (fillItem >= 0) fillPath.moveTo(cur);
                if (strokeItem >= 0) strokePath.moveTo(cur);
                break;
            case Graphics::Command::LineTo: {
                QPointF to(c.v[0], c.v[1]);
                if (fillItem >= 0) fillPath.lineTo(to);
                if (stroking()) strokePath.lineTo(to);
                cur = to;
                break;
            }
            case Graphics::Command::CurveTo: {
                QPointF ctrl(c.v[0], c.v[1]), to(c.v[2], c.v[3]);
                if (fillItem >= 0) fillPath.quadTo(ctrl, to);
                if (stroking()) strokePath.quadTo(ctrl, to);
                cur = to;
                break;
            }
            case Graphics::Command::Rect:
            case Graphics::Command::Ellipse: {
                // Negative sizes extend to the left or upwards: x 10 with width -4 covers 6 to 10.
                QRectF r = QRectF(c.v[0], c.v[1], c.v[2], c.v[3]).normalized();
                bool rect = c.kind == Graphics::Command::Rect;
                if (fillItem >= 0) rect ? fillPath.addRect(r) : fillPath.addEllipse(r);
                if (stroking()) rect ? strokePath.addRect(r) : strokePath.addEllipse(r);
                // A rectangle leaves the pen at the corner as it was given, before normalising; an
                // ellipse leaves it at the middle of its right side, so a box 0, 0, 10, 6 ends at
                // (10, 3).
                cur = rect ? QPointF(c.v[0], c.v[1]) : QPointF(r.right(), r.center().y());
                // Starts a new subpath at cur, so that a following line begins there and not where
                // Qt left the closed figure.
                if (fillItem >= 0) fillPath.moveTo(cur);
                if (strokeItem >= 0) strokePath.moveTo(cur);
                break;
            }
        }
    }
    // The list may end with a stroke or fill still open; without these calls its item would keep
    // an empty path and be dropped below.
    finishStroke();
    finishFill();

    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    std::vector<Item> kept;
    // Survivors go to a second list so that items and widths share the same indices throughout the
    // loop.
    kept.reserve(items.size());
    bounds = QRectF();
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        // A path with only a starting point has one element and draws nothing.
        if (it.path.elementCount() < 2) continue;
        if (it.kind == Item::Stroke) {
            stroker.setWidth(widths[i]);
            QPainterPath centre = it.path;
            it.path = stroker.createStroke(centre);
            if (it.path.isEmpty()) {
                // A line of no length still leaves a round dot.
                QPointF p = centre.pointAtPercent(0);
                // Width 6 gives a circle of radius 3, the size the round caps would have had.
                it.path.addEllipse(p, widths[i] / 2, widths[i] / 2);
            }
        } else if (it.kind == Item::Fill) {
            // Overlapping parts of one fill cancel out: a rectangle drawn inside another leaves a
            // hole.
            it.path.setFillRule(Qt::OddEvenFill);
            // A fill along a single horizontal or vertical line covers no area and must not
            // stretch the bounds.
            if (it.path.boundingRect().isEmpty()) continue;
        }
        // For a stroke this is already the outline, so half the line width is included; a hairline
        // adds just its centre line.
        QRectF b = it.path.boundingRect();
        bounds = bounds.isNull() ? b : bounds.united(b);
        kept.push_back(std::move(it));
    }
    items = std::move(kept);
    // Also true for an empty list. The negated test makes an alpha that is not a number count as
    // transparent.
    inkless = std::all_of(items.begin(), items.end(), [](const Item& it) { return !(it.alpha > 0); });
    double area = bounds.width() * bounds.height();
    // Compares the box of a fill, not its true area: with bounds of 100 x 100, one fill whose box
    // reaches 5000 is enough, while several smaller ones don't add up.
    dense = std::any_of(items.begin(), items.end(), [&](const Item& it) {
        QRectF r = it.path.boundingRect();
        return it.kind == Item::Fill && r.width() * r.height() >= 0.5 * area;
    });
}

// Paints the items in order in the shape's own units. Pictures are made with alpha 1; direct
// drawing passes the canvas alpha.
void Shape::Cache::draw(QPainter& p, const TintState& tint, double alpha) const {
    for (const auto& it : items) {
        QColor col = QColor::fromRgb(tint.apply(0xFF000000u | it.rgb));
        col.setAlphaF(float(std::clamp(it.alpha * alpha, 0.0, 1.0)));
        if (col.alpha() == 0) continue;
        if (it.kind == Item::Hairline) {
            // Qt treats a pen of width 0 as cosmetic: one device pixel wide at any scale.
            p.setPen(QPen(col, 0));
            p.setBrush(Qt::NoBrush);
        } else {
            // Strokes are outlines by now and are filled like areas; a pen on top would make them
            // wider.
            p.setPen(Qt::NoPen);
            p.setBrush(col);
        }
        p.drawPath(it.path);
    }
}

// The back pointer lets edits made through graphics() reach this shape's changed().
Shape::Shape() : cache_(std::make_unique<Cache>()) { graphics_.owner_ = this; }
// Defined here because destroying the unique_ptr needs the complete Cache type.
Shape::~Shape() = default;

Graphics& Shape::graphics() { return graphics_; }

namespace {
// Small shapes, and big ones that mostly cover their box (a field), are kept
// as a picture; a long thin stroke is cheaper to draw than to copy.
bool pictured(const Shape::Cache& c, const DeviceMap& map);
std::uint64_t pictureKey(const Shape::Cache& c, const RasterPlan& plan, const Canvas& canvas);
}  // namespace

// Makes the picture ahead of paintContent. The first callback draws into a separate raster, the
// second moves it into the cache. Both hold the cache by reference, so the shape has to outlive
// them and its items must stay unchanged while the first one draws.
void Shape::prepareContent(Canvas& canvas) const {
    Cache& c = *cache_;
    if (c.revision != graphics_.revision()) c.compile(graphics_);
    const DeviceMap map = canvas.deviceMap();
    // The limit on kSettledPixels applies to preparing; paintContent can still make a larger
    // picture of a dense shape.
    if (c.items.empty() || c.inkless || !map.valid || !pictured(c, map) || map.area(c.bounds) > Canvas::kSettledPixels)
        return;
    const RasterPlan plan = canvas.plan(c.bounds, map);
    // The same key function as in paintContent, so that a picture prepared here is found there.
    const std::uint64_t key = pictureKey(c, plan, canvas);
    if (c.rasterKey == key) return;
    auto made = std::make_shared<Raster>();
    canvas.addPictureJob(
        map.area(c.bounds),
        [made, &c, map, plan, antialias = canvas.antialias(), tint = canvas.tint()] {
            *made = makeRaster(c.bounds, map, plan, antialias, [&](QPainter& p) { c.draw(p, tint, 1); });
        },
        [made, &c, key] {
            c.raster = std::move(*made);
            // A null raster leaves the key at 0, so that it isn't taken for a finished picture.
            c.rasterKey = c.raster.isNull() ? 0 : key;
        });
}

// Uses the kept picture if its key fits, makes a new one when the gate allows it, and otherwise
// draws the paths directly.
void Shape::paintContent(Canvas& canvas) const {
    Cache& c = *cache_;
    if (c.revision != graphics_.revision()) c.compile(graphics_);
    // A see-through hit area (a drawing layer's pad) would only make empty pictures.
    if (c.items.empty() || c.inkless) return;
    DeviceMap map = canvas.deviceMap();
    if (!map.valid) return;

    if (pictured(c, map)) {
        RasterPlan plan = canvas.plan(c.bounds, map);
        std::uint64_t key = pictureKey(c, plan, canvas);
        // The gate is asked only when the kept picture doesn't fit; until it agrees, the frame
        // falls through to the paths.
        if (c.rasterKey != key && c.gate.ready(key)) {
            TintState tint = canvas.tint();
            c.raster = makeRaster(c.bounds, map, plan, canvas.antialias(), [&](QPainter& p) { c.draw(p, tint, 1); });
            c.rasterKey = c.raster.isNull() ? 0 : key;
        }
        // Tested again rather than in an else, to catch both a picture that still fitted and one
        // just made. A failed raster fails this test and is drawn as paths.
        if (c.rasterKey == key) {
            canvas.drawRaster(c.raster);
            return;
        }
    }
    canvas.useWorld();
    c.draw(canvas.painter(), canvas.tint(), canvas.alpha());
}

namespace {
bool pictured(const Shape::Cache& c, const DeviceMap& map) {
    // A stroke with a 600 x 400 device box (240000 pixels) is kept as a picture; at 600 x 600
    // (360000) it exceeds the limit of 262144 and needs a dense fill to qualify.
    return c.dense || map.area(c.bounds) <= kShapeRasterPixels;
}
std::uint64_t pictureKey(const Shape::Cache& c, const RasterPlan& plan, const Canvas& canvas) {
    // Takes in what the picture is made from: paths, raster plan, tint and quality. Canvas alpha
    // is absent, so a fade does not by itself call for a new picture.
    return mixKey(mixKey(mixKey(c.revision, plan.key), canvas.tint().key()), std::uint64_t(canvas.quality()));
}
}  // namespace

Rect Shape::contentBounds() const {
    // Bounds may be asked for before the first paint or right after an edit, so the compile
    // happens here as well.
    if (cache_->revision != graphics_.revision()) cache_->compile(graphics_);
    return toRect(cache_->bounds);
}

// With shapeFlag false the bounding box decides; with true the point must lie in an item. Alpha
// plays no part, so transparent items are hit too.
bool Shape::hitContent(Point local, bool shapeFlag) const {
    Cache& c = *cache_;
    if (c.revision != graphics_.revision()) c.compile(graphics_);
    QPointF p(local.x, local.y);
    // The one-unit margin lets in points near a hairline, whose hit outline reaches past the
    // bounds by that much.
    if (!c.bounds.adjusted(-1, -1, 1, 1).contains(p)) return false;
    if (!shapeFlag) return c.bounds.contains(p);
    if (!c.hairHitsBuilt) {
        QPainterPathStroker wide;
        // Width 2 reaches one unit to either side of the centre line.
        wide.setWidth(2);
        wide.setCapStyle(Qt::RoundCap);
        wide.setJoinStyle(Qt::RoundJoin);
        // Other kinds get an empty path as a placeholder, which keeps hairHits[i] in step with
        // items[i].
        for (const auto& it : c.items)
            c.hairHits.push_back(it.kind == Cache::Item::Hairline ? wide.createStroke(it.path) : QPainterPath());
        c.hairHitsBuilt = true;
    }
    for (size_t i = 0; i < c.items.size(); ++i) {
        const auto& it = c.items[i];
        if (it.kind == Cache::Item::Hairline ? c.hairHits[i].contains(p) : it.path.contains(p)) return true;
    }
    return false;
}

}  // namespace tavlo
