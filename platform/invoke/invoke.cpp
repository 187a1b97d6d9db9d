#include "platform/invoke/invoke.h"

namespace tavlo {

std::vector<std::string> invocationTargets(const std::vector<std::string>& arguments) {
    std::vector<std::string> targets;
    for (const auto& a : arguments)
        if (!a.empty() && a[0] != '-') targets.push_back(a);
    return targets;
}

}  // namespace tavlo
