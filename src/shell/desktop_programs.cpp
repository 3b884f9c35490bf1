#include "shell/desktop_programs.h"

#include "platform/desktop_exec.h"
#include "platform/path.h"
#include "platform/xdg_places.h"

#include <string_view>

namespace tessik {

namespace {

std::optional<TDesktopApplication> firstAlongPath(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const std::string path = findExecutable(name);
    if (!path.empty())
      return applicationForProgram(path);
  }
  return std::nullopt;
}

} // namespace

TDesktopApplication applicationForProgram(const std::string& path) {
  TDesktopApplication app;
  app.name = std::string(extractFileName(path));
  // Quoting keeps a space in the path from splitting the command; %F stays outside the quotes so
  // that it can expand to the files.
  app.exec = quoteExecArgument(path) + " %F";
  return app;
}

std::optional<TDesktopApplication> findTextEditor(const TXdgPlaces& places) {
  const auto plainText = defaultApplicationFor(places, "text/plain");
  if (plainText && !plainText->terminal)
    return plainText;
  if (auto editor = firstAlongPath({"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad",
                                    "pluma", "xed", "featherpad", "l3afpad", "leafpad", "geany"}))
    return editor;
  // Uses the same terminal name as startApplication, which refuses a terminal application when
  // that program is missing.
  if (plainText && !findExecutable("x-terminal-emulator").empty())
    return plainText;
  return std::nullopt;
}

std::optional<TDesktopApplication> findWordProcessor(const TXdgPlaces& places) {
  const auto document = defaultApplicationFor(places, "application/vnd.oasis.opendocument.text");
  if (document && !document->terminal)
    return document;
  return firstAlongPath({"lowriter", "abiword", "calligrawords", "libreoffice"});
}

std::optional<TDesktopApplication> findCharacterMap(const TXdgPlaces& places) {
  for (std::string_view id :
       {"org.gnome.Characters.desktop", "gucharmap.desktop", "org.gnome.Gucharmap.desktop",
        "org.kde.kcharselect.desktop", "kcharselect.desktop"})
    if (auto app = findDesktopApplication(places, id))
      return app;
  return firstAlongPath({"gnome-characters", "gucharmap", "kcharselect"});
}

} // namespace tessik
