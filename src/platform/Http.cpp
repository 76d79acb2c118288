/*
 * Sends https requests through libcurl and reports each outcome, failures included, as an
 * HttpAnswer. Get and Post of the curl client both run Perform, which checks the request, sets up
 * a fresh handle, blocks until the transfer ends and sorts the result. During the transfer curl
 * calls WriteBody and Progress, which share one Transfer. The fake client uses no network: it
 * looks the address up in its script and applies the same size limit.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "core/Ascii.h"

namespace platform {
namespace {

// Lives on Perform's stack and borrows the request, so both must last until curl_easy_perform
// returns.
struct Transfer {
  const HttpRequest* request;
  std::string body;
  bool tooLarge = false;
};

// The limit is inclusive: with maxBytes 10 and 6 held, 4 more bytes are kept but 5 stop the
// transfer. Curl reports the short count as a write error, so tooLarge records the real cause.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->request->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // stops the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (transfer->request->progress) transfer->request->progress();
  // Any other value but curl's own continue code would abort the transfer.
  return 0;
}

// Curl's global setup must come before the first handle; call_once makes threads that start
// together wait for it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return HttpFailure::Connection;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
      return HttpFailure::Certificate;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpFailure::Refused;
    default:
      return HttpFailure::Other;
  }
}

// A header name is a token; neither part may hold a line break or a NUL, which would
// end the header line and let the rest be read as another header.
bool IsSafeHeader(const std::pair<std::string, std::string>& header) {
  const auto& [name, value] = header;
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c <= ' ' || c >= 0x7F || c == ':') return false;
  // The length 3 keeps the NUL in the set; without it the string would end before the NUL.
  return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

HttpAnswer Refusal(const std::string& reason) {
  HttpAnswer answer;
  answer.failure = HttpFailure::Refused;
  answer.reason = reason;
  return answer;
}

HttpAnswer Perform(const HttpRequest& request, bool post) {
  if (!IsHttpsAddress(request.url)) return Refusal("Only https addresses are fetched");
  // Only a POST sends the caller's headers, so only a POST checks them.
  if (post && !std::all_of(request.headers.begin(), request.headers.end(), IsSafeHeader))
    return Refusal("A request header holds a line break or is not a header name");
  HttpAnswer answer;
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    answer.failure = HttpFailure::Other;
    answer.reason = "The HTTP library could not start";
    return answer;
  }
  Transfer transfer{&request, {}, false};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // https only, also for anything the server might point to.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // A redirect is not followed; it comes back as an ordinary answer with its 3xx status.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name; VERIFYPEER alone checks only who
  // issued it.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
  if (!request.login.empty() || !request.password.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.login.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
  }
  // Milliseconds take precedence when given. Seconds are raised to at least 1, because curl reads
  // 0 as no limit.
  if (request.timeoutMilliseconds > 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMilliseconds);
  else
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(std::max(1, request.timeoutSeconds)));
  // Keeps curl from using signals for timeouts, which would be unsuitable in a program with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // This stops a transfer whose announced length is too large; WriteBody covers answers that
  // announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Curl calls the progress function only when this is switched off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_slist* headers = nullptr;
  if (post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Curl keeps the pointer without copying, so the body must stay unchanged during the transfer.
    // The explicit size lets it contain NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    for (const auto& [name, value] : request.headers)
      headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // The whole body goes at once, without waiting for the server's leave to send it.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  }

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // The status must be read before the cleanup frees the handle, and the header list may be freed
  // only after the transfer.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);

  // Tested before the general failure, since a stop by WriteBody would otherwise be reported as
  // Other.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    answer.failure = HttpFailure::TooLarge;
    answer.reason = "The answer is larger than allowed";
    return answer;
  }
  if (code != CURLE_OK) {
    answer.failure = FailureOf(code);
    answer.reason = errorText[0] != 0 ? errorText : curl_easy_strerror(code);
    return answer;
  }
  // Means that an answer arrived, not that the server agreed: a 404 is ok with status 404.
  answer.ok = true;
  answer.status = status;
  answer.body = std::move(transfer.body);
  return answer;
}

}  // namespace

bool IsHttpsAddress(const std::string& url) {
  static const std::string kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  return std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                    [](char a, char b) { return a == core::AsciiLower(b); });
}

HttpAnswer CurlHttpClient::Get(const HttpRequest& request) { return Perform(request, false); }

HttpAnswer CurlHttpClient::Post(const HttpRequest& request) { return Perform(request, true); }

// Every request is recorded, even one without a script, which gets a Connection failure. A
// scripted answer stays in place and serves repeated requests.
HttpAnswer FakeHttpClient::Get(const HttpRequest& request) {
  requests.push_back(request);
  if (request.progress) request.progress();
  for (const Scripted& s : script_) {
    if (s.url != request.url) continue;
    HttpAnswer answer = s.answer;
    if (answer.ok && answer.body.size() > request.maxBytes) {
      answer = HttpAnswer{};
      answer.failure = HttpFailure::TooLarge;
      answer.reason = "The answer is larger than allowed";
    }
    return answer;
  }
  HttpAnswer none;
  none.failure = HttpFailure::Connection;
  none.reason = "No answer";
  return none;
}

void FakeHttpClient::Answer(const std::string& url, long status, std::string body) {
  HttpAnswer answer;
  answer.ok = true;
  answer.status = status;
  answer.body = std::move(body);
  // Drops the earlier entry for the address, whether answer or failure, since Get returns the
  // first match.
  script_.erase(std::remove_if(script_.begin(), script_.end(), [&](const Scripted& s) { return s.url == url; }),
                script_.end());
  script_.push_back({url, std::move(answer)});
}

void FakeHttpClient::Fail(const std::string& url, HttpFailure failure) {
  HttpAnswer answer;
  answer.failure = failure;
  answer.reason = "Scripted failure";
  script_.erase(std::remove_if(script_.begin(), script_.end(), [&](const Scripted& s) { return s.url == url; }),
                script_.end());
  script_.push_back({url, std::move(answer)});
}

}  // namespace platform
