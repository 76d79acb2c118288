#pragma once
// The one web request the library makes: a synchronous POST with request headers,
// answered with the reply text. The program hands in the platform's HTTP client; tests
// hand in FakeHttpPost.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace ixbrl {

struct HttpReply {
  bool ok = false;       // false: no connection, a time-out or a transport failure
  int status = 0;        // the HTTP status when a reply came
  std::string body;
};

class HttpPost {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  virtual ~HttpPost() = default;
  virtual HttpReply Post(const std::string& url, const Headers& headers, const std::string& body,
                         std::chrono::milliseconds timeout) = 0;
};

// Records each request and answers with a set reply.
class FakeHttpPost : public HttpPost {
 public:
  struct Request {
    std::string url;
    Headers headers;
    std::string body;
    std::chrono::milliseconds timeout{0};
  };
  HttpReply Post(const std::string& url, const Headers& headers, const std::string& body,
                 std::chrono::milliseconds timeout) override {
    requests.push_back({url, headers, body, timeout});
    return reply;
  }
  HttpReply reply;
  std::vector<Request> requests;
};

}  // namespace ixbrl
