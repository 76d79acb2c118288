#pragma once
// The printer as the system's printing code draws on it. Sizes are twips. A document
// begins with the first drawing after the previous end; ending a document on which
// nothing was drawn prints no sheet. Every member may throw core::AppError when the
// printer fails (out of paper, gone offline); the printing code decides whether a
// failing step stops the job.

#include "platform/Surface.h"

namespace platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // The page's height and width in twips.
  virtual int Height() const = 0;
  virtual int Width() const = 0;
  // The surface of the current page; the same object for the printer's whole life, so
  // that a painter may keep it across page breaks.
  virtual Surface& Page() = 0;
  // Ends the current page and starts the next.
  virtual void NewPage() = 0;
  // Ends the document and sends it to the printer.
  virtual void EndDoc() = 0;
};

}  // namespace platform
