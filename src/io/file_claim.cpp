#include "io/file_claim.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace tessik {

namespace {

std::mutex claimsMutex;
std::condition_variable claimsChanged;
struct TClaimHolder {
  const void* owner;
  int count;
};
std::map<std::string, TClaimHolder> claimedFiles;
std::atomic<int> runningInputs{0};

} // namespace

TFileClaim::TFileClaim(std::string identity, const void* owner, const std::atomic<bool>& cancelled)
    : identity(std::move(identity)) {
  if (this->identity.empty())
    return;
  std::unique_lock lock(claimsMutex);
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
    claimsChanged.wait_for(lock, std::chrono::milliseconds(50));
  }
}

TFileClaim::~TFileClaim() {
  if (identity.empty())
    return;
  {
    const std::lock_guard lock(claimsMutex);
    const auto held = claimedFiles.find(identity);
    if (held != claimedFiles.end() && --held->second.count == 0)
      claimedFiles.erase(held);
  }
  claimsChanged.notify_all();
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
