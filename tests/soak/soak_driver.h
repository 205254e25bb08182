// Many loads and closes of the viewer in one process, as a file manager that keeps the plug-in
// for days drives it, and the counts that must come back after every close.
//
// One cycle, through the exported functions on the simulated desktop: ListLoadW of a database
// (tables ITEMS, DOCS with a rich text and a picture, a view, a trigger, a procedure); another
// table picked in the chooser; the record view opened on a row of DOCS and closed; the table
// information window opened and closed; a typed query of ITEMS, sorted by a title click and
// filtered through the filter row; every `exportEvery` cycles an export to CSV, XLSX and SQLite
// (one of them in turn) through the save dialog; ListLoadNextW of a second database into the same
// window; ListCloseWindow. Every tenth cycle is instead the load of a file that cannot be opened
// (a corpus of damaged databases, in turn), which must come back empty-handed.
//
// After each cycle the driver counts what must be back where it started: the platform's windows,
// fonts, brushes, pens, bitmaps and clipboard blocks (os::sim::Objects), the screen's forms, the
// application's components, and the Firebird attachments and transactions open on the two
// databases (read from MON$ATTACHMENTS and MON$TRANSACTIONS through a second attachment).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/sim/sim.h"

namespace soak {

struct Counts {
  os::sim::ObjectCounts objects;
  int forms = 0;
  int components = 0;
  int attachments = 0;   // of others than the counting attachment, on either database
  int transactions = 0;  // of those attachments
  friend bool operator==(const Counts&, const Counts&) = default;
};
std::string Describe(const Counts& counts);

class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Runs cycle `n` (from 0); returns what went wrong in it (nothing: all well).
  std::vector<std::string> Cycle(int n);
  Counts Measure();
  // The counts of the last cycle that loaded: while the record view was open, and with the
  // second file loaded just before the close (what the checks would miss if counting failed).
  Counts InRecordView() const;
  Counts BeforeClose() const;

  int exportEvery = 10;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process's private memory in KB (anonymous resident pages), and the bytes the heap holds.
long PrivateKb();
std::int64_t HeapBytes();

}  // namespace soak
