// Message boxes, the clipboard, help requests and program starts.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "qv/platform/Clipboard.h"
#include "qv/platform/Help.h"
#include "qv/platform/MessageBox.h"
#include "qv/platform/Shell.h"

extern char** environ;

namespace qvplat {
namespace {
MessageBoxHook g_hook;
bool g_echo = false;
MessageBoxAnswerer g_answerer;

struct ClipboardState {
  bool available = true;
  bool open = false;
  bool hasText = false;
  std::string text;
} g_clip;

std::vector<HelpRequest> g_help;
}  // namespace

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned icon, unsigned buttons) {
  MessageBoxRecord record{caption, text, icon, buttons};
  if (g_hook) g_hook(record);
  const bool asks = buttons == MbYesNo;
  if (asks && g_answerer) return g_answerer(record) ? IdYes : IdNo;
  if (!g_hook || g_echo) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return asks ? IdNo : IdOk;
}

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer answerer) {
  MessageBoxAnswerer previous = std::move(g_answerer);
  g_answerer = std::move(answerer);
  return previous;
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook, bool echo) {
  MessageBoxHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  g_echo = echo;
  return previous;
}

bool OpenClipboard() {
  if (!g_clip.available || g_clip.open) return false;
  g_clip.open = true;
  return true;
}

bool CloseClipboard() {
  if (!g_clip.open) return false;
  g_clip.open = false;
  return true;
}

bool EmptyClipboard() {
  if (!g_clip.open) return false;
  g_clip.hasText = false;
  g_clip.text.clear();
  return true;
}

bool SetClipboardText(const std::string& text) {
  if (!g_clip.open) return false;
  g_clip.text = text;
  g_clip.hasText = true;
  return true;
}

bool GetClipboardText(std::string& text) {
  if (!g_clip.hasText) return false;
  text = g_clip.text;
  return true;
}

void SetClipboardAvailable(bool available) { g_clip.available = available; }

bool ShowHelpTopic(const std::string& file, int32_t topic) {
  if (file.empty()) return false;
  g_help.push_back({file, topic});
  if (std::getenv("QUORVANE_HELP_ECHO"))
    std::fprintf(stderr, "help: %s topic %d\n", file.c_str(), static_cast<int>(topic));
  return true;
}

std::vector<HelpRequest> HelpRequests() { return g_help; }
void ClearHelpRequests() { g_help.clear(); }

bool SpawnProcess(const std::vector<std::string>& argv, bool wait, int* exitStatus) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = argv[0].find('/') == std::string::npos
               ? posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ)
               : posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) return false;
  if (!wait) {
    // Reap it later without blocking: a detached opener must not stay a zombie for long,
    // but the caller does not wait for it.
    waitpid(pid, nullptr, WNOHANG);
    return true;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool ShellOpen(const std::string& target) {
  if (target.empty()) return false;
  const char* opener = std::getenv("QUORVANE_OPENER");
  std::string program = opener && *opener ? opener : "xdg-open";
  return SpawnProcess({program, target}, false, nullptr);
}

}  // namespace qvplat
