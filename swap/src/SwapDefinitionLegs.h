// Legs described by swap-definition records (one leg table of the worksheet each):
// the valuation window, the configured leg and the solve for an unknown leg's coupon
// rate or margin. Shared by FindSwapLeg, SwapMap, SwapLegValue and AssetSwapSpread.
// Internal to Belmund.
#pragma once

#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <tovic/RootFinder.h>

#include <framework/legs/FRN.h>

#include "belmund/SwapInputs.h"

namespace belmund
{

// Refuses a definition that lacks its common terms or the parameters of its own leg
// kind, with a message instead of a null dereference.
void CheckSwapDefinition(const SwapDefinitionPtr& definition);

// The two end-of-month checks of a definition: its reset and then its payment
// frequency against its business-day convention.
void CheckSwapDefinitionConventions(const SwapDefinition& definition);

// The dates of a call and of its definition, each a date of the calendar (the two
// coupon dates may be absent), a floating leg's reset offset within the calendar, and
// a payment frequency with coupon periods: checked before any arithmetic on them.
void CheckSwapDefinitionTerms(int32_t valueDate, int32_t settlementDate, const SwapDefinition& definition);

// The start of a leg's valuation window, one period before the date: one payment
// period for a fixed leg, the earlier of one payment and one reset period for a
// floating leg. A whole serial.
int32_t SwapPeriodStart(const SwapDefinitionPtr& definition, int32_t date);

// A definition's leg made by its leg maker on the definition's own rate sources and,
// with build, its deal map built from the period start; trial (may be null) replaces
// the fixed leg's coupon rate or the floating leg's margins.
FRNPtr MakeSwapLegs(int32_t periodStart, int32_t valueDate, int32_t settlementDate,
                    const SwapDefinitionPtr& definition, const boost::shared_ptr<IRate>& trial = boost::shared_ptr<IRate>(),
                    bool build = true);

// The function that the leg solve hands to the secant solver: the unknown leg made and
// valued at a trial coupon rate (fixed) or margin (floating), less or from the known
// value.
class AssetSwapSolver : public IRootFinderEvaluatable
{
public:
    AssetSwapSolver(bool payLegKnown, int32_t periodStart, int32_t valueDate, int32_t settlementDate,
                    double knownValue, const SwapDefinitionPtr& definition);
    ~AssetSwapSolver() override;

    // The received value less the paid value at the trial x; the id is not used.
    double Evaluate(double x, int32_t id) override;

    // The coupon rate as a fraction (fixed) or the margin in basis points (floating) at
    // which the received leg less the paid leg equals the target. A solve that fails
    // raises CFailedToConverge with the solve message.
    static double Solve(int32_t periodStart, int32_t valueDate, int32_t settlementDate,
                        const SwapDefinitionPtr& definition, double knownValue, bool payLegKnown, double targetValue);

private:
    bool m_PayLegKnown;
    int32_t m_PeriodStart;
    int32_t m_ValueDate;
    int32_t m_SettlementDate;
    double m_KnownValue;
    SwapDefinitionPtr m_Definition;
};

// The message of a leg solve that does not succeed.
inline constexpr char kSwapSolveFailedMessage[] =
    "Error - unable to solve for the swap value.  Are the input parameters reasonable?";

}  // namespace belmund
