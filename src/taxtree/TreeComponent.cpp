/*
 * Puts an exception barrier between the tree control and its host. Each property access and method
 * call runs as a lambda inside Guard, which returns either the value or an error number with its
 * text. The constructor settles the members first, then the control that refers to them, and
 * leaves the layout recorded.
 */
#include "taxtree/TreeComponent.h"

#include <exception>

#include "core/Error.h"
#include "taxtree/ControlMembers.h"

namespace taxtree {

platform::CallResult TreeComponent::Guard(const std::function<platform::Variant()>& call) noexcept {
  platform::CallResult result;
  try {
    result.value = call();
  } catch (const core::AppError& e) {
    result.error = {e.number(), e.text()};
  } catch (const std::exception& e) {
    result.error = {platform::kErrUnexpected, e.what()};
  } catch (...) {
    result.error = {platform::kErrUnexpected, "The control failed without a description."};
  }
  // A failed call hands back an empty value beside its error.
  if (!result.Ok()) result.value = {};
  return result;
}

TreeComponent::TreeComponent(platform::MessageBox& messages, std::unique_ptr<TreeControlMembers> members,
                             const TreeVariant& variant)
    : members_(members ? std::move(members) : std::make_unique<ControlMembers>()),
      control_(messages, *members_, variant) {
  // The default members work on the control itself, which exists only now; members of another type
  // supplied by the caller are not attached.
  if (auto* own = dynamic_cast<ControlMembers*>(members_.get())) own->Attach(control_);
  // Runs outside Guard, so a failure here leaves the constructor as an exception.
  control_.UserControl_Initialize();
}

platform::CallResult TreeComponent::GetProperty(std::int32_t dispatchId) noexcept {
  return Guard([&] { return control_.GetProperty(dispatchId); });
}

platform::CallResult TreeComponent::SetProperty(std::int32_t dispatchId, const platform::Variant& value) noexcept {
  return Guard([&] {
    control_.SetProperty(dispatchId, value);
    return platform::Variant{};
  });
}

platform::CallResult TreeComponent::Invoke(std::int32_t dispatchId,
                                           const std::vector<platform::Variant>& args) noexcept {
  return Guard([&] { return control_.Invoke(dispatchId, args); });
}

}  // namespace taxtree
