#pragma once
// Text as the user keyed it into a multi-line box.

#include <QString>

class QPlainTextEdit;

namespace platform {

// What a multi-line box holds, as keyed: its lines joined by line feeds, every character
// as it stands. (The box's own plain text turns a no-break space into a blank.)
QString KeyedText(const QPlainTextEdit& box);

}  // namespace platform
