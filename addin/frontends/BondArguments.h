// The arguments the bond and money-market functions share, each its type letter, its
// name and its help (FunctionRows.h), so every function declares the same argument alike.
// The codes the helps list are the README's code tables (day counts, business days,
// frequencies) and the module's contract (qvmod/BondPricingExports.h).
#pragma once

// ---- government bonds by market: dates are serial numbers (B) -------------------------------

#define QV_BARG_YIELD (B, Yield, "The quoted yield for the bond")
#define QV_BARG_CLEAN_PRICE (B, CleanPrice, "Clean price per 100 (PPH) of the bond")
#define QV_BARG_SETTLEMENT (B, SettlementDate, "Valuation date")
#define QV_BARG_DATED (B, DatedDate, "The date from which interest starts accruing on the bond")
#define QV_BARG_FIRST_COUPON \
  (B, FirstCpnDate, "First coupon payment date.  Only required if the bond has an odd first period")
#define QV_BARG_MATURITY (B, MaturityDate, "The date on which the bond repays its face value")
#define QV_BARG_FACE_VALUE (B, FaceValue, "The face value of the bond")
#define QV_BARG_COUPON_RATE \
  (B, CouponRate, "Coupon payment of the bond, expressed as a percentage of the face value")
#define QV_BARG_HOLIDAYS (R, HolidaySchedule, "A range containing business holiday dates")
#define QV_BARG_PRICE_METHOD                                                                              \
  (J, PriceMethod,                                                                                        \
   "Indicates whether the PriceOrYield argument contains the Clean Price or the Yield -  1 - Clean Price  " \
   "2 - Yield")
#define QV_BARG_PRICE_OR_YIELD (B, PriceOrYield, "The clean price or the yield for the bond")

#define QV_BARG_FLAG_PRICE                                                                                     \
  (J, OutputFlag,                                                                                              \
   "Desired output - 0 - Everything  1 - CP  2 - AI  3 - DP  4 - All Risk Statistics 5 - MacAuley Duration  6 - " \
   "Mod. Duration  7 - Convexity  8 - PVBP")
#define QV_BARG_FLAG_YIELD                                                                                        \
  (J, OutputFlag,                                                                                                 \
   "Desired output - 0 - Everything  1 - Yield  2 - AI  3 - DP  4 - All Risk Statistics 5 - MacAuley Duration  6 - " \
   "Mod. Duration  7 - Convexity  8 - PVBP")
#define QV_BARG_FLAG_CASHFLOWS (J, OutputFlag, "Desired output - 0 - Cashflow Map  1 - Cashflow Data")
#define QV_BARG_FLAG_EQUIVALENT_YIELD                                                                           \
  (J, OutputFlag,                                                                                               \
   "Desired output - 0 - All  1 - Annually Compounded  2 - Semi-Annually Compounded  3 - Quarterly Compounded  " \
   "4 - Monthly Compounded  5 - True Yield  6 - US Street  7 - US Treasury  8 - JGB Simple  9 - MM Act/360  "    \
   "10 - MM Act/365")

// ---- generic bonds: dates are values (P), read as serials or date texts ----------------------

#define QV_GARG_SETTLEMENT (P, SettlementDate, "Valuation date")
#define QV_GARG_DATED (P, DatedDate, "The date from which interest starts accruing on the bond")
#define QV_GARG_FIRST_COUPON \
  (P, FirstCpnDate, "First coupon payment date.  Only required if the bond has an odd first period")
#define QV_GARG_PENULTIMATE_COUPON \
  (P, PenultCpnDate, "Penultimate coupon payment date.  Only required if the bond has an odd last period")
#define QV_GARG_MATURITY (P, MaturityDate, "The date on which the bond repays its face value")
#define QV_GARG_DATES                                                                                       \
  (R, Dates,                                                                                                \
   "A row or column of 5 dates -  settlement, dated, first coupon, penultimate coupon and maturity date.  " \
   "Leave a coupon date empty when the period is regular")
#define QV_GARG_YIELD_OR_PRICE (B, YieldOrPrice, "The clean price or the yield for the bond")
#define QV_GARG_PRICE_METHOD                                                                              \
  (J, PriceMethod,                                                                                        \
   "Indicates whether the YieldOrPrice argument contains the Clean Price or the Yield -  1 - Clean Price  " \
   "2 - Yield")
