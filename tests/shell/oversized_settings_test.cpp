/*
 * Puts one huge file in the place of each settings file in turn, runs the matching reader in a
 * child, and checks how the run ended and its peak memory. Each child builds its own program
 * state, so no reader sees what another left. The parent gets only the outcome and the peak, so a
 * reader that should ignore the content throws from inside the child if any of it took effect.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ShellTestSupport.h"
#include "core/OversizedFiles.h"
#include "platform/RecordingSurface.h"
#include "shell/FontSets.h"
#include "shell/SettingsFiles.h"

namespace shell {
namespace {

using oversized::kRead;
using oversized::kRefusedAsDamaged;
using testing::ProgramFolder;
using testing::RecordingDialogs;

// 100 MB of empty lines in place of each settings file: the files that must be read are
// refused as damaged, the session and client-creator files (whose bad content the
// start-up passes over) are ignored, and no read takes more than a few megabytes.
TEST(OversizedSettingsFiles, AreRefusedOrIgnoredInLittleMemory) {
  ProgramFolder folder("oversized");
  const std::string big = folder.File("big");
  oversized::WriteBlankLines(big, 100);
  std::filesystem::create_directories(folder.Clients() + "SMITH01");

  struct Case {
    const char* file;
    oversized::Outcome outcome;
    std::function<void(ProgramState&)> read;
  };
  platform::FakeMessageBox box;
  RecordingDialogs dialogs;
  platform::RecordingSurface measure;
  const Case cases[] = {
      {kBaseSettingsFile, kRefusedAsDamaged,
       [&](ProgramState& s) { ReadBaseSettingsFile(folder.File(kBaseSettingsFile), s); }},
      {kSettingsFile, kRefusedAsDamaged, [&](ProgramState& s) { LoadSettings(s, box); }},
      {kFontSetNamesFile, kRefusedAsDamaged, [&](ProgramState& s) { LoadFontSetNames(s); }},
      {"CFF.1", kRefusedAsDamaged, [&](ProgramState& s) { LoadFontSet(s, dialogs, measure, 15, 0); }},
      {kSessionFile, kRead,
       [&](ProgramState& s) {
         // Copied before the read, so that a changed bank code or client reference turns the
         // expected kRead into another outcome.
         SessionValues before = s.session;
         ReadSessionFile(folder.File(kSessionFile), s.session);
         if (s.session.BankCode != before.BankCode || s.session.ClientRef != before.ClientRef)
           throw core::AppError(core::kErrInvalidCall, "session values changed");
       }},
      {kClientCreatorFile, kRead,
       [&](ProgramState&) {
         if (TakeClientCreatorFile(folder.Program(), folder.Clients()).has_value())
           throw core::AppError(core::kErrInvalidCall, "a client was taken");
       }},
  };
  for (const Case& c : cases) {
    // All cases link to the same big file, which is therefore written only once.
    oversized::LinkAs(big, folder.File(c.file));
    auto run = oversized::RunInChild([&] {
      ProgramState state;
      state.ProgramFolder = folder.Program();
      // A value other than zero, so that a session read which cleared the bank code would be
      // noticed.
      state.session.BankCode = 1200;
      c.read(state);
    });
    EXPECT_EQ(run.outcome, c.outcome) << c.file;
    EXPECT_LT(oversized::MeasuredPeak(run), oversized::kPeakLimitKilobytes) << c.file;
    // Removes the link and not the big file, leaving the next case with only its own file
    // oversized.
    std::filesystem::remove(folder.File(c.file));
  }
}

}  // namespace
}  // namespace shell
