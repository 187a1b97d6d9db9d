/*
 * Switches the whole process to a comma-decimal locale for the lifetime of one object, trying the
 * installed locale first and a compiled one second. The constructor saves the locale and LOCPATH,
 * and the destructor puts both back whichever way the attempt went. Both are process-wide, so two
 * of these objects may nest but not overlap.
 */
#include "tests/support/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tavlo {

namespace {

constexpr const char* kName = "de_DE.UTF-8";

// A locale that loads under the right name may still lack the comma, so the decimal point itself
// is checked.
bool comma_decimal() {
    const std::lconv* numbers = std::localeconv();
    return numbers && numbers->decimal_point && std::strcmp(numbers->decimal_point, ",") == 0;
}

// A folder holding a compiled de_DE.UTF-8, made on first use and removed when
// the test program ends; empty with *why set when localedef failed.
const std::string& compiled_folder(std::string* why) {
    struct Compiled {
        Compiled() {
            char pattern[] = "/tmp/tavlo-locale-XXXXXX";
            if (!mkdtemp(pattern)) {
                failure = "no temporary folder for localedef";
                return;
            }
            // Set before localedef runs, so that the destructor removes the folder even when
            // compiling fails.
            root = pattern;
            const std::string command =
                "localedef -i de_DE -f UTF-8 '" + root + "/" + kName + "' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) folder = root;
            else failure = "localedef could not compile " + std::string(kName) +
                           " (scripts/setup installs the `locales` package that holds its sources)";
        }
        ~Compiled() {
            std::error_code ignored;
            if (!root.empty()) std::filesystem::remove_all(root, ignored);
        }
        std::string root, folder, failure;
    };
    // Built once: a failed compile is not tried again, and later callers get the same reason.
    static Compiled compiled;
    *why = compiled.failure;
    return compiled.folder;
}

}  // namespace

CommaLocale::CommaLocale() {
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    previous_ = std::setlocale(LC_ALL, nullptr);
    if (const char* path = std::getenv("LOCPATH")) {
        had_locpath_ = true;
        previous_locpath_ = path;
    }
    if (std::setlocale(LC_ALL, kName) && comma_decimal()) {
        active_ = true;
        return;
    }
    const std::string& folder = compiled_folder(&reason_);
    if (folder.empty()) return;
    setenv("LOCPATH", folder.c_str(), 1);
    if (std::setlocale(LC_ALL, kName) && comma_decimal()) {
        active_ = true;
        return;
    }
    reason_ = std::string(kName) + " compiled by localedef does not load or has no decimal comma";
    // The locale may have loaded without a decimal comma, so it is undone here.
    std::setlocale(LC_ALL, previous_.c_str());
}

CommaLocale::~CommaLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    if (had_locpath_) setenv("LOCPATH", previous_locpath_.c_str(), 1);
    else unsetenv("LOCPATH");
}

}  // namespace tavlo
