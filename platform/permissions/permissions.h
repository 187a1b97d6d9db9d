#pragma once
// Runtime permissions: asking for them and hearing when their status changes.
// A desktop has none: everything counts as granted.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavlo {

class Loop;

enum class PermissionStatus { Unknown, NotDetermined, ShouldExplain, Denied, Restricted, Authorised };

// "unknown", "notDetermined", "shouldExplain", "denied", "restricted", "authorised".
std::string permissionStatusName(PermissionStatus status);

struct PermissionChange {
    std::map<std::string, PermissionStatus> statuses;  // by permission name
    // Authorised only when every permission is; else the first status that is
    // not, in the order Denied, ShouldExplain, Restricted, NotDetermined, Unknown.
    PermissionStatus overall() const;
};

class Permissions {
public:
    using Listener = std::function<void(const PermissionChange&)>;

    virtual ~Permissions() = default;

    // Whether the platform asks the user for permissions at run time.
    virtual bool hasRuntimePermissions() const = 0;
    // The status of each named permission now.
    virtual PermissionChange status(const std::vector<std::string>& names) const = 0;
    // Asks for the permissions; the answer comes as a status change, never within the call.
    virtual void request(const std::vector<std::string>& names) = 0;

    // Status changes go to every listener; the id removes one.
    std::uint64_t addListener(Listener listener);
    void removeListener(std::uint64_t id);

protected:
    void notify(const PermissionChange& change);

private:
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Listener> listeners_;
};

// The desktop's: no runtime permissions; a request is answered "authorised" for
// every name, posted to the loop.
std::unique_ptr<Permissions> makeDesktopPermissions(Loop& loop);

}  // namespace tavlo
