// What the tree paints and where it is hit, checked on rendered pixels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <optional>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/image/image_impl.h"
#include "platform/loop/loop.h"
#include "tests/platform/display/window_frame.h"

using namespace tavlo;

namespace {

std::uint32_t rgbOf(std::uint32_t argb) { return argb & 0xFFFFFF; }
int alphaOf(std::uint32_t argb) { return int(argb >> 24); }

// Pixels that are not fully transparent.
int inkIn(const Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (alphaOf(img.pixel(x, y)) > 0) ++n;
    return n;
}

TEST(Render, ImagesKeepStraightColourAndAlpha) {
    Image img(3, 2);
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.pixel(0, 0), 0u);
    img.fill(0x80FF8000);
    std::uint32_t p = img.pixel(2, 1);
    EXPECT_EQ(alphaOf(p), 0x80);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0xFF, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 0x80, 2);
    EXPECT_EQ(img.pixel(3, 0), 0u);
    EXPECT_EQ(img.pixel(-1, 0), 0u);
    EXPECT_EQ(Image().width(), 0);
}

TEST(Render, ATintChangesColourAndKeepsAlpha) {
    Stage stage(40, 20);
    auto group = std::make_shared<Container>();
    auto solid = filledRect(0, 0, 20, 20, 0x0000FF);
    auto faint = filledRect(20, 0, 20, 20, 0xFFFFFF, 0.5);
    group->addChild(solid);
    group->addChild(faint);
    stage.addChild(group);

    Image plain = stage.renderToImage();
    EXPECT_EQ(plain.pixel(10, 10), 0xFF0000FFu);
    EXPECT_NEAR(alphaOf(plain.pixel(30, 10)), 128, 1);

    group->setTint({0xFF0000, 1});
    Image red = stage.renderToImage();
    EXPECT_EQ(red.pixel(10, 10), 0xFFFF0000u);
    EXPECT_NEAR(alphaOf(red.pixel(30, 10)), 128, 1);
    EXPECT_NEAR(int((red.pixel(30, 10) >> 16) & 0xFF), 255, 2);
    EXPECT_NEAR(int(red.pixel(30, 10) & 0xFFFF), 0, 2);

    // Half way, and nested: the inner tint first, then the outer one.
    group->setTint({0xFF0000, 0.5});
    EXPECT_NEAR(int((stage.renderToImage().pixel(10, 10) >> 16) & 0xFF), 128, 1);
    solid->setTint({0x00FF00, 1});
    std::uint32_t mixed = stage.renderToImage().pixel(10, 10);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(int((mixed >> 8) & 0xFF), 128, 1);
    EXPECT_NEAR(int(mixed & 0xFF), 0, 1);

    // Pictures are tinted the same way.
    Image pic(4, 4);
    pic.fill(0x400000FF);
    auto bitmap = std::make_shared<Bitmap>(pic);
    bitmap->setTint({0x00FF00, 1});
    Image out = renderToImage(*bitmap, 4, 4);  // its own tint is not applied
    EXPECT_EQ(rgbOf(out.pixel(1, 1)), 0x0000FFu);
    auto holder = std::make_shared<Container>();
    holder->addChild(bitmap);
    out = renderToImage(*holder, 4, 4);
    EXPECT_NEAR(alphaOf(out.pixel(1, 1)), 0x40, 1);
    EXPECT_NEAR(int((out.pixel(1, 1) >> 8) & 0xFF), 255, 8);
    EXPECT_NEAR(int(out.pixel(1, 1) & 0xFF), 0, 8);
}

TEST(Render, RenderToImageMapsTheObjectsSpace) {
    auto s = filledRect(0, 0, 10, 10, 0x00FF00);
    s->setPosition(500, 500);  // its own place does not count
    s->setAlpha(0.1);
    Image img = renderToImage(*s, 40, 40, Matrix{2, 0, 0, 2, 5, 5});
    EXPECT_EQ(img.pixel(4, 4), 0u);
    EXPECT_EQ(img.pixel(6, 6), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(24, 24), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(26, 26), 0u);
}

