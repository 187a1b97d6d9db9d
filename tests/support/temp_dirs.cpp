#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace tavlo {

namespace {
std::optional<std::string> getEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

void restoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}
// The live objects, oldest first. The variables always name the newest one's
// folders, whatever order they go in (a test may make a new one before the old
// one is gone); the values from before the first come back when all are gone.
struct Live {
    std::vector<const TempDirs*> all;
    std::optional<std::string> documents, data;
};
Live& live() {
    static Live l;
    return l;
}
}  // namespace

TempDirs::TempDirs() {
    Live& l = live();
    if (l.all.empty()) {
        l.documents = getEnv("TAVLO_DOCUMENTS_DIR");
        l.data = getEnv("TAVLO_DATA_DIR");
    }
    QTemporaryDir dir(QDir::tempPath() + "/tavlo-test-XXXXXX");
    if (!dir.isValid()) throw std::runtime_error("cannot make a temporary directory");
    dir.setAutoRemove(false);
    root_ = dir.path().toStdString();
    documents_ = root_ + "/Documents";
    data_ = root_ + "/Data";
    QDir().mkpath(QString::fromStdString(documents_));
    QDir().mkpath(QString::fromStdString(data_));
    setenv("TAVLO_DOCUMENTS_DIR", documents_.c_str(), 1);
    setenv("TAVLO_DATA_DIR", data_.c_str(), 1);
    l.all.push_back(this);
}

TempDirs::~TempDirs() {
    Live& l = live();
    std::erase(l.all, this);
    if (l.all.empty()) {
        restoreEnv("TAVLO_DOCUMENTS_DIR", l.documents);
        restoreEnv("TAVLO_DATA_DIR", l.data);
    } else {
        setenv("TAVLO_DOCUMENTS_DIR", l.all.back()->documents().c_str(), 1);
        setenv("TAVLO_DATA_DIR", l.all.back()->data().c_str(), 1);
    }
    QDir(QString::fromStdString(root_)).removeRecursively();
}

}  // namespace tavlo
