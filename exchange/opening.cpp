#include "exchange/opening.h"

#include "app/sports_tavlo.h"
#include "platform/content/content.h"
#include "platform/files/files.h"

namespace tavlo {

namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The sport part of a shared file: a whole number, 0 when it is no number.
// A final line break from an editor is no part of it.
int sport_of(const std::vector<std::string_view>& parts) {
    return parts.size() < 4 ? 0 : read_integer(parts[3]).value_or(0);
}

}  // namespace

int shared_file_sport(std::string_view text) { return sport_of(split_views(text, '*')); }

SharedFile check_shared_file(std::string_view text, int sport) {
    const std::vector<std::string_view> parts = split_views(text, '*');
    const int file_sport = sport_of(parts);
    if (file_sport == sport && parts.size() == 4 && pylon_pairs(parts[2]) <= PlayString::max_pylons)
        return SharedFile::Load;
    if (file_sport != sport && parts.size() > 2) return SharedFile::IncorrectSport;
    return SharedFile::Incompatible;
}

Opening::Opening(SportsTavlo& app) : read_content(readContent), app(app) {}

void Opening::onInvoke(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return;
    if (must_wait()) {
        waiting_.push_back(arguments.front());
        return;
    }
    examine(arguments.front());
}

// A recording stops with its play: loading another would leave the screen in recording for good.
bool Opening::must_wait() const { return !ready_ || app.video_recording.running(); }

void Opening::start_up_done() {
    ready_ = true;
    take_waiting();
}

void Opening::take_waiting() {
    if (must_wait()) return;
    std::vector<std::string> waiting;
    waiting.swap(waiting_);
    for (const auto& argument : waiting) examine(argument);
}

std::string Opening::name_from(const std::string& argument) {
    const std::size_t slash = argument.rfind('/');
    std::string name = slash == std::string::npos ? argument : argument.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t at = name.find("%20"); at != std::string::npos; at = name.find("%20", at + 1))
        name.replace(at, 3, " ");
    return name;
}

void Opening::examine(const std::string& argument) {
    app.contentUri = argument;
    if (contains(argument, "content:")) {
        if (contains(argument, ".db")) {
            app.dialogs.toast(app.ui.get("copy_error"));
            return;
        }
        app.current_animation_name = name_from(argument);
        handle_external_list(read_content(argument));
        return;
    }
    if (contains(argument, ".db")) {
        app.db_transfer.offer_import(argument);
        return;
    }
    app.current_animation_name = name_from(argument);
    // The desktop hands files over as "file:" URLs too; those are read as the paths they name.
    const std::string path = argument.rfind("file:", 0) == 0 ? localFilePath(argument) : argument;
    const std::uint64_t read = ++fs_ani;
    std::weak_ptr<bool> alive = alive_;
    readOutsideFile(path, [this, alive, read](std::optional<Bytes> bytes, OutsideFile outcome) {
        if (alive.expired()) return;
        // A folder, FIFO, device or oversized file is no shared file; a failed read shows nothing.
        if (outcome == OutsideFile::Refused) onFileComplete(read, std::string());
        else if (bytes) onFileComplete(read, std::string(bytes->begin(), bytes->end()));
    });
}

void Opening::onFileComplete(std::uint64_t read, const std::string& text) {
    if (read != fs_ani) return;  // a newer invocation took over
    fs_ani = 0;
    handle_external_list(text);
}

void Opening::handle_external_list(const std::string& text) {
    app.keyframes.cancel_doodle();
    app.erasing.clear_layers_new();
    app.toolbar.add_main_menu();
    const SharedFile check = check_shared_file(text, app.sport);
    if (check == SharedFile::Load) {
        app.play_string.load(text);
        app.dialogs.toast(app.ui.get("play_loaded_text"));
        if (app.current_animation_array.size() == 1) {
            // A formation: its board stays, and the next keyframe added is keyframe 1.
            app.current_animation_array.clear();
            app.ani_doodle_array.clear();
            app.total_keyframes = 0;
            app.keyframe_tracker = 0;
            for (const char* counter : {"tab_sub/tabs/play_sub/total", "tab_sub/tabs/play_sub/current"})
                if (auto* field = dynamic_cast<TextField*>(app.find(counter))) field->setText("0");
        }
    } else if (check == SharedFile::IncorrectSport) {
        app.dialogs.toast(app.ui.get("incorrect_sport_text"));
    } else {
        app.dialogs.toast(app.ui.get("file_incompatible"));
    }
}

}  // namespace tavlo
