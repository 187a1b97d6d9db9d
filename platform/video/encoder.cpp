extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "platform/loop/loop.h"
#include "platform/video/video.h"

namespace tavlo {

namespace {

constexpr int kPicturesInFlight = 4;  // between the UI thread and the worker: memory stays flat
constexpr int kOwnHeight = 1080;
constexpr int kConversionThreads = 4;  // a few: the encoder runs its own threads beside them
constexpr int kAudioRate = 48000;
constexpr QRgb kGround = 0xFF202020;  // what the window shows where the stage draws nothing
constexpr const char* kPreset = "veryfast";

int evenOf(double v) { return std::max(2, 2 * static_cast<int>(std::lround(v / 2))); }

struct Picture {
    std::vector<std::uint8_t> bgra;  // QImage's premultiplied ARGB32 in memory order
};

// One video from start() to its end. The UI thread fills in the set-up before
// the worker first sees it; the FFmpeg state is the worker's alone.
struct Recording {
    int width = 0, height = 0, fps = 30;
    std::optional<AudioFormat> audioIn;
    std::string temp, target;
    std::atomic<bool> failed{false}, cancelled{false};
    bool pictured = false;  // UI thread: a picture was taken, so sound counts from now

    ~Recording() { close(); }

    bool usable() const { return !failed && !cancelled; }

    // Pictures go round between the UI thread and the worker.
    std::shared_ptr<Picture> take() {
        std::unique_lock lock(mutex);
        returned.wait(lock, [this] { return !spare.empty() || made < kPicturesInFlight; });
        if (!spare.empty()) {
            auto p = std::move(spare.back());
            spare.pop_back();
            return p;
        }
        ++made;
        auto p = std::make_shared<Picture>();
        p->bgra.resize(static_cast<std::size_t>(width) * height * 4);
        return p;
    }
    void giveBack(std::shared_ptr<Picture> p) {
        {
            std::lock_guard lock(mutex);
            spare.push_back(std::move(p));
        }
        returned.notify_all();
    }

    // --- the worker's ---------------------------------------------------------

    void open() {
        if (!openOutput()) fail();
    }

    bool openOutput() {
        if (avformat_alloc_output_context2(&out, nullptr, "mp4", temp.c_str()) < 0 || !out) return false;
        const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264 || !(video = avcodec_alloc_context3(h264))) return false;
        video->width = width;
        video->height = height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = AVRational{1, fps};
        video->framerate = AVRational{fps, 1};
        video->colorspace = AVCOL_SPC_BT709;
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        video->color_range = AVCOL_RANGE_MPEG;
        av_opt_set(video->priv_data, "preset", kPreset, 0);
        if (out->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(video, h264, nullptr) < 0) return false;
        if (!(vs = avformat_new_stream(out, nullptr))) return false;
        vs->time_base = video->time_base;
        vs->avg_frame_rate = video->framerate;
        if (avcodec_parameters_from_context(vs->codecpar, video) < 0) return false;

        // Colour conversion in slices on several threads: on one it is slower than the encoder.
        if (!(sws = sws_alloc_context())) return false;
        av_opt_set_int(sws, "srcw", width, 0);
        av_opt_set_int(sws, "srch", height, 0);
        av_opt_set_int(sws, "src_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(sws, "dstw", width, 0);
        av_opt_set_int(sws, "dsth", height, 0);
        av_opt_set_int(sws, "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(sws, "sws_flags", SWS_BILINEAR, 0);
        av_opt_set_int(sws, "threads", kConversionThreads, 0);
        if (sws_init_context(sws, nullptr, nullptr) < 0) return false;
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        if (!(yuv = av_frame_alloc())) return false;
        yuv->format = video->pix_fmt;
        yuv->width = width;
        yuv->height = height;
        if (av_frame_get_buffer(yuv, 0) < 0) return false;
        // The pictures' pixels, lent frame by frame.
        if (!(bgra = av_frame_alloc())) return false;
        bgra->format = AV_PIX_FMT_BGRA;
        bgra->width = width;
        bgra->height = height;
        bgra->linesize[0] = width * 4;
        if (!(packet = av_packet_alloc())) return false;

        if (audioIn && !openAudio()) return false;

        if (avio_open(&out->pb, temp.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);  // the index first
        const int written = avformat_write_header(out, &options);
        av_dict_free(&options);
        return written >= 0;
    }

    bool openAudio() {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac || !(audio = avcodec_alloc_context3(aac))) return false;
        av_channel_layout_default(&audio->ch_layout, audioIn->channels == 1 ? 1 : 2);  // more is mixed down
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = kAudioRate;
        audio->bit_rate = 128000;
        audio->time_base = AVRational{1, kAudioRate};
        if (out->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(audio, aac, nullptr) < 0) return false;
        if (!(as = avformat_new_stream(out, nullptr))) return false;
        as->time_base = audio->time_base;
        if (avcodec_parameters_from_context(as->codecpar, audio) < 0) return false;

        AVChannelLayout in;
        av_channel_layout_default(&in, audioIn->channels);
        const int made = swr_alloc_set_opts2(&swr, &audio->ch_layout, AV_SAMPLE_FMT_FLTP, kAudioRate, &in,
                                             AV_SAMPLE_FMT_FLT, audioIn->sampleRate, 0, nullptr);
        av_channel_layout_uninit(&in);
        if (made < 0 || swr_init(swr) < 0) return false;
        if (!(fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, audio->ch_layout.nb_channels, audio->frame_size)))
            return false;
        if (!(sound = av_frame_alloc())) return false;
        sound->format = AV_SAMPLE_FMT_FLTP;
        sound->nb_samples = audio->frame_size;
        sound->sample_rate = kAudioRate;
        av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
        return av_frame_get_buffer(sound, 0) >= 0;
    }

