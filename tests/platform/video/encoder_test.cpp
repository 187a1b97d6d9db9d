// The FFmpeg encoder for real: a moving stage recorded in the manual loop at a
// small size, the file read back with libavformat.
#include <gtest/gtest.h>

#include <memory>

#include "platform/files/files.h"
#include "platform/video/video.h"
#include "tests/support/fake_audio.h"
#include "tests/support/harness.h"
#include "tests/support/video_file.h"

using namespace tavlo;

namespace {

class EncoderTest : public ::testing::Test {
protected:
    EncoderTest() {
        // A square that crosses the stage, so that every picture differs.
        auto square = std::make_shared<Shape>();
        square->graphics().beginFill(0xD32F2F);
        square->graphics().drawRect(0, 0, 40, 40);
        h.stage->addChild(square);
        h.loop.addFrameListener([s = square.get()](double) { s->setX(s->x() + 2); });
    }
    void make(bool microphone) {
        mic = std::make_unique<FakeAudioSource>(h.loop, AudioFormat{44100, 1}, microphone);
        encoder = makeVideoEncoder(h.loop, *h.stage, *mic);
        encoder->setStatusListener([this](const std::string& s) { statuses.push_back(s); });
    }
    // load, start, `frames` captures one frame apart.
    void begin(bool audio, int frames, int width = 96, int height = 64) {
        encoder->load();
        h.loop.runPending();
        encoder->setDimensions(width, height);
        encoder->start(30, audio);
        h.drain();
        for (int i = 0; i < frames; ++i) {
            h.advance(1.0 / 30);
            encoder->captureFrame();
        }
    }
    // The same, then finish.
    void record(bool audio, int frames, int width = 96, int height = 64) {
        begin(audio, frames, width, height);
        encoder->finish();
        h.drain();
    }
    std::vector<std::string> partFiles() const {
        std::vector<std::string> names;
        for (const FolderEntry& e : listFolder(h.dirs.dataPath("video")))
            if (e.name.find(".part") != std::string::npos) names.push_back(e.name);
        return names;
    }

    Harness h{160, 120};
    std::unique_ptr<FakeAudioSource> mic;
    std::unique_ptr<VideoEncoder> encoder;
    std::vector<std::string> statuses;
};

TEST_F(EncoderTest, EncodesEveryCapturedFrameAsH264At30WithSoundExactlyWhenHeard) {
    struct Case {
        bool audio, microphone, heard;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("audio ") + (c.audio ? "on" : "off") + ", microphone " + (c.microphone ? "yes" : "no"));
        statuses.clear();
        make(c.microphone);
        record(c.audio, 45);
        EXPECT_EQ(encoder->recordsAudio(), false) << "idle again";
        EXPECT_EQ(statuses, (std::vector<std::string>{"ready", "started", "encoded"}));
        const std::string path = encoder->filePath();
        ASSERT_TRUE(fileExists(path));
        EXPECT_FALSE(fileExists(path + ".part"));
        EXPECT_FALSE(mic->running());

        VideoFile p = readVideoFile(path);
        ASSERT_TRUE(p.opened);
        EXPECT_EQ(p.video, "h264");
        EXPECT_EQ(p.frameRateNum, 30 * p.frameRateDen) << p.frameRateNum << "/" << p.frameRateDen;
        EXPECT_EQ(p.width, 96);
        EXPECT_EQ(p.height, 64);
        EXPECT_EQ(p.pictures, 45);
        EXPECT_NEAR(p.videoSeconds, 1.5, 0.001);
        EXPECT_EQ(p.audioStreams, c.heard ? 1 : 0);
        EXPECT_EQ(p.audio, c.heard ? "aac" : "");
        if (c.heard) {
            EXPECT_NEAR(p.audioSeconds, 1.5, 0.001);
        }
        EXPECT_EQ(p.firstBox, "moov");
    }
}

