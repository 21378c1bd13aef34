// A toy add-in for the host's tests: one function per type letter, ranges, the calling
// range, the Function Arguments dialog, long texts, tables, a Yes/No question and a count
// of xlAutoFree.
#include <cstring>
#include <string>

#include "qv/platform/MessageBox.h"
#include "qv/xll/Xll.h"

using qvxll::CXlValue;

namespace {

int g_frees = 0;
void CountFree(const XLOPER*) { ++g_frees; }

class ToyApp : public qvxll::CXllApp {
 public:
  bool InitInstance() override {
    if (!CXllApp::InitInstance()) return false;
    SetAddInTitle("Toy Add-in");
    SetHelpFile("/opt/toy/toy.chm");
    BuildFunctionDescriptors();
    qvxll::SetAutoFreeObserver(&CountFree);
    return true;
  }
  bool OnAddInOpen() override {
    RemoveFunction("toyRemoved");  // withdrawn before registration
    return true;
  }
};

ToyApp theApp;

qvxll::FunctionRegistrationRecord R(const char* entry, const char* type, const char* args, const char* help,
                                    const char* argHelps, int32_t macroType = 1) {
  return {nullptr, entry, type, entry, args, macroType, "Toy - Tests", "", 7, help, argHelps};
}

#define TOY_RECORD(var, ...)                                        \
  qvxll::FunctionRegistrationRecord var = R(__VA_ARGS__);           \
  QV_XLL_LINK_RECORD(var)

TOY_RECORD(rAdd, "toyAdd", "BBB", "x,y", "Adds two numbers", "first number\0second number\0");
TOY_RECORD(rTwice, "toyTwice", "JJ", "n", "Doubles a whole number", "a whole number\0");
TOY_RECORD(rNot, "toyNot", "AA", "flag", "Negates a flag", "a flag\0");
TOY_RECORD(rUpper, "toyUpper", "CC", "text", "Upper-cases a text", "a text\0");
TOY_RECORD(rEcho, "toyEcho", "PP", "value", "Returns its argument", "any value\0");
TOY_RECORD(rKind, "toyKind", "RR", "value", "Names the kind of its argument", "any value\0");
TOY_RECORD(rSum, "toySum", "RR", "range", "Sums the numbers of a range", "a range\0");
TOY_RECORD(rRepeat, "toyRepeat", "RCJ", "text,count", "Repeats a text", "a text\0how often\0");
TOY_RECORD(rCaller, "toyCaller", "R", "", "Size of the calling range", nullptr);
TOY_RECORD(rFail, "toyFail", "RC", "message", "Fails with a message", "the message\0");
TOY_RECORD(rTable, "toyTable", "RJJ", "rows,cols", "A table of r*10+c", "rows\0columns\0");
TOY_RECORD(rColumn, "toyColumn", "RJ", "cols", "A table as tall as the calling range", "columns\0");
TOY_RECORD(rError, "toyError", "RJ", "code", "An error value", "the error code\0");
TOY_RECORD(rFrees, "toyFrees", "BR", "after", "xlAutoFree calls so far", "cells to calculate first\0");
TOY_RECORD(rDate, "toyDate", "RP", "date", "Reads a date through DATEVALUE, DAY, MONTH, YEAR", "a date\0");
TOY_RECORD(rRefText, "toyRefText", "RR", "range", "The reference text and sheet name of a range", "a range\0");
TOY_RECORD(rIndirect, "toyIndirect", "RC", "address", "The values at an address", "an address\0");
TOY_RECORD(rAsk, "toyAsk", "RC", "question", "Asks a Yes/No question", "the question\0");
TOY_RECORD(rVolatile, "toyVolatile", "B!", "", "Always 42", nullptr);
TOY_RECORD(rRemoved, "toyRemoved", "B", "", "Never registered", nullptr);
TOY_RECORD(rCommand, "toyCommand", "A", "", "A command", nullptr, 2);
TOY_RECORD(rSay, "toySay", "RCB", "text,number", "A command that answers its arguments and its caller",
           "a text\0a number\0", 2);
TOY_RECORD(rMany, "toyMany", "BBBBBBBBBBBBBBBBBBBBBB",
           "a1,a2,a3,a4,a5,a6,a7,a8,a9,a10,a11,a12,a13,a14,a15,a16,a17,a18,a19,a20,a21",
           "Sums 21 numbers",
           "h1\0h2\0h3\0h4\0h5\0h6\0h7\0h8\0h9\0h10\0h11\0h12\0h13\0h14\0h15\0h16\0h17\0h18\0h19\0h20\0h21\0");

const char* KindName(const XLOPER& x) {
  switch (x.xltype & xltypeKindMask) {
    case xltypeNum: return "number";
    case xltypeStr: return "text";
    case xltypeBool: return "bool";
    case xltypeErr: return "error";
    case xltypeMulti: return "array";
    case xltypeMissing: return "missing";
    case xltypeNil: return "nil";
    case xltypeRef: return "reference";
    case xltypeSRef: return "sheet reference";
    default: return "other";
  }
}

}  // namespace

#define TOY_EXPORT extern "C" QV_XL_EXPORT

TOY_EXPORT double toyAdd(double x, double y) { return x + y; }
TOY_EXPORT int32_t toyTwice(int32_t n) { return n * 2; }
TOY_EXPORT XLBOOL toyNot(XLBOOL flag) { return flag ? 0 : 1; }

