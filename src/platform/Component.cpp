#include "platform/Component.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<Component> Component::Create(const std::string& libraryPath,
                                             const std::string& progId, ComponentError* error) {
  ComponentError local;
  ComponentError& err = error ? *error : local;
  err = {};
  // Kept loaded once opened: a toolkit may hold on to code of the library (type
  // information, queued calls) after the object is gone.
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    const char* reason = dlerror();
    err = {kErrCannotCreate, "Cannot load " + libraryPath + ": " + (reason ? reason : "")};
    return nullptr;
  }
  auto create = reinterpret_cast<CreateComponentFunction>(dlsym(library, kCreateComponentSymbol));
  if (!create) {
    dlclose(library);
    err = {kErrCannotCreate, libraryPath + " is not a component library."};
    return nullptr;
  }
  ComponentError made;
  std::unique_ptr<ComponentObject> object(create(progId.c_str(), &made));
  if (!object) {
    dlclose(library);
    err = made.number ? made : ComponentError{kErrCannotCreate, "Cannot create " + progId + "."};
    return nullptr;
  }
  return std::unique_ptr<Component>(new Component(library, std::move(object)));
}

Component::~Component() {
  object_.reset();
  if (library_) dlclose(library_);
}

}  // namespace platform
