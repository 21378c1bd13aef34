// CBarrierCCFModel: one optlet of a barrier cap or floor, a caplet or floorlet alive or
// dead according to where its rate fixes against one or two barrier levels (observed at
// the fixing only). Before the fixing it is replicated by up to two digitals and three
// Black options with weights of plus or minus one; once the rate is fixed the payoff the
// replication would pay is known and is discounted.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/Rate.h>

#include "black/BlackFormula.h"
#include "black/Optlet.h"
#include "exotic/ForwardOptionModels.h"

namespace korrint {

// The sixteen styles: 0 to 7 on one barrier (the upper level), 8 to 15 on two.
enum BarrierStyle : int32_t {
    BarrierStyle_UpOutCall = 0, // pays F - K while F <= U
    BarrierStyle_UpInCall = 1, // while F >= U
    BarrierStyle_UpInCallAbove = 2, // while F > U
    BarrierStyle_UpOutCallBelow = 3, // while F < U
    BarrierStyle_DownInPut = 4, // pays K - F while F <= U
    BarrierStyle_DownOutPut = 5, // while F >= U
    BarrierStyle_DownOutPutAbove = 6, // while F > U
    BarrierStyle_DownInPutBelow = 7, // while F < U
    BarrierStyle_DoubleInCall = 8, // pays F - K while F <= L or F >= U
    BarrierStyle_DoubleUpOutCall = 9, // pays F - K while F <= L and F < U: style 0 on L
    BarrierStyle_DoubleUpInCall = 10, // pays F - K while F > L and F >= U: style 1 on U
    BarrierStyle_DoubleOutCall = 11, // pays F - K while L < F < U
    BarrierStyle_DoubleInPut = 12, // pays K - F while F <= L or F >= U
    BarrierStyle_DoubleDownInPut = 13, // pays K - F while F <= L and F < U: style 4 on L
    BarrierStyle_DoubleDownOutPut = 14, // pays K - F while F > L and F >= U: style 5 on U
    BarrierStyle_DoubleOutPut = 15 // pays K - F while L < F < U
};

class CBarrierCCFModel : public COptletModel {
public:
    // The style is checked when an optlet is valued ("Error - Invalid Barrier Style").
    CBarrierCCFModel(int32_t style, const boost::shared_ptr<IRate>& lowerBarrier,
                     const boost::shared_ptr<IRate>& upperBarrier);
    ~CBarrierCCFModel() override { }

    // The four-date form with the date for all four: a rate fixed on the date, paid on it.
    void Calculate(COptionResultSet& out, const IOption& option, const CTamberDate& date) override;
    // {0, 1, 2, 4, 5, 3}.
    void GetResultIds(std::vector<int32_t>& out, const IOption& option) const override;
    // One figure of the one-date Calculate; an id other than 0 to 5: CInvalidParameterError.
    double CalculateValue(int32_t resultId, const IOption& option, const CTamberDate& date) override;
    // One optlet (COptletModel), the replication set up and checked first whatever its
    // state: a fixed one's payoff of the style at its rate; an open one the weighted sums
    // of the replication.
    using COptletModel::Calculate;

    // The payoff of the style for a rate fixed at f: 0.0 where the optlet is dead or the
    // payoff is not positive.
    static double Payoff(int32_t style, double f, double strike, double lower, double upper);

private:
    void Prepare(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                 const CTamberDate& periodEnd) override;
    double FixedValue(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                      const CTamberDate& periodEnd) override;
    TOptionFigures OpenFigures(const IOption& option, const CTamberDate& pricingDate, const CTamberDate& resetDate,
                               const CTamberDate& periodEnd) override;

    struct TComponent {
        bool Call;
        double Weight; // 0: not used
        double Strike;
        double Payoff; // the digitals' only
    };

    void SetUp(const IOption& option, const CTamberDate& a, const CTamberDate& b, const CTamberDate& c);
    void SetStyle();
    double WeightedSum(int32_t resultId);
    TOptionFigures Replication();

    int32_t m_Style;
    boost::shared_ptr<IRate> m_LowerBarrier;
    boost::shared_ptr<IRate> m_UpperBarrier;
    CDigitalIROModel m_Digitals[2];
    CBlackOptionModel m_Blacks[3];
    TComponent m_Components[5]; // the two digitals, then the three Black options
    // One set of each kind, filled for every component in turn.
    CExoticOptionParameterSetPtr m_DigitalInputs;
    CExoticOptionParameterSetPtr m_BlackInputs;
    double m_K;
    double m_F;
    double m_L;
    double m_U;
    double m_DF;
};

typedef boost::shared_ptr<CBarrierCCFModel> CBarrierCCFModelPtr;

} // namespace korrint
