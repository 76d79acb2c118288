#include <gtest/gtest.h>

#include <chrono>

#include "platform/Http.h"
#include "support/HttpsServer.h"

namespace platform {
namespace {

const std::string kScript = std::string(TAVORA_SOURCE_DIR) + "/tests/fixtures/http/test_server.py";

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new testsupport::HttpsServer(kScript); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  HttpRequest Request(const std::string& name) const {
    HttpRequest r;
    r.url = server_->Base() + name;
    r.login = testsupport::HttpsServer::Login();
    r.password = testsupport::HttpsServer::Password();
    r.caFile = server_->CaFile();
    r.timeoutSeconds = 5;
    return r;
  }
  static testsupport::HttpsServer* server_;
  CurlHttpClient client_;
};
testsupport::HttpsServer* HttpTest::server_ = nullptr;

TEST_F(HttpTest, ReceivesTheBodyWithItsStatusAndCallsTheProgressHook) {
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
  EXPECT_EQ(redirect.status, 302);
  EXPECT_TRUE(redirect.body.empty());
}

TEST_F(HttpTest, RefusesWhatIsNotSafeOrTooLarge) {
  HttpRequest plain = Request("four.txt");
  plain.url = "http://127.0.0.1:1/four.txt";
  HttpAnswer a = client_.Get(plain);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.failure, HttpFailure::Refused);

  HttpRequest untrusted = Request("four.txt");
  untrusted.caFile = server_->OtherCaFile();
  a = client_.Get(untrusted);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.failure, HttpFailure::Certificate);

  server_->Put("big.bin", std::string(5000, 'x'));
  HttpRequest big = Request("big.bin");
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
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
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
