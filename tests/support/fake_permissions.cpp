/*
 * Statuses live in one map that answer() writes and status() reads; request() only notes the
 * names, so nothing is decided until the test answers.
 */
#include "tests/support/fake_permissions.h"

namespace tavlo {

PermissionChange FakePermissions::status(const std::vector<std::string>& names) const {
    PermissionChange change;
    for (const auto& name : names) {
        auto it = statuses_.find(name);
        change.statuses[name] = it == statuses_.end() ? PermissionStatus::NotDetermined : it->second;
    }
    return change;
}

void FakePermissions::answer(PermissionStatus status, std::vector<std::string> names) {
    if (names.empty()) {
        // A name asked for twice is listed twice here, but the maps below keep one entry for it.
        for (const auto& asked : requests_)
            for (const auto& name : asked) names.push_back(name);
    }
    PermissionChange change;
    for (const auto& name : names) {
        statuses_[name] = status;
        change.statuses[name] = status;
    }
    notify(change);
}

}  // namespace tavlo
