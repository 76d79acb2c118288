#include "platform/qt/QtFontDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>

#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtSurface.h"

namespace platform {

std::optional<FontChoice> QtFontDialog::ChooseFont(const std::string& title, const FontChoice& presets) {
  // A stored face this machine lacks is offered as the installed face drawn in its
  // place: the chooser accepts only faces that exist.
  QFont preset(InstalledFamily(presets.face));
  preset.setPointSizeF(presets.size > 0 ? presets.size : 10);
  preset.setBold(presets.bold);
  preset.setItalic(presets.italic);
  preset.setUnderline(presets.underline);

  // The toolkit's own dialogs, so that every desktop shows the same choices.
  QFontDialog fonts(preset, QApplication::activeWindow());
  fonts.setWindowTitle(ToQt(title));
  fonts.setOption(QFontDialog::DontUseNativeDialog);
  fonts.setCurrentFont(preset);
  if (fonts.exec() != QDialog::Accepted) return std::nullopt;
  QFont chosen = fonts.selectedFont();

  QColorDialog colours(ToQColor(presets.colour), QApplication::activeWindow());
  colours.setWindowTitle(ToQt(title));
  colours.setOption(QColorDialog::DontUseNativeDialog);
  if (colours.exec() != QDialog::Accepted) return std::nullopt;
  QColor colour = colours.selectedColor();

  FontChoice choice;
  choice.face = FromQt(chosen.family());
  choice.bold = chosen.bold();
  choice.italic = chosen.italic();
  choice.underline = chosen.underline();
  choice.size = chosen.pointSizeF();
  choice.colour = MakeRgb(colour.red(), colour.green(), colour.blue());
  return choice;
}

}  // namespace platform
