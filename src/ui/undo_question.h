#pragma once

#include <string>
#include <string_view>

namespace tessik {

struct TRecordedRun;

/// What "&Undo last run" asks before it restores anything: how many files, where and which run
/// ("Restore 2000 files in ~/docs changed by the run of 14:02?"). The folder is the one the run's
/// files lie in (else where it ran), with `home` shown as "~"; the run's date is left out when it
/// is `today` ("YYYY-MM-DD"). In the file system's encoding.
std::string undoQuestion(const TRecordedRun& run, std::string_view home, std::string_view today);

/// The question for closing the window while `runs` runs are in progress.
std::string stopRunsQuestion(int runs);

} // namespace tessik
