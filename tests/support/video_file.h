#pragma once
// An MP4 read back with libavformat and decoded, for tests of recordings:
// its streams as a player reports them, the colour in the middle of every
// picture and the sound as one channel of samples.
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

struct VideoFile {
    bool opened = false;
    std::string video, audio;  // codec names ("h264", "aac"), empty for none
    int frameRateNum = 0, frameRateDen = 1;
    int width = 0, height = 0, pictures = 0, audioStreams = 0;
    double videoSeconds = 0, audioSeconds = 0;  // the streams' lengths
    std::string firstBox;                        // the first top-level box after "ftyp"

    struct Picture {
        double at;               // seconds
        std::uint32_t middle;    // 0xRRGGBB of the middle pixel
    };
    std::vector<Picture> decoded;  // with `decode`
    std::vector<float> sound;      // the first channel from 0 s on, with `decode`
    int soundRate = 0;
};

VideoFile readVideoFile(const std::string& path, bool decode = false);

// The moments at which the sound rises from silence to at least half of its
// loudest, each at least `apart` seconds after the one before.
std::vector<double> soundOnsets(const VideoFile& file, double apart);

}  // namespace tavlo
