// Picture codecs: decoding with Qt's image plugins, PNG and JPEG encoding,
// Base64, and decoding on a background worker.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

#include "platform/files/files.h"
#include "platform/files/shared_worker_impl.h"
#include "platform/image/image_impl.h"

namespace tavlo {

namespace {

std::optional<Image> readWith(QImageReader& reader, PictureFit fit) {
    reader.setAutoTransform(true);  // EXIF rotation, as photo viewers show it
    reader.setDecideFormatFromContent(true);
    const bool fitting = fit.width > 0 || fit.height > 0;
    if (fitting) {
        // The reader scales before it turns; JPEG decodes at a fraction of the size on the way.
        const QSize stored = reader.size();
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const int across = turned ? fit.height : fit.width, down = turned ? fit.width : fit.height;
        const QSize wanted(across > 0 ? std::min(stored.width(), across) : stored.width(),
                           down > 0 ? std::min(stored.height(), down) : stored.height());
        if (stored.isValid() && wanted != stored) reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (fitting) {
        // Kept until a page is made of it, not shown: an opaque one takes three bytes a pixel.
        if (!image.hasAlphaChannel()) image = std::move(image).convertToFormat(QImage::Format_RGB888);
    } else if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (image.isNull()) return std::nullopt;
    if (fitting) return wrapQImage(std::move(image));
    std::shared_ptr<const Ink> ink = inkOf(image);
    Image decoded = wrapQImage(std::move(image));
    decoded.impl()->ink = std::move(ink);
    return decoded;
}

Bytes encode(const Image& image, const char* format, int quality) {
    const QImage* q = qimageOf(image);
    if (!q || q->isNull()) return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    bool ok;
    if (std::string(format) == "jpeg" && q->hasAlphaChannel()) {
        // JPEG has no alpha: what is transparent comes out as if laid on black.
        ok = writer.write(q->convertToFormat(QImage::Format_RGB32));
    } else {
        ok = writer.write(*q);
    }
    if (!ok) return {};
    return Bytes(data.begin(), data.end());
}

void putU32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(Bytes& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    putU32(out, static_cast<std::uint32_t>(crc));
}

// Deflate bits, least significant first, as the format packs them.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(std::uint32_t value, int count) {
        acc_ |= static_cast<std::uint64_t>(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        put(reversed, length);
    }
    // An empty stored block ends on a byte boundary, as zlib's sync flush does.
    void align() {
        put(0, 3);
        if (used_) put(0, 8 - used_);
        out_.insert(out_.end(), {0x00, 0x00, 0xFF, 0xFF});
    }

private:
    Bytes& out_;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// `count` zero bytes as one block of the fixed codes: a literal 0, then copies
// of 258 bytes from one byte back, then literal zeros for the rest.
void putZeros(Bytes& out, std::size_t count) {
    BitWriter bits(out);
    bits.put(0b010, 3);  // not final; fixed codes
    constexpr std::uint32_t kZero = 0x30, kLength258 = 0xC5, kEnd = 0;
    bits.code(kZero, 8);
    std::size_t left = count - 1;
    for (; left >= 258; left -= 258) {
        bits.code(kLength258, 8);
        bits.code(0, 5);  // distance 1
    }
    for (; left > 0; --left) bits.code(kZero, 8);
    bits.code(kEnd, 7);
    bits.align();
}

// Adler-32 of `count` zero bytes, to be combined with the checksum before them.
uLong adlerOfZeros(std::size_t count) { return (static_cast<uLong>(count % 65521) << 16) | 1; }

bool rowEmpty(const QImage& image, int y) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    const int w = image.width();
    for (int x = 0; x < w; ++x)
        if (p[x]) return false;
    return true;
}

// One band of rows of the picture as deflate blocks that end on a byte
// boundary and are not final, with the Adler-32 of the rows. Wholly
// transparent rows (no filter: all zero bytes) are written as runs of zeros;
// the others are converted, filtered and deflated.
struct Band {
    int y0 = 0, y1 = 0;
    Bytes packed;
    uLong adler = 1;
    bool ok = true;
};

void packRows(const QImage& source, int y0, int y1, z_stream& z, Band& band) {
    const int w = source.width(), rows = y1 - y0;
    // A view of the rows, converted the way Qt converts the whole picture.
    const QImage view(source.constScanLine(y0), w, rows, source.bytesPerLine(), source.format());
    const QImage rgba = view.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) {
        band.ok = false;
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4, rawSize = (rowBytes + 1) * rows;
    // Left uninitialised: every byte is written below.
    std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[rawSize]);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* src = rgba.constScanLine(y);
        std::uint8_t* dst = raw.get() + y * (rowBytes + 1);
        dst[0] = 1;  // Sub
        std::memcpy(dst + 1, src, 4);
        for (std::size_t i = 4; i < rowBytes; ++i) dst[1 + i] = static_cast<std::uint8_t>(src[i] - src[i - 4]);
    }
    band.adler = adler32_combine(band.adler, adler32(1, raw.get(), static_cast<uInt>(rawSize)),
                                 static_cast<z_off_t>(rawSize));
    if (deflateReset(&z) != Z_OK) {
        band.ok = false;
        return;
    }
    const std::size_t bound = deflateBound(&z, static_cast<uLong>(rawSize)) + 16;
    std::unique_ptr<std::uint8_t[]> packed(new std::uint8_t[bound]);
    z.next_in = raw.get();
    z.avail_in = static_cast<uInt>(rawSize);
    z.next_out = packed.get();
    z.avail_out = static_cast<uInt>(bound);
    const int rc = deflate(&z, Z_SYNC_FLUSH);
    band.packed.insert(band.packed.end(), packed.get(), packed.get() + z.total_out);
    if (rc != Z_OK || z.avail_in != 0) band.ok = false;
}

