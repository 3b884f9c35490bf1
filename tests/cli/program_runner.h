#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessik::testing {

/// True when `text` holds `part` (what a program wrote, say).
inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

/// True when the process `pid` catches `signal` (its bit is set in the caught-signal mask).
inline bool catchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("SigCgt:"))
      return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (signal - 1))) != 0;
  return false;
}

/// What one run of the program gave.
struct ProgramResult {
  // Stays -1 unless the program exits by itself.
  int status = -1;
  std::string out;
  std::string err;
};

/// A temporary folder in which the real program runs, with its own settings file.
class ProgramFolder {
public:
  ProgramFolder();
  ~ProgramFolder();

  const std::filesystem::path& path() const { return folder; }
  /// Runs `program` instead of build/bin/tessik (another build of it, for comparisons).
  void useProgram(std::string program) { programPath = std::move(program); }
  std::string file(const std::string& name) const { return (folder / name).string(); }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

  /// Runs build/bin/tessik with `arguments` in the folder, `input` on standard input.
  ProgramResult run(const std::vector<std::string>& arguments, const std::string& input = {},
                    const std::vector<std::string>& environment = {}) const;

  /// Runs the program as run() does, with standard output written to `output` (/dev/full, say)
  /// instead of being kept.
  ProgramResult runWithOutputTo(const std::string& output,
                                const std::vector<std::string>& arguments,
                                const std::string& input = {}) const;

  /// Runs the program with standard input on a pipe, interrupts it (`signal`, SIGINT unless
  /// given) once it is ready to take the signal, then writes `input` and closes the pipe.
  ProgramResult runInterrupted(const std::vector<std::string>& arguments, const std::string& input,
                               int signal = SIGINT) const;

  /// Runs the program and kills it (SIGKILL, which it cannot catch) once the files that
  /// `pattern` (a wildcard under the folder) names hold more than `lines` lines in all; or lets
  /// it end, when it ends first.
  void runKilledWhen(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& pattern,
                     std::size_t lines) const;

  /// Runs the program and sends it `signal` `count` times, as soon as it is ready to take it
  /// (a second one comes while it stops after the first). `status` is -1 when the program ended
  /// by the signal.
  ProgramResult runSignalled(const std::vector<std::string>& arguments, int signal,
                             int count) const;

  /// A program started in the background; its standard output and error go to ".io/NAME.out"
  /// and ".io/NAME.err", so that several may run at once.
  struct Started {
    pid_t pid = -1;
    std::string name;
  };
  Started startInBackground(const std::vector<std::string>& arguments,
                            const std::string& name) const;
  /// Waits for a program started in the background to end.
  ProgramResult finish(const Started& started) const;

private:
  /// Waits until the program catches `signal`.
  static void awaitCatching(pid_t pid, int signal);
  ProgramResult start(const std::vector<std::string>& arguments, int inputFd,
                      const std::vector<std::string>& environment, pid_t& pid,
                      const std::string& output = {}, const std::string& name = {}) const;
  ProgramResult finish(pid_t pid, const std::string& name = {}) const;

  std::filesystem::path folder;
  std::string programPath = std::string(TESSIK_BINARY_DIR) + "/bin/tessik";
};

// Inline, so all source files of a test program share one counter. Together with the process id it
// keeps folders apart, both within a program and between test programs running at once.
inline std::atomic<int> programFolders{0};

