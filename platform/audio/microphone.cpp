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
        if (device.isFormatSupported(wanted)) format = wanted;
        if (!format.isValid() || format.channelCount() < 1) return std::nullopt;

        source_ = std::make_unique<QAudioSource>(device, format);
        QIODevice* io = source_->start();
        if (!io || source_->error() != QAudio::NoError) {
            source_.reset();
            return std::nullopt;
        }
        onSamples_ = std::move(onSamples);
        QObject::connect(io, &QIODevice::readyRead, source_.get(), [this, io, format] { read(*io, format); });
        return AudioFormat{format.sampleRate(), format.channelCount()};
    }

    void stop() override {
        onSamples_ = nullptr;
        if (!source_) return;
        source_->stop();
        source_.reset();
    }

private:
    void read(QIODevice& io, const QAudioFormat& format) {
        const QByteArray bytes = io.readAll();
        const int frameBytes = format.bytesPerFrame();
        if (!onSamples_ || frameBytes <= 0) return;
        const int frames = static_cast<int>(bytes.size() / frameBytes);
        const int channels = format.channelCount();
        samples_.resize(static_cast<std::size_t>(frames) * channels);
        const int sampleBytes = format.bytesPerSample();
        for (std::size_t i = 0; i < samples_.size(); ++i)
            samples_[i] = format.normalizedSampleValue(bytes.constData() + i * sampleBytes);
        if (frames > 0) onSamples_(samples_.data(), frames);
    }

    std::unique_ptr<QAudioSource> source_;
    Samples onSamples_;
    std::vector<float> samples_;
};

}  // namespace

std::unique_ptr<AudioSource> makeMicrophone() { return std::make_unique<Microphone>(); }

}  // namespace tavlo
