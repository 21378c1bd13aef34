#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qv/xll/Xll.h"

extern "C" void xlAutoFree(XLOPER*);
extern "C" int32_t xlAutoOpen(void);
extern "C" int32_t xlAutoClose(void);
extern "C" int32_t xlAutoRemove(void);
extern "C" XLOPER* xlAddInManagerInfo(XLOPER*);

namespace {

using qvxll::CXlValue;

TEST(XlValue, LongTextIsCutAt255) {
  std::string text(300, 'q');
  text[254] = 'e';
  CXlValue v(text);
  ASSERT_TRUE(v.IsText());
  EXPECT_EQ(static_cast<unsigned char>(v.val.str[0]), 255);  // not 300 mod 256
  EXPECT_EQ(v.val.str[255], 'e');
  EXPECT_EQ(v.val.str[256], '\0');
  EXPECT_EQ(v.AsText(), text.substr(0, 255));
  EXPECT_EQ(CXlValue(std::string(255, 'x')).AsText().size(), 255u);
  EXPECT_EQ(CXlValue("").AsText(), "");
}

TEST(XlValue, ArraysCopyDeeplyAndCheckBounds) {
  CXlValue a;
  a.AllocArray(2, 3);
  a.Cell(1, 2).SetText("deep");
  a.Cell(0, 0).SetNumber(1.5);
  CXlValue b(a);
  a.Cell(1, 2).SetText("changed");
  EXPECT_EQ(b.Cell(1, 2).AsText(), "deep");
  EXPECT_EQ(b.Cell(0, 0).AsNumber(), 1.5);
  EXPECT_TRUE(b.Cell(0, 1).IsNil());
  EXPECT_THROW(b.Cell(2, 0), std::out_of_range);
  EXPECT_THROW(b.Cell(0, -1), std::out_of_range);
  EXPECT_THROW(CXlValue(1.0).Cell(0, 0), std::out_of_range);
  EXPECT_EQ(&CXlValue(1.0).At(0, 0) != nullptr, true);
  EXPECT_THROW(a.AllocArray(0, 3), std::invalid_argument);
  EXPECT_EQ(b.Rows(), 2);
  EXPECT_EQ(b.Cols(), 3);
  CXlValue moved(std::move(b));
  EXPECT_TRUE(b.IsNil());
  EXPECT_EQ(moved.Cell(1, 2).AsText(), "deep");
}

// A whole column as an add-in copies a host's answer: the few texts get copies of their
// own, nested arrays and references become #VALUE!, every other cell is as it was.
TEST(XlValue, AWholeColumnCopiesItsTextsAndRefusesNestedValues) {
  const int32_t rows = 1048576;
  CXlValue column;
  column.AllocArray(rows, 1);
  column.Cell(0, 0).SetText("first");
  column.Cell(1, 0).SetNumber(45000);
  column.Cell(2, 0).SetReference(1, XLRECT{0, 0, 0, 0});
  column.Cell(3, 0).AllocArray(1, 2);
  column.Cell(rows - 1, 0).SetText("last");
  column.Cell(rows - 2, 0).SetBool(true);
  CXlValue copy(column);
  column.Cell(0, 0).SetText("changed");
  EXPECT_EQ(copy.Cell(0, 0).AsText(), "first");
  EXPECT_NE(copy.Cell(rows - 1, 0).val.str, column.Cell(rows - 1, 0).val.str);
  EXPECT_EQ(copy.Cell(rows - 1, 0).AsText(), "last");
  EXPECT_EQ(copy.Cell(1, 0).AsNumber(), 45000);
  EXPECT_EQ(copy.Cell(2, 0).ErrorCode(), xlerrValue);
  EXPECT_EQ(copy.Cell(3, 0).ErrorCode(), xlerrValue);
  EXPECT_TRUE(copy.Cell(rows - 2, 0).AsBool());
  EXPECT_TRUE(copy.Cell(rows / 2, 0).IsNil());
}

// The blocks of whole columns are handed out again once released, so reading one column
// after another reuses memory; small arrays come and go as they are.
TEST(XlCells, LargeBlocksAreReusedOnceReleased) {
  const size_t column = 1048576;
  XLOPER* a = QvXlAllocateCells(column);
  XLOPER* b = QvXlAllocateCells(column);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  QvXlReleaseCells(a, column);
  XLOPER* again = QvXlAllocateCells(column / 2);  // fits in the kept block
  EXPECT_EQ(again, a);
  QvXlReleaseCells(again, column / 2);  // kept as holding the smaller count
  XLOPER* larger = QvXlAllocateCells(column);
  EXPECT_NE(larger, a);
  QvXlReleaseCells(larger, column);
  QvXlReleaseCells(b, column);
  QvXlReleaseCells(nullptr, column);
  XLOPER* small = QvXlAllocateCells(4);
  ASSERT_NE(small, nullptr);
  QvXlReleaseCells(small, 4);
  EXPECT_EQ(QvXlAllocateCells(SIZE_MAX / 2), nullptr);
}

TEST(ReturnValue, AutoFreeThenNextReturnFreesNothingTwice) {
  CXlValue first;
  first.AllocArray(2, 2);
  first.Cell(0, 0).SetText("one");
  XLOPER* p = qvxll::ReturnToExcel(first);
  EXPECT_TRUE(first.IsNil());  // moved out, nothing left to free twice
  EXPECT_EQ(p, qvxll::StaticReturnValue().Ptr());
  EXPECT_TRUE(p->xltype & xlbitDLLFree);
  xlAutoFree(p);  // the host hands it back
  EXPECT_TRUE(qvxll::StaticReturnValue().IsNil());
  EXPECT_EQ(p->val.array.lparray, nullptr);
  // The next result releases the (already empty) static value: under the sanitizers a
  // second release of the array would fail here.
  CXlValue second("two");
  p = qvxll::ReturnToExcel(second);
  EXPECT_EQ(qvxll::StaticReturnValue().AsText(), "two");
  CXlValue third(3.0);
  qvxll::ReturnToExcel(third);  // replaces "two" without xlAutoFree in between
  EXPECT_EQ(qvxll::StaticReturnValue().AsNumber(), 3.0);
  xlAutoFree(qvxll::StaticReturnValue().Ptr());
}

TEST(Registration, ArgumentsPassedToTheHost) {
  qvxll::FunctionDescriptor d;
  d.entry = "fx";
  d.typeText = "RB";
  d.worksheetName = "fX";
  d.argumentNames = "a";
  d.macroType = 1;
  d.category = "Cat";
  d.helpTopic = 3499;
  d.functionHelp = "Does x";
  for (int i = 1; i <= 22; ++i) d.argumentHelps.push_back("h" + std::to_string(i));
  auto args = qvxll::RegistrationArguments(d, "/p/a.xll", "/p/help.chm");
  ASSERT_EQ(args.size(), 30u);
  EXPECT_EQ(args[5], "1");
  EXPECT_EQ(args[8], "/p/help.chm!3499");
  EXPECT_EQ(args[9], "Does x ");
  EXPECT_EQ(args[10], "h1 ");
  EXPECT_EQ(args[28], "h19 ");
  EXPECT_EQ(args[29], "No description available");
  d.argumentHelps.resize(20);
  EXPECT_EQ(qvxll::RegistrationArguments(d, "", "").back(), "h20 ");  // exactly 20 pass whole
  d.argumentNames = "";
  EXPECT_EQ(qvxll::RegistrationArguments(d, "/p/a.xll", "/p/help.chm").size(), 8u);
}

// ---- the application object against a recording host ----

struct Recorded {
  int32_t fn;
  std::vector<std::string> texts;
};
std::vector<Recorded> g_calls;
double g_nextId = 100;
bool g_refuseAll = false;  // the host refuses every registration

int32_t FakeHost(void*, int32_t fn, XLOPER* result, int32_t count, XLOPER** args) {
  Recorded r{fn, {}};
  for (int32_t i = 0; i < count; ++i) r.texts.push_back(CXlValue(*args[i]).AsText());
  g_calls.push_back(r);
  if (!result) return xlretSuccess;
  result->xltype = xltypeNil;
  if (fn == xlfRegister) {
    const bool refused = g_refuseAll || r.texts[1] == "refused";
    result->xltype = xltypeNum;
    result->val.num = refused ? -1 : g_nextId++;
    if (refused) {
      result->xltype = xltypeErr;
      result->val.err = xlerrValue;
    }
  } else if (fn == xlGetName) {
    static char path[] = "\x08/x/a.xll";
    result->xltype = xltypeStr;
    result->val.str = path;  // host-owned; xlFree is a no-op here
  } else if (fn == xlfUnregister) {
    result->xltype = xltypeBool;
    result->val.xbool = 1;
  }
  return xlretSuccess;
}

qvxll::FunctionRegistrationRecord g_recA = {nullptr, "entryA", "BB", "fA", "x", 1, "Cat", "", 0, "A", "x help\0"};
qvxll::FunctionRegistrationRecord g_recB = {nullptr, "refused", "B", "fB", "", 2, "Cat", "", 0, "B", nullptr};
qvxll::FunctionRegistrationRecord g_recC = {nullptr, "entryC", "B", "fC", "", 1, "Cat", "", 0, "C", nullptr};
QV_XLL_LINK_RECORD(g_recA);
QV_XLL_LINK_RECORD(g_recB);
QV_XLL_LINK_RECORD(g_recC);

class TestApp : public qvxll::CXllApp {
 public:
  bool InitInstance() override {
    ++inits;
    CXllApp::InitInstance();
    SetAddInTitle("Test Add-in");
    SetHelpFile("/x/h.chm");
    BuildFunctionDescriptors();
    return true;
  }
  bool OnAddInOpen() override {
    ++opens;
    RemoveFunction("fC");
    RemoveFunction("not there");
    return true;
  }
  int inits = 0, opens = 0;
};

TEST(XllApp, OpenRegistersOnceAndRemoveUnregisters) {
  TestApp app;
  QvXlDispatcher previous = QvXlSetDispatcher(&FakeHost, nullptr);
  g_calls.clear();
  EXPECT_EQ(xlAutoOpen(), 1);
  EXPECT_EQ(xlAutoOpen(), 1);  // a second open does nothing
  EXPECT_EQ(app.inits, 1);
  EXPECT_EQ(app.opens, 1);
  EXPECT_TRUE(app.IsOpened());
  std::vector<Recorded> registers;
  for (const auto& c : g_calls)
    if (c.fn == xlfRegister) registers.push_back(c);
  ASSERT_EQ(registers.size(), 2u);  // fC was withdrawn by the open hook
  EXPECT_EQ(registers[0].texts[0], "/x/a.xll");
  EXPECT_EQ(registers[0].texts[3], "fA");
  EXPECT_EQ(registers[0].texts[8], "/x/h.chm!0");
  EXPECT_EQ(registers[1].texts.size(), 8u);  // no argument names: eight items
  ASSERT_NE(app.FindFunction("fA"), nullptr);
  EXPECT_TRUE(app.FindFunction("fA")->registered);
  EXPECT_FALSE(app.FindFunction("fB")->registered);  // refused, silently
  EXPECT_EQ(app.FindFunction("fC"), nullptr);

  g_calls.clear();
  EXPECT_EQ(xlAutoRemove(), 1);
  int unregisters = 0;
  for (const auto& c : g_calls) unregisters += c.fn == xlfUnregister;
  EXPECT_EQ(unregisters, 1);  // only the one registered function
  EXPECT_FALSE(app.FindFunction("fA")->registered);

  CXlValue one(1.0), two(2.0);
  EXPECT_EQ(CXlValue(*xlAddInManagerInfo(&one)).AsText(), "Test Add-in");
  EXPECT_EQ(CXlValue(*xlAddInManagerInfo(&two)).ErrorCode(), xlerrValue);
  xlAutoFree(qvxll::StaticReturnValue().Ptr());
  QvXlSetDispatcher(previous, nullptr);
}

// The open hook withdraws whichever function it is told to.
class WithdrawingApp : public TestApp {
 public:
  bool OnAddInOpen() override {
    ++opens;
    RemoveFunction(withdraw);
    return true;
  }
  std::string withdraw = "fC";
};

std::vector<std::string> Called(int32_t fn) {
  std::vector<std::string> out;
  for (const auto& c : g_calls)
    if (c.fn == fn) out.push_back(fn == xlfRegister ? c.texts[3] : c.texts[0]);
  return out;
}

TEST(XllApp, CloseKeepsTheFunctionsAndTheNextOpenDecidesAfresh) {
  WithdrawingApp app;
  QvXlDispatcher previous = QvXlSetDispatcher(&FakeHost, nullptr);
  g_calls.clear();
  ASSERT_EQ(xlAutoOpen(), 1);
  const double idA = app.FindFunction("fA")->registrationId;

  g_calls.clear();
  EXPECT_EQ(xlAutoClose(), 1);
  EXPECT_TRUE(g_calls.empty());  // nothing unregistered
  EXPECT_FALSE(app.IsOpened());
  EXPECT_TRUE(app.FindFunction("fA")->registered);
  EXPECT_EQ(app.FindFunction("fA")->registrationId, idA);

  // The next open decides again on the table as loaded: fC, withdrawn before, is back;
  // fA, still there, is registered again (the host replaces it) under its new id.
  app.withdraw = "fB";
  g_calls.clear();
  EXPECT_EQ(xlAutoOpen(), 1);
  EXPECT_EQ(app.inits, 1);
  EXPECT_EQ(app.opens, 2);
  EXPECT_TRUE(Called(xlfUnregister).empty());
  EXPECT_EQ(Called(xlfRegister), (std::vector<std::string>{"fA", "fC"}));
  const double idA2 = app.FindFunction("fA")->registrationId;
  EXPECT_NE(idA2, idA);
  EXPECT_EQ(app.FindFunction("fB"), nullptr);

  // What the earlier open registered and this one withdraws is unregistered now.
  EXPECT_EQ(xlAutoClose(), 1);
  app.withdraw = "fA";
  g_calls.clear();
  EXPECT_EQ(xlAutoOpen(), 1);
  EXPECT_EQ(Called(xlfUnregister), std::vector<std::string>{CXlValue(idA2).AsText()});
  EXPECT_EQ(Called(xlfRegister), (std::vector<std::string>{"fB", "fC"}));  // fB refused again
  EXPECT_EQ(app.FindFunction("fA"), nullptr);

  // Refused on the next open, a function keeps the id the host may still offer it under.
  const double idC = app.FindFunction("fC")->registrationId;
  EXPECT_EQ(xlAutoClose(), 1);
  g_refuseAll = true;
  EXPECT_EQ(xlAutoOpen(), 1);
  g_refuseAll = false;
  EXPECT_TRUE(app.FindFunction("fC")->registered);
  EXPECT_EQ(app.FindFunction("fC")->registrationId, idC);

  // While open, an open does nothing, even after a remove.
  EXPECT_EQ(xlAutoRemove(), 1);
  g_calls.clear();
  EXPECT_EQ(xlAutoOpen(), 1);
  EXPECT_EQ(app.opens, 4);
  EXPECT_TRUE(g_calls.empty());
  QvXlSetDispatcher(previous, nullptr);
}

TEST(Excel4, WithoutAHostEveryCallFails) {
  QvXlDispatcher previous = QvXlSetDispatcher(nullptr, nullptr);
  XLOPER r;
  r.xltype = xltypeNil;
  EXPECT_EQ(Excel4(xlfCaller, &r, 0), xlretFailed);
  EXPECT_EQ(r.xltype, static_cast<uint32_t>(xltypeErr));
  EXPECT_EQ(Excel4(xlfCaller, &r, xlMaxArgs + 1), xlretInvCount);
  CXlValue range;
  EXPECT_NE(qvxll::GetCallerRange(range), 0);
  EXPECT_FALSE(qvxll::IsInFunctionWizard());
  QvXlSetDispatcher(previous, nullptr);
}

}  // namespace
