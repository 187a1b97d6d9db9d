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
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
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
// x264 would pick 1.5 threads a core, each with frames of its own: on a large
// machine a 1080p video then holds most of a gigabyte. Four threads and a
// lookahead of five frames (the preset's ten hold a hundred megabytes more)
// keep well ahead of 30 frames a second and hold the same memory on every
// machine.
constexpr int kEncoderThreads = 4;
constexpr const char* kLookahead = "5";
constexpr int kAudioRate = 48000;
// The sound follows its own samples, which are even; only when it has stayed
// this far from the wall clock for this long (samples lost under load) does
// the clock set it right, so that a late read of the microphone changes nothing.
constexpr double kSoundSlack = 0.1;
constexpr double kSoundSettle = 0.25;
// That much sound stays unencoded, so that the end can still cut it to the last picture.
constexpr int kSoundReserve = static_cast<int>(kSoundSlack * kAudioRate);
constexpr std::string_view kPartEnding = ".mp4.part";
constexpr QRgb kGround = 0xFF202020;  // what the window shows where the stage draws nothing
constexpr const char* kPreset = "veryfast";

int evenOf(double v) { return std::max(2, 2 * static_cast<int>(std::lround(v / 2))); }

struct Picture {
    std::vector<std::uint8_t> bgra;  // QImage's premultiplied ARGB32 in memory order
};

