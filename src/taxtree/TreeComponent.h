#pragma once
// The tree control as a component object: every call is answered, a failure as an
// error value, so nothing thrown by the control reaches the host.

#include <functional>
#include <memory>

#include "platform/Component.h"
#include "taxtree/TreeControl.h"

namespace taxtree {

class TreeComponent : public platform::ComponentObject {
 public:
  // The members of the panel, dimension and reference parts default to the control's
  // own (ControlMembers); `variant` chooses the control.
  explicit TreeComponent(platform::MessageBox& messages,
                         std::unique_ptr<TreeControlMembers> members = nullptr,
                         const TreeVariant& variant = Frs102Variant());
  platform::CallResult GetProperty(std::int32_t dispatchId) noexcept override;
  platform::CallResult SetProperty(std::int32_t dispatchId, const platform::Variant& value) noexcept override;
  platform::CallResult Invoke(std::int32_t dispatchId, const std::vector<platform::Variant>& args) noexcept override;
  void* Widget(void*) noexcept override { return nullptr; }

  TreeControlFRS102& Control() { return control_; }

 protected:
  // Runs `call`, turning whatever it throws into an error value.
  static platform::CallResult Guard(const std::function<platform::Variant()>& call) noexcept;

 private:
  std::unique_ptr<TreeControlMembers> members_;
  TreeControlFRS102 control_;
};

}  // namespace taxtree
