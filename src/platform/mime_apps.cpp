/*
 * Resolves a MIME type to an application that can be started. The mimeapps.list files are loaded
 * once in order of precedence, then asked for defaults and after that for associations; the
 * desktop entries themselves are searched last. An ID taken from a list goes through
 * findDesktopApplication, which maps it to a file, and both routes end in readDesktopApplication,
 * which decides whether the entry may be used. A rejected candidate does not end the search, it
 * only passes the turn to the next one.
 */
#include "platform/mime_apps.h"

#include "platform/file_system.h"
#include "platform/key_file.h"
#include "platform/path.h"
#include "platform/small_files.h"

#include <algorithm>
#include <sys/stat.h>

namespace tessik {

namespace {

constexpr std::string_view kEntryGroup = "Desktop Entry";

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "a-b-c.desktop" may be a-b-c.desktop, a/b-c.desktop, a-b/c.desktop or a/b/c.desktop.
std::string locateId(const std::string& folder, std::string_view id) {
  std::string direct = folder + "/" + std::string(id);
  if (isRegularFile(direct))
    return direct;
  // Takes the dashes from left to right as folder ends and searches for the rest of the ID inside
  // each folder that exists. The rest gets shorter with each level, so the recursion ends.
  for (std::size_t dash = id.find('-'); dash != std::string_view::npos;
       dash = id.find('-', dash + 1)) {
    const std::string sub = folder + "/" + std::string(id.substr(0, dash));
    if (isFolder(sub)) {
      std::string found = locateId(sub, id.substr(dash + 1));
      if (!found.empty())
        return found;
    }
  }
  return {};
}

// The order is the precedence: both the lookup by ID and the scan of all entries let an earlier
// folder mask a later one.
std::vector<std::string> applicationFolders(const TXdgPlaces& places) {
  std::vector<std::string> folders{places.userApplications()};
  for (const std::string& dir : places.dataDirs)
    folders.push_back(dir + "/applications");
  return folders;
}

// Every desktop entry under `folder`, as (ID, path), sorted by path.
void listEntries(const std::string& folder, const std::string& idPrefix,
                 std::vector<std::pair<std::string, std::string>>& out, int depth) {
  std::vector<TFolderEntry> entries;
  int error = 0;
  // The walk goes at most eight subfolders deep, and a folder that cannot be listed adds nothing.
  if (depth > 8 || !listFolder(folder, entries, error))
    return;
  for (const TFolderEntry& entry : entries) {
    const std::string path = folder + "/" + entry.name;
    // Builds IDs the opposite way to locateId: "x.desktop" in subfolder "a" is listed as
    // "a-x.desktop".
    if (entry.isFolder)
      listEntries(path, idPrefix + entry.name + "-", out, depth + 1);
    else if (entry.isFile && entry.name.ends_with(".desktop"))
      out.emplace_back(idPrefix + entry.name, path);
  }
}

std::vector<std::string> listValue(const TKeyFile& file, std::string_view group,
                                   std::string_view key) {
  // The value is passed on raw, because splitKeyFileList needs to see "\;" to tell it from a
  // separator.
  const auto raw = file.rawValue(group, key);
  return raw ? splitKeyFileList(*raw) : std::vector<std::string>{};
}

bool contains(const std::vector<std::string>& items, std::string_view item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

std::optional<TDesktopApplication> readDesktopApplication(std::string_view text, std::string id,
                                                          std::string path) {
  const TKeyFile file{std::string(text)};
  if (file.value(kEntryGroup, "Type").value_or("") != "Application" ||
      file.isTrue(kEntryGroup, "Hidden"))
    return std::nullopt;
  TDesktopApplication app;
  app.exec = file.value(kEntryGroup, "Exec").value_or("");
  if (app.exec.empty())
    return std::nullopt;
  // An absent or empty TryExec sets no condition.
  const std::string tryExec = file.value(kEntryGroup, "TryExec").value_or("");
  if (!tryExec.empty() && findExecutable(tryExec).empty())
    return std::nullopt;
  app.id = std::move(id);
  app.path = std::move(path);
  app.name = file.value(kEntryGroup, "Name").value_or("");
  app.icon = file.value(kEntryGroup, "Icon").value_or("");
  app.workingFolder = file.value(kEntryGroup, "Path").value_or("");
  app.terminal = file.isTrue(kEntryGroup, "Terminal");
  return app;
}

std::optional<TDesktopApplication> findDesktopApplication(const TXdgPlaces& places,
                                                          std::string_view id) {
  // In an ID, subfolders are written with dashes. One that holds a '/' is refused before it
  // becomes part of a path.
  if (id.empty() || id.find('/') != std::string_view::npos)
    return std::nullopt;
  for (const std::string& folder : applicationFolders(places)) {
    const std::string path = locateId(folder, id);
    if (path.empty())
      continue;
    // The first folder that has the ID decides, even when its entry hides the application.
    std::string text;
    int error = 0;
    // An unreadable entry also ends the search, so it still masks the same ID in later folders.
    if (!readWholeFile(path, text, error))
      return std::nullopt;
    return readDesktopApplication(text, std::string(id), path);
  }
  return std::nullopt;
}

std::vector<std::string> mimeAppsLists(const TXdgPlaces& places) {
  std::vector<std::string> folders{places.configHome};
  folders.insert(folders.end(), places.configDirs.begin(), places.configDirs.end());
  for (const std::string& folder : applicationFolders(places))
    folders.push_back(folder);
  std::vector<std::string> lists;
  for (const std::string& folder : folders) {
    // With the desktops "a" and "b", each folder yields a-mimeapps.list, b-mimeapps.list and then
    // mimeapps.list.
    for (const std::string& desktop : places.currentDesktops)
      lists.push_back(folder + "/" + desktop + "-mimeapps.list");
    lists.push_back(folder + "/mimeapps.list");
  }
  return lists;
}

std::optional<TDesktopApplication> defaultApplicationFor(const TXdgPlaces& places,
                                                         std::string_view mimeType) {
  // Lists that cannot be read are left out, which keeps the others in their order of precedence.
  std::vector<TKeyFile> lists;
  for (const std::string& path : mimeAppsLists(places)) {
    std::string text;
    int error = 0;
    if (readWholeFile(path, text, error))
      lists.emplace_back(std::move(text));
  }
  // Defaults of all lists are tried before any association, and removed associations have no
  // effect on them.
  for (const TKeyFile& list : lists)
    for (const std::string& id : listValue(list, "Default Applications", mimeType))
      if (auto app = findDesktopApplication(places, id))
        return app;

  // Grows as the lists are walked. A list's removals are added after its own additions were tried,
  // so they bind only the lists after it and the desktop entries. If the first list removes an ID
  // that the second adds, the ID is skipped; if the first adds it and the second removes it, the
  // first has already been served.
  std::vector<std::string> removed;
  for (const TKeyFile& list : lists) {
    for (const std::string& id : listValue(list, "Added Associations", mimeType))
      if (!contains(removed, id))
        if (auto app = findDesktopApplication(places, id))
          return app;
    for (std::string& id : listValue(list, "Removed Associations", mimeType))
      removed.push_back(std::move(id));
  }

  std::vector<std::string> seen;
  for (const std::string& folder : applicationFolders(places)) {
    std::vector<std::pair<std::string, std::string>> entries;
    listEntries(folder, "", entries, 0);
    for (auto& [id, path] : entries) {
      if (contains(seen, id))
        continue; // a folder that counts more has this ID already
      // Recorded before the entry is read, so one that turns out hidden, unreadable or for other
      // types still masks its namesake in a later folder.
      seen.push_back(id);
      if (contains(removed, id))
        continue;
      std::string text;
      int error = 0;
      if (!readWholeFile(path, text, error))
        continue;
      const TKeyFile file{text};
      // Types are compared as exact text: no wildcard or parent type matches.
      if (!contains(listValue(file, kEntryGroup, "MimeType"), mimeType))
        continue;
      if (auto app = readDesktopApplication(text, id, path))
        return app;
    }
  }
  return std::nullopt;
}

} // namespace tessik
