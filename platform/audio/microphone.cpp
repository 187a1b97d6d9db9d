/*
 * Reads the default audio input through Qt and passes it on as interleaved float samples. start
 * opens a source and connects its readyRead signal to read, which converts the bytes that have
 * arrived and calls the callback. stop reads once more and then drops the source, and both a new
 * start and the destructor go through it, so at most one source is held.
 */
#include <QAudioDevice>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <vector>

#include "platform/audio/audio.h"

namespace tavlo {

namespace {

class Microphone : public AudioSource {
public:
    ~Microphone() override { stop(); }

    std::optional<AudioFormat> start(Samples onSamples) override {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) return std::nullopt;
        QAudioFormat format = device.preferredFormat();
        QAudioFormat wanted = format;
        wanted.setSampleFormat(QAudioFormat::Float);
        // Float is only a wish; if the device does not support it, the preferred format stays and
        // read converts from that.
        if (device.isFormatSupported(wanted)) format = wanted;
        if (!format.isValid() || format.channelCount() < 1) return std::nullopt;

        source_ = std::make_unique<QAudioSource>(device, format);
        QIODevice* io = source_->start();
        if (!io || source_->error() != QAudio::NoError) {
            source_.reset();
            return std::nullopt;
        }
        // The members are set only after the source has started, so a failed start leaves no
        // callback or device behind.
        onSamples_ = std::move(onSamples);
        io_ = io;
        format_ = format;
        // With the source as context object, the connection ends when the source is destroyed.
        QObject::connect(io, &QIODevice::readyRead, source_.get(), [this] { read(); });
        return AudioFormat{format.sampleRate(), format.channelCount()};
    }

    void stop() override {
        // This has to come before the callback is cleared, or the samples still waiting would be
        // lost.
        if (source_) read();
        onSamples_ = nullptr;
        io_ = nullptr;
        if (!source_) return;
        source_->stop();
        source_.reset();
    }

private:
    void read() {
        if (!io_ || !onSamples_) return;
        const QByteArray bytes = io_->readAll();
        const int frameBytes = format_.bytesPerFrame();
        if (frameBytes <= 0) return;
        // With 2 channels of 16 bits a frame is 4 bytes, so 4096 bytes give 1024 frames and 2048
        // samples.
        const int frames = static_cast<int>(bytes.size() / frameBytes);
        const int channels = format_.channelCount();
        samples_.resize(static_cast<std::size_t>(frames) * channels);
        const int sampleBytes = format_.bytesPerSample();
        for (std::size_t i = 0; i < samples_.size(); ++i)
            samples_[i] = format_.normalizedSampleValue(bytes.constData() + i * sampleBytes);
        if (frames > 0) onSamples_(samples_.data(), frames);
    }

    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;  // the source's
    QAudioFormat format_;
    Samples onSamples_;
    std::vector<float> samples_;
};

}  // namespace

std::unique_ptr<AudioSource> makeMicrophone() { return std::make_unique<Microphone>(); }

}  // namespace tavlo
