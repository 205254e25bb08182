// Message sequences in the manner of Wine's user32 tests: a window procedure records what
// reaches it, and a test compares the record with an expected table, printing both on mismatch.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "os/peer.h"
#include "os/sim/sim.h"

namespace simtest {

// Maps each listed message code to its Windows name. Any other code falls through and is printed
// as hex with at least four digits, so an unexpected message is still readable in a failure
// report.
inline std::string MessageName(unsigned msg) {
  switch (msg) {
    case os::wmDestroy: return "WM_DESTROY";
    case os::wmSetFocus: return "WM_SETFOCUS";
    case os::wmKillFocus: return "WM_KILLFOCUS";
    case os::wmClose: return "WM_CLOSE";
    case os::wmKeyDown: return "WM_KEYDOWN";
    case os::wmKeyUp: return "WM_KEYUP";
    case os::wmChar: return "WM_CHAR";
    case os::wmSysKeyDown: return "WM_SYSKEYDOWN";
    case os::wmSysKeyUp: return "WM_SYSKEYUP";
    case os::wmSysChar: return "WM_SYSCHAR";
    case os::wmMouseMove: return "WM_MOUSEMOVE";
    case os::wmLButtonDown: return "WM_LBUTTONDOWN";
    case os::wmLButtonUp: return "WM_LBUTTONUP";
    case os::wmLButtonDblClk: return "WM_LBUTTONDBLCLK";
    case os::wmRButtonDown: return "WM_RBUTTONDOWN";
    case os::wmRButtonUp: return "WM_RBUTTONUP";
    case os::wmContextMenu: return "WM_CONTEXTMENU";
    case os::wmMouseLeave: return "WM_MOUSELEAVE";
    case os::wmUser: return "WM_USER";
  }
  // Sixteen bytes hold "0x", the eight hex digits of a 32-bit value and the terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", msg);
  return buf;
}

// Gives one line per message, such as "WM_DESTROY #5 wp=0 lp=0", with the handle after the '#'.
inline std::string Describe(const os::sim::Message& m) {
  return MessageName(m.msg) + " #" + std::to_string(m.wnd) + " wp=" + std::to_string(m.wp) +
         " lp=" + std::to_string(m.lp);
}

// Indents each line by four spaces. An empty list prints "(nothing)", so an empty side of a
// comparison still shows up in the report.
inline std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += "    " + line + "\n";
  return out.empty() ? "    (nothing)\n" : out;
}

// Compares sequences and prints expected against actual on any difference.
template <class T, class D>
::testing::AssertionResult SameSequence(const std::vector<T>& expected, const std::vector<T>& actual,
                                        D describe) {
  // This needs operator== on T. Both sequences are described only when they differ, so a passing
  // check formats nothing.
  if (expected == actual) return ::testing::AssertionSuccess();
  std::vector<std::string> e, a;
  for (const auto& x : expected) e.push_back(describe(x));
  for (const auto& x : actual) a.push_back(describe(x));
  return ::testing::AssertionFailure() << "expected:\n" << Join(e) << "actual:\n" << Join(a);
}

inline ::testing::AssertionResult SameMessages(const std::vector<os::sim::Message>& expected,
                                               const std::vector<os::sim::Message>& actual) {
  // Messages are compared field by field through their ==, and printed with Describe above.
  return SameSequence(expected, actual, [](const os::sim::Message& m) { return Describe(m); });
}

inline ::testing::AssertionResult SameEvents(const std::vector<os::sim::Event>& expected,
                                             const std::vector<os::sim::Event>& actual) {
  // Events are printed with the simulator's own Describe, the same text the log tests compare
  // against.
  return SameSequence(expected, actual, [](const os::sim::Event& e) { return os::sim::Describe(e); });
}

// The events of the given kinds, in order.
inline std::vector<os::sim::Event> EventsOf(std::initializer_list<os::sim::EventKind> kinds) {
  // The order follows the global event log, not the order of the kinds given. A kind listed twice
  // would add each of its events twice.
  std::vector<os::sim::Event> out;
  for (const auto& e : os::sim::Events())
    for (auto k : kinds)
      if (e.kind == k) out.push_back(e);
  return out;
}

}  // namespace simtest
