#pragma once
// The main object: created once at launch, it owns the screen tree, every field
// that several topics share, the services and the topic objects that hold the
// operations. Topics reach each other and the shared fields through it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sport_config.h"
#include "app/ui_text.h"
#include "platform/dialogs/dialogs.h"
#include "platform/display/display.h"
#include "platform/loop/loop.h"
#include "platform/permissions/permissions.h"
#include "platform/share/share.h"
#include "platform/sql/sql.h"
#include "platform/tween/tween.h"
#include "platform/video/video.h"

#include "animation/keyframes.h"
#include "animation/playback.h"
#include "animation/play_string.h"
#include "animation/plays.h"
#include "animation/plays_db.h"
#include "app/menus.h"
#include "app/exit.h"
#include "app/router.h"
#include "app/settings.h"
#include "app/toolbar.h"
#include "board/letters.h"
#include "board/lineups.h"
#include "board/pieces.h"
#include "board/touch.h"
#include "board/views.h"
#include "drawing/strokes.h"
#include "drawing/erasing.h"
#include "drawing/labels.h"
#include "exchange/board_images.h"
#include "exchange/coach_plan.h"
#include "exchange/db_transfer.h"
#include "exchange/opening.h"
#include "exchange/sharing.h"
#include "exchange/video_recording.h"
#include "formations/formations_db.h"
#include "formations/positions.h"
#include "lang/languages.h"

namespace tavlo {

class Device;

// What the platform hands the main object: the real ones in the program,
// doubles in tests.
struct Services {
    Loop& loop;
    Stage& stage;
    Dialogs& dialogs;
    Device& device;
    Permissions& permissions;
    Share& share;
    VideoEncoder& encoder;
};

class SportsTavlo {
public:
    explicit SportsTavlo(Services services, int sport = build_sport);
    ~SportsTavlo();
    SportsTavlo(const SportsTavlo&) = delete;
    SportsTavlo& operator=(const SportsTavlo&) = delete;

    // The main object's own display object; adding it to the stage starts the app.
    std::shared_ptr<Container> root;

    // Services.
    Loop& loop;
    Stage& stage;
    Dialogs& dialogs;
    Device& device;
    Permissions& permissions;
    Share& share;
    VideoEncoder& myEncoder;
    Tweens tweens;

    // The four stage instances and the named children several topics use.
    Container* color1 = nullptr;
    Container* tab_sub = nullptr;
    Clip* hcsettings_mc = nullptr;
    Container* myPlay = nullptr;
    Container* myPlayers = nullptr;
    Container* myTavlo = nullptr;
    Container* myText = nullptr;
    Container* aniTavlo = nullptr;
    // A named descendant by its path, "tab_sub/tabs/play_sub/scale_up"; nullptr when missing.
    DisplayObject* find(const std::string& path) const;
    // The "Error" alert for something that could not be written; `text_key` names
    // the message in the UI text table.
    void show_write_failure(const char* text_key);
    // The sport's folder in the documents folder, where every export goes.
    std::string sport_folder() const;
    // The sport's own folder in the storage folder: its databases and settings,
    // which no other sport's build sees. Created when missing.
    static std::string storage_folder(int sport);
    std::string storage_folder() const { return storage_folder(sport); }
    // An export's path there: the typed name made a plain file name, `fallback`
    // when nothing of it is left, then the extension (".jpg").
    std::string export_path(const std::string& typed, const std::string& fallback,
                            const std::string& extension) const;

    // Build and configuration.
    const int sport;
    std::string create_sport_folder;
    int num_players = 0;

    // Options of the settings record.
    bool isvibration = true;
    bool isrotate = true;
    bool isfullscreen = false;
    bool istransform = false;
    bool isdrawmove = false;
    bool isdrawtext = false;
    bool recordAudio = false;
    bool isNote = false;
    bool iscoverage = false;
    bool isplaylines = true;
    bool istriangle = false;
    bool issnap = false;
    bool isfbrotate = false;
    std::string mylang = "en";
    int selected_area = 0;
    std::string team1_color_text = "Blue";
    std::string team2_color_text = "Red";

