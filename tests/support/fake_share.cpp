/*
 * Stores what it is given and returns at once, passing `opens` on; the picture's file name is
 * fixed and nothing is written.
 */
#include "tests/support/fake_share.h"

namespace tavlo {

Shared FakeShare::shareFile(const std::string& path, const std::string& title, const std::string& mime) {
    files_.push_back({path, title, mime});
    return {true, opens, path};
}

Shared FakeShare::sharePicture(const Image& image, const std::string& text) {
    pictures_.push_back({image, text});
    return {true, opens, "shared-picture.png"};
}

}  // namespace tavlo
