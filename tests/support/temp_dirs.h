#pragma once
// Fresh documents and storage directories for one test: made on construction,
// named by TAVLO_DOCUMENTS_DIR and TAVLO_DATA_DIR while the object lives, and
// removed (with the variables restored) afterwards.
#include <memory>
#include <optional>
#include <string>

namespace tavlo {

class TempDirs {
public:
    TempDirs();
    ~TempDirs();
    TempDirs(const TempDirs&) = delete;
    TempDirs& operator=(const TempDirs&) = delete;

    const std::string& documents() const { return documents_; }
    const std::string& data() const { return data_; }
    // A path inside the documents or storage directory.
    std::string documentsPath(const std::string& name) const { return documents_ + "/" + name; }
    std::string dataPath(const std::string& name) const { return data_ + "/" + name; }

private:
    std::string root_;
    std::string documents_;
    std::string data_;
};

}  // namespace tavlo
