// The option object: an underlying instrument joined to its valuation model, exercise
// style, call flag, zero curve and day-count basis. Asking it for results forwards to
// its model. CVanillaOption is built from a CVanillaOptionParameterSet.
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <tovic/DaysBasis.h>
#include <tovic/ExerciseStyle.h>
#include <tovic/Frequency.h>
#include <tovic/Interfaces.h>
#include <tovic/Rate.h>
#include <tovic/ResultSet.h>
#include <tovic/TamberDate.h>

#include "core/Model.h"

namespace korrint {

// An option on an underlying instrument. IInstrument's price, value and accrued figures
// are not an option's: they answer 0.0.
class IOption : public IInstrument {
public:
    ~IOption() override { }

    // The zero curve's rate to the date, in that frequency and basis.
    virtual double GetRate(const CTamberDate& date, const IPeriodFrequencyPtr& frequency,
                           const IDaysBasisPtr& basis) const = 0;
    // Applies the parameter set, then as Calculate.
    virtual void CalculateWith(CResultSet& out, const IParameterSet& parameters, const CTamberDate& date) = 0;
    // Every result of the model for this option at the date: out holds exactly those
    // afterwards. A failure leaves out as it was.
    virtual void Calculate(CResultSet& out, const CTamberDate& date) const = 0;
    // One result of the model.
    virtual double CalculateValue(int32_t resultId, const CTamberDate& date) const = 0;

    virtual IDaysBasisPtr GetBasis() const = 0;
    virtual void SetBasis(const IDaysBasisPtr& basis) = 0;
    virtual IModelPtr GetModel() const = 0;
    virtual void SetModel(const IModelPtr& model) = 0;
    virtual boost::shared_ptr<IInstrument> GetUnderlying() const = 0;
    virtual void SetUnderlying(const boost::shared_ptr<IInstrument>& underlying) = 0;
    virtual IExerciseStylePtr GetExerciseStyle() const = 0;
    virtual void SetExerciseStyle(const IExerciseStylePtr& style) = 0;
    // The exercise style's expiry date: the option keeps no date of its own.
    virtual CTamberDate GetExpiryDate() const = 0;
    virtual void SetExpiryDate(const CTamberDate& date) = 0;
    // True: a call (for a callable or puttable bond: callable; for a swaption: receiver).
    virtual bool GetCallFlag() const = 0;
    virtual void SetCallFlag(bool call) = 0;
    virtual boost::shared_ptr<IRate> GetZeroCurve() const = 0;
    virtual void SetZeroCurve(const boost::shared_ptr<IRate>& curve) = 0;
    // One further object carried for the caller; nothing in this library reads it.
    virtual boost::shared_ptr<void> GetAuxiliary() const = 0;
    virtual void SetAuxiliary(const boost::shared_ptr<void>& auxiliary) = 0;
};

typedef boost::shared_ptr<IOption> IOptionPtr;

// What a CVanillaOption is built from. The expiry date is carried but not applied: the
// exercise style holds the option's expiry.
class CVanillaOptionParameterSet : public IParameterSet {
public:
    CVanillaOptionParameterSet(bool callFlag, const CTamberDate& expiryDate, const IModelPtr& model,
                               const boost::shared_ptr<IInstrument>& underlying, const IExerciseStylePtr& exerciseStyle,
                               const boost::shared_ptr<IRate>& zeroCurve, const IDaysBasisPtr& basis);
    ~CVanillaOptionParameterSet() override { }

    // Model, underlying, day-count basis, zero curve and exercise style all present.
    bool IsComplete() const override;

    const boost::shared_ptr<void>& GetAuxiliary() const { return m_Auxiliary; }
    const boost::shared_ptr<IRate>& GetZeroCurve() const { return m_ZeroCurve; }
    const IDaysBasisPtr& GetBasis() const { return m_Basis; }
    const IModelPtr& GetModel() const { return m_Model; }
    const boost::shared_ptr<IInstrument>& GetUnderlying() const { return m_Underlying; }
    const IExerciseStylePtr& GetExerciseStyle() const { return m_ExerciseStyle; }
    const CTamberDate& GetExpiryDate() const { return m_ExpiryDate; }
    bool GetCallFlag() const { return m_CallFlag; }

private:
    boost::shared_ptr<void> m_Auxiliary; // no constructor argument sets it
    boost::shared_ptr<IRate> m_ZeroCurve;
    IDaysBasisPtr m_Basis;
    IModelPtr m_Model;
    boost::shared_ptr<IInstrument> m_Underlying;
    IExerciseStylePtr m_ExerciseStyle;
    CTamberDate m_ExpiryDate;
    bool m_CallFlag;
};

// The option of the tree and closed-form models. Every shared member but the auxiliary
// object is present from construction on: the constructor refuses an incomplete set, and
// every setter refuses an empty pointer (CInvalidParameterError, STR_InvalidParameter).
// A parameter set's auxiliary object is copied as it is, empty or not.
class CVanillaOption : public IOption {
public:
    explicit CVanillaOption(const IParameterSet& parameters);
    ~CVanillaOption() override { }

    // Copies a complete CVanillaOptionParameterSet into the option: basis, model,
    // underlying, exercise style, call flag, zero curve and auxiliary object. Any other
    // set, or an incomplete one: CInvalidParameterError, and the option is unchanged.
    void ApplyParameterSet(const IParameterSet& parameters);

    // The underlying's instrument-level rate.
    double GetInstrumentRate(const CTamberDate& date) const override;

    double GetRate(const CTamberDate& date, const IPeriodFrequencyPtr& frequency,
                   const IDaysBasisPtr& basis) const override;
    void CalculateWith(CResultSet& out, const IParameterSet& parameters, const CTamberDate& date) override;
    void Calculate(CResultSet& out, const CTamberDate& date) const override;
    double CalculateValue(int32_t resultId, const CTamberDate& date) const override;

    IDaysBasisPtr GetBasis() const override { return m_Basis; }
    void SetBasis(const IDaysBasisPtr& basis) override;
    IModelPtr GetModel() const override { return m_Model; }
    void SetModel(const IModelPtr& model) override;
    boost::shared_ptr<IInstrument> GetUnderlying() const override { return m_Underlying; }
    void SetUnderlying(const boost::shared_ptr<IInstrument>& underlying) override;
    IExerciseStylePtr GetExerciseStyle() const override { return m_ExerciseStyle; }
    void SetExerciseStyle(const IExerciseStylePtr& style) override;
    CTamberDate GetExpiryDate() const override;
    void SetExpiryDate(const CTamberDate& date) override;
    bool GetCallFlag() const override { return m_CallFlag; }
    void SetCallFlag(bool call) override { m_CallFlag = call; }
    boost::shared_ptr<IRate> GetZeroCurve() const override { return m_ZeroCurve; }
    void SetZeroCurve(const boost::shared_ptr<IRate>& curve) override;
    boost::shared_ptr<void> GetAuxiliary() const override { return m_Auxiliary; }
    void SetAuxiliary(const boost::shared_ptr<void>& auxiliary) override;

private:
    bool m_CallFlag;
    IDaysBasisPtr m_Basis;
    IModelPtr m_Model;
    boost::shared_ptr<IInstrument> m_Underlying;
    IExerciseStylePtr m_ExerciseStyle;
    boost::shared_ptr<void> m_Auxiliary;
    boost::shared_ptr<IRate> m_ZeroCurve;
};

typedef boost::shared_ptr<CVanillaOption> CVanillaOptionPtr;

} // namespace korrint
