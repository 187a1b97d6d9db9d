#include "tests/fuzz/fuzz_board.h"

#include <QApplication>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "platform/files/files.h"
#include "platform/image/image.h"

namespace tavlo::fuzz {

namespace {

// Small, so that the one paint per input is cheap; the board scales to it.
constexpr double stage_width = 120, stage_height = 200;

// The main object's own state that an input can change, put back by assignment
// once the operations below have put back what these values stand for on screen.
#define TAVLO_FUZZ_FIELDS(X)                                                                                       \
    X(num_players) X(isvibration) X(isrotate) X(isfullscreen) X(istransform) X(isdrawmove) X(isdrawtext)           \
    X(recordAudio) X(isNote) X(iscoverage) X(isplaylines) X(istriangle) X(issnap) X(isfbrotate) X(mylang)         \
    X(selected_area) X(team1_color_text) X(team2_color_text) X(current_tool_menu) X(hc_on) X(transition_on)       \
    X(play_on) X(text_on) X(doodle_on) X(isnotswipe) X(land_scape) X(isrename) X(scale_num) X(ball1) X(ball2)     \
    X(ball3) X(ball4) X(ball5) X(ref1) X(ref2) X(ref3) X(pylon_size) X(cuurent_Team1Col) X(temporary_color)       \
    X(libero_on) X(current_line) X(current_color) X(prevX) X(prevY) X(size) X(text_size) X(ispng)                 \
    X(current_animation_array) X(ani_doodle_array) X(total_keyframes) X(keyframe_tracker) X(current_keyframe)     \
    X(transition_delay) X(has_played) X(ispause) X(isrecord) X(formation_array) X(formation_name_array)           \
    X(formation_arrayID) X(animation_array) X(animation_name_array) X(animation_arrayID)                          \
    X(current_positions_string) X(current_animation_string) X(ani_doodle_string) X(current_animation_name)        \
    X(animation_string) X(global_text_input) X(newE) X(handle_share_num) X(getfiles) X(imgArrayList)              \
    X(selectedArray) X(noteArray) X(PDFcount) X(contentUri)

struct Fields {
#define TAVLO_FIELD(f) decltype(SportsTavlo::f) f;
    TAVLO_FUZZ_FIELDS(TAVLO_FIELD)
#undef TAVLO_FIELD
};

// What board() puts back on each display object of the first state.
struct Kept {
    std::shared_ptr<DisplayObject> object;
    TextField* field;  // the object, when it is a text field
    double x, y, scaleX, scaleY, rotation, alpha;
    bool visible, mouseEnabled;
    Tint tint;
    std::string text;  // of a text field, and its format
    TextFormat format;
    std::vector<DisplayPtr> children;  // of a container
};

struct Board {
    std::unique_ptr<AppHarness> h;
    Fields fields;
    std::vector<Kept> kept;
    std::string custom_background, rotate_orientation;
    std::string device_orientation;
    bool device_auto_orients = true;
    AspectRatio device_aspect = AspectRatio::Any;
    // Files of the documents and storage folders, by path inside them.
    std::map<std::string, Bytes> files;
    std::uint64_t state = 0;  // what every input starts from, as a hash
    bool used = false;
};

std::map<int, Board>& boards() {
    static auto* all = new std::map<int, Board>;
    return *all;
}

std::size_t inputs = 0, remade = 0;

// --- the state -------------------------------------------------------------------

// The state is compared as a hash of its values; as text only to say what differs.
struct State {
    bool readable = false;
    std::string text;
    std::uint64_t hash = 0x9E3779B97F4A7C15u;

