// The command line and the channel between launches: which arguments become
// targets, what a later launch may hand over, the socket's name, and the
// channel itself in one process: handing over, a stale socket taken over, and
// messages that are too long, cut short or not paths.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <cstring>

#include "platform/files/files.h"
#include "platform/invoke/invoke.h"
#include "tests/support/temp_dirs.h"

using namespace tavlo;

namespace {

using Targets = std::vector<std::string>;

TEST(CommandLine, FilesBecomeAbsolutePathsAddressesStayAndTheRestIsIgnoredWithALineEach) {
    TempDirs dirs;
    const std::string folder = documentsDirectory();
    ASSERT_TRUE(writeBytesNow(joinPath(folder, "play one.txt"), Bytes{'x'}));
    ASSERT_TRUE(createFolder(joinPath(folder, "sub")));
    const std::string before = QDir::currentPath().toStdString();
    // The working folder is one level below the file, so "../play one.txt" must be resolved
    // against it.
    ASSERT_EQ(chdir(joinPath(folder, "sub").c_str()), 0);

    const CommandLine line = readCommandLine(
        {"../play one.txt", "file:///a%20b.txt", "missing.txt", "-platform", "--frobnicate", "", ".",
         joinPath(folder, "play one.txt")});
    // The working folder belongs to the whole process and must not stay inside a temporary folder
    // for later tests.
    ASSERT_EQ(chdir(before.c_str()), 0);

    // Two spellings of one file give the same path twice: duplicates are kept. The address keeps
    // its %20 and is not looked up on disk.
    EXPECT_EQ(line.targets, (Targets{joinPath(folder, "play one.txt"), "file:///a%20b.txt",
                                     joinPath(folder, "play one.txt")}));
    // The lines follow the order of the arguments. An empty argument counts as a missing file, not
    // as the current folder.
    EXPECT_EQ(line.ignored, (Targets{
                                "sports-tavlo: \"missing.txt\" ignored: no such file",
                                "sports-tavlo: unknown option \"-platform\" ignored",
                                "sports-tavlo: unknown option \"--frobnicate\" ignored",
                                "sports-tavlo: \"\" ignored: no such file",
                                "sports-tavlo: \".\" ignored: a folder, not a file",
                            }));
}

// File names as the system gives them: bytes that are not UTF-8, tabs and line
// breaks name their files on the command line and across a hand-over alike.
TEST(CommandLine, NamesThatAreNotTextNameTheirFiles) {
    TempDirs dirs;
    const std::string folder = documentsDirectory();
    const std::string before = QDir::currentPath().toStdString();
    // Bare names are resolved against the working folder, so the odd bytes have to survive being
    // joined to it.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    Targets names{"play \xff\xfe.txt", "tab\there.txt", "line\nbreak.txt"};
    for (const std::string& name : names) ASSERT_TRUE(writeBytesNow(joinPath(folder, name), Bytes{'x'})) << name;
    const CommandLine line = readCommandLine(names);
    ASSERT_EQ(chdir(before.c_str()), 0);
    Targets paths;
    for (const std::string& name : names) paths.push_back(joinPath(folder, name));
    EXPECT_EQ(line.targets, paths);
    EXPECT_TRUE(line.ignored.empty());
    for (const std::string& path : line.targets) EXPECT_TRUE(readOutsideFileNow(path)) << path;
    // Whatever the command line yields must also pass the hand-over's check, or a second launch
    // would lose files that a first one opens.
    for (const std::string& path : line.targets) EXPECT_TRUE(acceptableTarget(path)) << path;
}

TEST(CommandLine, HelpAndVersionAnswerBeforeAnythingElse) {
    const auto help = informationRequest({"play.txt", "--help"}, "2.3");
    ASSERT_TRUE(help.has_value());
    for (const char* word : {"Usage: sports-tavlo", "TAVLO_DOCUMENTS_DIR", "TAVLO_DATA_DIR", "--version"})
        EXPECT_NE(help->find(word), std::string::npos) << word;
    // The short form gives the very same text.
    EXPECT_EQ(informationRequest({"-h"}, "2.3"), help);
    // With both present, the version, which stands first, is the answer.
    EXPECT_EQ(informationRequest({"--version", "--help"}, "2.3"), "Sports Tavlo 2.3\n");
    // Neither a short -v nor a word that merely begins with --help is a request, so the launch
    // goes on.
    EXPECT_EQ(informationRequest({"play.txt", "-v", "--helpful"}, "2.3"), std::nullopt);
}

TEST(CommandLine, OnlyAbsolutePathsAndFileAddressesMayBeHandedOver) {
    // The zero-byte case gives its length, 15, because the literal would otherwise end at the zero
    // after 10 bytes. The last two cases mark the limit: 4096 bytes with the slash are taken, 4097
    // are not. The scheme is compared as written, so FILE: is refused.
    const struct {
        std::string target;
        bool taken;
    } cases[] = {
        {"/home/coach/Documents/Ultimate Tavlo/play.txt", true},
        {"file:///home/coach/play.txt", true},
        {"/docs/x.db", true},
        {"relative/play.txt", false},
        {"content://provider/play.txt", false},
        {"FILE:///upper.txt", false},
        {"--quit", false},
        {"", false},
        {"/docs/line\nbreak.txt", true},  // a file name may hold any byte but zero
        {"/docs/tab\tand\x7f.txt", true},
        {"/docs/not \xff\xfe UTF-8.txt", true},
        {std::string("/docs/zero\0.txt", 15), false},
        {"/" + std::string(4095, 'a'), true},
        {"/" + std::string(4096, 'a'), false},
    };
    // The message is cut to 40 characters because two of the targets are about 4 KB long.
    for (const auto& c : cases) EXPECT_EQ(acceptableTarget(c.target), c.taken) << c.target.substr(0, 40);
}

TEST(ChannelName, OnePerStorageFolderAndSportInTheUsersRuntimeFolder) {
    TempDirs dirs;
    const std::string runtime = joinPath(dirs.documents(), "run");
    ASSERT_TRUE(createFolder(runtime));
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);  // the user's own, or Qt refuses it
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, since the setenv calls below may invalidate the text that getenv points to.
    // The pointer itself is later used only to tell a variable that was set from one that was not.
    const std::string before = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    const std::string name = invokeChannelName(14);
    // rfind with position 0 matches at the start only, so this asks for a prefix.
    EXPECT_EQ(name.rfind(runtime + "/sports-tavlo-" + std::to_string(getuid()) + "-", 0), 0u) << name;
    EXPECT_EQ(invokeChannelName(14), name);
    EXPECT_NE(invokeChannelName(5), name);
    {
        // Storage moves for the length of this block; the check after it shows that the name
        // depends on the present folder and nothing remembered.
        TempDirs other;  // another storage folder
        EXPECT_NE(invokeChannelName(14), name);
    }
    EXPECT_EQ(invokeChannelName(14), name);

