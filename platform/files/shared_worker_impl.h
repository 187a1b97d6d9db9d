#pragma once
// Private to platform/: serial background queues shared by a kind of work
// (file jobs, image decodes), one per kind for the current loop.
#include <string>

#include "platform/loop/loop.h"

namespace tavlo {

// The worker for `kind` on Loop::current(). When the current loop has changed
// since the last call (a new test, say) the old worker is finished first; its
// loop must still be alive then. Call on the UI thread.
Worker& sharedWorker(const std::string& kind);

}  // namespace tavlo
