#include "platform/content/content.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

namespace tavlo {

std::string readContent(const std::string& address) {
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address));
    if (!url.isValid() || !url.isLocalFile()) return {};
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

}  // namespace tavlo
