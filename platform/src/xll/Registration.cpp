#include "qv/xll/Registration.h"

#include <cstring>

namespace qvxll {
namespace {
// Zero-initialised before any dynamic initialiser runs, so records may link from any unit.
FunctionRegistrationRecord* g_head = nullptr;

std::string Str(const char* s) { return s ? s : ""; }
}  // namespace

void LinkRegistrationRecord(FunctionRegistrationRecord& record) noexcept {
  record.next = g_head;
  g_head = &record;
}

FunctionRegistrationRecord* RegistrationRecordList() noexcept { return g_head; }

FunctionDescriptor FunctionDescriptor::FromRecord(const FunctionRegistrationRecord& r) {
  FunctionDescriptor d;
  d.entry = Str(r.entry);
  d.typeText = Str(r.typeText);
  d.worksheetName = Str(r.worksheetName);
  d.argumentNames = Str(r.argumentNames);
  d.macroType = r.macroType;
  d.category = Str(r.category);
  d.shortcut = Str(r.shortcut);
  d.helpTopic = static_cast<uint16_t>(r.helpTopic);
  d.functionHelp = Str(r.functionHelp);
  for (const char* h = r.argumentHelps; h && *h; h += std::strlen(h) + 1) d.argumentHelps.emplace_back(h);
  return d;
}

std::vector<std::string> RegistrationArguments(const FunctionDescriptor& d, const std::string& xllPath,
                                               const std::string& helpFile) {
  std::vector<std::string> args = {xllPath,         d.entry,       d.typeText,
                                   d.worksheetName, d.argumentNames, std::to_string(d.macroType),
                                   d.category,      d.shortcut};
  if (d.argumentNames.empty()) return args;
  args.push_back(helpFile + "!" + std::to_string(d.helpTopic));
  args.push_back(d.functionHelp + " ");
  const size_t maxHelps = 20;
  for (size_t i = 0; i < d.argumentHelps.size() && i < maxHelps; ++i) {
    if (i == maxHelps - 1 && d.argumentHelps.size() > maxHelps)
      args.push_back("No description available");
    else
      args.push_back(d.argumentHelps[i] + " ");
  }
  return args;
}

}  // namespace qvxll
