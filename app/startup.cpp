// Start-up once the main object is on the stage: services, permissions, the
// sport folders and the screen layout.
#include <cmath>

#include "app/sports_tavlo.h"
#include "platform/device/device.h"
#include "platform/files/files.h"

namespace tavlo {

// Takes the screen's size in inches from pixels and dpi, and adds 0.3 when the diagonal passes 6
// inches. At 160 dpi, 480 by 800 pixels give 3 by 5 inches, a diagonal of about 5.83 and a sum of
// 1280, so not HD: 0.85 * 160 / 180 is about 0.76, and the last step lowers it to 0.68. A non-HD
// result above 1 and below 1.2 becomes exactly 1. At 320 dpi, 1080 by 1920 is HD with a 6.9 inch
// diagonal and gives about 1.81.
double layout_button_scale(double dpi, int width, int height, bool* hd) {
    double diagonal = std::sqrt(std::pow(width / dpi, 2) + std::pow(height / dpi, 2));
    bool isHd = width + height > 1450;
    double scale = 0.85 * dpi / 180 + (diagonal > 6 ? 0.3 : 0);
    if (scale < 1.2 && !isHd) scale = scale > 1 ? 1 : scale * 0.9;
    if (hd) *hd = isHd;
    return scale;
}

const std::vector<std::string>& SportsTavlo::permission_names() {
    static const std::vector<std::string> names{"android.permission.WRITE_EXTERNAL_STORAGE",
                                                "android.permission.RECORD_AUDIO"};
    return names;
}

void SportsTavlo::init(Event&) {
    stage.setQuality(Quality::Low);
    // Set before startPermission because the permission alerts raised from there get their answers
    // through this handler, told apart by id.
    dialogs.setCloseHandler(
        [this](int id, const std::string& result, const std::string& text) { router.popontop(id, result, text); });
    startPermission();
}

// Also runs again from authorisationChangedHandler after a grant. The id check keeps that second
// pass from adding another listener, and 0 means none is registered.
void SportsTavlo::startPermission() {
    if (!permissions.hasRuntimePermissions()) {
        createFolders();
        return;
    }
    if (!permissionListener_)
        permissionListener_ =
            permissions.addListener([this](const PermissionChange& c) { authorisationChangedHandler(c); });
    initPermissions();
}

void SportsTavlo::initPermissions() {
    if (permissions.status(permission_names()).overall() == PermissionStatus::Authorised) createFolders();
    else permissions.request(permission_names());
}

// A grant goes back through startPermission, so the folders are made once the status of the whole
// list reads Authorised, and the request is repeated otherwise. The two alerts carry different ids
// because the close handler receives the id along with the answer.
void SportsTavlo::authorisationChangedHandler(const PermissionChange& change) {
    switch (change.overall()) {
    case PermissionStatus::Authorised:
        startPermission();
        break;
    case PermissionStatus::Denied:
        dialogs.alert(10001, fixed_text::permissions_title, fixed_text::permission_denied_message,
                      {ui.get("answer_ok")});
        break;
    case PermissionStatus::ShouldExplain:
        dialogs.alert(10000, fixed_text::permissions_title, fixed_text::permissions_request_message,
                      {ui.get("answer_ok"), ui.get("exit_text")});
        break;
    default:
        break;
    }
}

// Continues straight into initApp, so this is the step that ends the permission phase. The
// listener goes afterwards, and a later permission change no longer leads to a second layout.
void SportsTavlo::createFolders() {
    const std::string folder = sport_folder();
    createFolder(folder);
    createFolder(joinPath(folder, "backgrounds"));
    initApp();
    if (permissionListener_) {
        permissions.removeListener(permissionListener_);
        permissionListener_ = 0;
    }
}

void SportsTavlo::initApp() {
    device.setStatusBarColor("#151F22");
    // Without this, putting root on the stage again would repeat the whole start-up.
    root->removeEventListener(EventType::AddedToStage, this, &SportsTavlo::init);
    exit.add_stage_key_handler();
    device.setAccelerometerListener([this](const AccelerometerReading& r) { settings.onAccelUpdate(r); });
    auto* open_menu = color1->getChildByName("open_menu");
    open_menu->setVisible(true);

    // Buttons scale with the screen.
    ScreenMetrics screen = device.screen();
    button_scale = layout_button_scale(screen.dpi, screen.width, screen.height, &is_hd);
    for (const char* name : {"marker_select", "move_select", "text_select", "doodle_select", "open_menu", "opt_menu",
                             "tool_hl", "playbook_btn", "BG"})
        color1->getChildByName(name)->setScale(button_scale);
    tab_sub->setScale(button_scale);
    tab_sub->setY(tab_sub->y() * button_scale);
    hcsettings_mc->setScale(button_scale);

    // The toolbar, left to right, and its right-edge buttons.
    auto* marker_select = color1->getChildByName("marker_select");
    auto* move_select = color1->getChildByName("move_select");
    auto* opt_menu = color1->getChildByName("opt_menu");
    // Measured after the scaling above, so w is the width on screen and every position below is a
    // multiple of it.
    const double w = marker_select->width();
    toolbar_unit = w;
    marker_select->setX(0);
    move_select->setX(w);
    color1->getChildByName("text_select")->setX(2 * w);
    color1->getChildByName("doodle_select")->setX(3 * w);
    open_menu->setX(4 * w);
    color1->getChildByName("tool_hl")->setX(marker_select->x());
    opt_menu->setX(stage.stageWidth() - opt_menu->width());
    color1->getChildByName("playbook_btn")->setX(opt_menu->x() - w);
    hcsettings_mc->setPosition(stage.stageWidth(), move_select->height());
    // No smaller window: the five tools and the two right-hand buttons side by
    // side, and the options menu down to its last entry.
    const Rect last_entry = hcsettings_mc->getChildByName("language_btn")->getBounds(&stage);
    // Rounded up so that a fraction of a pixel cuts nothing off: with w at 60.5 the seven buttons
    // need 423.5, and the minimum becomes 424. The entry's bounds are taken in stage coordinates,
    // which is why the menu is scaled and placed first.
    device.setMinimumSize(static_cast<int>(std::ceil(7 * w)), static_cast<int>(std::ceil(last_entry.bottom())));

    // The sub-menu panel's swipe, the strip's drag and the open_menu button.
    toolbar.arm_sub_menu();

    // The board fills the width, half a toolbar unit below the middle.
    myPlay->setScale(stage.stageWidth() / 480);
    // On a 960 by 1600 stage with w at 120 the board is scaled by 2 and centred at 480, 860.
    myPlay->setPosition(stage.stageWidth() / 2, stage.stageHeight() / 2 + w / 2);
    settings.board_fitted();

    lineups.position_players();
    touch.add_player_event();
    toolbar.add_main_menu();
    // Needs the positions set above, since choosing a tool slides the highlight to the x of that
    // tool's button.
    toolbar.change_transition();
    letters.check_chars();
    settings.getValue();
    settings.change_rotate();

    // The hidden pool of balls and referees, then the twelfth sport-5 pair on top.
    pieces.add_ball();
    // The loops below address pieces by child index, so the order of these calls and of the two
    // moves to index 63 decides which piece they reach. One ball, three referees and four balls
    // make eight, as many as the slots 54 to 61 hidden at the end.
    for (int i = 0; i < 3; ++i) pieces.add_ref();
    for (int i = 0; i < 4; ++i) pieces.add_ball();
    myPlayers->setChildIndex(myPlayers->getChildByName("rr12"), 63);
    myPlayers->setChildIndex(myPlayers->getChildByName("bb12"), 63);
    for (int slot = 55; slot <= 57; ++slot) myPlayers->getChildAt(slot)->setX(sport == 5 ? -285 : -492);
    if (sport == 5) views.zoom_zone();
    for (int slot = 54; slot <= 61; ++slot) myPlayers->getChildAt(slot)->setVisible(false);
    // Files handed over before the board was laid out are opened now.
    opening.start_up_done();
}

// Asks without clearing anything itself: the answer arrives at the close handler set in init under
// id 100.
void SportsTavlo::show_confirm_exit() {
    dialogs.alert(100, ui.get("exit_text"), ui.get("are_you_sure_lose_current"),
                  {ui.get("answer_no"), ui.get("answer_yes")});
}

}  // namespace tavlo
