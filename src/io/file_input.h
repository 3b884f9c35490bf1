#pragma once

#include "engine/chunk_size.h"
#include "io/generic_ends.h"
#include "platform/file_system.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tessik {

class TFileScheduler;
class TInputRecord;
struct TConversion;

/// What a file input does with a binary file. The numbers are those a filter list file stores.
enum TBinaryFiles : std::int32_t { kProcessBinary = 0, kSkipBinary = 1, kAskBeforeBinary = 2 };

/// The choices of a filter list's file input.
struct TFileInputOptions {
  bool promptEachFile = false; ///< ask before each file ("Process this file?")
  bool recursion = false;      ///< wildcards and folders take in subfolders
  TBinaryFiles skipBinary = kProcessBinary;
};

/// How one run expands wildcards and folders; given for a run, never kept in a filter list.
struct TCollectOptions {
  /// Follow the symbolic links met while expanding (otherwise each is skipped and named).
  bool followLinks = false;
  /// Files and folders not collected or entered: names ('*' any run, '?' one character) at any
  /// depth, or, holding a '/', paths below the folder given, as .gitignore has them ("sub/x.txt",
  /// "/top.txt", "docs/**/*.html"). A trailing '/' keeps to folders.
  std::vector<std::string> excludePatterns;
  /// Remove the temporary files that runs killed midway left in the folders searched (those no
  /// process holds any more), saying so.
  bool removeStaleTemporaryFiles = false;
  /// Non-empty: the run keeps each original under its name with this added. A name that is a
  /// backup of another file of its folder (NAME + suffix, or that followed by ".~N~") is then
  /// not collected.
  std::string backupSuffix;
  /// Above 1: only part `shardPart` (from 1) of `shardParts` parts of the files collected is
  /// converted, so that several machines sharing the files each take a part.
  std::uint32_t shardPart = 1;
  std::uint32_t shardParts = 1;
};

/// The part (from 0) of `parts` that a file belongs to, by a stable hash of its name relative to
/// the argument that named it (the folder of a wildcard or folder, or the file's own name), so
/// that every machine agrees wherever the files are mounted.
std::uint32_t shardOf(std::string_view relativeName, std::uint32_t parts);

/// What a list's first conversion (a character set entry) says of the inputs' characters. The
/// binary test then follows it: text in a named set is mostly above 128, and UTF-16 is full of
/// NULs.
enum class TDeclaredText {
  Nothing, ///< the whole binary test
  ByteSet, ///< a set of bytes named: only a NUL byte makes a file binary
  WideSet, ///< UTF-16 or UTF-32 named: no file is binary
  FromBom, ///< the set read from the byte order mark: one of UTF-16 or UTF-32 makes a file text
};

/// True when `start` (the first 8192 bytes of an input, or fewer) makes the input binary, by the
/// test `declared` calls for (see TFileInput::isBinaryStart).
bool looksBinary(std::string_view start, TDeclaredText declared);

/// The head of a chain that converts files. run() turns the file list (wildcard paths, plain
/// paths) into files, each at most once, then feeds each file through the chain in 16384-byte
/// chunks, after the optional questions ("Process this file?", binary, read-only), reporting
/// progress and errors to the run's sink. A file that cannot be opened, or whose output cannot be
/// created or written, is reported and not counted as processed; the run goes on with the next.
/// So is a file whose conversion runs out of memory ("<path>: not enough memory"). A name that
/// holds a NUL byte is reported and skipped; folders are searched at most 128 deep, each once.
/// Runs of this and other processes take turns on a file (an advisory lock held while it is
/// converted and put in place): a run that finds a file locked waits for it.
///
/// Expanding a wildcard or a folder keeps to the tree: symbolic links met there are skipped and
/// named (unless followLinks; a followed link that leads nowhere is skipped and named too), the
/// runs' own products (".tSk" results, "TSK*.TMP" temporary files, the backups of this run's
/// suffix) are never collected, and recursion does not enter ".git", ".hg" or ".svn". Names given
/// plainly are taken as they are. The paths collected are shown without "." components. Each name
/// is read once: a second name of a file through a symbolic link is the same name, a hard-linked
/// name is a name of its own.
///
/// Given parallel chains, it converts several files at once, one per chain, and shows their
/// names, errors and counts in file order, as one chain would (TFileScheduler); results are put
/// in place in groups, sharing the waits for the disk. It uses one chain when results could
/// land on other inputs or on each other (resultsApart, asked down the chain).
class TFileInput : public TGenericInput {
public:
  static constexpr std::size_t kChunkSize = tessik::kChunkSize;
  static constexpr std::size_t kBinarySample = 100;
  /// The start of a file searched for NUL bytes and checked as UTF-8 by the binary test.
  static constexpr std::size_t kBinaryScan = 8192;
  /// The status while another run (of this or another process) converts the file: the run waits
  /// for it, as long as it is not cancelled, then converts the other's result.
  static constexpr std::string_view kWaitingForFile = "Waiting for another run to finish with ";

