#pragma once
// The Back key and leaving the app.
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Exit {
public:
    explicit Exit(SportsTavlo& app) : app(app) {}

    // Application level, from construction: the Back key ends the app. Once
    // start-up has armed the stage handler, that one sees the key first and
    // stops its dispatch, so the coach is asked instead.
    void handleKeys(Event& e);
    // Stage level, from start-up: the Back key asks with alert 100.
    void _onKeyDown(Event& e);
    // Arms `_onKeyDown` ahead of `handleKeys`.
    void add_stage_key_handler();

    // Ends the app with exit code 0; nothing is saved first.
    void end_app();

private:
    SportsTavlo& app;
};

}  // namespace tavlo
