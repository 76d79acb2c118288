/*
 * Runs the curl client against a local HTTPS server started from a Python script, and checks what
 * comes back for good answers, other statuses and failures. One server is shared by the whole
 * fixture, while each test has its own client. Two helpers build a valid request, one with a login
 * for Get and one with headers and a body for Post, and the tests then change what they want to
 * see fail. Failures are read from the answer's ok and failure fields. The last two tests need no
 * server: they cover the fake client and the check of an address.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "platform/Http.h"
#include "support/HttpsServer.h"

namespace platform {
namespace {

const std::string kScript = std::string(TAVORA_SOURCE_DIR) + "/tests/fixtures/http/test_server.py";

class HttpTest : public ::testing::Test {
 protected:
  // Called once before the fixture's first test, so what one test puts on the server can still be
  // there for the next.
  static void SetUpTestSuite() { server_ = new testsupport::HttpsServer(kScript); }
  static void TearDownTestSuite() {
    delete server_;
    // Cleared so that no stale pointer is left if the suite is set up again, as when the tests are
    // repeated in one process.
    server_ = nullptr;
  }
  HttpRequest Request(const std::string& name) const {
    HttpRequest r;
    r.url = server_->Base() + name;
    r.login = testsupport::HttpsServer::Login();
    r.password = testsupport::HttpsServer::Password();
    // The certificate is checked against this file; with another authority's file the same request
    // fails with Certificate.
    r.caFile = server_->CaFile();
    r.timeoutSeconds = 5;
    return r;
  }
  static testsupport::HttpsServer* server_;
  CurlHttpClient client_;
};
testsupport::HttpsServer* HttpTest::server_ = nullptr;

TEST_F(HttpTest, ReceivesTheBodyWithItsStatusAndCallsTheProgressHook) {
  // The length is given because the text has a zero byte inside; without it the string would end
  // after "ab".
  server_->Put("four.txt", std::string("ab\0d", 4));
  HttpRequest r = Request("four.txt");
  int calls = 0;
  r.progress = [&] { ++calls; };
  HttpAnswer a = client_.Get(r);
  ASSERT_TRUE(a.ok) << a.reason;
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, std::string("ab\0d", 4));
  EXPECT_GT(calls, 0);
}

TEST_F(HttpTest, StatusesOtherThan200ComeBackAsTheyAre) {
  EXPECT_EQ(client_.Get(Request("missing")).status, 404);
  HttpRequest wrongLogin = Request("four.txt");
  wrongLogin.password = "nope";
  EXPECT_EQ(client_.Get(wrongLogin).status, 401);
  // A redirect is not followed, least of all to plain http.
  HttpAnswer redirect = client_.Get(Request("redirect-http"));
  // The 302 itself is the answer, with an empty body, so a caller never gets content from the
  // address it points to.
  EXPECT_EQ(redirect.status, 302);
  EXPECT_TRUE(redirect.body.empty());
}

TEST_F(HttpTest, RefusesWhatIsNotSafeOrTooLarge) {
  HttpRequest plain = Request("four.txt");
  plain.url = "http://127.0.0.1:1/four.txt";
  HttpAnswer a = client_.Get(plain);
  EXPECT_FALSE(a.ok);
  // Refused, not Connection, shows that the address was turned down for its scheme and not because
  // nothing answered on port 1.
  EXPECT_EQ(a.failure, HttpFailure::Refused);

  HttpRequest untrusted = Request("four.txt");
  untrusted.caFile = server_->OtherCaFile();
  a = client_.Get(untrusted);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.failure, HttpFailure::Certificate);

  server_->Put("big.bin", std::string(5000, 'x'));
  HttpRequest big = Request("big.bin");
  // One byte less than the 5000 the server holds. The answer then carries no body at all, not the
  // part that fitted.
  big.maxBytes = 4999;
  a = client_.Get(big);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.failure, HttpFailure::TooLarge);
  EXPECT_TRUE(a.body.empty());
}

TEST_F(HttpTest, NoServerAndNoAnswerAreFailuresNotThrows) {
  HttpRequest none = Request("x");
  none.url = "https://127.0.0.1:1/x";
  EXPECT_EQ(client_.Get(none).failure, HttpFailure::Connection);

  HttpRequest hang = Request("hang");
  hang.timeoutSeconds = 1;
  auto start = std::chrono::steady_clock::now();
  HttpAnswer a = client_.Get(hang);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.failure, HttpFailure::TimedOut);
  // Request() allows 5 seconds, so ending sooner shows that the 1 second set here was the limit
  // used.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Unlike Request(), this sets no login and gives its time-out in milliseconds.
HttpRequest PostRequest(const testsupport::HttpsServer& server, const std::string& name) {
  HttpRequest r;
  r.url = server.Base() + name;
  r.caFile = server.CaFile();
  r.timeoutMilliseconds = 5000;
  r.headers = {{"Content-Type", "text/xml"}, {"SOAPAction", "urn:x/GetBuildNumbers"}};
  // Nine bytes: 3 for the opening tag, a zero byte, 0xE9 and 4 for the closing tag. The zero and
  // the lone 0xE9, which is not valid UTF-8, show whether the body travels as raw bytes.
  r.body = std::string("<a>\0\xE9</a>", 9);
  return r;
}

TEST_F(HttpTest, PostSendsHeadersAndBodyAndGetsTheReply) {
  HttpAnswer a = client_.Post(PostRequest(*server_, "echo"));
  ASSERT_TRUE(a.ok) << a.reason;
  EXPECT_EQ(a.status, 200);
  // The echo is the two headers, an empty line and the body, so one comparison covers all that was
  // sent.
  EXPECT_EQ(a.body, "Content-Type: text/xml\nSOAPAction: urn:x/GetBuildNumbers\n\n" + std::string("<a>\0\xE9</a>", 9));
  EXPECT_EQ(client_.Post(PostRequest(*server_, "elsewhere")).status, 404);
  EXPECT_EQ(client_.Post(PostRequest(*server_, "redirect-http")).status, 302);
}

// Each case starts from a fresh valid request and changes one thing, so the failure can only come
// from that change.
TEST_F(HttpTest, PostRefusesUnsafeRequestsAndTimesOut) {
  struct Case {
    const char* name;
    std::function<void(HttpRequest&)> change;
    HttpFailure failure;
  };
  const std::vector<Case> cases = {
      {"plain http", [](HttpRequest& r) { r.url = "http://127.0.0.1:1/echo"; }, HttpFailure::Refused},
      {"a line break in a value", [](HttpRequest& r) { r.headers[1].second = "a\r\nX-Other: b"; },
       HttpFailure::Refused},
      {"a colon in a name", [](HttpRequest& r) { r.headers[0].first = "X:Y"; }, HttpFailure::Refused},
      {"an empty name", [](HttpRequest& r) { r.headers[0].first.clear(); }, HttpFailure::Refused},
      {"an untrusted certificate", [&](HttpRequest& r) { r.caFile = server_->OtherCaFile(); },
       HttpFailure::Certificate},
      {"no server", [](HttpRequest& r) { r.url = "https://127.0.0.1:1/echo"; }, HttpFailure::Connection},
      {"no answer", [&](HttpRequest& r) { r.url = server_->Base() + "hang"; r.timeoutMilliseconds = 700; },
       HttpFailure::TimedOut},
  };
  for (const Case& c : cases) {
    HttpRequest r = PostRequest(*server_, "echo");
    c.change(r);
    const auto start = std::chrono::steady_clock::now();
    HttpAnswer a = client_.Post(r);
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.failure, c.failure) << c.name << ": " << a.reason;
    // Below the 5000 ms that PostRequest sets, so the "no answer" case passes only if its own 700
    // ms was applied.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.name;
  }
}

TEST(FakeHttp, PostIsScriptedAndRecordedLikeGet) {
  FakeHttpClient fake;
  fake.Answer("https://h/post", 200, "reply");
  HttpRequest r;
  r.url = "https://h/post";
  r.headers = {{"A", "b"}};
  r.body = "payload";
  EXPECT_EQ(fake.Post(r).body, "reply");
  ASSERT_EQ(fake.requests.size(), 1u);
  EXPECT_EQ(fake.requests[0].body, "payload");
  // An address with no scripted answer fails as if no server were there.
  r.url = "https://h/other";
  EXPECT_EQ(fake.Post(r).failure, HttpFailure::Connection);
}

TEST(HttpAddress, OnlyHttpsCounts) {
  EXPECT_TRUE(IsHttpsAddress("https://h/"));
  EXPECT_TRUE(IsHttpsAddress("HTTPS://h/"));
  EXPECT_FALSE(IsHttpsAddress("http://h/"));
  EXPECT_FALSE(IsHttpsAddress("https://"));
  EXPECT_FALSE(IsHttpsAddress(""));
}

}  // namespace
}  // namespace platform
