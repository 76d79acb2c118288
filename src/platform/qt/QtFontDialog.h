#pragma once
// The font dialog on the toolkit: the font chooser (face, style, size, underline),
// then the colour chooser. Cancel in either cancels the whole choice.

#include "platform/FontDialog.h"

namespace platform {

class QtFontDialog : public FontDialog {
 public:
  std::optional<FontChoice> ChooseFont(const std::string& title, const FontChoice& presets) override;
};

}  // namespace platform
