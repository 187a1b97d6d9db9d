// The desktop's share sheet: the default application or the file manager.
#include "platform/share/share.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include "platform/files/files.h"

namespace tavlo {

namespace {

// Kinds a person opens to pass on; anything else (databases, play files) is
// better found in its folder.
bool opensDirectly(const std::string& mime) {
    return mime.rfind("image/", 0) == 0 || mime.rfind("video/", 0) == 0 || mime == "application/pdf";
}

// A folder no other user can write to or plant a link in: the runtime folder
// (Qt checks that it is this user's, mode 0700; emptied at logout), else the
// app's cache folder.
std::string privateFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!folder.isEmpty() && QDir().mkpath(folder))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder.toStdString();
}

class DesktopShare : public Share {
public:
    Shared shareFile(const std::string& path, const std::string&, const std::string& mime) override {
        const QFileInfo info(QString::fromStdString(path));
        const QString target = opensDirectly(mime) ? info.absoluteFilePath() : info.absolutePath();
        return {true, QDesktopServices::openUrl(QUrl::fromLocalFile(target)), path};
    }

    Shared sharePicture(const Image& image, const std::string&) override {
        if (image.isNull()) return {};
        const std::string folder = privateFolder();
        std::optional<std::string> path;
        if (!folder.empty()) path = writeFreshFileNow(folder, "tavlo-shared-picture", ".png", encodePng(image));
        if (!path) return {false, false, {}};
        return {true, QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*path))), *path};
    }
};

}  // namespace

std::unique_ptr<Share> makeDesktopShare() { return std::make_unique<DesktopShare>(); }

}  // namespace tavlo
