// A restart brings back the last run's client: the session file read by the start
// window names the client that the picker proposes, until a client of this run takes
// its place.

#include <gtest/gtest.h>

#include <filesystem>

#include "ShellTestSupport.h"
#include "clientstore/Opening.h"
#include "support/QuietClientHost.h"

namespace shell {
namespace {

using testing::Fixture;
using testing::StartupRig;

class PickerHost : public clientstore::testing::QuietClientHost {
 public:
  clientstore::PickerAnswer ShowClientPicker(const clientstore::PickerRequest& request) override {
    proposals.push_back(request.ClientRef);
    return {"", 27, {}, {}};  // cancelled: back to the start window
  }
  std::vector<std::string> proposals;
};

class NoTrialBalance : public clientstore::TrialBalanceService {
 public:
  void RecomputeTrialBalance(clientstore::ClientState&) override {}
  void RecalcCurrentCalculations(clientstore::ClientState&) override {}
};

class NoDialogs : public clientstore::ClientDialogs {
 public:
  int ShowMessage(const std::string&, int, const std::string&, int) override { return platform::kOk; }
  clientstore::AskTextResult AskText(const std::string&, const std::string&, const std::string&, int) override {
    return {};
  }
  int ChooseFromList(const std::string&, const std::string&, const std::vector<std::string>&, int, int) override {
    return 0;
  }
  void Beep() override {}
};

TEST(SessionRestore, TheSessionFilesClientIsThePickersProposal) {
  StartupRig rig("lastclient");
  std::string base = Fixture("CFG.TVR");
  rig.folder.Put("CFG.TVR", rig.folder.Clients() + base.substr(base.find("\r\n")));
  std::filesystem::create_directories(rig.folder.Clients() + "SMITH01");
  std::filesystem::create_directories(rig.folder.Clients() + "OAKFARM");
  rig.folder.Put("cfgtmp.TVR", Fixture("cfgtmp.TVR"));  // the last run's client: SMITH01
  ASSERT_EQ(rig.Load(), LoadResult::Shown);

  clientstore::ClientState client;
  PickerHost host;
  NoTrialBalance trialBalance;
  NoDialogs dialogs;
  const struct {
    const char* openThisRun;  // the client of this run, if any
    const char* proposed;
  } cases[] = {{"", "SMITH01"}, {"OAKFARM", "OAKFARM"}};
  for (const auto& c : cases) {
    client.ClientRef = c.openThisRun;
    client.OpenRequest = 1;
    host.proposals.clear();
    clientstore::OpenClient(client, rig.state, host, trialBalance, dialogs);
    EXPECT_EQ(host.proposals, std::vector<std::string>{c.proposed}) << c.openThisRun;
  }
}

}  // namespace
}  // namespace shell
