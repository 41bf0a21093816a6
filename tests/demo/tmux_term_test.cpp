// SPDX-License-Identifier: MIT
// The tmux harness itself: its server never outlives the test process that
// started it, however that process ends.
#include "tests/support/tmux_term.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using tvtest::ShellQuote;
using tvtest::TTmuxTerm;

bool ServerRuns(const std::string& name) {
  return std::system(("tmux -L " + ShellQuote(name) + " has-session 2>/dev/null").c_str()) == 0;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The processes below pid, from each process's parent in /proc.
std::vector<pid_t> Descendants(pid_t pid) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // {process, parent}
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* e = readdir(proc)) {
      const pid_t p = std::atoi(e->d_name);
      if (p <= 0) continue;
      std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
      std::string line;
      std::getline(stat, line);
      // pid (name) state ppid ...; the name may hold spaces and parentheses.
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 1));
      std::string state;
      pid_t ppid = 0;
      rest >> state >> ppid;
      parents.emplace_back(p, ppid);
    }
    closedir(proc);
  }
  std::vector<pid_t> out{pid};
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& [p, ppid] : parents)
      if (ppid == out[i]) out.push_back(p);
  out.erase(out.begin());
  return out;
}

// As a test runner ends a test on its timeout: the process stopped, so it
// starts nothing more and its children stay its own, then every process
// below it killed, then its process group and itself.
void KillTree(pid_t pid) {
  kill(pid, SIGSTOP);
  for (pid_t p : Descendants(pid)) kill(p, SIGKILL);
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
}

// Reads one line from fd ("" at the end of the input).
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

TEST(TTmuxTerm, ItsServerAndFolderGoWithTheTestProcessHoweverItEnds) {
  if (!TTmuxTerm::Available()) GTEST_SKIP() << "tmux is not installed";
  struct TCase {
    const char* Name;
    int Signal;  // 0: the process destroys the harness and exits
    bool Tree;   // the signal goes to the process group and tree as well
  };
  const TCase cases[] = {
      {"the harness destroyed", 0, false},
      {"killed", SIGKILL, false},
      {"killed with its group and tree, as on a timeout", SIGKILL, true},
      {"terminated", SIGTERM, false},
      {"aborted, as on a crash", SIGABRT, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    int report[2], go[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A test process of its own: it starts a server, says which, and
      // waits for its end, leaving no core file when aborted.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      setpgid(0, 0);
      {
        TTmuxTerm term("echo READY");
        const std::string info = term.Server() + "\n" + term.Dir() + "\n";
        if (write(report[1], info.data(), info.size()) < 0) _exit(1);
        char byte;
        if (read(go[0], &byte, 1) < 0) _exit(1);
      }
      _exit(0);
    }
    close(report[1]);
    close(go[0]);
    const std::string server = ReadLine(report[0]);
    const std::string dir = ReadLine(report[0]);
    close(report[0]);
    ASSERT_FALSE(server.empty());
    EXPECT_TRUE(ServerRuns(server));
    EXPECT_TRUE(Exists(dir));

    if (c.Signal == 0)
      EXPECT_EQ(write(go[1], "x", 1), 1);
    else if (c.Tree)
      KillTree(child);
    else
      kill(child, c.Signal);
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.Signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      // The destructor ends the server before it returns.
      EXPECT_FALSE(ServerRuns(server));
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal);
    }
    // Generous for a loaded machine; it normally takes a few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((ServerRuns(server) || Exists(dir)) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ServerRuns(server));
    EXPECT_FALSE(Exists(dir));
    // A failure must not leave the server behind either.
    std::system(("tmux -L " + ShellQuote(server) + " kill-server 2>/dev/null").c_str());
  }
}

}  // namespace