TEST(Render, StrokesAndFillsPaintInCommandOrder) {
    auto s = std::make_shared<Shape>();
    auto& g = s->graphics();
    g.lineStyle(10, 0xFF0000);
    g.moveTo(0, 25);
    g.lineTo(50, 25);  // a red line under the fill that follows
    g.beginFill(0x0000FF);
    g.moveTo(0, 0);
    g.lineTo(20, 0);
    g.lineTo(20, 50);
    g.lineTo(0, 50);  // closed by the next beginFill
    g.beginFill(0x00FF00);
    g.noLine();
    g.drawRect(40, 0, 10, 10);
    g.endFill();
    Image img = renderToImage(*s, 60, 60);
    EXPECT_EQ(rgbOf(img.pixel(10, 25)), 0x0000FFu);  // fill over the earlier line
    EXPECT_EQ(rgbOf(img.pixel(30, 25)), 0xFF0000u);
    EXPECT_EQ(rgbOf(img.pixel(45, 5)), 0x00FF00u);
    EXPECT_EQ(rgbOf(img.pixel(20, 10)), 0xFF0000u);  // the outline lies over the fill it started in
    EXPECT_EQ(img.pixel(52, 40), 0u);
    // Round caps: the line reaches half its width past its ends.
    EXPECT_EQ(rgbOf(img.pixel(53, 25)), 0xFF0000u);
    EXPECT_EQ(alphaOf(img.pixel(57, 25)), 0);
}

TEST(Render, HitTestsFollowTheShape) {
    Stage stage(300, 300);
    auto ring = std::make_shared<Shape>();
    ring->graphics().beginFill(0x000000);
    ring->graphics().drawCircle(0, 0, 50);
    ring->graphics().drawCircle(0, 0, 30);  // the hole
    ring->setPosition(100, 100);
    auto line = std::make_shared<Shape>();
    line->graphics().lineStyle(10, 0);
    line->graphics().moveTo(0, 200);
    line->graphics().lineTo(200, 200);
    auto hair = std::make_shared<Shape>();
    hair->graphics().lineStyle(0, 0);
    hair->graphics().moveTo(0, 250);
    hair->graphics().lineTo(200, 250);
    for (auto& s : {ring, line, hair}) stage.addChild(s);

    struct Case {
        double x, y;
        DisplayObject* expect;
    } cases[] = {
        {100, 60, ring.get()},  {100, 100, &stage},    {100, 75, &stage},     {140, 100, ring.get()},
        {100, 151, &stage},     {100, 204, line.get()}, {100, 206, &stage},    {210, 200, &stage},
        {203, 200, line.get()}, {100, 250.8, hair.get()}, {100, 252, &stage},
    };
    for (auto c : cases) EXPECT_EQ(stage.objectUnderPoint(c.x, c.y), c.expect) << c.x << "," << c.y;
    EXPECT_TRUE(ring->hitTestPoint(100, 100, false));  // the box includes the hole
    EXPECT_FALSE(ring->hitTestPoint(100, 100, true));

    Image pic(10, 10);
    auto bitmap = std::make_shared<Bitmap>(pic);
    bitmap->setPosition(250, 0);
    stage.addChild(bitmap);
    EXPECT_EQ(stage.objectUnderPoint(255, 5), &stage);  // transparent pixels
    pic.fill(0xFF123456);
    EXPECT_EQ(stage.objectUnderPoint(255, 5), bitmap.get());
}

class VectorArt : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath("art.svg").toStdString();
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
  <g id="body" transform="translate(50,50)"><circle r="20" fill="#ff0000"/></g>
  <rect id="bar" x="0" y="90" width="100" height="10" fill="#0000ff"/>
</svg>)svg");
    }
};

