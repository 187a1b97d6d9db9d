#pragma once
// Files and addresses handed to the app by other programs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class SportsTavlo;

// What a shared file's text comes to, before anything of it reaches the board:
// loaded (four "*"-separated parts, the build's sport and at most the pylon
// cap), refused as another sport's, or refused as not compatible.
enum class SharedFile { Load, IncorrectSport, Incompatible };
SharedFile check_shared_file(std::string_view text, int sport);
// The sport a shared file names in its fourth part: 0 when it names none.
int shared_file_sport(std::string_view text);

class Opening {
public:
    explicit Opening(SportsTavlo& app);

    // An invocation: its first argument is examined; none is ignored. Until
    // start-up has laid out the board, and while a video recording holds the
    // screen, invocations wait.
    void onInvoke(const std::vector<std::string>& arguments);
    void onInvoke(const std::string& argument) { onInvoke(std::vector<std::string>{argument}); }
    // Start-up has finished: waiting invocations run, in order.
    void start_up_done();
    // Waiting invocations run, in order, unless they must still wait.
    void take_waiting();

    // Checks a shared file's text and loads it onto the board.
    void handle_external_list(const std::string& text);
    // The play name an argument gives: its last segment up to the first ".",
    // with every "%20" made a blank.
    static std::string name_from(const std::string& argument);

    // Reads the whole text behind a content address; the platform's reader
    // unless a test puts another here.
    std::function<std::string(const std::string&)> read_content;

private:
    void examine(const std::string& argument);
    bool must_wait() const;
    void onFileComplete(std::uint64_t read, const std::string& text);

    SportsTavlo& app;
    bool ready_ = false;
    std::vector<std::string> waiting_;
    // The running read of a path; a newer invocation's read replaces it.
    std::uint64_t fs_ani = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavlo
