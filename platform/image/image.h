#pragma once
// A picture in memory: 32-bit premultiplied-free ARGB pixels, shared on copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

using Bytes = std::vector<std::uint8_t>;

class Image {
public:
    Image() = default;
    // A transparent picture of the given size.
    Image(int width, int height);

    bool isNull() const { return !impl_; }
    int width() const;
    int height() const;
    // 0xAARRGGBB, not premultiplied; 0 outside the picture.
    std::uint32_t pixel(int x, int y) const;
    void fill(std::uint32_t argb);
    // Makes the pixels of a rectangle fully transparent (clipped to the picture).
    void clearRect(int x, int y, int width, int height);

    struct Impl;
    const std::shared_ptr<Impl>& impl() const { return impl_; }
    explicit Image(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

private:
    std::shared_ptr<Impl> impl_;
};

// The most pixels a use of a picture needs across and down (0: no limit). A
// larger picture is decoded scaled down to it, each side on its own, as it
// shows after its EXIF turn; a smaller one stays as it is.
struct PictureFit {
    int width = 0, height = 0;
};

// Codecs. Decoding never throws: a file or byte run that is no picture gives nothing.
std::optional<Image> decodeImage(const Bytes& bytes, PictureFit fit = {});
// Only a regular file of at most outsideFileLimit bytes (platform/files) is read.
std::optional<Image> decodeImageFile(const std::string& path, PictureFit fit = {});
Bytes encodePng(const Image& image);
// quality 0..100
Bytes encodeJpeg(const Image& image, int quality);

std::string base64Encode(const Bytes& bytes);
// Characters outside the alphabet are skipped; padding is optional.
Bytes base64Decode(const std::string& text);

// Decodes on a background worker; `done` runs on the UI thread with the picture,
// or with nothing when the file is missing or is no picture.
void decodeImageFileAsync(const std::string& path, std::function<void(std::optional<Image>)> done);
// The same, scaled to `fit`; such decodes run two at a time, and their
// completions come in the order they were asked.
void decodeImageFileAsync(const std::string& path, PictureFit fit, std::function<void(std::optional<Image>)> done);
// The picture's bytes as Base64 text, decoded from Base64 on the worker too.
void decodeBase64ImageAsync(std::string text, std::function<void(std::optional<Image>)> done);

}  // namespace tavlo