    // Tools and modes.
    int current_tool_menu = 0;
    bool hc_on = false;  // the options menu is open or opening
    bool transition_on = false, play_on = false, text_on = false, doodle_on = false;
    bool isnotswipe = true;
    bool land_scape = false;
    std::map<int, DisplayObject*> obj_array;  // by touch id
    bool isrename = false;
    DisplayObject* current_object_target = nullptr;

    // Pieces and letters.
    int scale_num = 10;
    bool ball1 = false, ball2 = false, ball3 = false, ball4 = false, ball5 = false;
    bool ref1 = false, ref2 = false, ref3 = false;
    std::vector<DisplayObject*> pylonArray;  // oldest first; slots 64 on
    int pylon_size = 0;
    int cuurent_Team1Col = 1;
    std::string temporary_color;
    bool libero_on = false;
    TextFormat single_char;
    double singlechar_text_offset = -25;
    TextFormat double_char;
    double doublechar_text_offset = -16.9;

    // Drawing and labels.
    int current_line = 3;
    std::uint32_t current_color = 0x000000;
    double prevX = 1000, prevY = 1000;
    std::vector<DisplayObject*> shapeArray;
    int size = 0;
    TextFormat format;
    int text_size = 0;
    bool ispng = false;

    // Keyframes and playback.
    std::vector<std::string> current_animation_array;
    std::vector<std::string> ani_doodle_array;
    int total_keyframes = 0;
    int keyframe_tracker = 0;
    int current_keyframe = 0;
    double transition_delay = 1;
    bool has_played = false, ispause = false;
    bool isrecord = false;

    // Saved lists and texts passed between topics.
    std::vector<std::string> formation_array, formation_name_array;
    std::vector<std::int64_t> formation_arrayID;
    std::vector<std::string> animation_array, animation_name_array;
    std::vector<std::int64_t> animation_arrayID;
    std::string current_positions_string;
    std::string current_animation_string;
    std::string ani_doodle_string;
    std::string current_animation_name;
    std::string animation_string;
    std::string global_text_input;
    int newE = 0, handle_share_num = 0;
    std::vector<std::string> getfiles;
    std::vector<std::string> imgArrayList;
    // The coach plan under way: the chosen image names, their count and the notes typed.
    std::vector<std::string> selectedArray, noteArray;
    int PDFcount = 0;
    std::string contentUri;

    // The UI text table, read by key when a dialog, toast or row is built.
    UiText ui;

    // Databases in the storage directory.
    SqlConnection conn2;  // formations
    SqlConnection conn3;  // plays
    std::string dbFile2, dbFile3, dbFile4;

    // Topics.
    Pieces pieces;
    Lineups lineups;
    Touch touch;
    Letters letters;
    Views views;
    Toolbar toolbar;
    Settings settings;
    Router router;
    Exit exit;
    Menus menus{*this};
    PlaysCommands plays{*this};
    Keyframes keyframes{*this};
    Playback playback{*this};
    PlayString play_string{*this};
    Positions positions{*this};
    Erasing erasing{*this};
    Labels labels{*this};
    BoardImages board_images{*this};
    CoachPlan coach_plan{*this};
    Sharing sharing{*this};
    DbTransfer db_transfer{*this};
    VideoRecording video_recording{*this};
    Opening opening;
    FormationsDb formations_db;
    PlaysDb plays_db;
    Strokes strokes;
    Languages languages;

    // Start-up.
    void init(Event& e);
    void startPermission();
    void initPermissions();
    void authorisationChangedHandler(const PermissionChange& change);
    void createFolders();
    void initApp();
    void show_confirm_exit();
    void clear_current_image_confirm() { show_confirm_exit(); }

    // Layout values, computed once by initApp.
    double button_scale = 1;
    bool is_hd = false;
    double toolbar_unit = 0;  // w: the scaled width of marker_select

    // The permissions the app asks for where the platform has runtime permissions.
    static const std::vector<std::string>& permission_names();

private:
    std::uint64_t permissionListener_ = 0;
};

// The button scale of the layout from the screen's density (dots per inch) and
// resolution in pixels; sets *hd to whether the screen counts as HD.
double layout_button_scale(double dpi, int width, int height, bool* hd = nullptr);

}  // namespace tavlo
