#include "shell/desktop_integration.h"

#include "model/registry.h"
#include "platform/desktop_exec.h"
#include "platform/file_system.h"
#include "platform/key_file.h"
#include "platform/path.h"
#include "platform/small_files.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tessik {

namespace {

constexpr std::string_view kDefaults = "Default Applications";
constexpr std::string_view kAdded = "Added Associations";

std::string cannotWrite(const std::string& path, int error) {
  return "Cannot write file " + path + ": " + systemReason(error);
}

// Writes `text` unless the file already holds it; false (with `problem`) when it cannot.
bool putFile(const std::string& path, const std::string& text, mode_t mode, std::string& problem) {
  // The mode counts as content: a file with the right text but other permission bits is replaced.
  // `problem` is filled only when still empty, so a caller can pass one string through several
  // calls and end up with the first failure.
  std::string old;
  int error = 0;
  if (readWholeFile(path, old, error) && old == text) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 07777) == mode)
      return true;
  }
  if (replaceFile(path, text, mode, error))
    return true;
  if (problem.empty())
    problem = cannotWrite(path, error);
  return false;
}

// Rebuilds one of the desktop's caches; empty when it was rebuilt, else why not.
std::string runDatabaseTool(const char* tool, const std::string& folder) {
  const std::string program = findExecutable(tool);
  if (program.empty())
    return std::string(tool) + " is not installed";
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(QString::fromLocal8Bit(program), {QString::fromLocal8Bit(folder)});
  if (!process.waitForStarted())
    return "cannot start " + program;
  // This blocks the caller for up to 60000 ms, one minute. A timeout, a crash and a non-zero exit
  // code all count as failure, and a tool still running then is killed when `process` is
  // destroyed.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return program + " failed";
  return {};
}

// The desktop knows a type only from its compiled database, so a failure here is reported.
std::string updateMimeDatabase(const TDesktopPlaces& places) {
  const std::string folder = places.xdg.dataHome + "/mime";
  const std::string problem = runDatabaseTool("update-mime-database", folder);
  return problem.empty() ? problem : "Cannot update the file types in " + folder + ": " + problem;
}

// Optional: desktops read the entries themselves when this cache is missing.
void updateDesktopDatabase(const TDesktopPlaces& places) {
  runDatabaseTool("update-desktop-database", places.xdg.userApplications());
}

// Each item is followed by ';', the last one too: "a" and "b" give "a;b;", and no items give an
// empty string.
std::string joinList(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items)
    out += item + ";";
  return out;
}

bool isOurs(std::string_view id) {
  return id == kLauncherId || id == kRunEntryId;
}

// The list value of `key` without the program's entries; the key goes when nothing is left.
void removeOurEntries(TKeyFile& file, std::string_view group) {
  // A missing key returns early, which leaves the file's text as it was; `removeRegistryEntries`
  // relies on that to see whether anything changed.
  const auto raw = file.rawValue(group, kFilterListMimeType);
  if (!raw)
    return;
  std::vector<std::string> kept;
  for (std::string& id : splitKeyFileList(*raw))
    if (!isOurs(id))
      kept.push_back(std::move(id));
  if (kept.empty())
    file.removeKey(group, kFilterListMimeType);
  else
    file.setRawValue(group, kFilterListMimeType, joinList(kept));
}

// Carries an existing file's permission bits over to its replacement, so a list the user made
// private with 0600 stays so. The fallback serves a file that cannot be examined, such as one not
// yet there.
mode_t modeOr(const std::string& path, mode_t fallback) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : fallback;
}

} // namespace

TDesktopPlaces TDesktopPlaces::current(std::string programPath) {
  TDesktopPlaces places;
  places.xdg = TXdgPlaces::fromEnvironment();
  places.desktopFolder = userDesktopFolder(places.xdg);
  places.programPath = std::move(programPath);
  places.settingsFile = TRegistryKey().fileName();
  return places;
}

std::string TDesktopPlaces::launcherPath() const {
  return xdg.userApplications() + "/" + std::string(kLauncherId);
}

std::string TDesktopPlaces::runEntryPath() const {
  return xdg.userApplications() + "/" + std::string(kRunEntryId);
}

std::string TDesktopPlaces::mimePackagePath() const {
  return xdg.dataHome + "/mime/packages/" + std::string(kMimePackageName);
}

