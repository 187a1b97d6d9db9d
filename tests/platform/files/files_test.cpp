/*
 * Runs the file functions on real temporary folders and checks both what they report and what they
 * leave on disk. Functions ending in Now finish before they return, and the tests also use them to
 * prepare and inspect files. The others queue a job and hand its result to a callback that runs
 * when the test drains the loop, so the drain has to come before the recorded results are checked.
 * The folders are found through environment variables that TempDirs sets and puts back, which
 * makes them state shared by the whole process.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/loop/loop.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dirs.h"

namespace tavlo {
namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Keeps the order listFolder gives, so a comparison with an expected list checks the order and
// finds stray files too.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : listFolder(folder)) names.push_back(e.name);
    return names;
}

// GoogleTest builds a new fixture for each test, so no test sees files or queued jobs of another.
// The members are destroyed in reverse order: the folders go first, then the loop.
class FilesTest : public ::testing::Test {
protected:
    ManualLoop loop;
    TempDirs dirs;
};

TEST_F(FilesTest, DirectoriesComeFromTheEnvironmentAndAreCreated) {
    EXPECT_EQ(documentsDirectory(), dirs.documents());
    EXPECT_EQ(dataDirectory(), dirs.data());

    std::string docs = dirs.dataPath("portable/My Documents");
    setenv("TAVLO_DOCUMENTS_DIR", docs.c_str(), 1);
    // Checked before the next call, to show that it is documentsDirectory() that creates the
    // folder, along with its missing parent "portable". The changed variable also has to be
    // noticed although the function was called before.
    EXPECT_FALSE(fileExists(docs));
    EXPECT_EQ(documentsDirectory(), docs);
    EXPECT_TRUE(isFolder(docs));
}

TEST_F(FilesTest, FoldersAreCreatedWithParentsAndListedInNameOrder) {
    std::string sport = joinPath(dirs.documents(), "Ultimate Tavlo");
    EXPECT_TRUE(createFolder(joinPath(sport, "backgrounds")));
    EXPECT_TRUE(createFolder(joinPath(sport, "backgrounds"))) << "an existing folder is no failure";
    ASSERT_TRUE(writeBytesNow(joinPath(sport, "b.db"), bytesOf("12345")));
    // An empty file has size 0, which the checks below keep apart from the -1 given for a folder
    // or a missing path.
    ASSERT_TRUE(writeBytesNow(joinPath(sport, "B.txt"), {}));
    ASSERT_TRUE(writeBytesNow(joinPath(sport, "a play.txt"), bytesOf("x")));

    auto entries = listFolder(sport);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "B.txt");  // byte order: capitals first
    EXPECT_EQ(entries[1].name, "a play.txt");
    // "b.db" comes before "backgrounds" because '.' has a lower byte value than 'a'. Folders are
    // sorted among the files, not grouped apart.
    EXPECT_EQ(entries[2].name, "b.db");
    EXPECT_EQ(entries[3].name, "backgrounds");
    EXPECT_TRUE(entries[3].isFolder);
    EXPECT_FALSE(entries[2].isFolder);

    EXPECT_EQ(fileSize(joinPath(sport, "b.db")), 5);
    EXPECT_EQ(fileSize(joinPath(sport, "B.txt")), 0);
    EXPECT_EQ(fileSize(joinPath(sport, "backgrounds")), -1);
    EXPECT_EQ(fileSize(joinPath(sport, "missing")), -1);
    EXPECT_TRUE(fileExists(joinPath(sport, "backgrounds")));
    EXPECT_FALSE(isFolder(joinPath(sport, "b.db")));
    EXPECT_TRUE(listFolder(joinPath(sport, "missing")).empty());
    // Listing a plain file gives the same empty result as listing a missing folder, so a caller
    // cannot tell these from an empty folder by the list alone.
    EXPECT_TRUE(listFolder(joinPath(sport, "b.db")).empty());
}

TEST_F(FilesTest, AsyncJobsRunInOrderAndReportOnTheLoop) {
    std::string path = dirs.documentsPath("play.txt");
    std::vector<std::string> log;
    // The text starts with a UTF-8 byte order mark, and the read below gives it back without one.
    // The literal is split because the 'f' of "first" is a hex digit and would otherwise be taken
    // into the \xBF escape.
    writeText(path, "\xEF\xBB\xBF" "first", [&](bool ok, const std::string& e) { log.push_back(ok ? "w1" : e); });
    readText(path, [&](std::optional<std::string> t, const std::string&) { log.push_back("r1 " + t.value_or("?")); });
    // Both writes go to the same path with a read after each. If the jobs ran out of order, a read
    // would find the wrong text or no file at all.
    writeBytes(path, bytesOf("second"), [&](bool ok, const std::string& e) { log.push_back(ok ? "w2" : e); });
    readBytes(path, [&](std::optional<Bytes> b, const std::string&) { log.push_back("r2 " + textOf(b.value_or(Bytes{}))); });
    readText(dirs.documentsPath("missing.txt"), [&](std::optional<std::string> t, const std::string& e) {
        log.push_back(t ? "found?" : "missing " + std::string(e.empty() ? "without message" : "with message"));
    });
    // Nothing may be reported from inside the calls themselves: callbacks wait for the loop. They
    // hold log by reference, so the drain must come while it is still alive.
    EXPECT_TRUE(log.empty());
    loop.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"w1", "r1 first", "w2", "r2 second", "missing with message"}));
}

// A disk that fills up in the middle of the write, for writes small enough to
// sit in a buffer until the file is closed and for larger ones, and for copies:
// each reports failure and the previous file stays byte for byte.
TEST_F(FilesTest, AWriteThatDoesNotReachTheDiskFailsAndKeepsThePreviousFile) {
    // The limit is half of each size, so every write gets partway before it fails: 10 bytes stop
    // at 5, and 70 KB (71680 bytes) stop at 35840.
    const struct {
        const char* name;
        std::size_t size;
        bool copy;
    } cases[] = {
        {"10 B", 10, false}, {"800 B", 800, false}, {"15 KB", 15 << 10, false},
        {"70 KB", 70 << 10, false}, {"12 KB copy", 12 << 10, true},
    };
    const std::string path = dirs.documentsPath("formation23.db");
    const std::string source = dirs.documentsPath("source.bin");
    Bytes old(3000);
    // The pattern wraps at 256 and runs through all byte values, so a partial overwrite with the
    // 'n' bytes of the new content would show.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Old content and source are written before the limit applies. The 3000 old bytes alone
        // are more than the 5 allowed in the first case.
        ASSERT_TRUE(writeBytesNow(path, old));
        const Bytes next(c.size, 'n');
        if (c.copy) {
            ASSERT_TRUE(writeBytesNow(source, next));
        }
        std::string syncError, asyncError = "not run";
        // Both start as true, so a callback that never ran would fail the checks below instead of
        // passing unnoticed.
        bool syncOk = true, asyncOk = true;
        {
            FileSizeLimit full(c.size / 2);
            syncOk = c.copy ? copyFileNow(source, path, &syncError) : writeBytesNow(path, next, &syncError);
            auto done = [&](bool ok, const std::string& e) {
                asyncOk = ok;
                asyncError = e;
            };
            if (c.copy) {
                copyFile(source, path, done);
            } else {
                writeBytes(path, next, done);
            }
            // The drain has to stay inside this block, so that the asynchronous job also runs
            // under the limit. The limit ends with the block, and the next round can write its old
            // file again.
            loop.drain();
        }
        EXPECT_FALSE(syncOk);
        EXPECT_FALSE(syncError.empty());
        EXPECT_FALSE(asyncOk);
        EXPECT_FALSE(asyncError.empty());
        EXPECT_EQ(readBytesNow(path), old);
        std::vector<std::string> expected{"formation23.db"};
        if (c.copy) expected.push_back("source.bin");
        EXPECT_EQ(namesIn(dirs.documents()), expected) << "no temporary file is left behind";
        // Removed so that the next round's listing starts without it. Rounds that copy nothing
        // have no source file, and the result is ignored.
        removeFile(source);
    }
}

// A link where the file goes is replaced by the file; what it pointed to stays.
TEST_F(FilesTest, AWriteReplacesALinkAndLeavesItsTarget) {
    const std::string target = dirs.dataPath("precious.txt");
    ASSERT_TRUE(writeBytesNow(target, bytesOf("keep me")));
    const std::string path = dirs.documentsPath("shared.png");
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    ASSERT_TRUE(writeBytesNow(path, bytesOf("new picture")));
    // A write that followed the link would have put the new picture here.
    EXPECT_EQ(textOf(*readBytesNow(target)), "keep me");
    EXPECT_EQ(textOf(*readBytesNow(path)), "new picture");
    // is_symlink looks at the path itself and does not follow it, so this shows that a real file
    // now stands there.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

// A file keeps its permissions across a rewrite.
TEST_F(FilesTest, ARewrittenFileKeepsItsPermissions) {
    const std::string path = dirs.documentsPath("plan.pdf");
    ASSERT_TRUE(writeBytesNow(path, bytesOf("one")));
    // chmod sets the mode exactly, whatever the umask. 0640 also differs from the common default
    // of 0644, so a replacement file made with default permissions would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeBytesNow(path, bytesOf("two")));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, WritesThatCannotStartFailWithAMessage) {
    std::string error;
    EXPECT_FALSE(writeBytesNow(dirs.documentsPath("gone/x.txt"), bytesOf("x"), &error));
    EXPECT_FALSE(error.empty());
    // A write does not create missing parent folders; that is left to createFolder.
    EXPECT_FALSE(fileExists(dirs.documentsPath("gone")));

    createFolder(dirs.documentsPath("folder"));
    // Cleared so that the message of the first failure cannot pass for one from the second.
    error.clear();
    EXPECT_FALSE(writeBytesNow(dirs.documentsPath("folder"), bytesOf("x"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(isFolder(dirs.documentsPath("folder")));
}

TEST_F(FilesTest, CopyReplacesTheTargetByteForByte) {
    Bytes all;
    // The 7 extra bytes make the length no multiple of any usual block size, so a copy done in
    // pieces must also handle a short last piece. The product stays below 98 million and fits an
    // int.
    for (int i = 0; i < 3 * 1024 * 1024 + 7; ++i) all.push_back(static_cast<std::uint8_t>(i * 31));
    ASSERT_TRUE(writeBytesNow(dirs.dataPath("animations.db"), all));
    ASSERT_TRUE(writeBytesNow(dirs.documentsPath("playbook.db"), bytesOf("an older export")));

    std::vector<std::string> log;
    copyFile(dirs.dataPath("animations.db"), dirs.documentsPath("playbook.db"),
             [&](bool ok, const std::string& e) { log.push_back(ok ? "copied" : e); });
    // Queued after the good copy and aimed at the same target. The failure must leave that copy
    // whole, which the last check of this test confirms.
    copyFile(dirs.dataPath("missing.db"), dirs.documentsPath("playbook.db"),
             [&](bool ok, const std::string& e) { log.push_back(ok ? "copied a missing file" : "failed"); (void)e; });
    loop.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"copied", "failed"}));
    EXPECT_EQ(readBytesNow(dirs.documentsPath("playbook.db")), all);
}

// A replace moves the staged file to the target and the old target to the kept path, overwriting
// whatever was kept before. A restore moves the kept file back over the target and uses it up, so
// it works once per replace.
TEST_F(FilesTest, ReplacingKeepsTheOldFileToPutBack) {
    const std::string staged = dirs.dataPath("a.db.import"), target = dirs.dataPath("a.db"),
                      kept = dirs.dataPath("a.db.kept");
    ASSERT_TRUE(writeBytesNow(target, bytesOf("old")));
    ASSERT_TRUE(writeBytesNow(staged, bytesOf("new")));
    ASSERT_TRUE(writeBytesNow(kept, bytesOf("stale")));  // left by an earlier road
    std::string outcome = "unset";
    replaceFile(staged, target, kept, [&](bool ok, const std::string& e) { outcome = ok ? "replaced" : e; });
    loop.drain();
    EXPECT_EQ(outcome, "replaced");
    EXPECT_EQ(readBytesNow(target), bytesOf("new"));
    EXPECT_EQ(readBytesNow(kept), bytesOf("old"));
    EXPECT_FALSE(fileExists(staged));

    EXPECT_TRUE(restoreFileNow(kept, target));
    EXPECT_EQ(readBytesNow(target), bytesOf("old"));
    EXPECT_FALSE(fileExists(kept));
    EXPECT_FALSE(restoreFileNow(kept, target)) << "nothing left to put back";

    // Nothing at the target: nothing is kept.
    ASSERT_TRUE(writeBytesNow(staged, bytesOf("first")));
    // There is no b.db yet, so the replace succeeds as a first placement and must not leave a kept
    // file that a later restore could take for an old version.
    EXPECT_TRUE(replaceFileNow(staged, dirs.dataPath("b.db"), dirs.dataPath("b.db.kept")));
    EXPECT_EQ(readBytesNow(dirs.dataPath("b.db")), bytesOf("first"));
    EXPECT_FALSE(fileExists(dirs.dataPath("b.db.kept")));
}

TEST_F(FilesTest, AReplaceThatCannotHappenLeavesTheTargetAsItWas) {
    const std::string target = dirs.dataPath("a.db"), kept = dirs.dataPath("a.db.kept");
    ASSERT_TRUE(writeBytesNow(target, bytesOf("old")));
    std::string error;
    // No staged file, or a folder where it should be.
    EXPECT_FALSE(replaceFileNow(dirs.dataPath("missing"), target, kept, &error));
    EXPECT_NE(error, "");
    // This also creates "folder" itself and leaves it with something in it. It serves first as a
    // bad staged path and then as a bad target.
    ASSERT_TRUE(createFolder(dirs.dataPath("folder/inside")));
    EXPECT_FALSE(replaceFileNow(dirs.dataPath("folder"), target, kept));
    EXPECT_EQ(readBytesNow(target), bytesOf("old"));
    // The old file must not have been moved aside before the failure was noticed: it is still at
    // the target and nothing is at the kept path.
    EXPECT_FALSE(fileExists(kept));
    // A folder standing at the target is not replaced.
    ASSERT_TRUE(writeBytesNow(dirs.dataPath("staged"), bytesOf("new")));
    EXPECT_FALSE(replaceFileNow(dirs.dataPath("staged"), dirs.dataPath("folder"), dirs.dataPath("folder.kept")));
    EXPECT_TRUE(isFolder(dirs.dataPath("folder/inside")));
    // The staged file survives the refusal, so the new content is not lost and the caller can try
    // again.
    EXPECT_EQ(readBytesNow(dirs.dataPath("staged")), bytesOf("new"));
}

// Files from outside: real folders, FIFOs, devices, sockets and sparse files of
// every size around the limit, read and copied through the same gate.
TEST_F(FilesTest, OnlyRegularFilesWithinTheLimitAreReadOrCopiedFromOutside) {
    const std::string folder = dirs.documentsPath("a folder.txt");
    ASSERT_TRUE(createFolder(folder));
    const std::string fifo = dirs.documentsPath("pipe.txt");
    // A plain blocking open of a FIFO for reading waits until a writer appears, and there is none
    // here. Code that opened it that way would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket_path = dirs.documentsPath("s.sock");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the last byte is left alone, so the path stays terminated.
    // It has to fit in sun_path, so the temporary folder's own path must be short.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto sparse = [&](const std::string& name, std::int64_t size) {
        const std::string path = dirs.documentsPath(name);
        EXPECT_TRUE(writeBytesNow(path, bytesOf("10,a*")));
        // Growing a file this way fills it with zeros, and on file systems with sparse files takes
        // almost no disk space, so even the 100 MB case is quick.
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
        return path;
    };
    const std::string small = dirs.documentsPath("play.txt");
    ASSERT_TRUE(writeBytesNow(small, bytesOf("10,a*1*x~~1*14")));
    const std::string empty = dirs.documentsPath("empty.txt");
    ASSERT_TRUE(writeBytesNow(empty, {}));
    const std::string link = dirs.documentsPath("zero.txt");
    // The name looks like an ordinary text file, but the path leads to a device that never ends.
    // The decision must rest on what the path resolves to.
    ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);

    // The limit is inclusive: a file of exactly outsideFileLimit bytes is read in full and one
    // byte more is refused. Refused means something is there but is not accepted; Missing means
    // nothing was found, and an empty path counts as that.
    const struct {
        std::string path;
        OutsideFile outcome;
        std::int64_t size;  // what a read gives
    } cases[] = {
        {small, OutsideFile::Read, 14},
        {empty, OutsideFile::Read, 0},
        {sparse("limit.txt", outsideFileLimit), OutsideFile::Read, outsideFileLimit},
        {sparse("over.txt", outsideFileLimit + 1), OutsideFile::Refused, 0},
        {sparse("100mb.txt", 100'000'000), OutsideFile::Refused, 0},
        {folder, OutsideFile::Refused, 0},
        {fifo, OutsideFile::Refused, 0},
        {"/dev/zero", OutsideFile::Refused, 0},
        {link, OutsideFile::Refused, 0},
        {socket_path, OutsideFile::Refused, 0},
        {dirs.documentsPath("missing.txt"), OutsideFile::Missing, 0},
        {"", OutsideFile::Missing, 0},
    };
    const std::string target = dirs.dataPath("animations.db");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts as Read, so for refused and missing paths the call itself must change it.
        OutsideFile outcome = OutsideFile::Read;
        std::string error;
        const auto bytes = readOutsideFileNow(c.path, &outcome, &error);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(bytes.has_value(), c.outcome == OutsideFile::Read);
        if (bytes) EXPECT_EQ(static_cast<std::int64_t>(bytes->size()), c.size);
        else EXPECT_FALSE(error.empty());

        // Written anew each round, because a successful copy replaces it. A failed copy must leave
        // exactly this text.
        ASSERT_TRUE(writeBytesNow(target, bytesOf("the stored database")));
        EXPECT_EQ(copyOutsideFileNow(c.path, target), c.outcome == OutsideFile::Read);
        if (c.outcome != OutsideFile::Read) EXPECT_EQ(readBytesNow(target), bytesOf("the stored database"));
        else EXPECT_EQ(fileSize(target), c.size);
    }
    EXPECT_EQ(readOutsideFileNow(small), bytesOf("10,a*1*x~~1*14"));
    ::close(sock);

    // The same on the worker, which stays free for the next job.
    std::vector<std::string> log;
    // The FIFO goes first on purpose: if it blocked the worker, the two jobs after it would never
    // report and the order checked below could not come about.
    readOutsideFile(fifo, [&](std::optional<Bytes> b, OutsideFile o) {
        log.push_back(!b && o == OutsideFile::Refused ? "fifo refused" : "fifo read");
    });
    copyOutsideFile("/dev/zero", target, [&](bool ok, const std::string&) { log.push_back(ok ? "copied" : "not copied"); });
    readOutsideFile(small, [&](std::optional<Bytes> b, OutsideFile) { log.push_back(b ? textOf(*b) : "nothing"); });
    loop.drain();
    EXPECT_EQ(log, (std::vector<std::string>{"fifo refused", "not copied", "10,a*1*x~~1*14"}));
}

// Separators and control characters become '_', then leading dots and surrounding spaces go. So
// "..\..\etc" turns into ".._.._etc" and ends as "_.._etc". Names made only of dots come out
// empty, and a caller has to be ready for that. Dots inside a name and letters beyond ASCII stay.
TEST(PlainFileName, MakesOnePlainName) {
    struct Case {
        std::string typed, expected;
    } cases[] = {
        {"Play 1", "Play 1"},
        {"a/b", "a_b"},
        {"..\\..\\etc", "_.._etc"},
        {"..", ""},
        {".", ""},
        {".hidden", "hidden"},
        {"  ..  spaced  ", "spaced"},
        {"line\nfeed\ttab", "line_feed_tab"},
        {"\xEC\x9A\xB8\xED\x8B\xB0\xEB\xA9\x94\xEC\x9D\xB4\xED\x8A\xB8 \xEC\x9E\x91\xEC\xA0\x84", // Korean
         "\xEC\x9A\xB8\xED\x8B\xB0\xEB\xA9\x94\xEC\x9D\xB4\xED\x8A\xB8 \xEC\x9E\x91\xEC\xA0\x84"},
        {"Fran\xC3\xA7" "ais.v2", "Fran\xC3\xA7" "ais.v2"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plainFileName(c.typed), c.expected) << "typed: " << c.typed;

    // Long names are cut between characters, not inside one.
    std::string korean;
    for (int i = 0; i < 100; ++i) korean += "\xED\x95\x9C";  // 3 bytes each
    // The input is 300 bytes long. At 3 bytes a character, at most 66 whole characters, or 198
    // bytes, fit under 200; a cut at 200 would split the 67th.
    std::string cut = plainFileName(korean);
    EXPECT_LE(cut.size(), 200u);
    EXPECT_EQ(cut.size() % 3, 0u);
}

TEST(JoinPath, PutsOneSeparator) {
    EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(joinPath("/a", "/b"), "/a/b");
    EXPECT_EQ(joinPath("/", "b"), "/b");
    // An empty folder adds no separator, so the result stays a relative path and does not turn
    // into one at the root.
    EXPECT_EQ(joinPath("", "b"), "b");
}

TEST(TempDirsFixture, SetsTheVariablesAndCleansUp) {
    const char* before = std::getenv("TAVLO_DATA_DIR");
    // Copied at once, because the pointer from getenv may no longer hold once the variable is set
    // again. An unset variable is treated as an empty one here.
    std::string beforeValue = before ? before : "";
    std::string root;
    {
        TempDirs dirs;
        EXPECT_EQ(std::getenv("TAVLO_DATA_DIR"), dirs.data());
        EXPECT_EQ(std::getenv("TAVLO_DOCUMENTS_DIR"), dirs.documents());
        ASSERT_TRUE(writeBytesNow(dirs.dataPath("x"), bytesOf("x")));
        // Kept outside the block, since the check that the folder is gone comes after dirs has
        // been destroyed. The file written before it makes the cleanup deal with a folder that is
        // not empty.
        root = dirs.data();
    }
    EXPECT_FALSE(fileExists(root));
    const char* after = std::getenv("TAVLO_DATA_DIR");
    EXPECT_EQ(after ? after : "", beforeValue);
}

TEST(TempDirsFixture, ANewOneMadeBeforeTheOldGoesKeepsTheVariablesOnTheNewest) {
    const char* before = std::getenv("TAVLO_DOCUMENTS_DIR");
    std::string beforeValue = before ? before : "";
    auto first = std::make_unique<TempDirs>();
    auto second = std::make_unique<TempDirs>();  // as `h = make_unique<...>()` does
    // The older one goes while the newer one is in use. It must not put its saved value back, or
    // the variable would no longer name the folder of the second.
    first.reset();
    EXPECT_EQ(std::getenv("TAVLO_DOCUMENTS_DIR"), second->documents());
    second.reset();
    const char* after = std::getenv("TAVLO_DOCUMENTS_DIR");
    // Once both are gone the value is the one from before the first, not the path of the first's
    // folder, although that was in force when the second was made.
    EXPECT_EQ(after ? after : "", beforeValue);
}

}  // namespace
}  // namespace tavlo
