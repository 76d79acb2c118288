#pragma once
// A component object for tests of a host: it records every call and answers from a
// script of results keyed by dispatch identifier (an empty value when none is given).

#include <map>
#include <vector>

#include "platform/Component.h"

namespace platform {

class FakeComponentObject : public ComponentObject {
 public:
  struct Call {
    enum class Kind { Get, Set, Invoke } kind;
    std::int32_t dispatchId;
    std::vector<Variant> args;
  };
  CallResult GetProperty(std::int32_t id) noexcept override {
    calls.push_back({Call::Kind::Get, id, {}});
    return Answer(id);
  }
  CallResult SetProperty(std::int32_t id, const Variant& value) noexcept override {
    calls.push_back({Call::Kind::Set, id, {value}});
    return Answer(id);
  }
  CallResult Invoke(std::int32_t id, const std::vector<Variant>& args) noexcept override {
    calls.push_back({Call::Kind::Invoke, id, args});
    return Answer(id);
  }
  void* Widget(void*) noexcept override { return nullptr; }

  std::map<std::int32_t, CallResult> answers;
  std::vector<Call> calls;

 private:
  CallResult Answer(std::int32_t id) const {
    auto found = answers.find(id);
    return found == answers.end() ? CallResult{} : found->second;
  }
};

}  // namespace platform
