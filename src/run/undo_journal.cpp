/*
 * Keeps the originals of the files a run replaces and puts them back on request. Each run has a
 * folder holding numbered originals and a tab-separated journal: a head line, one line per file
 * and, when the run ended in order, a line of sums. TUndoJournal::start() drops the oldest runs
 * and writes the head, keep() stores an original and then its line before the file is replaced,
 * and the destructor writes the sums. recordedRuns() lists the runs from their journals, and
 * undoRun() goes through one backwards, restoring the files that still hold what the run wrote.
 */
#include "run/undo_journal.h"

#include "engine/escape_text.h"
#include "platform/file_copy.h"
#include "platform/folder_removal.h"
#include "platform/path.h"
#include "platform/write_all.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr std::string_view kJournalName = "journal";
constexpr std::string_view kSignature = "tessik-run 1";
// The last line of a journal whose run ended: how many files it recorded and their size, so
// that the runs are listed and counted from each journal's first and last lines.
constexpr std::string_view kEndTag = "E";
// A run being removed; hidden from the listing.
constexpr std::string_view kDroppedPrefix = ".dropped-";

// One line of the journal: L or C for a link or a copy, the digest, the name of the original in
// the run's folder, its size and the escaped place. The digest is that of the content the run put
// at the place, not of the original.
struct Record {
  std::string digest;
  std::string kept;
  bool linked = false;
  std::uint64_t size = 0;
  std::string place;
};

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(separator, from);
    parts.push_back(line.substr(from, at - from));
    if (at == std::string::npos)
      return parts;
    from = at + 1;
  }
}

// Takes a whole field of digits; an empty one, trailing characters or an overflow fail. `value`
// may have been changed even then.
bool parseCount(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The sums of the end line, when the journal closes with one.
bool readEndLine(std::ifstream& in, TRecordedRun& run) {
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  // The end line has at most 44 bytes (the tag, two tabs, two counts of up to 20 digits and the
  // LF), so 128 hold it together with the LF before it.
  const std::streamoff window = std::min<std::streamoff>(length, 128);
  if (length < 0 || window < 2)
    return false;
  std::string tail(static_cast<std::size_t>(window), '\0');
  in.seekg(length - window);
  in.read(tail.data(), window);
  if (!in || tail.back() != '\n')
    return false;
  // Searches from before the closing LF for the one that ends the previous line. The nine bytes
  // "\nE\t2\t900\n" give start 0 and a line of 9 - 0 - 2 = 7 characters.
  const std::size_t start = tail.rfind('\n', tail.size() - 2);
  if (start == std::string::npos)
    return false;
  const std::vector<std::string> parts =
      split(tail.substr(start + 1, tail.size() - start - 2), '\t');
  // A record has five fields, so a journal without an end line fails here and is counted line by
  // line.
  return parts.size() == 3 && parts[0] == kEndTag && parseCount(parts[1], run.files) &&
         parseCount(parts[2], run.bytes);
}

// Reads a journal; false when it is not one. Without `records` only the sums are wanted.
bool readJournal(const std::string& folder, TRecordedRun& run, std::vector<Record>* records) {
  std::ifstream in(folder + "/" + std::string(kJournalName), std::ios::binary);
  std::string line;
  if (!std::getline(in, line))
    return false;
  const std::vector<std::string> head = split(line, '\t');
  if (head.size() < 3 || head[0] != kSignature)
    return false;
  run.folder = folder;
  const std::time_t started = static_cast<std::time_t>(std::strtoll(head[1].c_str(), nullptr, 10));
  std::tm local{};
  localtime_r(&started, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  run.started = text;
  run.list = unescapeText(head[2]);
  const std::streampos body = in.tellg();
  if (!records && readEndLine(in, run))
    return true;
  // A failed readEndLine() may have set one of the sums and left the stream in a failed state, in
  // which the seek would not work.
  run.files = run.bytes = 0;
  in.clear();
  in.seekg(body);
  // A line cut short by a kill has no end: it never reached its placement.
  while (std::getline(in, line) && !in.eof()) {
    const std::vector<std::string> parts = split(line, '\t');
    if (parts.size() != 5 || parts[0].size() != 1)
      continue;
    Record record{parts[1], parts[2], parts[0] == "L", std::strtoull(parts[3].c_str(), nullptr, 10),
                  unescapeText(parts[4])};
    ++run.files;
    run.bytes += record.size;
    if (records)
      records->push_back(std::move(record));
  }
  return true;
}

bool isDroppedName(std::string_view name) {
  return name.starts_with(kDroppedPrefix);
}

// The folders of the recorded runs, oldest first; hidden ones (runs being dropped) are none.
std::vector<std::string> runFolders() {
  std::vector<std::string> folders;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(TUndoJournal::runsFolder(), error))
    if (!entry.path().filename().native().starts_with('.') && entry.is_directory(error))
      folders.push_back(entry.path().string());
  std::sort(folders.begin(), folders.end());
  return folders;
}

// The dropped runs whose removal a run cut short.
std::vector<std::string> leftoverDropped(const std::string& runs) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(runs, error))
    if (isDroppedName(entry.path().filename().native()))
      names.push_back(entry.path().filename().native());
  return names;
}

