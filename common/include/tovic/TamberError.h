// The one exception family of the system. Every class is header-inline so that each
// library compiles the same definitions; TOVIC_API keeps one type identity across
// libraries so a catch in one library sees what another threw.
#pragma once

#include <cstdint>
#include <string>

#include "tovic/Export.h"
#include "tovic/Strings.h"

class TOVIC_API CTamberError
{
public:
    CTamberError() : m_Source("<Unknown>"), m_Message("<Unknown>"), m_Code(0) {}
    CTamberError(const std::string& message, int32_t code, const std::string& source)
        : m_Source(source), m_Message(message), m_Code(code) {}
    CTamberError(const CTamberError&) = default;
    CTamberError& operator=(const CTamberError&) = default;
    virtual ~CTamberError() {}

    const std::string& GetMessage() const { return m_Message; }
    const std::string& GetSource() const { return m_Source; }
    int32_t GetCode() const { return m_Code; }
    // For code that wants a C string (the exports copy it into a caller buffer).
    const char* what() const { return m_Message.c_str(); }

private:
    std::string m_Source;
    std::string m_Message;
    int32_t m_Code;
};

class TOVIC_API CInvalidParameterError : public CTamberError
{
public:
    enum { Code = 1 };
    explicit CInvalidParameterError(const std::string& message)
        : CTamberError(message, Code, STR_Unknown) {}
    CInvalidParameterError(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API CNotInCollectionError : public CTamberError
{
public:
    enum { Code = 7 };
    explicit CNotInCollectionError(const std::string& source)
        : CTamberError(STR_NotInCollection, Code, source) {}
    CNotInCollectionError(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API CCollectionEmptyError : public CTamberError
{
public:
    enum { Code = 8 };
    explicit CCollectionEmptyError(const std::string& source)
        : CTamberError(STR_CollectionEmpty, Code, source) {}
    CCollectionEmptyError(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API CZeroCurveError : public CTamberError
{
public:
    enum { Code = 9 };
    CZeroCurveError(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API COutOfMemoryError : public CTamberError
{
public:
    enum { Code = 10 };
    explicit COutOfMemoryError(const std::string& source)
        : CTamberError(STR_OutOfMemory, Code, source) {}
};

class TOVIC_API CInvalidIndexError : public CTamberError
{
public:
    enum { Code = 11 };
    explicit CInvalidIndexError(const std::string& source)
        : CTamberError(STR_InvalidIndex, Code, source) {}
};

class TOVIC_API CPointerConversionFailure : public CTamberError
{
public:
    enum { Code = 12 };
    explicit CPointerConversionFailure(const std::string& source)
        : CTamberError(STR_PointerConversionFailure, Code, source) {}
    CPointerConversionFailure(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API CFailedToConverge : public CTamberError
{
public:
    enum { Code = 13 };
    explicit CFailedToConverge(const std::string& source)
        : CTamberError(STR_FailedToConverge, Code, source) {}
    CFailedToConverge(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API CUnsupportedInterfaceError : public CTamberError
{
public:
    enum { Code = 19 };
    CUnsupportedInterfaceError(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API CProgramFlowError : public CTamberError
{
public:
    enum { Code = 20 };
    CProgramFlowError(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};

class TOVIC_API CNullPointerError : public CTamberError
{
public:
    enum { Code = 21 };
    CNullPointerError() : CTamberError(STR_NullPointer, Code, STR_Unknown) {}
    explicit CNullPointerError(const std::string& source)
        : CTamberError(STR_NullPointer, Code, source) {}
    CNullPointerError(const std::string& message, const std::string& source)
        : CTamberError(message, Code, source) {}
};
