/*
 * Sets up the three precisions and the style used to round prices, either as zeros with no
 * rounding or from the caller's values.
 */
#include "framework/PriceRounding.h"
#include <boost/make_shared.hpp>
#include "framework/FrameworkErrors.h"

CGenericPPHRounding::CGenericPPHRounding()
    : m_CleanPrecision(0), m_DirtyPrecision(0), m_AccruedPrecision(0), m_Style(boost::make_shared<CNoRounding>())
{
}

CGenericPPHRounding::CGenericPPHRounding(int32_t cleanPrecision, int32_t dirtyPrecision, int32_t accruedPrecision,
                                         const boost::shared_ptr<IRoundingStyle>& style)
    : m_CleanPrecision(cleanPrecision), m_DirtyPrecision(dirtyPrecision), m_AccruedPrecision(accruedPrecision),
      m_Style(style)
{
    // With this check neither constructor can leave m_Style null.
    if (!m_Style)
        throw CInvalidParameterError("Error - the rounding style cannot be empty", "PriceRounding");
}
