#pragma once
// The content-address reader: the whole text behind an address, at once.
#include <string>

namespace tavlo {

// The local path a "file:" URL names, percent escapes decoded; empty for any
// other address.
std::string localFilePath(const std::string& address);

// A "file:" URL is read as the local file it names and its bytes returned
// unchanged; an unreadable file, one that is no regular file of at most
// outsideFileLimit bytes, or any other scheme, gives the empty text.
std::string readContent(const std::string& address);

}  // namespace tavlo
