/*
 * Stateless helpers that turn a size or the parts of a locale into orientation names and language
 * codes.
 */
#include "platform/device/device.h"

namespace tavlo {

// A square counts as "default".
std::string orientationForSize(int width, int height) { return width > height ? "rotatedRight" : "default"; }

bool isLandscapeOrientation(const std::string& name) { return name == "rotatedLeft" || name == "rotatedRight"; }

bool isOrientationName(const std::string& name) {
    return name == "default" || name == "upsideDown" || isLandscapeOrientation(name);
}

std::string languageCodeOfLocale(const std::string& language, const std::string& script,
                                 const std::string& territory) {
    if (language.empty() || language == "C" || language == "c") return "en";
    if (language == "zh") {
        bool traditional = script == "Hant" || territory == "TW" || territory == "HK" || territory == "MO";
        // An explicit script outweighs the territory: "Hans" with "HK" gives "zh-CN", while "HK"
        // without a script gives "zh-TW".
        if (script == "Hans") traditional = false;
        return traditional ? "zh-TW" : "zh-CN";
    }
    if (territory.empty()) return language;
    // "it" and "IT" give "it_IT", a form that Languages::code_for_system can reduce to "it".
    return language + "_" + territory;
}

}  // namespace tavlo
