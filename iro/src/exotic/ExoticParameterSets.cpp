/*
 * Keeps option inputs as records tagged with an identifier and a kind, and refuses any exchange
 * where the two do not match. A set starts with a fixed list of records, SetParameter fills them
 * one at a time, and GetParameter hands out copies that CopyFrom moves into a model's own records.
 * The getters then read the value back. Storing a wrong record raises CInvalidParameterError,
 * while reading a record too early or as the wrong kind raises CProgramFlowError.
 */
#include "exotic/ExoticParameterSets.h"

#include <tovic/TamberError.h>

namespace korrint {

namespace {

const char kSetSource[] = "ExoticParameterSets";
const char kRecordSource[] = "Parameter";
const char kInvalidId[] = "Error - Invalid parameter ID";
const char kInvalidType[] = "Error - Invalid parameter type";
const char kNotSet[] = "Error - Parameter value not set";

} // namespace

std::string ExoticParameterName(int32_t id)
{
    switch (id) {
    case ExoticParameter_Strike: return "Strike";
    case ExoticParameter_Volatility: return "Volatility";
    case ExoticParameter_RiskFree: return "RiskFree";
    case ExoticParameter_Expiry: return "Expiry";
    case ExoticParameter_Call: return "Call";
    case ExoticParameter_Payoff: return "Payoff";
    case ExoticParameter_Barrier: return "Barrier";
    case ExoticParameter_LowerBarrier: return "Lower Barrier";
    case ExoticParameter_UpperBarrier: return "Upper Barrier";
    case ExoticParameter_ForwardRate: return "Forward Rate";
    case ExoticParameter_DiscountFactor: return "Discount Factor";
    default: return "parameter " + std::to_string(id);
    }
}

// The struct has no default initialisers, so each plain field is given a value here; Object and
// Vector start empty through their own constructors. OfReal and OfFlag build on this, which leaves
// the fields of the other kinds at zero, false or empty.
TExoticParameter TExoticParameter::Unset(int32_t id, int32_t type)
{
    TExoticParameter p;
    p.IsSet = false;
    p.Id = id;
    p.Type = type;
    p.Real = 0.0;
    p.Integer = 0;
    p.Flag = false;
    return p;
}

TExoticParameter TExoticParameter::OfReal(int32_t id, double value)
{
    TExoticParameter p = Unset(id, ExoticParameterType_Real);
    p.IsSet = true;
    p.Real = value;
    return p;
}

TExoticParameter TExoticParameter::OfFlag(int32_t id, bool value)
{
    TExoticParameter p = Unset(id, ExoticParameterType_Flag);
    p.IsSet = true;
    p.Flag = value;
    return p;
}

// The set flag is tested before the kind, so an unset record asked for the wrong kind reports the
// missing value.
double TExoticParameter::GetReal() const
{
    if (!IsSet)
        throw CProgramFlowError(kNotSet, kRecordSource);
    if (Type != ExoticParameterType_Real)
        throw CProgramFlowError(kInvalidType, kRecordSource);
    return Real;
}

bool TExoticParameter::GetFlag() const
{
    if (!IsSet)
        throw CProgramFlowError(kNotSet, kRecordSource);
    if (Type != ExoticParameterType_Flag)
        throw CProgramFlowError(kInvalidType, kRecordSource);
    return Flag;
}

// Unlike SetParameter, this accepts an unset source: the record then becomes unset too, and the
// error appears only when a getter reads it.
void TExoticParameter::CopyFrom(const TExoticParameter& other)
{
    if (other.Id != Id)
        throw CInvalidParameterError(kInvalidId, kRecordSource);
    if (other.Type != Type)
        throw CInvalidParameterError(kInvalidType, kRecordSource);
    *this = other;
}

// A set without records counts as complete.
bool CExoticOptionParameterSet::IsComplete() const
{
    for (const TExoticParameter& p : m_Records)
        if (!p.IsSet)
            return false;
    return true;
}

// With duplicate identifiers the first record in insertion order wins. The pointer leads into
// m_Records, so it must not be kept once that vector can change.
const TExoticParameter* CExoticOptionParameterSet::Find(int32_t id) const
{
    for (const TExoticParameter& p : m_Records)
        if (p.Id == id)
            return &p;
    return nullptr;
}

TExoticParameter* CExoticOptionParameterSet::Find(int32_t id)
{
    // Casting the const away is legal because this overload runs only on a non-const set.
    return const_cast<TExoticParameter*>(static_cast<const CExoticOptionParameterSet*>(this)->Find(id));
}

TExoticParameter CExoticOptionParameterSet::GetParameter(int32_t id) const
{
    const TExoticParameter* p = Find(id);
    if (!p)
        throw CInvalidParameterError(kInvalidId, kSetSource);
    return *p;
}

void CExoticOptionParameterSet::SetParameter(const TExoticParameter& record)
{
    if (!record.IsSet)
        throw CInvalidParameterError(kNotSet, kSetSource);
    TExoticParameter* stored = Find(record.Id);
    if (!stored)
        throw CInvalidParameterError(kInvalidId, kSetSource);
    if (stored->Type != record.Type)
        throw CInvalidParameterError(kInvalidType, kSetSource);
    // Nothing is written until the three checks have passed. All value fields are taken, not just
    // the one in use, so SetReal also resets the record's Integer, Flag, Object and Vector.
    stored->IsSet = true;
    stored->Real = record.Real;
    stored->Integer = record.Integer;
    stored->Flag = record.Flag;
    stored->Object = record.Object;
    stored->Vector = record.Vector;
}

void CheckGreaterThanZero(double x, int32_t id, const char* source)
{
    // Written so that NaN fails too.
    if (!(x > 0.0))
        throw CInvalidParameterError("Error - The " + ExoticParameterName(id) + " must be greater than zero", source);
}

void CheckGreaterThan(double a, double b, int32_t idA, int32_t idB, const char* source)
{
    // Equal values fail, and so does a NaN on either side: with a = 0.05 and b = 0.05 the test b <
    // a is false and the error is thrown.
    if (!(b < a))
        throw CInvalidParameterError(
            "Error - The " + ExoticParameterName(idA) + " must be greater than the " + ExoticParameterName(idB), source);
}

void CheckLessThan(double a, double b, int32_t idA, int32_t idB, const char* source)
{
    if (!(b > a))
        throw CInvalidParameterError(
            "Error - The " + ExoticParameterName(idA) + " must be less than the " + ExoticParameterName(idB), source);
}

} // namespace korrint
