#pragma once
// Font faces stored in the font sets may name a face this machine lacks (the files
// travel between installations). Drawing then uses an installed face of the same kind,
// while the font set keeps the stored name.

#include <string_view>

namespace platform {

enum class FaceKind { Sans, Serif, Mono };

// The kind of a face, told from its name (for example "Courier New" is Mono,
// "Times New Roman" Serif, "Tahoma" Sans).
FaceKind KindOfFace(std::string_view name);

}  // namespace platform
