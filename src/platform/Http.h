#pragma once
// HTTP GET into memory. Only https addresses are fetched: the server's certificate and
// host name are checked, and no redirect is followed (a redirect answers with its own
// status, which callers treat as "not found"). A login is sent by basic authentication.
// A failure to connect, a time-out or a refused address is no throw: it comes back as
// an answer with `ok` false and a reason, so that callers choose their own message.

#include <cstdint>
#include <functional>
#include <string>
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
};

// Whether an address may be fetched at all: it begins "https://" (any letter case).
bool IsHttpsAddress(const std::string& url);

// The client over libcurl.
class CurlHttpClient : public HttpClient {
 public:
  HttpAnswer Get(const HttpRequest& request) override;
};

// Answers from a script by address; records the requests. An address not scripted
// gets a connection failure.
class FakeHttpClient : public HttpClient {
 public:
  HttpAnswer Get(const HttpRequest& request) override;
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
