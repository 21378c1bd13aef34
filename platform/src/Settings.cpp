// The registry stand-in: one plain text file of "[Key\Path]" sections and "Name=Value"
// lines. Rewrites go through a temporary file in the same folder and a rename, so a
// reader never sees half a file and a failed write leaves the old file whole.
#include "qv/platform/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace qvplat {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return true;
}

bool IsComment(const std::string& trimmed) {
  return trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';';
}

// A section line's key, or false when the line is no section line.
bool SectionKey(const std::string& trimmed, std::string& key) {
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return false;
  key = Trim(trimmed.substr(1, trimmed.size() - 2));
  return true;
}

// A value line's name and value; the value is kept exactly as written.
bool ValueLine(const std::string& line, std::string& name, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  name = Trim(line.substr(0, eq));
  value = line.substr(eq + 1);
  return !name.empty();
}

// Creates the folder and every missing folder above it, from the top down, in one buffer:
// the path comes from the environment and may be of any depth.
bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return true;
  // A folder the system cannot name as a whole gets none of its parents made either.
  if (dir.size() >= PATH_MAX) return false;
  std::string part = dir;
  for (size_t at = part.find('/', 1);; at = part.find('/', at + 1)) {
    if (at != std::string::npos) part[at] = '\0';
    struct stat st;
    if (stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
    } else if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (at == std::string::npos) return true;
    part[at] = '/';
  }
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

namespace {

std::string& ShippedFile() {
  static std::string path;
  return path;
}

std::string UserFile() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/quorvane/settings.ini";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/quorvane/settings.ini";
  return "";
}

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

enum class Origin { Variable, User, Shipped, Nowhere };

// The file in use and why it is the one.
std::string CurrentFile(Origin& origin) {
  if (const char* p = std::getenv("QUORVANE_SETTINGS"); p && *p) {
    origin = Origin::Variable;
    return p;
  }
  const std::string user = UserFile();
  if (IsFile(user)) {
    origin = Origin::User;
    return user;
  }
  if (IsFile(ShippedFile())) {
    origin = Origin::Shipped;
    return ShippedFile();
  }
  origin = Origin::Nowhere;
  return user;
}

}  // namespace

void SetShippedSettingsFile(const std::string& path) { ShippedFile() = path; }

std::string SettingsFilePath() {
  Origin origin;
  return CurrentFile(origin);
}

std::string SettingsFileText() {
  Origin origin;
  const std::string path = CurrentFile(origin);
  if (IsFile(path)) return " in " + path;
  if (origin == Origin::Variable) return ": " + path + " (QUORVANE_SETTINGS) does not exist";
  std::vector<std::string> places;
  if (!path.empty()) places.push_back(path);
  if (!ShippedFile().empty()) places.push_back(ShippedFile());
  std::string text = ": there is no settings file (QUORVANE_SETTINGS is not set";
  if (places.size() == 1) text += ", and " + places[0] + " does not exist";
  if (places.size() == 2) text += ", and neither " + places[0] + " nor " + places[1] + " exists";
  return text + ")";
}

bool ReadSetting(const std::string& key, const std::string& name, std::string& value) {
  std::string path = SettingsFilePath();
  std::vector<std::string> lines;
  if (path.empty() || !ReadLines(path, lines)) return false;
  const std::string wantKey = Lower(Trim(key));
  const std::string wantName = Lower(Trim(name));
  bool inKey = false;
  for (const std::string& line : lines) {
    std::string t = Trim(line), k, n, v;
    if (IsComment(t)) continue;
    if (SectionKey(t, k)) {
      inKey = Lower(k) == wantKey;
    } else if (inKey && ValueLine(line, n, v) && Lower(n) == wantName) {
      value = v;
      return true;
    }
  }
  return false;
}

bool WriteSetting(const std::string& key, const std::string& name, const std::string& value) {
  // A line break or a stray bracket would corrupt the file's structure.
  if (Trim(key).empty() || Trim(name).empty() || HasLineBreak(key) || HasLineBreak(name) ||
      HasLineBreak(value) || name.find('=') != std::string::npos ||
      key.find(']') != std::string::npos || Trim(name)[0] == '[' || Trim(name)[0] == '#' ||
      Trim(name)[0] == ';')
    return false;
  std::string path = SettingsFilePath();
  if (path.empty()) return false;

  std::vector<std::string> lines;
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !ReadLines(path, lines)) return false;

  const std::string wantKey = Lower(Trim(key));
  const std::string wantName = Lower(Trim(name));
  const std::string newLine = Trim(name) + "=" + value;
  bool inKey = false, done = false;
  size_t lastOfKey = std::string::npos;  // where to append inside the key's section
  for (size_t i = 0; i < lines.size() && !done; ++i) {
    std::string t = Trim(lines[i]), k, n, v;
    if (SectionKey(t, k)) {
      inKey = Lower(k) == wantKey;
      if (inKey) lastOfKey = i;
      continue;
    }
    if (!inKey) continue;
    if (!IsComment(t)) lastOfKey = i;
    if (ValueLine(lines[i], n, v) && Lower(n) == wantName) {
      lines[i] = newLine;
      done = true;
    }
  }
  if (!done) {
    if (lastOfKey != std::string::npos) {
      lines.insert(lines.begin() + static_cast<long>(lastOfKey) + 1, newLine);
    } else {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + Trim(key) + "]");
      lines.push_back(newLine);
    }
  }
  std::string data;
  for (const std::string& l : lines) data += l + "\n";

  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  if (slash != std::string::npos && !MakeDirectories(dir)) return false;
  std::string tmpl = path + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) && fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = std::rename(buf.data(), path.c_str()) == 0;
  if (!ok) ::unlink(buf.data());
  return ok;
}

}  // namespace qvplat
