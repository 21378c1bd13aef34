// Interfaces that the system's own classes implement.
#pragma once

#include <string>
#include <vector>
#include <cstdint>

#include "tovic/Export.h"

// Anything that can describe itself for diagnosis.
class TOVIC_API IDebuggable
{
public:
    virtual ~IDebuggable() {}
    virtual void Dump() const = 0;
    virtual std::string DebugText() const = 0;
};

class CTamberDate;

// A priced instrument. The three figures and the rate are instrument-level values that
// many instruments do not have; those answer 0.0.
class TOVIC_API IInstrument
{
public:
    virtual ~IInstrument() {}
    virtual double GetPrice() const { return 0.0; }
    virtual double GetValue() const { return 0.0; }
    virtual double GetAccrued() const { return 0.0; }
    virtual double GetInstrumentRate(const CTamberDate& /*date*/) const { return 0.0; }
};

// One payment of an instrument: nominal date, payment date (whole serials), amount.
struct TPayment
{
    int32_t NominalDate;
    int32_t PaymentDate;
    double Amount;
};

typedef std::vector<TPayment> TPaymentList;

// An instrument that makes dated payments.
class TOVIC_API IHasPayments
{
public:
    virtual ~IHasPayments() {}
    virtual TPaymentList GetPayments() const = 0;
    virtual double GetTotalPayments() const { return 0.0; }
    virtual double GetPaymentsValue() const { return 0.0; }
};

// A bundle of parameters handed to an object in one call.
class TOVIC_API IParameterSet
{
public:
    virtual ~IParameterSet() {}
    virtual bool IsComplete() const = 0;
};
