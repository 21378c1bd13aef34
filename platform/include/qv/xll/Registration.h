// Registration records and the function table of one add-in.
//
// Each worksheet function's unit declares a static FunctionRegistrationRecord and links it
// at static initialisation:
//
//   static qvxll::FunctionRegistrationRecord s_rec = {nullptr, "oAdd", "BBB", "oAdd", "x,y", 1,
//       "My - Utility", "", 0, "Adds two numbers", "first\0second\0"};
//   QV_XLL_LINK_RECORD(s_rec);
//
// The list is pushed at its head, so it runs from the last record linked to the first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qvxll {

struct FunctionRegistrationRecord {
  FunctionRegistrationRecord* next;  // set by LinkRegistrationRecord
  const char* entry;                 // exported entry name of the body
  const char* typeText;              // result letter, then one letter per argument
  const char* worksheetName;
  const char* argumentNames;         // comma-separated, no blanks; "" for none
  int32_t macroType;                 // 1 worksheet function, 2 command
  const char* category;
  const char* shortcut;
  int32_t helpTopic;
  const char* functionHelp;
  const char* argumentHelps;         // "one\0two\0" (ended by an empty text); may be null
};

// Pushes the record at the head of this add-in's one record list.
void LinkRegistrationRecord(FunctionRegistrationRecord& record) noexcept;
FunctionRegistrationRecord* RegistrationRecordList() noexcept;

struct CRegistrationLinker {
  explicit CRegistrationLinker(FunctionRegistrationRecord& record) noexcept {
    LinkRegistrationRecord(record);
  }
};

#define QV_XLL_LINK_RECORD_CAT2(a, b) a##b
#define QV_XLL_LINK_RECORD_CAT(a, b) QV_XLL_LINK_RECORD_CAT2(a, b)
#define QV_XLL_LINK_RECORD(record) \
  static ::qvxll::CRegistrationLinker QV_XLL_LINK_RECORD_CAT(qvxll_linker_, __LINE__)(record)

// The function table's entry: the record's fields, the helps as a list, the help topic
// as a 16-bit number, and the registration state.
struct FunctionDescriptor {
  std::string entry;
  std::string typeText;
  std::string worksheetName;
  std::string argumentNames;
  int32_t macroType = 1;
  std::string category;
  std::string shortcut;
  uint16_t helpTopic = 0;
  std::string functionHelp;
  std::vector<std::string> argumentHelps;
  bool registered = false;
  double registrationId = 0.0;  // what the host returned; meaningful when registered

  static FunctionDescriptor FromRecord(const FunctionRegistrationRecord& record);
};

// Ordered by worksheet name, byte-wise (case-sensitive).
using FunctionTable = std::map<std::string, FunctionDescriptor>;

// The texts passed to the host's register function for one descriptor, in order: path,
// entry, type text, worksheet name, argument names, macro type (decimal text), category,
// shortcut, then (only when argument names are not empty) the help reference
// "helpfile!topic", the function help plus one blank, and at most 20 argument helps each
// plus one blank (the twentieth is "No description available" when there are more).
std::vector<std::string> RegistrationArguments(const FunctionDescriptor& descriptor,
                                               const std::string& xllPath,
                                               const std::string& helpFile);

}  // namespace qvxll