std::string TDesktopPlaces::mimeAppsPath() const {
  return xdg.configHome + "/mimeapps.list";
}

std::string desktopEntryText(TDesktopEntryKind kind, std::string_view programPath) {
  const std::string exec = escapeKeyFileValue(quoteExecArgument(programPath));
  const std::string path = escapeKeyFileValue(programPath);
  const bool isUsers = kind == TDesktopEntryKind::launcher || kind == TDesktopEntryKind::runEntry;
  std::string text = "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Version=1.4\n";
  if (kind == TDesktopEntryKind::runEntry) {
    text += "Name=Run with Tessik\n"
            "Comment=Run the filter list over its files, then close\n";
  } else {
    text += "Name=Tessik\n"
            "GenericName=Batch Text Converter\n"
            "Comment=Convert text files in batches with filter lists\n";
  }
  text += "Icon=tessik\n";
  // A launcher whose program has gone away is hidden rather than left to fail.
  if (isUsers)
    text += "TryExec=" + path + "\n";
  switch (kind) {
  case TDesktopEntryKind::runEntry:
    text += "Exec=" + exec + " --run %f\n";
    break;
  case TDesktopEntryKind::desktopShortcut:
    text += "Exec=" + exec + "\n";
    text += "Path=" + escapeKeyFileValue(folderOf(programPath)) + "\n";
    break;
  default:
    text += "Exec=" + exec + " --open %f\n";
  }
  text += "Terminal=false\n";
  if (kind == TDesktopEntryKind::runEntry) {
    text += "NoDisplay=true\n";
  } else {
    text += "Categories=Utility;TextTools;\n"
            "Keywords=text;convert;batch;filter;\n";
  }
  if (kind != TDesktopEntryKind::desktopShortcut)
    text +=
        "MimeType=" + std::string(kFilterListMimeType) + ";" + std::string(kRecipeMimeType) + ";\n";
  if (kind == TDesktopEntryKind::launcher) {
    text += "Actions=uninstall;\n"
            "\n"
            "[Desktop Action uninstall]\n"
            "Name=Uninstall Tessik\n"
            "Exec=" +
            exec + " /UNINSTALL\n";
  }
  return text;
}

std::string filterListMimeTypeXml() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kFilterListMimeType) +
         "\">\n"
         "    <comment>Tessik Filter</comment>\n"
         "    <icon name=\"tessik\"/>\n"
         "    <glob pattern=\"*.fll\"/>\n"
         "    <magic priority=\"50\">\n"
         "      <match type=\"string\" offset=\"0\" value=\"TPF0\"/>\n"
         "    </magic>\n"
         "  </mime-type>\n"
         "  <mime-type type=\"" +
         std::string(kRecipeMimeType) +
         "\">\n"
         "    <comment>Tessik Recipe</comment>\n"
         "    <sub-class-of type=\"text/plain\"/>\n"
         "    <icon name=\"tessik\"/>\n"
         "    <glob pattern=\"*.tessik\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

// The type's package file serves as the mark of an association; the entries and the user's
// association list are not consulted.
bool isFileTypeAssociated(const TDesktopPlaces& places) {
  struct stat info {};
  return ::stat(places.mimePackagePath().c_str(), &info) == 0;
}

