#pragma once
// Protection of a secret text kept in a file (an authorisation code, a password): the
// text is encrypted with AES-256-GCM under a key of the user's own, kept in the file
// "protect.key" (mode 0600) of the user's configuration folder and made on first use.
// The protected form is one line of printable characters beginning "P1:", so it sits
// in a text file like any other value.

#include <optional>
#include <string>
#include <string_view>

namespace core {

// True when the text is in protected form (it may still fail to unprotect).
bool IsProtectedText(std::string_view stored);

// The protected form of a text. Throws AppError when the key cannot be made or read.
std::string ProtectText(std::string_view clear);

// The clear text of a protected form; nullopt when it is not in protected form, was
// made under another key, or was altered.
std::optional<std::string> UnprotectText(std::string_view stored);

// The key file in use (in UserConfigFolder()).
std::string ProtectKeyPath();

}  // namespace core
