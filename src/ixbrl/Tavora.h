#pragma once
// The conversion library's class. The program creates one object for each conversion,
// calls one conversion method with the tagged HTML accounts and releases the object.
// Its private state is what the driver, the tag converter, the builders and the checks
// share while that one conversion runs.

#include <cstdint>
#include <memory>
#include <string>

#include "ixbrl/ConversionState.h"
#include "ixbrl/ConversionUi.h"
#include "ixbrl/HttpPost.h"
#include "ixbrl/Utilities.h"
#include "ixbrl/frs102/TagConverter.h"

namespace platform {
class JetFile;
}  // namespace platform

namespace ixbrl {

class Tavora {
 public:
  // `http` carries the build-number query; without one no request is made.
  explicit Tavora(ConversionUi& ui, TavoraSettings settings = {}, HttpPost* http = nullptr);
  ~Tavora();
  Tavora(const Tavora&) = delete;
  Tavora& operator=(const Tavora&) = delete;

  // The public methods, in the order of the class's interface.
  // Converts CA1, abbreviated and dormant accounts: the path of the document written,
  // "" when nothing was written. Failures go to the error report; an object makes one
  // conversion only.
  std::string openHtml(const std::string& sFile, const std::string& staggingpath,
                       const std::string& soutpath, const std::string& sDefcurrency = "");
  int16_t GetTupleOrderDir(const std::string& sTag, int16_t& StupleGroup, int16_t& idefault);
  float GetBuildNumber(const std::string& sProductcheck);
  void CheckForErrors(const std::string& shtml);
  void Populateerrors(const std::string& sName, const std::string& stagname,
                      const std::string& svalue, const std::string& sdimension,
                      const std::string& stuple);
  std::string GetName(const std::string& srecord);
  std::string GetDimensionName(const std::string& srecord);
  std::string CheckGetActualValue(std::string sString);
  std::string GetDimension(const std::string& sName, size_t& iActVal, const std::string& shtml);
  std::string GetDPLDimension(std::string sdim, size_t& ipos, bool BDuration, bool bStart = false,
                              bool bPrevYear = false, const std::string& sRelatedTag = "");
  // Converts FRS 102 accounts: the path of the document written, "" when nothing was
  // written. A failure throws AppError; an object makes one conversion only.
  std::string openHtmlFRS102(const std::string& sFile, const std::string& staggingpath,
                             const std::string& soutpath, const std::string& sDefcurrency = "");
  std::string GetDPLDimensionFRS102(std::string sdim, size_t& ipos, bool BDuration,
                                    bool bStart = false, bool bPrevYear = false,
                                    const std::string& sRelatedTag = "");
  void CheckForErrorsFRS102(const std::string& shtml);
  // Whether the database a connection string's "Data Source=" names opens with
  // `sOldPassword`: "True" with `bcheck`, otherwise the password that opens it. Only the
  // data source is read from the string; the password never enters it.
  // A Jet 3 or Jet 4 file opens when its header carries `sOldPassword` and the file is
  // read; another password in the header ("Not a valid password.") answers the current
  // database password, as the database is then taken to carry it. With `bAlterDB` and
  // another password than the current one, the header is moved to the current password
  // (AlterNorwakePassword); when it then opens with it, that is the answer.
  // An SQLite file carries no password: the answer is whether it opens, nothing is
  // altered, and a move asked for is told to be unavailable. Anything else that does
  // not open answers `sOldPassword`.
  std::string PasswordCheck(const std::string& sConnString, const std::string& sOldPassword,
                            bool bAlterDB = false, const std::string& sProduct = "",
                            bool bcheck = false);
  // Closes `Conn` and moves the password in the header of the Jet file it names from
  // `sOldPwd` to the current database password: true when moved. Nothing is changed,
  // and the answer is false, when either password contains "]", no current password is
  // set, the header does not carry `sOldPwd`, or the file cannot be had exclusively
  // (another program holds it) or written.
  bool AlterNorwakePassword(const std::string& sProduct, platform::JetFile& Conn,
                            const std::string& sOldPwd);
  // A connection to an SQLite file, which carries no password: it is closed, the move
  // is told to be unavailable, and the answer is false.
  bool AlterNorwakePassword(const std::string& sProduct, platform::Database& Conn,
                            const std::string& sOldPwd);

  // What the conversion built, for the program's hand-off and for tests.
  const ConversionState& State() const { return state_; }
  // The converter the second pass hands each anchor line to.
  void SetTagConverter(std::unique_ptr<frs102::TagConverter> converter);

 private:
  // Refuses a second conversion: the state of the first is not reset by a driver.
  void BeginConversion();
  // Tells, once for the object, that a password move cannot be made.
  void ReportNoPasswordMove();
  // PasswordCheck on a Jet file named by `source`.
  std::string JetPasswordCheck(const std::string& sConnString, const std::string& source,
                               const std::string& sOldPassword, bool bAlterDB,
                               const std::string& sProduct, bool bcheck);
  // AlterNorwakePassword's move of a Jet file's header password.
  bool MoveJetPasswordToCurrent(const std::string& path, const std::string& sOldPwd);

  ConversionUi& ui_;
  TavoraSettings settings_;
  HttpPost* http_;
  ConversionState state_;
  std::unique_ptr<frs102::TagConverter> converter_;
  bool converted_ = false;
  bool passwordMoveReported_ = false;
};

}  // namespace ixbrl
