/*
 * Reads a video back with libavformat and libavcodec, so a test can check its streams, pictures
 * and sound. readVideoFile() takes the stream facts from the headers, then walks the packets,
 * counting the pictures and, if asked, decoding both streams. Pictures are reduced to a time and
 * one colour, sound to samples indexed by time. soundOnsets() works on those samples, so it finds
 * nothing in a file read without decoding.
 */
#include "tests/support/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

#include "platform/files/files.h"

namespace tavlo {

namespace {

// The colour of the middle pixel as 0xRRGGBB. It expects 8-bit planar 4:2:0, where the colour
// planes have half the width and height, hence the halved x and y. With Y = 235 and U = V = 128
// each channel is 1.164 * 219, rounded to 255: white.
std::uint32_t rgbOf(const AVFrame& f) {
    const int x = f.width / 2, y = f.height / 2;
    const double Y = f.data[0][y * f.linesize[0] + x] - 16.0;
    const double U = f.data[1][(y / 2) * f.linesize[1] + x / 2] - 128.0;
    const double V = f.data[2][(y / 2) * f.linesize[2] + x / 2] - 128.0;
    auto clamp = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    // BT.709, limited range.
    const double r = 1.164 * Y + 1.793 * V, g = 1.164 * Y - 0.213 * U - 0.533 * V, b = 1.164 * Y + 2.112 * U;
    return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// The type of the first box after the leading one, passing over "free" boxes. Each box starts with
// a four-byte big-endian size and a four-byte type. With a first box of 32 bytes and a "free" box
// of 8, the answer is the type at byte 44.
std::string boxAfterType(const std::string& path) {
    auto bytes = readBytesNow(path);
    if (!bytes || bytes->size() < 16) return {};
    auto at = [&](std::size_t i) {
        return std::uint32_t((*bytes)[i]) << 24 | (*bytes)[i + 1] << 16 | (*bytes)[i + 2] << 8 | (*bytes)[i + 3];
    };
    std::size_t next = at(0);
    // The whole eight-byte header must fit; running off the end gives an empty string.
    while (next + 8 <= bytes->size()) {
        std::string type(bytes->begin() + next + 4, bytes->begin() + next + 8);
        if (type != "free") return type;
        next += at(next);
    }
    return {};
}

struct Decoder {
    AVCodecContext* codec = nullptr;
    ~Decoder() { avcodec_free_context(&codec); }
    // After a failure the context may be null or left unopened. Sending a packet to an unopened
    // one fails, so the reader below just gets no frames from it.
    bool open(const AVStream& s) {
        const AVCodec* c = avcodec_find_decoder(s.codecpar->codec_id);
        if (!c || !(codec = avcodec_alloc_context3(c))) return false;
        if (avcodec_parameters_to_context(codec, s.codecpar) < 0) return false;
        codec->pkt_timebase = s.time_base;
        return avcodec_open2(codec, c, nullptr) >= 0;
    }
};

}  // namespace

VideoFile readVideoFile(const std::string& path, bool decode) {
    VideoFile v;
    AVFormatContext* in = nullptr;
    // Nothing was allocated on this path, and the result keeps its default values.
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return v;
    v.opened = avformat_find_stream_info(in, nullptr) >= 0;
    v.firstBox = boxAfterType(path);
    int videoIndex = -1, audioIndex = -1;
    Decoder pictures, sound;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream* s = in->streams[i];
        // An unknown duration is a negative marker in libavformat, so it is reported as 0.
        const double seconds = s->duration > 0 ? s->duration * av_q2d(s->time_base) : 0;
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoIndex = static_cast<int>(i);
            v.video = avcodec_get_name(s->codecpar->codec_id);
            v.frameRateNum = s->avg_frame_rate.num;
            v.frameRateDen = s->avg_frame_rate.den;
            v.width = s->codecpar->width;
            v.height = s->codecpar->height;
            v.videoSeconds = seconds;
            if (decode) pictures.open(*s);
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++v.audioStreams;
            audioIndex = static_cast<int>(i);
            v.audio = avcodec_get_name(s->codecpar->codec_id);
            v.audioSeconds = seconds;
            v.soundRate = s->codecpar->sample_rate;
            if (decode) sound.open(*s);
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto receive = [&](Decoder& d, int index) {
        while (avcodec_receive_frame(d.codec, frame) >= 0) {
            const AVStream* s = in->streams[index];
            const double at = frame->best_effort_timestamp * av_q2d(s->time_base);
            if (index == videoIndex) {
                v.decoded.push_back({at, rgbOf(*frame)});
            } else {
                // Sound is placed by its timestamp, not appended: at 48000 Hz a frame at 0.5 s
                // starts at index 24000. Gaps stay silent, and samples before time zero are
                // dropped.
                const auto first = static_cast<std::int64_t>(std::llround(at * v.soundRate));
                if (first + frame->nb_samples > static_cast<std::int64_t>(v.sound.size()))
                    v.sound.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, first + frame->nb_samples)));
                // Taken as 32-bit floats; in a planar format the first plane is the first channel.
                const auto* samples = reinterpret_cast<const float*>(frame->extended_data[0]);
                for (int i = 0; i < frame->nb_samples; ++i)
                    if (first + i >= 0) v.sound[static_cast<std::size_t>(first + i)] = samples[i];
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == videoIndex) ++v.pictures;
        Decoder* d = packet->stream_index == videoIndex ? &pictures : packet->stream_index == audioIndex ? &sound : nullptr;
        // Frames are taken out after each packet, so the decoder's queue does not fill up and
        // refuse the next one.
        if (decode && d && d->codec && avcodec_send_packet(d->codec, packet) >= 0) receive(*d, packet->stream_index);
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the stream has ended, which releases the frames it was
    // still holding. This needs `in` open, since receive() reads the stream's time base.
    for (auto [d, index] : {std::pair{&pictures, videoIndex}, std::pair{&sound, audioIndex}})
        if (d->codec && avcodec_send_packet(d->codec, nullptr) >= 0) receive(*d, index);
    std::sort(v.decoded.begin(), v.decoded.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&in);
    return v;
}

// An onset is a sample at least half as loud as the loudest one and at least `apart` seconds after
// the previous onset. With 0.5 apart, clicks at 0, 0.2 and 0.6 give 0 and 0.6. A steady tone
// longer than `apart` is reported again.
std::vector<double> soundOnsets(const VideoFile& file, double apart) {
    std::vector<double> onsets;
    float loudest = 0;
    for (float s : file.sound) loudest = std::max(loudest, std::abs(s));
    // Without this, silence would pass the half-loudness test at every sample.
    if (loudest <= 0 || file.soundRate <= 0) return onsets;
    // Lets a sound at time zero count.
    double last = -apart;
    for (std::size_t i = 0; i < file.sound.size(); ++i) {
        const double at = static_cast<double>(i) / file.soundRate;
        if (std::abs(file.sound[i]) >= loudest / 2 && at - last >= apart) {
            onsets.push_back(at);
            last = at;
        }
    }
    return onsets;
}

}  // namespace tavlo
