// Runs a program on a terminal of its own, as a user at a terminal would: a
// pseudo-terminal on its standard input and output (and standard error, unless that goes
// to /dev/null), with text typed once the program asks. For the tests of what the host
// does when it has a user to ask.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace qvtest {

struct TTerminalRun {
  std::string screen;     // what the terminal showed, typing echoed, CR LF line ends
  int status = -1;        // the exit status; -1 when the program did not exit normally
  bool finished = false;  // false when it was still running after the time allowed
};

// Runs argv[0] (a path) with argv and the environment plus `environment` ("NAME=value"
// each). When `prompt` shows on the terminal, `typed` is typed, once; with an empty
// `typed` nothing is. Waits at most `seconds` for the program to close its terminal.
inline TTerminalRun RunOnTerminal(const std::vector<std::string>& argv, const std::string& prompt,
                                  const std::string& typed, bool errorsToNull = false,
                                  const std::vector<std::string>& environment = {}, int seconds = 60) {
  TTerminalRun run;
  int master = -1, slave = -1;
  if (argv.empty() || openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  std::vector<std::string> args = argv, env = environment;
  for (char** e = environ; *e; ++e) env.push_back(*e);  // the first of a name wins in getenv
  std::vector<char*> cargs, cenv;
  for (auto& a : args) cargs.push_back(a.data());
  for (auto& e : env) cenv.push_back(e.data());
  cargs.push_back(nullptr);
  cenv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    const int err = errorsToNull ? open("/dev/null", O_WRONLY) : slave;
    dup2(err, 2);
    close(master);
    close(slave);
    execve(cargs[0], cargs.data(), cenv.data());
    _exit(127);
  }
  close(slave);
  if (pid < 0) {
    close(master);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool typedYet = typed.empty();
  for (;;) {
    if (!typedYet && run.screen.find(prompt) != std::string::npos) {
      typedYet = true;
      if (write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n > 0)
      run.screen.append(buf, static_cast<size_t>(n));
    else if (!(n < 0 && errno == EINTR))
      break;  // EIO: the program closed its terminal
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  run.finished = WIFEXITED(status);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace qvtest
