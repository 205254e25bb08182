// Where each window of the viewer opens. The table information window, the record view, the
// find dialog and the login dialog are centred on the screen (the table information window is
// centred over the application's main form, and a plug-in has none of its own, so it too lands
// in the screen's centre), wherever the host's window stands; none starts left of or above the
// screen. The message boxes and the save dialog are placed by the system, by their owner, which
// is the viewer's window.
#include "dialogs/login.h"
#include "e2e_fixture.h"

namespace e2e {
namespace {

std::string Place(const os::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

// The place a window of this size takes when centred on the screen, never off its left or top.
std::string Centred(const os::Rect& r, int screenWidth, int screenHeight) {
  const int x = std::max(0, (screenWidth - r.Width()) / 2), y = std::max(0, (screenHeight - r.Height()) / 2);
  return Place(os::Rect{x, y, x + r.Width(), y + r.Height()});
}

class Placement : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    auto& db = Database({"create table T (ID integer, NAME varchar(10))",
                         "insert into T values (1, 'one')", "insert into T values (2, 'two')"});
    host = Host();
    // The host's window stands away from the screen's centre.
    os::sim::SetWindowBounds(host, os::Rect{40, 30, 840, 630});
    const os::Handle v = Load(host, db);
    ASSERT_NE(v, 0u);
    os::sim::DispatchPostedMessages();
    f = Form(v);
    ASSERT_NE(f, nullptr);
  }

  // Opens a window by `open` and returns the name of the form and the place it had while it
  // was up; "" when no form ran modally.
  std::pair<std::string, os::Rect> Opened(const std::function<void()>& open) {
    std::pair<std::string, os::Rect> seen;
    os::sim::SetModalHandler([&](os::Handle wnd) {
      auto* form = dynamic_cast<ui::TCustomForm*>(ui::FindControl(wnd));
      if (form) seen = {U8(form->Name()), os::sim::State(wnd).bounds};
      return static_cast<int>(ui::mrCancel);
    });
    open();
    os::sim::SetModalHandler(nullptr);
    return seen;
  }

  os::Handle host = 0;
  TfmMain* f = nullptr;
};

struct Way {
  const char* what;
  const char* form;
  std::function<void(TfmMain*)> open;
};

const Way kWays[] = {
    {"Table Info...", "frmTableInfo", [](TfmMain* f) { f->mnTblInfo->Click(); }},
    {"View Record...", "fmRecordView", [](TfmMain* f) { f->mnRecordView->Click(); }},
    {"Ctrl+F in the grid", "DBGridEhFindDlg",
     [](TfmMain* f) {
       f->DBGrid->SetFocus();
       os::sim::PressKey(os::vkF, os::kCtrl);
     }},
    {"the login dialog", "TwkLoginDialog",
     [](TfmMain*) {
       String user = u"SYSDBA", password;
       dialogs::ShowLoginDialog(u"C:\\data\\test.fdb", user, password);
     }},
};

TEST_F(Placement, DialogsOpenInTheScreensCentreWhereverTheHostStands) {
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 1024}}) {
    os::sim::SetScreenSize(width, height);
    for (const Way& way : kWays) {
      SCOPED_TRACE(std::string(way.what) + " on " + std::to_string(width) + "x" + std::to_string(height));
      const auto [name, place] = Opened([&] { way.open(f); });
      EXPECT_EQ(name, way.form);
      ASSERT_FALSE(name.empty()) << "no window opened";
      EXPECT_EQ(Place(place), Centred(place, width, height));
    }
  }
}

// A screen smaller than the window: it opens in the top-left corner, its caption reachable.
TEST_F(Placement, AWindowLargerThanTheScreenStartsAtItsTopLeft) {
  os::sim::SetScreenSize(800, 600);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    const auto [name, place] = Opened([&] { way.open(f); });
    ASSERT_FALSE(name.empty());
    EXPECT_GE(place.left, 0);
    EXPECT_GE(place.top, 0);
    EXPECT_EQ(Place(place), Centred(place, 800, 600));
  }
}

// The boxes of Shift+menu and the export's save dialog belong to the viewer's window; the
// system centres a box on its owner's screen and opens the save dialog by its owner.
TEST_F(Placement, BoxesAndTheSaveDialogAreOwnedByTheViewer) {
  f->mnDatabaseInfo->Click();
  f->mnExport->Click();
  ASSERT_FALSE(os::sim::MessageBoxes().empty());
  EXPECT_EQ(os::sim::MessageBoxes().back().owner, f->Handle());
  ASSERT_EQ(os::sim::SaveDialogs().size(), 1u);
  EXPECT_EQ(os::sim::SaveDialogs().back().owner, f->Handle());
}

}  // namespace
}  // namespace e2e
