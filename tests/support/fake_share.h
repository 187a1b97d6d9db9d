#pragma once
// The share-sheet double: records every file and picture handed to it.
#include <string>
#include <vector>

#include "platform/share/share.h"

namespace tavlo {

class FakeShare : public Share {
public:
    struct SharedFile {
        std::string path, title, mime;
    };
    struct SharedPicture {
        Image image;
        std::string text;
    };

    Shared shareFile(const std::string& path, const std::string& title, const std::string& mime) override;
    Shared sharePicture(const Image& image, const std::string& text) override;

    // False: as on a desktop with nothing that opens the file.
    bool opens = true;

    const std::vector<SharedFile>& files() const { return files_; }
    const std::vector<SharedPicture>& pictures() const { return pictures_; }
    // Files and pictures together.
    std::size_t count() const { return files_.size() + pictures_.size(); }
    void clear() { files_.clear(); pictures_.clear(); }

private:
    std::vector<SharedFile> files_;
    std::vector<SharedPicture> pictures_;
};

}  // namespace tavlo
