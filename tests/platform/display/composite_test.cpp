// The window keeps one picture of a run of children that stay as they are
// (the field and the drawings while the pieces move) and copies it each
// frame; any change within shows in the very next frame. Large pictures are
// drawn in bands on several threads, to the same pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/image/image_impl.h"
#include "tests/platform/display/window_frame.h"

using namespace tavlo;

namespace {

// A board whose still layers (field, wash, picture, label, a group with a
// shape in it) lie under a piece that moves every frame.
struct Scene {
    Stage stage{320, 240};
    std::shared_ptr<Container> board = std::make_shared<Container>();
    std::shared_ptr<Shape> wash = filledRect(10, 10, 300, 220, 0x3366CC, 0.4);
    Image pixels{80, 60};
    std::shared_ptr<Bitmap> picture;
    std::shared_ptr<TextField> label = std::make_shared<TextField>();
    std::shared_ptr<Container> group = std::make_shared<Container>();
    std::shared_ptr<Shape> inner = filledRect(0, 0, 30, 30, 0xFFAA00);
    std::shared_ptr<Shape> piece = filledRect(-12, -12, 24, 24, 0xD32F2F);
    int frames = 0;

    Scene() {
        board->addChild(filledRect(0, 0, 320, 240, 0x2E8B3A));
        board->addChild(wash);
        pixels.fill(0xC0FFFFFF);
        picture = std::make_shared<Bitmap>(pixels);
        picture->setPosition(200, 30);
        board->addChild(picture);
        TextFormat f;
        f.size = 22;
        f.color = 0xFFFF00;
        label->setFormat(f);
        label->setBoxSize(140, 30);
        label->setPosition(20, 180);
        label->setText("Keyframe 1");
        board->addChild(label);
        group->setPosition(60, 40);
        group->addChild(inner);
        board->addChild(group);
        board->addChild(piece);
        stage.addChild(board);
    }
    QImage frame() {
        piece->setPosition(40 + 7 * (frames % 30), 120);
        ++frames;
        return windowFrame(stage);
    }
    // How far a window frame is from the exact picture of the same board.
    int frameOffExact() {
        const QImage shown = frame();
        return largestDifference(shown, *qimageOf(stage.renderToImage()));
    }
};

struct Change {
    const char* what;
    std::function<void(Scene&)> make;
};

const Change kChanges[] = {
    {"a shape in a group moves", [](Scene& s) { s.inner->setX(90); }},
    {"a shape is drawn anew",
     [](Scene& s) {
         s.wash->graphics().beginFill(0xAA2222, 0.7);
         s.wash->graphics().drawRect(40, 60, 100, 80);
     }},
    {"a picture's pixels change in place", [](Scene& s) { s.pixels.fill(0xFF0000FF); }},
    {"a picture is replaced",
     [](Scene& s) {
         Image other(40, 40);
         other.fill(0xFF00FF00);
         s.picture->setImage(other);
     }},
    {"a label's text changes", [](Scene& s) { s.label->setText("Keyframe 12"); }},
    {"a layer is tinted", [](Scene& s) { s.wash->setTint({0xFFFFFF, 0.8}); }},
    {"a layer fades", [](Scene& s) { s.wash->setAlpha(0.1); }},
    {"a layer is hidden", [](Scene& s) { s.group->setVisible(false); }},
    {"a layer is taken off", [](Scene& s) { s.board->removeChild(s.picture.get()); }},
    {"a layer is put in", [](Scene& s) { s.board->addChildAt(filledRect(100, 100, 60, 60, 0xFFFFFF), 2); }},
    {"layers change places", [](Scene& s) { s.board->setChildIndex(s.wash.get(), 4); }},
    {"the board moves", [](Scene& s) { s.board->setX(-9); }},
};

TEST(Composite, AnyChangeUnderTheStillPictureShowsInTheNextFrame) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        Scene s;
        for (int i = 0; i < 4; ++i) s.frame();
        const auto before = compositesShown();
        EXPECT_LE(s.frameOffExact(), 2);
        ASSERT_GT(compositesShown(), before) << "the still layers come from one picture";
        change.make(s);
        for (int i = 0; i < 4; ++i) EXPECT_LE(s.frameOffExact(), 2) << "frame " << i;
    }
}

TEST(Composite, LayersThatChangeEveryFrameArePaintedAsTheyAre) {
    Scene s;
    s.board->setChildIndex(s.piece.get(), 1);  // the moving piece now splits the still layers
    s.wash->setAlpha(0.3);
    for (int i = 0; i < 6; ++i) {
        s.wash->setAlpha(0.3 + 0.05 * i);
        EXPECT_LE(s.frameOffExact(), 2);
    }
}

// On a screen of two device pixels to the point the still picture is made and
// placed in device pixels: the window shows what an exact paint at that
// density shows.
TEST(Composite, AScreenOfTwoPixelsToThePointShowsTheSamePicture) {
    Scene s;
    auto paint = [&](bool interactive) {
        QImage target(640, 480, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(2);
        target.fill(Qt::transparent);
        QPainter p(&target);
        paintStage(s.stage, p, interactive);
        return target;
    };
    for (int i = 0; i < 4; ++i) {
        s.piece->setX(40 + 9 * i);
        paint(true);
    }
    const auto before = compositesShown();
    s.piece->setX(90);
    const QImage shown = paint(true);
    ASSERT_GT(compositesShown(), before);
    paint(false);  // an exact paint's own pictures are made on its second paint
    EXPECT_LE(largestDifference(shown, paint(false)), 2);
}

// A large see-through picture at some opacity, copied or scaled: painted in
// bands it gives the pixels of one paint (a clip keeps the plain way).
TEST(Bands, ALargePictureDrawnInBandsHasThePixelsOfOnePaint) {
    QImage q(1100, 900, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x) {
            const int a = (x * 7 + y * 3) % 256;
            q.setPixel(x, y, qPremultiply(qRgba((x * 5) % 256, (y * 11) % 256, (x ^ y) % 256, a)));
        }
    // Two boards with caches of their own: the first paint draws the scaled
    // picture directly, the second copies the scaled copy made by then.
    struct Board {
        Stage stage{1200, 1000};
        Board(const QImage& q, double scale) {
            stage.addChild(filledRect(0, 0, 1200, 1000, 0x808080, 0.5));
            auto picture = std::make_shared<Bitmap>(wrapQImage(q), true);
            picture->setPosition(13, 7);
            picture->setScale(scale);
            picture->setAlpha(0.6);
            stage.addChild(picture);
        }
        QImage paint(bool clipped) {
            QImage target(1200, 1000, QImage::Format_ARGB32_Premultiplied);
            target.fill(0xFF102030);
            QPainter p(&target);
            if (clipped) p.setClipRect(target.rect());
            paintStage(stage, p, false);
            return target;
        }
    };
    for (double scale : {1.0, 1.37}) {
        SCOPED_TRACE(scale);
        Board banded(q, scale), plain(q, scale);
        // A picture scaled as it is drawn samples each band from its own start:
        // within one level. Copies are exact.
        const bool direct = scale != 1.0;
        EXPECT_LE(largestDifference(banded.paint(false), plain.paint(true)), direct ? 1 : 0) << "first paint";
        EXPECT_EQ(largestDifference(banded.paint(false), plain.paint(true)), 0) << "second paint";
    }
}

}  // namespace
