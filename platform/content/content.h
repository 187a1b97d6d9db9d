#pragma once
// The content-address reader: the whole text behind an address, at once.
#include <string>

namespace tavlo {

// A "file:" URL is read as the local file it names (percent escapes decoded)
// and its bytes returned unchanged; an unreadable file, or any other scheme,
// gives the empty text.
std::string readContent(const std::string& address);

}  // namespace tavlo
