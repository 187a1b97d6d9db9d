#pragma once
// The headless world a test runs in: fresh documents and storage directories,
// the manual loop driving a real stage (painted offscreen), the tween engine,
// and doubles of the dialogs, the device and the permissions.
#include <memory>

#include "platform/display/display.h"
#include "platform/loop/loop.h"
#include "platform/tween/tween.h"
#include "tests/support/fake_device.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/fake_permissions.h"
#include "tests/support/temp_dirs.h"

namespace tavlo {

class Harness {
public:
    // A phone-sized portrait stage by default.
    explicit Harness(double width = 480, double height = 800);
    ~Harness();

    void advance(double seconds) { loop.advance(seconds); }
    void drain() { loop.drain(); }

    // A finger down and up at one stage point.
    void tap(double x, double y, int touchId = 0);
    // A finger from one point to another in `steps` moves, one frame apart.
    void drag(double x0, double y0, double x1, double y1, int steps = 8, int touchId = 0);

    Image snapshot() const { return stage->renderToImage(); }

    TempDirs dirs;
    ManualLoop loop;
    std::shared_ptr<Stage> stage;
    FakeDialogs dialogs;
    FakeDevice device;
    FakePermissions permissions;
    Tweens tweens{loop};
};

}  // namespace tavlo