void removeDropped(int runsFd, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    removeTreeAt(runsFd, name);
}

} // namespace

struct TContentDigest::Hash {
  QCryptographicHash hash{QCryptographicHash::Sha256};
};

TContentDigest::TContentDigest() : hash_(std::make_unique<Hash>()) {}
TContentDigest::~TContentDigest() = default;

void TContentDigest::reset() {
  hash_->hash.reset();
}

void TContentDigest::add(std::string_view chunk) {
  hash_->hash.addData(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
}

std::string TContentDigest::hex() const {
  return hash_->hash.result().toHex().toStdString();
}

// An empty result stands for a file that cannot be opened or read; an empty file has a digest like
// any other.
std::string TContentDigest::ofFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return {};
  TContentDigest digest;
  std::string block(1 << 16, '\0');
  ssize_t got;
  while ((got = ::read(fd, block.data(), block.size())) > 0)
    digest.add(std::string_view(block.data(), static_cast<std::size_t>(got)));
  ::close(fd);
  return got < 0 ? std::string() : digest.hex();
}

std::string TUndoJournal::runsFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  // A relative path is not accepted; the default under the home folder is used then.
  if (state && state[0] == '/')
    base = state;
  else
    base = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.local/state";
  return base + "/tessik/runs";
}

std::unique_ptr<TUndoJournal> TUndoJournal::start(std::string_view list, const TUndoLimits& limits,
                                                  std::string& problem) {
  const std::string runs = runsFolder();
  std::error_code error;
  std::filesystem::create_directories(runs, error);
  int runsFd = ::open(runs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<std::string> dropped = leftoverDropped(runs);
  // The oldest runs go first, leaving room for this one.
  std::vector<std::string> folders = runFolders();
  std::vector<TRecordedRun> recorded;
  std::uint64_t total = 0;
  for (const std::string& folder : folders) {
    TRecordedRun run;
    if (!readJournal(folder, run, nullptr))
      run.folder = folder;
    total += run.bytes;
    recorded.push_back(run);
  }
  // Stops one short of limits.runs to leave a place for the run now starting: with a limit of 5
  // and 7 recorded it drops 3 and leaves 4. The byte limit looks at the recorded runs alone and
  // can drop more.
  std::size_t drop = 0;
  while (drop < recorded.size() &&
         (static_cast<int>(recorded.size() - drop) >= limits.runs || total > limits.bytes)) {
    total -= recorded[drop].bytes;
    // Out of the listing in one step; its files go while this run converts.
    const std::string name(extractFileName(recorded[drop].folder));
    const std::string hidden = std::string(kDroppedPrefix) + name;
    if (::rename(recorded[drop].folder.c_str(), (runs + "/" + hidden).c_str()) == 0)
      dropped.push_back(hidden);
    else if (errno != ENOENT) // gone already when another run dropped it first
      removeTreeAt(runsFd, name);
    ++drop;
  }
  const auto dropNow = [&] {
    removeDropped(runsFd, dropped);
    if (runsFd >= 0)
      ::close(runsFd);
  };

  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  // UTC, because runFolders() takes the order of the names for the order of time, and local time
  // can step back.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const auto nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() %
      1000000000;
  char name[96];
  // The nanoseconds are padded to nine digits to keep the names sortable, 42 becoming 000000042;
  // the process id separates runs started in the same instant.
  std::snprintf(name, sizeof name, "%s.%09lld-%d", stamp, static_cast<long long>(nanos),
                static_cast<int>(::getpid()));
  const std::string folder = runs + "/" + name;
  if (::mkdir(folder.c_str(), 0700) != 0) {
    problem = "Cannot keep the undo journal in " + runs + ": " + systemReason(errno);
    dropNow();
    return nullptr;
  }
  const std::string path = folder + "/" + std::string(kJournalName);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  const std::string head =
      std::string(kSignature) + "\t" + std::to_string(seconds) + "\t" + escapeText(list) + "\n";
  int writeError = errno;
  if (fd < 0 || !writeAll(fd, head, writeError)) {
    problem = "Cannot keep the undo journal in " + runs + ": " + systemReason(writeError);
    if (fd >= 0)
      ::close(fd);
    // Without its head line the folder holds no valid journal, yet runFolders() would still count
    // it as a run.
    std::filesystem::remove_all(folder, error);
    dropNow();
    return nullptr;
  }
  std::string resolved = resolvedPath(runs);
  if (resolved.empty())
    resolved = runs;
  std::unique_ptr<TUndoJournal> journal(new TUndoJournal(folder, fd, resolved + "/"));
  if (dropped.empty() || runsFd < 0) {
    dropNow();
    return journal;
  }
  journal->dropped_ = std::make_unique<TDroppedRuns>(runsFd, std::move(dropped));
  return journal;
}

// Tells whether `path` lies in the runs folder. Its folder is resolved but not its last part, so a
// link is judged by where it stands and not by its target. Resolved folders are remembered for the
// life of the journal, failed ones as empty strings, and the lock guards that map when several
// threads ask.
bool TUndoJournal::holds(const std::string& path) const {
  const std::string folder = folderOf(path);
  std::string resolved;
  {
    const std::lock_guard lock(foldersMutex_);
    auto known = resolvedFolders_.find(folder);
    if (known == resolvedFolders_.end())
      known = resolvedFolders_.emplace(folder, resolvedPath(folder)).first;
    resolved = known->second;
  }
  if (resolved.empty())
    return absolutePath(path).starts_with(runs_);
  if (resolved.back() != '/')
    resolved += '/';
  return (resolved + std::string(extractFileName(path))).starts_with(runs_);
}

TUndoJournal::~TUndoJournal() {
  int ignored = 0;
  // Undo does not depend on this line: when it is missing or cut short, readJournal() adds up the
  // records itself.
  if (files_ > 0)
    writeAll(fd_,
             std::string(kEndTag) + "\t" + std::to_string(files_) + "\t" + std::to_string(bytes_) +
                 "\n",
             ignored);
  ::close(fd_);
  // A run that replaced nothing leaves nothing to undo.
  if (files_ == 0) {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  dropped_.reset();
}

// Has to be called before the file at `place` is replaced. A link shares the original's inode, so
// the run must put a new file there; writing into the old one would change the kept original too.
// The number drawn under the lock gives each original its own name when several threads keep files
// at once.
bool TUndoJournal::keep(const std::string& place, const TFileInfo& info,
                        std::optional<std::uint64_t> size, const std::string& digest,
                        std::string& problem) {
  std::uint64_t number;
  {
    const std::lock_guard lock(mutex_);
    number = ++kept_;
  }
  const std::string kept = std::to_string(number);
  const std::string keptPath = folder_ + "/" + kept;
  // Every link from a file system other than the journal's fails alike: after the first, the
  // originals there are copied straight away.
  const auto device = static_cast<std::uint64_t>(info.device);
  bool linked = crossDevice_ != device && ::link(place.c_str(), keptPath.c_str()) == 0;
  if (!linked && errno == EXDEV)
    crossDevice_ = device;
  if (!linked && !copyWithAttributes(place, keptPath, TCopyTarget::MustBeNew)) {
    problem = "Cannot keep the original of " + place + " for undo: " + systemReason(errno);
    return false;
  }
  if (!size) {
    struct stat st {};
    ::stat(keptPath.c_str(), &st);
    size = static_cast<std::uint64_t>(st.st_size);
  }
  // Written after the original is stored, so that no line names an original not yet there; a kill
  // between the two leaves just an unlisted file in the folder.
  const std::string line = std::string(linked ? "L" : "C") + "\t" + digest + "\t" + kept + "\t" +
                           std::to_string(*size) + "\t" + escapeText(absolutePath(place)) + "\n";
  int writeError = 0;
  if (!writeAll(fd_, line, writeError)) {
    problem = "Cannot write the undo journal " + folder_ + ": " + systemReason(writeError);
    ::unlink(keptPath.c_str());
    return false;
  }
  std::uint64_t files;
  {
    const std::lock_guard lock(mutex_);
    // Counted after the line is written, so the end line agrees with the records even when some
    // files failed; kept_ may then be ahead of files_.
    files = ++files_;
    bytes_ += *size;
  }
  // The dropped runs' originals go at least at the pace this run keeps new ones.
  if (dropped_)
    dropped_->keepPace(static_cast<std::size_t>(files));
  return true;
}

// Newest first; folders without a readable journal are left out.
std::vector<TRecordedRun> recordedRuns() {
  std::vector<TRecordedRun> runs;
  for (const std::string& folder : runFolders()) {
    TRecordedRun run;
    if (readJournal(folder, run, nullptr))
      runs.push_back(run);
  }
  std::reverse(runs.begin(), runs.end());
  return runs;
}

TUndoResult undoRun(const TRecordedRun& run) {
  TUndoResult result;
  TRecordedRun read;
  std::vector<Record> records;
  readJournal(run.folder, read, &records);
  // The last replaced first, so a file named twice ends as it was before the run.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    const std::string kept = run.folder + "/" + record->kept;
    TFileInfo now;
    TFileInfo original;
    if (!fileInfo(kept, original)) {
      result.problems.push_back("Not restored: " + record->place +
                                " (its original is missing from the journal)");
      continue;
    }
    // The place still is the kept original: it was recorded but not replaced, as when the run was
    // cut short in between. The rename below would do nothing here, both names being the same
    // inode, and still report success.
    if (fileInfo(record->place, now) && record->linked && now.device == original.device &&
        now.inode == original.inode) {
      ++result.untouched;
      continue;
    }
    const std::string digest = TContentDigest::ofFile(record->place);
    // The file is restored when it still holds what this record's replacement wrote. For a file
    // replaced twice, A by B and B by C, the second record finds C and puts back B, which is what
    // the first one expects before it puts back A.
    if (digest.empty() || digest != record->digest) {
      // A copied original has an inode of its own, so here equal contents show that the file does
      // not need restoring.
      if (!digest.empty() && digest == TContentDigest::ofFile(kept))
        ++result.untouched;
      else
        result.problems.push_back("Not restored: " + record->place + " changed after the run");
      continue;
    }
    // Moving the link back brings back the original file itself, attributes included, without
    // copying.
    if (record->linked && ::rename(kept.c_str(), record->place.c_str()) == 0) {
      ++result.restored;
      continue;
    }
    // A copy (or a link that cannot be moved back) goes through a temporary file beside it.
    bool ok = false;
    int error = 0;
    try {
      TTempFile temp;
      temp.create(folderOf(record->place));
      std::ifstream in(kept, std::ios::binary);
      std::string block(1 << 16, '\0');
      ok = true;
      while (ok && in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        ok = temp.write(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
      }
      ok = ok && temp.putInPlace(record->place, &original, true);
      error = temp.error();
    } catch (const std::exception&) {
      ok = false;
      error = errno;
    }
    if (ok)
      ++result.restored;
    else
      result.problems.push_back("Not restored: " + record->place + ": " + systemReason(error));
  }
  std::error_code ignored;
  std::filesystem::remove_all(run.folder, ignored);
  return result;
}

} // namespace tessik
