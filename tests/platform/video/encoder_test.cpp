// The FFmpeg encoder for real: a moving stage recorded in the manual loop at a
// small size, the file read back with libavformat.
extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <memory>

#include "platform/files/files.h"
#include "platform/video/video.h"
#include "tests/support/fake_audio.h"
#include "tests/support/harness.h"

using namespace tavlo;

namespace {

struct Probe {
    bool opened = false;
    AVCodecID video = AV_CODEC_ID_NONE, audio = AV_CODEC_ID_NONE;
    AVRational rate{0, 1};
    int width = 0, height = 0, pictures = 0, audioStreams = 0;
    double seconds = 0;  // of the video stream
};

Probe probe(const std::string& path) {
    Probe p;
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return p;
    p.opened = avformat_find_stream_info(in, nullptr) >= 0;
    int videoIndex = -1;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* s = in->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoIndex = static_cast<int>(i);
            p.video = s->codecpar->codec_id;
            p.rate = s->avg_frame_rate;
            p.width = s->codecpar->width;
            p.height = s->codecpar->height;
            p.seconds = s->duration * av_q2d(s->time_base);
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++p.audioStreams;
            p.audio = s->codecpar->codec_id;
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == videoIndex) ++p.pictures;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&in);
    return p;
}

// The first top-level box after "ftyp": "moov" when the index comes first.
std::string boxAfterType(const std::string& path) {
    auto bytes = readBytesNow(path);
    if (!bytes || bytes->size() < 16) return {};
    auto at = [&](std::size_t i) { return std::uint32_t((*bytes)[i]) << 24 | (*bytes)[i + 1] << 16 | (*bytes)[i + 2] << 8 | (*bytes)[i + 3]; };
    std::size_t next = at(0);
    while (next + 8 <= bytes->size()) {
        std::string type(bytes->begin() + next + 4, bytes->begin() + next + 8);
        if (type != "free") return type;
        next += at(next);
    }
    return {};
}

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
    // load, start, `frames` captures one frame apart, finish.
    void record(bool audio, int frames) {
        encoder->load();
        h.loop.runPending();
        encoder->setDimensions(96, 64);
        encoder->start(30, audio);
        h.drain();
        for (int i = 0; i < frames; ++i) {
            h.advance(1.0 / 30);
            encoder->captureFrame();
        }
        encoder->finish();
        h.drain();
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

        Probe p = probe(path);
        ASSERT_TRUE(p.opened);
        EXPECT_EQ(p.video, AV_CODEC_ID_H264);
        EXPECT_EQ(av_cmp_q(p.rate, AVRational{30, 1}), 0) << p.rate.num << "/" << p.rate.den;
        EXPECT_EQ(p.width, 96);
        EXPECT_EQ(p.height, 64);
        EXPECT_EQ(p.pictures, 45);
        EXPECT_NEAR(p.seconds, 1.5, 0.001);
        EXPECT_EQ(p.audioStreams, c.heard ? 1 : 0);
        EXPECT_EQ(p.audio, c.heard ? AV_CODEC_ID_AAC : AV_CODEC_ID_NONE);
        EXPECT_EQ(boxAfterType(path), "moov");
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

TEST_F(EncoderTest, ACancelledVideoReportsNothingMoreAndLeavesNoFile) {
    make(true);
    encoder->load();
    encoder->setDimensions(96, 64);
    encoder->start(30, true);
    h.drain();
    for (int i = 0; i < 10; ++i) {
        h.advance(1.0 / 30);
        encoder->captureFrame();
    }
    encoder->cancel();
    encoder->finish();  // nothing under way any more
    h.drain();
    EXPECT_EQ(statuses, (std::vector<std::string>{"ready", "started"}));
    EXPECT_TRUE(listFolder(h.dirs.dataPath("video")).empty());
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
    Probe p = probe(encoder->filePath());
    EXPECT_EQ(p.width, 1920);
    EXPECT_EQ(p.height, 1080);
    EXPECT_EQ(p.pictures, 1);
}

}  // namespace
