#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tovic/TamberError.h"

namespace
{
TEST(TamberError, DefaultIsUnknown)
{
    CTamberError e;
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_EQ(e.GetMessage(), "<Unknown>");
    EXPECT_EQ(e.GetSource(), "<Unknown>");
}

TEST(TamberError, GeneralForm)
{
    CTamberError e("Error - Unable to open the clipboard", 0, "Clipboard");
    EXPECT_EQ(e.GetMessage(), "Error - Unable to open the clipboard");
    EXPECT_EQ(e.GetSource(), "Clipboard");
    EXPECT_EQ(e.GetCode(), 0);
}

TEST(TamberError, InvalidParameterFromMessageAloneHasUnknownSource)
{
    CInvalidParameterError e("Error - bad");
    EXPECT_EQ(e.GetCode(), 1);
    EXPECT_EQ(e.GetSource(), STR_Unknown);
    EXPECT_EQ(e.GetMessage(), "Error - bad");
}

struct ErrorCase
{
    std::function<void()> raise;
    int32_t code;
    std::string message;
};

TEST(TamberError, EveryClassIsCaughtAsTheBaseWithItsCodeAndMessage)
{
    const std::vector<ErrorCase> cases = {
        {[] { throw CInvalidParameterError("m", "s"); }, 1, "m"},
        {[] { throw CNotInCollectionError("ResultSet"); }, 7, STR_NotInCollection},
        {[] { throw CNotInCollectionError("m", "s"); }, 7, "m"},
        {[] { throw CCollectionEmptyError("s"); }, 8, STR_CollectionEmpty},
        {[] { throw CZeroCurveError("m", "s"); }, 9, "m"},
        {[] { throw COutOfMemoryError("s"); }, 10, STR_OutOfMemory},
        {[] { throw CInvalidIndexError("s"); }, 11, STR_InvalidIndex},
        {[] { throw CPointerConversionFailure("s"); }, 12, STR_PointerConversionFailure},
        {[] { throw CPointerConversionFailure("m", "s"); }, 12, "m"},
        {[] { throw CFailedToConverge("m", "s"); }, 13, "m"},
        {[] { throw CFailedToConverge("s"); }, 13, STR_FailedToConverge},
        {[] { throw CUnsupportedInterfaceError("m", "s"); }, 19, "m"},
        {[] { throw CProgramFlowError("m", "s"); }, 20, "m"},
        {[] { throw CNullPointerError("s"); }, 21, STR_NullPointer},
    };
    for (const ErrorCase& c : cases)
    {
        try
        {
            c.raise();
            ADD_FAILURE() << "nothing thrown for code " << c.code;
        }
        catch (const CTamberError& e)
        {
            EXPECT_EQ(e.GetCode(), c.code);
            EXPECT_EQ(e.GetMessage(), c.message);
        }
    }
}

TEST(TamberError, DerivedClassSurvivesCopyAndCast)
{
    try
    {
        throw CZeroCurveError("Error - curve", "RateArgs");
    }
    catch (const CTamberError& e)
    {
        CTamberError copy(e);
        EXPECT_EQ(copy.GetMessage(), "Error - curve");
        EXPECT_EQ(copy.GetSource(), "RateArgs");
        EXPECT_NE(dynamic_cast<const CZeroCurveError*>(&e), nullptr);
        EXPECT_EQ(dynamic_cast<const CInvalidParameterError*>(&e), nullptr);
    }
}
}  // namespace
