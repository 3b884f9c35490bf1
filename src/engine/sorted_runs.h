#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessik {

/// The memory a sort may hold before it writes sorted runs to temporary files: `megabytes` when
/// above 0, else a quarter of the physical memory; never more than a quarter of the address space
/// the process may still map (ulimit -v).
std::uint64_t sortMemoryBudget(std::int32_t megabytes);

/// The folder for temporary files: $TMPDIR when set, else /tmp.
std::string temporaryFolder();

/// A new file in `folder`, open for reading and writing, that no name leads to: the system
/// removes it when it is closed, and so when the process ends in any way. -1, with the errno
/// value in `error`, when it cannot be made.
int unnamedTemporaryFile(const std::string& folder, int& error);

/// Sorted runs of lines kept in temporary files that have no name in any folder, so that they go
/// with the process however it ends (an error, a cancel, a signal, a crash). Each run is written
/// in the final order; merge then hands every line of all runs, and of one more run held in
/// memory, to the output in that order.
class TSortedRuns {
public:
  /// `folder`: where the files go (temporaryFolder()).
  explicit TSortedRuns(std::string folder);
  ~TSortedRuns();
  TSortedRuns(const TSortedRuns&) = delete;
  TSortedRuns& operator=(const TSortedRuns&) = delete;

  bool empty() const { return runs_.empty(); }
  /// Writes one run: line(0) .. line(count - 1), each with its line end. False, with error()
  /// set, when the file cannot be made or written.
  bool write(std::size_t count, const std::function<std::string_view(std::size_t)>& line);

  struct MergeRule {
    /// The order of two lines: less than, equal to or greater than 0.
    std::function<int(std::string_view, std::string_view)> compare;
    /// Equal lines: only the one of the earliest run goes out.
    bool dropDuplicates = false;
    /// Equal lines that are all kept go out from the latest run first.
    bool latestFirst = false;
  };
  /// Merges the runs written, then the run in memory (`count` lines by `line`, already in
  /// order, the latest of all), into `output`, which gets pieces of a bounded size. False when
  /// output returns false, `stop` returns true, or a file cannot be read (error() says which).
  bool merge(const MergeRule& rule, std::size_t count,
             const std::function<std::string_view(std::size_t)>& line,
             const std::function<bool(std::string_view)>& output,
             const std::function<bool()>& stop);

  /// What went wrong, naming the folder and the system's reason.
  const std::string& error() const { return error_; }
  /// Closes and so removes every run.
  void clear();

private:
  struct Run {
    int fd;
    std::uint64_t size;
  };
  class Reader;

  std::string folder_;
  std::vector<Run> runs_;
  std::string error_;
  std::string buffer_;
};

} // namespace tessik
