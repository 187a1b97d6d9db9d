/*
 * Checks the picture codec from both ends. Qt writes the sample pictures and the decoder under
 * test reads them from memory, from files and through asynchronous calls; in the other direction
 * the encoder's output is decoded again, and its PNG data is also inflated with zlib directly, a
 * check that does not depend on the decoder. Asynchronous results are delivered only while the
 * fixture's loop is drained, so those tests queue their requests, drain, and then look at what the
 * callbacks stored. Random pixels come from fixed seeds, which makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstring>
#include <optional>
#include <random>
#include <zlib.h>

#include "platform/files/files.h"
#include "platform/image/image.h"
#include "platform/image/image_impl.h"
#include "platform/loop/loop.h"
#include "tests/support/temp_dirs.h"

namespace tavlo {
namespace {

// A picture with a gradient, noise and a half-transparent band.
QImage testPicture(int w, int h) {
    QImage q(w, h, QImage::Format_ARGB32);
    std::mt19937 random(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division sets the band: a height of 16 gives rows 0 to 3 alpha 128, a height
            // of 7 only row 0.
            int alpha = y < h / 4 ? 128 : 255;
            q.setPixel(x, y, qRgba((x * 255) / w, (y * 255) / h, static_cast<int>(random() % 256), alpha));
        }
    return q;
}

// A failed write is reported but does not stop the caller, which then gets whatever bytes reached
// the buffer.
Bytes encodeWithQt(const QImage& q, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(q)) << format;
    return Bytes(data.begin(), data.end());
}

// Dereferences without a check, so the image must hold a picture; callers test the decoded
// optional first.
QImage qOf(const Image& image) { return *qimageOf(image); }

class CodecTest : public ::testing::Test {
protected:
    ManualLoop loop;
    TempDirs dirs;
};

TEST_F(CodecTest, WhatIsNoPictureGivesNothing) {
    Bytes png = encodeWithQt(testPicture(8, 8), "png");
    // Twenty bytes hold the 8-byte signature, the length and type of the IHDR chunk and just the
    // width from its data: recognisable as a PNG, but without a complete header.
    Bytes truncated(png.begin(), png.begin() + 20);
    Bytes noise(500);
    std::mt19937 random(1);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());

    EXPECT_FALSE(decodeImage({}));
    EXPECT_FALSE(decodeImage(noise));
    EXPECT_FALSE(decodeImage(truncated));

    ASSERT_TRUE(writeBytesNow(dirs.documentsPath("empty.png"), {}));
    ASSERT_TRUE(writeBytesNow(dirs.documentsPath("noise.jpg"), noise));
    ASSERT_TRUE(writeBytesNow(dirs.documentsPath("cut.png"), truncated));
    createFolder(dirs.documentsPath("folder.png"));
    for (const char* name : {"empty.png", "noise.jpg", "cut.png", "folder.png", "missing.png"}) {
        EXPECT_FALSE(decodeImageFile(dirs.documentsPath(name))) << name;
        // Tells a callback that came with nothing from one that never came.
        bool called = false;
        decodeImageFileAsync(dirs.documentsPath(name), [&](std::optional<Image> image) {
            called = true;
            EXPECT_FALSE(image) << name;
        });
        // Drained inside the loop because the callback refers to `called`, which ends with this
        // iteration.
        loop.drain();
        EXPECT_TRUE(called) << name;
    }
}

TEST_F(CodecTest, DecodesTheCommonFormatsWhateverTheExtension) {
    QImage picture = testPicture(24, 16);
    struct Case {
        const char* format;
        const char* fileName;
    } cases[] = {{"png", "a.png"}, {"jpeg", "b.jpg"}, {"bmp", "c.bmp"},
                 {"webp", "e.webp"}, {"tiff", "f.tif"}, {"png", "named-wrongly.jpg"}};
    for (const auto& c : cases) {
        std::string path = dirs.documentsPath(c.fileName);
        ASSERT_TRUE(writeBytesNow(path, encodeWithQt(picture, c.format)));
        auto image = decodeImageFile(path);
        ASSERT_TRUE(image) << c.fileName;
        // Only size and format are compared, because JPEG does not give back exact pixels. The
        // format must be premultiplied even where the file has no alpha.
        EXPECT_EQ(qOf(*image).size(), QSize(24, 16)) << c.fileName;
        EXPECT_EQ(qOf(*image).format(), QImage::Format_ARGB32_Premultiplied) << c.fileName;
    }
    // Qt reads GIF but cannot write it: a 1 x 1 transparent one made by hand.
    std::string gif = dirs.documentsPath("d.gif");
    ASSERT_TRUE(writeBytesNow(gif, base64Decode("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")));
    auto image = decodeImageFile(gif);
    ASSERT_TRUE(image);
    EXPECT_EQ(qOf(*image).size(), QSize(1, 1));
    EXPECT_EQ(qAlpha(qOf(*image).pixel(0, 0)), 0);
}

TEST_F(CodecTest, PngRoundTripKeepsAlpha) {
    QImage picture = testPicture(16, 16);
    Bytes png = encodePng(wrapQImage(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    auto back = decodeImage(png);
    ASSERT_TRUE(back);
    QImage q = qOf(*back).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(q.size(), picture.size());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            QRgb a = picture.pixel(x, y), b = q.pixel(x, y);
            // Alpha is not scaled and must match exactly. Colours are: 3 at alpha 128 becomes 1.5,
            // is stored as 2 and comes back as 4.
            ASSERT_EQ(qAlpha(a), qAlpha(b)) << x << "," << y;
            // Premultiplying at alpha 128 may lose one step per channel.
            ASSERT_NEAR(qRed(a), qRed(b), 2);
            ASSERT_NEAR(qGreen(a), qGreen(b), 2);
            ASSERT_NEAR(qBlue(a), qBlue(b), 2);
        }
}

// Premultiplied pictures the way snapshots come: rows with nothing, rows with
// strokes of every alpha, and transparent runs that cross the encoder's bands.
QImage snapshotLike(int w, int h, int emptyFrom, int emptyTo, unsigned seed) {
    QImage q(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the loop below writes only some of them.
    q.fill(Qt::transparent);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        if (y >= emptyFrom && y < emptyTo) continue;
        auto* line = reinterpret_cast<QRgb*>(q.scanLine(y));
        // The first column varies by row (0, 2, 4, 1, 3 and again) and the step is 1 to 9, so
        // strokes are mixed with short transparent gaps.
        for (int x = (y * 7) % 5; x < w; x += 1 + static_cast<int>(random() % 9)) {
            const int a = static_cast<int>(random() % 256);
            // No channel may exceed its alpha in a premultiplied pixel: alpha 100 allows 0 to 100,
            // and alpha 0 gives a pixel that is zero throughout.
            auto c = [&] { return a ? static_cast<int>(random() % (a + 1)) : 0; };
            line[x] = qRgba(c(), c(), c(), a);
        }
    }
    return q;
}

// The zlib stream of a PNG's IDAT chunks, inflated with its checksum checked.
std::optional<Bytes> inflatedData(const Bytes& png, std::size_t expected) {
    Bytes packed;
    // Starts behind the 8-byte signature. A chunk is a 4-byte big-endian length, a 4-byte type,
    // the data and a 4-byte CRC, so an IHDR with 13 data bytes at 8 puts the next chunk at 8 + 12
    // + 13 = 33.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 |
                                std::uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT")
            packed.insert(packed.end(), png.begin() + at + 8, png.begin() + at + 8 + n);
        at += 12 + n;
    }
    // One spare byte lets a stream that is one byte too long inflate and show up as a wrong size;
    // a longer one does not fit and gives nullopt.
    Bytes raw(expected + 1);
    uLongf size = raw.size();
    // `size` goes in as the room available and comes out as the bytes written. Z_OK also means
    // that the stream was complete and its Adler-32 checksum matched.
    if (uncompress(raw.data(), &size, packed.data(), packed.size()) != Z_OK) return std::nullopt;
    raw.resize(size);
    return raw;
}

TEST_F(CodecTest, PngDecodesToTheSamePremultipliedPixels) {
    struct Case {
        int w, h, emptyFrom, emptyTo;
    } cases[] = {
        {1440, 1524, 0, 200},   // a snapshot: wholly transparent rows, then strokes
        {1440, 1524, 0, 1524},  // nothing drawn: runs far longer than one copy
        {300, 97, 20, 70},      // a transparent run across the bands
        {1, 1, 0, 0},
        {5, 1, 0, 1},
        {2, 700, 650, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const QImage picture = snapshotLike(c.w, c.h, c.emptyFrom, c.emptyTo, c.w + c.h);
        const Bytes png = encodePng(wrapQImage(QImage(picture)));
        ASSERT_FALSE(png.empty());
        // A PNG row is one filter byte and four bytes per pixel: the 1 x 1 picture inflates to 5
        // bytes, the 1440 x 1524 ones to 5761 * 1524. This holds for the empty picture too, so
        // alpha must be written even when nothing is drawn.
        const auto raw = inflatedData(png, (std::size_t(c.w) * 4 + 1) * c.h);
        ASSERT_TRUE(raw) << "the zlib stream or its checksum is broken";
        EXPECT_EQ(raw->size(), (std::size_t(c.w) * 4 + 1) * c.h);
        auto back = decodeImage(png);
        ASSERT_TRUE(back);
        const QImage q = qOf(*back);
        ASSERT_EQ(q.size(), picture.size());
        ASSERT_EQ(q.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < c.h; ++y)
            ASSERT_EQ(std::memcmp(q.constScanLine(y), picture.constScanLine(y), std::size_t(c.w) * 4), 0) << "row " << y;
    }
}

TEST_F(CodecTest, PngOfAPictureWithoutAlphaKeepsItsBlackRowsOpaque) {
    QImage picture(40, 90, QImage::Format_RGB32);
    // In RGB32 the top byte means nothing, yet these words equal transparent premultiplied pixels.
    // An encoder that treats zero words as transparent must look at the format first.
    std::memset(picture.bits(), 0, picture.sizeInBytes());  // zero words: black, without alpha
    picture.setPixel(3, 50, 0xFF336699);
    auto back = decodeImage(encodePng(wrapQImage(QImage(picture))));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel(0, 0), 0xFF000000u);
    // The last pixel lies in the black rows after the coloured one at row 50, so both sides of it
    // are covered.
    EXPECT_EQ(back->pixel(39, 89), 0xFF000000u);
    EXPECT_EQ(back->pixel(3, 50), 0xFF336699u);
}

TEST_F(CodecTest, JpegQualityChangesTheSize) {
    Image picture = wrapQImage(testPicture(64, 64));
    Bytes low = encodeJpeg(picture, 10);
    Bytes high = encodeJpeg(picture, 95);
    // An empty result would pass the size comparison below by itself.
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.size() * 2, high.size());
    auto decoded = decodeImage(high);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(qOf(*decoded).size(), QSize(64, 64));
    // A picture that holds nothing encodes to no bytes rather than to a file of size zero by zero.
    EXPECT_TRUE(encodePng(Image()).empty());
    EXPECT_TRUE(encodeJpeg(Image(), 80).empty());
}

TEST(Base64, RoundTripsAndReadsLooseText) {
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    // The lengths cover the three remainders modulo 3, and with them no, two and one padding
    // characters; 256 takes in all byte values.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 256u}) {
        Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(base64Decode(base64Encode(part)), part) << n;
    }
    EXPECT_EQ(base64Encode(Bytes{'M', 'a', 'n'}), "TWFu");
    EXPECT_EQ(base64Encode(Bytes{'M', 'a'}), "TWE=");
    EXPECT_EQ(base64Decode("TWE"), (Bytes{'M', 'a'})) << "padding is optional";
    EXPECT_EQ(base64Decode("TW\nFu\r\n TWE="), (Bytes{'M', 'a', 'n', 'M', 'a'})) << "line breaks are skipped";
}

TEST_F(CodecTest, AsyncDecodesCompleteOnTheLoopInOrder) {
    // Width and height differ so that the log can tell the two successful decodes apart: the file
    // reports 5, the text 7.
    Bytes png = encodeWithQt(testPicture(5, 7), "png");
    ASSERT_TRUE(writeBytesNow(dirs.documentsPath("bg.png"), png));
    std::vector<std::string> log;
    decodeImageFileAsync(dirs.documentsPath("bg.png"), [&](std::optional<Image> image) {
        log.push_back(image ? "file " + std::to_string(qOf(*image).width()) : "file none");
    });
    decodeBase64ImageAsync(base64Encode(png), [&](std::optional<Image> image) {
        log.push_back(image ? "text " + std::to_string(qOf(*image).height()) : "text none");
    });
    // The request that fails keeps its place in the order and still calls back.
    decodeBase64ImageAsync("AQID", [&](std::optional<Image> image) { log.push_back(image ? "??" : "junk none"); });
    // No callback may run inside the call that asks for it, however soon the work is done.
    EXPECT_TRUE(log.empty());
    loop.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"file 5", "text 7", "junk none"}));
}

// A picture decoded for a place that needs fewer pixels comes no larger than
// that, each side on its own and as it shows after its EXIF turn; a smaller
// one, or a side that already fits, stays as it is.
TEST_F(CodecTest, APictureDecodedToAFitIsNoLargerThanTheFit) {
    // The two limits apply separately, so proportions may change: 6000 x 4000 becomes 1890 x 2598.
    const PictureFit fit{1890, 2598};
    const struct {
        int width, height;
        QImageIOHandler::Transformation turn;
        const char* format;
        int shown_width, shown_height;
    } cases[] = {
        {6000, 4000, QImageIOHandler::TransformationNone, "jpeg", 1890, 2598},
        {6000, 4000, QImageIOHandler::TransformationRotate90, "jpeg", 1890, 2598},  // shown 4000 x 6000
        {3000, 1000, QImageIOHandler::TransformationRotate270, "jpeg", 1000, 2598},  // shown 1000 x 3000
        {1000, 3000, QImageIOHandler::TransformationNone, "png", 1000, 2598},
        {502, 769, QImageIOHandler::TransformationNone, "jpeg", 502, 769},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " + c.format);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, c.format);
        // Only records the turn in the file; the pixels stay as they are. The 3000 x 1000 case
        // shows the order needed: fitted before its turn it would end as 1000 x 1890, not 1000 x
        // 2598.
        writer.setTransformation(c.turn);
        ASSERT_TRUE(writer.write(picture));
        const std::string path = dirs.documentsPath(std::string("photo.") + c.format);
        ASSERT_TRUE(writeBytesNow(path, Bytes(data.begin(), data.end())));

        std::optional<Image> fitted;
        decodeImageFileAsync(path, fit, [&](std::optional<Image> image) { fitted = std::move(image); });
        loop.drain();
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->width(), c.shown_width);
        EXPECT_EQ(fitted->height(), c.shown_height);
        // Setting the low four bits forgives small JPEG and scaling errors: 40, 120, 200 is 28,
        // 78, C8 in hex, and any value in 20-2F, 70-7F and C0-CF passes.
        EXPECT_EQ(fitted->pixel(fitted->width() / 2, fitted->height() / 2) | 0x0F0F0F, 0xFF2F7FCF);
    }
}

// Decodes to a fit run side by side, yet end in the order they were asked:
// a large one first and small ones after it.
TEST_F(CodecTest, DecodesToAFitCompleteInTheOrderTheyWereAsked) {
    QImage large(6000, 4000, QImage::Format_RGB32);
    large.fill(Qt::gray);
    ASSERT_TRUE(writeBytesNow(dirs.documentsPath("large.jpg"), encodeWithQt(large, "jpeg")));
    ASSERT_TRUE(writeBytesNow(dirs.documentsPath("small.png"), encodeWithQt(testPicture(5, 7), "png")));
    std::vector<std::string> log;
    // `name` is captured by value because the callbacks run after this loop has ended. The small
    // and missing files could finish long before the large one, which is what puts the order to
    // the test.
    for (const char* name : {"large.jpg", "small.png", "missing.png", "small.png"})
        decodeImageFileAsync(dirs.documentsPath(name), PictureFit{1890, 2598}, [&, name](std::optional<Image> image) {
            log.push_back(std::string(name) + (image ? " " + std::to_string(image->width()) : " none"));
        });
    loop.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"large.jpg 1890", "small.png 5", "missing.png none", "small.png 5"}));
}

}  // namespace
}  // namespace tavlo
