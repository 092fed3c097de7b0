#include "platform/batch_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kavelin::platform {

namespace {

// Not through a link: the directory said the entry is a file. Without
// O_NONBLOCK a FIFO put in its place meanwhile would hold the run.
constexpr int kListedOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
// Entries of the submission queue: batches are cut to this size.
constexpr unsigned kRingEntries = 128;

// The ring, set up on first use. Submissions are made and reaped within
// one call of the functions below, so the ring is empty between calls.
struct Ring {
  int fd = -1;
  unsigned* sqHead = nullptr;
  unsigned* sqTail = nullptr;
  unsigned sqMask = 0;
  unsigned* sqArray = nullptr;
  io_uring_sqe* sqes = nullptr;
  unsigned* cqHead = nullptr;
  unsigned* cqTail = nullptr;
  unsigned cqMask = 0;
  io_uring_cqe* cqes = nullptr;
};

enum class State { Unknown, Ready, Off };
State state = State::Unknown;
bool wanted = true;
Ring ring;

bool SetUpRing() {
  io_uring_params params;
  std::memset(&params, 0, sizeof params);
  long fd = syscall(__NR_io_uring_setup, kRingEntries, &params);
  if (fd < 0) return false;
  // One mapping for both queues (5.4 and later); the submission entries are
  // a mapping of their own. Kernels from 5.12 on (native workers) know
  // every operation used here: older ones are left to single calls.
  if ((params.features & IORING_FEAT_SINGLE_MMAP) == 0 ||
      (params.features & IORING_FEAT_NATIVE_WORKERS) == 0 || params.sq_entries < kRingEntries) {
    close(static_cast<int>(fd));
    return false;
  }
  const std::size_t sqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
  const std::size_t cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
  const std::size_t size = sqSize > cqSize ? sqSize : cqSize;
  void* queues = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                      static_cast<int>(fd), IORING_OFF_SQ_RING);
  if (queues == MAP_FAILED) {
    close(static_cast<int>(fd));
    return false;
  }
  void* entries = mmap(nullptr, params.sq_entries * sizeof(io_uring_sqe), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_POPULATE, static_cast<int>(fd), IORING_OFF_SQES);
  if (entries == MAP_FAILED) {
    munmap(queues, size);
    close(static_cast<int>(fd));
    return false;
  }
  auto* base = static_cast<unsigned char*>(queues);
  ring.fd = static_cast<int>(fd);
  ring.sqHead = reinterpret_cast<unsigned*>(base + params.sq_off.head);
  ring.sqTail = reinterpret_cast<unsigned*>(base + params.sq_off.tail);
  ring.sqMask = *reinterpret_cast<unsigned*>(base + params.sq_off.ring_mask);
  ring.sqArray = reinterpret_cast<unsigned*>(base + params.sq_off.array);
  ring.sqes = static_cast<io_uring_sqe*>(entries);
  ring.cqHead = reinterpret_cast<unsigned*>(base + params.cq_off.head);
  ring.cqTail = reinterpret_cast<unsigned*>(base + params.cq_off.tail);
  ring.cqMask = *reinterpret_cast<unsigned*>(base + params.cq_off.ring_mask);
  ring.cqes = reinterpret_cast<io_uring_cqe*>(base + params.cq_off.cqes);
  return true;
}

bool RingReady() {
  if (state == State::Unknown) {
    const char* off = std::getenv("KAVELIN_NO_URING");
    state = (off == nullptr || *off == '\0') && SetUpRing() ? State::Ready : State::Off;
  }
  return wanted && state == State::Ready;
}

// A cleared submission entry at the tail, published at once (the kernel
// reads the queue only when entered).
io_uring_sqe& NextEntry(std::uint64_t index) {
  const unsigned tail = *ring.sqTail;
  const unsigned slot = tail & ring.sqMask;
  io_uring_sqe& entry = ring.sqes[slot];
  std::memset(&entry, 0, sizeof entry);
  entry.user_data = index;
  ring.sqArray[slot] = slot;
  __atomic_store_n(ring.sqTail, tail + 1, __ATOMIC_RELEASE);
  return entry;
}

