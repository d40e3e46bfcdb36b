// The analytics SDK interface: a dependency check, a collection switch, user
// properties, a user identifier, the inactivity timeout and named events.
//
//     auto& a = sdk::Analytics::of(engine());   // the installed SDK, or the local event log
//     a.checkDependencies([state](sdk::DependencyStatus s) { state->store(s); });  // any thread
//     a.logEvent("gamestarted");
//
// Contracts
//  - Every call may be made from any thread.
//  - checkDependencies completes asynchronously: `done` may run on a worker
//    thread, after the call returns. It must only record the result.
//  - Events are recorded only while collection is enabled (the default).
#pragma once

#include "engine/core/engine.h"

#include <chrono>
#include <functional>
#include <string>

namespace fb::sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* toString(DependencyStatus s);

/// The standard user property for how the player signed up.
inline constexpr const char* kUserPropertySignUpMethod = "sign_up_method";

class Analytics : public System {
  public:
    /// The installed SDK, or a LocalAnalyticsLog installed on first use.
    static Analytics& of(Engine& engine);

    virtual void checkDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void setUserId(const std::string& id) = 0;
    /// Inactivity after which the next event starts a new visit.
    virtual void setSessionTimeout(std::chrono::milliseconds timeout) = 0;
    /// An event with this name and no parameters.
    virtual void logEvent(const std::string& name) = 0;
};

} // namespace fb::sdk
