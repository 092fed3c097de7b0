/*
 * Translates errno values into the program's error codes and keeps, for each thread, a record of
 * the last failure so it can be reported later with the path it concerned. MapErrno picks a code
 * through SystemCode, negates it when it is above 88, and stores code and errno while clearing the
 * path. MapErrnoAt then adds the path, made absolute against the current directory where that can
 * be found. TakeLastFailure hands the record over and resets it, so it has to be called before the
 * next nonzero mapping overwrites it.
 */
#include "platform/errors.h"

#include <cerrno>
#include <utility>
#include <vector>

#include <unistd.h>

namespace kavelin::platform {

namespace {

// OS/2 Control Program codes the table below produces.
constexpr int kInvalidFunction = 1;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kNotEnoughMemory = 8;
constexpr int kNotSameDevice = 17;
constexpr int kWriteProtect = 19;
constexpr int kSharingViolation = 32;
constexpr int kFileExists = 80;
constexpr int kInvalidParameter = 87;
constexpr int kInterrupt = 95;
constexpr int kBrokenPipe = 109;
constexpr int kDiskFull = 112;
constexpr int kSeekOnDevice = 132;
constexpr int kDirNotEmpty = 145;
constexpr int kBadExeFormat = 193;
constexpr int kFilenameTooLong = 206;
constexpr int kNoData = 232;
constexpr int kGeneralFailure = 31;

// The error texts know the codes up to 88 as they are; larger ones arrive
// negated.
constexpr int kLargestPlainCode = 88;

// An errno with no case of its own gives kGeneralFailure (31); ELOOP on a file gives 1921 here,
// which MapErrno negates to kLinkLoop.
int SystemCode(int error, ErrorSite site) {
  switch (error) {
    case ENOENT:
      return site == ErrorSite::File ? kFileNotFound : kPathNotFound;
    case ELOOP:
      return site == ErrorSite::File ? -kLinkLoop : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case EXDEV:
      return kNotSameDevice;
    case EROFS:
      return kWriteProtect;
    case EBUSY:
    case ETXTBSY:
      return kSharingViolation;
    case EEXIST:
      return kFileExists;
    case EINVAL:
      return kInvalidParameter;
    case ENOSYS:
      return kInvalidFunction;
    case EINTR:
      return kInterrupt;
    case EPIPE:
      return kBrokenPipe;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case ESPIPE:
      return kSeekOnDevice;
    case ENOTEMPTY:
      return kDirNotEmpty;
    case ENOEXEC:
      return kBadExeFormat;
    case ENAMETOOLONG:
      return kFilenameTooLong;
    case EAGAIN:
      return kNoData;
    default:
      return kGeneralFailure;
  }
}

// Each thread has its own, as each has its own errno.
thread_local SystemFailure lastFailure;

// The path as an absolute one, where the current directory can be found.
std::string AbsolutePath(std::string_view path) {
  // An empty or already absolute path comes back unchanged.
  if (path.empty() || path.front() == '/') return std::string(path);
  std::vector<char> buffer(4096);
  // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles from 4096; any
  // other failure, or a failing buffer above 1 MiB, leaves the path as given.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string(path);
    buffer.resize(buffer.size() * 2);
  }
  std::string absolute(buffer.data());
  // For example, "/home" with "a" gives "/home/a", "/home" with "." gives "/home", and "/" with
  // "." stays "/".
  if (absolute.back() != '/') absolute += '/';
  if (path != ".") absolute += path;
  else if (absolute.size() > 1) absolute.pop_back();
  return absolute;
}

}  // namespace

int MapErrno(int error, ErrorSite site) {
  // Zero leaves the recorded failure as it was.
  if (error == 0) return 0;
  int code = SystemCode(error, site);
  // For example, ENOSPC maps to 112 and comes back as -112.
  if (code > kLargestPlainCode) code = -code;
  lastFailure.code = code;
  lastFailure.error = error;
  lastFailure.path.clear();
  return code;
}

int MapErrnoAt(int error, ErrorSite site, std::string_view path) {
  int code = MapErrno(error, site);
  // MapErrno has just cleared the path, so a path is kept only for a real failure.
  if (code != 0) lastFailure.path = AbsolutePath(path);
  return code;
}

SystemFailure TakeLastFailure() {
  // Resetting after the move leaves a code of 0 and an empty path behind for the next call.
  SystemFailure failure = std::move(lastFailure);
  lastFailure = SystemFailure{};
  return failure;
}

}  // namespace kavelin::platform
