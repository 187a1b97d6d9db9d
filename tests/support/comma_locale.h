#pragma once
// Puts the C library into a comma-decimal locale (German) for one test and
// back afterwards, as a coach's desktop may run: strtod("0.85") then reads 0.
// The machine's de_DE.UTF-8 when it has one, else one that localedef compiles
// from the `locales` package's sources into a temporary folder, once per test
// program.
#include <string>

namespace tavlo {

class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when no comma-decimal locale could be had; reason() says why.
    bool active() const { return active_; }
    const std::string& reason() const { return reason_; }

private:
    bool active_ = false;
    std::string reason_;
    std::string previous_;
    bool had_locpath_ = false;
    std::string previous_locpath_;
};

}  // namespace tavlo