TOY_EXPORT const char* toyUpper(const char* text) {
  static std::string buffer;
  buffer = text ? text : "";
  for (char& c : buffer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return buffer.c_str();
}

TOY_EXPORT XLOPER* toyEcho(XLOPER* value) {
  CXlValue v(*value);
  return qvxll::ReturnToExcel(v);
}

TOY_EXPORT XLOPER* toyKind(XLOPER* value) {
  CXlValue v(KindName(*value));
  return qvxll::ReturnToExcel(v);
}

TOY_EXPORT XLOPER* toySum(XLOPER* range) {
  CXlValue result, values;
  if (!qvxll::CoerceToValues(*range, values)) {
    result.SetError(xlerrValue);
  } else {
    double sum = 0;
    for (int32_t r = 0; r < values.Rows(); ++r)
      for (int32_t c = 0; c < values.Cols(); ++c)
        if (values.At(r, c).IsNumber()) sum += values.At(r, c).AsNumber();
    result.SetNumber(sum);
  }
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyRepeat(const char* text, int32_t count) {
  std::string s;
  for (int32_t i = 0; i < count; ++i) s += text;
  CXlValue v(s);
  return qvxll::ReturnToExcel(v);
}

TOY_EXPORT XLOPER* toyCaller() {
  CXlValue range, result;
  if (qvxll::GetCallerRange(range) != 0)
    result.SetText("Error - unable to get a reference to the Excel workbook range this function was called from");
  else
    result.SetText(std::to_string(range.Rows()) + "x" + std::to_string(range.Cols()));
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyFail(const char* message) {
  CXlValue result;
  if (qvxll::IsInFunctionWizard()) result.SetError(xlerrValue);
  else result.SetText(message);
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyTable(int32_t rows, int32_t cols) {
  CXlValue result;
  try {
    result.AllocArray(rows, cols);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < cols; ++c) result.Cell(r, c).SetNumber(r * 10 + c);
  } catch (...) {
    result.SetError(xlerrValue);
  }
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyColumn(int32_t cols) {
  CXlValue range, result;
  if (qvxll::GetCallerRange(range) != 0 || cols < 1) {
    result.SetError(xlerrValue);
  } else {
    result.AllocArray(range.Rows(), cols);
    for (int32_t r = 0; r < range.Rows(); ++r)
      for (int32_t c = 0; c < cols; ++c) result.Cell(r, c).SetText("r" + std::to_string(r) + "c" + std::to_string(c));
  }
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyError(int32_t code) {
  CXlValue v = CXlValue::Error(code);
  return qvxll::ReturnToExcel(v);
}

TOY_EXPORT double toyFrees(XLOPER*) { return g_frees; }

TOY_EXPORT XLOPER* toyDate(XLOPER* date) {
  CXlValue serial, day, month, year, result;
  if (qvxll::CallExcel(xlfDatevalue, serial, {date}) != xlretSuccess || !serial.IsNumber() ||
      qvxll::CallExcel(xlfDay, day, {&serial}) != xlretSuccess ||
      qvxll::CallExcel(xlfMonth, month, {&serial}) != xlretSuccess ||
      qvxll::CallExcel(xlfYear, year, {&serial}) != xlretSuccess) {
    result.SetText("Error - An invalid date value was supplied");
  } else {
    result.AllocArray(1, 4);
    result.Cell(0, 0).SetNumber(serial.AsNumber());
    result.Cell(0, 1).SetNumber(day.AsNumber());
    result.Cell(0, 2).SetNumber(month.AsNumber());
    result.Cell(0, 3).SetNumber(year.AsNumber());
  }
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyRefText(XLOPER* range) {
  CXlValue text, sheet, result;
  if (!(range->xltype & (xltypeRef | xltypeSRef)) || qvxll::CallExcel(xlfReftext, text, {range}) != xlretSuccess ||
      qvxll::CallExcel(xlSheetNm, sheet, {range}) != xlretSuccess)
    result.SetError(xlerrRef);
  else
    result.SetText(text.AsText() + " on " + sheet.AsText());
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyIndirect(const char* address) {
  CXlValue ref = qvxll::Indirect(address), result;
  if (!ref.IsReference() || !qvxll::CoerceToValues(ref, result)) result.SetError(xlerrRef);
  return qvxll::ReturnToExcel(result);
}

TOY_EXPORT XLOPER* toyAsk(const char* question) {
  const int answer = qvplat::ShowMessageBox(question ? question : "", "Toy Question", qvplat::MbNoIcon, qvplat::MbYesNo);
  CXlValue v(answer == qvplat::IdYes ? "Yes" : answer == qvplat::IdNo ? "No" : "?");
  return qvxll::ReturnToExcel(v);
}

TOY_EXPORT double toyVolatile() { return 42; }
TOY_EXPORT double toyRemoved() { return -1; }
TOY_EXPORT XLBOOL toyCommand() { return 1; }

TOY_EXPORT XLOPER* toySay(const char* text, double number) {
  CXlValue range;
  const bool caller = qvxll::GetCallerRange(range) == 0;
  CXlValue v(std::string(text ? text : "") + "|" + std::to_string(number) + (caller ? "|caller" : "|no caller"));
  return qvxll::ReturnToExcel(v);
}

TOY_EXPORT double toyMany(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                          double a9, double a10, double a11, double a12, double a13, double a14, double a15,
                          double a16, double a17, double a18, double a19, double a20, double a21) {
  return a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9 + a10 + a11 + a12 + a13 + a14 + a15 + a16 + a17 + a18 + a19 +
         a20 + a21;
}
