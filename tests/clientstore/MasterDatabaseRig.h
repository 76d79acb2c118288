#pragma once
// A hand-made master client for the Database comparison: entries 1 to 10 (3 with
// another title) and entries the client's Database cannot hold, against a client with
// entries 1 to 8 in row store 14.
#include <filesystem>
#include <fstream>

#include "../listwin/ListTestSupport.h"
#include "ScreenFakes.h"
#include "TestFolder.h"
#include "clientstore/DatabaseFile.h"
#include "clientstore/DatabaseScreen.h"
#include "clientstore/MasterDatabaseChecks.h"

namespace clientstore::testing {

inline std::string Entry(int n, const std::string& title, const std::string& text) {
  const std::string number = " " + std::to_string(n) + " ";
  return number + "\r\n" + title + "\r\n" + number + "\r\n" + number + "\r\n" + text + "\r\n";
}

struct Rig : listwin::testing::ListFixture {
  TempFolder temp;
  ClientState client;
  ScriptedPrompts prompts;
  RecordingLinks links;
  MasterDBChks checks{ctx, client, prompts, links};

  Rig() {
    program.settings.ClientDataPath = temp.Path();
    client.ClientRef = "ACME";
    std::filesystem::create_directory(temp.File("MAST"));
    // Two years; the current one is the second, 31/03/25.
    std::ofstream(temp.File("MAST/L1CTL"), std::ios::binary)
        << "Master Ltd\r\n 2 \r\n 2 \r\n310324\r\n 0 \r\n310325\r\n 0 \r\n";
    std::string master;
    for (int n = 1; n <= 10; ++n) master += Entry(n, n == 3 ? "Other 3" : "Title " + std::to_string(n), "M" + std::to_string(n));
    master += Entry(0, "Zero", "z") + Entry(-1, "Negative", "n") + Entry(200, "Beyond", "b");
    std::ofstream(temp.File("MAST/250331D"), std::ios::binary) << master;
    ClientDatabase own;
    own.Rows.resize(9);
    own.DatabaseRowCount = 8;
    for (int n = 1; n <= 8; ++n) own.Rows[static_cast<size_t>(n)] = {"Title " + std::to_string(n), "C" + std::to_string(n)};
    LoadDatabaseStore(ctx, own);
  }
};

}  // namespace clientstore::testing
