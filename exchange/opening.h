#pragma once
// Files and addresses handed to the app by other programs.
#include <string>

#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Opening {
public:
    explicit Opening(SportsTavlo& app) : app(app) {}
    void onInvoke(const std::string&) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
