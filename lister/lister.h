// tarnwick-lister: what the file manager's Lister is to the plug-in, as one Linux program built
// with Winelib. The window and its options live in main.cpp; the scripted user sessions
// (journeys) that drive it with window messages in journeys.cpp (the runner and the list of
// journeys), steps.h (what they share) and journeys/ (the journeys, a file per group).
#pragma once

#include <string>

#include "os/win32/winapi.h"

namespace lister {

struct Options {
  os::String file;        // the database to view
  os::String screenshot;  // a PNG of the window, once it has painted
  os::String journey;     // a scripted session to run (journeys.cpp lists them)
  os::String ini;         // the host's settings file handed to ListSetDefaultParams ("": a
                          // file of that name in the temporary folder, which need not exist)
  os::String login;       // how the "login" journey answers the login dialog (journeys/login.cpp)
  int port = 0;           // the server port of connections through "localhost" (0: Firebird's)
  int exitAfter = 0;      // milliseconds; 0: runs until closed
  int width = 960;
  int height = 600;
};

// The Lister's state that a journey looks at.
struct Session {
  HWND lister = nullptr;
  HWND viewer = nullptr;
  bool loaded = false;            // ListLoadW has returned (with a window or without)
  bool hadViewer = false;         // ... with a window
  bool closed = false;            // the Lister's window closed
  bool closedByEscape = false;    // ... because of the Esc key the viewer posted to it
  bool viewerGoneOnClose = false; // the viewer's window was gone once ListCloseWindow returned
};

// Starts the journey of that name on the Lister's window, before the file is loaded: it drives
// the viewer (and the windows that loading brings up, such as the login dialog) from a timer
// of that window. False when there is no journey of that name or its options are wrong.
bool StartJourney(const os::String& name, Session& session, const Options& options);
// Prints the names of the journeys, one a line.
void ListJourneys();
// Called once the message loop has ended; checks what only the end can tell. Returns the
// program's exit code and prints "N passed, N failed".
int FinishJourney(Session& session);

}  // namespace lister
