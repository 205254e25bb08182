// The runner of the scripted user sessions (journeys) against the sample database
// (lister/sample.sql): each journey is a list of steps, made by a function of a file of
// lister/journeys/ and named in the table TW_JOURNEYS below (`tarnwick-lister --list` prints the names; the
// scripts take their list from it). The steps drive the viewer with window messages the way a
// user's keys and clicks arrive, and read it back with WM_GETTEXT and the controls' own
// messages (the helpers in steps.h).
// The steps run from a timer of the Lister's window, started before the file is loaded; the
// message loops of modal windows (the login dialog, the error box) dispatch it as well. A step
// returns false while what it waits for has not happened yet; after ten seconds it fails and
// the journey ends.
#include <cstdio>

#include "lister/steps.h"

namespace lister {

// Every journey: its name, the function of lister/journeys/<group>.cpp that makes its steps
// (std::vector<Step> F(const Options&)), and whether the viewer closes the Lister itself at its
// end (with the Esc key it posts). A new journey is a new file and a line here. "login" needs a
// server that refuses the login of the settings, and --login; "languages" a German or Russian
// locale, and TW_LANGUAGE.
#define TW_JOURNEYS(X)            \
  X(browse, Browse, false)        \
  X(query, Query, false)          \
  X(escape, Escape, true)         \
  X(filter, Filter, false)        \
  X(sqlite, Sqlite, false)        \
  X(strip, Strip, false)          \
  X(record, RecordView, false)    \
  X(menu, Menu, true)             \
  X(find, FindDialog, false)      \
  X(export, Export, false)        \
  X(tableinfo, TableInfo, false)  \
  X(placement, Placement, false)  \
  X(fonts, Fonts, false)          \
  X(destroy, Destroy, false)      \
  X(languages, Languages, false)  \
  X(login, Login, false)

#define TW_DECLARE_JOURNEY(name, steps, closesByEscape) std::vector<Step> steps(const Options&);
TW_JOURNEYS(TW_DECLARE_JOURNEY)
#undef TW_DECLARE_JOURNEY

namespace {

struct JourneyEntry {
  const char16_t* name;
  std::vector<Step> (*steps)(const Options&);
  bool closesByEscape;
};

#define TW_JOURNEY_ENTRY(name, steps, closesByEscape) {u"" #name, steps, closesByEscape},
const JourneyEntry kJourneys[] = {TW_JOURNEYS(TW_JOURNEY_ENTRY)};
#undef TW_JOURNEY_ENTRY

constexpr UINT_PTR kJourneyTimer = 3;
constexpr DWORD kStepTimeoutMs = 10000;

struct Journey {
  const JourneyEntry* entry = nullptr;
  std::vector<Step> steps;
  std::size_t next = 0;
  DWORD stepStarted = 0;
  bool running = false;
  bool done = false;
};

Journey g_journey;
std::function<void()> g_watch;

void CALLBACK Tick(HWND wnd, UINT, UINT_PTR, DWORD) {
  Journey& j = g_journey;
  if (j.running || j.done) return;
  if (j.next >= j.steps.size()) {
    // Every step ran; the Lister's window is to close now.
    if (::GetTickCount() - j.stepStarted > kStepTimeoutMs) {
      CHECK_MSG(false, "the Lister's window did not close");
      j.done = true;
      ::KillTimer(wnd, kJourneyTimer);
      ::DestroyWindow(g_session->lister);
    }
    return;
  }
  if (g_watch) g_watch();
  j.running = true;
  const Step& step = j.steps[j.next];
  bool finished = false;
  try {
    finished = step.run();
  } catch (const Abort& abort) {
    j.running = false;
    CHECK_MSG(false, step.what + ": " + abort.why);
    j.done = true;
    ::KillTimer(wnd, kJourneyTimer);
    ::PostMessageW(g_session->lister, WM_CLOSE, 0, 0);
    return;
  } catch (const std::exception& e) {
    CHECK_MSG(false, step.what + ": " + e.what());
    finished = true;
  }
  j.running = false;
  if (finished) {
    std::printf("step: %s\n", step.what.c_str());
    std::fflush(stdout);
    ++j.next;
    j.stepStarted = ::GetTickCount();
  } else if (::GetTickCount() - j.stepStarted > kStepTimeoutMs) {
    CHECK_MSG(false, "timed out: " + step.what);
    j.done = true;
    ::KillTimer(wnd, kJourneyTimer);
    ::PostMessageW(g_session->lister, WM_CLOSE, 0, 0);
  }
}

}  // namespace

void WatchEveryTick(std::function<void()> watch) { g_watch = std::move(watch); }

void ListJourneys() {
  for (const JourneyEntry& j : kJourneys) std::printf("%s\n", U8(j.name).c_str());
}

bool StartJourney(const os::String& name, Session& session, const Options& options) {
  g_session = &session;
  g_options = &options;
  for (const JourneyEntry& j : kJourneys)
    if (name == j.name) g_journey.entry = &j;
  if (!g_journey.entry) return false;
  g_journey.steps = g_journey.entry->steps(options);
  if (g_journey.steps.empty()) return false;
  g_journey.stepStarted = ::GetTickCount();
  ::SetTimer(session.lister, kJourneyTimer, 100, Tick);
  return true;
}

int FinishJourney(Session& session) {
  CHECK_MSG(g_journey.next == g_journey.steps.size(),
            "ended at step " + std::to_string(g_journey.next) + " of " + std::to_string(g_journey.steps.size()));
  CHECK(session.closed);
  if (session.hadViewer) CHECK_MSG(session.viewerGoneOnClose, "the viewer's window outlived ListCloseWindow");
  if (g_journey.entry && g_journey.entry->closesByEscape) CHECK(session.closedByEscape);
  return twcheck::Finish();
}

}  // namespace lister
