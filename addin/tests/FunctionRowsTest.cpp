// The registration rows held against the published tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "EntrySignature.h"
#include "FunctionRows.h"
#include "ModuleMask.h"
#include "ReferenceTables.h"
#include "UtilityEntries.h"

namespace {

using quorvane::TFunctionRow;

int CountNames(const std::vector<reftables::TGroup>& groups) {
  int n = 0;
  for (const auto& g : groups) n += static_cast<int>(g.names.size());
  return n;
}

std::vector<std::string> SplitArgs(const char* names) {
  std::vector<std::string> out;
  std::string s = names;
  if (s.empty()) return out;
  std::string::size_type start = 0, comma;
  while ((comma = s.find(',', start)) != std::string::npos) {
    out.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
  out.push_back(s.substr(start));
  return out;
}

int CountHelps(const char* helps) {
  int n = 0;
  for (const char* p = helps; p && *p; p += std::strlen(p) + 1) ++n;
  return n;
}

TEST(ReferenceTables, CountsMatchThePublishedSizes) {
  // oFxFwd is listed twice (0x02 and 0x100), so 299 entries name 298 functions. The 69
  // exotic functions (0x20) and the six swap-definition functions (0x84) are the 75 of
  // the exotic bit's published group: the swap-definition functions need the swap
  // library and the QDRX switch instead.
  const std::map<uint32_t, int> groupSizes = {{0x02, 43}, {0x01, 110}, {0x04, 30}, {0x14, 5}, {0x10, 28},
                                              {0x08, 4},  {0x20, 69},  {0x84, 6},  {0x100, 3}, {0x110, 1}};
  for (const auto& g : reftables::ModuleGroups())
    EXPECT_EQ(groupSizes.at(g.mask), static_cast<int>(g.names.size())) << std::hex << g.mask;
  EXPECT_EQ(299, CountNames(reftables::ModuleGroups()));
  EXPECT_EQ(21, CountNames(reftables::UtilityGroups()));
  int total = 0;
  for (const auto& [category, size] : reftables::CategorySizes()) total += size;
  EXPECT_EQ(318, total);
  EXPECT_EQ(17u, reftables::SharedTopicNames().size());
}

TEST(FunctionRows, EveryRowNeedsWhatTheTablesSay) {
  const auto expected = reftables::ExpectedNeeds();
  const auto& always = reftables::AlwaysOffered();
  ASSERT_FALSE(quorvane::RegisteredRows().empty());
  for (const TFunctionRow* row : quorvane::RegisteredRows()) {
    const std::string name = row->record.worksheetName;
    auto it = expected.find(name);
    if (it == expected.end()) {
      EXPECT_NE(always.end(), std::find(always.begin(), always.end(), name))
          << name << " is in neither table and not among the always-offered functions";
      EXPECT_EQ(0u, row->needsAll) << name;
      EXPECT_EQ(0u, row->needsAny) << name;
    } else {
      EXPECT_EQ(it->second.all, row->needsAll) << name;
      EXPECT_EQ(it->second.any, row->needsAny) << name;
    }
    for (const char* missing : reftables::WithoutRecord()) EXPECT_NE(name, missing);
  }
}

TEST(FunctionRows, RecordsAreWellFormed) {
  std::set<std::string> names, entries;
  std::map<std::string, int> perCategory;
  for (const TFunctionRow* row : quorvane::RegisteredRows()) {
    const auto& r = row->record;
    const std::string name = r.worksheetName;
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "two rows for one worksheet name";
    EXPECT_TRUE(entries.insert(r.entry).second) << "two rows for one entry";
    ASSERT_NE(nullptr, r.typeText);
    const std::string type = r.typeText;
    const auto args = SplitArgs(r.argumentNames);
    EXPECT_EQ(args.size() + 1, type.size()) << "one type letter per argument after the result";
    EXPECT_EQ(std::string::npos, type.find_first_not_of("ABCJPR"));
    EXPECT_EQ(std::string::npos, std::string(r.argumentNames).find(' '));
    auto nonValue = reftables::NonValueResults().find(name);
    EXPECT_EQ(nonValue == reftables::NonValueResults().end() ? 'R' : nonValue->second, type[0]);
    EXPECT_TRUE(r.macroType == 1 || r.macroType == 2);
    EXPECT_EQ(r.macroType == 2, std::string(r.category) == quorvane::kSystemCategory);
    ASSERT_TRUE(reftables::CategorySizes().count(r.category)) << r.category;
    ++perCategory[r.category];
    EXPECT_STREQ("", r.shortcut);
    EXPECT_EQ(0, r.helpTopic) << "topics are assigned at load";
    EXPECT_LE(CountHelps(r.argumentHelps), static_cast<int>(args.size()));
    EXPECT_GE(row->helpTopic, 0);
    EXPECT_LE(row->helpTopic, 0xFFFF);
  }
  for (const auto& [category, count] : perCategory)
    EXPECT_LE(count, reftables::CategorySizes().at(category)) << category;
}

TEST(FunctionRows, SharedAndMissingHelpTopics) {
  for (const char* name : reftables::SharedTopicNames())
    if (const TFunctionRow* row = quorvane::FindRow(name)) {
      EXPECT_EQ(3499, row->helpTopic) << name;
    }
  for (const char* name : reftables::ZeroTopicNames())
    if (const TFunctionRow* row = quorvane::FindRow(name)) {
      EXPECT_EQ(0, row->helpTopic) << name;
    }
  for (const TFunctionRow* row : quorvane::RegisteredRows()) {
    const std::string name = row->record.worksheetName;
    const auto& zero = reftables::ZeroTopicNames();
    if (std::find(zero.begin(), zero.end(), name) == zero.end()) {
      EXPECT_NE(0, row->helpTopic) << name << " has no help topic";
    }
  }
}

// The argument-help block as the toolkit reads it back.
template <std::size_t N>
std::vector<std::string> ReadBack(const quorvane::THelpBlock<N>& block) {
  qvxll::FunctionRegistrationRecord record{};
  record.argumentHelps = block.text;
  return qvxll::FunctionDescriptor::FromRecord(record).argumentHelps;
}

TEST(HelpBlock, EveryHelpKeepsItsArgumentsPlace) {
  using quorvane::HelpBlock;
  using H = std::vector<std::string>;
  const struct {
    const char* what;
    H got;
    H expected;
  } cases[] = {
      {"no argument", ReadBack(HelpBlock()), {}},
      {"every help given", ReadBack(HelpBlock("first", "second")), {"first", "second"}},
      {"none given", ReadBack(HelpBlock("", "", "")), {}},
      {"the last ones missing", ReadBack(HelpBlock("first", "", "")), {"first"}},
      {"the first one missing", ReadBack(HelpBlock("", "second")), {" ", "second"}},
      {"one missing in between", ReadBack(HelpBlock("first", "", "third", "")), {"first", " ", "third"}},
      {"a help that begins with a digit", ReadBack(HelpBlock("1 - Rates", "2")), {"1 - Rates", "2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.got) << c.what;
}

// A family's shared arguments give its routine's parameters and its members' call, in
// the declared order and kinds.
#define QV_TEST_FAMILY_ARGUMENTS (J, Code, "a code")(B, Amount, "")(C, Name, "a name")(P, Cell, "")
std::string FamilyRoutine(int32_t constant, QV_ARGUMENT_LIST(QV_TEST_FAMILY_ARGUMENTS)) {
  return std::to_string(constant) + " " + std::to_string(Code) + " " + std::to_string(Amount) + " " + Name +
         (Cell ? " cell" : " none");
}
std::string FamilyMember(int32_t Code, double Amount, const char* Name, XLOPER* Cell) {
  return FamilyRoutine(7, QV_FORWARD_ARGUMENTS(QV_TEST_FAMILY_ARGUMENTS));
}
static_assert(std::is_same<decltype(&FamilyRoutine), std::string (*)(int32_t, int32_t, double, const char*, XLOPER*)>::value,
              "the routine takes the family's arguments after its own");

TEST(FamilyArguments, ForwardedInTheirOrder) {
  EXPECT_EQ("7 3 2.500000 x none", FamilyMember(3, 2.5, "x", nullptr));
}

// The in-process tests' own declarations of the add-in's utility entries, letter by
// letter against what the rows register.
TEST(FunctionRows, TestDeclarationsMatchTheRows) {
  const std::pair<const char*, std::string> declared[] = {
      {"oGetFwdDate", qvtest::LettersOf(&oGetFwdDate)},   {"oBusDayAdjust", qvtest::LettersOf(&oBusDayAdjust)},
      {"oSetWeekDays", qvtest::LettersOf(&oSetWeekDays)}, {"oGetHolidays", qvtest::LettersOf(&oGetHolidays)},
      {"oGetHolidayLists", qvtest::LettersOf(&oGetHolidayLists)},
      {"oGetCmbHolidays", qvtest::LettersOf(&oGetCmbHolidays)},
      {"oGetDIP", qvtest::LettersOf(&oGetDIP)},           {"oGetDIY", qvtest::LettersOf(&oGetDIY)},
      {"oGetAI", qvtest::LettersOf(&oGetAI)},             {"oShiftZC", qvtest::LettersOf(&oShiftZC)},
      {"oGetDiscountFactor", qvtest::LettersOf(&oGetDiscountFactor)},
      {"oGetFwdRate", qvtest::LettersOf(&oGetFwdRate)},   {"oGetRate", qvtest::LettersOf(&oGetRate)},
      {"oConvertRate", qvtest::LettersOf(&oConvertRate)}, {"oFRA", qvtest::LettersOf(&oFRA)},
      {"oExtrapFx", qvtest::LettersOf(&oExtrapFx)},       {"oCumNorm", qvtest::LettersOf(&oCumNorm)},
      {"oCumBiNorm", qvtest::LettersOf(&oCumBiNormEx)},   {"oCriticalT", qvtest::LettersOf(&oCriticalT)},
      {"oVol_EWMA", qvtest::LettersOf(&oVol_EWMA)},       {"oProbAtMat", qvtest::LettersOf(&oProbAtMat)},
      {"oProbBeforeMat", qvtest::LettersOf(&oProbBeforeMat)},
      {"oGetQuorvaneInfo", qvtest::LettersOf(&oGetQuorvaneInfo)},
      {"oCopyToClipboard", qvtest::LettersOf(&oCopyToClipboard)},
  };
  for (const auto& [name, letters] : declared) {
    const TFunctionRow* row = quorvane::FindRow(name);
    ASSERT_NE(nullptr, row) << name;
    EXPECT_EQ(qvtest::AsLetters(row->record.typeText), letters) << name;
  }
}

// A context number names one topic of the help file: only the shared topic and "none" may
// be given twice.
TEST(FunctionRows, EveryOwnHelpTopicOnce) {
  std::map<int32_t, std::string> owner;
  for (const TFunctionRow* row : quorvane::RegisteredRows()) {
    if (row->helpTopic == 0 || row->helpTopic == 3499) continue;
    const auto [at, added] = owner.emplace(row->helpTopic, row->record.worksheetName);
    EXPECT_TRUE(added) << "topic " << row->helpTopic << " of " << row->record.worksheetName << " is "
                       << at->second << "'s";
  }
  EXPECT_EQ(413, quorvane::FindRow("oCumNorm")->helpTopic);
}

struct TCommandCase {
  const char* name;
  const char* type;
  const char* args;
  const char* help;
  const char* argHelp;  // null: none
  int topic;
};

TEST(FunctionRows, SystemCommands) {
  const TCommandCase cases[] = {
      {"ShowHelp", "A", "", "Displays the help file", nullptr, 3499},
      {"ShowHelpTopic", "AJ", "TopicID", "Displays a specific topic from the help file",
       "The topic name", 3499},
      {"QuorvaneShellExecute", "AC", "FileName",
       "Executes the default action associated with a given file",
       "The name of the file to be executed", 3499},
      {"ResetInterpolateRates", "RJ", "InterpMethod",
       "Resets the 'Interpolate Rates' key in the registry.", "1 - Rates 2 - Discount Factors", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TFunctionRow* row = quorvane::FindRow(c.name);
    ASSERT_NE(nullptr, row);
    EXPECT_STREQ(c.name, row->record.entry);
    EXPECT_STREQ(c.type, row->record.typeText);
    EXPECT_STREQ(c.args, row->record.argumentNames);
    EXPECT_EQ(2, row->record.macroType);
    EXPECT_STREQ("Quorvane - System", row->record.category);
    EXPECT_STREQ(c.help, row->record.functionHelp);
    if (c.argHelp) {
      EXPECT_STREQ(c.argHelp, row->record.argumentHelps);
      EXPECT_EQ(1, CountHelps(row->record.argumentHelps));
    } else {
      EXPECT_EQ(0, CountHelps(row->record.argumentHelps));
    }
    EXPECT_EQ(c.topic, row->helpTopic);
  }
}

// The availability rule over the whole published tables, independent of which rows exist.
TEST(ModuleMaskRule, PublishedEdgeCases) {
  const auto needs = reftables::ExpectedNeeds();
  auto offered = [&](const std::string& name, uint32_t mask) {
    const auto& n = needs.at(name);
    TFunctionRow row{{}, 0, n.all, n.any};
    return quorvane::RowNeedsMet(row, mask);
  };
  struct TCase {
    uint32_t mask;
    const char* name;
    bool offered;
  };
  const TCase cases[] = {
      {0x00, "oCumNorm", false},        {0x00, "oBLACK", false},
      {0x40, "oCumNorm", true},         {0x40, "oGetHolidays", true},
      {0x40, "oFRA", false},            {0x10, "oIRvmswap_HW", false},
      {0x10, "oIRswpn_HW", true},       {0x14, "oIRvmswap_BK", true},
      {0x04, "oIRvmswap_BK", false},    {0x100, "oExtrapFx", true},
      {0x100, "oFxFwd2", true},         {0x00, "oExtrapFx", false},
      {0x02, "oFxFwd", false},          {0x102, "oFxFwd", true},
      {0x02, "oBLACK_IV", true},        {0x110, "oFRA", true},
      {0x100, "oFRA", false},           {0x10, "oFRA", false},
      // The swap-definition functions need the swap library and the QDRX switch, not the
      // exotic bit.
      {0x20, "oSWPfindLeg", false},     {0x24, "oSWPleg_value", false},
      {0x84, "oSWPcalculateSpread", true}, {0x84, "oSWPxccy_CFM", true},
      {0x20, "oSWPfloatingLeg", false}, {0xA0, "oSWPfixedLeg", false},
      {0x04, "oSWPfixedLeg", false},    {0x80, "oSWPfixedLeg", false},
      {0x84, "oSWPfixedLeg", true},     {0x84, "oSWPfloatingLeg", true},
      {0x84, "oSWPfindLeg", true},      {0x84, "oSWPleg_value", true},
      {0x04, "oZCcash_swap", true},     {0x80, "oCumNorm", false},
      {0x1FF, "oX_Gap", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.offered, offered(c.name, c.mask)) << c.name << " with mask 0x" << std::hex << c.mask;

  // With every module bound and the other switch on, turning the QDRX switch off withdraws
  // the six swap-definition functions and nothing else.
  const std::set<std::string> swapDefinition = {"oSWPfloatingLeg", "oSWPfixedLeg",  "oSWPfindLeg",
                                                "oSWPxccy_CFM",    "oSWPleg_value", "oSWPcalculateSpread"};
  for (const auto& [name, n] : needs) {
    TFunctionRow row{{}, 0, n.all, n.any};
    EXPECT_TRUE(quorvane::RowNeedsMet(row, 0x1FF)) << name;
    EXPECT_EQ(swapDefinition.count(name) == 0, quorvane::RowNeedsMet(row, 0x17F)) << name;
  }
}

TEST(ModuleMaskRule, TablesAreReadOffTheRows) {
  for (const auto& e : quorvane::BuildModuleFunctionTable())
    EXPECT_EQ(quorvane::FindRow(e.worksheetName.c_str())->needsAll, e.mask);
  for (const auto& e : quorvane::BuildUtilityFunctionTable())
    EXPECT_EQ(quorvane::FindRow(e.worksheetName.c_str())->needsAny, e.mask);
  // With nothing available only the always-offered rows are left.
  std::set<std::string> removed;
  for (const auto& n : quorvane::DisabledFunctionNames(0)) removed.insert(n);
  for (const TFunctionRow* row : quorvane::RegisteredRows()) {
    const std::string name = row->record.worksheetName;
    const auto& always = reftables::AlwaysOffered();
    bool isAlways = std::find(always.begin(), always.end(), name) != always.end();
    EXPECT_NE(isAlways, removed.count(name) == 1) << name;
  }
}

}  // namespace
