#include "platform/qt/application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QScreen>

#include <algorithm>

#include "platform/device/device_impl.h"
#include "platform/dialogs/qt_dialogs_impl.h"
#include "platform/loop/qt_loop_qobject.h"
#include "platform/permissions/permissions.h"
#include "platform/qt/window_qobject.h"

namespace tavlo {

struct Application::Impl {
    // The toolkit takes its own options out of argv; the rest stay the bytes
    // the system gave, so a file name that is not UTF-8 still names its file.
    Impl(int& argc, char** argv) : app(argc, argv), arguments(argv + std::min(argc, 1), argv + argc) {}
    QApplication app;
    std::vector<std::string> arguments;
    QtLoop loop;
    std::shared_ptr<Stage> stage;
    std::unique_ptr<StageWindow> window;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<QtDevice> device;
    std::unique_ptr<Permissions> permissions;
};

namespace {
// A phone-shaped portrait window that fits the screen.
QSize portraitSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    int h = std::max(480, static_cast<int>(avail.height() * 0.92));
    int w = h * 9 / 16;
    if (w > avail.width()) {
        w = avail.width();
        h = w * 16 / 9;
    }
    return {w, h};
}
}  // namespace

Application::Application(int& argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
    QCoreApplication::setApplicationName("Sports Tavlo");
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName("sports-tavlo");
    impl_ = std::make_unique<Impl>(argc, argv);
    QApplication::setFont(QFont("Liberation Sans"));
    QSize size = portraitSize();
    impl_->stage = std::make_shared<Stage>(size.width(), size.height());
    impl_->window = std::make_unique<StageWindow>(*impl_->stage);
    impl_->window->setWindowTitle("Sports Tavlo");
    impl_->window->setWindowIcon(QIcon(":/assets/icon/sports-tavlo.svg"));
    impl_->window->resize(size);
    impl_->dialogs = makeQtDialogs(impl_->window.get());
    impl_->device = makeQtDevice(impl_->window.get());
    impl_->window->onResized = [this](int w, int h) { impl_->device->windowResized(w, h); };
    impl_->permissions = makeDesktopPermissions(impl_->loop);
    // A logout ends the program at once, without the exit question.
    impl_->loop.quitOnTermination();
    // The stage asks for frames only while something moves or changed, so an
    // idle board lets the frame clock sleep.
    impl_->loop.addFrameListener(
        [this](double dt) {
            impl_->stage->advanceFrame(dt);
            impl_->window->frame();
        },
        [this] { return impl_->window->needsFrame() || impl_->stage->needsFrames(); });
}

Application::~Application() = default;

Loop& Application::loop() { return impl_->loop; }
Stage& Application::stage() { return *impl_->stage; }
Dialogs& Application::dialogs() { return *impl_->dialogs; }
Device& Application::device() { return *impl_->device; }
Permissions& Application::permissions() { return *impl_->permissions; }

std::vector<std::string> Application::arguments() const { return impl_->arguments; }

void Application::onPainted(std::function<void()> callback) { impl_->window->onPainted = std::move(callback); }

void Application::raiseWindow() {
    StageWindow& w = *impl_->window;
    w.setWindowState((w.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w.show();
    w.raise();
    w.activateWindow();
    // Its open dialogs come with it, or it would lie over its own modal sheet.
    bringDialogsForward(&w);
}

int Application::exec() {
    impl_->window->show();
    return runQtLoop(impl_->loop);
}

struct HeadlessPlatform::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

HeadlessPlatform::HeadlessPlatform(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    impl_ = std::make_unique<Impl>(argc, argv);
    QApplication::setFont(QFont("Liberation Sans"));
}

HeadlessPlatform::~HeadlessPlatform() = default;

}  // namespace tavlo
