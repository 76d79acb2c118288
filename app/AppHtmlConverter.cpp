#include "AppHtmlConverter.h"

#include "ixbrl/Tavora.h"

std::string AppHtmlConverter::openHtmlFRS102(const std::string& sFile, const std::string& staggingpath,
                                             const std::string& soutpath, const std::string& sDefcurrency) {
  ixbrl::Tavora conversion(ui_);
  return conversion.openHtmlFRS102(sFile, staggingpath, soutpath, sDefcurrency);
}

std::string AppHtmlConverter::openHtml(const std::string& sFile, const std::string& staggingpath,
                                       const std::string& soutpath, const std::string& sDefcurrency) {
  ixbrl::Tavora conversion(ui_);
  return conversion.openHtml(sFile, staggingpath, soutpath, sDefcurrency);
}

tagging::HtmlConverterFactory AppHtmlConverters(ixbrl::ConversionUi& ui) {
  return [&ui] { return std::make_unique<tagging::FrsOnlyConverter>(std::make_unique<AppHtmlConverter>(ui)); };
}
