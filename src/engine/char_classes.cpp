#include "engine/char_classes.h"

#include "platform/code_page.h"

#include <atomic>
#include <forward_list>
#include <memory>
#include <mutex>

namespace tessik {

namespace {

CharClasses buildFrom(const TCodePage& codePage) {
  CharClasses classes;
  for (int c = 0; c < 256; ++c) {
    const unsigned char upper = codePage.upperOf(static_cast<unsigned char>(c));
    if (upper != c) {
      classes.letterChars[c] = true;
      classes.letterChars[upper] = true;
    }
  }
  classes.wordChars = classes.letterChars;
  for (int c = '0'; c <= '9'; ++c)
    classes.wordChars[c] = true;
  classes.wordChars['_'] = true;
  return classes;
}

// Every distinct table ever published stays alive, because a running chain may still read it;
// rebuilding with the same values publishes nothing new, so the list stays as short as the number
// of code pages used.
struct Published {
  std::mutex rebuildLock;
  std::forward_list<std::unique_ptr<const CharClasses>> tables;
  std::atomic<const CharClasses*> current{nullptr};

  const CharClasses* publish(const CharClasses& fresh) {
    std::lock_guard lock(rebuildLock);
    for (const auto& table : tables)
      if (table->letterChars == fresh.letterChars && table->wordChars == fresh.wordChars) {
        current.store(table.get(), std::memory_order_release);
        return table.get();
      }
    tables.push_front(std::make_unique<const CharClasses>(fresh));
    current.store(tables.front().get(), std::memory_order_release);
    return tables.front().get();
  }
};

Published& published() {
  static Published instance;
  return instance;
}

} // namespace

void initCharClasses() {
  published().publish(buildFrom(ansiCodePage()));
}

const CharClasses& charClasses() {
  const CharClasses* classes = published().current.load(std::memory_order_acquire);
  if (!classes)
    classes = published().publish(buildFrom(ansiCodePage()));
  return *classes;
}

} // namespace tessik
