#pragma once
// What other programs hand to this one: the files and addresses named on its
// command line, and those a later launch of the program hands to the running
// one over a local socket, so that a user and storage folder have one window.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

// "--help" or "--version" among the raw arguments (program name left out):
// the text to print on standard output before ending; nothing otherwise.
std::optional<std::string> informationRequest(const std::vector<std::string>& arguments,
                                              const std::string& version);

struct CommandLine {
    // Absolute paths of existing files and "file:" addresses, in their order.
    std::vector<std::string> targets;
    // One line for standard error per argument that is neither.
    std::vector<std::string> ignored;
};
// Sorts the arguments left after the toolkit took its own options. Relative
// paths are made absolute against the current folder.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// What a later launch may hand over: an absolute path or a "file:" address of
// bounded length; any byte but zero, as file names may hold tabs, line breaks
// and bytes that are not UTF-8. Anything else is dropped.
bool acceptableTarget(const std::string& target);

// The socket that the program listens on, one per user, storage folder and
// sport: in the user's runtime folder (XDG_RUNTIME_DIR), or in the temporary
// folder, with the user's id in its name, when that path would be too long.
std::string invokeChannelName(int sport);

class InvokeChannel {
public:
    explicit InvokeChannel(std::string name);
    ~InvokeChannel();
    InvokeChannel(const InvokeChannel&) = delete;
    InvokeChannel& operator=(const InvokeChannel&) = delete;

    // Hands the targets to the program listening on the channel and returns
    // true once it has them. Otherwise this process becomes that program: a
    // socket left by one that died is taken over, the channel listens, and
    // false is returned (also when listening fails: the program runs alone).
    bool handOverOrListen(const std::vector<std::string>& targets);

    // Runs on the UI thread for each later launch, with its acceptable targets
    // (possibly none: a launch without files only brings the window forward).
    std::function<void(const std::vector<std::string>&)> onTargets;

    // Most bytes one launch may send; a longer message is dropped whole.
    static constexpr std::size_t maxMessage = 64 * 1024;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavlo
