#include "run/undo_journal.h"

#include "engine/escape_text.h"
#include "platform/file_copy.h"
#include "platform/folder_removal.h"
#include "platform/hex_digit.h"
#include "platform/path.h"
#include "platform/shell_quote.h"
#include "platform/volume_folders.h"
#include "platform/write_all.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <nettle/sha2.h>
#include <new>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <unordered_set>

namespace tessik {

namespace {

constexpr std::string_view kJournalName = "journal";
// The files an undo has done, one line each ("N\tSIZE"), so that an undo cut short is finished
// by the next and a run undone in part is listed with what is left.
constexpr std::string_view kProgressName = "undone";
// Version 1 named the originals after they were kept and recorded no digest of them.
constexpr std::string_view kSignatureV1 = "tessik-run 1";
constexpr std::string_view kSignature = "tessik-run 2";
// A record: an original about to be kept, written before it is.
constexpr std::string_view kKeepTag = "K";
// An original that could not be kept after all; its file was not replaced.
constexpr std::string_view kVoidTag = "X";
// The run's originals passed the limit: the run keeps no journal.
constexpr std::string_view kGivenUpTag = "G";
// The last line of a journal whose run ended: how many files it recorded, their size and the
// folder they lie in, so that the runs are listed and counted from each journal's first and
// last lines.
constexpr std::string_view kEndTag = "E";
// A run being removed; hidden from the listing.
constexpr std::string_view kDroppedPrefix = ".dropped-";
// The run's folders on other file systems, one line each ("I\tFOLDER"), each written before the
// first original goes there.
constexpr std::string_view kVolumesName = "volumes";

struct Record {
  std::string kept; // the original's name as the journal gives it
  std::uint64_t number = 0;
  std::uint32_t volume = 0; // 0: in the run's own folder, else in its folder on that volume
  bool plainName = false;   // a name the journal gives: digits, nothing else
  std::string resultDigest;
  std::string originalDigest; // empty in version 1
  std::uint64_t size = 0;
  std::optional<TFileInfo> attributes; // of the original; version 2
  std::string place;
  bool isVoid = false;
};

struct Journal {
  int version = 0;
  TRecordedRun run;
  std::vector<Record> records;
  std::size_t damagedLines = 0;
  bool givenUp = false;
};

std::vector<std::string> split(std::string_view line, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(separator, from);
    parts.emplace_back(line.substr(from, at - from));
    if (at == std::string::npos)
      return parts;
    from = at + 1;
  }
}

template <class Number> bool parseNumber(std::string_view text, Number& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The names keep() gives originals: a number from 1, nothing that could lead elsewhere.
bool isPlainName(std::string_view name, std::uint64_t& number) {
  return !name.empty() && name.front() != '0' &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         parseNumber(name, number);
}

// A kept original's name in a journal line: "N" in the run's own folder, "I:N" in its folder on
// the file system numbered I.
bool parseKeptName(std::string_view text, std::uint32_t& volume, std::uint64_t& number) {
  volume = 0;
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::uint64_t value = 0;
    if (!isPlainName(text.substr(0, colon), value) || value > UINT32_MAX)
      return false;
    volume = static_cast<std::uint32_t>(value);
    text.remove_prefix(colon + 1);
  }
  return isPlainName(text, number);
}

// This user's folder of journals at the top of a mounted file system, as a trash folder there is
// "$topdir/.Trash-$uid".
std::string volumeRunsFolder(const std::string& top) {
  return (top == "/" ? std::string() : top) + "/.tessik-" + std::to_string(::geteuid()) + "/runs";
}

// The run's folders on other file systems, by number, as its volumes file names them: each only
// where a journal of this user keeps them, and only while it and the two folders above it are
// this user's alone. `name` is the run's folder name.
std::map<std::uint32_t, std::string> readVolumes(const std::string& folder, std::string_view name) {
  std::map<std::uint32_t, std::string> volumes;
  std::ifstream in(folder + "/" + std::string(kVolumesName), std::ios::binary);
  const std::string ending = volumeRunsFolder("/").substr(1) + "/" + std::string(name);
  std::string line;
  while (std::getline(in, line) && !in.eof()) {
    const std::size_t tab = line.find('\t');
    std::uint64_t number = 0;
    if (tab == std::string::npos || !isPlainName(std::string_view(line).substr(0, tab), number) ||
        number > UINT32_MAX)
      continue;
    const std::string path = unescapeText(std::string_view(line).substr(tab + 1));
    if (!path.starts_with('/') || !path.ends_with(ending))
      continue;
    const std::string runs = path.substr(0, path.size() - name.size() - 1);
    const std::string own = runs.substr(0, runs.size() - 5);
    if (isPrivateFolder(own) && isPrivateFolder(runs) && isPrivateFolder(path))
      volumes.emplace(static_cast<std::uint32_t>(number), path);
  }
  return volumes;
}

// Removes a run's folder on another file system, and the private folders above it once they
// hold nothing more: a file system whose runs are all gone keeps no trace of them.
void removeVolumeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  const std::string runs = folder.substr(0, folder.rfind('/'));
  if (::rmdir(runs.c_str()) == 0)
    ::rmdir(runs.substr(0, runs.rfind('/')).c_str());
}

// The longest folder (with its trailing '/') that holds both.
std::string commonFolder(const std::string& a, const std::string& b) {
  std::size_t same = 0;
  while (same < a.size() && same < b.size() && a[same] == b[same])
    ++same;
  const std::size_t slash = a.rfind('/', same == 0 ? 0 : same - 1);
  return slash == std::string::npos ? std::string("/") : a.substr(0, slash + 1);
}

std::string withoutTrailingSlash(std::string folder) {
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

// An argument as a shell reads it back: as it is when it holds nothing special.
std::string shellWord(std::string_view argument) {
  const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-=:,+@%").find(c) != std::string_view::npos;
  });
  return plain ? std::string(argument) : shellQuoted(argument);
}

// This process's command line, the program by its file name.
std::string ownCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string text;
  std::string argument;
  bool first = true;
  while (std::getline(in, argument, '\0')) {
    if (!first)
      text += ' ';
    text += shellWord(first ? extractFileName(argument) : std::string_view(argument));
    first = false;
  }
  return text;
}

std::string currentFolder() {
  std::string folder = absolutePath(".");
  if (folder.ends_with("/."))
    folder.resize(folder.size() - 2);
  return folder.empty() ? std::string("/") : folder;
}

std::string localTime(std::string_view seconds) {
  std::int64_t value = 0;
  parseNumber(seconds, value);
  const auto started = static_cast<std::time_t>(value);
  std::tm local{};
  localtime_r(&started, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The sums of the end line, when the journal closes with one.
bool readEndLine(std::ifstream& in, TRecordedRun& run) {
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  const std::streamoff window = std::min<std::streamoff>(length, 8192);
  if (length < 0 || window < 2)
    return false;
  std::string tail(static_cast<std::size_t>(window), '\0');
  in.seekg(length - window);
  in.read(tail.data(), window);
  if (!in || tail.back() != '\n')
    return false;
  const std::size_t start = tail.rfind('\n', tail.size() - 2);
  if (start == std::string::npos)
    return false;
  const std::vector<std::string> parts =
      split(std::string_view(tail).substr(start + 1, tail.size() - start - 2), '\t');
  if (parts.size() < 3 || parts.size() > 4 || parts[0] != kEndTag ||
      !parseNumber(parts[1], run.files) || !parseNumber(parts[2], run.bytes))
    return false;
  if (parts.size() == 4)
    run.filesFolder = withoutTrailingSlash(unescapeText(parts[3]));
  return true;
}

// A record line of version 2: K N RESULT ORIGINAL SIZE MODE OWNER GROUP SECONDS NANOS PLACE.
bool readRecord(const std::vector<std::string>& parts, Record& record) {
  if (parts.size() != 11 || parts[0] != kKeepTag)
    return false;
  record.kept = parts[1];
  record.plainName = parseKeptName(record.kept, record.volume, record.number);
  record.resultDigest = parts[2];
  record.originalDigest = parts[3];
  TFileInfo info;
  std::int64_t seconds = 0;
  long nanos = 0;
  if (!parseNumber(parts[4], record.size) || !parseNumber(parts[5], info.mode, 8) ||
      !parseNumber(parts[6], info.owner) || !parseNumber(parts[7], info.group) ||
      !parseNumber(parts[8], seconds) || !parseNumber(parts[9], nanos) ||
      record.resultDigest.empty() || record.originalDigest.empty())
    return false;
  info.mode &= 07777;
  info.modified = {static_cast<std::time_t>(seconds), nanos};
  record.attributes = info;
  record.place = unescapeText(parts[10]);
  return record.place.starts_with('/');
}

// A record line of version 1: L|C RESULT NAME SIZE PLACE.
bool readOldRecord(const std::vector<std::string>& parts, Record& record) {
  if (parts.size() != 5 || (parts[0] != "L" && parts[0] != "C"))
    return false;
  record.resultDigest = parts[1];
  record.kept = parts[2];
  record.plainName = isPlainName(record.kept, record.number);
  record.place = unescapeText(parts[4]);
  return parseNumber(parts[3], record.size) && record.place.starts_with('/');
}

// The files an undo has done, by number, with their sizes.
std::unordered_map<std::uint64_t, std::uint64_t> readProgress(const std::string& folder) {
  std::unordered_map<std::uint64_t, std::uint64_t> done;
  std::ifstream in(folder + "/" + std::string(kProgressName), std::ios::binary);
  std::string line;
  while (std::getline(in, line) && !in.eof()) {
    const std::vector<std::string> parts = split(line, '\t');
    std::uint64_t number = 0, size = 0;
    if (parts.size() == 2 && parseNumber(parts[0], number) && parseNumber(parts[1], size))
      done.emplace(number, size);
  }
  return done;
}

// Reads a journal; false when it is not one. Without `records` only the sums are wanted.
bool readJournal(const std::string& folder, Journal& journal, bool wantRecords) {
  std::ifstream in(folder + "/" + std::string(kJournalName), std::ios::binary);
  std::string line;
  if (!std::getline(in, line))
    return false;
  const std::vector<std::string> head = split(line, '\t');
  if (head.size() < 3 || (head[0] != kSignature && head[0] != kSignatureV1))
    return false;
  journal.version = head[0] == kSignature ? 2 : 1;
  TRecordedRun& run = journal.run;
  run.folder = folder;
  run.started = localTime(head[1]);
  run.list = unescapeText(head[2]);
  if (head.size() >= 5) {
    run.currentFolder = unescapeText(head[3]);
    run.commandLine = unescapeText(head[4]);
  }
  const std::unordered_map<std::uint64_t, std::uint64_t> done = readProgress(folder);
  const auto leaveOutDone = [&] {
    for (const auto& [number, size] : done) {
      run.files -= std::min<std::uint64_t>(run.files, 1);
      run.bytes -= std::min(run.bytes, size);
    }
  };
  const std::streampos body = in.tellg();
  if (!wantRecords && readEndLine(in, run)) {
    leaveOutDone();
    return true;
  }
  run.files = run.bytes = 0;
  in.clear();
  in.seekg(body);
  std::string common;
  std::unordered_set<std::uint64_t> voided;
  while (std::getline(in, line)) {
    // A journal of version 1 could end in a line cut short by a kill: it never reached its
    // placement. Version 2 writes each line whole or not at all.
    const bool whole = !in.eof();
    if (!whole && journal.version == 1)
      break;
    const std::vector<std::string> parts = split(line, '\t');
    Record record;
    if (whole && parts[0] == kEndTag)
      continue;
    if (whole && parts[0] == kGivenUpTag && parts.size() == 1) {
      journal.givenUp = true;
      continue;
    }
    std::uint64_t number = 0;
    std::uint32_t volume = 0;
    if (whole && parts[0] == kVoidTag && parts.size() == 2 &&
        parseKeptName(parts[1], volume, number)) {
      voided.insert(number);
      continue;
    }
    const bool read =
        whole && (journal.version == 2 ? readRecord(parts, record) : readOldRecord(parts, record));
    if (!read) {
      ++journal.damagedLines;
      continue;
    }
    journal.records.push_back(std::move(record));
  }
  for (Record& record : journal.records) {
    record.isVoid = record.plainName && voided.contains(record.number);
    if (record.isVoid)
      continue;
    ++run.files;
    run.bytes += record.size;
    const std::string folderOfPlace = folderOf(record.place);
    common = common.empty() ? folderOfPlace : commonFolder(common, folderOfPlace);
  }
  run.filesFolder = withoutTrailingSlash(common);
  leaveOutDone();
  if (!wantRecords)
    journal.records.clear();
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

// The dropped runs (hidden folders of `runs`, open as `runsFd`) and their folders on other file
// systems go in a process of their own, so that no run waits for them; only when none can be
// started, now. The folder in the state folder goes last: a removal cut short leaves it, and
// what it names, for the next run.
void removeDropped(const std::string& runs, int runsFd, const std::vector<std::string>& names) {
  if (runsFd < 0)
    return;
  std::vector<TTreeToRemove> trees;
  for (const std::string& hidden : names) {
    const std::string name = hidden.substr(kDroppedPrefix.size());
    for (const auto& [number, folder] : readVolumes(runs + "/" + hidden, name)) {
      const int fd = ::open(folder.substr(0, folder.size() - name.size() - 1).c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0)
        trees.push_back({fd, name});
    }
  }
  for (const std::string& hidden : names)
    trees.push_back({runsFd, hidden});
  if (!removeTreesInBackground(trees))
    for (const TTreeToRemove& tree : trees)
      removeTreeAt(tree.folderFd, tree.name);
  for (const TTreeToRemove& tree : trees)
    if (tree.folderFd != runsFd)
      ::close(tree.folderFd);
}

std::string sizeInMegabytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MB";
}

} // namespace

namespace {

// Nettle's SHA-256, loaded on the first digest, so that a program that keeps no journal
// (--version, --stdio, a test mode run) never spends its start-up on loading the library. It
// uses the processor's SHA instructions where there are any, and loads in a fifth of the time
// the other libraries with such a digest take, which a small run recorded for undo would feel.
// Empty when it cannot be loaded: every digest is then empty, which no keep accepts.
constexpr const char* kDigestLibrary = "libnettle.so.8";

struct Sha256 {
  void (*init)(sha256_ctx*) = nullptr;
  void (*update)(sha256_ctx*, std::size_t, const std::uint8_t*) = nullptr;
  void (*digest)(sha256_ctx*, std::size_t, std::uint8_t*) = nullptr;
};

const Sha256& sha256() {
  static const Sha256 loaded = [] {
    Sha256 functions;
    void* library = ::dlopen(kDigestLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
      return functions;
    bool all = true;
    const auto find = [&](auto& function, const char* symbol) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, symbol));
      all = all && function;
    };
    find(functions.init, "nettle_sha256_init");
    find(functions.update, "nettle_sha256_update");
    find(functions.digest, "nettle_sha256_digest");
    return all ? functions : Sha256{};
  }();
  return loaded;
}

} // namespace

struct TContentDigest::Hash {
  Hash() { reset(); }
  void reset() {
    if (sha256().init)
      sha256().init(&context);
  }
  sha256_ctx context{};
};

TContentDigest::TContentDigest() : hash_(std::make_unique<Hash>()) {}

std::string TContentDigest::unavailable() {
  if (sha256().init)
    return {};
  return std::string("its SHA-256 digest cannot be taken (") + kDigestLibrary +
         " cannot be loaded)";
}
TContentDigest::~TContentDigest() = default;

void TContentDigest::reset() {
  hash_->reset();
}

void TContentDigest::add(std::string_view chunk) {
  if (sha256().update)
    sha256().update(&hash_->context, chunk.size(),
                    reinterpret_cast<const std::uint8_t*>(chunk.data()));
}

std::string TContentDigest::hex() const {
  if (!sha256().digest)
    return {};
  // From a copy: the digest goes on taking text after it is asked for.
  sha256_ctx copy = hash_->context;
  std::uint8_t value[SHA256_DIGEST_SIZE];
  sha256().digest(&copy, sizeof value, value);
  std::string text;
  text.reserve(2 * sizeof value);
  for (const std::uint8_t byte : value) {
    text += kLowerHexDigits[byte >> 4];
    text += kLowerHexDigits[byte & 15];
  }
  return text;
}

std::string TContentDigest::ofDescriptor(int fd) {
  TContentDigest digest;
  int error = 0;
  const bool read = readBlocks(
      fd,
      [&digest](std::string_view block) {
        digest.add(block);
        return true;
      },
      error);
  errno = error;
  return read ? digest.hex() : std::string();
}

std::string TContentDigest::ofFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return {};
  std::string digest = ofDescriptor(fd);
  ::close(fd);
  return digest;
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
  if (error) {
    // The folder that could not be made says why (a read-only file system, a file in the way),
    // not the missing folder that follows from it.
    problem = "Cannot keep the undo journal in " + runs + ": " + systemReason(error.value());
    return nullptr;
  }
  int runsFd = ::open(runs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<std::string> dropped = leftoverDropped(runs);
  // The oldest runs go first, leaving room for this one; runs that gave up their journal go in
  // any case.
  std::vector<TRecordedRun> recorded;
  std::uint64_t total = 0;
  const auto hide = [&](const std::string& folder) {
    // Out of the listing in one step; its files go while this run converts.
    const std::string name(extractFileName(folder));
    const std::string hidden = std::string(kDroppedPrefix) + name;
    if (::rename(folder.c_str(), (runs + "/" + hidden).c_str()) == 0)
      dropped.push_back(hidden);
    else if (errno != ENOENT) // gone already when another run dropped it first
      removeTreeAt(runsFd, name);
  };
  for (const std::string& folder : runFolders()) {
    Journal journal;
    if (!readJournal(folder, journal, false))
      journal.run.folder = folder;
    if (journal.givenUp) {
      hide(folder);
      continue;
    }
    total += journal.run.bytes;
    recorded.push_back(journal.run);
  }
  std::size_t drop = 0;
  while (drop < recorded.size() &&
         (static_cast<int>(recorded.size() - drop) >= limits.runs || total > limits.bytes)) {
    total -= recorded[drop].bytes;
    hide(recorded[drop].folder);
    ++drop;
  }
  const auto dropNow = [&] {
    removeDropped(runs, runsFd, dropped);
    if (runsFd >= 0)
      ::close(runsFd);
  };

  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const auto nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() %
      1000000000;
  char name[96];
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
  const std::string head = std::string(kSignature) + "\t" + std::to_string(seconds) + "\t" +
                           escapeText(list) + "\t" + escapeText(currentFolder()) + "\t" +
                           escapeText(ownCommandLine()) + "\n";
  int writeError = errno;
  if (fd < 0 || !writeAll(fd, head, writeError)) {
    problem = "Cannot keep the undo journal in " + runs + ": " + systemReason(writeError);
    if (fd >= 0)
      ::close(fd);
    std::filesystem::remove_all(folder, error);
    dropNow();
    return nullptr;
  }
  std::string resolved = resolvedPath(runs);
  if (resolved.empty())
    resolved = runs;
  std::unique_ptr<TUndoJournal> journal(
      new TUndoJournal(folder, fd, resolved + "/", head.size(), limits.bytes));
  struct stat state {};
  if (::stat(folder.c_str(), &state) == 0)
    journal->stateDevice_ = state.st_dev;
  dropNow();
  return journal;
}

std::string TUndoJournal::resolvedFolderOf(const std::string& path) const {
  const std::string folder = folderOf(path);
  const std::lock_guard lock(foldersMutex_);
  auto known = resolvedFolders_.find(folder);
  if (known == resolvedFolders_.end())
    known = resolvedFolders_.emplace(folder, resolvedPath(folder)).first;
  return known->second;
}

bool TUndoJournal::holds(const std::string& path) const {
  std::string resolved = resolvedFolderOf(path);
  if (resolved.empty())
    resolved = folderOf(absolutePath(path));
  if (resolved.back() != '/')
    resolved += '/';
  // The journals on every mounted file system, not only this run's.
  return resolved.starts_with(runs_) ||
         (resolved + std::string(extractFileName(path))).starts_with(runs_) ||
         resolved.find(volumeRunsFolder("/").substr(1) + "/") != std::string::npos;
}

const TUndoJournal::Volume* TUndoJournal::volumeFor(dev_t device, const std::string& place) {
  if (device == stateDevice_)
    return nullptr;
  const std::lock_guard lock(volumesMutex_);
  if (const auto known = volumes_.find(device); known != volumes_.end())
    return known->second ? &*known->second : nullptr;
  std::optional<Volume> volume;
  const std::string folder = resolvedFolderOf(place);
  const std::string top = folder.empty() ? std::string() : mountTopOf(folder);
  if (!top.empty()) {
    const std::string runs = volumeRunsFolder(top);
    const std::string own = runs.substr(0, runs.size() - 5);
    const std::string path = runs + "/" + std::string(extractFileName(folder_));
    struct stat made {};
    // Twice: a run whose last folder there went may remove the folders above it meanwhile.
    bool ready = false;
    for (int attempt = 0; attempt < 2 && !ready; ++attempt)
      ready = makePrivateFolder(own) && makePrivateFolder(runs) && ::mkdir(path.c_str(), 0700) == 0;
    if (ready) {
      const std::string id = std::to_string(volumeFolders_.size() + 1);
      int error = 0;
      if (volumesFd_ < 0)
        volumesFd_ = ::open((folder_ + "/" + std::string(kVolumesName)).c_str(),
                            O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      // Named before any original goes there, so that whatever is kept there is found.
      if (::stat(path.c_str(), &made) == 0 && made.st_dev == device && volumesFd_ >= 0 &&
          writeAll(volumesFd_, id + "\t" + escapeText(path) + "\n", error)) {
        volume = Volume{id, path};
        volumeFolders_.push_back(path);
      } else {
        ::rmdir(path.c_str());
      }
    }
  }
  const auto& slot = volumes_[device] = std::move(volume);
  return slot ? &*slot : nullptr;
}

TUndoJournal::~TUndoJournal() {
  int ignored = 0;
  if (files_ > 0 && !givenUp_)
    append(std::string(kEndTag) + "\t" + std::to_string(files_) + "\t" + std::to_string(bytes_) +
               "\t" + escapeText(filesFolder_) + "\n",
           ignored);
  ::close(fd_);
  if (volumesFd_ >= 0)
    ::close(volumesFd_);
  // A run that replaced nothing leaves nothing to undo; one that gave up its journal neither.
  if (files_ == 0 || givenUp_) {
    std::error_code error;
    for (const std::string& volume : volumeFolders_)
      removeVolumeFolder(volume);
    std::filesystem::remove_all(folder_, error);
  }
}

bool TUndoJournal::append(const std::string& line, int& error) {
  const std::lock_guard lock(mutex_);
  if (writeAll(fd_, line, error)) {
    length_ += line.size();
    return true;
  }
  // Whatever part reached the file would run into the next line; when it cannot be taken back,
  // nothing more is recorded.
  if (::ftruncate(fd_, static_cast<off_t>(length_)) != 0)
    broken_ = true;
  return false;
}

std::string TUndoJournal::giveUp(const std::string& place) {
  givenUp_ = true;
  // Recorded first, so that a run killed now leaves a journal that no undo uses.
  int ignored = 0;
  const std::string line = std::string(kGivenUpTag) + "\n";
  if (writeAll(fd_, line, ignored))
    length_ += line.size();
  return "This run cannot be undone: keeping the original of " + place +
         " would take its undo journal past undoMegabytes (" + sizeInMegabytes(byteLimit_) +
         "), so the run goes on without one (tessik --set undoMegabytes=N allows more)";
}

TKeepResult TUndoJournal::keep(const std::string& place, const TFileInfo& info,
                               std::optional<std::uint64_t> size, const std::string& digest,
                               std::string& message) {
  if (givenUp_)
    return TKeepResult::GivenUp;
  const auto fail = [&](std::string_view what, int error) {
    message = std::string(what) + place + " for undo: " + systemReason(error);
    return TKeepResult::Failed;
  };
  if (!size) {
    struct stat st {};
    if (::stat(place.c_str(), &st) != 0)
      return fail("Cannot keep the original of ", errno);
    size = static_cast<std::uint64_t>(st.st_size);
  }
  std::uint64_t number;
  {
    const std::lock_guard lock(mutex_);
    if (givenUp_)
      return TKeepResult::GivenUp;
    if (bytes_ + *size > byteLimit_) {
      message = giveUp(place);
      return TKeepResult::GivenUp;
    }
    bytes_ += *size;
    number = ++kept_;
  }
  const auto unreserve = [&] {
    const std::lock_guard lock(mutex_);
    bytes_ -= *size;
  };
  const std::string original = TContentDigest::ofFile(place);
  if (original.empty()) {
    const int error = errno;
    unreserve();
    if (const std::string why = TContentDigest::unavailable(); !why.empty()) {
      message = "Cannot keep the original of " + place + " for undo: " + why;
      return TKeepResult::Failed;
    }
    return fail("Cannot keep the original of ", error);
  }
  // On the file's own file system where a folder can be had there: then the original is kept
  // by a link, which costs nothing whatever its size.
  const Volume* volume = volumeFor(info.device, place);
  const std::string kept =
      volume ? volume->id + ":" + std::to_string(number) : std::to_string(number);
  const std::string keptPath = (volume ? volume->folder : folder_) + "/" + std::to_string(number);
  const std::string absolutePlace = absolutePath(place);
  const std::string line =
      std::string(kKeepTag) + "\t" + kept + "\t" + digest + "\t" + original + "\t" +
      std::to_string(*size) + "\t" + (std::ostringstream() << std::oct << info.mode).str() + "\t" +
      std::to_string(info.owner) + "\t" + std::to_string(info.group) + "\t" +
      std::to_string(info.modified.tv_sec) + "\t" + std::to_string(info.modified.tv_nsec) + "\t" +
      escapeText(absolutePlace) + "\n";
  int writeError = EIO;
  if (broken_ || !append(line, writeError)) {
    unreserve();
    message = "Cannot write the undo journal " + folder_ + ": " + systemReason(writeError);
    return TKeepResult::Failed;
  }
  // Every link from a file system other than the journal's fails alike: after the first, the
  // originals there are copied straight away.
  const auto device = static_cast<std::uint64_t>(info.device);
  const bool linked =
      (volume || crossDevice_ != device) && ::link(place.c_str(), keptPath.c_str()) == 0;
  if (!linked && !volume && errno == EXDEV)
    crossDevice_ = device;
  if (!linked && !copyWithAttributes(place, keptPath, TCopyTarget::MustBeNew)) {
    const int error = errno;
    unreserve();
    append(std::string(kVoidTag) + "\t" + kept + "\n", writeError);
    return fail("Cannot keep the original of ", error);
  }
  {
    const std::lock_guard lock(mutex_);
    ++files_;
    const std::string folder = folderOf(absolutePlace);
    filesFolder_ = filesFolder_.empty() ? folder : commonFolder(filesFolder_, folder);
  }
  return TKeepResult::Kept;
}

std::vector<TRecordedRun> recordedRuns() {
  std::vector<TRecordedRun> runs;
  for (const std::string& folder : runFolders()) {
    Journal journal;
    if (readJournal(folder, journal, false) && !journal.givenUp)
      runs.push_back(journal.run);
  }
  std::reverse(runs.begin(), runs.end());
  return runs;
}

namespace {

// How one file of a run came out of its undo.
enum class Outcome { Restored, Untouched, Left };

// Puts back the files of one run, recording each one done.
class RunRestorer {
public:
  RunRestorer(const std::string& folder, std::map<std::uint32_t, std::string> volumes, int version,
              TUndoResult& result)
      : folder_(folder), volumes_(std::move(volumes)), version_(version), result_(result) {}
  ~RunRestorer() {
    if (progressFd_ >= 0)
      ::close(progressFd_);
  }

  Outcome restore(const Record& record);
  /// Records `record` as done, and lets its kept original go.
  void markDone(const Record& record);
  /// Where the original of `record` is kept; empty when its journal line names a folder that
  /// is not the run's.
  std::string keptPath(const Record& record) const {
    if (record.volume == 0)
      return folder_ + "/" + std::to_string(record.number);
    const auto volume = volumes_.find(record.volume);
    return volume == volumes_.end() ? std::string()
                                    : volume->second + "/" + std::to_string(record.number);
  }
  const std::map<std::uint32_t, std::string>& volumes() const { return volumes_; }

private:
  Outcome left(const Record& record, const std::string& why) {
    result_.problems.push_back("Not restored: " + record.place + why);
    return Outcome::Left;
  }
  Outcome restoreOld(const Record& record, const std::string& kept, const struct stat& keptStat);
  bool putBack(const Record& record, int keptFd, const std::string& kept, const TFileInfo& like,
               bool checkDigest, int& error);

  const std::string& folder_;
  std::map<std::uint32_t, std::string> volumes_;
  int version_;
  TUndoResult& result_;
  int progressFd_ = -1;
};

void RunRestorer::markDone(const Record& record) {
  if (progressFd_ < 0)
    progressFd_ = ::open((folder_ + "/" + std::string(kProgressName)).c_str(),
                         O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  int ignored = 0;
  if (progressFd_ >= 0)
    writeAll(progressFd_, std::to_string(record.number) + "\t" + std::to_string(record.size) + "\n",
             ignored);
  if (const std::string kept = keptPath(record); !kept.empty())
    ::unlink(kept.c_str());
}

// Copies the kept original (open as `keptFd`) through a temporary file beside the record's
// place and puts it there with `like`'s attributes and the kept file's extended ones; with
// `checkDigest`, only when what was copied is the original the journal recorded.
bool RunRestorer::putBack(const Record& record, int keptFd, const std::string& kept,
                          const TFileInfo& like, bool checkDigest, int& error) {
  try {
    TTempFile temp;
    temp.create(folderOf(record.place));
    TContentDigest digest;
    const auto copy = [&](std::string_view block) {
      digest.add(block);
      if (temp.write(block))
        return true;
      error = temp.error();
      return false;
    };
    if (!readBlocks(keptFd, copy, error))
      return false;
    if (checkDigest && digest.hex() != record.originalDigest) {
      error = 0;
      return false;
    }
    temp.takeExtendedAttributesFrom(kept);
    if (temp.putInPlace(record.place, &like, true))
      return true;
    error = temp.error();
  } catch (const std::exception&) {
    error = errno;
  }
  return false;
}

Outcome RunRestorer::restoreOld(const Record& record, const std::string& kept,
                                const struct stat& keptStat) {
  // Without a digest of the original only the result can be checked.
  const std::string digest = TContentDigest::ofFile(record.place);
  if (digest.empty() || digest != record.resultDigest) {
    if (!digest.empty() && digest == TContentDigest::ofFile(kept))
      return Outcome::Untouched;
    return left(record, " changed after the run");
  }
  struct stat placeStat {};
  if (::stat(record.place.c_str(), &placeStat) == 0 && placeStat.st_dev == keptStat.st_dev &&
      ::rename(kept.c_str(), record.place.c_str()) == 0)
    return Outcome::Restored;
  const int fd = ::open(kept.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  TFileInfo like;
  int error = errno;
  if (fd >= 0 && fileInfo(kept, like) && putBack(record, fd, kept, like, false, error)) {
    ::close(fd);
    return Outcome::Restored;
  }
  if (fd >= 0)
    ::close(fd);
  return left(record, ": " + systemReason(error));
}

Outcome RunRestorer::restore(const Record& record) {
  const std::string kept = record.plainName ? keptPath(record) : std::string();
  if (kept.empty())
    return left(record, " (its entry in the journal is damaged)");
  struct stat keptStat {};
  const bool keptThere = ::lstat(kept.c_str(), &keptStat) == 0;
  if (keptThere && !S_ISREG(keptStat.st_mode))
    return left(record, " (its entry in the journal is damaged)");
  struct stat placeStat {};
  const bool placeThere = ::stat(record.place.c_str(), &placeStat) == 0;
  if (!placeThere && errno == ENOENT)
    return left(record, " was deleted after the run");
  // Still the file the run read: the run never replaced it.
  if (keptThere && placeThere && placeStat.st_dev == keptStat.st_dev &&
      placeStat.st_ino == keptStat.st_ino)
    return Outcome::Untouched;
  if (version_ == 1) {
    if (!keptThere)
      return left(record, " (its original is missing from the journal)");
    return restoreOld(record, kept, keptStat);
  }
  const std::string now = TContentDigest::ofFile(record.place);
  if (now.empty())
    return left(record, ": " + systemReason(errno));
  if (now != record.resultDigest) {
    // Back as it was already: never replaced, or put back by an undo cut short.
    if (now == record.originalDigest)
      return keptThere ? Outcome::Untouched : Outcome::Restored;
    return left(record, " changed after the run");
  }
  if (!keptThere)
    return left(record, " (its original is missing from the journal)");
  const int keptFd = ::open(kept.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (keptFd < 0)
    return left(record, " (its original is missing from the journal)");
  const auto changedOriginal = [&] {
    return left(record, " (its original in the journal was changed after the run)");
  };
  int error = 0;
  bool restored = false;
  if (keptStat.st_dev == placeStat.st_dev) {
    // The kept file itself goes back, once it is known to be the original.
    const bool same = TContentDigest::ofDescriptor(keptFd) == record.originalDigest;
    ::close(keptFd);
    if (!same)
      return changedOriginal();
    if (::rename(kept.c_str(), record.place.c_str()) == 0)
      return Outcome::Restored;
    error = errno;
  } else {
    restored = putBack(record, keptFd, kept, *record.attributes, true, error);
    ::close(keptFd);
    if (restored)
      return Outcome::Restored;
    if (error == 0)
      return changedOriginal();
  }
  return left(record, ": " + systemReason(error));
}

} // namespace

TUndoResult undoRun(const TRecordedRun& run) {
  TUndoResult result;
  Journal journal;
  if (!readJournal(run.folder, journal, true)) {
    result.problems.push_back("The journal of the run in " + run.folder + " cannot be read");
    return result;
  }
  const std::unordered_map<std::uint64_t, std::uint64_t> done = readProgress(run.folder);
  RunRestorer restorer(run.folder, readVolumes(run.folder, extractFileName(run.folder)),
                       journal.version, result);
  bool allDone = true;
  // The last replaced first, so a file named twice ends as it was before the run.
  for (auto record = journal.records.rbegin(); record != journal.records.rend(); ++record) {
    if (record->isVoid)
      continue;
    if (record->plainName && done.contains(record->number)) {
      ++result.restored;
      continue;
    }
    const Outcome outcome = restorer.restore(*record);
    if (outcome == Outcome::Left) {
      allDone = false;
      continue;
    }
    ++(outcome == Outcome::Restored ? result.restored : result.untouched);
    restorer.markDone(*record);
  }
  if (journal.damagedLines > 0) {
    result.problems.push_back("The journal in " + run.folder + " has " +
                              std::to_string(journal.damagedLines) +
                              (journal.damagedLines == 1 ? " line" : " lines") +
                              " that cannot be read; what they name is left as it is");
    allDone = false;
  }
  // Every original was named before it was kept: one that no line names is not the run's to
  // drop.
  if (journal.version == 2) {
    std::map<std::uint32_t, std::set<std::string>> named;
    named[0] = {std::string(kJournalName), std::string(kProgressName), std::string(kVolumesName)};
    for (const Record& record : journal.records)
      named[record.volume].insert(std::to_string(record.number));
    std::map<std::uint32_t, std::string> folders = restorer.volumes();
    folders[0] = run.folder;
    for (const auto& [volume, folder] : folders) {
      std::size_t strangers = 0;
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        strangers += named[volume].contains(entry.path().filename().string()) ? 0 : 1;
      if (strangers > 0) {
        result.problems.push_back(folder + " holds " + std::to_string(strangers) +
                                  (strangers == 1 ? " file" : " files") +
                                  " that its journal does not name; they are left there");
        allDone = false;
      }
    }
  }
  if (allDone) {
    std::error_code ignored;
    for (const auto& [volume, folder] : restorer.volumes())
      removeVolumeFolder(folder);
    std::filesystem::remove_all(run.folder, ignored);
  }
  return result;
}

} // namespace tessik
