#include "qv/host/Questions.h"

#include <cctype>
#include <iostream>

#include "qv/platform/MessageBox.h"

namespace qvhost {
namespace {

std::string Folded(const std::string& line) {
  std::string out;
  for (char c : line)
    if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool AskYesNo(const std::string& caption, const std::string& text, std::istream& in, std::ostream& out) {
  out << caption << ": " << text << " [y/n] " << std::flush;
  for (std::string line; std::getline(in, line);) {
    const std::string word = Folded(line);
    if (word == "y" || word == "yes") return true;
    if (word == "n" || word == "no") return false;
    out << "Please answer y or n: " << std::flush;
  }
  out << "\n";  // the input ended: nobody is there to say Yes
  return false;
}

void AnswerQuestions(TAnswer how) {
  qvplat::SetMessageBoxAnswerer([how](const qvplat::MessageBoxRecord& box) {
    if (how == TAnswer::AskTerminal) return AskYesNo(box.caption, box.text, std::cin, std::cerr);
    std::cerr << box.caption << ": " << box.text
              << (how == TAnswer::Yes ? " Yes (--yes)\n" : " No (no terminal to ask on; --yes answers Yes)\n");
    return how == TAnswer::Yes;
  });
}

}  // namespace qvhost
