#include <gtest/gtest.h>

#include <QString>

#include "platform/qt/QtHeldText.h"

namespace platform {
namespace {

// What keyed text can hold as itself: the Windows-1252 characters, except "œ", whose
// byte stands for the currency sign in layouts.
TEST(HeldText, TheFirstCharacterTextCannotHoldIsFound) {
  const std::pair<const char*, const char*> cases[] = {
      {"Caf\u00e9 M\u00fcller \u2013 \u20ac5 \u0152", ""},
      {"Cl\u0153ur Ltd", "\u0153"},
      {"\u0141\u00f3d\u017a Trading Ltd", "\u0141"},
      {"Smith <UK> Ltd", ""},
      {"\u017a", "\u017a"},
      {"\U0001F600", "\U0001F600"},
  };
  for (const auto& [text, unheld] : cases)
    EXPECT_EQ(FirstUnheldCharacter(QString::fromUtf8(text)), QString::fromUtf8(unheld)) << text;
  EXPECT_NE(UnheldCharacterMessage(QString::fromUtf8("\u0141")).find("U+0141"), std::string::npos);
}

}  // namespace
}  // namespace platform
