// Picture codecs: decoding with Qt's image plugins, PNG and JPEG encoding,
// Base64, and decoding on a background worker.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>
#include <memory>
#include <zlib.h>

#include "platform/files/files.h"
#include "platform/files/shared_worker_impl.h"
#include "platform/image/image_impl.h"

namespace tavlo {

namespace {

std::optional<Image> readWith(QImageReader& reader) {
    reader.setAutoTransform(true);  // EXIF rotation, as photo viewers show it
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    return wrapQImage(std::move(image));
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
    if (std::string(format) == "jpeg") {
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

// RGBA PNG with the Sub filter and fast run-length deflate. Keyframe snapshots
// are large and mostly transparent; Qt's encoder spends most of its time on
// filter heuristics that buy nothing here.
Bytes writePng(const QImage& source) {
    QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) return {};
    const int w = rgba.width(), h = rgba.height();
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    Bytes raw((rowBytes + 1) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = rgba.constScanLine(y);
        std::uint8_t* dst = raw.data() + y * (rowBytes + 1);
        dst[0] = 1;  // Sub
        std::memcpy(dst + 1, src, 4);
        for (std::size_t i = 4; i < rowBytes; ++i) dst[1 + i] = static_cast<std::uint8_t>(src[i] - src[i - 4]);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    int rc = deflate(&z, Z_FINISH);
    packedSize = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return {};

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(w));
    putU32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", ihdr.data(), ihdr.size());
    putChunk(out, "IDAT", packed.data(), packedSize);
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

Worker& imageWorker() { return sharedWorker("images"); }

}  // namespace

std::optional<Image> decodeImage(const Bytes& bytes) {
    if (bytes.empty()) return std::nullopt;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    return readWith(reader);
}

std::optional<Image> decodeImageFile(const std::string& path) {
    // Pictures are put into the folders by hand: only a regular file of bounded size is read.
    const std::optional<Bytes> bytes = readOutsideFileNow(path);
    return bytes ? decodeImage(*bytes) : std::nullopt;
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
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    return data.toBase64().toStdString();
}

Bytes base64Decode(const std::string& text) {
    // Qt skips characters outside the alphabet and accepts missing padding.
    QByteArray data = QByteArray::fromBase64(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    return Bytes(data.begin(), data.end());
}

void decodeImageFileAsync(const std::string& path, std::function<void(std::optional<Image>)> done) {
    auto result = std::make_shared<std::optional<Image>>();
    imageWorker().run([path, result] { *result = decodeImageFile(path); },
                      [result, done = std::move(done)] {
                          if (done) done(std::move(*result));
                      });
}

void decodeImageAsync(Bytes bytes, std::function<void(std::optional<Image>)> done) {
    auto result = std::make_shared<std::optional<Image>>();
    imageWorker().run([bytes = std::move(bytes), result] { *result = decodeImage(bytes); },
                      [result, done = std::move(done)] {
                          if (done) done(std::move(*result));
                      });
}

}  // namespace tavlo