// A file being written is locked for as long as its writer lives, so that a
// leftover can be told from the file of a recording under way in another
// instance.
int createLockedPart(const std::string& folder, std::string& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string name = joinPath(folder, "recording-XXXXXX" + std::string(kPartEnding));
        const int fd = ::mkostemps(name.data(), static_cast<int>(kPartEnding.size()), O_CLOEXEC);
        if (fd < 0) return -1;
        // Between its making and its lock a sweep may have taken it for a leftover.
        struct stat locked {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &locked) == 0 && ::stat(name.c_str(), &named) == 0 &&
            locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
            path = name;
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

// Removes the files that killed runs left half-written; a locked one is still being written.
void removeLeftovers(const std::string& folder) {
    for (const FolderEntry& e : listFolder(folder)) {
        if (e.isFolder || !std::string_view(e.name).ends_with(kPartEnding)) continue;
        const std::string path = joinPath(folder, e.name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
        ::close(fd);
    }
}

// A piece of the sound track: silence, then samples as heard.
struct SoundPiece {
    std::int64_t silence = 0;
    std::vector<float> samples;  // interleaved
};

// One video from start() to its end. The UI thread fills in the set-up before
// the worker first sees it; the FFmpeg state is the worker's alone.
struct Recording {
    int width = 0, height = 0, fps = 30;
    std::optional<AudioFormat> audioIn;
    std::string temp, target;
    int lock = -1;  // holds the lock on `temp`
    std::atomic<bool> failed{false}, cancelled{false};
    std::atomic<std::uint64_t> work{0};  // moves with every packet and every write to the file

    ~Recording() {
        close();
        if (lock >= 0) ::close(lock);
    }

    bool usable() const { return !failed && !cancelled; }

    // --- the UI thread's --------------------------------------------------------

    std::int64_t lastFrame = -1;      // of the last picture handed over
    bool owed = false;                // the last capture was left out for lack of room
    double startWall = 0;             // of the first picture
    bool begun = false;               // some sound has been placed
    std::int64_t placed = 0;          // samples of sound placed, at the microphone's rate
    std::int64_t offBy = 0;           // the least that the sound has been off the clock since
    double offSince = -1;             // (none when below 0)
    std::vector<float> waiting;       // heard since then, interleaved

    // Time stamps. Without sound each picture is the next frame, whatever the
    // clock says, so a slow machine makes the same video. With sound the
    // pictures keep to the wall clock as the sound does: a picture's frame is
    // its moment from the first picture on, frames that come late leave the
    // frames between to the picture before, and of two in one frame the later
    // one stays.
    bool clocked() const { return audioIn.has_value(); }
    bool pictured() const { return lastFrame >= 0; }
    std::int64_t frameAt(double wall) {
        if (!pictured()) startWall = wall;
        const std::int64_t frame =
            clocked() ? std::max<std::int64_t>(0, std::llround((wall - startWall) * fps)) : lastFrame + 1;
        lastFrame = std::max(lastFrame, frame);
        return frame;
    }

    // Sound heard before the first picture is not kept. The first samples line
    // up with the first picture; from then on sound follows sound, and the
    // clock has a say only when the sound has stayed far from it for a while:
    // samples lost for good leave their time silent, and sound ahead of the
    // clock loses its surplus. While that is unsure the sound waits, so that
    // the correction lands where the sound went off.
    std::optional<SoundPiece> place(const float* samples, int count, double wall) {
        const int channels = audioIn->channels;
        waiting.insert(waiting.end(), samples, samples + static_cast<std::size_t>(count) * channels);
        const auto waited = static_cast<std::int64_t>(waiting.size() / channels);
        const auto behind = std::llround((wall - startWall) * audioIn->sampleRate) - (placed + waited);
        const double slack = kSoundSlack * audioIn->sampleRate;
        if (!begun) {
            begun = true;
            return sendWaiting(behind);
        }
        if (std::abs(behind) <= slack) return sendWaiting(0);
        if (offSince < 0 || (behind > 0) != (offBy > 0)) {
            offSince = wall;
            offBy = behind;
            return std::nullopt;
        }
        if (std::abs(behind) < std::abs(offBy)) offBy = behind;
        if (wall - offSince >= kSoundSettle) return sendWaiting(offBy);
        return std::nullopt;
    }

    // At the end what waits goes, but nothing past the clock: a device that
    // hands over sound ahead of time (in large blocks rendered early) does not
    // make the sound outlast the pictures.
    std::optional<SoundPiece> placeRest(double wall) {
        const auto heard = std::llround((wall - startWall) * audioIn->sampleRate);
        const auto kept = std::clamp<std::int64_t>(heard - placed, 0, waiting.size() / audioIn->channels);
        waiting.resize(static_cast<std::size_t>(kept) * audioIn->channels);
        return sendWaiting(0);
    }

    // What waits, `by` samples later (silence first) or, below 0, earlier (its
    // first samples left out).
    std::optional<SoundPiece> sendWaiting(std::int64_t by) {
        const auto skip = std::min(waiting.size(), static_cast<std::size_t>(std::max<std::int64_t>(0, -by)) *
                                                       audioIn->channels);
        SoundPiece piece{std::max<std::int64_t>(0, by), std::vector<float>(waiting.begin() + skip, waiting.end())};
        waiting.clear();
        offSince = -1;
        placed += piece.silence + static_cast<std::int64_t>(piece.samples.size() / audioIn->channels);
        if (piece.silence == 0 && piece.samples.empty()) return std::nullopt;
        return piece;
    }

    // Pictures go round between the UI thread and the worker.
    std::shared_ptr<Picture> take(bool wait) {
        std::unique_lock lock(mutex);
        if (wait) returned.wait(lock, [this] { return !spare.empty() || made < kPicturesInFlight; });
        else if (spare.empty() && made >= kPicturesInFlight) return nullptr;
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
        if (!usable() || !openOutput()) fail();
    }

    // Called by FFmpeg around every read and write of the file, the index moved
    // to the front included: progress, and the end of it once cancelled.
    static int interrupted(void* opaque) {
        auto* rec = static_cast<Recording*>(opaque);
        ++rec->work;
        return rec->cancelled ? 1 : 0;
    }

    bool openOutput() {
        if (avformat_alloc_output_context2(&out, nullptr, "mp4", temp.c_str()) < 0 || !out) return false;
        out->interrupt_callback = AVIOInterruptCB{&Recording::interrupted, this};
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
        video->thread_count = kEncoderThreads;
        av_opt_set(video->priv_data, "preset", kPreset, 0);
        av_opt_set(video->priv_data, "rc-lookahead", kLookahead, 0);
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

        if (avio_open2(&out->pb, temp.c_str(), AVIO_FLAG_WRITE, &out->interrupt_callback, nullptr) < 0) return false;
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

    // A picture waits, converted, until the next one tells how many frames it
    // lasts; one for the same frame takes its place.
    void encodePicture(const Picture& p, std::int64_t frame) {
        if (!out || !usable()) return;
        if (held >= 0 && frame > held && !writeHeld(frame)) return fail();
        if (av_frame_make_writable(yuv) < 0) return fail();
        bgra->data[0] = const_cast<std::uint8_t*>(p.bgra.data());
        if (sws_scale_frame(sws, yuv, bgra) < 0) return fail();
        held = frame;
        ++work;
    }

    void encodeSound(const SoundPiece& piece) {
        if (!out || !audio || !usable()) return;
        if (piece.silence > 0 && !resampleSilence(piece.silence)) return fail();
        const auto* in = reinterpret_cast<const std::uint8_t*>(piece.samples.data());
        const int count = static_cast<int>(piece.samples.size()) / audioIn->channels;
        if ((count > 0 && !resample(&in, count)) || !drainSound(-1)) fail();
        ++work;
    }

    // Flushes everything and completes the file; true when it is in place. The
    // sound ends with the last picture's frame.
    bool end() {
        bool ok = out && usable();
        const std::int64_t frames = held + 1;
        if (ok && held >= 0) ok = writeHeld(frames);
        if (ok && audio)
            ok = resample(nullptr, 0) && drainSound(av_rescale(frames, kAudioRate, fps)) && write(audio, as, nullptr);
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
    // The held picture for each frame up to `until`: repeated where pictures came late.
    bool writeHeld(std::int64_t until) {
        for (; held < until; ++held) {
            yuv->pts = held;
            if (!write(video, vs, yuv)) return false;
        }
        return true;
    }

    bool resampleSilence(std::int64_t count) {
        const std::int64_t chunk = 4096;
        std::vector<float> zeros(static_cast<std::size_t>(std::min(count, chunk) * audioIn->channels), 0.0f);
        for (std::int64_t left = count; left > 0; left -= chunk) {
            const auto* in = reinterpret_cast<const std::uint8_t*>(zeros.data());
            if (!resample(&in, static_cast<int>(std::min(left, chunk)))) return false;
        }
        return true;
    }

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

    // Encodes whole AAC frames from the queue but for the reserve; with an end
    // (< 0: none yet), exactly up to it: what is missing is silence, what lies
    // beyond is left out, and the last frame may be short.
    bool drainSound(std::int64_t end) {
        const int size = audio->frame_size;
        const bool last = end >= 0;
        while (last ? samples < end : av_audio_fifo_size(fifo) >= size + kSoundReserve) {
            const int want = last ? static_cast<int>(std::min<std::int64_t>(size, end - samples)) : size;
            if (av_frame_make_writable(sound) < 0) return false;
            const int n = av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), want);
            if (n < 0) return false;
            if (n < want)
                av_samples_set_silence(sound->data, n, want - n, audio->ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
            sound->nb_samples = want;
            sound->pts = samples;
            samples += want;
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
            ++work;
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
    std::int64_t held = -1;  // the frame of the picture in `yuv`, not yet written
    std::int64_t samples = 0;
    std::vector<std::vector<float>> planes;

    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::shared_ptr<Picture>> spare;
    int made = 0;
};

class FfmpegEncoder : public VideoEncoder {
public:
    FfmpegEncoder(Loop& loop, Stage& stage, AudioSource& microphone, std::string folder)
        : loop_(loop), stage_(stage), microphone_(microphone),
          folder_(folder.empty() ? joinPath(dataDirectory(), "video") : std::move(folder)), worker_(loop) {
        av_log_set_level(AV_LOG_ERROR);  // the libraries' progress talk is of no use to a user
        worker_.run([folder = folder_] { removeLeftovers(folder); });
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
        createFolder(folder_);
        rec->target = joinPath(folder_, "recording.mp4");
        rec->lock = createLockedPart(folder_, rec->temp);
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
        auto warm = rec->take(true);
        for (int i = 0; i < 2; ++i) paint(*rec, *warm);
        rec->giveBack(warm);
        if (rec->lock < 0) rec->fail();  // no file to write: reported once the worker has seen it
        worker_.run([rec] { rec->open(); }, done(rec, "started"));
    }

    bool recordsAudio() const override { return rec_ && rec_->clocked(); }

    void captureFrame() override {
        if (auto rec = rec_) capture(rec, !rec->clocked());
    }

    void finish() override {
        auto rec = rec_;
        if (!rec) return;
        // The last picture shows the end, so one left out is taken now.
        if (rec->owed) capture(rec, true);
        microphone_.stop();  // hands over what it has heard first
        if (rec->clocked()) send(rec, rec->placeRest(loop_.wallTime()));
        worker_.run([rec] { rec->end(); }, done(rec, "encoded"));
    }

    void cancel() override {
        auto rec = std::move(rec_);
        if (!rec) return;
        microphone_.stop();
        rec->cancelled = true;
        worker_.run([rec] { rec->abandon(); });
    }

    std::uint64_t workDone() const override { return rec_ ? rec_->work.load() : 0; }
    std::string filePath() const override { return finished_; }
    void saveToGallery(const std::string&, const std::string&) override {}  // a desktop has no gallery
    VideoPlatform platform() const override { return VideoPlatform::Desktop; }

private:
    // Without sound a picture waits for room while the worker is behind: the
    // frame count is the clock. With sound the clock runs on, so a picture
    // without room is left out and its frame repeats the one before.
    void capture(const std::shared_ptr<Recording>& rec, bool wait) {
        std::shared_ptr<Picture> picture = rec->take(wait);
        rec->owed = !picture;
        if (!picture) return;
        const std::int64_t frame = rec->frameAt(loop_.wallTime());
        paint(*rec, *picture);
        worker_.run(
            [rec, picture, frame] {
                rec->encodePicture(*picture, frame);
                rec->giveBack(picture);
            },
            done(rec, nullptr));
    }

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
        if (rec != rec_ || !rec->pictured() || frames <= 0) return;
        send(rec, rec->place(samples, frames, loop_.wallTime()));
    }

    void send(const std::shared_ptr<Recording>& rec, std::optional<SoundPiece> piece) {
        if (!piece) return;
        worker_.run([rec, p = std::make_shared<SoundPiece>(std::move(*piece))] { rec->encodeSound(*p); },
                    done(rec, nullptr));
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
    const std::string folder_;  // the recording's working files
    Worker worker_;  // last: its queued work finishes before the rest goes
};

}  // namespace

std::unique_ptr<VideoEncoder> makeVideoEncoder(Loop& loop, Stage& stage, AudioSource& microphone,
                                               const std::string& folder) {
    return std::make_unique<FfmpegEncoder>(loop, stage, microphone, folder);
}

}  // namespace tavlo