    void mix(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        while (size > 0) {
            std::uint64_t word = 0;
            const std::size_t n = size < 8 ? size : 8;
            std::memcpy(&word, bytes, n);
            hash = (hash ^ word ^ (std::uint64_t(n) << 60)) * 0xFF51AFD7ED558CCDu;
            hash ^= hash >> 32;
            bytes += n;
            size -= n;
        }
    }
    State& operator+=(std::string_view v) {
        if (readable) text += v;
        else mix(v.data(), v.size());
        return *this;
    }
};

void put(State& out, double v) {
    if (!out.readable) return out.mix(&v, sizeof v);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g ", v);
    out += buffer;
}
void put(State& out, int v) { put(out, static_cast<double>(v)); }
void put(State& out, bool v) { out += v ? "T " : "F "; }
void put(State& out, std::uint32_t v) { put(out, static_cast<double>(v)); }
void put(State& out, std::int64_t v) { put(out, static_cast<double>(v)); }
void put(State& out, const std::string& v) {
    put(out, static_cast<double>(v.size()));
    out += v;
}
template <class T>
void put(State& out, const std::vector<T>& v) {
    out += "[";
    for (const T& e : v) put(out, e);
    out += "] ";
}

// A bitmap by its size and a grid of its pixels.
void put_image(State& out, const Image& image) {
    if (image.isNull()) return out += "null ", void();
    put(out, image.width());
    put(out, image.height());
    for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
            put(out, image.pixel(gx * image.width() / 8, gy * image.height() / 8));
}

void describe(State& out, const DisplayObject& o, int depth) {
    // By the exact type: a dynamic_cast per kind would cost more than the rest.
    const std::type_info& type = typeid(o);
    put(out, depth);
    out += type.name();
    put(out, o.name());
    for (double v : {o.x(), o.y(), o.scaleX(), o.scaleY(), o.rotation(), o.alpha(), o.tint().amount}) put(out, v);
    put(out, o.visible());
    put(out, o.mouseEnabled());
    put(out, o.tint().rgb);
    const Container* c = nullptr;
    if (&type == &typeid(TextField)) {
        const auto& t = static_cast<const TextField&>(o);
        put(out, t.text());
        put(out, t.format().color);
        put(out, t.format().size);
    } else if (&type == &typeid(Bitmap)) {
        put_image(out, static_cast<const Bitmap&>(o).image());
    } else if (&type == &typeid(Shape)) {
        put(out, static_cast<int>(static_cast<const Shape&>(o).graphics().commands().size()));
    } else if (&type == &typeid(Vector)) {
        put(out, static_cast<const Vector&>(o).resource());
    } else if (&type == &typeid(Clip)) {
        const auto& clip = static_cast<const Clip&>(o);
        put(out, clip.currentFrame());
        put(out, clip.isPlaying());
        c = &clip;
    } else if (&type != &typeid(DisplayObject)) {
        c = o.asContainer();
    }
    if (out.readable) out += "\n";
    if (c) {
        put(out, c->mouseChildren());
        put(out, c->numChildren());
        for (const auto& child : c->children()) describe(out, *child, depth + 1);
    }
}

// A file's bytes, read again only when its size or time has changed.
const Bytes& bytes_of(const std::string& path, const struct stat& info) {
    struct Seen {
        off_t size = -1;
        timespec time{};
        Bytes bytes;
    };
    static std::map<std::string, Seen> seen;
    Seen& s = seen[path];
    if (s.size != info.st_size || s.time.tv_sec != info.st_mtim.tv_sec || s.time.tv_nsec != info.st_mtim.tv_nsec) {
        s.bytes = readBytesNow(path).value_or(Bytes{});
        s.size = info.st_size;
        s.time = info.st_mtim;
    }
    return s.bytes;
}

// Straight from the system: the program's own listing costs more than the
// rest of putting a board back.
void list_files(const std::string& root, const std::string& inside, std::map<std::string, Bytes>& out) {
    const std::string folder = inside.empty() ? root : root + "/" + inside;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        if (fstatat(dirfd(dir), e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::string path = inside.empty() ? name : inside + "/" + name;
        if (S_ISDIR(info.st_mode)) {
            out[path + "/"];
            list_files(root, path, out);
        } else {
            out[path] = bytes_of(folder + "/" + name, info);
        }
    }
    closedir(dir);
}

std::map<std::string, Bytes> all_files() {
    std::map<std::string, Bytes> files;
    std::map<std::string, Bytes> documents, data;
    list_files(documentsDirectory(), "", documents);
    list_files(dataDirectory(), "", data);
    for (auto& [path, bytes] : documents) files["documents/" + path] = std::move(bytes);
    for (auto& [path, bytes] : data) files["data/" + path] = std::move(bytes);
    return files;
}

bool is_store(const std::string& path) { return path.size() > 6 && path.compare(path.size() - 6, 6, ".store") == 0; }
bool is_database(const std::string& path) { return path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0; }

State state_of(AppHarness& h, const std::map<std::string, Bytes>& files, bool readable = false) {
    SportsTavlo& app = *h.app;
    State out;
    out.readable = readable;
    describe(out, *h.stage, 0);
#define TAVLO_FIELD(f) put(out, app.f);
    TAVLO_FUZZ_FIELDS(TAVLO_FIELD)
#undef TAVLO_FIELD
    out += "\n";
    put(out, static_cast<int>(app.pylonArray.size()));
    put(out, static_cast<int>(app.shapeArray.size()));
    put(out, static_cast<int>(app.obj_array.size()));
    put(out, app.current_object_target != nullptr);
    put(out, app.settings.record());
    put(out, app.settings.saved().value_or("(none)"));
    for (const char* key : {"play_loaded_text", "answer_ok", "options_text", "file_incompatible"})
        put(out, app.ui.get(key));
    put(out, h.device.orientation());
    put(out, h.device.autoOrients());
    put(out, static_cast<int>(h.device.aspectRatio()));
    put(out, h.device.isFullScreen());
    put(out, h.device.statusBarColor());
    put(out, h.device.hasAccelerometerListener());
    put(out, app.tweens.count());
    put(out, h.tweens.count());
    out += "\n";
    // The store's file holds what the record shows above and keys no reader
    // asks for; every other file byte by byte.
    for (const auto& [path, bytes] : files) {
        out += path + " ";
        if (!is_store(path)) put(out, static_cast<std::int64_t>(std::hash<std::string>{}(std::string(bytes.begin(), bytes.end()))));
        out += "\n";
    }
    return out;
}

// --- making and putting back ----------------------------------------------------------

// Each board has its own folders; the variables name those of the board in use,
// and its loop is the one that shared workers (files, pictures) report to, so
// that its drain waits for its own background work.
void use_board(AppHarness& h) {
    setenv("TAVLO_DOCUMENTS_DIR", h.dirs.documents().c_str(), 1);
    setenv("TAVLO_DATA_DIR", h.dirs.data().c_str(), 1);
    h.loop.makeCurrent();
}

void keep_tree(DisplayObject& o, std::vector<Kept>& kept) {
    auto* t = dynamic_cast<TextField*>(&o);
    auto* c = o.asContainer();
    kept.push_back({o.ptr(), t, o.x(), o.y(), o.scaleX(), o.scaleY(), o.rotation(), o.alpha(), o.visible(),
                    o.mouseEnabled(), o.tint(), t ? t->text() : std::string(), t ? t->format() : TextFormat{},
                    c ? c->children() : std::vector<DisplayPtr>{}});
    if (c)
        for (const auto& child : c->children()) keep_tree(*child, kept);
}

void make(int sport, Board& b) {
    b.h.reset();  // the old board and its folders go first
    b.h = std::make_unique<AppHarness>(sport, stage_width, stage_height);
    AppHarness& h = *b.h;
    use_board(h);
    h.start();
    // Few frames per second: every tween still ends, in far fewer steps.
    h.loop.setFrameRate(2);
    h.drain();
    h.advance(2);
    // The record as the next save would write it (start-up saved it before
    // Rotation was applied), so that putting back can write it again.
    h.app->settings.updateFile();
    h.drain();
    h.dialogs.clear();
    h.device.clearRecord();
    SportsTavlo& app = *h.app;
#define TAVLO_FIELD(f) b.fields.f = app.f;
    TAVLO_FUZZ_FIELDS(TAVLO_FIELD)
#undef TAVLO_FIELD
    b.kept.clear();
    keep_tree(*h.stage, b.kept);
    b.custom_background = app.settings.custom_background;
    b.rotate_orientation = app.settings.rotate_orientation;
    b.device_orientation = h.device.orientation();
    b.device_auto_orients = h.device.autoOrients();
    b.device_aspect = h.device.aspectRatio();
    b.files = all_files();
    b.state = state_of(h, b.files).hash;
}

// A path of all_files() as a path on disk.
std::string real_path(const std::string& path) {
    return path.rfind("documents/", 0) == 0 ? joinPath(documentsDirectory(), path.substr(10))
                                            : joinPath(dataDirectory(), path.substr(5));
}

// Puts a database of the storage folder back through the program's own import.
void import_back(AppHarness& h, const Bytes& bytes, bool plays) {
    SportsTavlo& app = *h.app;
    const std::string folder = joinPath(documentsDirectory(), app.create_sport_folder);
    createFolder(folder);
    const std::string copy = joinPath(folder, "first state.db");
    if (!writeBytesNow(copy, bytes)) return;
    app.db_transfer.offer_import(copy);
    h.dialogs.answer(101, plays ? "0" : "1");
    h.drain();
    if (h.dialogs.isOpen(106)) h.dialogs.answer(106, "1");
    h.drain();
    removeFile(copy);
}

void put_back(Board& b) {
    AppHarness& h = *b.h;
    SportsTavlo& app = *h.app;
    const Fields& f = b.fields;
    h.drain();
    app.playback.stop();
    if (app.tweens.count() > 0 || h.tweens.count() > 0) {
        h.advance(2);
        for (const Kept& k : b.kept) app.tweens.killTweensOf(*k.object);
    }
    h.drain();

    // Files: the databases through the import, the rest as they were.
    const std::map<std::string, Bytes> files = all_files();
    for (const auto& [path, bytes] : files) {
        const auto first = b.files.find(path);
        if (first == b.files.end() && path.back() != '/') removeFile(real_path(path));
    }
    for (const auto& [path, bytes] : b.files) {
        if (path.back() == '/' || is_store(path)) continue;
        const auto now = files.find(path);
        if (now != files.end() && now->second == bytes) continue;
        if (is_database(path) && path.rfind("data/", 0) == 0)
            import_back(h, bytes, path.find(PlaysDb::file_name) != std::string::npos);
        else
            writeBytesNow(real_path(path), bytes);
    }

    // What the operations show on screen.
    app.keyframes.cancel_doodle();
    app.erasing.clear_layers_new();
    if (app.aniTavlo)
        while (app.aniTavlo->numChildren() > 0) app.aniTavlo->removeChildAt(0);
    if (!app.pylonArray.empty()) app.pieces.clear_all_pylons();
    if (app.mylang != f.mylang) app.languages.set_langugage(f.mylang);
    if (app.selected_area != f.selected_area || app.settings.custom_background != b.custom_background)
        app.views.slide_play_area_file(f.selected_area, b.custom_background);
    if (app.num_players != f.num_players) app.pieces.change_num_players_from_file(f.num_players);
    if (app.team1_color_text != f.team1_color_text) app.letters.handle_team_color_file(0, f.team1_color_text);
    if (app.team2_color_text != f.team2_color_text) app.letters.handle_team_color_file(1, f.team2_color_text);
    const bool triangles = app.istriangle != f.istriangle, lines = app.isplaylines != f.isplaylines,
               coverage = app.iscoverage != f.iscoverage;
#define TAVLO_FIELD(name) app.name = f.name;
    TAVLO_FUZZ_FIELDS(TAVLO_FIELD)
#undef TAVLO_FIELD
    if (triangles) app.letters.change_triangles();
    if (lines) app.letters.change_playlines();
    if (coverage) app.letters.change_coverage();
    app.settings.custom_background = b.custom_background;
    app.settings.change_rotate();
    app.settings.change_fullscreen();
    app.settings.rotate_orientation = b.rotate_orientation;
    h.drain();
    if (app.tweens.count() > 0) {
        h.advance(2);
        h.drain();
    }

    // Then every display object of the first state as it was: a letter image
    // drawn since goes for the first one, which is drawn anew when it is needed.
    for (const Kept& k : b.kept) {
        Container* c = k.object->asContainer();
        if (!c || c->numChildren() != static_cast<int>(k.children.size())) continue;
        for (int i = 0; i < c->numChildren(); ++i)
            if (c->getChildAt(i) != k.children[i].get()) {
                c->removeChildAt(i);
                c->addChildAt(k.children[i], i);
            }
    }
    for (const Kept& k : b.kept) {
        DisplayObject& o = *k.object;
        if (o.x() != k.x) o.setX(k.x);
        if (o.y() != k.y) o.setY(k.y);
        if (o.scaleX() != k.scaleX) o.setScaleX(k.scaleX);
        if (o.scaleY() != k.scaleY) o.setScaleY(k.scaleY);
        if (o.rotation() != k.rotation) o.setRotation(k.rotation);
        if (o.alpha() != k.alpha) o.setAlpha(k.alpha);
        if (o.visible() != k.visible) o.setVisible(k.visible);
        if (o.mouseEnabled() != k.mouseEnabled) o.setMouseEnabled(k.mouseEnabled);
        if (!(o.tint() == k.tint)) o.setTint(k.tint);
        if (TextField* t = k.field) {
            if (t->text() != k.text) t->setText(k.text);
            if (!(t->format() == k.format)) t->setFormat(k.format);
        }
    }
    app.obj_array.clear();
    app.current_object_target = nullptr;
    app.shapeArray.clear();
    app.settings.updateFile();
    h.device.setAutoOrients(b.device_auto_orients);
    if (h.device.aspectRatio() != b.device_aspect) h.device.setAspectRatio(b.device_aspect);
    if (h.device.orientation() != b.device_orientation) h.device.setOrientation(b.device_orientation);
    h.drain();
    h.dialogs.clear();
    h.device.clearRecord();
}

}  // namespace

AppHarness& board(int sport) {
    Board& b = boards()[sport];
    ++inputs;
    if (b.h) use_board(*b.h);
    if (!b.h) {
        make(sport, b);
        // Registered after the first board, so that the boards (and their
        // temporary folders) go before anything they were built on.
        static const bool cleanup = std::atexit([] {
            boards().clear();
            if (remade > 0 && std::getenv("TAVLO_FUZZ_RESETS"))
                std::fprintf(stderr, "fuzz boards: %zu of %zu made anew\n", remade, inputs);
        }) == 0;
        (void)cleanup;
    } else if (b.used) {
        put_back(b);
        if (state_of(*b.h, all_files()).hash != b.state) {
            if (std::getenv("TAVLO_FUZZ_RESETS")) {
                const std::string now = state_of(*b.h, all_files(), true).text;
                make(sport, b);
                const std::string first = state_of(*b.h, all_files(), true).text;
                std::size_t at = 0;
                while (at < now.size() && at < first.size() && now[at] == first[at]) ++at;
                const std::size_t line = first.rfind('\n', at) + 1;
                std::fprintf(stderr, "fuzz board %d made anew; first state:\n  %s\nnow:\n  %s\n", sport,
                             first.substr(line, first.find('\n', at) - line).c_str(),
                             now.substr(line, now.find('\n', at) - line).c_str());
            }
            ++remade;
            make(sport, b);
        }
    }
    b.used = true;
    return *b.h;
}

namespace {

void check_finite(const DisplayObject& object) {
    for (double v : {object.x(), object.y(), object.scaleX(), object.scaleY(), object.rotation(), object.alpha()})
        if (!std::isfinite(v)) __builtin_trap();
    if (const Container* c = object.asContainer())
        for (const auto& child : c->children()) check_finite(*child);
}

}  // namespace

void settle(AppHarness& h, double seconds) {
    h.drain();
    h.advance(seconds);
    h.drain();
    check_finite(*h.stage);
}

void paint(AppHarness& h) {
    h.snapshot();
    // With TAVLO_FUZZ_TRACE set, the state the input left, as a hash: an input
    // run alone and the same input run among others print the same.
    if (!std::getenv("TAVLO_FUZZ_TRACE")) return;
    // Without the board's folders, which each process names anew.
    std::string state = state_of(h, all_files(), true).text;
    for (const std::string& folder : {h.dirs.documents(), h.dirs.data()})
        for (std::size_t at = state.find(folder); at != std::string::npos; at = state.find(folder, at))
            state.erase(at, folder.size());
    std::fprintf(stderr, "fuzz board %d after the input: %016zx\n", h.sport, std::hash<std::string>{}(state));
}

int start(int* argc, char*** argv, std::initializer_list<int> sports) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(*argc, *argv);  // lives as long as the process
    for (int sport : sports) {
        board(sport);
        boards()[sport].used = false;
    }
    inputs = 0;
    return 0;
}

}  // namespace tavlo::fuzz

