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

class DesktopShare : public Share {
public:
    void shareFile(const std::string& path, const std::string&, const std::string& mime) override {
        const QFileInfo info(QString::fromStdString(path));
        const QString target = opensDirectly(mime) ? info.absoluteFilePath() : info.absolutePath();
        QDesktopServices::openUrl(QUrl::fromLocalFile(target));
    }

    void sharePicture(const Image& image, const std::string&) override {
        if (image.isNull()) return;
        QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        if (folder.isEmpty()) folder = QDir::tempPath();
        const std::string path = joinPath(folder.toStdString(), "tavlo-shared-picture.png");
        if (!writeBytesNow(path, encodePng(image))) return;
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
};

}  // namespace

std::unique_ptr<Share> makeDesktopShare() { return std::make_unique<DesktopShare>(); }

}  // namespace tavlo
