#include "platform/JetHeader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "core/Encoding.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/OpenFile.h"

namespace platform {
namespace {

constexpr std::size_t kJet3PageSize = 2048, kJet4PageSize = 4096;
constexpr std::size_t kSignatureAt = 0x04;
constexpr std::string_view kSignature = "Standard Jet DB";
constexpr std::size_t kFormatAt = 0x14;
constexpr unsigned char kJet3Format = 0x00, kJet4Format = 0x01;
constexpr std::size_t kMaskedAt = 0x18;
constexpr std::size_t kJet3MaskedLength = 126, kJet4MaskedLength = 128;
constexpr unsigned char kMaskKey[] = {0xC7, 0xDA, 0x39, 0x6B};  // 0x6B39DAC7, little-endian
constexpr std::size_t kPasswordAt = 0x42;
constexpr std::size_t kJet3PasswordBytes = 20, kJet4PasswordBytes = 40;
constexpr std::size_t kCreationDateAt = 0x72;

// The RC4 key stream of the fixed key over `data`: masking and unmasking are the same.
void ApplyHeaderMask(unsigned char* data, std::size_t size) {
  std::array<unsigned char, 256> s;
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<unsigned char>(i);
  unsigned j = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    j = (j + s[i] + kMaskKey[i % sizeof kMaskKey]) & 0xFF;
    std::swap(s[i], s[j]);
  }
  unsigned a = 0, b = 0;
  for (std::size_t n = 0; n < size; ++n) {
    a = (a + 1) & 0xFF;
    b = (b + s[a]) & 0xFF;
    std::swap(s[a], s[b]);
    data[n] ^= s[(s[a] + s[b]) & 0xFF];
  }
}

// The first page of a Jet 3 or Jet 4 file with its masked block in the clear.
struct Header {
  bool jet4 = false;
  std::string page;
  // Jet 4's second mask of the password field; zeros in Jet 3.
  std::array<unsigned char, 4> fieldMask{};

  std::size_t FieldBytes() const { return jet4 ? kJet4PasswordBytes : kJet3PasswordBytes; }
  std::size_t MaskedLength() const { return jet4 ? kJet4MaskedLength : kJet3MaskedLength; }
  unsigned char* Field() { return reinterpret_cast<unsigned char*>(page.data()) + kPasswordAt; }
  const unsigned char* Field() const { return reinterpret_cast<const unsigned char*>(page.data()) + kPasswordAt; }
};

bool BeginsAsJet(std::string_view bytes) {
  return bytes.size() > kFormatAt && bytes[0] == 0 && bytes.substr(kSignatureAt, kSignature.size()) == kSignature &&
         (static_cast<unsigned char>(bytes[kFormatAt]) == kJet3Format ||
          static_cast<unsigned char>(bytes[kFormatAt]) == kJet4Format);
}

// The header of a file's first bytes; nothing (with the reason) when they are not a
// whole Jet 3 or Jet 4 definition page, or the creation date that masks a Jet 4
// password is no date.
std::optional<Header> ReadHeader(std::string_view bytes, const std::string& path, std::string* reason) {
  if (!BeginsAsJet(bytes)) {
    *reason = "Unrecognized database format: " + path;
    return std::nullopt;
  }
  Header header;
  header.jet4 = static_cast<unsigned char>(bytes[kFormatAt]) == kJet4Format;
  const std::size_t pageSize = header.jet4 ? kJet4PageSize : kJet3PageSize;
  if (bytes.size() < pageSize) {
    *reason = "The database file is cut short: " + path;
    return std::nullopt;
  }
  header.page.assign(bytes.substr(0, pageSize));
  ApplyHeaderMask(reinterpret_cast<unsigned char*>(header.page.data()) + kMaskedAt, header.MaskedLength());
  if (header.jet4) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i)
      bits |= std::uint64_t{static_cast<unsigned char>(header.page[kCreationDateAt + i])} << (8 * i);
    // The whole days of the date; a value that is not a day number of an int is no
    // date the engine wrote.
    const double days = std::trunc(std::bit_cast<double>(bits));
    if (!std::isfinite(days) || days < std::numeric_limits<std::int32_t>::min() ||
        days > std::numeric_limits<std::int32_t>::max()) {
      *reason = "The database file's header is damaged: " + path;
      return std::nullopt;
    }
    const auto mask = static_cast<std::uint32_t>(static_cast<std::int32_t>(days));
    for (std::size_t i = 0; i < 4; ++i) header.fieldMask[i] = static_cast<unsigned char>(mask >> (8 * i));
  }
  return header;
}