TEST_F(VectorArt, DrawsElementsInDocumentCoordinatesShiftedByTheOrigin) {
    auto body = std::make_shared<Vector>(path, "body", Point{-50, -50});  // centred on its origin
    Rect b = body->getBounds(nullptr);
    EXPECT_NEAR(b.x, -20, 0.5);
    EXPECT_NEAR(b.width, 40, 1);
    Image img = renderToImage(*body, 60, 60, Matrix{1, 0, 0, 1, 30, 30});
    EXPECT_EQ(img.pixel(30, 30), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(30, 5), 0u);

    // Crisp when scaled: an edge pixel is still sharp at 4x.
    Image big = renderToImage(*body, 200, 200, Matrix{4, 0, 0, 4, 100, 100});
    EXPECT_EQ(big.pixel(100, 100 - 78), 0xFFFF0000u);
    EXPECT_EQ(big.pixel(100, 100 - 82), 0u);

    auto whole = std::make_shared<Vector>(path);
    Image all = renderToImage(*whole, 100, 100);
    EXPECT_EQ(all.pixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(all.pixel(50, 95), 0xFF0000FFu);

    Stage stage(200, 200);
    stage.addChild(body);
    body->setPosition(100, 100);
    EXPECT_EQ(stage.objectUnderPoint(100, 100), body.get());
    EXPECT_EQ(stage.objectUnderPoint(100 + 18, 100 - 18), &stage);  // inside the box, outside the circle

    body->setTint({0x00FF00, 1});
    EXPECT_EQ(stage.renderToImage().pixel(100, 100), 0xFF00FF00u);
}

TEST_F(VectorArt, MissingArtDrawsNothing) {
    for (auto v : {std::make_shared<Vector>(path, "nothing"), std::make_shared<Vector>(":/assets/none.svg"),
                   std::make_shared<Vector>(path + ".gone")}) {
        EXPECT_TRUE(v->getBounds(nullptr).isEmpty());
        EXPECT_EQ(inkIn(renderToImage(*v, 20, 20)), 0);
        EXPECT_FALSE(v->hitTestPoint(0, 0));
    }
}

// A window's repaints use cached pictures made for the device map; they must
// show what an exact export shows, also in turned and scaled views.
TEST_F(VectorArt, WindowRepaintsMatchExactPicturesInTurnedViews) {
    // The same scene twice: one is repainted as a window does until its
    // pictures settle, the other is painted once, fresh, where shapes and
    // bitmaps draw directly.
    auto scene = [&](Stage& stage) {
        auto view = std::make_shared<Container>();
        view->setPosition(150, 150);
        stage.addChild(view);
        auto art = std::make_shared<Vector>(path, "body", Point{-50, -50});
        art->setPosition(-60, 0);
        auto disc = std::make_shared<Shape>();
        disc->graphics().lineStyle(3, 0x000000);
        disc->graphics().beginFill(0xFFAA00);
        disc->graphics().drawCircle(0, 0, 25);
        disc->setPosition(60, 0);
        auto label = std::make_shared<TextField>();
        TextFormat f;
        f.size = 22;
        label->setFormat(f);
        label->setAutoSize(true);
        label->setText("Tavlo");
        label->setPosition(-30, -80);
        Image pic(20, 10);
        pic.fill(0xFF3366CC);
        auto bitmap = std::make_shared<Bitmap>(pic, true);
        bitmap->setPosition(-10, 50);
        for (auto o : std::vector<DisplayPtr>{art, disc, label, bitmap}) view->addChild(o);
        return view;
    };
    // Without a loop the pictures are made at once; with one, a window's are
    // made on a worker and land with its completions.
    for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "made on a worker" : "made at once");
    std::optional<ManualLoop> loop;
    if (worker) loop.emplace();
    Stage stage(300, 300);
    auto view = scene(stage);
    auto window = [&] { return windowFrame(stage); };
    struct View {
        double rotation, scale;
    } views[] = {{0, 1}, {90, 1}, {90, 1.7}, {-33, 0.8}, {180, 1.25}};
    for (const auto& v : views) {
        view->setRotation(v.rotation);
        view->setScale(v.scale);
        window();  // the first repaints after a change may show the old pictures
        window();
        if (loop && &v != &views[0]) {
            EXPECT_GT(loop->pendingJobs(), 0) << "pictures for the new view are being made";
        }
        if (loop) loop->drain();
        window();
        auto before = displayGeneration();
        QImage shown = window();
        EXPECT_EQ(displayGeneration(), before) << "settled pictures ask for no more repaints";

        Stage fresh(300, 300);
        auto other = scene(fresh);
        other->setRotation(v.rotation);
        other->setScale(v.scale);
        Image exact = fresh.renderToImage();
        int ink = 0, off = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x) {
                std::uint32_t a = exact.pixel(x, y), b = shown.pixelColor(x, y).rgba();
                if (alphaOf(a) == 0 && qAlpha(b) == 0) continue;
                ++ink;
                for (int sh : {0, 8, 16, 24})
                    if (std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > 96) {
                        ++off;
                        break;
                    }
            }
        EXPECT_GT(ink, 2000) << v.rotation;
        EXPECT_LT(off, ink / 25) << "rotation " << v.rotation << " scale " << v.scale;
    }
    }
}

