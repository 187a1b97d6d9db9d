/*
 * Builds the application object, takes it down again, and offers helpers for paths and for finding
 * screen items. The constructor makes the owners first, then the screen tree, then the pointers
 * into it, and only then the defaults and databases that depend on them. The start itself waits
 * until root is added to the stage, which calls init.
 */
#include "app/sports_tavlo.h"

#include "platform/files/files.h"
#include "symbols/screen.h"

namespace tavlo {

// The owners receive *this before the body has run, when myPlay, color1 and the other tree
// pointers are not yet assigned, so their constructors must not use them.
SportsTavlo::SportsTavlo(Services services, int sport_number)
    : root(std::make_shared<Container>()),
      loop(services.loop),
      stage(services.stage),
      dialogs(services.dialogs),
      device(services.device),
      permissions(services.permissions),
      share(services.share),
      myEncoder(services.encoder),
      tweens(services.loop),
      sport(sport_number),
      conn2(services.loop),
      conn3(services.loop),
      pieces(*this),
      lineups(*this),
      touch(*this),
      letters(*this),
      views(*this),
      toolbar(*this),
      settings(*this),
      router(*this),
      exit(*this),
      opening(*this),
      formations_db(*this),
      plays_db(*this),
      strokes(*this),
      languages(*this) {
    // The screen tree exists before anything else runs.
    root->setName("root");
    auto board = make_board(sport);
    auto strip = make_tab_sub();
    auto bar = make_toolbar();
    auto menu = make_menu();
    // These members do not own the symbols; root's child list keeps them alive once the local
    // pointers are gone.
    myPlay = board.get();
    tab_sub = strip.get();
    color1 = bar.get();
    hcsettings_mc = menu.get();
    root->addChild(board);
    root->addChild(strip);
    root->addChild(bar);
    root->addChild(menu);
    myPlayers = myPlay->getChild<Container>("myPlayers");
    myTavlo = myPlay->getChild<Container>("myTavlo");
    myText = myPlay->getChild<Container>("myText");
    aniTavlo = myPlay->getChild<Container>("aniTavlo");

    // The Back key at application level, and the start once on the stage.
    stage.addEventListener(EventType::KeyDown, &exit, &Exit::handleKeys);
    root->addEventListener(EventType::AddedToStage, this, &SportsTavlo::init);

    // Defaults with an effect on the screen tree.
    if (auto* user_text = dynamic_cast<TextField*>(find("tab_sub/tabs/text_sub/user_text"))) user_text->setText("");
    // Both calls are needed: the first covers the layer itself, the second the labels in it.
    myText->setMouseEnabled(false);
    myText->setMouseChildren(false);
    if (sport == 5) {
        cuurent_Team1Col = 7;
        team1_color_text = team2_color_text = "Black";
    }
    single_char.size = 44;
    single_char.bold = true;
    single_char.color = 0xFFFFFF;
    single_char.align = TextAlign::Center;
    // Copied after the shared settings, so the two formats differ in size only; a setting added
    // below this line would miss double_char.
    double_char = single_char;
    double_char.size = 30;
    format.font = "Arial";
    format.size = 33;
    format.align = TextAlign::Center;

    // Both databases open in the background; their handlers load the lists.
    const std::string data = storage_folder();
    dbFile2 = joinPath(data, "formation23.db");
    dbFile3 = joinPath(data, "formations.db");
    dbFile4 = joinPath(data, PlaysDb::file_name);
    // The formations file is named by sport, the plays file has one fixed name.
    conn2.open(joinPath(data, FormationsDb::file_name(sport)), [this] { formations_db.openHandler2(); });
    conn3.open(dbFile4, [this] { plays_db.openHandler3(); });

    // The sport's configuration row.
    if (const SportConfig* row = sport_config(sport)) {
        // A sport number without a row leaves the folder and the player count at their initial
        // values.
        create_sport_folder = std::string(row->folder);
        num_players = row->num_players;
    }
    if (sport == 11) {
        if (auto* libero = find("tab_sub/tabs/play_sub/libero")) libero->setVisible(true);
    }
    letters.check_chars();

    myPlayers->setScale(0.465);
}

// These listeners point into this object's members, so they are removed here, while the members
// still exist.
SportsTavlo::~SportsTavlo() {
    stage.removeEventListener(EventType::KeyDown, &exit, &Exit::handleKeys);
    stage.removeEventListener(EventType::KeyDown, &exit, &Exit::_onKeyDown);
    stage.removeEventListener(EventType::Click, &menus, &Menus::stage_menu_closer);
    device.setAccelerometerListener({});
    dialogs.setCloseHandler({});
    if (permissionListener_) permissions.removeListener(permissionListener_);
    if (root->parent()) root->parent()->removeChild(root.get());
}

// The router treats id 1000 as information only, so closing this alert starts nothing. The
// argument is a key for the text table, not the text itself.
void SportsTavlo::show_write_failure(const char* text_key) {
    dialogs.alert(1000, ui.get("error_occurred"), ui.get(text_key), {ui.get("answer_ok")});
}

std::string SportsTavlo::sport_folder() const { return joinPath(documentsDirectory(), create_sport_folder); }

// Sport 5 gets "sport-5" under the data directory. The folder is created on each call, so callers
// can open files in it directly.
std::string SportsTavlo::storage_folder(int sport) {
    const std::string folder = joinPath(dataDirectory(), "sport-" + std::to_string(sport));
    createFolder(folder);
    return folder;
}

// Emptiness is tested after plainFileName, so a name of which nothing remains also takes the
// fallback. The fallback is used as given, and the extension must bring its own dot.
std::string SportsTavlo::export_path(const std::string& typed, const std::string& fallback,
                                     const std::string& extension) const {
    std::string plain = plainFileName(typed);
    if (plain.empty()) plain = fallback;
    return joinPath(sport_folder(), plain + extension);
}

// Walks one name per level, starting with root's children, so "root" is not part of the path. The
// result is null when a name is missing or a step before the last is not a container; callers must
// check it.
DisplayObject* SportsTavlo::find(const std::string& path) const {
    DisplayObject* at = root.get();
    std::size_t start = 0;
    while (at && start <= path.size()) {
        std::size_t end = path.find('/', start);
        std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto* container = dynamic_cast<Container*>(at);
        at = container ? container->getChildByName(name) : nullptr;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return at;
}

}  // namespace tavlo
