/*
 * Encrypts texts for storage and turns them back into clear text. The stored form is the prefix
 * followed by the Base64 of nonce, ciphertext and tag in that order; both directions rely on this
 * layout and on the same context string. Encrypting makes the key file when it is missing, while
 * decrypting only reads it. A key or cipher failure throws when encrypting but gives nullopt when
 * decrypting.
 */
#include "core/Protect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "core/Error.h"
#include "core/Paths.h"

namespace core {
namespace {

constexpr std::string_view kPrefix = "P1:";
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// Binds the ciphertext to its purpose, so that it cannot be taken for another kind of
// protected value made under the same key.
constexpr std::string_view kContext = "tavora protected text v1";

using Bytes = std::vector<unsigned char>;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

[[noreturn]] void KeyError(const std::string& why) {
  throw AppError(kErrPermissionDenied, "Protection key " + ProtectKeyPath() + ": " + why);
}

bool ReadKey(const std::string& path, Bytes& key) {
  // O_NOFOLLOW makes a symbolic link under the name an error. Only a missing file returns false,
  // since the caller answers that by making a new key.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    KeyError("cannot be read");
  }
  // Only this user's own key is used: one made by anyone else would let that user read
  // every value it protects.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    KeyError("is not this user's own file that no one else may read or write");
  }
  // One byte more than a key is asked for, so that a longer file shows itself: it gives 33 bytes,
  // not 32, and is refused.
  key.assign(kKeySize + 1, 0);
  ssize_t n = ::read(fd, key.data(), key.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(kKeySize)) KeyError("is damaged");
  key.resize(kKeySize);
  return true;
}

Bytes LoadOrCreateKey() {
  std::string path = ProtectKeyPath();
  Bytes key;
  if (ReadKey(path, key)) return key;
  key.assign(kKeySize, 0);
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) KeyError("no random bytes");
  // Exclusive create: when another process made the key meanwhile, that key is used.
  std::string temp = path + ".new~" + std::to_string(::getpid());
  // The key is written whole and flushed under a temporary name, so that a half-written one never
  // stands under the real name. Mode 0600 is what ReadKey insists on.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) KeyError("cannot be created");
  bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    KeyError("cannot be written");
  }
  // Unlike a rename, a link fails when the name exists. Replacing a key made meanwhile would leave
  // the values protected under it unreadable.
  int linked = ::link(temp.c_str(), path.c_str());
  ::unlink(temp.c_str());
  if (linked != 0) {
    if (errno == EEXIST && ReadKey(path, key)) return key;
    KeyError("cannot be created");
  }
  return key;
}

std::string Base64(const Bytes& data) {
  // Four characters for every three bytes begun, plus the NUL that EVP_EncodeBlock appends: 28
  // bytes need 41, and the resize below leaves 40.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  Bytes out(3 * (text.size() / 4) + 1);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as decoded zero bytes. 40 characters ending in "==" give
  // 30, less 2 makes the 28 that were encoded.
  size_t padding = 0;
  if (text.back() == '=') ++padding;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

}  // namespace

std::string ProtectKeyPath() { return UserConfigFolder() + "protect.key"; }

bool IsProtectedText(std::string_view stored) { return stored.substr(0, kPrefix.size()) == kPrefix; }

std::string ProtectText(std::string_view clear) {
  Bytes key = LoadOrCreateKey();
  // A new nonce for every call: GCM must never use one twice under the same key. Protecting the
  // same text again therefore gives a different result.
  Bytes nonce(kNonceSize);
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) KeyError("no random bytes");
  CipherContext ctx(EVP_CIPHER_CTX_new());
  Bytes out(nonce);
  out.resize(kNonceSize + clear.size() + kTagSize);
  int len = 0, total = 0;
  // The update without an output buffer feeds the context string in as authenticated data: the tag
  // covers it, but it is not stored.
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kContext.data()),
                              static_cast<int>(kContext.size())) == 1 &&
            EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len,
                              reinterpret_cast<const unsigned char*>(clear.data()), static_cast<int>(clear.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + total, &len) == 1;
  total += len;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                 out.data() + kNonceSize + total) == 1;
  if (!ok) throw AppError(kErrInvalidCall, "The text could not be protected");
  out.resize(kNonceSize + static_cast<size_t>(total) + kTagSize);
  return std::string(kPrefix) + Base64(out);
}

std::optional<std::string> UnprotectText(std::string_view stored) {
  if (!IsProtectedText(stored)) return std::nullopt;
  auto data = FromBase64(stored.substr(kPrefix.size()));
  // Nonce and tag alone take 28 bytes, the size of a protected empty text. With anything shorter
  // the subtraction for cipherSize would wrap round.
  if (!data || data->size() < kNonceSize + kTagSize) return std::nullopt;
  Bytes key;
  try {
    if (!ReadKey(ProtectKeyPath(), key)) return std::nullopt;
  } catch (const AppError&) {
    return std::nullopt;
  }
  const size_t cipherSize = data->size() - kNonceSize - kTagSize;
  Bytes clear(cipherSize + 1);
  CipherContext ctx(EVP_CIPHER_CTX_new());
  int len = 0, total = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), data->data()) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kContext.data()),
                              static_cast<int>(kContext.size())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), clear.data(), &len, data->data() + kNonceSize, static_cast<int>(cipherSize)) == 1;
  total = len;
  // The tag has to be set before the final step, which checks it. Until that succeeds the bytes in
  // `clear` are unverified, so nothing is returned earlier.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                                 data->data() + kNonceSize + cipherSize) == 1;
  ok = ok && EVP_DecryptFinal_ex(ctx.get(), clear.data() + total, &len) == 1;
  if (!ok) return std::nullopt;
  total += len;
  return std::string(reinterpret_cast<const char*>(clear.data()), static_cast<size_t>(total));
}

}  // namespace core
