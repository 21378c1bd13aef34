// The building blocks of every single-barrier closed form (Reiner and Rubinstein): the
// discounted digitals of an asset that has not yet touched a barrier H, by the
// reflection principle, and the discounted value of one unit paid when it touches.
// Barrier options, binary barriers and soft barriers are sums of these.
#pragma once

namespace qvmod::exotic {

// The vanilla digitals: e^{-rT} P(S_T > X) (callSide) or P(S_T < X), and
// e^{-rT} E[S_T; S_T > X] or E[S_T; S_T < X]. T > 0, sigma > 0.
double CashDigital(bool callSide, double S, double X, double r, double b, double sigma,
                   double T);
double AssetDigital(bool callSide, double S, double X, double r, double b, double sigma,
                    double T);

class CBarrierReflection {
 public:
  // A barrier below (down) or above the spot, not yet touched: down needs S > H, up
  // S < H; T > 0, sigma > 0.
  CBarrierReflection(bool down, double S, double H, double r, double b, double sigma,
                     double T);

  // e^{-rT} P(no touch), e^{-rT} E[S_T; no touch].
  double CashNoTouch() const;
  double AssetNoTouch() const;
  // e^{-rT} P(S_T beyond X on the side asked, no touch), and the asset's share.
  double CashKnockOut(bool callSide, double X) const;
  double AssetKnockOut(bool callSide, double X) const;
  // The same for the paths that touch, formed from the reflected terms directly so that
  // a small knock-in keeps its relative accuracy.
  double CashKnockIn(bool callSide, double X) const;
  double AssetKnockIn(bool callSide, double X) const;
  // E[e^{-r tau}; tau <= T] for the touching time tau: one unit paid at the touch.
  double AtTouch() const;

 private:
  // The digital beyond X on the barrier's far side (down: S_T > X >= H; up: S_T < X <= H).
  double CashBeyond(double X) const;
  double AssetBeyond(double X) const;
  // P(S_T beyond X on the far side | no barrier) and its reflected image, for the
  // measure of the cash (shift 0) or of the asset (shift 1).
  double Unbarred(double X, double shift) const;
  double Reflected(double X, double shift) const;
  double KnockIn(bool callSide, double X, double shift) const;

  bool m_down;
  double m_S, m_H, m_r, m_b, m_sigma, m_T;
  double m_sd, m_mu, m_cashDf, m_assetDf;
  double m_reflect, m_assetReflect;  // (H/S)^(2 mu), (H/S)^(2 (mu + 1))
};

}  // namespace qvmod::exotic
