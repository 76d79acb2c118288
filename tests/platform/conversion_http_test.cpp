// The conversion library's web request carried by the platform's HTTP client, with the
// library's settings read from the registry.
#include <gtest/gtest.h>

#include "AppHtmlConverter.h"
#include "ixbrl/Tavora.h"
#include "ixbrl/Utilities.h"
#include "platform/Http.h"
#include "platform/Registry.h"

namespace {

// Both ends are checked: the scripted answer must come out as the reply, and the arguments must
// arrive in the request the fake client recorded.
TEST(PlatformHttpPost, CarriesTheRequestAndTheReply) {
  platform::FakeHttpClient client;
  client.Answer("https://build.invalid/s", 500, "fault");
  PlatformHttpPost post(client);
  ixbrl::HttpReply reply =
      post.Post("https://build.invalid/s", {{"Content-Type", "text/xml"}, {"SOAPAction", "a/b"}}, "<x/>",
                std::chrono::milliseconds(2500));
  // A status of 500 still gives ok: it says that an answer arrived, so a caller has to look at the
  // status as well.
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.status, 500);
  EXPECT_EQ(reply.body, "fault");
  ASSERT_EQ(client.requests.size(), 1u);
  // Refers into the client's own list, which the later posts add to, so it is read before they
  // run.
  const platform::HttpRequest& sent = client.requests[0];
  EXPECT_EQ(sent.headers, (ixbrl::HttpPost::Headers{{"Content-Type", "text/xml"}, {"SOAPAction", "a/b"}}));
  EXPECT_EQ(sent.body, "<x/>");
  EXPECT_EQ(sent.timeoutMilliseconds, 2500);
  EXPECT_TRUE(sent.login.empty());

  // No time-out at all is never asked of the transfer.
  post.Post("https://build.invalid/s", {}, "", std::chrono::milliseconds(0));
  // Zero is raised to 1, because libcurl takes a time-out of 0 as no limit.
  EXPECT_EQ(client.requests.back().timeoutMilliseconds, 1);
  EXPECT_FALSE(post.Post("https://elsewhere.invalid/", {}, "", std::chrono::seconds(1)).ok);
}

TEST(PlatformHttpPost, TheLibraryAsksTheBuildNumberWithTheRegistrySettings) {
  platform::MemoryRegistry registry;
  registry.Set(ixbrl::kSettingsApp, ixbrl::kSettingsSection, ixbrl::kBuildAddressKey, "https://build.invalid/s");
  registry.Set(ixbrl::kSettingsApp, ixbrl::kSettingsSection, ixbrl::kBuildNamespaceKey, "urn:b");
  platform::FakeHttpClient client;
  client.Answer("https://build.invalid/s", 200,
                "<Envelope><Body><GetBuildNumbersResponse><GetBuildNumbersResult>RV^TAX|7^98"
                "</GetBuildNumbersResult></GetBuildNumbersResponse></Body></Envelope>");
  PlatformHttpPost post(client);
  ixbrl::ScriptedConversionUi ui;
  // The settings are loaded here, so the registry has to be filled first. The post is passed by
  // address and is declared earlier, so it outlives the object using it.
  ixbrl::Tavora tavora(ui, ixbrl::LoadTavoraSettings(registry), &post);
  EXPECT_FLOAT_EQ(tavora.GetBuildNumber("TAX"), 98);
  ASSERT_EQ(client.requests.size(), 1u);
  // The second header joins the namespace from the registry and the method: "urn:b" + "/" +
  // "GetBuildNumbers".
  EXPECT_EQ(client.requests[0].headers.at(1).second, "urn:b/GetBuildNumbers");
}

}  // namespace
