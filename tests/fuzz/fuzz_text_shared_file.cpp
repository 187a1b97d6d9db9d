// A shared file's text with no board: the check of its parts, its sport line
// and its pylons that decides between loading and the two refusals, and the
// play name taken from the path it came by.
#include <algorithm>

#include "animation/play_string.h"
#include "exchange/opening.h"
#include "tests/fuzz/fuzz_text.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::view_of(data, size);
    const std::vector<std::string_view> parts = split_views(text, '*');
    for (int sport : {14, 5, 0}) {
        switch (check_shared_file(text, sport)) {
        case SharedFile::Load:
            fuzz::require(parts.size() == 4 && read_integer(parts[3]).value_or(0) == sport);
            fuzz::require(pylon_pairs(parts[2]) <= PlayString::max_pylons);
            break;
        case SharedFile::IncorrectSport:
            fuzz::require(parts.size() > 2);
            break;
        case SharedFile::Incompatible:
            break;
        }
    }
    if (parts.size() > 3) fuzz::check_number(parts[3]);

    const std::string name = Opening::name_from(std::string(text));
    fuzz::require(name.find_first_of("/.") == std::string::npos && name.find("%20") == std::string::npos);
    return 0;
}
