// The four commands of the System category: help, shell execution and the
// interpolate-rates setting. They need no pricing module.
#include <string>

#include "WorksheetFrame.h"
#include "ModulePaths.h"
#include "qv/platform/Help.h"
#include "qv/platform/Shell.h"
#include "tovic/Interpolation.h"
#include "tovic/PathReader.h"
#include "tovic/Registry.h"
#include "tovic/Strings.h"

namespace quorvane {

// Replaces every occurrence from the start; the search goes on behind each replacement,
// so a token inside a replacement is not replaced again.
std::string ReplaceAll(std::string text, const std::string& token, const std::string& by) {
  if (token.empty()) return text;
  std::string::size_type at = 0;
  while ((at = text.find(token, at)) != std::string::npos) {
    text.replace(at, token.size(), by);
    at += by.size();
  }
  return text;
}

std::string ExpandPathTokens(std::string text) {
  text = ReplaceAll(std::move(text), "$RESOURCE_PATH", CQuorvanePathReader::GetResourcePath());
  text = ReplaceAll(std::move(text), "$FUNCTION_FINDER_PATH",
                    CQuorvanePathReader::GetFunctionFinderPath());
  text = ReplaceAll(std::move(text), "$FUNCTION_XML_PATH", CQuorvanePathReader::GetFunctionXMLPath());
  text = ReplaceAll(std::move(text), "$HELP_FILE", CQuorvanePathReader::GetHelpFilename());
  text = ReplaceAll(std::move(text), "$TEMPLATE_PATH", CQuorvanePathReader::GetTemplatePath());
  text = ReplaceAll(std::move(text), "$XLLPATH", CQuorvanePathReader::GetXLLPath());
  return text;
}

}  // namespace quorvane

QV_COMMAND(ShowHelp, 3499,
           "Displays the help file",
           A, ) {
  try {
    qvplat::ShellOpen(quorvane::HelpFileName());
    return 1;
  } catch (...) {
    return 0;
  }
}

QV_COMMAND(ShowHelpTopic, 3499,
           "Displays a specific topic from the help file",
           A, (J, TopicID, "The topic name")) {
  try {
    qvplat::ShowHelpTopic(quorvane::HelpFileName(), TopicID);
    return 1;
  } catch (...) {
    return 0;
  }
}

QV_COMMAND(QuorvaneShellExecute, 3499,
           "Executes the default action associated with a given file",
           A, (C, FileName, "The name of the file to be executed")) {
  if (!FileName) return 0;
  try {
    qvplat::ShellOpen(quorvane::ExpandPathTokens(FileName));
    return 1;
  } catch (...) {
    return 0;
  }
}

QV_COMMAND(ResetInterpolateRates, 0,
           "Resets the 'Interpolate Rates' key in the registry.",
           R, (J, InterpMethod, "1 - Rates 2 - Discount Factors")) {
  return quorvane::WorksheetBody(quorvane::MessagePolicy(STR_Unknown), [&](qvxll::CXlValue& result) {
    CRegistry::WriteLongValue(Registry_CurrentUser,
                              std::string(KEY_QUORVANE) + "\\" + KEY_SETTINGS,
                              KEY_INTERPOLATE_RATES, InterpMethod == 1 ? 1 : 0);
    GetInterpolateRates(true);
    result.SetText("Interpolate Rates key set");
  });
}
