#pragma once
// What other programs hand to this one at launch: the file paths and
// addresses given on its command line.
#include <string>
#include <vector>

namespace tavlo {

// The invocation's targets among the command-line arguments (program name
// left out): empty arguments and options starting with "-" are dropped, the
// rest keep their order and text.
std::vector<std::string> invocationTargets(const std::vector<std::string>& arguments);

}  // namespace tavlo
