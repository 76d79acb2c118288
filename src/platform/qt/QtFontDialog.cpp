#include "platform/qt/QtFontDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>

#include <cstdlib>

#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtSurface.h"

namespace platform {
namespace {

// The dialog selects a style by its name, and a face such as "DejaVu Sans" names its
// upright style "Book", not "Regular": without a name of the face's own the dialog
// falls back to the first style it lists, which may be oblique or condensed. The
// style taken is the face's own with the wanted slant and weight, unstretched.
QString StyleNameFor(const QString& family, bool bold, bool italic) {
  const int wanted = bold ? QFont::Bold : QFont::Normal;
  QString best;
  int bestScore = 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    // An oblique style counts as slanted too, though the database calls only italics so.
    const bool slanted = QFontDatabase::font(family, style, 10).style() != QFont::StyleNormal;
    if (slanted != italic) continue;
    int score = std::abs(QFontDatabase::weight(family, style) - wanted);
    for (const char* width : {"Condensed", "Narrow", "Expanded", "Extended"})
      if (style.contains(QLatin1String(width), Qt::CaseInsensitive)) score += 1000;
    if (best.isEmpty() || score < bestScore) {
      best = style;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

std::optional<FontChoice> QtFontDialog::ChooseFont(const std::string& title, const FontChoice& presets) {
  // A stored face this machine lacks is offered as the installed face drawn in its
  // place: the chooser accepts only faces that exist.
  QFont preset(InstalledFamily(presets.face));
  preset.setPointSizeF(presets.size > 0 ? presets.size : 10);
  preset.setBold(presets.bold);
  preset.setItalic(presets.italic);
  preset.setUnderline(presets.underline);
  const QString style = StyleNameFor(preset.family(), presets.bold, presets.italic);
  if (!style.isEmpty()) preset.setStyleName(style);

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
