#include "exchange/sharing.h"

#include "app/sports_tavlo.h"

namespace tavlo {

void Sharing::share_file(const std::string& path, const std::string& title, const std::string& type) {
    app.share.shareFile(path, title, type);
}

}  // namespace tavlo
