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

QV_COMMAND_ROW(ShowHelp, "ShowHelp", "A", "", quorvane::kCategorySystem,
               "Displays the help file", QV_NO_HELPS, 3499, quorvane::kNeedsNothing,
               quorvane::kNeedsNothing);
QV_COMMAND_ROW(ShowHelpTopic, "ShowHelpTopic", "AJ", "TopicID", quorvane::kCategorySystem,
               "Displays a specific topic from the help file", "The topic name\0", 3499,
               quorvane::kNeedsNothing, quorvane::kNeedsNothing);
QV_COMMAND_ROW(QuorvaneShellExecute, "QuorvaneShellExecute", "AC", "FileName",
               quorvane::kCategorySystem,
               "Executes the default action associated with a given file",
               "The name of the file to be executed\0", 3499, quorvane::kNeedsNothing,
               quorvane::kNeedsNothing);
QV_COMMAND_ROW(ResetInterpolateRates, "ResetInterpolateRates", "RJ", "InterpMethod",
               quorvane::kCategorySystem,
               "Resets the 'Interpolate Rates' key in the registry.",
               "1 - Rates 2 - Discount Factors\0", 0, quorvane::kNeedsNothing,
               quorvane::kNeedsNothing);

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

QV_WORKSHEET_ENTRY XLBOOL ShowHelp() {
  try {
    qvplat::ShellOpen(quorvane::HelpFileName());
    return 1;
  } catch (...) {
    return 0;
  }
}

QV_WORKSHEET_ENTRY XLBOOL ShowHelpTopic(int32_t topicId) {
  try {
    qvplat::ShowHelpTopic(quorvane::HelpFileName(), topicId);
    return 1;
  } catch (...) {
    return 0;
  }
}

QV_WORKSHEET_ENTRY XLBOOL QuorvaneShellExecute(const char* fileName) {
  if (!fileName) return 0;
  try {
    qvplat::ShellOpen(quorvane::ExpandPathTokens(fileName));
    return 1;
  } catch (...) {
    return 0;
  }
}

QV_WORKSHEET_ENTRY XLOPER* ResetInterpolateRates(int32_t interpMethod) {
  return quorvane::WorksheetBody(quorvane::MessagePolicy(STR_Unknown), [&](qvxll::CXlValue& result) {
    CRegistry::WriteLongValue(Registry_CurrentUser,
                              std::string(KEY_QUORVANE) + "\\" + KEY_SETTINGS,
                              KEY_INTERPOLATE_RATES, interpMethod == 1 ? 1 : 0);
    GetInterpolateRates(true);
    result.SetText("Interpolate Rates key set");
  });
}
