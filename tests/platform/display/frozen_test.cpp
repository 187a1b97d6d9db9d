// A frozen board (the whole board under two fingers) is shown from one picture
// moved by the board's transform: every layer is in every frame, a change
// inside shows at once, and once unfrozen the board paints as if it had never
// been frozen.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/image/image.h"
#include "platform/image/image_impl.h"
#include "tests/platform/display/window_frame.h"

using namespace tavlo;

namespace {

int channelDiff(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

// The largest difference of a channel, and the share of pixels off by more than `far`.
struct Difference {
    int largest = 0;
    double farShare = 0;
};
Difference compare(const QImage& a, const QImage& b, int far) {
    Difference d;
    qint64 farCount = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            int c = channelDiff(a.pixel(x, y), b.pixel(x, y));
            d.largest = std::max(d.largest, c);
            if (c > far) ++farCount;
        }
    d.farShare = double(farCount) / (qint64(a.width()) * a.height());
    return d;
}

// A small board: an opaque field with lines, two pieces, a stroke, a label
// and a see-through picture over part of it. Points inside each layer, in the
// board's space, for the checks.
struct Board {
    Stage stage{240, 320};
    std::shared_ptr<Container> board = std::make_shared<Container>();
    std::shared_ptr<Shape> piece = std::make_shared<Shape>();

    static constexpr Point kField{-90, 100}, kPiece{-40, -60}, kOther{50, -60}, kStroke{0, 40}, kLabel{-62, -122},
        kPicture{60, 110};

    Board() {
        board->setPosition(120, 160);
        auto field = std::make_shared<Shape>();
        field->graphics().beginFill(0x2E8B3A);
        field->graphics().drawRect(-110, -150, 220, 300);
        field->graphics().endFill();
        field->graphics().lineStyle(3, 0xFFFFFF);
        field->graphics().drawRect(-100, -140, 200, 280);
        field->graphics().drawCircle(0, 0, 30);
        board->addChild(field);
        piece->graphics().beginFill(0xD32F2F);
        piece->graphics().drawCircle(0, 0, 16);
        piece->setPosition(kPiece.x, kPiece.y);
        board->addChild(piece);
        auto other = std::make_shared<Shape>();
        other->graphics().beginFill(0x1E4FA0);
        other->graphics().drawCircle(0, 0, 16);
        other->setPosition(kOther.x, kOther.y);
        board->addChild(other);
        auto stroke = std::make_shared<Shape>();
        stroke->graphics().lineStyle(10, 0x000000);
        stroke->graphics().moveTo(-60, 40);
        stroke->graphics().lineTo(60, 40);
        board->addChild(stroke);
        auto label = std::make_shared<TextField>();
        TextFormat f;
        f.size = 28;
        f.color = 0xFFFF00;
        f.bold = true;
        label->setFormat(f);
        label->setBoxSize(120, 40);
        label->setPosition(-80, -140);
        label->setText("\u2588\u2588\u2588");  // full blocks: ink over a known area
        board->addChild(label);
        Image overlay(60, 60);
        overlay.fill(0x80FFFFFF);
        auto picture = std::make_shared<Bitmap>(overlay);
        picture->setPosition(30, 80);
        board->addChild(picture);
        stage.addChild(board);
    }

    QRgb at(const QImage& frame, Point local) const {
        Point p = board->localToGlobal(local);
        return frame.pixel(int(p.x), int(p.y));
    }
    void turn(double degrees, double scale) {
        board->setRotation(board->rotation() + degrees);
        board->setScale(board->scaleX() * scale);
    }
};

constexpr Point kLayers[] = {Board::kField, Board::kPiece, Board::kOther, Board::kStroke, Board::kLabel,
                             Board::kPicture};

TEST(Frozen, EveryFrameOfAGestureShowsEveryLayer) {
    Board held, plain;
    held.board->setFrozen(true);
    EXPECT_LE(compare(windowFrame(held.stage), windowFrame(plain.stage), 0).largest, 2);  // at rest: the same
    for (int step = 0; step < 12; ++step) {
        const double degrees = step < 6 ? 4 : -7, scale = step % 4 < 2 ? 1.05 : 1 / 1.08;
        held.turn(degrees, scale);
        plain.turn(degrees, scale);
        QImage a = windowFrame(held.stage), b = windowFrame(plain.stage);
        SCOPED_TRACE(step);
        for (Point layer : kLayers) EXPECT_LE(channelDiff(held.at(a, layer), plain.at(b, layer)), 6);
        // Only edges differ, by a pixel at most.
        EXPECT_LT(compare(a, b, 48).farShare, 0.04);
    }
}

TEST(Frozen, AChangeUnderTheFingersShowsInTheNextFrame) {
    Board held, plain;
    held.board->setFrozen(true);
    windowFrame(held.stage);
    for (Board* b : {&held, &plain}) {
        b->turn(10, 1.1);
        b->piece->setPosition(-60, 90);
    }
    QImage a = windowFrame(held.stage), b = windowFrame(plain.stage);
    EXPECT_LE(channelDiff(held.at(a, {-60, 90}), qRgb(0xD3, 0x2F, 0x2F)), 6);
    EXPECT_LE(channelDiff(held.at(a, Board::kPiece), plain.at(b, Board::kPiece)), 6);  // the field where it was
    EXPECT_LT(compare(a, b, 48).farShare, 0.04);
    // And once nothing changes, a new picture of it moves with the board.
    held.turn(-5, 0.95);
    plain.turn(-5, 0.95);
    windowFrame(held.stage);
    held.turn(-5, 0.95);
    plain.turn(-5, 0.95);
    a = windowFrame(held.stage);
    b = windowFrame(plain.stage);
    EXPECT_LE(channelDiff(held.at(a, {-60, 90}), qRgb(0xD3, 0x2F, 0x2F)), 6);
    EXPECT_LT(compare(a, b, 48).farShare, 0.04);
}

// Unfrozen, the board paints as one whose view jumped from rest to the same
// place: the freeze leaves nothing behind in the frames that follow.
// The first frame after the fingers lift is the exact picture of the board in
// its new view, with every layer made for it at once, and so are the next.
TEST(Frozen, OnceTheFingersLiftTheFirstFrameIsSharp) {
    Board held, twin;
    held.board->setFrozen(true);
    windowFrame(held.stage);
    for (int step = 0; step < 5; ++step) {
        held.turn(6, 1.07);
        windowFrame(held.stage);
    }
    held.board->setFrozen(false);
    // The same board in the same view, exported: its second paint shows its
    // own pictures of every layer.
    twin.board->setRotation(held.board->rotation());
    twin.board->setScale(held.board->scaleX());
    twin.stage.renderToImage();
    const QImage exact = qimageOf(twin.stage.renderToImage())->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_LE(compare(windowFrame(held.stage), exact, 0).largest, 2);
    }
}

TEST(Frozen, PicturesMadeForExportIgnoreTheFreeze) {
    Board held, plain;
    held.board->setFrozen(true);
    windowFrame(held.stage);
    held.turn(15, 1.2);
    plain.turn(15, 1.2);
    Image a = held.stage.renderToImage(), b = plain.stage.renderToImage();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
}

}  // namespace