#define QV_GARG_COUPON_FREQUENCY \
  (J, CouponFreq, "Coupons a year -  1 - Annual  2 - Semi-Annual  3 - Quarterly  4 - Monthly")
#define QV_GARG_COMPOUNDING_FREQUENCY \
  (J, CompoundingFreq, "Compounding of the yield -  1 - Annual  2 - Semi-Annual  3 - Quarterly  4 - Monthly")
#define QV_GARG_BUSINESS_DAYS                                                                                   \
  (J, BusinessDayCon,                                                                                           \
   "Payment dates -  1 - No adjustment  2 - Following  3 - Modified Following  4 - Preceding  5 - Modified " \
   "Preceding  6 - End-of-month Following  7 - End-of-month Modified Following  8 - End-of-month Preceding")
#define QV_GARG_DAYS_BASIS                                                                                        \
  (R, DaysBasis,                                                                                                  \
   "Day count, or 3 cells -  accrual, coupon, discounting:  1 - 30/360 US  2 - 30E/360  3 - Act/360  4 - Act/365 " \
   "Fixed  5 - Act/Act ISDA  6 - Act/Act ICMA  7 - Act/365L  8 - 30E/360 ISDA  9 - Act/364  10 - NL/365  11 - "     \
   "30/365  12 - NL/360  13 - Act/Act AFB")
#define QV_GARG_YIELD_METHOD                                                                                   \
  (J, YieldMethod,                                                                                             \
   "1 - Street (simple interest once one flow is left)  2 - Compounded in every period  3 - Japanese simple " \
   "yield")
#define QV_GARG_FIRST_PERIOD_METHOD \
  (J, FPYieldMethod, "Broken first period -  1 - Compounded  2 - Simple interest")
#define QV_GARG_EX_DATE_CONVENTION                                                                                \
  (J, ExDateConvention,                                                                                           \
   "Ex-dividend date -  1 - None  2 - ExDayUnit calendar days before the coupon  3 - ExDayUnit business days "   \
   "before  4 - Day ExDayUnit of a month, the last before the coupon  5 - The same a month earlier  6 - ExDayUnit " \
   "months before")
#define QV_GARG_EX_DAY_UNIT (J, ExDayUnit, "The days or months of the ex-dividend rule")
#define QV_GARG_COUPON_TYPE \
  (J, CouponType, "1 - Equal coupons, the rate over the frequency  2 - Coupons on the coupon day count")
#define QV_GARG_ROUNDING                                                                                  \
  (R, PPHRounding,                                                                                        \
   "Decimal places of the clean price, dirty price and accrued interest:  one cell or 3 cells (12 or " \
   "more - no rounding)")
#define QV_GARG_END_OF_MONTH (J, AdjEndOfMonth, "1 - Coupon dates on the last day of the month  2 - As scheduled")
#define QV_GARG_FINAL_PERIOD_START \
  (J, FinalPeriodStart, "The final period starts at -  1 - The last coupon date  0 - Its ex-dividend date")

// ---- money market: dates are serial numbers (B) ----------------------------------------------

#define QV_MARG_YIELD (B, Yield, "Redemption yield for the instrument")
#define QV_MARG_CLEAN_PRICE (B, CleanPrice, "Clean price per one hundred (PPH) of the instrument")
#define QV_MARG_PRICE (B, Price, "Price per one hundred (PPH) of the instrument")
#define QV_MARG_DISCOUNT_RATE (B, DiscountRate, "The quoted discount rate")
#define QV_MARG_SETTLEMENT (B, SettlementDate, "Valuation date")
#define QV_MARG_DATED (B, DatedDate, "Date on which the instrument begins to accrue interest")
#define QV_MARG_MATURITY (B, MaturityDate, "Date on which the instrument pays its principal")
#define QV_MARG_PRINCIPAL (B, Principal, "Redemption value for the instrument paid at maturity")
#define QV_MARG_COUPON_RATE (B, CouponRate, "Coupon rate of the instrument, expressed as a percentage")
#define QV_MARG_ACCRUAL \
  (J, AccrualConvention, "Day counting convention used in the calculation of accrued interest")
#define QV_MARG_FLAG (J, OutputFlag, "Desired output - see the help for a list of values")
