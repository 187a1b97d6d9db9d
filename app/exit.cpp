#include "app/exit.h"

#include "app/sports_tavlo.h"

namespace tavlo {

void Exit::handleKeys(Event& e) {
    // Listeners on one object all run, so a stopped dispatch is honoured here.
    if (e.keyCode != Key::Back || e.propagationStopped) return;
    end_app();
}

void Exit::_onKeyDown(Event& e) {
    if (e.keyCode != Key::Back) return;
    e.preventDefault();
    e.stopPropagation();
    app.clear_current_image_confirm();
}

void Exit::add_stage_key_handler() {
    // The stage runs its listeners in the order they were added.
    app.stage.removeEventListener(EventType::KeyDown, this, &Exit::handleKeys);
    app.stage.addEventListener(EventType::KeyDown, this, &Exit::_onKeyDown);
    app.stage.addEventListener(EventType::KeyDown, this, &Exit::handleKeys);
}

void Exit::end_app() { app.loop.quit(0); }

}  // namespace tavlo