// The password as the field holds it, before the Jet 4 mask: Windows-1252 bytes in
// Jet 3, UCS-2 little-endian in Jet 4. Nothing when the field cannot hold it (too long,
// or a null character, which would end it early).
std::optional<std::string> FieldText(const Header& header, const std::string& password) {
  if (password.find('\0') != std::string::npos) return std::nullopt;
  std::string encoded;
  if (!header.jet4) {
    encoded = password;
  } else {
    // Every Windows-1252 character is one UCS-2 unit: at most three bytes of UTF-8.
    for (const char c : password) {
      const std::string utf8 = core::Cp1252ToUtf8(std::string_view(&c, 1));
      const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
      unsigned unit = u[0];
      if (utf8.size() == 2) unit = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
      else if (utf8.size() == 3) unit = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
      encoded += static_cast<char>(unit & 0xFF);
      encoded += static_cast<char>(unit >> 8);
    }
  }
  if (encoded.size() > header.FieldBytes()) return std::nullopt;
  return encoded;
}

// The field's password in its stored form: up to the first null character.
std::string StoredText(const Header& header) {
  std::string stored;
  const std::size_t step = header.jet4 ? 2 : 1;
  for (std::size_t i = 0; i + step <= header.FieldBytes(); i += step) {
    unsigned char unit[2] = {};
    for (std::size_t k = 0; k < step; ++k) unit[k] = header.Field()[i + k] ^ header.fieldMask[(i + k) % 4];
    if (unit[0] == 0 && (step == 1 || unit[1] == 0)) break;
    stored.append(reinterpret_cast<const char*>(unit), step);
  }
  return stored;
}

bool Matches(const Header& header, const std::string& password) {
  const std::optional<std::string> given = FieldText(header, password);
  return given && *given == StoredText(header);
}

// The first page as it is written back: the field holds `text` (the field's form),
// zero-filled, under both masks.
std::string PageWith(Header header, const std::string& text) {
  unsigned char* field = header.Field();
  for (std::size_t i = 0; i < header.FieldBytes(); ++i) {
    const unsigned char clear = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    field[i] = clear ^ header.fieldMask[i % 4];
  }
  ApplyHeaderMask(reinterpret_cast<unsigned char*>(header.page.data()) + kMaskedAt, header.MaskedLength());
  return header.page;
}

// The first bytes of an open file, up to a Jet 4 page.
std::optional<std::string> FirstBytesOf(int fd, const std::string& path, std::string* reason) {
  std::string bytes(kJet4PageSize, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = "The database file cannot be read: " + path;
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// The first bytes of a file, up to a Jet 4 page.
std::optional<std::string> FirstBytes(const std::string& path, std::string* reason) {
  // Never waiting on a FIFO or a device put under the name: refused as no file.
  const core::OpenFile file(core::OpenWithoutWaiting(path, O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    *reason = (errno == ENOENT ? "File not found: " : "The database file cannot be opened: ") + path;
    return std::nullopt;
  }
  try {
    core::RefuseWhatIsNoFile(file.get(), path);
  } catch (const core::AppError& e) {
    *reason = e.text();
    return std::nullopt;
  }
  return FirstBytesOf(file.get(), path, reason);
}

// Writes `bytes` at `at` in the open file, a short write continued. Whether every byte
// was written; `written` counts those that were, so that a write stopped part-way can
// be undone.
bool WriteAt(core::FileOps& ops, int fd, std::size_t at, std::string_view bytes, std::size_t* written) {
  *written = 0;
  if (::lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0) return false;
  while (*written < bytes.size()) {
    const ssize_t n = ops.Write(fd, bytes.data() + *written, bytes.size() - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    *written += static_cast<std::size_t>(n);
  }
  return true;
}

using core::OpenFile;

JetPasswordMoveResult Refused(JetPasswordMove outcome, std::string reason) { return {outcome, std::move(reason)}; }

// Takes the file for this process alone. Both kinds of lock a program may hold are
// asked for: a whole-file lock, and a write lock over every byte, which meets any
// record lock of another program (and of another descriptor of this one). A lock that
// is held refuses the move; a lock call that fails otherwise fails it, never taken for
// free.
std::optional<JetPasswordMoveResult> TakeExclusively(int fd, const std::string& path) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      return Refused(JetPasswordMove::Held, "The database is open in another program: " + path);
    return Refused(JetPasswordMove::Failed, "The database file cannot be locked: " + path + ": " + core::SystemErrorText(errno));
  }
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // to the end, however far the file grows
  if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    if (errno == EAGAIN || errno == EACCES)
      return Refused(JetPasswordMove::Held, "The database is open in another program: " + path);
    return Refused(JetPasswordMove::Failed, "The database file cannot be locked: " + path + ": " + core::SystemErrorText(errno));
  }
  return std::nullopt;
}

}  // namespace

