#pragma once
// Runtime permissions for tests: the test sets what each permission's status
// is and answers requests by granting or denying.
#include <map>
#include <string>
#include <vector>

#include "platform/permissions/permissions.h"

namespace tavlo {

class FakePermissions : public Permissions {
public:
    // With runtime permissions, every one not determined until set.
    FakePermissions() = default;

    void setHasRuntimePermissions(bool on) { runtime_ = on; }
    void setStatus(const std::string& name, PermissionStatus status) { statuses_[name] = status; }

    // Sets the status of the names (all asked so far when empty) and tells the
    // listeners at once, as the platform does when the user answers.
    void answer(PermissionStatus status, std::vector<std::string> names = {});
    void grant(std::vector<std::string> names = {}) { answer(PermissionStatus::Authorised, std::move(names)); }
    void deny(std::vector<std::string> names = {}) { answer(PermissionStatus::Denied, std::move(names)); }

    // Every request made, in order.
    const std::vector<std::vector<std::string>>& requests() const { return requests_; }

    bool hasRuntimePermissions() const override { return runtime_; }
    PermissionChange status(const std::vector<std::string>& names) const override;
    void request(const std::vector<std::string>& names) override { requests_.push_back(names); }

private:
    bool runtime_ = true;
    std::map<std::string, PermissionStatus> statuses_;
    std::vector<std::vector<std::string>> requests_;
};

}  // namespace tavlo
