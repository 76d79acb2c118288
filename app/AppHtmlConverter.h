#pragma once
// The program's hand-off from the tagged HTML accounts to the conversion library. Plain
// C++, so that the whole road from formed accounts to the iXBRL document can be run
// without a display.

#include <string>

#include "ixbrl/ConversionUi.h"
#include "tagging/HtmlAccounts.h"

// A new conversion object for every run.
class AppHtmlConverter : public tagging::HtmlConverter {
 public:
  explicit AppHtmlConverter(ixbrl::ConversionUi& ui) : ui_(ui) {}
  std::string openHtmlFRS102(const std::string& sFile, const std::string& staggingpath, const std::string& soutpath,
                             const std::string& sDefcurrency) override;
  std::string openHtml(const std::string& sFile, const std::string& staggingpath, const std::string& soutpath,
                       const std::string& sDefcurrency) override;

 private:
  ixbrl::ConversionUi& ui_;
};

// The converters the program's accounts writer asks for: FRS 102 accounts go to the
// conversion library, the older UK-GAAP flow is not there.
tagging::HtmlConverterFactory AppHtmlConverters(ixbrl::ConversionUi& ui);
