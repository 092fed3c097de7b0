// The threads that examine files side by side (-j): the walk hands them
// the files of a directory ahead of the line it shows, and takes their
// reports in walk order. Everything with effects outside the program (the
// lines, the unpacking, the totals) stays with the walk's own thread.
#pragma once

#include <functional>
#include <future>
#include <string>

#include "model/file_context.h"
#include "model/options.h"
#include "model/report.h"

namespace kavelin::app {

// Starts count threads (1 or less: none; every examination then happens on
// the walk's thread when its report is asked for).
void StartExaminers(int count);

// Ends the threads once what they took is done. Safe to call at any time,
// also from the end of the run while files are in flight.
void StopExaminers();

// How many files may be in flight ahead of the line being shown.
int ExaminationWindow();

// A file handed over for examination; Take() gives its report, examining
// it there and then when no thread took it.
class PendingReport {
 public:
  PendingReport(model::DirEntry entry, std::string dir, const model::Options& options);
  model::Report Take();
  const model::DirEntry& Entry() const { return entry_; }

 private:
  model::DirEntry entry_;
  std::string dir_;
  const model::Options* options_;
  std::future<model::Report> future_;
  bool queued_ = false;
};

// The number of threads the run may use by default: the cores the process
// may run on, at most kMaxDefaultJobs.
constexpr int kMaxDefaultJobs = 8;
int DefaultJobs();

}  // namespace kavelin::app
