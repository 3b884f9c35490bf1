/*
 * Splits a command line into words and runs them as a program, waiting for its end. No shell takes
 * part, so variables, wildcards and redirections reach the program as plain text. Errors found
 * before the start, errors of the start itself and the way the program ended all come back in one
 * result.
 */
#include "platform/process.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tessik {

std::optional<std::vector<std::string>> splitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // Tells an empty quoted word from no word at all: a '' b gives three words, the second one
  // empty.
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord)
        words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is emptied before the next word.
      word.clear();
      inWord = false;
    } else if (c == '\\') {
      if (i + 1 >= line.size()) {
        word += c; // a final backslash stands for itself
        inWord = true;
      } else if (line[++i] != '\n') {
        word += line[i];
        inWord = true;
      }
    } else if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      if (end == std::string_view::npos)
        return std::nullopt;
      word.append(line.substr(i + 1, end - i - 1));
      i = end;
      inWord = true;
    } else if (c == '"') {
      inWord = true;
      for (++i;; ++i) {
        if (i >= line.size())
          return std::nullopt;
        const char d = line[i];
        if (d == '"')
          break;
        // Before any other character the backslash stays: "\$x" gives $x, while "\x" keeps both
        // characters.
        if (d == '\\' && i + 1 < line.size()) {
          const char e = line[i + 1];
          if (e == '$' || e == '`' || e == '"' || e == '\\' || e == '\n') {
            ++i;
            if (e != '\n')
              word += e;
            continue;
          }
        }
        word += d;
      }
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord)
    words.push_back(std::move(word));
  return words;
}

TProgramResult runProgram(std::string_view commandLine) {
  TProgramResult result;
  const auto words = splitCommandLine(commandLine);
  if (!words || words->empty()) {
    // An unclosed quote gives EINVAL, a line without words ENOENT.
    result.error = words ? ENOENT : EINVAL;
    return result;
  }
  // The pointers lead into the strings of `words`, which must stay unchanged until the program is
  // spawned. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (const std::string& word : *words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp reports a program that cannot be executed (missing, not executable) here.
  const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    result.error = error;
    return result;
  }
  result.started = true;
  int status = 0;
  // A signal handled by this process can interrupt the wait, which is then taken up again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = errno;
      return result;
    }
  }
  if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.status = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  return result;
}

} // namespace tessik
