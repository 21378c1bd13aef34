// The host's answers to the questions an add-in puts to its user: the Yes/No message
// boxes (such as the one before a long Monte Carlo run).
#pragma once

#include <iosfwd>
#include <string>

namespace qvhost {

// How the host answers: asks on its terminal, or answers without asking.
enum class TAnswer { AskTerminal, Yes, No };

// The answer when the user said Yes beforehand (--yes), else on a terminal (a user who
// can see the question and answer it) asking there, else No.
inline TAnswer ChooseAnswer(bool assumeYes, bool onTerminal) {
  return assumeYes ? TAnswer::Yes : onTerminal ? TAnswer::AskTerminal : TAnswer::No;
}

// Puts one question on `out` ("caption: text [y/n] ") and reads lines from `in` until
// one says y, yes, n or no (in any case, blanks around); true for Yes. The end of the
// input answers No.
bool AskYesNo(const std::string& caption, const std::string& text, std::istream& in, std::ostream& out);

// Answers every Yes/No box of the process as `how` says: on the terminal through
// standard error and standard input, or without asking, when the question and its
// answer are written to standard error.
void AnswerQuestions(TAnswer how);

}  // namespace qvhost
