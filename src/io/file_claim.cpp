#include "io/file_claim.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace tessik {

namespace {

std::mutex claimsMutex;
std::condition_variable claimsChanged;
std::set<std::string> claimedFiles;
std::atomic<int> runningInputs{0};

} // namespace

TFileClaim::TFileClaim(std::string identity, const std::atomic<bool>& cancelled)
    : identity(std::move(identity)) {
  if (this->identity.empty())
    return;
  std::unique_lock lock(claimsMutex);
  while (claimedFiles.contains(this->identity)) {
    waited_ = true;
    if (cancelled.load()) {
      this->identity.clear();
      return;
    }
    claimsChanged.wait_for(lock, std::chrono::milliseconds(50));
  }
  claimedFiles.insert(this->identity);
}

TFileClaim::~TFileClaim() {
  if (identity.empty())
    return;
  {
    const std::lock_guard lock(claimsMutex);
    claimedFiles.erase(identity);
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