// Submits the count entries queued and waits for them, giving each result
// to take(index, result). Entries the kernel did not take (the ring failed)
// get no result: the caller does those with a system call each. A ring that
// failed is used no more.
template <typename Take>
void SubmitAndReap(unsigned count, Take take) {
  unsigned submitted = 0;
  unsigned reaped = 0;
  int failures = 0;
  while (reaped < count) {
    const unsigned toSubmit = count - submitted;
    const unsigned toWait = submitted + toSubmit - reaped;
    long entered = syscall(__NR_io_uring_enter, ring.fd, toSubmit, toWait, IORING_ENTER_GETEVENTS,
                           nullptr, 0);
    // A call that took nothing of what was left to take, with nothing under
    // way to wait for, is a failure too (it would be made for ever).
    const bool stuck = entered == 0 && toSubmit > 0 && submitted == reaped;
    if (entered > 0 || (entered == 0 && !stuck)) {
      submitted += static_cast<unsigned>(entered);
    } else if ((entered < 0 && errno == EINTR) || ++failures <= 3) {
      // Tried again.
    } else {
      // What was not taken is dropped from the queue; what was taken is
      // waited for no more: the ring is given up.
      __atomic_store_n(ring.sqTail, __atomic_load_n(ring.sqHead, __ATOMIC_ACQUIRE),
                       __ATOMIC_RELEASE);
      state = State::Off;
      count = submitted;
      if (reaped >= count) return;
    }
    unsigned head = *ring.cqHead;
    const unsigned tail = __atomic_load_n(ring.cqTail, __ATOMIC_ACQUIRE);
    for (; head != tail; ++head) {
      const io_uring_cqe& done = ring.cqes[head & ring.cqMask];
      take(static_cast<std::size_t>(done.user_data), done.res);
      ++reaped;
    }
    __atomic_store_n(ring.cqHead, head, __ATOMIC_RELEASE);
    if (state == State::Off) return;
  }
}

// The result of an item the ring did not do: it is then done with a system
// call of its own.
constexpr long kNotDone = -(1L << 40);

// Hands count items to the ring in batches of its size: fill(entry, i) makes
// the entry of item i, take(i, result) gets its result. Returns how many
// items, from the first on, went through the ring while it worked (none
// for a single item, or without a ring).
template <typename Fill, typename Take>
std::size_t RunBatches(std::size_t count, Fill fill, Take take) {
  std::size_t done = 0;
  if (count < 2 || !RingReady()) return done;
  for (std::size_t start = 0; start < count && state == State::Ready; start += kRingEntries) {
    const std::size_t end = count - start > kRingEntries ? start + kRingEntries : count;
    for (std::size_t i = start; i < end; ++i) fill(NextEntry(i), i);
    SubmitAndReap(static_cast<unsigned>(end - start), take);
    if (state == State::Ready) done = end;
  }
  return done;
}

}  // namespace

void OpenMany(int directory, const char* const* names, std::size_t count, int* results) {
  constexpr int kNotOpened = INT32_MIN;
  for (std::size_t i = 0; i < count; ++i) results[i] = kNotOpened;
  RunBatches(
      count,
      [&](io_uring_sqe& entry, std::size_t i) {
        entry.opcode = IORING_OP_OPENAT;
        entry.fd = directory;
        entry.addr = reinterpret_cast<std::uintptr_t>(names[i]);
        entry.open_flags = kListedOpenFlags;
      },
      [&](std::size_t i, int result) { results[i] = result; });
  for (std::size_t i = 0; i < count; ++i) {
    if (results[i] != kNotOpened) continue;
    int fd = openat(directory, names[i], kListedOpenFlags);
    results[i] = fd >= 0 ? fd : -errno;
  }
}

void ReadHeadsMany(const int* fds, std::size_t count, unsigned char* const* buffers,
                   std::size_t length, long* results) {
  for (std::size_t i = 0; i < count; ++i) results[i] = kNotDone;
  RunBatches(
      count,
      [&](io_uring_sqe& entry, std::size_t i) {
        entry.opcode = IORING_OP_READ;
        entry.fd = fds[i];
        entry.addr = reinterpret_cast<std::uintptr_t>(buffers[i]);
        entry.len = static_cast<std::uint32_t>(length);
        entry.off = 0;
      },
      [&](std::size_t i, int result) { results[i] = result; });
  for (std::size_t i = 0; i < count; ++i) {
    if (results[i] != kNotDone) continue;
    ssize_t got;
    do {
      got = pread(fds[i], buffers[i], length, 0);
    } while (got < 0 && errno == EINTR);
    results[i] = got >= 0 ? static_cast<long>(got) : -errno;
  }
}

void CloseMany(const int* fds, std::size_t count) {
  // A close the ring refused (other than for a descriptor that is not open)
  // is made with a call of its own: no descriptor may stay open.
  const std::size_t done = RunBatches(
      count,
      [&](io_uring_sqe& entry, std::size_t i) {
        entry.opcode = IORING_OP_CLOSE;
        entry.fd = fds[i];
      },
      [&](std::size_t i, int result) {
        if (result < 0 && result != -EBADF) close(fds[i]);
      });
  // After a failed ring, closing again what it may have closed gives EBADF
  // at worst: no descriptor is opened meanwhile.
  for (std::size_t i = done; i < count; ++i) close(fds[i]);
}

bool BatchingOn() { return RingReady(); }

void SetBatching(bool on) { wanted = on; }

}  // namespace kavelin::platform
