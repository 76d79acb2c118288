#pragma once
// Sets the C library's locale (every category) for one test, as a desktop in that
// locale sets it for the program, and puts the one before back afterwards. `ok` is
// false where the locale is not generated on this machine (scripts/deps makes en_GB,
// de_DE and tr_TR); a test then skips, naming it.

#include <clocale>
#include <string>

namespace testsupport {

class ScopedLocale {
 public:
  explicit ScopedLocale(const char* locale) : name(locale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    before_ = before ? before : "C";
    ok = std::setlocale(LC_ALL, locale) != nullptr;
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  std::string why() const { return "the locale " + name + " is not generated here (scripts/deps makes it)"; }

  std::string name;
  bool ok = false;

 private:
  std::string before_;
};

}  // namespace testsupport
