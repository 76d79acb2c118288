// The plug-in library of a tree control: its one C entry point makes the control for
// its programmatic identifier. Built once for each control, the variant chosen at
// build time: "ArbolexFRS102.TreeControlFRS102" by default,
// "ArbolexFRS102DPL.TreeControlFRS102DPL" with TAVORA_TREE_VARIANT=DplVariant, and the
// older controls "Arbolex.TreeControl" (UkGaapVariant) and "ArbolexDPL.TreeControl"
// (OlderDplVariant).

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/qt/QtPlatform.h"
#include "taxtree/TreeComponent.h"
#include "taxtree/forms/TreeControlForm.h"

#ifndef TAVORA_TREE_VARIANT
#define TAVORA_TREE_VARIANT Frs102Variant
#endif

namespace {

const taxtree::TreeVariant& PluginVariant() { return taxtree::TAVORA_TREE_VARIANT(); }

// Message boxes go to the screen when the host has a window system, else to the error
// stream, so that a host without windows is never blocked by one.
class PluginMessageBox : public platform::MessageBox {
 public:
  int Show(const std::string& prompt, int buttonSet, const std::string& title) override {
    if (qApp && QApplication::platformName() != "offscreen") return screen_.Show(prompt, buttonSet, title);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), prompt.c_str());
    return platform::ButtonAnswers(buttonSet).front();
  }

 private:
  platform::QtMessageBox screen_;
};

class TreeControlPlugin : public taxtree::TreeComponent {
 public:
  TreeControlPlugin() : taxtree::TreeComponent(messages_, nullptr, PluginVariant()) {}
  ~TreeControlPlugin() override { delete form_.data(); }

  platform::CallResult SetProperty(std::int32_t id, const platform::Variant& value) noexcept override {
    return Mirrored(taxtree::TreeComponent::SetProperty(id, value));
  }
  platform::CallResult Invoke(std::int32_t id, const std::vector<platform::Variant>& args) noexcept override {
    return Mirrored(taxtree::TreeComponent::Invoke(id, args));
  }
  void* Widget(void* parent) noexcept override {
    if (!form_) {
      auto made = Guard([&] {
        form_ = new taxtree::TreeControlForm(Control(), static_cast<QWidget*>(parent));
        form_->Refresh();
        return platform::Variant{};
      });
      if (!made.Ok()) return nullptr;
    }
    return form_.data();
  }

 private:
  platform::CallResult Mirrored(platform::CallResult result) noexcept {
    if (form_) Guard([&] {
        form_->Refresh();
        return platform::Variant{};
      });
    return result;
  }

  PluginMessageBox messages_;  // made before the base uses it
  QPointer<taxtree::TreeControlForm> form_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) platform::ComponentObject* TavoraCreateComponent(
    const char* progId, platform::ComponentError* error) noexcept {
  try {
    if (progId && std::strcmp(progId, PluginVariant().progId) == 0) return new TreeControlPlugin();
    if (error) *error = {platform::kErrCannotCreate, std::string("No component is named ") + (progId ? progId : "") + "."};
  } catch (const std::exception& e) {
    if (error) *error = {platform::kErrCannotCreate, e.what()};
  } catch (...) {
    if (error) *error = {platform::kErrCannotCreate, "The component could not be made."};
  }
  return nullptr;
}
