#pragma once
// The tree windows without a display: a scripted window, a recording way back to the
// Tag detail window, and controls that are recording fakes answering by member id.

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "TaggingTestSupport.h"
#include "clientstore/ClientSettingsFile.h"
#include "platform/FakeComponent.h"
#include "tagging/TreeWindow.h"

namespace tagging::testing {

// Activation follows showing, as on the desktop.
class ScriptedTreeDisplay : public TreeWindowDisplay {
 public:
  explicit ScriptedTreeDisplay(TreeWindow& window) : window_(window) {}
  void SetCaption(const std::string& text) override { caption = text; }
  void Place(const TwipsRect& rect) override { placed = rect; }
  void SetSaveEnabled(bool enabled) override { saveEnabled = enabled; }
  void ShowInFront() override {
    ++shown;
    window_.Activate();
  }
  void Message(const std::string& prompt, const std::string& title, MessageIcon icon) override {
    messages.push_back({prompt, title, icon});
  }
  void Close() override { ++closes; }

  struct Shown {
    std::string prompt, title;
    MessageIcon icon;
  };
  std::string caption;
  TwipsRect placed;
  bool saveEnabled = false;
  int shown = 0, closes = 0;
  std::vector<Shown> messages;

 private:
  TreeWindow& window_;
};

// TagFrmRtn as the Tag detail window has it: nothing while LastKey is 27, else the
// parts joined into the stored tag.
struct RecordingTagReturn : TagReturn {
  explicit RecordingTagReturn(TagState& state) : tags(state) {}
  void TagFrmRtn() override {
    ++calls;
    if (fail) throw core::AppError(fail, "The cell could not be stored.");
    if (tags.LastKey != 27) stored.push_back(JoinTagParts(tags.NewTagParts));
  }
  TagState& tags;
  int calls = 0;
  int fail = 0;  // an error number to fail with
  std::vector<std::string> stored;
};

// Makes fake controls (for every window, the older ones included) and scripted windows;
// `refuse` makes control creation fail.
class FakeTreeFactory : public TreeWindowFactory {
 public:
  std::unique_ptr<platform::Component> CreateControl(const TreeWindowSpec& spec) override {
    if (refuse) throw core::AppError(platform::kErrCannotCreate, "no control");
    auto object = std::make_unique<platform::FakeComponentObject>();
    auto& slot = controls[static_cast<size_t>(spec.kind)];
    slot = object.get();
    object->answers = answers;
    ++made;
    return std::make_unique<platform::Component>(std::move(object));
  }
  std::unique_ptr<TreeWindowDisplay> CreateDisplay(TreeWindow& window, std::function<void()> unload) override {
    auto display = std::make_unique<ScriptedTreeDisplay>(window);
    displays[static_cast<size_t>(window.Spec().kind)] = display.get();
    unloads[static_cast<size_t>(window.Spec().kind)] = std::move(unload);
    return display;
  }
  // Every tree file is there unless named in `missing`.
  bool FileExists(const std::string& path) override { return !missing.count(path); }
  std::set<std::string> missing;
  bool refuse = false;
  int made = 0;
  std::map<std::int32_t, platform::CallResult> answers;  // given to every control made
  std::array<platform::FakeComponentObject*, 4> controls{};
  std::array<ScriptedTreeDisplay*, 4> displays{};
  std::array<std::function<void()>, 4> unloads;
};

struct TreeRig {
  TreeRig() {
    f.list.program.ProgramFolder = "/opt/tavora/";
    settings.CurrencyCode = "GBP";
    settings.Taxonomy = "uk-gaap";
  }
  TagFixture f;
  clientstore::ClientSettings settings;
  RecordingTagReturn back{f.tags};
  std::string cellText;  // the captured cell's display text
  FakeTreeFactory factory;
  TreeWindows windows{{f.tags, settings, back, [this] { return cellText; }}, factory};

  TreeWindow& Open(TreeWindowKind kind) {
    windows.Show(kind);
    return *windows.Loaded(kind);
  }
  platform::FakeComponentObject& Control(TreeWindowKind kind) { return *factory.controls[static_cast<size_t>(kind)]; }
  ScriptedTreeDisplay& Display(TreeWindowKind kind) { return *factory.displays[static_cast<size_t>(kind)]; }
};

// A call as text: "get 40030001", "set 40030007(T)", "call 6003002D('a\b',0)".
inline std::string CallText(const platform::FakeComponentObject::Call& call) {
  using Kind = platform::FakeComponentObject::Call::Kind;
  char id[16];
  std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(call.dispatchId));
  std::string text = (call.kind == Kind::Get ? "get " : call.kind == Kind::Set ? "set " : "call ") + std::string(id);
  if (call.args.empty()) return text;
  text += "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    const platform::Variant& v = call.args[i];
    if (i) text += ",";
    switch (v.kind) {
      case platform::Variant::Kind::Text: text += "'" + v.text + "'"; break;
      case platform::Variant::Kind::Integer: text += std::to_string(v.integer); break;
      case platform::Variant::Kind::Boolean: text += v.boolean ? "T" : "F"; break;
      default: text += "?";
    }
  }
  return text + ")";
}

inline std::vector<std::string> CallTexts(const platform::FakeComponentObject& control, size_t from = 0) {
  std::vector<std::string> texts;
  for (size_t i = from; i < control.calls.size(); ++i) texts.push_back(CallText(control.calls[i]));
  return texts;
}

}  // namespace tagging::testing