void packBand(const QImage& source, z_stream& z, Band& band) {
    const std::size_t rowBytes = static_cast<std::size_t>(source.width()) * 4 + 1;
    // Without alpha a pixel of zeros is black, not transparent.
    const bool zeroIsClear = source.hasAlphaChannel();
    auto empty = [&](int y) { return zeroIsClear && rowEmpty(source, y); };
    for (int y = band.y0; y < band.y1 && band.ok;) {
        const bool clear = empty(y);
        int end = y + 1;
        while (end < band.y1 && empty(end) == clear) ++end;
        if (clear) {
            const std::size_t zeros = rowBytes * static_cast<std::size_t>(end - y);
            putZeros(band.packed, zeros);
            band.adler = adler32_combine(band.adler, adlerOfZeros(zeros), static_cast<z_off_t>(zeros));
        } else {
            packRows(source, y, end, z, band);
        }
        y = end;
    }
}

// RGBA PNG with the Sub filter and fast run-length deflate. Keyframe snapshots
// are large and mostly transparent; Qt's encoder spends most of its time on
// filter heuristics that buy nothing here. Bands of rows are deflated at the
// same time on several threads, each taking the next band when done with one,
// and joined into one zlib stream.
Bytes writePng(const QImage& input) {
    // Bands are views of the picture's rows: pictures of other depths are widened first.
    const QImage source = input.depth() == 32 ? input : input.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) return {};
    const int w = source.width(), h = source.height();
    constexpr int kBandRows = 32;
    const int count = std::max(1, (h + kBandRows - 1) / kBandRows);
    std::vector<Band> bands(count);
    for (int i = 0; i < count; ++i) {
        bands[i].y0 = i * kBandRows;
        bands[i].y1 = std::min(h, (i + 1) * kBandRows);
    }
    std::atomic<int> next{0};
    auto work = [&] {
        z_stream z{};
        const bool ready = deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
        for (int i; (i = next++) < count;) {
            if (ready) packBand(source, z, bands[i]);
            else bands[i].ok = false;
        }
        if (ready) deflateEnd(&z);
    };
    {
        const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        std::vector<std::jthread> helpers;
        // Without more threads the bands are shared by those there are.
        try {
            for (int i = 1; i < std::min(threads, count); ++i) helpers.emplace_back(work);
        } catch (const std::system_error&) {
        }
        work();
    }
    Bytes zlib = {0x78, 0x01};
    uLong adler = 1;
    for (const Band& band : bands) {
        if (!band.ok) return {};
        zlib.insert(zlib.end(), band.packed.begin(), band.packed.end());
        const auto length = static_cast<z_off_t>((static_cast<std::size_t>(w) * 4 + 1) * (band.y1 - band.y0));
        adler = adler32_combine(adler, band.adler, length);
    }
    zlib.insert(zlib.end(), {0x03, 0x00});  // an empty final block of the fixed codes
    putU32(zlib, static_cast<std::uint32_t>(adler));

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(out.size() + zlib.size() + 64);
    Bytes ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(w));
    putU32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", ihdr.data(), ihdr.size());
    putChunk(out, "IDAT", zlib.data(), zlib.size());
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

