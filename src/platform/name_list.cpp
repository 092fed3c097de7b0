/*
 * Reads a list of names from a file or from standard input in 64 KiB chunks and splits it at a
 * separator. NextName searches the buffer from start and calls ReadMore only when no separator
 * follows; ReadMore first drops the bytes already handed out, so a name split across two reads is
 * joined.
 */
#include "platform/name_list.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kavelin::platform {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

// Reads more of the list into the buffer; false at its end or on failure.
bool ReadMore(NameList& list) {
  if (list.start > 0) {
    list.buffer.erase(0, list.start);
    list.start = 0;
  }
  char chunk[kReadSize];
  for (;;) {
    ssize_t got = read(list.fd, chunk, sizeof chunk);
    if (got > 0) {
      list.buffer.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0) {
      list.ended = true;
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // Standard input was handed over non-blocking: wait for more.
      pollfd wait = {list.fd, POLLIN, 0};
      // The poll waits with no timeout, and its result is not checked; the read is simply tried
      // again.
      poll(&wait, 1, -1);
      continue;
    }
    list.error = errno;
    list.ended = true;
    return false;
  }
}

}  // namespace

int OpenNameList(const std::string& path, NameList& list) {
  // Resetting first gives a reused list an empty buffer, no error and no end.
  list = NameList{};
  if (path == "-") {
    list.fd = STDIN_FILENO;
    list.standardInput = true;
    return 0;
  }
  do {
    list.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (list.fd < 0 && errno == EINTR);
  return list.fd < 0 ? errno : 0;
}

bool NextName(NameList& list, char separator, std::string& name) {
  for (;;) {
    const std::size_t end = list.buffer.find(separator, list.start);
    if (end != std::string::npos) {
      name.assign(list.buffer, list.start, end - list.start);
      list.start = end + 1;
      return true;
    }
    if (list.ended || !ReadMore(list)) {
      // Bytes left without a closing separator form the last name, so "a\nb" gives "a" and "b",
      // while "a\n" gives only "a"; after a failed read nothing more is returned.
      if (list.error != 0 || list.start >= list.buffer.size()) return false;
      name.assign(list.buffer, list.start);
      list.start = list.buffer.size();
      return true;
    }
  }
}

void CloseNameList(NameList& list) {
  // The descriptor becomes -1, so closing twice does nothing.
  if (list.fd >= 0 && !list.standardInput) close(list.fd);
  list.fd = -1;
}

}  // namespace kavelin::platform
