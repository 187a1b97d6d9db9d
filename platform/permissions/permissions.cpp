/*
 * Keeps listeners for permission changes, reduces a set of statuses to one, and supplies the
 * desktop backend that grants every name. A desktop request takes the statuses at once but posts
 * the notification to the loop, so listeners hear it from a later task. The loop must outlive the
 * backend, which holds it by reference.
 */
#include "platform/permissions/permissions.h"

#include <memory>
#include <vector>

#include "platform/loop/loop.h"

namespace tavlo {

std::string permissionStatusName(PermissionStatus status) {
    switch (status) {
    case PermissionStatus::NotDetermined: return "notDetermined";
    case PermissionStatus::ShouldExplain: return "shouldExplain";
    case PermissionStatus::Denied: return "denied";
    case PermissionStatus::Restricted: return "restricted";
    case PermissionStatus::Authorised: return "authorised";
    case PermissionStatus::Unknown: break;
    }
    return "unknown";
}

PermissionStatus PermissionChange::overall() const {
    // With no names there is nothing to grant, so even a desktop request for an empty list gives
    // Unknown.
    if (statuses.empty()) return PermissionStatus::Unknown;
    // The outer loop runs over severity, so {a: NotDetermined, b: Denied} gives Denied whatever
    // the map order.
    for (PermissionStatus s : {PermissionStatus::Denied, PermissionStatus::ShouldExplain, PermissionStatus::Restricted,
                               PermissionStatus::NotDetermined, PermissionStatus::Unknown}) {
        for (const auto& [name, status] : statuses)
            if (status == s) return s;
    }
    return PermissionStatus::Authorised;
}

std::uint64_t Permissions::addListener(Listener listener) {
    // Ids count up and are not reused, so a stale id cannot remove a later listener.
    auto id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void Permissions::removeListener(std::uint64_t id) { listeners_.erase(id); }

void Permissions::notify(const PermissionChange& change) {
    // A listener may remove itself or others while being told.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, _] : listeners_) ids.push_back(id);
    for (auto id : ids) {
        auto it = listeners_.find(id);
        if (it == listeners_.end()) continue;
        // The copy keeps the function alive if it removes itself while running.
        auto listener = it->second;
        listener(change);
    }
}

namespace {

class DesktopPermissions : public Permissions {
public:
    explicit DesktopPermissions(Loop& loop) : loop_(loop) {}
    ~DesktopPermissions() override { *alive_ = false; }

    bool hasRuntimePermissions() const override { return false; }

    PermissionChange status(const std::vector<std::string>& names) const override {
        PermissionChange change;
        for (const auto& name : names) change.statuses[name] = PermissionStatus::Authorised;
        return change;
    }

    void request(const std::vector<std::string>& names) override {
        // The task holds its own share of the flag, so it can check it after this object is gone,
        // before touching `this`.
        loop_.post([this, alive = alive_, change = status(names)] {
            if (*alive) notify(change);
        });
    }

private:
    Loop& loop_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Permissions> makeDesktopPermissions(Loop& loop) { return std::make_unique<DesktopPermissions>(loop); }

}  // namespace tavlo
