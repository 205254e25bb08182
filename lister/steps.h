// What every journey is made of: the steps that the runner (journeys.cpp) takes one by one from
// a timer of the Lister's window, and the helpers the journeys share: finding the viewer's
// windows as a user's tool would, typing, clicking and pressing keys with posted window
// messages, reading texts and pixels back, taking pictures, the grid's model behind its window,
// the context menu. The journeys themselves live in lister/journeys/, a file per group, and are
// listed in journeys.cpp's table.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "grid/dbgrideh.h"
#include "lister/capture.h"
#include "lister/lister.h"
#include "tests/win/check.h"
#include "ui/controls.h"

namespace lister {

using os::String;
using os::win32::FromW;
using os::win32::W;

// One step of a journey: `run` returns false while what it waits for has not happened yet (the
// runner calls it again on the next tick, for up to ten seconds).
struct Step {
  std::string what;
  std::function<bool()> run;
};

// A step that finds the session in a state the rest of the journey cannot go on from throws
// this: the failure is counted and the Lister closes.
struct Abort {
  std::string why;
};

// The session and options of the running journey (set by StartJourney).
extern Session* g_session;
extern const Options* g_options;

// Runs `watch` on every tick of the runner, before the step (a journey that must notice a
// window that may come and go between its steps).
void WatchEveryTick(std::function<void()> watch);

// The rows and fields of the sample's tables.
struct TableShape {
  int records;
  int fields;
};
extern const std::map<String, TableShape> kTables;
extern const String kView;
extern const String kBoxCaption;  // the viewer's open-error box

// --- Texts and windows ------------------------------------------------------------------------

String Trim(const String& s);
String TextOf(HWND wnd);
std::string ClassOf(HWND wnd);
// The text of a message box: its static controls' (the icon's has none).
String BoxText(HWND box);
bool Contains(const String& text, const String& part);
std::string U8(const String& s);
HWND VisibleTopLevel(const char16_t* cls, const String& caption);
// The viewer's error box ("Tarnwick"), while it is up.
HWND ErrorBox();
BOOL CALLBACK CollectAll(HWND wnd, LPARAM param);
RECT ScreenRect(HWND wnd);
LONG_PTR StyleOf(HWND wnd);
String DescribeFocus();

// The viewer's windows, found by their classes and texts as a user's tool would.
struct ViewerWindows {
  HWND combo = nullptr, edit = nullptr, button = nullptr, status = nullptr, grid = nullptr;
};
// The table chooser and the query line stand beside the Query button, in the top bar (the
// grid has editors of its own).
ViewerWindows Find();
std::vector<String> ComboItems(HWND combo);

// --- Keys and clicks --------------------------------------------------------------------------

// Keys as the message loop delivers them to the focus window.
void PostKey(HWND wnd, UINT vk);
// Replaces the text of an edit as a user does: everything selected, then typed over.
void TypeInto(HWND edit, const String& text);
// A left click at a client point, as the mouse delivers it: the move there, the press, the
// release (the button state in wParam; Shift, Ctrl and Alt come from the key state).
void PostClick(HWND wnd, int x, int y);
void PostClickIn(HWND wnd, const ui::TRect& r);
// Modifier keys held down: the thread's key state, which GetKeyState reports while the posted
// click or key is handled. The keys go up again once the journey's next step runs (timer
// messages come after every posted message).
void HoldKeys(std::initializer_list<int> keys);
void ReleaseKeys();
bool KeyHeld(int vk);

// --- What the viewer shows --------------------------------------------------------------------

// The status line as the viewer writes it for a table of that shape (the table's own counts
// on both sides of each slash).
void CheckStatusFor(const String& status, int index, int count, const TableShape& shape);
// False while the status line does not show `records` records ("Records: N/"); once it does,
// checks that it shows `fields` fields.
bool ShowsRecords(const ViewerWindows& w, int records, int fields);
// "Records: n/m" of the status line: n (-1 when the line does not hold it).
int ShownRecords(const String& status);
// The pixels of a window (frame included) for which `counts` is true; -1 when they cannot be read.
int PixelsWhere(HWND wnd, const std::function<bool(COLORREF)>& counts);
// Text drawn in the grid: dark pixels in its client area.
int DarkPixels(HWND wnd);

// --- Pictures ---------------------------------------------------------------------------------

void SaveScreenshot();
// The screenshot's name with `suffix` before its extension ("x.png" -> "x-error.png").
String ScreenshotPath(const String& suffix);
// A picture of `wnd` (frame included), or of the whole screen when `wnd` is null.
void SaveScreenshotOf(HWND wnd, const String& suffix);
// Makes sure the windows have painted before a picture is taken.
void PaintNow();

// --- The grid's model -------------------------------------------------------------------------

// The grid's model behind its window, found through the library the Lister links; it tells
// where the filter cells, titles and data cells lie and what the rows hold, so that the clicks
// land where a user's would.
grid::TCustomDBGridEh* GridModel(HWND wnd);
struct GridWindows {
  ViewerWindows w;
  grid::TCustomDBGridEh* model = nullptr;
};
GridWindows RequireGrid();
int ColumnNamed(grid::TCustomDBGridEh* model, const String& name);
// The grid column of a column (the indicator counted).
int GridCol(grid::TCustomDBGridEh* model, int colIndex);
// The client rectangle of a record's cell in a column; empty when not in view.
ui::TRect RecordCell(grid::TCustomDBGridEh* model, int colIndex, int recNo);
// The texts of a column on the records on show, for the messages.
std::string ColumnTexts(grid::TCustomDBGridEh* model, int colIndex);

// --- The context menu -------------------------------------------------------------------------

// The pop-up menu on screen (the system's menu window class), when one shows.
HWND PopupMenuWindow();
// The items of a native menu as shown: captions with their '&', "-" for a separator.
std::vector<String> MenuCaptions(HMENU menu);
String WithoutAmpersands(const String& caption);
std::string JoinCaptions(const std::vector<String>& captions);
// The menu window's menu; Abort when the window has none.
HMENU MenuOf(HWND wnd);

// --- Steps that many journeys take ------------------------------------------------------------

Step Opened();
Step Close();
// The user types `sql` into the query line and presses the Query button.
Step TypeQuery(const std::string& what, const String& sql);
Step RightClickGrid();
// The user presses the access letter of the menu item `caption` (as shown, without its '&').
Step ChooseFromMenu(const char* what, const String& caption);

}  // namespace lister
