#pragma once
// HTTP GET and POST into memory. Only https addresses are fetched: the server's certificate and
// host name are checked, and no redirect is followed (a redirect answers with its own
// status, which callers treat as "not found"). A login is sent by basic authentication.
// A failure to connect, a time-out or a refused address is no throw: it comes back as
// an answer with `ok` false and a reason, so that callers choose their own message.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  std::string url;
  std::string login;
  std::string password;  // sent, never logged
  int timeoutSeconds = 15;
  std::uint64_t maxBytes = 64ull * 1024 * 1024;  // a longer body is refused
  // CA bundle to trust instead of the system's (tests hand their own here).
  std::string caFile;
  // Called while the request runs, so that the caller can process window events.
  std::function<void()> progress;
  // When above 0, the time-out in milliseconds, in place of timeoutSeconds.
  long timeoutMilliseconds = 0;
  // A POST's request headers (name, value) and body. A header whose name or value
  // could end the header line or start another is refused, nothing sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

enum class HttpFailure { None, Refused, Connection, TimedOut, TooLarge, Certificate, Other };

struct HttpAnswer {
  bool ok = false;          // a complete answer was received (any status)
  long status = 0;          // the HTTP status, 0 when there was none
  std::string body;         // the bytes received
  HttpFailure failure = HttpFailure::None;
  std::string reason;       // a short text for the failure
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpAnswer Get(const HttpRequest& request) = 0;
  // Sends the request's headers and body by POST.
  virtual HttpAnswer Post(const HttpRequest& request) = 0;
};

// Whether an address may be fetched at all: it begins "https://" (any letter case).
bool IsHttpsAddress(const std::string& url);

// The client over libcurl.
class CurlHttpClient : public HttpClient {
 public:
  HttpAnswer Get(const HttpRequest& request) override;
  HttpAnswer Post(const HttpRequest& request) override;
};

// Answers from a script by address, GET and POST alike; records the requests (a POST's
// with its headers and body). An address not scripted gets a connection failure.
class FakeHttpClient : public HttpClient {
 public:
  HttpAnswer Get(const HttpRequest& request) override;
  HttpAnswer Post(const HttpRequest& request) override { return Get(request); }
  void Answer(const std::string& url, long status, std::string body);
  void Fail(const std::string& url, HttpFailure failure);
  std::vector<HttpRequest> requests;

 private:
  struct Scripted {
    std::string url;
    HttpAnswer answer;
  };
  std::vector<Scripted> script_;
};

}  // namespace platform
