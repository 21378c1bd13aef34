// An entry's C++ signature as type letters, for holding a test's declaration of an entry
// against the letters its row registers.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "qv/xl/XlCall.h"

namespace qvtest {

// The letter of a parameter or result type: B a double, J a 32-bit whole number, A a
// 16-bit boolean, C a text, and X an Excel value (registered as P or R).
template <class T>
constexpr char LetterOf() {
  static_assert(std::is_same<T, double>::value || std::is_same<T, int32_t>::value ||
                    std::is_same<T, int16_t>::value || std::is_same<T, const char*>::value ||
                    std::is_same<T, XLOPER*>::value,
                "an entry takes and returns only the types of the type letters");
  return std::is_same<T, double>::value    ? 'B'
         : std::is_same<T, int32_t>::value ? 'J'
         : std::is_same<T, int16_t>::value ? 'A'
         : std::is_same<T, XLOPER*>::value ? 'X'
                                           : 'C';
}

template <class R, class... A>
std::string LettersOf(R (*)(A...)) {
  return std::string{LetterOf<R>(), LetterOf<A>()...};
}

// The registered type text with P and R both read as X.
inline std::string AsLetters(std::string typeText) {
  for (char& c : typeText)
    if (c == 'P' || c == 'R') c = 'X';
  return typeText;
}

}  // namespace qvtest
