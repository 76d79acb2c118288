// Any bytes as what the master-client server sends: the first byte chooses the list of
// master clients and their dates, taken as a reply to its request, or a master client's
// package, unpacked into a program folder of its own. Each either is read (the package
// written only inside its folder) or refused with the program's error told.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "clientstore/MasterClientFiles.h"
#include "core/Files.h"
#include "platform/Http.h"

namespace {

namespace fs = std::filesystem;

// The server: every request answered with the bytes given.
class Reply : public platform::HttpClient {
 public:
  std::string body;
  platform::HttpAnswer Get(const platform::HttpRequest&) override {
    platform::HttpAnswer answer;
    answer.ok = true;
    answer.status = 200;
    answer.body = body;
    return answer;
  }
  platform::HttpAnswer Post(const platform::HttpRequest& request) override { return Get(request); }
};

const std::string& ProgramFolder() {
  static const std::string folder = [] {
    char name[] = "/tmp/master-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return std::string(name) + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  clientstore::MasterContext ctx;
  ctx.ProgramFolder = ProgramFolder();
  ctx.ClientDataPath = ProgramFolder() + "clients/";
  ctx.MCtype = 2;
  ctx.CurrentMasterClient = "MASTER";
  if (data[0] % 2 == 0) {
    Reply server;
    server.body = bytes;
    ctx.http = &server;
    ctx.settings.MasterClientServer = "https://master.example/";
    clientstore::DownloadMasterFile(ctx, "MCdates.txt", ProgramFolder() + "MCdates.txt");
  } else {
    const std::string package = ProgramFolder() + "MASTER.pkg";
    core::WriteFileAtomically(package, bytes);
    clientstore::UnpackMasterPackage(ctx, package);
    // Nothing is written outside the program folder's own folders.
    for (const auto& entry : fs::directory_iterator(ProgramFolder())) {
      const std::string name = entry.path().filename().string();
      if (name != "MASTER.pkg" && name != "MASTER-T" && name != "MCdates.txt") std::abort();
    }
  }
  return 0;
}