// The window and the frames of a video paint the same objects at two scales
// in turn: each scale shows its own exact picture every time.
TEST_F(VectorArt, TwoScalesInTurnEachShowTheirOwnPicture) {
    Stage stage(100, 100);
    auto art = std::make_shared<Vector>(path, "body", Point{-50, -50});
    art->setPosition(50, 50);
    auto label = std::make_shared<TextField>();
    label->setAutoSize(true);
    label->setText("Tavlo");
    stage.addChild(art);
    stage.addChild(label);
    auto paint = [&](double scale) {
        QImage image(int(100 * scale), int(100 * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(scale, scale);
        paintStage(stage, p, scale == 1);  // the window repaints, the video is exact
        return image;
    };
    const QImage window = paint(1), video = paint(2.5);
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(paint(1) == window) << round;
        EXPECT_TRUE(paint(2.5) == video) << round;
    }
}

// Artwork zoomed far in is pictured only around the view; a pan shows the
// part that comes into view at once.
TEST_F(VectorArt, ZoomedInArtworkFollowsAPan) {
    Stage stage(300, 300);
    auto art = std::make_shared<Vector>(path);  // 100 x 100 units, 3000 x 3000 pixels at this scale
    art->setScale(30);
    art->setPosition(150 - 50 * 30, 150 - 50 * 30);  // the circle's centre in the middle
    stage.addChild(art);
    auto window = [&] { return windowFrame(stage); };
    QImage shown = window();
    EXPECT_EQ(shown.pixel(150, 150), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(5, 5), 0xFFFF0000u);
    art->setY(150 - 50 * 30 - 1200);  // the bar at the bottom of the artwork comes into view
    shown = window();
    EXPECT_EQ(shown.pixel(150, 200), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(290, 290), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(shown.pixel(150, 100)), 0);
    EXPECT_EQ(stage.renderToImage().pixel(10, 160), 0xFF0000FFu);
}

// Scales no view reaches, as a file could ask for: the window and a picture
// paint without an int overflowing, and show the artwork's colour or nothing.
TEST_F(VectorArt, ScalesPastTheRangeOfIntPaintWithoutOverflow) {
    for (double scale : {1e6, 1e12, 1e30, 1e308}) {
        SCOPED_TRACE(scale);
        Stage stage(64, 64);
        auto art = std::make_shared<Vector>(path);
        art->setScale(scale);
        art->setPosition(32, 32);
        stage.addChild(art);
        for (const QImage& shown : {windowFrame(stage), windowFrame(stage)}) {
            const QRgb middle = shown.pixel(32, 32);
            EXPECT_TRUE(qAlpha(middle) == 0 || middle == 0xFFFF0000u || middle == 0xFF0000FFu) << std::hex << middle;
        }
        (void)stage.renderToImage();
    }
}

TEST(Text, ScriptsOfEveryLanguageRenderAsGlyphs) {
    for (std::string s : {"Přehrávání", "전술판", "战术板", "作戦ボード", "戰術板"}) {
        TextField t;
        TextFormat f;
        f.size = 24;
        t.setFormat(f);
        t.setAutoSize(true);
        t.setText(s);
        EXPECT_GT(t.textWidth(), 24) << s;
        Image img = renderToImage(t, int(t.boxWidth()) + 1, int(t.boxHeight()) + 1);
        EXPECT_GT(inkIn(img), 40) << s;
    }
}

TEST(Text, LayoutFollowsTextFormatAndBox) {
    TextField t;
    TextFormat f;
    f.size = 20;
    t.setFormat(f);
    t.setText("W");
    double one = t.textWidth();
    t.setText("WWWW");
    EXPECT_NEAR(t.textWidth(), 4 * one, 2);
    double lineHeight = t.textHeight();
    EXPECT_GT(lineHeight, 18);
    f.size = 40;
    t.setFormat(f);
    EXPECT_GT(t.textWidth(), 7 * one);

    // autoSize: the box follows the text.
    t.setAutoSize(true);
    EXPECT_NEAR(t.boxWidth(), t.textWidth() + 4, 1e-9);
    // Wrapping inside a fixed width adds lines.
    t.setAutoSize(false);
    t.setBoxSize(100, 300);
    t.setText("WW WW WW WW");
    double single = t.textHeight();
    t.setWordWrap(true);
    EXPECT_GT(t.textHeight(), 2.5 * single);
    t.setWordWrap(false);
    t.setText("a\nb");
    EXPECT_NEAR(t.textHeight(), 2 * single, 1);
}

TEST(Text, AlignmentPlacesTheLineInTheBox) {
    auto inkLeft = [](const Image& img) {
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (alphaOf(img.pixel(x, y)) > 0) return x;
        return -1;
    };
    int left[3];
    TextAlign aligns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    for (int i = 0; i < 3; ++i) {
        TextField t;
        TextFormat f;
        f.size = 20;
        f.align = aligns[i];
        t.setFormat(f);
        t.setBoxSize(200, 30);
        t.setText("Ab");
        left[i] = inkLeft(renderToImage(t, 200, 30));
        if (i == 1) {
            EXPECT_NEAR(left[i], 100 - t.textWidth() / 2, 3);
        } else if (i == 2) {
            EXPECT_NEAR(left[i], 198 - t.textWidth(), 3);
        }
    }
    EXPECT_LT(left[0], 5);
    EXPECT_LT(left[0], left[1]);
    EXPECT_LT(left[1], left[2]);
}

TEST(Render, AScaledPictureShowsAtOnceAndTheSameOnceItsCopyIsMade) {
    ManualLoop loop;
    // A keyframe picture: thin diagonal strokes over a large transparent picture.
    QImage q(1440, 1524, QImage::Format_ARGB32_Premultiplied);
    q.fill(Qt::transparent);
    {
        QPainter p(&q);
        p.setPen(QPen(QColor(200, 30, 30), 6));
        for (int i = 0; i < 6; ++i) p.drawLine(100 + i * 200, 100, 300 + i * 200, 1400);
    }
    const Image picture = wrapQImage(q);
    Stage stage(1080, 1920);
    auto board = std::make_shared<Container>();
    board->setPosition(540, 960);
    board->setScale(2.25);
    auto bitmap = std::make_shared<Bitmap>(picture, true);
    bitmap->setPosition(-720, -762);
    bitmap->setAlpha(0.3);
    board->addChild(bitmap);
    stage.addChild(board);
    stage.setQuality(Quality::Low);
    auto window = [&] { return windowFrame(stage); };
    auto ink = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    };
    const QImage first = window();
    window();  // asks for the scaled copy, made on a worker
    EXPECT_EQ(loop.pendingJobs(), 1);
    const QImage meanwhile = window();
    const auto before = displayGeneration();
    loop.drain();
    EXPECT_NE(displayGeneration(), before) << "a finished copy asks for a repaint";
    const QImage settled = window();
    EXPECT_EQ(loop.pendingJobs(), 0);
    const int expected = ink(settled);
    ASSERT_GT(expected, 10000);
    for (const QImage* shown : {&first, &meanwhile}) EXPECT_NEAR(ink(*shown), expected, expected / 20);

    // A bitmap gone before its copy is done leaves nothing behind.
    board->setScale(2);
    window();
    window();
    EXPECT_EQ(loop.pendingJobs(), 1);
    board->removeChild(bitmap.get());
    bitmap.reset();
    loop.drain();
    EXPECT_EQ(ink(window()), 0);
}

