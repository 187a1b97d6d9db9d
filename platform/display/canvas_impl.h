#pragma once
// Private to platform/: the painter state while the display tree is walked, and
// the picture caches that keep a repaint cheap.
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/display.h"
#include "platform/image/image_impl.h"

namespace tavlo {

// The tint of an object and all its ancestors as one map:
// colour -> colour * (1 - amount) + rgb * amount, alpha kept.
struct TintState {
    double r = 0, g = 0, b = 0;  // 0..255
    double amount = 0;

    bool active() const { return amount > 1e-6; }
    // `inner` applied first, then this one.
    TintState under(const Tint& inner) const;
    QRgb apply(QRgb rgb) const;  // on an opaque colour
    // Equal keys give the same picture; 0 is no tint.
    std::uint64_t key() const;
};

// Moves every pixel of a premultiplied picture towards the tint, alpha kept.
void recolour(QImage& premultiplied, const TintState& tint);

// The linear part of the map from local units to device pixels, rounded so
// that near-equal maps share a cached picture (steps of about 0.1 %) and a tiny
// drift of a transform keeps its cache.
struct DeviceMap {
    QTransform linear;  // no translation
    std::uint64_t key = 0;
    bool valid = false;  // false when the map collapses the plane
    // The device area of a local rectangle, in pixels.
    double area(const QRectF& local) const {
        QRectF r = linear.mapRect(local);
        return r.width() * r.height();
    }
};

// A picture of some content rendered with a device map, cut to the part that
// has pixels. `parts` lists the pieces of it that are not empty; when they
// cover much less than the picture (a field's thin lines) only they are
// copied, otherwise the picture goes in one copy, which is cheaper than many.
struct Raster {
    QImage image;
    QPoint at;  // device pixels from where the content's origin lands to image (0, 0)
    std::vector<QRect> parts;
    bool sparse = false;  // the parts cover well under the whole picture
    QTransform linear;
    bool valid = false;  // made, even if it turned out empty
    bool isNull() const { return !valid; }
};

// Content whose picture would be larger than this many pixels (a field zoomed
// in) is pictured only around the part of the device in view.
constexpr qint64 kMaxRasterPixels = 2048 * 2048;

// How content is to be pictured at the current map: whole, or only within
// `window` (device pixels from where the content's origin lands). `key` tells
// pictures of different maps and windows apart.
struct RasterPlan {
    QRect window;  // empty: the whole content
    std::uint64_t key = 0;
};

// Renders content (painted in its local units by `paint`) covering `bounds`
// into a picture for `map`, within the plan's window, recoloured by `tint`
// when given. `concurrent`: `paint` may run on several threads at once, each
// with a painter of its own, and a large picture is painted in bands.
Raster makeRaster(const QRectF& bounds, const DeviceMap& map, const RasterPlan& plan, bool antialias,
                  const std::function<void(QPainter&)>& paint, const TintState* tint = nullptr,
                  bool concurrent = false);

// Clears `image` and paints it through `paint` under `transform` (its pixels
// from the painter's coordinates); in bands on several threads when
// `concurrent` and the picture is large.
void paintPicture(QImage& image, const QTransform& transform, QPainter::RenderHints hints,
                  const std::function<void(QPainter&)>& paint, bool concurrent);

// The picture of a frozen container: everything in it as it showed at one
// map, in device pixels from `at`, and what the view was then.
struct FrozenPicture {
    QImage image;
    QPoint at;
    QTransform world;  // the container's space to logical pixels, when made
    double dpr = 1;
    QSize device;
    bool cut = false;  // the container goes on past the picture
    // The generation and frozen moves after the last paint that showed it.
    std::uint64_t generation = 0, moves = 0;
};

// Runs `draw` (painting in the painter's current logical coordinates, within
// `area`) in bands of the painter's target on a few threads at once, when the
// target is a plain picture and the area large; false when it is to be drawn
// the usual way. Every pixel a copy or a blend writes depends on its own place
// alone, so the bands together give the very pixels of one paint.
bool paintInBands(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& draw);
// Fills `area` (the painter's logical coordinates) with `colour` in place of
// what was there.
void fillArea(QPainter& painter, const QRectF& area, const QColor& colour);

// Changes made without naming the object that changed (a picture edited in
// place, a finished background job): any of them may change any picture.
std::uint64_t untrackedChanges();
// How many times a composite has been shown in place of its children.
std::uint64_t compositesShown();

// A picture of a run of a container's children that stayed as they were (a
// field, a drawing and its strokes while only the pieces move), painted once
// and copied each frame instead of painting each child again.
struct Composite {
    // The children at the last paint (by serial: a new object may take the
    // address of one that is gone), their revisions and content revisions,
    // and for how many paints in a row each has kept its revision.
    std::vector<std::uint64_t> children;
    std::vector<std::uint64_t> revisions, contents;
    std::vector<int> steady;
    // The paint (counted in `paints`) at which each last changed its content;
    // 0 when it has not been seen to.
    std::vector<std::uint64_t> moved;
    std::uint64_t paints = 0;
    std::uint64_t untracked = 0;
    // The picture of children [from, to): what it was painted from, in device
    // pixels from `at`.
    int from = 0, to = 0;
    QImage image;
    QPoint at;
    QTransform world;
    double alpha = 1, dpr = 1;
    std::uint64_t tint = 0;
    QSize device;
    bool valid = false;
    // A run found not worth a picture, until one of its children changes.
    int rejectedFrom = -1, rejectedTo = -1;
    QTransform rejectedWorld;
};

class Canvas {
public:
    Canvas(QPainter& painter, Quality quality, const QTransform& base = {});