bool IsJetDatabase(const std::string& path) {
  std::string reason;
  const std::optional<std::string> bytes = FirstBytes(path, &reason);
  return bytes && BeginsAsJet(*bytes);
}

JetPasswordCheck CheckJetPassword(const std::string& path, const std::string& password) {
  JetPasswordCheck check;
  const std::optional<std::string> bytes = FirstBytes(path, &check.reason);
  if (!bytes) return check;
  const std::optional<Header> header = ReadHeader(*bytes, path, &check.reason);
  if (!header) return check;
  check.reason.clear();
  check.answer = Matches(*header, password) ? JetPasswordAnswer::Matches : JetPasswordAnswer::Wrong;
  return check;
}

JetPasswordMoveResult MoveJetPassword(const std::string& path, const std::string& oldPassword,
                                      const std::string& newPassword, core::FileOps& ops) {
  // Opened for writing, as the write lock needs; a file the user may not write fails
  // here.
  const OpenFile file(core::OpenWithoutWaiting(path, O_RDWR | O_CLOEXEC));
  if (file.get() < 0)
    return Refused(JetPasswordMove::Failed,
                   "The database file cannot be opened for writing: " + path + ": " + core::SystemErrorText(errno));
  try {
    core::RefuseWhatIsNoFile(file.get(), path);
  } catch (const core::AppError& e) {
    return Refused(JetPasswordMove::Failed, e.text());
  }
  if (auto refused = TakeExclusively(file.get(), path)) return *refused;

  std::string reason;
  const std::optional<std::string> bytes = FirstBytesOf(file.get(), path, &reason);
  if (!bytes) return Refused(JetPasswordMove::Failed, reason);
  const std::optional<Header> header = ReadHeader(*bytes, path, &reason);
  if (!header) return Refused(JetPasswordMove::Failed, reason);
  if (!Matches(*header, oldPassword)) return Refused(JetPasswordMove::WrongPassword, "");
  const std::optional<std::string> text = FieldText(*header, newPassword);
  if (!text) return Refused(JetPasswordMove::Failed, "The new password cannot be held by a Jet database.");
  const std::string page = PageWith(*header, *text);

  // Only the password field's bytes change, and the field lies within the file's first
  // 512-byte sector, which a disk writes whole or not at all. They are rewritten in
  // place, in one write, so that the one database the name leads to is changed (through
  // a symbolic link, and under every other name it has) and no copy of it is made.
  std::size_t first = 0;
  while (first < page.size() && page[first] == (*bytes)[first]) ++first;
  if (first == page.size()) return {JetPasswordMove::Moved, ""};  // it carries that password already
  std::size_t end = page.size();
  while (page[end - 1] == (*bytes)[end - 1]) --end;
  const std::string_view was(bytes->data() + first, end - first);
  const std::string_view now(page.data() + first, end - first);
  std::size_t written = 0;
  if (!WriteAt(ops, file.get(), first, now, &written)) {
    const int err = errno;
    // A write stopped part-way is undone, so that the header is not left half-changed.
    if (written > 0) WriteAt(ops, file.get(), first, was, &written);
    return Refused(JetPasswordMove::Failed,
                   "The database file cannot be written: " + path + ": " + core::SystemErrorText(err));
  }
  if (ops.Sync(file.get()) != 0) {
    const int err = errno;
    // The new bytes may stand in the system's cache without having reached the disk:
    // the old ones are put back, so that the file reads as the answer says, the old
    // password still opening it.
    if (WriteAt(ops, file.get(), first, was, &written)) ops.Sync(file.get());
    return Refused(JetPasswordMove::Failed,
                   "The database file cannot be written: " + path + ": " + core::SystemErrorText(err));
  }
  return {JetPasswordMove::Moved, ""};
}

JetPasswordMoveResult MoveJetPassword(const std::string& path, const std::string& oldPassword,
                                      const std::string& newPassword) {
  core::SystemFileOps ops;
  return MoveJetPassword(path, oldPassword, newPassword, ops);
}

}  // namespace platform
