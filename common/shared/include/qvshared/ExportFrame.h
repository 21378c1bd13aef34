// What every pricing export does around its own work, written once for Belmund, Korrint and
// the outside modules: the guard it runs in (ExportGuard.h); the one rule of its date
// arguments and the check of its figures; the checks of a caller's row buffer and the
// writer that puts rows into it; and its two service exports, on its row of the module
// table (tovic/PricingModules.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "qvshared/ExportGuard.h"
#include "tovic/PricingModules.h"
#include "tovic/RowBuffer.h"
#include "tovic/TamberError.h"

namespace qvshared {

// The source of the errors the frame raises itself.
inline constexpr char kExportFrameSource[] = "ExportFrame";

// ---------------------------------------------------------------------------------------
// Dates and figures. Each message names what it refuses and does not print the value.

// A date argument is a serial day number from 1 to 2958465: the spreadsheet's 1 January
// 1900 (its serial 1) to 31 December 9999, in whole days (a time of day is cut off).
// Anything else, 0 (an empty cell), a serial below 1, past 9999, NaN or an infinity, is
// refused: "Error - the <name> is not a date of the years 1900 to 9999". Returns the whole
// day.
inline constexpr double kFirstDateSerial = 1.0;
bool IsDateSerial(double serial);
double CheckDate(double serial, const char* name, const char* source = kExportFrameSource);
// A date that may be absent (a first or penultimate coupon date): 0 is absent and gives 0;
// anything else must be a date.
double CheckOptionalDate(double serial, const char* name, const char* source = kExportFrameSource);

// The dates of a leg or a strip of options on one schedule, in the exports' argument order:
// the value, settlement and effective dates, the first and penultimate coupon dates (0:
// absent), the maturity date.
void CheckScheduleDates(double valueDate, double settlementDate, double effectiveDate, double firstCouponDate,
                        double penultimateCouponDate, double maturityDate, const char* source = kExportFrameSource);

// A figure given or computed must be a finite number: "Error - the <name> is not a finite
// number". Returns it.
double CheckFinite(double value, const char* name, const char* source = kExportFrameSource);

// ---------------------------------------------------------------------------------------
// Rows (tovic/RowBuffer.h).

// A caller's row buffer and count, checked before anything is computed: both present, and
// rows behind a positive capacity (a negative capacity is read as 0).
void CheckRowOutput(const TRowBuffer* rows, const int32_t* count, const char* source = kExportFrameSource);

// Where a writer starts counting: at 0, or on from the rows the caller's count already holds
// (exports that add to a table the caller has begun).
enum class ERowCount { Reset, Continue };

// Writes rows of one type into a caller's TRowBuffer. Construction checks the buffer and
// count (CheckRowOutput) and starts the count; a continued count must not be negative. Rows
// go only to indexes below the capacity, never into the spare row a caller allocates after
// it; a row offered when the buffer is full is dropped. A library that checks its rows
// passes the check, which sees each row about to be written with its number (from 1) and
// throws to refuse it.
template <class Row>
class CRowWriter {
public:
    using RowCheck = void (*)(const Row& row, int32_t number);

    CRowWriter(TRowBuffer* rows, int32_t* count, const char* source = kExportFrameSource,
               ERowCount start = ERowCount::Reset, RowCheck check = nullptr)
        : m_Rows(nullptr), m_Capacity(0), m_Count(count), m_Check(check), m_Source(source)
    {
        CheckRowOutput(rows, count, source);
        m_Rows = static_cast<Row*>(rows->Rows);
        m_Capacity = rows->Capacity > 0 ? rows->Capacity : 0;
        if (start == ERowCount::Reset)
            *m_Count = 0;
        else if (*m_Count < 0)
            throw CInvalidParameterError("Error - the starting row count cannot be negative", source);
    }

    bool HasRoom() const { return *m_Count < m_Capacity; }

    // Writes the row at *count and counts it; false, nothing written, when full.
    bool Append(const Row& row)
    {
        if (!HasRoom())
            return false;
        if (m_Check)
            m_Check(row, *m_Count + 1);
        m_Rows[*m_Count] = row;
        ++*m_Count;
        return true;
    }

    // The notional-exchange row of a cash-flow map, which must come first. It counts
    // against the capacity like every other row; false, nothing written, when the capacity
    // is 0.
    bool AppendLeadingRow(const Row& row)
    {
        if (*m_Count != 0)
            throw CProgramFlowError("Error - the leading row must be written first", m_Source);
        return Append(row);
    }

    int32_t Count() const { return *m_Count; }
    int32_t Capacity() const { return m_Capacity; }

private:
    Row* m_Rows;
    int32_t m_Capacity;
    int32_t* m_Count;
    RowCheck m_Check;
    const char* m_Source;
};

// ---------------------------------------------------------------------------------------
// Service exports. Each buffer holds kServiceTextSize bytes (tovic/PricingModules.h).

// A module's own text (its version, its build date): one that would not fit the buffer
// with its terminating zero fails to compile.
template <std::size_t N>
void CopyServiceText(char* dest, const char (&text)[N]) noexcept
{
    static_assert(N <= static_cast<std::size_t>(kServiceTextSize), "a service text must fit the caller's buffer");
    CopyBoundedText(dest, kServiceTextSize, text);
}

// A module's title: its row's in the module table, the title it is found by.
inline void CopyModuleTitle(char* dest, EPricingModule module) noexcept
{
    CopyBoundedText(dest, kServiceTextSize, PricingModule(module).title);
}

}  // namespace qvshared

// The two service exports of the module of `module` (an EPricingModule enumerator), the one
// definition every module uses: GetDllName copies its title from the module table,
// GetVersionInfo its version and build date. `api` is the module's export attribute; the
// module's export header declares both.
#define QV_SERVICE_EXPORTS(api, module, version, buildDate)                                                           \
    api void GetDllName(char* title) { ::qvshared::CopyModuleTitle(title, ::EPricingModule::module); }                \
    api void GetVersionInfo(char* versionText, char* buildDateText)                                                   \
    {                                                                                                                  \
        ::qvshared::CopyServiceText(versionText, version);                                                             \
        ::qvshared::CopyServiceText(buildDateText, buildDate);                                                         \
    }
