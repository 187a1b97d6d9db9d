#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <stdexcept>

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
}  // namespace

TempDirs::TempDirs() : oldDocuments_(getEnv("TAVLO_DOCUMENTS_DIR")), oldData_(getEnv("TAVLO_DATA_DIR")) {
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
}

TempDirs::~TempDirs() {
    restoreEnv("TAVLO_DOCUMENTS_DIR", oldDocuments_);
    restoreEnv("TAVLO_DATA_DIR", oldData_);
    QDir(QString::fromStdString(root_)).removeRecursively();
}

}  // namespace tavlo
