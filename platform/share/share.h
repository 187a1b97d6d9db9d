#pragma once
// The share sheet: hands a file or a picture to whatever the platform offers
// for passing things on.
#include <memory>
#include <string>

#include "platform/image/image.h"

namespace tavlo {

class Share {
public:
    virtual ~Share() = default;

    // A file by its native path, with a title and a MIME type ("image/jpeg").
    virtual void shareFile(const std::string& path, const std::string& title, const std::string& mime) = 0;
    // A decoded picture with an accompanying text (may be empty).
    virtual void sharePicture(const Image& image, const std::string& text) = 0;
};

// The desktop's: pictures, documents and videos open in their default
// application; any other file is shown in its folder. A picture is written to a
// temporary file first.
std::unique_ptr<Share> makeDesktopShare();

}  // namespace tavlo