TEST_F(EncoderTest, TellsWhetherItHearsTheMicrophoneOnceStarted) {
    make(true);
    encoder->start(30, true);
    EXPECT_TRUE(encoder->recordsAudio());
    EXPECT_TRUE(mic->running());
    encoder->cancel();
    EXPECT_FALSE(mic->running());
    h.drain();
    make(false);
    encoder->start(30, true);
    EXPECT_FALSE(encoder->recordsAudio());
    encoder->cancel();
    h.drain();
}

TEST_F(EncoderTest, ADataFolderItCannotWriteFailsAndLeavesNoFile) {
    // A file where the encoder's folder should be.
    ASSERT_TRUE(writeBytesNow(h.dirs.dataPath("video"), Bytes{'x'}));
    make(false);
    record(false, 5);
    EXPECT_EQ(statuses, (std::vector<std::string>{"ready", "failed"}));
    EXPECT_EQ(encoder->filePath(), "");
    EXPECT_FALSE(fileExists(h.dirs.dataPath("video/recording.mp4.part")));
}

// Cancelled, or the program ends (a logout) in the middle of a video.
TEST_F(EncoderTest, AVideoGivenUpOrLeftByTheProgramReportsNothingMoreAndLeavesNoFile) {
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "the encoder goes");
        statuses.clear();
        make(true);
        begin(true, 10);
        EXPECT_EQ(partFiles().size(), 1u);
        if (cancelled) {
            encoder->cancel();
            encoder->finish();  // nothing under way any more
        } else {
            encoder.reset();
        }
        h.drain();
        EXPECT_EQ(statuses, (std::vector<std::string>{"ready", "started"}));
        EXPECT_TRUE(listFolder(h.dirs.dataPath("video")).empty());
    }
}

// A part file left by a killed run goes when the next encoder is made; one
// that another encoder is still writing stays, and becomes its video.
TEST_F(EncoderTest, APartFileLeftByAKilledRunGoesAtTheNextStartButOneBeingWrittenStays) {
    const std::string folder = h.dirs.dataPath("video");
    ASSERT_TRUE(createFolder(folder));
    ASSERT_TRUE(writeBytesNow(joinPath(folder, "recording-kIlLed.mp4.part"), Bytes(4096, 'x')));
    ASSERT_TRUE(writeBytesNow(joinPath(folder, "recording.mp4"), Bytes{'v'}));
    make(false);
    begin(false, 10);
    const std::vector<std::string> writing = partFiles();
    ASSERT_EQ(writing.size(), 1u);
    EXPECT_NE(writing[0], "recording-kIlLed.mp4.part");
    EXPECT_TRUE(fileExists(joinPath(folder, "recording.mp4"))) << "only part files go";

    // Another program starts while this one records.
    FakeAudioSource otherMicrophone(h.loop);
    auto other = makeVideoEncoder(h.loop, *h.stage, otherMicrophone);
    h.drain();
    EXPECT_EQ(partFiles(), writing);
    encoder->finish();
    h.drain();
    EXPECT_EQ(statuses, (std::vector<std::string>{"ready", "started", "encoded"}));
    EXPECT_EQ(readVideoFile(encoder->filePath()).pictures, 10);
    EXPECT_TRUE(partFiles().empty());
}

// x264 would pick its threads by the cores, and with them its memory.
TEST_F(EncoderTest, EncodesOnFourThreadsWhateverTheMachine) {
    make(false);
    record(false, 5, 320, 256);  // tall enough for x264 to use four
    const auto bytes = readBytesNow(encoder->filePath());
    ASSERT_TRUE(bytes);
    // x264 writes the settings it ran with into the stream.
    const std::string text(bytes->begin(), bytes->end());
    const auto at = text.find(" threads=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::atoi(text.c_str() + at + 9), 4);
}

TEST_F(EncoderTest, ItsOwnSizeIsTheStageRenderedTenEightyHigh) {
    h.stage->setSize(1280, 720);
    make(false);
    encoder->start(30, false);
    h.drain();
    h.advance(1.0 / 30);
    encoder->captureFrame();
    encoder->finish();
    h.drain();
    VideoFile p = readVideoFile(encoder->filePath());
    EXPECT_EQ(p.width, 1920);
    EXPECT_EQ(p.height, 1080);
    EXPECT_EQ(p.pictures, 1);
}

}  // namespace
