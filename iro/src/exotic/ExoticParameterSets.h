// Typed parameters addressed by numeric identifiers, the way the exotic-option models of
// this library take their inputs: the parameter record, the set that holds records in
// insertion order, the identifiers in use with the names messages print, and the range
// checks whose messages name the parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Interfaces.h>

namespace korrint {

// Identifiers of the parameters, with the name each prints in messages.
enum ExoticParameterId : int32_t {
    ExoticParameter_Strike = 0,
    ExoticParameter_Volatility = 2,
    ExoticParameter_RiskFree = 3,
    ExoticParameter_Expiry = 7, // time in years
    ExoticParameter_Call = 14,
    ExoticParameter_Payoff = 24,
    ExoticParameter_Barrier = 31, // messages only
    ExoticParameter_LowerBarrier = 78, // messages only
    ExoticParameter_UpperBarrier = 79, // messages only
    ExoticParameter_ForwardRate = 84,
    ExoticParameter_DiscountFactor = 85
};

// The name an identifier prints in messages ("Strike", "Lower Barrier", ...); an
// identifier without one prints its number.
std::string ExoticParameterName(int32_t id);

// Kinds of value a record holds. Any other kind holds a shared object.
enum ExoticParameterType : int32_t {
    ExoticParameterType_Real = 0,
    ExoticParameterType_Integer = 1,
    ExoticParameterType_Flag = 2,
    ExoticParameterType_Vector = 4
};

// One parameter: whether a value has been stored, its identifier and kind, and the value
// of its kind.
struct TExoticParameter {
    bool IsSet;
    int32_t Id;
    int32_t Type;
    double Real;
    int32_t Integer;
    bool Flag;
    boost::shared_ptr<void> Object;
    std::vector<double> Vector;

    // An unset record of the identifier and kind.
    static TExoticParameter Unset(int32_t id, int32_t type);
    static TExoticParameter OfReal(int32_t id, double value);
    static TExoticParameter OfFlag(int32_t id, bool value);

    // The stored value. Unset, or of another kind: CProgramFlowError (source Parameter).
    double GetReal() const;
    bool GetFlag() const;
    // Takes the other record's set flag and values: a model taking its parameter from a
    // set. Another identifier or kind: CInvalidParameterError (source Parameter).
    void CopyFrom(const TExoticParameter& other);
};

// The records of one model's inputs, in insertion order.
class CExoticOptionParameterSet : public IParameterSet {
public:
    CExoticOptionParameterSet() { }
    explicit CExoticOptionParameterSet(const std::vector<TExoticParameter>& records) : m_Records(records) { }
    ~CExoticOptionParameterSet() override { }

    // Every record holds a value.
    bool IsComplete() const override;

    // A copy of the record of the identifier; none: CInvalidParameterError "Error -
    // Invalid parameter ID" (source ExoticParameterSets).
    TExoticParameter GetParameter(int32_t id) const;
    // Stores a set record's values in the record of its identifier, which must exist and
    // be of the same kind (CInvalidParameterError, source ExoticParameterSets; the
    // stored record is then unchanged).
    void SetParameter(const TExoticParameter& record);
    void SetReal(int32_t id, double value) { SetParameter(TExoticParameter::OfReal(id, value)); }
    void SetFlag(int32_t id, bool value) { SetParameter(TExoticParameter::OfFlag(id, value)); }

    const std::vector<TExoticParameter>& Records() const { return m_Records; }

private:
    const TExoticParameter* Find(int32_t id) const;
    TExoticParameter* Find(int32_t id);

    std::vector<TExoticParameter> m_Records;
};

typedef boost::shared_ptr<CExoticOptionParameterSet> CExoticOptionParameterSetPtr;

// Range checks, each a CInvalidParameterError from the caller's source unit whose message
// names the parameters:
// x not greater than zero: "Error - The <name> must be greater than zero";
void CheckGreaterThanZero(double x, int32_t id, const char* source);
// b not below a: "Error - The <name a> must be greater than the <name b>";
void CheckGreaterThan(double a, double b, int32_t idA, int32_t idB, const char* source);
// b not above a: "Error - The <name a> must be less than the <name b>".
void CheckLessThan(double a, double b, int32_t idA, int32_t idB, const char* source);

} // namespace korrint
