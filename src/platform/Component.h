#pragma once
// Components: objects living in a plug-in library that a host loads at run time, creates
// by programmatic identifier and calls by the published dispatch identifiers of their
// members, with variant arguments. Nothing thrown inside a plug-in crosses into the
// host: every call answers a value or an error value (number and text).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The argument and result kinds a member may use.
struct Variant {
  enum class Kind { Empty, Text, Integer, Boolean, TextArray };
  Kind kind = Kind::Empty;
  std::string text;
  std::int16_t integer = 0;
  bool boolean = false;
  std::vector<std::string> items;

  static Variant Empty() { return {}; }
  static Variant FromText(std::string value) {
    Variant v;
    v.kind = Kind::Text;
    v.text = std::move(value);
    return v;
  }
  static Variant FromInteger(std::int16_t value) {
    Variant v;
    v.kind = Kind::Integer;
    v.integer = value;
    return v;
  }
  static Variant FromBoolean(bool value) {
    Variant v;
    v.kind = Kind::Boolean;
    v.boolean = value;
    return v;
  }
  static Variant FromTextArray(std::vector<std::string> values) {
    Variant v;
    v.kind = Kind::TextArray;
    v.items = std::move(values);
    return v;
  }
  bool operator==(const Variant&) const = default;
};

// A failed call: number 0 means no error.
struct ComponentError {
  int number = 0;
  std::string text;
};

struct CallResult {
  Variant value;
  ComponentError error;
  bool Ok() const { return error.number == 0; }
};

// Error numbers of the dispatch itself.
enum ComponentErrorNumber : int {
  kErrMemberNotFound = 438,   // no member has this dispatch identifier
  kErrArgumentCount = 450,    // wrong number of arguments
  kErrTypeMismatchArg = 13,   // an argument of the wrong kind
  kErrCannotCreate = 429,     // the library or the object cannot be made
  kErrUnexpected = 440,       // a failure the member did not describe
};

// What a plug-in's object offers. Every member is noexcept: a plug-in catches all its
// failures and answers them as error values.
class ComponentObject {
 public:
  virtual ~ComponentObject() = default;
  virtual CallResult GetProperty(std::int32_t dispatchId) noexcept = 0;
  virtual CallResult SetProperty(std::int32_t dispatchId, const Variant& value) noexcept = 0;
  virtual CallResult Invoke(std::int32_t dispatchId, const std::vector<Variant>& args) noexcept = 0;
  // The object's window, made on the first call as a child of `parent` (both are the
  // toolkit's widgets, passed untyped so that this layer needs no toolkit); null for an
  // object without one or when it cannot be made.
  virtual void* Widget(void* parent) noexcept = 0;
};

// The C entry point every plug-in exports: makes the object of a programmatic
// identifier, or answers null with the reason in `error`. The caller owns the object.
using CreateComponentFunction = ComponentObject* (*)(const char* progId, ComponentError* error);
inline constexpr const char* kCreateComponentSymbol = "TavoraCreateComponent";

// A loaded plug-in and the one object made from it. The object is destroyed before the
// library is let go.
class Component {
 public:
  // Loads the library at `libraryPath` and creates `progId`; null with the reason in
  // `error` when either fails.
  static std::unique_ptr<Component> Create(const std::string& libraryPath, const std::string& progId,
                                           ComponentError* error);
  // Wraps an object made without a library (tests, and objects linked into the host).
  explicit Component(std::unique_ptr<ComponentObject> object) : object_(std::move(object)) {}
  ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  CallResult Get(std::int32_t dispatchId) { return object_->GetProperty(dispatchId); }
  CallResult Set(std::int32_t dispatchId, const Variant& value) {
    return object_->SetProperty(dispatchId, value);
  }
  CallResult Invoke(std::int32_t dispatchId, const std::vector<Variant>& args = {}) {
    return object_->Invoke(dispatchId, args);
  }
  void* Widget(void* parent) { return object_->Widget(parent); }

 private:
  Component(void* library, std::unique_ptr<ComponentObject> object)
      : library_(library), object_(std::move(object)) {}
  void* library_ = nullptr;
  std::unique_ptr<ComponentObject> object_;
};

}  // namespace platform