// A letter picture on a piece that turns upright after a gesture: each frame
// shows it, from its copy for the earlier view, and once the turn ends the
// copy for the new view.
TEST(Render, ATurningPictureShowsInEveryFrameAndExactOnceItHolds) {
    ManualLoop loop;
    QImage q(120, 80, QImage::Format_ARGB32_Premultiplied);
    q.fill(qRgba(20, 40, 200, 255));
    Stage stage(300, 300);
    auto piece = std::make_shared<Container>();
    piece->setPosition(150, 150);
    auto letter = std::make_shared<Bitmap>(wrapQImage(q), true);
    letter->setScale(0.5);
    letter->setPosition(-30, -20);
    piece->addChild(letter);
    stage.addChild(piece);
    auto blue = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qBlue(img.pixel(x, y)) > 150;
        return n;
    };
    windowFrame(stage);
    windowFrame(stage);
    loop.drain();  // the copy for the view at rest
    for (int step = 1; step <= 8; ++step) {
        piece->setRotation(step * 5);
        SCOPED_TRACE(step);
        EXPECT_NEAR(blue(windowFrame(stage)), 60 * 40, 200);
    }
    for (int i = 0; i < 3; ++i) {
        windowFrame(stage);
        loop.drain();
    }
    const QImage held = windowFrame(stage);
    stage.renderToImage();
    const QImage exact = *qimageOf(stage.renderToImage());
    int largest = 0;
    for (int y = 0; y < held.height(); ++y)
        for (int x = 0; x < held.width(); ++x)
            largest = std::max(largest, std::abs(qBlue(held.pixel(x, y)) - qBlue(exact.pixel(x, y))));
    EXPECT_LE(largest, 2);
}

}  // namespace
