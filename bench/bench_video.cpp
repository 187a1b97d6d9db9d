// Recording a video of the real sport-14 board at 1920 x 1080. Three runs:
// 1. a play of 300 frames through our encoder by the program's own recording,
//    as fast as the encoder takes them (manual loop), with the peak of resident
//    memory above what the board holds idle;
// 2. the same play's raw frames piped to the ffmpeg command line at the same
//    codec settings and thread count;
// 3. the same recording in real time on the Qt loop at 30 frames a second: the
//    longest time the UI thread spends on the recording in one frame (the
//    picture of the stage and its hand-over, any wait for the worker included).
// Ends with one line for scripts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/sports_tavlo.h"
#include "bench/memory.h"
#include "bench/quiet_services.h"
#include "platform/audio/audio.h"
#include "platform/loop/loop.h"
#include "platform/permissions/permissions.h"
#include "platform/qt/application.h"
#include "platform/video/video.h"
// Qt last: its "emit" keyword would clash with the gesture header.
#include <QImage>
#include <QPainter>

#include "platform/display/canvas_impl.h"

namespace {

using namespace tavlo;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 300;
constexpr int kEncoderThreads = 4, kLookahead = 5;  // what our encoder gives x264
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class NoMicrophone : public AudioSource {
public:
    std::optional<AudioFormat> start(Samples) override { return std::nullopt; }
    void stop() override {}
};

// The real encoder, with the UI thread's time in each capture measured.
class TimedEncoder : public VideoEncoder {
public:
    explicit TimedEncoder(VideoEncoder& inner) : inner_(inner) {}
    std::vector<double> captures;  // milliseconds each
    void setStatusListener(StatusListener l) override { inner_.setStatusListener(std::move(l)); }
    void load() override { inner_.load(); }
    void setDimensions(int w, int h) override { inner_.setDimensions(w, h); }
    void start(int fps, bool withAudio) override { inner_.start(fps, withAudio); }
    bool recordsAudio() const override { return inner_.recordsAudio(); }
    void captureFrame() override {
        const auto t = Clock::now();
        inner_.captureFrame();
        captures.push_back(since(t) * 1000);
    }
    void finish() override { inner_.finish(); }
    void cancel() override { inner_.cancel(); }
    std::uint64_t workDone() const override { return inner_.workDone(); }
    std::string filePath() const override { return inner_.filePath(); }
    void saveToGallery(const std::string& f, const std::string& a) override { inner_.saveToGallery(f, a); }
    VideoPlatform platform() const override { return inner_.platform(); }

private:
    VideoEncoder& inner_;
};

// The program's main object on a 1920 x 1080 stage with a play of four
// keyframes, 2.5 s apart: 300 frames at 30 per second.
struct Board {
    explicit Board(Loop& loop) : stage(std::make_shared<Stage>(kWidth, kHeight)) {
        loop.addFrameListener([this](double dt) { stage->advanceFrame(dt); });
        permissions = makeDesktopPermissions(loop);
        share = makeDesktopShare();
        real = makeVideoEncoder(loop, *stage, microphone);
        encoder = std::make_unique<TimedEncoder>(*real);
        app = std::make_unique<SportsTavlo>(Services{loop, *stage, dialogs, device, *permissions, *share, *encoder}, 14);
        stage->addChild(app->root);
    }
    ~Board() { app.reset(); }

    // Once started: both teams on the field, a keyframe for each of four line-ups.
    void makePlay() {
        app->transition_delay = 2.5;
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 30; ++i) {
                DisplayObject* p = app->myPlayers->getChildAt(i);
                p->setVisible(true);
                p->setPosition(-400 + (i % 6) * 160 + (k % 2) * 60, -520 + (i / 6) * 220 + k * 40);
            }
            app->keyframes.addframe();
        }
    }
    void record() {
        app->global_text_input = "bench";
        app->video_recording.recordAnimation();
    }

    std::shared_ptr<Stage> stage;
    bench::QuietDialogs dialogs;
    bench::FixedDevice device{{160, kWidth, kHeight}, "rotatedRight", false};  // a desktop already in landscape
    NoMicrophone microphone;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<Share> share;
    std::unique_ptr<VideoEncoder> real;
    std::unique_ptr<TimedEncoder> encoder;
    std::unique_ptr<SportsTavlo> app;
};

// The stage as the encoder pictures it.
void picture(const Stage& stage, QImage& image) {
    image.fill(0xFF202020);
    QPainter painter(&image);
    paintStage(stage, painter, false);
}

