// Picture codecs: decoding with Qt's image plugins, PNG and JPEG encoding,
// Base64, and decoding on a background worker.
#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <memory>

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
    QString qpath = QString::fromStdString(path);
    QFileInfo info(qpath);
    if (path.empty() || !info.isFile() || info.size() == 0) return std::nullopt;
    QImageReader reader(qpath);
    return readWith(reader);
}

Bytes encodePng(const Image& image) { return encode(image, "png", -1); }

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