    void encodePicture(const Picture& p) {
        if (!out || !usable()) return;
        if (av_frame_make_writable(yuv) < 0) return fail();
        bgra->data[0] = const_cast<std::uint8_t*>(p.bgra.data());
        if (sws_scale_frame(sws, yuv, bgra) < 0) return fail();
        yuv->pts = frames++;  // the frame count is the clock
        if (!write(video, vs, yuv)) fail();

    }

    void encodeSound(const float* samples, int count) {
        if (!out || !audio || !usable()) return;
        const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
        if (!resample(&in, count) || !drainSound(false)) fail();
    }

    // Flushes everything and completes the file; true when it is in place.
    bool end() {
        bool ok = out && usable();
        if (ok && audio) ok = resample(nullptr, 0) && drainSound(true) && write(audio, as, nullptr);
        if (ok) ok = write(video, vs, nullptr) && av_write_trailer(out) >= 0;
        if (ok && out->pb) ok = avio_closep(&out->pb) >= 0;
        close();
        if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) {
            failed = true;
            removeFile(temp);
        }
        return ok;
    }

    void abandon() {
        close();
        removeFile(temp);
    }

    void fail() { failed = true; }

    void close() {
        if (out && out->pb) avio_closep(&out->pb);
        avformat_free_context(out);
        out = nullptr;
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        sws_freeContext(sws);
        sws = nullptr;
        swr_free(&swr);
        if (fifo) av_audio_fifo_free(fifo);
        fifo = nullptr;
        av_frame_free(&yuv);
        if (bgra) bgra->data[0] = nullptr;  // lent, not owned
        av_frame_free(&bgra);
        av_frame_free(&sound);
        av_packet_free(&packet);
    }

private:
    // Converts to the encoder's rate and layout into the queue; null input flushes.
    bool resample(const std::uint8_t** in, int count) {
        const int room = swr_get_out_samples(swr, count);
        if (room < 0) return false;
        if (room == 0) return true;
        const int channels = audio->ch_layout.nb_channels;
        planes.resize(static_cast<std::size_t>(channels));
        std::vector<std::uint8_t*> at(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            planes[c].resize(static_cast<std::size_t>(room));
            at[c] = reinterpret_cast<std::uint8_t*>(planes[c].data());
        }
        const int got = swr_convert(swr, at.data(), room, in, count);
        if (got < 0) return false;
        return got == 0 || av_audio_fifo_write(fifo, reinterpret_cast<void**>(at.data()), got) == got;
    }

    // Encodes whole AAC frames from the queue; at the end the rest, padded with silence.
    bool drainSound(bool last) {
        const int size = audio->frame_size;
        while (av_audio_fifo_size(fifo) >= size || (last && av_audio_fifo_size(fifo) > 0)) {
            if (av_frame_make_writable(sound) < 0) return false;
            const int n = av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), size);
            if (n < 0) return false;
            if (n < size)
                av_samples_set_silence(sound->data, n, size - n, audio->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
            sound->pts = samples;
            samples += size;
            if (!write(audio, as, sound)) return false;
        }
        return true;
    }

    // Sends a frame (null: the end) and writes every packet that comes out.
    bool write(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) return false;
        }
    }

    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    SwsContext* sws = nullptr;
    SwrContext* swr = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* yuv = nullptr;
    AVFrame* bgra = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t frames = 0, samples = 0;
    std::vector<std::vector<float>> planes;

    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::shared_ptr<Picture>> spare;
    int made = 0;
};

class FfmpegEncoder : public VideoEncoder {
public:
    FfmpegEncoder(Loop& loop, Stage& stage, AudioSource& microphone)
        : loop_(loop), stage_(stage), microphone_(microphone), worker_(loop) {
        av_log_set_level(AV_LOG_ERROR);  // the libraries' progress talk is of no use to a user
    }

    ~FfmpegEncoder() override {
        cancel();
        alive_.reset();
    }

    void setStatusListener(StatusListener listener) override { listener_ = std::move(listener); }

