/*
 * Runs the main object on the harness: construct() builds it from the harness's services, and
 * start() puts it on the stage and drains the loop. Helpers that look inside the main object need
 * one of the two called first.
 */
#include "tests/support/app_harness.h"

#include <stdexcept>

#include "platform/files/files.h"

namespace tavlo {

AppHarness::AppHarness(int sport_number, double width, double height)
    : Harness(width, height), sport(sport_number) {
    permissions.setHasRuntimePermissions(false);
    device.setScreen(240, static_cast<int>(width), static_cast<int>(height));
}

AppHarness::~AppHarness() {
    // Drains once while the main object still exists, and again after it has gone but before the
    // harness's own members go.
    drain();
    app.reset();
    drain();
}

SportsTavlo& AppHarness::construct() {
    app = std::make_unique<SportsTavlo>(Services{loop, *stage, dialogs, device, permissions, share, *videoEncoder}, sport);
    return *app;
}

SportsTavlo& AppHarness::start() {
    // A test that already called construct() keeps that object.
    if (!app) construct();
    stage->addChild(app->root);
    drain();
    return *app;
}

std::string AppHarness::storagePath(const std::string& name) const {
    return joinPath(SportsTavlo::storage_folder(sport), name);
}

DisplayObject& AppHarness::at(const std::string& path) const {
    DisplayObject* found = app ? app->find(path) : nullptr;
    if (!found) throw std::runtime_error("no display object at " + path);
    return *found;
}

void AppHarness::addStroke(std::uint32_t rgb, double x, double y, double side) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(x, y, side, side);
    s->graphics().endFill();
    app->myTavlo->addChild(s);
    app->shapeArray.push_back(s.get());
    // Taken afresh from the array, so the count and the array agree after each added stroke.
    app->size = static_cast<int>(app->shapeArray.size());
}

}  // namespace tavlo
