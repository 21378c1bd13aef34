// The add-in's own worksheet entries as the in-process tests call them, declared here
// from their published signatures: the tests' own statement of each entry, held against
// the registered type texts (FunctionRows.TestDeclarationsMatchTheRows), so a test never
// calls an entry through a signature the add-in does not have.
#pragma once

#include <cstdint>

#include "qv/xl/XlCall.h"

extern "C" {
XLOPER* oGetFwdDate(XLOPER*, int32_t, int32_t, int32_t, XLOPER*);
XLOPER* oBusDayAdjust(XLOPER*, int32_t, XLOPER*);
XLOPER* oSetWeekDays(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t);
XLOPER* oGetHolidays(const char*, XLOPER*, XLOPER*);
XLOPER* oGetHolidayLists();
XLOPER* oGetCmbHolidays(XLOPER*, XLOPER*, XLOPER*);
XLOPER* oGetDIP(XLOPER*, XLOPER*, int32_t);
XLOPER* oGetDIY(XLOPER*, XLOPER*, int32_t);
XLOPER* oGetAI(XLOPER*, XLOPER*, XLOPER*, double, int32_t, int32_t);
XLOPER* oShiftZC(XLOPER*, double, XLOPER*);
XLOPER* oGetDiscountFactor(XLOPER*, XLOPER*, XLOPER*, int32_t);
XLOPER* oGetFwdRate(XLOPER*, XLOPER*, XLOPER*, int32_t, XLOPER*, int32_t);
XLOPER* oGetRate(XLOPER*, XLOPER*);
XLOPER* oConvertRate(double, int32_t, int32_t, int32_t, int32_t);
XLOPER* oFRA(XLOPER*, XLOPER*, double, double, int32_t);
XLOPER* oExtrapFx(XLOPER*, XLOPER*, int32_t, int32_t);
double oCumNorm(double);
XLOPER* oCumBiNormEx(double, double, double);
XLOPER* oCriticalT(int32_t, double);
XLOPER* oVol_EWMA(XLOPER*, double, double, int32_t);
XLOPER* oProbAtMat(double, double, double, double, double, double, int32_t);
XLOPER* oProbBeforeMat(double, double, double, double, double, double);
XLOPER* oGetQuorvaneInfo(int32_t);
XLBOOL oCopyToClipboard(const char*);
}
