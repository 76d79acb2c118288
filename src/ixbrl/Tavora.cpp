/*
 * Gives the program one object through which accounts are converted and checked and client
 * databases are tested for their password. A conversion call first passes a once-only gate, then
 * hands the shared state and the user interface to a driver, along with a callback that runs the
 * checks on the output path it is given. Several smaller calls read or fill the same state, so
 * their answers depend on what is already there. Password calls look at the file type first: a Jet
 * file is judged by its header, other files by opening them as SQLite, and a successful move is
 * followed by a fresh check.
 */
#include "ixbrl/Tavora.h"

#include "core/Error.h"
#include "core/Files.h"
#include "ixbrl/checks/Checks.h"
#include "ixbrl/contexts/FactRegister.h"
#include "ixbrl/frs102/Dimensions.h"
#include "ixbrl/frs102/Driver.h"
#include "ixbrl/frs102/FactConverter.h"
#include "ixbrl/ukgaap/Dimensions.h"
#include "ixbrl/ukgaap/Driver.h"
#include "ixbrl/ukgaap/Tuples.h"
#include "platform/JetFile.h"
#include "platform/JetHeader.h"

namespace ixbrl {
namespace {

constexpr int kWarningIcon = 48;
constexpr const char* kNoPasswordMove =
    "Database passwords cannot be changed here: the client databases are SQLite files, which carry no password.";

}  // namespace

// state_ is declared before converter_ in the class, so it already exists when the default
// converter is built on it; that order must be kept.
Tavora::Tavora(ConversionUi& ui, TavoraSettings settings, HttpPost* http)
    : ui_(ui),
      settings_(std::move(settings)),
      http_(http),
      converter_(std::make_unique<frs102::Frs102TagConverter>(state_, ui_)) {}

Tavora::~Tavora() = default;

// Takes ownership and destroys the converter held before. openHtmlFRS102 dereferences the pointer
// without a test, so it must not be null, and a replacement has to be set before that call.
void Tavora::SetTagConverter(std::unique_ptr<frs102::TagConverter> converter) {
  converter_ = std::move(converter);
}

void Tavora::BeginConversion() {
  if (converted_)
    throw core::AppError(core::kErrInvalidCall,
                         "A conversion object makes one conversion; create a new one.");
  // Set before the driver runs, so a conversion that throws also uses up the object.
  converted_ = true;
}

std::string Tavora::openHtml(const std::string& sFile, const std::string& staggingpath,
                             const std::string& soutpath, const std::string& sDefcurrency) {
  BeginConversion();
  // The texts the driver passes back in notFiled are put at the head of the warning list, before
  // what the checks find themselves.
  return ukgaap::OpenHtmlUkGaap(
      state_, ui_, {sFile, staggingpath, soutpath, sDefcurrency},
      [this](const std::string& output, const std::vector<std::string>& notFiled) {
        checks::CheckForErrors(state_, ui_, output, notFiled);
      });
}

int16_t Tavora::GetTupleOrderDir(const std::string& sTag, int16_t& StupleGroup, int16_t& idefault) {
  // The rank is narrowed to the 16-bit type this interface returns.
  return static_cast<int16_t>(ukgaap::RankOf(
      ukgaap::TupleMembers(state_, ukgaap::TupleSet::Dir, StupleGroup), sTag, idefault));
}

float Tavora::GetBuildNumber(const std::string& sProductcheck) {
  return QueryBuildNumber(settings_, http_, ui_, sProductcheck);
}

void Tavora::CheckForErrors(const std::string& shtml) { checks::CheckForErrors(state_, ui_, shtml); }

void Tavora::Populateerrors(const std::string& sName, const std::string& stagname,
                            const std::string& svalue, const std::string& sdimension,
                            const std::string& stuple) {
  contexts::Populateerrors(state_.FactRegister, sName, stagname, svalue, sdimension, stuple);
}

std::string Tavora::GetName(const std::string& srecord) { return checks::GetName(srecord); }

std::string Tavora::GetDimensionName(const std::string& srecord) {
  return checks::GetDimensionName(srecord);
}

std::string Tavora::CheckGetActualValue(std::string sString) {
  return checks::CheckGetActualValue(sString);
}

std::string Tavora::GetDimension(const std::string& sName, size_t& iActVal,
                                 const std::string& shtml) {
  // Tested here because checks::GetDimension indexes the register without a test; with 3 entries,
  // 2 passes and 3 throws.
  if (iActVal >= state_.FactRegister.size())
    throw core::AppError(core::kErrSubscript, "Subscript out of range");
  // The document is read from disk again on each call. What is found goes into the entry's period
  // and members, not into the return value.
  checks::GetDimension(sName, iActVal, checks::ReadContextsOfFile(shtml),
                       state_.FactRegister);
  return "";
}

std::string Tavora::GetDPLDimension(std::string sdim, size_t& ipos, bool BDuration, bool bStart,
                                    bool bPrevYear, const std::string&) {
  // The position is narrowed to int below: 32767, the largest signed 16-bit value, still passes
  // and 32768 throws.
  if (ipos > 32767)
    throw core::AppError(core::kErrOverflow, "The member position " + std::to_string(ipos) + " is too large.");
  return ukgaap::GetDPLDimension(state_, ui_, sdim, static_cast<int>(ipos), BDuration, bStart,
                                 bPrevYear);
}

std::string Tavora::openHtmlFRS102(const std::string& sFile, const std::string& staggingpath,
                                   const std::string& soutpath, const std::string& sDefcurrency) {
  BeginConversion();
  // Uses the converter in place at this moment, so a later SetTagConverter has no effect on a
  // finished conversion.
  return frs102::OpenHtmlFrs102(state_, ui_, *converter_,
                                {sFile, staggingpath, soutpath, sDefcurrency},
                                [this](const std::string& output) { CheckForErrorsFRS102(output); });
}

std::string Tavora::GetDPLDimensionFRS102(std::string sdim, size_t& ipos, bool BDuration,
                                          bool bStart, bool bPrevYear, const std::string&) {
  if (ipos > 32767)
    throw core::AppError(core::kErrOverflow, "The member position " + std::to_string(ipos) + " is too large.");
  return frs102::GetDPLDimensionFRS102(state_, ui_, sdim, static_cast<int>(ipos), BDuration, bStart,
                                       bPrevYear);
}

void Tavora::CheckForErrorsFRS102(const std::string& shtml) {
  checks::CheckForErrorsFRS102(state_, ui_, shtml);
}

std::string Tavora::PasswordCheck(const std::string& sConnString, const std::string& sOldPassword,
                                  bool bAlterDB, const std::string& sProduct, bool bcheck) {
  // The password never enters the connection: only the data source is read from the
  // string, so a password text cannot name another file or add properties.
  const std::string source = DataSourceOf(sConnString);
  // Jet files must be sorted out before DatabaseOpens, which reads the file as SQLite and would
  // find that it does not open.
  if (!source.empty() && platform::IsJetDatabase(source))
    return JetPasswordCheck(sConnString, source, sOldPassword, bAlterDB, sProduct, bcheck);
  const bool opens = DatabaseOpens(sConnString);
  // The move would run only on a database that opened; its failure leaves the old
  // password as the result.
  if (opens && bAlterDB && sOldPassword != settings_.clientDatabasePassword) ReportNoPasswordMove();
  // A database that does not open falls through to the old password even with bcheck, so a caller
  // comparing with "True" sees the failure.
  if (opens && bcheck) return "True";
  return sOldPassword;
}

std::string Tavora::JetPasswordCheck(const std::string& sConnString, const std::string& source,
                                     const std::string& sOldPassword, bool bAlterDB,
                                     const std::string& sProduct, bool bcheck) {
  const std::string& current = settings_.clientDatabasePassword;
  std::string result = sOldPassword;
  const platform::JetPasswordCheck header = platform::CheckJetPassword(source, sOldPassword);
  // "Not a valid password.": the database is taken to carry the current password.
  if (header.answer == platform::JetPasswordAnswer::Wrong) return current;
  // The connection opens with the right password on a file the reader can read.
  platform::JetFile connection;
  // A header answer that is neither Wrong nor Matches, and a file that cannot be read, both give
  // the old password back unchanged.
  if (header.answer != platform::JetPasswordAnswer::Matches || !connection.Open(source)) return result;
  // The opening was a test of readability; the file is released here because rewriting its header
  // needs it exclusively.
  connection.Close();
  // The check after the move never moves again, so this goes one call deep.
  if (bAlterDB && sOldPassword != current && AlterNorwakePassword(sProduct, connection, sOldPassword) &&
      PasswordCheck(sConnString, current, false, "", true) == "True")
    result = current;
  // With bcheck the answer is "True" whatever became of the move, since the file was read and its
  // header matched the old password.
  return bcheck ? "True" : result;
}

bool Tavora::AlterNorwakePassword(const std::string&, platform::Database& Conn, const std::string&) {
  // This connection opens SQLite files only, which carry no password.
  Conn.Close();
  ReportNoPasswordMove();
  return false;
}

bool Tavora::AlterNorwakePassword(const std::string&, platform::JetFile& Conn, const std::string& sOldPwd) {
  // The path is taken out first because the move works on the file by its name and not through the
  // connection.
  const std::string path = Conn.Path();
  Conn.Close();
  return MoveJetPasswordToCurrent(path, sOldPwd);
}

bool Tavora::MoveJetPasswordToCurrent(const std::string& path, const std::string& sOldPwd) {
  const std::string& current = settings_.clientDatabasePassword;
  // A password statement cannot carry "]" in either password: none is moved with one.
  if (sOldPwd.find(']') != std::string::npos || current.find(']') != std::string::npos) return false;
  // Without a current password set, a move would take the database's password away.
  if (current.empty() || path.empty()) return false;
  // Every outcome other than Moved is answered as false, without telling the caller which one it
  // was.
  return platform::MoveJetPassword(path, sOldPwd, current).outcome == platform::JetPasswordMove::Moved;
}

void Tavora::ReportNoPasswordMove() {
  if (passwordMoveReported_) return;
  // Set before the box is shown, so a box that throws is not tried again.
  passwordMoveReported_ = true;
  ui_.MessageBox(kNoPasswordMove, kWarningIcon, "");
}

}  // namespace ixbrl
