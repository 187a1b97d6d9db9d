#include "app/router.h"

#include "app/sports_tavlo.h"

namespace tavlo {

void Router::popontop(int id, const std::string& result, const std::string& /*text*/) {
    switch (id) {
    case 10000:  // permissions needed: Exit ends the app, anything else asks again
        if (result == "1") app.loop.quit(0);
        else app.initPermissions();
        break;
    case 10001:  // a permission was denied: the app ends however the alert closes
        app.loop.quit(0);
        break;
    default:
        break;
    }
}

}  // namespace tavlo
