#include "app/examiners.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "ident/examine_file.h"
#include "platform/process.h"

namespace kavelin::app {

namespace {

struct Pool {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::packaged_task<model::Report()>> tasks;
  std::vector<std::thread> threads;
  bool stopping = false;
};

Pool pool;

void Work() {
  for (;;) {
    std::packaged_task<model::Report()> task;
    {
      std::unique_lock<std::mutex> held(pool.lock);
      pool.wake.wait(held, [] { return pool.stopping || !pool.tasks.empty(); });
      if (pool.tasks.empty()) return;  // stopping, and nothing left
      task = std::move(pool.tasks.front());
      pool.tasks.pop_front();
    }
    task();
  }
}

}  // namespace

void StartExaminers(int count) {
  StopExaminers();
  std::lock_guard<std::mutex> held(pool.lock);
  pool.stopping = false;
  for (int i = 0; i < count && count > 1; ++i) pool.threads.emplace_back(Work);
}

void StopExaminers() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> held(pool.lock);
    if (pool.threads.empty()) return;
    pool.stopping = true;
    // Called on one of the threads itself (the run ending for want of
    // memory): the others are not waited for.
    for (const std::thread& thread : pool.threads) {
      if (thread.get_id() == std::this_thread::get_id()) return;
    }
    threads.swap(pool.threads);
  }
  pool.wake.notify_all();
  for (std::thread& thread : threads) thread.join();
  std::lock_guard<std::mutex> held(pool.lock);
  pool.tasks.clear();
}

int ExaminationWindow() {
  std::lock_guard<std::mutex> held(pool.lock);
  // Enough to keep every thread busy while the walk shows a line, and
  // little enough that memory does not grow with the directory.
  return pool.threads.empty() ? 1 : static_cast<int>(pool.threads.size()) * 4;
}

PendingReport::PendingReport(model::DirEntry entry, std::string dir, const model::Options& options)
    : entry_(std::move(entry)), dir_(std::move(dir)), options_(&options) {
  // The copies of -d are written by the reader while it reads: they are
  // made on the walk's thread, in walk order.
  if (!options.helpDumpPrefix.empty()) return;
  std::lock_guard<std::mutex> held(pool.lock);
  if (pool.threads.empty() || pool.stopping) return;
  std::packaged_task<model::Report()> task(
      [entry = entry_, dir = dir_, options = options_] { return ident::Examine(entry, dir, *options); });
  future_ = task.get_future();
  pool.tasks.push_back(std::move(task));
  queued_ = true;
  pool.wake.notify_one();
}

model::Report PendingReport::Take() {
  if (queued_) return future_.get();
  return ident::Examine(entry_, dir_, *options_);
}

int DefaultJobs() {
  const int cores = platform::UsableCores();
  return cores > kMaxDefaultJobs ? kMaxDefaultJobs : cores;
}

}  // namespace kavelin::app