Worker& imageWorker() { return sharedWorker("images"); }

}  // namespace

std::optional<Image> decodeImage(const Bytes& bytes, PictureFit fit) {
    if (bytes.empty()) return std::nullopt;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    return readWith(reader, fit);
}

std::optional<Image> decodeImageFile(const std::string& path, PictureFit fit) {
    // Pictures are put into the folders by hand: only a regular file of bounded size is read.
    const std::optional<Bytes> bytes = readOutsideFileNow(path);
    return bytes ? decodeImage(*bytes, fit) : std::nullopt;
}

Bytes encodePng(const Image& image) {
    const QImage* q = qimageOf(image);
    if (!q || q->isNull()) return {};
    return writePng(*q);
}

Bytes encodeJpeg(const Image& image, int quality) {
    return encode(image, "jpeg", std::clamp(quality, 0, 100));
}

std::string base64Encode(const Bytes& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    const std::uint8_t* in = bytes.data();
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, o += 4) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = kAlphabet[v & 63];
    }
    if (const std::size_t rest = bytes.size() - i) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16 | (rest > 1 ? std::uint32_t(in[i + 1]) << 8 : 0);
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        if (rest > 1) o[2] = kAlphabet[(v >> 6) & 63];
    }
    return out;
}

Bytes base64Decode(const std::string& text) {
    // Qt skips characters outside the alphabet and accepts missing padding.
    QByteArray data = QByteArray::fromBase64(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    return Bytes(data.begin(), data.end());
}

namespace {

void decodeOn(Worker& worker, const std::string& path, PictureFit fit,
              std::function<void(std::optional<Image>)> done) {
    auto result = std::make_shared<std::optional<Image>>();
    worker.run([path, fit, result] { *result = decodeImageFile(path, fit); },
               [result, done = std::move(done)] {
                   if (done) done(std::move(*result));
               });
}

}  // namespace

void decodeImageFileAsync(const std::string& path, std::function<void(std::optional<Image>)> done) {
    decodeOn(imageWorker(), path, {}, std::move(done));
}

void decodeImageFileAsync(const std::string& path, PictureFit fit, std::function<void(std::optional<Image>)> done) {
    // A large photo takes a core for a good part of a second: two workers
    // share the decodes, and the completions are handed on in the order the
    // decodes were asked, as from one worker.
    struct Order {
        std::uint64_t loop = 0, asked = 0, next = 0;
        std::map<std::uint64_t, std::function<void()>> ended;
    };
    static std::shared_ptr<Order> order;
    if (!order || order->loop != Loop::current().serial()) {
        order = std::make_shared<Order>();
        order->loop = Loop::current().serial();
    }
    const std::uint64_t ticket = order->asked++;
    decodeOn(sharedWorker(ticket % 2 ? "pictures to fit 2" : "pictures to fit 1"), path, fit,
             [queue = order, ticket, done = std::move(done)](std::optional<Image> image) mutable {
                 queue->ended[ticket] = [done = std::move(done), image = std::move(image)]() mutable {
                     if (done) done(std::move(image));
                 };
                 for (auto at = queue->ended.begin(); at != queue->ended.end() && at->first == queue->next;
                      at = queue->ended.erase(at), ++queue->next)
                     at->second();
             });
}

void decodeBase64ImageAsync(std::string text, std::function<void(std::optional<Image>)> done) {
    auto result = std::make_shared<std::optional<Image>>();
    imageWorker().run([text = std::move(text), result] { *result = decodeImage(base64Decode(text)); },
                      [result, done = std::move(done)] {
                          if (done) done(std::move(*result));
                      });
}

}  // namespace tavlo