    // A runtime folder too long for a socket path gives way to the temporary folder.
    const std::string deep = joinPath(runtime, std::string(120, 'd'));
    // A Unix socket path has room for about 108 bytes, so the 120-character folder name exceeds it
    // by itself.
    ASSERT_TRUE(createFolder(deep));
    ASSERT_EQ(chmod(deep.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    EXPECT_EQ(invokeChannelName(14).rfind(QDir::tempPath().toStdString() + "/sports-tavlo-", 0), 0u);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(invokeChannelName(14), name);

    // An unset variable is removed again rather than left empty, as the two are different to
    // programs that read it.
    if (saved)
        setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// Listener and launches live in one process on one thread. What a launch hands over is recorded
// while the event loop is processed, so tests send first, then wait, then compare.
class Channel : public ::testing::Test {
protected:
    std::string socketPath() { return joinPath(dirs.data(), "channel"); }

    // Runs the event loop until the listener has taken `count` launches.
    void waitForArrivals(std::size_t count) {
        // Gives up after ten seconds without failing; callers therefore assert the number of
        // arrivals before they index them.
        QDeadlineTimer deadline(10000);
        while (arrivals.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // A launch that writes raw bytes, as a foreign program could.
    void sendRaw(const QByteArray& bytes) {
        const int fd = unixSocket();
        sockaddr_un a = address();
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        // A write may take fewer bytes than offered, so the loop goes on from what was sent.
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent));
            // An ASSERT in a helper leaves only the helper; the test itself runs on.
            ASSERT_GT(n, 0);
            sent += n;
        }
        ::close(fd);
    }
    static int unixSocket() { return ::socket(AF_UNIX, SOCK_STREAM, 0); }
    sockaddr_un address() {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The structure starts zeroed and one byte is held back, so the path stays
        // zero-terminated.
        std::strncpy(a.sun_path, socketPath().c_str(), sizeof(a.sun_path) - 1);
        return a;
    }
    // The callback is set before listening so that no launch can arrive without it. False from
    // handOverOrListen means that nobody answered and this channel now listens. The caller must
    // keep the returned pointer, as the channel ends with it.
    std::unique_ptr<InvokeChannel> listener() {
        auto channel = std::make_unique<InvokeChannel>(socketPath());
        channel->onTargets = [this](const Targets& targets) { arrivals.push_back(targets); };
        EXPECT_FALSE(channel->handOverOrListen({}));
        return channel;
    }

    TempDirs dirs;
    // One entry per launch in order of arrival, empty when a launch brought no acceptable target.
    std::vector<Targets> arrivals;
};

TEST_F(Channel, ALaterLaunchHandsItsTargetsToTheListener) {
    auto running = listener();
    InvokeChannel later(socketPath());
    // True means handed over, even though the relative path and the option are dropped on the way.
    EXPECT_TRUE(later.handOverOrListen({"/docs/play.txt", "relative.txt", "file:///docs/a%20b.txt", "-x"}));
    InvokeChannel empty(socketPath());
    EXPECT_TRUE(empty.handOverOrListen({}));  // brings the window forward only
    waitForArrivals(2);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[0], (Targets{"/docs/play.txt", "file:///docs/a%20b.txt"}));
    EXPECT_EQ(arrivals[1], Targets{});
}

TEST_F(Channel, NamesWithAnyByteButZeroAreHandedOverWhole) {
    auto running = listener();
    // Targets are separated by zero bytes; a line break or tab as separator would split these
    // names.
    const Targets odd{"/docs/line\nbreak.txt", "/docs/tab\t.txt", "/docs/\xff\xfe.txt"};
    InvokeChannel later(socketPath());
    EXPECT_TRUE(later.handOverOrListen(odd));
    waitForArrivals(1);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0], odd);
}

