#pragma once
// The program's hand-off from the tagged HTML accounts to the conversion library. Plain
// C++, so that the whole road from formed accounts to the iXBRL document can be run
// without a display.

#include <chrono>
#include <string>

#include "ixbrl/ConversionUi.h"
#include "ixbrl/HttpPost.h"
#include "ixbrl/Utilities.h"
#include "platform/Http.h"
#include "platform/Registry.h"
#include "tagging/HtmlAccounts.h"

// The conversion library's web request over the platform's HTTP client: https only,
// the certificate checked, no redirect followed.
class PlatformHttpPost : public ixbrl::HttpPost {
 public:
  explicit PlatformHttpPost(platform::HttpClient& client) : client_(client) {}
  ixbrl::HttpReply Post(const std::string& url, const Headers& headers, const std::string& body,
                        std::chrono::milliseconds timeout) override;

 private:
  platform::HttpClient& client_;
};

// A new conversion object for every run, with the library's settings read from the
// registry at that moment and the web request handed in. Without a registry the
// settings are the defaults; without `http` no request is made.
class AppHtmlConverter : public tagging::HtmlConverter {
 public:
  explicit AppHtmlConverter(ixbrl::ConversionUi& ui, const platform::Registry* registry = nullptr,
                            ixbrl::HttpPost* http = nullptr)
      : ui_(ui), registry_(registry), http_(http) {}
  std::string openHtmlFRS102(const std::string& sFile, const std::string& staggingpath, const std::string& soutpath,
                             const std::string& sDefcurrency) override;
  std::string openHtml(const std::string& sFile, const std::string& staggingpath, const std::string& soutpath,
                       const std::string& sDefcurrency) override;

 private:
  ixbrl::TavoraSettings Settings() const;
  ixbrl::ConversionUi& ui_;
  const platform::Registry* registry_;
  ixbrl::HttpPost* http_;
};

// The converters the program's accounts writer asks for: FRS 102 accounts go to the
// conversion library, the older UK-GAAP flow is not there.
tagging::HtmlConverterFactory AppHtmlConverters(ixbrl::ConversionUi& ui, const platform::Registry* registry = nullptr,
                                                ixbrl::HttpPost* http = nullptr);