std::string writeFileAssociation(const TDesktopPlaces& places) {
  std::string problem;
  // The database is compiled from the package file, so the file has to be in place first.
  // `putFile` also returns true for an unchanged file, so associating again still rebuilds the
  // database.
  if (putFile(places.mimePackagePath(), filterListMimeTypeXml(), 0644, problem)) {
    const std::string database = updateMimeDatabase(places);
    if (problem.empty())
      problem = database;
  }
  putFile(places.launcherPath(), desktopEntryText(TDesktopEntryKind::launcher, places.programPath),
          0644, problem);
  putFile(places.runEntryPath(), desktopEntryText(TDesktopEntryKind::runEntry, places.programPath),
          0644, problem);

  const std::string listPath = places.mimeAppsPath();
  std::string text;
  int error = 0;
  // A missing list is fine and starts out empty. After any other read error the list is left
  // alone, because writing it from an empty text would lose the user's other associations.
  if (!readWholeFile(listPath, text, error) && error != ENOENT) {
    if (problem.empty())
      problem = "Cannot read file " + listPath + ": " + systemReason(error);
  } else {
    TKeyFile list(std::move(text));
    list.setRawValue(kDefaults, kFilterListMimeType, std::string(kLauncherId) + ";");
    // The run entry is listed too, so "Open With" offers it even before any cache is rebuilt.
    std::vector<std::string> added{std::string(kLauncherId), std::string(kRunEntryId)};
    // Other programs' entries keep their order behind the two of this program, and older copies of
    // those two are dropped. An existing "other.desktop;" thus ends up third, and a second run
    // produces the same value again.
    if (const auto raw = list.rawValue(kAdded, kFilterListMimeType))
      for (std::string& id : splitKeyFileList(*raw))
        if (!isOurs(id))
          added.push_back(std::move(id));
    list.setRawValue(kAdded, kFilterListMimeType, joinList(added));
    putFile(listPath, list.text(), modeOr(listPath, 0644), problem);
  }
  updateDesktopDatabase(places);
  return problem;
}

std::string createDesktopShortcut(const TDesktopPlaces& places, std::string_view name) {
  std::string problem;
  // The execute bits matter here, unlike for the 0644 entries: desktops commonly refuse to launch
  // an icon's file without them.
  putFile(places.desktopFolder + "/" + std::string(name) + ".desktop",
          desktopEntryText(TDesktopEntryKind::desktopShortcut, places.programPath), 0755, problem);
  return problem;
}

// Both steps run even if the first fails, and a shortcut problem takes precedence over an
// association problem. The result is a text to show in either case, so it can't be tested for
// emptiness as with the functions it calls.
std::string createShortcutAndAssociation(const TDesktopPlaces& places) {
  std::string problem = createDesktopShortcut(places, "Tessik");
  const std::string association = writeFileAssociation(places);
  if (problem.empty())
    problem = association;
  return problem.empty() ? std::string(kShortcutCreatedText) : problem;
}

void writeUninstallEntry(const TDesktopPlaces& places) {
  std::string ignored;
  // The launcher is written in any case because it carries the uninstall action. The run entry is
  // refreshed only where the file type is associated, so this call doesn't introduce an
  // association the user never asked for.
  const bool associated = isFileTypeAssociated(places);
  putFile(places.launcherPath(), desktopEntryText(TDesktopEntryKind::launcher, places.programPath),
          0644, ignored);
  if (associated)
    putFile(places.runEntryPath(),
            desktopEntryText(TDesktopEntryKind::runEntry, places.programPath), 0644, ignored);
}

void removeRegistryEntries(const TDesktopPlaces& places) {
  int ignored = 0;
  removeFileIfPresent(places.launcherPath(), ignored);
  removeFileIfPresent(places.runEntryPath(), ignored);
  struct stat info {};
  // The database is rebuilt only if there was a package to remove, and only after its removal,
  // since it would otherwise pick the type up again.
  if (::stat(places.mimePackagePath().c_str(), &info) == 0) {
    removeFileIfPresent(places.mimePackagePath(), ignored);
    updateMimeDatabase(places);
  }

  const std::string listPath = places.mimeAppsPath();
  std::string text;
  if (readWholeFile(listPath, text, ignored)) {
    // `text` is copied and not moved, because it is compared with the edited list below; a list
    // that never named the program is not rewritten.
    TKeyFile list(text);
    removeOurEntries(list, kDefaults);
    removeOurEntries(list, kAdded);
    if (list.text() != text) {
      std::string problem;
      putFile(listPath, list.text(), modeOr(listPath, 0644), problem);
    }
  }
  updateDesktopDatabase(places);

  if (!places.settingsFile.empty()) {
    removeFileIfPresent(places.settingsFile, ignored);
    // The store's own folder goes too when nothing else is in it.
    const char* chosen = std::getenv("TESSIK_SETTINGS");
    // A file chosen through TESSIK_SETTINGS may lie in any folder of the user's, so that folder is
    // kept even if now empty. Otherwise `rmdir` does the emptiness check itself: it fails on a
    // folder that still has something in it.
    if (chosen == nullptr || *chosen == '\0')
      ::rmdir(std::string(extractFilePath(places.settingsFile)).c_str());
  }
}

} // namespace tessik
