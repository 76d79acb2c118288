/*
 * Carries tagged HTML accounts into the conversion library, and the library's web requests out to
 * the platform's HTTP client. The factory hands out converters that share one user interface,
 * registry and request object; each conversion reads its settings, builds its own conversion
 * object and returns the library's answer unchanged. `PlatformHttpPost` stands on the other side,
 * copying a request and its reply between the two sets of types.
 */
#include "AppHtmlConverter.h"

#include <algorithm>

#include "ixbrl/Tavora.h"

ixbrl::HttpReply PlatformHttpPost::Post(const std::string& url, const Headers& headers, const std::string& body,
                                        std::chrono::milliseconds timeout) {
  platform::HttpRequest request;
  request.url = url;
  request.headers = headers;
  request.body = body;
  // A time-out of nothing would mean none at all to the transfer.
  request.timeoutMilliseconds = std::max<long>(1, static_cast<long>(timeout.count()));
  const platform::HttpAnswer answer = client_.Post(request);
  ixbrl::HttpReply reply;
  reply.ok = answer.ok;
  reply.status = static_cast<int>(answer.status);
  reply.body = answer.body;
  return reply;
}

ixbrl::TavoraSettings AppHtmlConverter::Settings() const {
  return registry_ ? ixbrl::LoadTavoraSettings(*registry_) : ixbrl::TavoraSettings{};
}

std::string AppHtmlConverter::openHtmlFRS102(const std::string& sFile, const std::string& staggingpath,
                                             const std::string& soutpath, const std::string& sDefcurrency) {
  ixbrl::Tavora conversion(ui_, Settings(), http_);
  return conversion.openHtmlFRS102(sFile, staggingpath, soutpath, sDefcurrency);
}

std::string AppHtmlConverter::openHtml(const std::string& sFile, const std::string& staggingpath,
                                       const std::string& soutpath, const std::string& sDefcurrency) {
  ixbrl::Tavora conversion(ui_, Settings(), http_);
  return conversion.openHtml(sFile, staggingpath, soutpath, sDefcurrency);
}

tagging::HtmlConverterFactory AppHtmlConverters(ixbrl::ConversionUi& ui, const platform::Registry* registry,
                                                ixbrl::HttpPost* http) {
  // `ui` is held by reference and the other two as plain pointers, so all three must outlive the
  // factory and every converter it makes.
  return [&ui, registry, http] {
    return std::make_unique<AppHtmlConverter>(ui, registry, http);
  };
}