// The share-th part of the values (0.5 the median).
double part(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    const auto at = v.begin() + static_cast<std::ptrdiff_t>(share * (v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessPlatform platform(argc, argv);
    char pattern[] = "/tmp/tavlo-video-XXXXXX";
    const std::string root = mkdtemp(pattern);
    setenv("TAVLO_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
    setenv("TAVLO_DATA_DIR", (root + "/data").c_str(), 1);

    double ours = 0, ffmpeg = 0, idle = 0, peak = 0;
    std::size_t captured = 0;
    {
        ManualLoop loop;
        Board board(loop);
        loop.drain();
        board.makePlay();

        // 1. Ours: the whole recording, to the end of the copy into the sport folder.
        int alert = 0;
        board.dialogs.onAlert = [&](int id) { alert = id; };
        idle = bench::residentMb("VmRSS");
        bench::resetPeak();
        const auto t = Clock::now();
        board.record();
        loop.drain();
        while (board.app->has_played) loop.advance(1.0 / 30);
        loop.drain();
        ours = since(t);
        peak = bench::residentMb("VmHWM");
        captured = board.encoder->captures.size();
        if (alert != 138) std::fprintf(stderr, "the recording did not end with its file in place (alert %d)\n", alert);

        // 2. The same play again, its raw frames piped to the command line.
        const std::string out = root + "/ffmpeg.mp4";
        const std::string command =
            "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgra -s " + std::to_string(kWidth) + "x" +
            std::to_string(kHeight) + " -r 30 -i - -c:v libx264 -preset veryfast -threads " + std::to_string(kEncoderThreads) +
            " -rc-lookahead " + std::to_string(kLookahead) + " -vf scale=out_color_matrix=bt709 " +
            "-pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 -movflags +faststart '" + out +
            "'";
        QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        board.app->playback.play_animation();
        loop.advance(0.1 + 1.0 / 30);  // the reset, as the recording skips it
        const auto f = Clock::now();
        FILE* pipe = popen(command.c_str(), "w");
        if (!pipe) {
            std::fprintf(stderr, "ffmpeg could not be started\n");
            return 1;
        }
        for (int i = 0; i < kFrames; ++i) {
            picture(*board.stage, image);
            std::fwrite(image.constBits(), 1, static_cast<std::size_t>(image.sizeInBytes()), pipe);
            loop.advance(1.0 / 30);
        }
        const int code = pclose(pipe);
        ffmpeg = since(f);
        if (code != 0) std::fprintf(stderr, "ffmpeg ended with %d\n", code);
        loop.drain();
    }

    // 3. Real time on the Qt loop.
    std::vector<double> gaps;
    std::vector<double> captures;
    double interval = 0;
    {
        auto loop = makeQtLoop();
        Board board(*loop);
        bool started = false, measuring = false;
        Clock::time_point last{};
        board.dialogs.onAlert = [&](int) { loop->quit(0); };
        loop->addFrameListener([&](double) {
            const auto now = Clock::now();
            if (measuring && board.app->isrecord) gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            if (started || loop->now() < 0.5) return;
            started = measuring = true;
            board.makePlay();
            board.record();
        });
        runQtLoop(*loop);
        interval = 1000.0 / 30;
        captures = board.encoder->captures;
    }

    const double fps = captured / ours;
    const double longestCapture = captures.empty() ? 0 : *std::max_element(captures.begin(), captures.end());
    const double longestGap = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    std::printf("ours: %zu frames recorded and copied in %.2f s; resident memory %.0f MB idle, peak %.0f MB "
                "(%.0f MB above idle)\n",
                captured, ours, idle, peak, peak - idle);
    std::printf("ffmpeg command line, %d threads: %d frames in %.2f s\n", kEncoderThreads, kFrames, ffmpeg);
    std::printf("real time: %zu captures, median %.2f ms, p99 %.2f ms, first %.2f ms, longest %.2f ms; "
                "longest frame gap %.2f ms (frame %.1f ms)\n",
                captures.size(), part(captures, 0.5), part(captures, 0.99), captures.empty() ? 0 : captures.front(),
                longestCapture, longestGap, interval);
    std::printf("video %dx%d: ours %.1f s, ffmpeg %.1f s, ratio %.2f, %.0f fps, longest stall %.1f ms, "
                "peak %.0f MB above idle\n",
                kWidth, kHeight, ours, ffmpeg, ffmpeg / ours, fps, longestCapture, peak - idle);
    std::filesystem::remove_all(root);
    return 0;
}