TEST_F(Channel, ASocketLeftByAProgramThatDiedIsTakenOver) {
    // A socket file bound and closed without removal: nobody answers on it.
    const int fd = unixSocket();
    sockaddr_un a = address();
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    ::close(fd);
    // Without the leftover file the test would pass through the ordinary first start.
    ASSERT_TRUE(fileExists(socketPath()));

    auto running = listener();
    InvokeChannel later(socketPath());
    EXPECT_TRUE(later.handOverOrListen({"/docs/play.txt"}));
    waitForArrivals(1);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0], Targets{"/docs/play.txt"});
}

TEST_F(Channel, OnlyWholePathsOfBoundedMessagesArriveNeverOtherWords) {
    auto running = listener();
    // The length of 35 leaves out the literal's own final zero, so "/docs/cut" has no terminator
    // and counts as cut short: 5 + 8 + 13 + 9 bytes.
    QByteArray words("quit\0--reset\0/docs/ok.txt\0/docs/cut", 35);
    sendRaw(words);
    // One byte over the bound: it produces no arrival at all, not even an empty one.
    sendRaw(QByteArray(static_cast<qsizetype>(InvokeChannel::maxMessage) + 1, '/'));
    // With the zero appended below, this is exactly maxMessage bytes.
    QByteArray largest(static_cast<qsizetype>(InvokeChannel::maxMessage) - 1, 'a');
    largest[0] = '/';
    largest.append('\0');
    sendRaw(largest);  // at the bound: taken, but its one target is too long for a path
    // Comes last to show that the listener still works after the bad messages.
    sendRaw(QByteArray("/docs/last.txt\0", 15));
    waitForArrivals(3);
    ASSERT_EQ(arrivals.size(), 3u) << "the message over the bound is dropped whole";
    EXPECT_EQ(arrivals[0], Targets{"/docs/ok.txt"});
    EXPECT_EQ(arrivals[1], Targets{});
    EXPECT_EQ(arrivals[2], Targets{"/docs/last.txt"});
}

TEST_F(Channel, TheSenderSendsOnlyWhatFitsTheBound) {
    auto running = listener();
    Targets many;
    // A target takes 3002 bytes: slash, 3000 letters and the zero. Forty make 120080, which has to
    // stay above maxMessage for the test to mean anything. Neighbours differ in their letter, so a
    // changed order would show.
    for (int i = 0; i < 40; ++i) many.push_back("/" + std::string(3000, 'a' + i % 26));
    InvokeChannel later(socketPath());
    EXPECT_TRUE(later.handOverOrListen(many));
    waitForArrivals(1);
    ASSERT_EQ(arrivals.size(), 1u);
    const std::size_t fits = InvokeChannel::maxMessage / 3002;
    ASSERT_EQ(arrivals[0].size(), fits);
    // The first targets go whole and the rest are left out; none is cut.
    EXPECT_EQ(arrivals[0], Targets(many.begin(), many.begin() + static_cast<long>(fits)));
}

}  // namespace
