/*
 * Exercises permission requests from the call to the listener, first with the desktop service and
 * then with the test double. The desktop service answers through the loop, so a listener hears
 * nothing until the loop runs its pending work. The double needs no loop: the test itself answers,
 * and listeners hear each answer at once. Both report a PermissionChange, whose map of statuses is
 * boiled down to one value by overall().
 */
#include "platform/permissions/permissions.h"

#include <gtest/gtest.h>

#include "platform/loop/loop.h"
#include "tests/support/fake_permissions.h"

namespace tavlo {
namespace {

const std::vector<std::string> kNames = {"android.permission.WRITE_EXTERNAL_STORAGE",
                                         "android.permission.RECORD_AUDIO"};

TEST(DesktopPermissions, GrantEverythingButNeverWithinTheCall) {
    ManualLoop loop;
    auto permissions = makeDesktopPermissions(loop);
    EXPECT_FALSE(permissions->hasRuntimePermissions());
    EXPECT_EQ(permissions->status(kNames).overall(), PermissionStatus::Authorised);

    std::vector<PermissionChange> heard;
    auto id = permissions->addListener([&](const PermissionChange& c) { heard.push_back(c); });
    int other = 0;
    // Removed before any request is made, so its count must still be 0 after the other listener
    // has been told.
    auto otherId = permissions->addListener([&](const PermissionChange&) { ++other; });
    permissions->removeListener(otherId);

    permissions->request(kNames);
    // The request has returned but the loop has not run yet. One request for two names then gives
    // one change holding both, not one change per name.
    EXPECT_TRUE(heard.empty());
    loop.runPending();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].statuses.size(), 2u);
    EXPECT_EQ(heard[0].overall(), PermissionStatus::Authorised);
    EXPECT_EQ(other, 0);

    permissions->removeListener(id);
    permissions->request(kNames);
    permissions.reset();  // a request outstanding when the service goes is dropped
    loop.runPending();
    EXPECT_EQ(heard.size(), 1u);
}

TEST(PermissionChange, OverallIsTheWorstStatus) {
    using S = PermissionStatus;
    // The cases fix this much of the order: Denied outranks ShouldExplain, and both ShouldExplain
    // and NotDetermined outrank Authorised. With no statuses there is nothing to rank and the
    // result is Unknown, not Authorised.
    struct Case {
        std::vector<S> statuses;
        S expected;
    } cases[] = {
        {{S::Authorised, S::Authorised}, S::Authorised}, {{S::Authorised, S::Denied}, S::Denied},
        {{S::ShouldExplain, S::Denied}, S::Denied},      {{S::Authorised, S::ShouldExplain}, S::ShouldExplain},
        {{S::NotDetermined, S::Authorised}, S::NotDetermined}, {{}, S::Unknown},
    };
    for (const auto& c : cases) {
        PermissionChange change;
        // The keys p0, p1 differ so that equal statuses stay separate entries in the map.
        for (std::size_t i = 0; i < c.statuses.size(); ++i) change.statuses["p" + std::to_string(i)] = c.statuses[i];
        EXPECT_EQ(change.overall(), c.expected) << permissionStatusName(c.expected);
    }
    EXPECT_EQ(permissionStatusName(S::ShouldExplain), "shouldExplain");
}

TEST(FakePermissionsDouble, TheTestAnswersRequests) {
    FakePermissions permissions;
    EXPECT_TRUE(permissions.hasRuntimePermissions());
    EXPECT_EQ(permissions.status(kNames).overall(), PermissionStatus::NotDetermined);
    std::vector<PermissionStatus> heard;
    permissions.addListener([&](const PermissionChange& c) { heard.push_back(c.overall()); });

    permissions.request(kNames);
    ASSERT_EQ(permissions.requests().size(), 1u);
    // Denying one of the two names is enough to make the overall result Denied. The grant without
    // arguments then turns both names to Authorised, the denied one included.
    permissions.deny({kNames[1]});
    permissions.grant();
    EXPECT_EQ(heard, (std::vector<PermissionStatus>{PermissionStatus::Denied, PermissionStatus::Authorised}));
    EXPECT_EQ(permissions.status(kNames).overall(), PermissionStatus::Authorised);
}

}  // namespace
}  // namespace tavlo
