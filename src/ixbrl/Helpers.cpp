/*
 * Rewrites strings in place, writes and renames files, shows errors to the user and reads the text
 * of an anchor. The table-row repair is built on the text replacement, and its steps run one after
 * another on the same line. Write and rename failures leave as exceptions made from the errno
 * value, while a message box that fails is swallowed and answered with 0.
 */
#include "ixbrl/Helpers.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/Error.h"
#include "core/Files.h"
#include "core/HeldFolders.h"
#include "core/Paths.h"

namespace ixbrl {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty `from` would be found again at the same position for ever, as start would not
  // advance.
  if (from.empty()) return;
  size_t pos = text.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  while (pos != std::string::npos) {
    out.append(text, start, pos - start);
    out.append(to);
    // The search goes on behind the match in the source text, so inserted text is not searched
    // again and `to` may contain `from`, as when "<td " becomes "<tr><td ".
    start = pos + from.size();
    pos = text.find(from, start);
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

void WriteScratchFile(const std::string& path, std::string_view bytes) {
  const int fd = core::OpenWorkFile(path, true);
  int err = 0;
  for (size_t done = 0; done < bytes.size() && err == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A short write advances done and the loop sends the rest; EINTR leaves err at 0, so the same
    // bytes are tried again.
    if (n >= 0) done += static_cast<size_t>(n);
    else if (errno != EINTR) err = errno;
  }
  // close runs after a failed write too, so the descriptor is released; its own error counts only
  // when no write failed.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) throw core::FileError(err, path);
}

void RenameOver(const std::string& from, const std::string& to) {
  if (std::rename(core::ReachPath(from).c_str(), core::ReachPath(to).c_str()) != 0) throw core::FileError(errno, to);
}

int ShowConversionError(ConversionState& state, ConversionUi& ui, const std::string& procedure,
                        int buttons, const core::AppError& error, long lineNumber) {
  constexpr int kCriticalIcon = 16;
  const std::string number = std::to_string(error.number());
  int answer = 0;
  try {
    answer = ui.MessageBox(number + " - " + error.text(), buttons + kCriticalIcon,
                           "Error in : " + procedure + " :  " + std::to_string(lineNumber));
  } catch (...) {
    try {
      // A negative number brings its own sign: -5 reads "Error-5", while 5 reads "Error 5".
      const std::string shown = error.number() < 0 ? number : " " + number;
      ui.MessageBox("Error" + shown + " at " + procedure + "Line  " + std::to_string(lineNumber),
                    kCriticalIcon, "Error : lErrorHandler");
    } catch (...) {
    }
    answer = 0;
  }
  state.ErrorAnswer = std::to_string(answer);
  return answer;
}

std::string RepairTableRow(std::string& line, const std::string& previousLine) {
  if (previousLine.empty()) {
    ReplaceAll(line, "\"><td ", "\"><tr><td ");
  } else if (line.compare(0, 3, "<td") == 0 && previousLine.size() >= 3 &&
             previousLine.compare(previousLine.size() - 3, 3, "0\">") == 0) {
    // After a line ending in border="0">, the line <td class="a"> becomes <tr><td class="a">.
    ReplaceAll(line, "<td ", "<tr><td ");
  }
  ReplaceAll(line, "</td></ta", "</td></tr></ta");
  ReplaceAll(line, "nowrap=\"true\"", "");
  return line;
}

bool FileHasContent(const std::string& path) { return core::FileHasData(path); }

std::string GetAnchorText(const std::string& line) {
  size_t start = line.find("<a href=");
  if (start == std::string::npos) start = 0;
  const size_t close = line.find('>', start);
  if (close == std::string::npos) return {};
  const size_t end = line.find("</a>", close + 1);
  if (end == std::string::npos || end == close + 1) return {};
  return line.substr(close + 1, end - close - 1);
}

std::string GetFactPrefix(std::string&, std::string&) { return {}; }
std::string GetFactSuffix(std::string&, std::string&, size_t&) { return {}; }

}  // namespace ixbrl
