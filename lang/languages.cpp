#include "lang/languages.h"

#include "app/sports_tavlo.h"

namespace tavlo {

// Until the translation tables exist every code keeps the English texts; the
// code is held and saved as given.
void Languages::set_langugage(const std::string& code) {
    app.mylang = code;
    app.settings.updateFile();
}

}  // namespace tavlo
