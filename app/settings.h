#pragma once
// The settings record, the options dialog, rotation and full screen.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/display/display.h"
#include "platform/store/store.h"

namespace tavlo {

class SportsTavlo;

class Settings {
public:
    // Where the record lives, and its size.
    static constexpr const char* store_name = "application-name";
    static constexpr const char* record_key = "savedValue";
    static constexpr std::size_t field_count = 24;

    explicit Settings(SportsTavlo& app);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Rewrites the record from the state; `file_name` is a custom background
    // that has just been shown. Does nothing until getValue has opened the
    // store, so an early save cannot replace the record of the last run.
    void updateFile(const std::optional<std::string>& file_name = std::nullopt);
    // Start-up: reads the record into the state, then applies its effects.
    void getValue();

    void open_options_dialog();
    // One tick per row, in the order the dialog lists them.
    void multiSelect_closedHandler(int button, const std::vector<bool>& ticks);

    void change_rotate();
    // Places the right-edge items at the stage's width, and fits the board to
    // a stage whose size changed since its last fit (turned with the stage's
    // shape while Rotation is on), except while a video holds the layout.
    void onAccelUpdate(const AccelerometerReading& reading);
    // The board was laid out for the stage as it is now.
    void board_fitted();
    void change_fullscreen();

    // The record as updateFile would write it now.
    std::string record(const std::optional<std::string>& file_name = std::nullopt) const;
    // The stored record; nothing before getValue or when none was ever saved.
    std::optional<std::string> saved() const;

    // The custom background last shown or read back (field 17 while the
    // field variant is 3).
    std::string custom_background;
    // The stage orientation at the last change_rotate (field 5).
    std::string rotate_orientation = "null";

private:
    // The board at the fit of the stage's short side (a stage of `width` by
    // `height`, toolbar buttons `w` wide): turned to landscape or portrait when
    // Rotation is on, keeping its turn when it is off.
    void fit_board(bool landscape, double width, double height, double w);

    SportsTavlo& app;
    double fitted_width_ = 0, fitted_height_ = 0;
    std::unique_ptr<Store> store_;
    bool failure_told_ = false;  // the coach knows the record is not on the disk
    // Dialog answers are posted; one that arrives after this object is gone is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The fields of a stored record. Only field 17 (a file name) can hold ",":
// a record with more than 24 fields gives the surplus back to field 17.
std::vector<std::string> settings_fields(const std::string& record);

}  // namespace tavlo