  TFileInput(std::unique_ptr<TFilter> next, std::vector<std::string> fileSpecs,
             const TFileInputOptions& options);

  void run() override;

  void setCollectOptions(TCollectOptions options) { collectOptions = std::move(options); }
  /// What the list's first conversion says of its inputs' characters, for the binary test.
  void setDeclaredText(TDeclaredText declared) { declaredText_ = declared; }

  /// True when the first 8192 bytes hold a NUL; otherwise false when they are valid UTF-8 (a
  /// sequence cut by their end allowed); otherwise true when at most four fifths of the first
  /// 100 bytes (less one) are in 1..128. Throws TFileError when the file cannot be opened.
  static bool isBinaryFile(const std::string& path);
  /// The same test on the start of a file already read (its first 8192 bytes or fewer).
  static bool isBinaryStart(std::string_view start);
  /// True when the file exists and the user cannot write it.
  static bool isReadOnly(const std::string& path);

protected:
  /// Adds the files that a wildcard entry names (and, with recursion, those of its subfolders,
  /// depth first, before the folder's own).
  void collectFiles(const std::string& entry);
  /// The questions and the binary test; false when the file is to be skipped.
  bool shouldConvert(const std::string& path);
  /// Feeds one file through `chain`, reporting to `record`, reading into `buffer` (the chain's
  /// own, kept between files). A file that cannot be opened is reported there.
  TConversion convertFile(TFilter& chain, TInputRecord& record, std::string& buffer);

private:
  /// `below`: the path of the folder searched below the folder given, with a trailing '/'.
  void collectFiles(const std::string& entry, int depth, const std::string& below);
  void addFile(const std::string& path);
  void addFile(const std::string& path, std::string key);
  /// Keeps only the files of the run's part, when it has one.
  void keepOwnShard();
  void skipLink(const std::string& path, std::string_view why = {});
  /// True when an exclude pattern takes the file or folder `name` at `below` + name.
  bool excluded(std::string_view name, const std::string& below, bool isFolder) const;
  /// True when `name` is a backup, under the run's suffix, of another file of `entries`.
  bool isBackup(std::string_view name, const std::vector<TFolderEntry>& entries) const;
  bool ask(const std::string& path, const char* question);
  bool askProcessFile(const std::string& path);
  bool passesBinaryTest(const std::string& path);
  /// The binary test as the declared text has it.
  bool isBinaryInput(const std::string& path) const;
  bool askReadOnly(const std::string& path);
  bool cancelled() const;

  std::vector<std::string> fileSpecs;
  std::vector<std::string> files;
  std::vector<std::string> shardNames_; // of each file, relative to the argument that named it
  std::string shardBase_;               // the folder of the wildcard being expanded
  std::unordered_set<std::string> filesSeen;
  std::unordered_set<std::string> foldersSeen; // by identity, within one wildcard entry
  std::unordered_set<std::string> foldersEntered;
  TCollectOptions collectOptions;
  bool promptEachFile;
  bool recursion;
  TBinaryFiles skipBinary;
  TFileScheduler* scheduler_ = nullptr; // while the files are converted
  TDeclaredText declaredText_ = TDeclaredText::Nothing;
};

} // namespace tessik
