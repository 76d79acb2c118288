/*
 * BenchHost answers each CreateWindow call with a new BenchPort, so windows share no surfaces. The
 * port gives the list window code constant measurements and its two surfaces, and its commands
 * have empty bodies. Sizes fit 15 twips to the pixel: the inner width of 15000 is 1000 pixels.
 */
#pragma once
// List windows with no display for the benchmarks: pictures that draw nowhere and
// record nothing, in a main window of fixed size.

#include <memory>

#include "listwin/Window.h"
#include "platform/RecordingSurface.h"

namespace bench {

class BenchPort : public listwin::WindowPort {
 public:
  BenchPort() {
    for (auto* s : {&grid, &other}) s->recording = false;
  }
  // Subtitle, heading and strip all return `other`; only the grid has a surface to itself.
  platform::RecordingSurface grid, other;
  platform::Surface& GridSurface() override { return grid; }
  platform::Surface& SubtitleSurface() override { return other; }
  platform::Surface& HeadingSurface() override { return other; }
  platform::Surface& StripSurface() override { return other; }
  int BorderWidth() const override { return 120; }
  int BorderHeight() const override { return 420; }
  int ButtonWidth() const override { return 660; }
  int ButtonHeight() const override { return 375; }
  int ScrollBarWidth() const override { return 255; }
  int LabelHeight() const override { return 285; }
  void Sync(const listwin::ListWindow&) override {}
  void Refresh() override {}
  void FocusGrid() override {}
  void Close() override {}
  void Hide() override {}
};

class BenchHost : public listwin::WindowHost {
 public:
  std::unique_ptr<listwin::WindowPort> CreateWindow(int) override { return std::make_unique<BenchPort>(); }
  int InnerWidth() const override { return 15000; }
  int InnerHeight() const override { return 12000; }
  // A request for more height changes nothing: InnerHeight still answers 12000 afterwards.
  void EnsureHeight(int) override {}
  int TwipsPerPixelX() const override { return 15; }
  int TwipsPerPixelY() const override { return 15; }
};

}  // namespace bench
