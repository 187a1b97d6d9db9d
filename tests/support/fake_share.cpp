#include "tests/support/fake_share.h"

namespace tavlo {

void FakeShare::shareFile(const std::string& path, const std::string& title, const std::string& mime) {
    files_.push_back({path, title, mime});
}

void FakeShare::sharePicture(const Image& image, const std::string& text) { pictures_.push_back({image, text}); }

}  // namespace tavlo
