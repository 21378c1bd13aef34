/*
 * Turns differences between model valuations into sensitivities for plain options and callable
 * bonds. The caller supplies the unbumped value, and the methods here revalue under a moved curve,
 * volatility or date and subtract. Guard objects move the model's shared curve or volatility in
 * place and restore it on scope exit, including during an exception. Order matters: Gamma needs
 * the valueUp that Delta fills in, while Duration and Convexity take the results of
 * PriceValueOfBasisPoint.
 */
#include "trees/TreeGreeks.h"

#include <tovic/Rate.h>
#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "core/Option.h"
#include "core/Results.h"
#include "trees/TreeModel.h"

namespace korrint {

namespace {

const char kSource[] = "TreeGreekCalculator";

// The zero curve moved by a net number of basis points, moved back when the guard goes.
class CCurveShift {
public:
    explicit CCurveShift(IRate& curve) : m_Curve(curve), m_Net(0.0) { }
    ~CCurveShift()
    {
        if (m_Net == 0.0)
            return;
        try {
            m_Curve.ShiftCurve(-m_Net);
        } catch (...) {
            // Undoing a shift the curve accepted does not fail; nothing may leave here.
        }
    }
    CCurveShift(const CCurveShift&) = delete;
    CCurveShift& operator=(const CCurveShift&) = delete;

    void By(double basisPoints)
    {
        // Shift first, record second: if ShiftCurve throws, the net stays unchanged and the
        // destructor does not undo a move that was never recorded.
        m_Curve.ShiftCurve(basisPoints);
        m_Net += basisPoints;
    }

private:
    IRate& m_Curve;
    double m_Net;
};

// The model's volatility bumped up, bumped down again when the guard goes.
class CVolatilityBump {
public:
    // If the upward bump throws, the object was never constructed, so its destructor does not run
    // and no unmatched downward bump follows.
    explicit CVolatilityBump(IIROTreeModel& model) : m_Model(model) { m_Model.BumpVolatilityUp(); }
    ~CVolatilityBump()
    {
        try {
            m_Model.BumpVolatilityDown();
        } catch (...) {
        }
    }
    CVolatilityBump(const CVolatilityBump&) = delete;
    CVolatilityBump& operator=(const CVolatilityBump&) = delete;

private:
    IIROTreeModel& m_Model;
};

IRate& CurveOf(const IIROTreeModel* model)
{
    if (!model || !model->GetZeroCurve())
        throw CNullPointerError(kSource);
    return *model->GetZeroCurve();
}

double ValueOf(IIROTreeModel* model, int32_t id, const CTamberDate& date)
{
    if (!model || !model->GetOption())
        throw CNullPointerError(kSource);
    return model->CalculateValue(id, *model->GetOption(), date);
}

bool DayAfterIsPastExpiry(const IIROTreeModel* model, const CTamberDate& date)
{
    // Compares whole days: with expiry 100, a date of 99.6 gives 99 + 1 >= 100, so true.
    // BuildLattice would throw for that next day. The caller must have checked model and option
    // for null.
    return date.GetWholeSerial() + 1.0 >= model->GetOption()->GetExpiryDate().GetWholeSerial();
}

// Result `id` a day later minus its value now; 0 when that day is on or after the expiry.
double DayOnTheta(IIROTreeModel* model, int32_t id, const CTamberDate& date, double value)
{
    if (!model || !model->GetOption())
        throw CNullPointerError(kSource);
    if (DayAfterIsPastExpiry(model, date))
        return 0.0;
    return ValueOf(model, id, CTamberDate(date.GetWholeSerial() + 1.0)) - value;
}

} // namespace

double CTreeGreekCalculator::ValueAt(const CTamberDate& date) const { return ValueOf(m_Model, ResultId_Value, date); }

double CTreeGreekCalculator::Delta(const CTamberDate& date, double value, double& valueUp)
{
    CCurveShift shift(CurveOf(m_Model));
    shift.By(1.0);
    valueUp = ValueAt(date);
    return valueUp - value;
}

double CTreeGreekCalculator::Gamma(const CTamberDate& date, double value, double valueUp)
{
    double valueUp2 = 0.0;
    {
        CCurveShift shift(CurveOf(m_Model));
        shift.By(2.0);
        valueUp2 = ValueAt(date);
    }
    // With V = 100, V1 = 99.95 and V2 = 99.91, this is -0.04 - (-0.05) = 0.01.
    return (valueUp2 - valueUp) - (valueUp - value);
}

double CTreeGreekCalculator::Theta(const CTamberDate& date, double value)
{
    return DayOnTheta(m_Model, ResultId_Value, date, value);
}

double CTreeGreekCalculator::Vega(const CTamberDate& date, double value)
{
    // Checked here because the guard's constructor needs a reference, before ValueOf could make
    // its own check.
    if (!m_Model)
        throw CNullPointerError(kSource);
    double bumped = 0.0;
    {
        CVolatilityBump bump(*m_Model);
        bumped = ValueAt(date);
    }
    return bumped - value;
}

void CCallableBondGreekCalculator::AttachModel(IIROTreeModel* model)
{
    if (!model)
        throw CNullPointerError(STR_NullPointer, "CallableBondGreekCalculator");
    m_Model = model;
}

double CCallableBondGreekCalculator::ValueAt(const CTamberDate& date) const
{
    return ValueOf(m_Model, ResultId_DirtyPriceWithOption, date);
}

double CCallableBondGreekCalculator::PriceValueOfBasisPoint(const CTamberDate& date, double& valueUp, double& valueDown)
{
    CCurveShift shift(CurveOf(m_Model));
    shift.By(1.0);
    valueUp = ValueAt(date);
    // Moves from +1 to -1 in one step; the guard's net is then -1, so it shifts back by +1.
    shift.By(-2.0);
    valueDown = ValueAt(date);
    return (valueDown - valueUp) * 0.5;
}

double CCallableBondGreekCalculator::Duration(double pvbp, double value)
{
    // A pvbp of 0.045 on a value of 100 gives 0.045 / 0.01 = 4.5.
    return value == 0.0 ? 0.0 : pvbp / (value * 0.0001);
}

double CCallableBondGreekCalculator::Convexity(double value, double valueUp, double valueDown)
{
    // 1e-8 is one basis point, 0.0001, squared, matching the second difference below.
    const double scale = value * 1e-8;
    return scale == 0.0 ? 0.0 : (valueDown - 2.0 * value + valueUp) / scale;
}

double CCallableBondGreekCalculator::Theta(const CTamberDate& date, double value)
{
    return DayOnTheta(m_Model, ResultId_DirtyPriceWithOption, date, value);
}

} // namespace korrint