inline ProgramFolder::ProgramFolder() {
  folder = std::filesystem::temp_directory_path() /
           ("tessik_cli_" + std::to_string(::getpid()) + "_" + std::to_string(++programFolders));
  // An earlier process with the same id may have left a folder of this name.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

inline ProgramFolder::~ProgramFolder() {
  // The overload with an error code does not throw for a file system error, which in a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

inline void ProgramFolder::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories((folder / name).parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // program is started.
  std::ofstream(folder / name, std::ios::binary) << bytes;
}

// A missing file reads as an empty string; use exists() to tell the two apart.
inline std::string ProgramFolder::read(const std::string& name) const {
  std::ifstream in(folder / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline ProgramResult ProgramFolder::start(const std::vector<std::string>& arguments, int inputFd,
                                          const std::vector<std::string>& environment, pid_t& pid,
                                          const std::string& output,
                                          const std::string& name) const {
  const std::filesystem::path io = folder / ".io";
  const std::string& program = programPath;
  std::vector<std::string> env = {
      "TESSIK_SETTINGS=" + (io / "settings.ini").string(),
      "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
      "HOME=" + folder.string()};
  // A given entry replaces the standard one of the same name.
  for (const std::string& entry : environment) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& old) { return old.starts_with(name); });
    env.push_back(entry);
  }

  pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0)
      ::_exit(126);
    const std::string prefix = name.empty() ? std::string() : name + ".";
    const std::string outName = output.empty() ? (io / (prefix + "out")).string() : output;
    const int out = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((io / (prefix + "err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(inputFd, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env)
      envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  return {};
}

inline ProgramResult ProgramFolder::finish(pid_t pid, const std::string& name) const {
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::string prefix = ".io/" + (name.empty() ? std::string() : name + ".");
  result.out = read(prefix + "out");
  result.err = read(prefix + "err");
  return result;
}

inline ProgramFolder::Started
ProgramFolder::startInBackground(const std::vector<std::string>& arguments,
                                 const std::string& name) const {
  std::filesystem::create_directories(folder / ".io");
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  Started started{-1, name};
  start(arguments, in, {}, started.pid, {}, name);
  ::close(in);
  return started;
}

inline ProgramResult ProgramFolder::finish(const Started& started) const {
  return finish(started.pid, started.name);
}

inline ProgramResult ProgramFolder::run(const std::vector<std::string>& arguments,
                                        const std::string& input,
                                        const std::vector<std::string>& environment) const {
  const std::filesystem::path io = folder / ".io";
  std::filesystem::create_directories(io);
  // Input comes from a file, so its size does not matter and no one has to feed a pipe while the
  // program runs.
  std::ofstream(io / "in", std::ios::binary) << input;
  // The copy that dup2 puts on descriptor 0 does not inherit the close-on-exec flag, so the
  // program keeps just that one.
  const int in = ::open((io / "in").c_str(), O_RDONLY | O_CLOEXEC);
  pid_t pid = -1;
  start(arguments, in, environment, pid);
  ::close(in);
  return finish(pid);
}

inline ProgramResult ProgramFolder::runWithOutputTo(const std::string& output,
                                                    const std::vector<std::string>& arguments,
                                                    const std::string& input) const {
  const std::filesystem::path io = folder / ".io";
  std::filesystem::create_directories(io);
  std::ofstream(io / "out", std::ios::trunc);
  std::ofstream(io / "in", std::ios::binary) << input;
  const int in = ::open((io / "in").c_str(), O_RDONLY | O_CLOEXEC);
  pid_t pid = -1;
  start(arguments, in, {}, pid, output);
  ::close(in);
  return finish(pid);
}

inline void ProgramFolder::runKilledWhen(const std::vector<std::string>& arguments,
                                         const std::vector<std::string>& environment,
                                         const std::string& pattern, std::size_t lines) const {
  std::filesystem::create_directories(folder / ".io");
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = -1;
  start(arguments, in, environment, pid);
  ::close(in);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    std::size_t found = 0;
    glob_t matches{};
    if (::glob((folder / pattern).c_str(), 0, nullptr, &matches) == 0)
      for (std::size_t i = 0; i < matches.gl_pathc; ++i) {
        std::ifstream file(matches.gl_pathv[i], std::ios::binary);
        found += static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(file),
                                                     std::istreambuf_iterator<char>(), '\n'));
      }
    ::globfree(&matches);
    if (found > lines || std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

inline void ProgramFolder::awaitCatching(pid_t pid, int signal) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (catchesSignal(pid, signal))
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

inline ProgramResult ProgramFolder::runSignalled(const std::vector<std::string>& arguments,
                                                 int signal, int count) const {
  std::filesystem::create_directories(folder / ".io");
  // Gives the program an input that ends at once.
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = -1;
  start(arguments, in, {}, pid);
  ::close(in);
  awaitCatching(pid, signal);
  for (int i = 0; i < count; ++i)
    ::kill(pid, signal);
  return finish(pid);
}

inline ProgramResult ProgramFolder::runInterrupted(const std::vector<std::string>& arguments,
                                                   const std::string& input, int signal) const {
  std::filesystem::create_directories(folder / ".io");
  int fds[2];
  // Close-on-exec matters for the write end: if the program inherited it, its input would never
  // end, even after the close below.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return {};
  pid_t pid = -1;
  start(arguments, fds[0], {}, pid);
  ::close(fds[0]);
  awaitCatching(pid, signal);
  ::kill(pid, signal);
  // Gives the program time to take the signal before any input arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  [[maybe_unused]] const ssize_t written = ::write(fds[1], input.data(), input.size());
  ::close(fds[1]);
  return finish(pid);
}

} // namespace tessik::testing
