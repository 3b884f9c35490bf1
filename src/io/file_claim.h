#pragma once

#include <atomic>
#include <string>

namespace tessik {

/// Runs of one process may run at the same time over the same file. Each would read the
/// original and the last to finish would throw away the other's result, so a file is converted
/// by one run at a time: a claim on the file's identity waits while another run holds one, and
/// is given up when destroyed (or when the run is cancelled while it waits). Claims of one owner
/// (one run) never wait for each other: a run may read two names of one file (hard links), each
/// replaced by a result of its own.
class TFileClaim {
public:
  TFileClaim(std::string identity, const void* owner, const std::atomic<bool>& cancelled);
  ~TFileClaim();
  TFileClaim(const TFileClaim&) = delete;
  TFileClaim& operator=(const TFileClaim&) = delete;

  /// True unless the owner held the file already (through another name of it).
  bool firstHolder() const { return first_; }
  /// True when no other file input of this process is running, so none can wait for the claim.
  bool onlyRun() const;

private:
  std::string identity;
  bool first_ = true;
};

/// Counts a file input's run among those of this process while it lives.
class TRunningInput {
public:
  TRunningInput();
  ~TRunningInput();
  TRunningInput(const TRunningInput&) = delete;
  TRunningInput& operator=(const TRunningInput&) = delete;
};

} // namespace tessik
