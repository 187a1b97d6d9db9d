// The desktop's share sheet: a picture is written to a new file of this user's
// own, whatever another user has left in the shared folders.
#include "platform/share/share.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/image/image.h"

namespace tavlo {
namespace {

// Links named as a fixed share would name its picture, planted in the shared
// temporary folder and in the runtime folder, both pointing at the coach's file.
TEST(DesktopShare, APictureNeverGoesThroughAPlantedLink) {
    QTemporaryDir runtime, coach;
    ASSERT_TRUE(runtime.isValid() && coach.isValid());
    const char* kept = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = kept ? kept : "";
    setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);

    const std::string victim = coach.filePath("season.txt").toStdString();
    ASSERT_TRUE(writeBytesNow(victim, Bytes{'k', 'e', 'e', 'p'}));
    std::vector<std::string> planted;
    for (const QString& folder : {QDir::tempPath(), runtime.path()}) {
        const std::string link = joinPath(folder.toStdString(), "tavlo-shared-picture.png");
        if (::symlink(victim.c_str(), link.c_str()) == 0) planted.push_back(link);
    }
    ASSERT_FALSE(planted.empty());

    Image picture(30, 20);
    picture.fill(0xFF2080C0);
    const Shared shared = makeDesktopShare()->sharePicture(picture, "");

    EXPECT_TRUE(shared.written);
    EXPECT_EQ(readBytesNow(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(shared.path.rfind(runtime.path().toStdString() + "/", 0), 0u) << shared.path;
    EXPECT_FALSE(std::filesystem::is_symlink(shared.path));
    const std::optional<Image> back = decodeImageFile(shared.path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 30);
    EXPECT_EQ(back->height(), 20);

    for (const std::string& link : planted) ::unlink(link.c_str());
    if (kept) setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace tavlo
