#pragma once
// The share sheet: hands a file or a picture to whatever the platform offers
// for passing things on.
#include <memory>
#include <string>

#include "platform/image/image.h"

namespace tavlo {

// What became of a share.
struct Shared {
    bool written = true;  // false: the picture could not be written to a file
    bool opened = true;   // false: nothing took it; it only lies at `path`
    std::string path;     // the file handed on
};

class Share {
public:
    virtual ~Share() = default;

    // A file by its native path, with a title and a MIME type ("image/jpeg").
    virtual Shared shareFile(const std::string& path, const std::string& title, const std::string& mime) = 0;
    // A decoded picture with an accompanying text (may be empty).
    virtual Shared sharePicture(const Image& image, const std::string& text) = 0;
};

// The desktop's: pictures, documents and videos open in their default
// application; any other file is shown in its folder. A picture is written
// first to a new file in a folder that is this user's alone.
std::unique_ptr<Share> makeDesktopShare();

}  // namespace tavlo
