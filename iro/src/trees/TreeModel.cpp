#include "trees/TreeModel.h"

#include <new>

#include <tovic/Strings.h>
#include <tovic/TamberError.h>

#include "core/Option.h"

namespace korrint {

namespace {

// The volatility a lattice is built on and bumped: one must have been set.
IRate& RequiredVolatility(const boost::shared_ptr<IRate>& volatility, const char* source)
{
    if (!volatility)
        throw CProgramFlowError(
            "Error - The selected option pricing model requires the Volatility to be set before valuing an option",
            source);
    return *volatility;
}

} // namespace

IIROTreeModel::IIROTreeModel(const IIROValuerPtr& valuer, const char* source)
    : m_Option(nullptr), m_Valuer(valuer), m_StepsPerPeriod(1), m_Source(source)
{
    if (!valuer)
        throw CNullPointerError(source);
}

IIROTreeModel::~IIROTreeModel() { }

CIROTree& IIROTreeModel::BuildLattice(const IOption& option, const CTamberDate& date)
{
    RequiredVolatility(m_Volatility, m_Source);
    // An option that can no longer be exercised has nothing for a lattice to value; the
    // exports answer it before any model is asked.
    if (option.GetExpiryDate().GetWholeSerial() <= date.GetWholeSerial())
        throw CInvalidParameterError(
            "Error - the option has expired: its expiry date is on or before the valuation date", m_Source);
    m_Option = &option;
    OnValuationStart(date);
    CIROTreePtr lattice = CreateLattice(date);
    // The last lattice's memory is reused unless a valuer still reads it (the lattice of
    // a valuation whose greeks are being worked out).
    if (m_Lattice && m_Lattice.use_count() == 1)
        lattice->TakeStorage(*m_Lattice);
    lattice->Build(*this);
    m_Lattice = lattice;
    return *m_Lattice;
}

void IIROTreeModel::Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date)
{
    BuildLattice(option, date);
    // Held here: a greek's bumped valuation replaces the model's lattice while the valuer
    // still reads this one.
    const CIROTreePtr lattice = m_Lattice;
    m_Valuer->GetValues(out, date, option, lattice.get());
}

void IIROTreeModel::GetResultIds(std::vector<int32_t>& out, const IOption& option) const
{
    m_Valuer->GetResultIds(out, option);
}

double IIROTreeModel::CalculateValue(int32_t resultId, const IOption& option, const CTamberDate& date)
{
    BuildLattice(option, date);
    const CIROTreePtr lattice = m_Lattice;
    return m_Valuer->GetValue(resultId, date, option, lattice.get());
}

void IIROTreeModel::BumpVolatilityUp()
{
    RequiredVolatility(m_Volatility, m_Source).ShiftCurve(GetVolatilityBump());
}

void IIROTreeModel::BumpVolatilityDown()
{
    RequiredVolatility(m_Volatility, m_Source).ShiftCurve(-GetVolatilityBump());
}

void IIROTreeModel::SetVolatility(const boost::shared_ptr<IRate>& volatility)
{
    if (!volatility)
        throw CInvalidParameterError(STR_InvalidParameter, m_Source);
    m_Volatility = volatility;
}

void IIROTreeModel::SetZeroCurve(const boost::shared_ptr<IRate>& curve)
{
    if (!curve)
        throw CInvalidParameterError(STR_InvalidParameter, m_Source);
    m_ZeroCurve = curve;
}

void IIROTreeModel::SetStepsPerPeriod(int32_t n)
{
    if (n <= 0)
        throw CInvalidParameterError(STR_StepsLessThanOne, m_Source);
    m_StepsPerPeriod = n;
    // Every valuation builds its own lattice from the count; the held one would be built
    // again for an option that may be gone by now, so it is let go instead.
    m_Lattice.reset();
}

void IIROTrinomialTreeModel::OnStepNodes(int32_t i, CIROTrinomialTreeStep& step, CIROTrinomialTreeNode* nodes)
{
    for (int32_t n = 0; n < step.NodeCount; ++n) {
        CIROTrinomialTreeNode* node = new (nodes + n) CIROTrinomialTreeNode();
        node->J = step.JMax - n;
        OnNode(*node, i);
    }
}

} // namespace korrint
