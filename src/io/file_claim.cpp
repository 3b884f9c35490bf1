#include "io/file_claim.h"

#include "platform/annotated_mutex.h"

#include <chrono>
#include <map>

namespace tessik {

namespace {

// The claims of every run of this process.
TMutex claimsMutex;
TCondition claimsChanged;
struct TClaimHolder {
  const void* owner;
  int count;
};
std::map<std::string, TClaimHolder> claimedFiles TSK_GUARDED_BY(claimsMutex);
std::atomic<int> runningInputs{0};

} // namespace

TFileClaim::TFileClaim(std::string identity, const void* owner, const std::atomic<bool>& cancelled)
    : identity(std::move(identity)) {
  if (this->identity.empty())
    return;
  const TLock lock(claimsMutex);
  for (;;) {
    const auto held = claimedFiles.find(this->identity);
    if (held == claimedFiles.end()) {
      claimedFiles.emplace(this->identity, TClaimHolder{owner, 1});
      return;
    }
    if (held->second.owner == owner) {
      ++held->second.count;
      first_ = false;
      return;
    }
    if (cancelled.load()) {
      this->identity.clear();
      return;
    }
    // Cancelling sets a flag and notifies nobody: the wait looks at it now and then.
    claimsChanged.waitFor(claimsMutex, std::chrono::milliseconds(50),
                          [&]() TSK_REQUIRES(claimsMutex) {
                            return !claimedFiles.contains(this->identity) || cancelled.load();
                          });
  }
}

TFileClaim::~TFileClaim() {
  if (identity.empty())
    return;
  {
    const TLock lock(claimsMutex);
    const auto held = claimedFiles.find(identity);
    if (held != claimedFiles.end() && --held->second.count == 0)
      claimedFiles.erase(held);
  }
  claimsChanged.notifyAll();
}

bool TFileClaim::onlyRun() const {
  return runningInputs.load() == 1;
}

TRunningInput::TRunningInput() {
  ++runningInputs;
}

TRunningInput::~TRunningInput() {
  --runningInputs;
}

} // namespace tessik
