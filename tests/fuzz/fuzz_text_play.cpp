// The play string's reader with no board: its sections, the header's fields
// and piece scale, the keyframe strings, the objects section's flags, pylons
// and drawing entries, and every number in them.
#include <algorithm>

#include "animation/play_string.h"
#include "tests/fuzz/fuzz_text.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::view_of(data, size);
    const PlayParts play = play_parts(text);

    // Nothing is made up: the parts put together again begin the text, and
    // are all of it up to a fourth section.
    const std::size_t sections = static_cast<std::size_t>(std::count(text.begin(), text.end(), '*')) + 1;
    std::string again = fuzz::join(play.header, ',');
    if (sections > 1) again += "*" + fuzz::join(play.keyframes, '/');
    if (play.objects) again += "*" + std::string(*play.objects);
    fuzz::require(play.objects.has_value() == (sections > 2));
    fuzz::require(sections > 3 ? text.substr(0, again.size()) == again && text[again.size()] == '*' : again == text);

    if (const std::optional<int> scale = header_scale(play.header)) fuzz::require(*scale >= 4 && *scale <= 13);
    if (!play.header.empty()) fuzz::check_number(play.header[0]);
    for (const std::string& keyframe : play.keyframes)
        for (const std::string& field : split_fields(keyframe, ',')) fuzz::check_number(field);

    if (!play.objects) return 0;
    const ObjectsParts objects = objects_parts(*play.objects);
    for (std::size_t i : {4, 11, 12, 13, 14})
        if (i < objects.flags.size()) fuzz::check_number(objects.flags[i]);
    std::size_t pairs = 0;
    if (objects.pylons && !objects.pylons->empty()) {
        const std::vector<std::string> values = split_fields(*objects.pylons, ',');
        for (const std::string& value : values) fuzz::check_number(value);
        pairs = values.size() / 2;
    }
    // The cap on opened files counts the pylons the load would place.
    fuzz::require(pylon_pairs(*play.objects) == pairs);
    if (objects.drawings)
        for (const std::string& entry : *objects.drawings) fuzz::require(entry.find('|') == std::string::npos);
    return 0;
}
