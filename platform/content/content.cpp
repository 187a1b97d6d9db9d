/*
 * Resolves a "file:" address to a local path and reads that file whole, with an empty string as
 * the result of any failure on the way.
 */
#include "platform/content/content.h"

#include <QByteArray>
#include <QUrl>

#include "platform/files/files.h"

namespace tavlo {

std::string localFilePath(const std::string& address) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address));
    if (!url.isValid() || !url.isLocalFile()) return {};
    return url.toLocalFile().toStdString();
}

std::string readContent(const std::string& address) {
    const std::string path = localFilePath(address);
    if (path.empty()) return {};
    const auto bytes = readOutsideFileNow(path);
    // An empty file gives the same result as an unreadable one.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace tavlo
