#pragma once
// A backup or restore run's window layer answered from a script: pickers and questions
// answered from queues, every message recorded.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "clientstore/BackupRestore.h"

namespace clientstore::testing {

// Pickers and questions answered from queues; every message recorded.
class ScriptedUi : public BackupRestoreUi {
 public:
  PickerAnswer PickClient(const PickerRequest& request) override {
    requests.push_back(request);
    if (clients.empty()) return {"", 27, {}, {}};
    PickerAnswer a{clients.front(), 0, {}, {}};
    clients.pop_front();
    return a;
  }
  DataPathModel::Answer PickFolder(const std::string& start, const std::string& label, const std::string&,
                                   int help) override {
    log.push_back("folder " + label + " " + start + " " + std::to_string(help));
    if (folders.empty()) return {"", 27};
    DataPathModel::Answer a{folders.front(), 0};
    folders.pop_front();
    return a;
  }
  int ShowMessage(const std::string& prompt, int buttons, const std::string& title, int help) override {
    log.push_back(title + ": " + prompt.substr(0, prompt.find('\r')) + " (" + std::to_string(help) + ")");
    prompts.push_back(prompt);
    if (onError && title.find(" Error") != std::string::npos) onError();
    if (buttons != 4) return 1;
    if (confirms.empty()) return 6;
    int a = confirms.front();
    confirms.pop_front();
    return a;
  }
  void SystemBox(const std::string& prompt, const std::string& title) override {
    log.push_back("box " + title + ": " + prompt);
  }
  int AskOlderFile(const std::string& caption, const std::string& source, const std::string&) override {
    log.push_back("older " + caption + " " + source.substr(source.rfind('/') + 1, source.find('\r') - source.rfind('/') - 1));
    if (older.empty()) return kSkipFile;
    int a = older.front();
    older.pop_front();
    return a;
  }
  void ShowProgress(const std::string& text) override { log.push_back("progress " + text); }
  void UpdateProgress(double fraction) override { last = fraction; }
  void EndProgress() override {}
  void BusyOn() override {}
  void BusyOff() override {}
  void SaveBackupPath(const std::string& path) override { log.push_back("saved " + path); }
  void OnError(std::function<void()> f) { onError = std::move(f); }

  std::deque<std::string> clients, folders;
  std::deque<int> confirms, older;
  std::vector<PickerRequest> requests;
  std::vector<std::string> log;
  std::vector<std::string> prompts;  // every message's whole text
  double last = 0;
  std::function<void()> onError;
};

// A file-by-file restore into the client data path `dataPath` from the backup folder
// `chosen` under `backupPath`, the folder step answered with it; every line it showed.
inline std::vector<std::string> RestoreFrom(const std::string& dataPath, const std::string& backupPath,
                                            const std::string& chosen, FolderOps& ops,
                                            std::vector<std::string>* prompts = nullptr) {
  ScriptedUi ui;
  ui.folders = {chosen};
  BackupRestoreRun run{true, dataPath, backupPath, "", 0};
  RunBackupRestore(run, ui, ops);
  if (prompts != nullptr) *prompts = ui.prompts;
  return ui.log;
}

}  // namespace clientstore::testing