    void load() override {
        const bool can = avcodec_find_encoder_by_name("libx264") != nullptr;
        loop_.post([this, alive = std::weak_ptr<int>(alive_), can] {
            if (alive.lock() && listener_) listener_(can ? "ready" : "failed");
        });
    }

    void setDimensions(int width, int height) override {
        width_ = evenOf(width);
        height_ = evenOf(height);
    }

    void start(int fps, bool withAudio) override {
        cancel();
        auto rec = std::make_shared<Recording>();
        rec->fps = fps > 0 ? fps : 30;
        rec->height = height_ > 0 ? height_ : kOwnHeight;
        const double aspect = stage_.stageHeight() > 0 ? stage_.stageWidth() / stage_.stageHeight() : 16.0 / 9;
        rec->width = width_ > 0 ? width_ : evenOf(kOwnHeight * aspect);
        const std::string folder = joinPath(dataDirectory(), "video");
        createFolder(folder);
        rec->target = joinPath(folder, "recording.mp4");
        rec->temp = rec->target + ".part";
        if (withAudio) {
            std::weak_ptr<Recording> weak = rec;
            rec->audioIn = microphone_.start([this, weak](const float* samples, int frames) {
                if (auto r = weak.lock()) hear(r, samples, frames);
            });
        }
        rec_ = rec;
        // Two pictures, thrown away, make the cached pictures at the video's
        // scale now rather than in the first frames of the play (a cache is
        // made when the same scale is asked for twice in a row).
        auto warm = rec->take();
        for (int i = 0; i < 2; ++i) paint(*rec, *warm);
        rec->giveBack(warm);
        worker_.run([rec] { rec->open(); }, done(rec, "started"));
    }

    bool recordsAudio() const override { return rec_ && rec_->audioIn.has_value(); }

    void captureFrame() override {
        auto rec = rec_;
        if (!rec) return;
        std::shared_ptr<Picture> picture = rec->take();  // waits while the worker is behind
        paint(*rec, *picture);
        rec->pictured = true;
        worker_.run(
            [rec, picture] {
                rec->encodePicture(*picture);
                rec->giveBack(picture);
            },
            done(rec, nullptr));
    }

    void finish() override {
        auto rec = rec_;
        if (!rec) return;
        microphone_.stop();
        worker_.run([rec] { rec->end(); }, done(rec, "encoded"));
    }

    void cancel() override {
        auto rec = std::move(rec_);
        if (!rec) return;
        microphone_.stop();
        rec->cancelled = true;
        worker_.run([rec] { rec->abandon(); });
    }

    std::string filePath() const override { return finished_; }
    void saveToGallery(const std::string&, const std::string&) override {}  // a desktop has no gallery
    VideoPlatform platform() const override { return VideoPlatform::Desktop; }

private:
    // The whole stage, as large as fits, centred.
    void paint(const Recording& rec, Picture& picture) {
        QImage image(picture.bgra.data(), rec.width, rec.height, rec.width * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        fillArea(painter, image.rect(), QColor::fromRgba(kGround));
        const double sw = std::max(1.0, stage_.stageWidth()), sh = std::max(1.0, stage_.stageHeight());
        const double scale = std::min(rec.width / sw, rec.height / sh);
        painter.translate((rec.width - sw * scale) / 2, (rec.height - sh * scale) / 2);
        painter.scale(scale, scale);
        paintStage(stage_, painter, false);
    }

    void hear(const std::shared_ptr<Recording>& rec, const float* samples, int frames) {
        if (rec != rec_ || !rec->pictured || frames <= 0) return;  // sound before the first picture is not kept
        const std::size_t n = static_cast<std::size_t>(frames) * rec->audioIn->channels;
        auto copy = std::make_shared<std::vector<float>>(samples, samples + n);
        worker_.run([rec, copy, frames] { rec->encodeSound(copy->data(), frames); }, done(rec, nullptr));
    }

    // The completion of a job: a failure is reported once, as soon as it is
    // known; otherwise `status`, if any.
    std::function<void()> done(const std::shared_ptr<Recording>& rec, const char* status) {
        return [this, alive = std::weak_ptr<int>(alive_), rec, status] {
            if (!alive.lock() || rec != rec_) return;
            if (rec->failed) {
                cancel();
                report("failed");
                return;
            }
            if (!status) return;
            if (std::string(status) == "encoded") {
                finished_ = rec->target;
                rec_.reset();
            }
            report(status);
        };
    }

    void report(const std::string& status) {
        if (listener_) listener_(status);
    }

    Loop& loop_;
    Stage& stage_;
    AudioSource& microphone_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    StatusListener listener_;
    int width_ = 0, height_ = 0;
    std::shared_ptr<Recording> rec_;
    std::string finished_;
    Worker worker_;  // last: its queued work finishes before the rest goes
};

}  // namespace

std::unique_ptr<VideoEncoder> makeVideoEncoder(Loop& loop, Stage& stage, AudioSource& microphone) {
    return std::make_unique<FfmpegEncoder>(loop, stage, microphone);
}

}  // namespace tavlo