    QPainter& painter() { return painter_; }
    Quality quality() const { return quality_; }
    bool antialias() const { return quality_ == Quality::Best; }
    // Local units to the painter's logical coordinates.
    const QTransform& world() const { return state_.world; }
    double alpha() const { return state_.alpha; }
    const TintState& tint() const { return state_.tint; }
    double devicePixelRatio() const { return dpr_; }
    // A window's repaint: caches may show a slightly stale picture for a frame
    // while a scale keeps changing. Pictures made for export are always exact.
    bool interactive() const { return interactive_; }
    void setInteractive(bool on) { interactive_ = on; }

    DeviceMap deviceMap() const;
    // Whole content, or its part around the view when a whole picture would
    // be too big; `shift` moves the content in local units.
    RasterPlan plan(const QRectF& bounds, const DeviceMap& map, QPointF shift = {}) const;
    // A colour of the content with the inherited tint and alpha applied.
    QColor color(std::uint32_t rgb, double alpha) const;
    // Sets the painter's transform to the current object's space.
    void useWorld();
    // Draws a cached picture as a plain copy at whole device pixels when it was
    // made for the current map, transformed otherwise; `shift` moves it in
    // local units.
    void drawRaster(const Raster& raster, QPointF shift = {});
    // Draws a frozen container (the current space is its own) from its
    // picture, made anew when anything changed since the last paint showed
    // it; false when it is to be painted as usual.
    bool drawFrozen(const Container& container, std::shared_ptr<FrozenPicture>& picture);
    // After a paint: the pictures shown hold what the tree holds now.
    void stampFrozen();

    struct State {
        QTransform world;
        double alpha = 1;
        TintState tint;
    };
    // Enters a child's space; returns the state to restore.
    State enter(const DisplayObject& object);
    void restore(const State& s) { state_ = s; }
    // Paints an object's content and children in the current space, without
    // its own transform, alpha and tint.
    void paintContent(const DisplayObject& object);
    // Paints a container's children in the current space: for the window, a
    // run of them that has stayed as it was from a picture kept in `cache`.
    void paintChildren(const Container& container, std::shared_ptr<Composite>& cache);
    // Pictures children [a, b) into `k` when that is worth it.
    bool makeComposite(const Container& container, Composite& k, int a, int b, QSize device);

    // The first paint of a container after the view held still (the current
    // space is its own): the pictures of its content for the new view are
    // made first, many at once on several threads, then it is painted. Only
    // pictures up to kSettledPixels: a larger one (a field, a keyframe
    // drawing) takes longer than a frame even in bands, and is started in
    // the background once this paint is done.
    void paintSettled(const Container& container);
    static constexpr double kSettledPixels = 1 << 20;
    // From prepareContent: `work` makes a picture of about `pixels` on any
    // thread, reading nothing the UI thread changes; `install` then puts it
    // in place on the UI thread. claim() is true once per `what` in a paint,
    // for pictures that several objects share.
    void addPictureJob(double pixels, std::function<void()> work, std::function<void()> install);
    bool claim(const void* what);
    // From prepareContent: starts background work once the settled paint is
    // done, so that it does not take the threads that paint needs.
    void startAfterPaint(std::function<void()> start);

private:
    QPainter& painter_;
    Quality quality_;
    double dpr_ = 1;
    bool interactive_ = false;
    bool composing_ = false;  // painting into a composite: no new ones within it
    struct PictureJob {
        double pixels = 0;
        std::function<void()> work, install;
    };
    std::vector<PictureJob> jobs_;
    std::vector<std::function<void()>> afterPaint_;
    std::vector<const void*> claimed_;
    State state_;
    std::vector<std::shared_ptr<FrozenPicture>> shownFrozen_;
};

// Paints the stage's children into the painter's current coordinates (one
// stage unit per logical pixel). Nothing is filled: where nothing is drawn the
// target keeps its pixels. `interactive`: see Canvas::interactive().
void paintStage(const Stage& stage, QPainter& painter, bool interactive = true);

// Whether a cache built for `key` should be (re)built now: content that changes
// on every frame is drawn directly instead, so a cache is made only when the
// same key is asked for twice in a row.
struct CacheGate {
    std::uint64_t lastKey = 0;
    bool seen = false;
    bool ready(std::uint64_t key) {
        bool again = seen && lastKey == key;
        lastKey = key;
        seen = true;
        return again;
    }
};

// Mixes values into a cache key.
inline std::uint64_t mixKey(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
inline std::uint64_t keyOfDouble(double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    return v;
}

}  // namespace tavlo
