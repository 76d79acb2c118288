/*
 * Sorts a font face into a kind by searching its lower-cased name for known words, mono words
 * first, so "DejaVu Sans Mono" is Mono.
 */
#include "platform/Fonts.h"

#include "core/Text.h"

namespace platform {

FaceKind KindOfFace(std::string_view name) {
  std::string lower = core::LowerCase(name);
  auto has = [&lower](std::string_view word) { return lower.find(word) != std::string::npos; };
  for (std::string_view mono : {"mono", "courier", "console", "consolas", "fixed", "typewriter", "terminal"})
    if (has(mono)) return FaceKind::Mono;
  // Must precede the serif words: "MS Sans Serif" contains "serif" too.
  if (has("sans")) return FaceKind::Sans;
  for (std::string_view serif : {"serif", "times", "roman", "georgia", "garamond", "book", "century", "palatino",
                                 "cambria", "baskerville"})
    if (has(serif)) return FaceKind::Serif;
  return FaceKind::Sans;
}

}  // namespace platform
