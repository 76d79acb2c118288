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
  // Whether the database a connection string's "Data Source=" names opens: "True"
  // with `bcheck`, otherwise `sOldPassword`; `sOldPassword` when it does not open.
  // SQLite files carry no password, so nothing is altered and no setting is returned;
  // a move to the current password that is asked for is told to be unavailable.
  std::string PasswordCheck(const std::string& sConnString, const std::string& sOldPassword,
                            bool bAlterDB = false, const std::string& sProduct = "",
                            bool bcheck = false);
  // Closes `Conn`, tells that database passwords cannot be changed and returns false:
  // there is no password to move.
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

  ConversionUi& ui_;
  TavoraSettings settings_;
  HttpPost* http_;
  ConversionState state_;
  std::unique_ptr<frs102::TagConverter> converter_;
  bool converted_ = false;
  bool passwordMoveReported_ = false;
};

}  // namespace ixbrl
