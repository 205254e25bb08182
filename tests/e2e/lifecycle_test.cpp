// A viewer's life as the host sees it: load, failed load, further files, two viewers, focus,
// teardown by the host or by the window's destruction.
#include "e2e_fixture.h"

namespace e2e {
namespace {

using Lifecycle = ViewerTest;

// Two user tables: FIRST_T with two rows and two columns, SECOND_T with one row and one column.
// The status strings below follow from it: "Records: 2/2, Fields: 2/2" while FIRST_T is shown, and
// "Records: 1/1, Fields: 1/1" after SECOND_T is picked.
const std::vector<std::string> kTwoTables = {
    "create table FIRST_T (ID integer, NAME varchar(10))",
    "insert into FIRST_T values (1, 'one')",
    "insert into FIRST_T values (2, 'two')",
    "create table SECOND_T (X integer)",
    "insert into SECOND_T values (5)",
};

// After a load, the first table in list order is chosen in both the combo box and the hidden list,
// and its query has already run. The form joins the application object's components, and that
// object takes the host's handle.
TEST_F(Lifecycle, LoadShowsTheFirstTableAndEmbedsTheWindow) {
  auto& db = Database(kTwoTables);
  const os::Handle host = Host();
  // The count is taken before the load, so the "+ 1" below is exactly the viewer's form.
  const int components = ui::Application->ComponentCount();
  const os::Handle v = Load(host, db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(os::GetParent(v), host);
  EXPECT_TRUE(os::sim::IsWindowVisible(v));
  EXPECT_EQ(Items(*f->comboTables->Items()), (std::vector<std::string>{"FIRST_T", "SECOND_T"}));
  EXPECT_EQ(Items(*f->lbxTables->Items()), (std::vector<std::string>{"FIRST_T", "SECOND_T"}));
  EXPECT_EQ(f->comboTables->ItemIndex(), 0);
  EXPECT_EQ(f->lbxTables->ItemIndex(), 0);
  EXPECT_EQ(U8(f->comboTables->Text()), "FIRST_T");
  // The generated query quotes the table name and ends with a CR LF line break.
  EXPECT_EQ(U8(f->edQuery->Text()), "select * from \"FIRST_T\"\r\n");
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 2/2,  Fields: 2/2");
  EXPECT_TRUE(f->ZQuery1->Active());
  EXPECT_EQ(f->DBGrid->Columns().Count(), 2);
  EXPECT_EQ(U8(TfmMainProbe::OpenedDatabase(*f)), db.PathUtf8());
  // Embedded: owned by the application object, which now stands for the host's window.
  EXPECT_EQ(f->Owner(), ui::Application);
  EXPECT_EQ(ui::Application->ComponentCount(), components + 1);
  // Embedding puts the host's handle into the application object;
  // TwoViewersAndTheApplicationHandle shows that it follows the host embedded last.
  EXPECT_EQ(ui::Application->Handle(), host);
  EXPECT_EQ(os::sim::MessageBoxes().size(), 0u);
  // Subclassed: the window's procedure is no longer the form's own.
  EXPECT_NE(os::GetWindowLongPtr(v, os::gwlpUserData), 0);
  // The creation event ran: the pack's global settings are the viewer's.
  EXPECT_EQ(grid::DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime, 1000);
  // The language folder is derived from the module's own folder, not from the database's.
  EXPECT_EQ(U8(grid::LanguageResourceManagerEh().ResourceFolderPath),
            module_->Path() + "/Language");
  EXPECT_EQ(grid::LanguageResourceManagerEh().ResourcePlacement, grid::lrpEmbeddedEh);
  EXPECT_TRUE(f->DBGrid->DoubleBuffered());
  EXPECT_TRUE(TfmMainProbe::HasStdSearchHandler(*f));
}

// The show flags include -1 and the largest int, and each gives the same status. Each window is
// closed before the next load, so only one viewer exists at a time.
TEST_F(Lifecycle, ShowFlagsChangeNothing) {
  auto& db = Database(kTwoTables);
  for (int flags : {0, 1, 2, 4, -1, 0x7FFFFFFF}) {
    const os::Handle v = Load(Host(), db.Path(), flags);
    ASSERT_NE(v, 0u) << flags;
    EXPECT_EQ(Status(*Form(v)), "Table: 1/2,  Records: 2/2,  Fields: 2/2") << flags;
    Close(v);
  }
}

// The 8-bit entry point receives the name as single bytes in code page 1252 and must convert them
// to find the file that was created under its UTF-8 name.
TEST_F(Lifecycle, AnsiFileNameIsConvertedThroughTheCodePage) {
  auto& db = Database(kTwoTables, 3, "Gr\xC3\xB6\xC3\x9F" "e.fdb");  // Größe.fdb
  std::string ansi = db.Folder().Path() + "/Gr\xF6\xDF" "e.fdb";    // the same in code page 1252
  const os::Handle host = Host();
  const os::Handle v =
      reinterpret_cast<os::Handle>(ListLoad(reinterpret_cast<ListHwnd>(host), ansi.data(), 0));
  ASSERT_NE(v, 0u);
  // ListLoad is called directly here instead of through the Load helper, so the handle is added to
  // viewers_ by hand.
  viewers_.push_back(v);
  EXPECT_EQ(U8(TfmMainProbe::OpenedDatabase(*Form(v))), db.PathUtf8());
  EXPECT_EQ(Status(*Form(v)), "Table: 1/2,  Records: 2/2,  Fields: 2/2");
}

// A file that cannot be loaded leaves nothing behind: no window, no message, no hourglass, no
// change to the application object; the creation event still ran, after the load.
TEST_F(Lifecycle, FailedLoadLeavesNoWindow) {
  // A database with no user table or view: the connect works, and the load fails afterwards.
  auto& empty = Database({});  // system tables only
  const std::string text = module_->File("text.fdb");
  WriteFile(text, "this is not a database\n");
  const std::string zero = module_->File("zero.fdb");
  WriteFile(zero, "");
  struct Case {
    std::string what;
    std::string path;
  };
  const Case cases[] = {
      {"text file", text},
      {"empty file", zero},
      {"missing file", module_->File("missing.fdb")},
      {"folder", module_->Path()},
      {"empty name", ""},
      {"no user table or view", empty.PathUtf8()},
  };
  for (const Case& c : cases) {
    // Reset to 2000 before each case. Reading 2000 inside the login prompt shows the creation
    // event has not run yet; reading 1000 after the load shows it ran anyway for the form that was
    // freed.
    grid::DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime = 2000;
    int timeDuringLoad = -1;
    os::Cursor cursorDuringLoad = os::Cursor::Default;
    int waitDuringLoad = -1;
    logins_.clear();
    // The login prompt is replaced. It records the cursor, the wait count and the waiting time at
    // the moment the connect asks for a password, then cancels, which makes the connect fail.
    data::LoginDialogProc = [&](const String& db, String&, String&) {
      timeDuringLoad = grid::DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime;
      cursorDuringLoad = os::sim::Cursor();
      // If no form is under construction, waitDuringLoad stays -1, and the check below fails for
      // that case.
      if (TfmMain* f = FormUnderConstruction()) waitDuringLoad = TfmMainProbe::WaitCount(*f);
      logins_.push_back({U8(db), "", ""});
      return false;  // cancel
    };
    const os::Handle host = Host();
    const int components = ui::Application->ComponentCount();
    const int forms = ui::Screen->FormCount();
    const os::Handle v = Load(host, W(c.path));
    EXPECT_EQ(v, 0u) << c.what;
    EXPECT_TRUE(os::sim::Children(host).empty()) << c.what;
    EXPECT_EQ(ui::Screen->FormCount(), forms) << c.what;
    EXPECT_EQ(ui::Application->ComponentCount(), components) << c.what;
    // The handle stays 0 because a failed load never embeds, so it never takes the host's handle.
    EXPECT_EQ(ui::Application->Handle(), 0u) << c.what;
    EXPECT_TRUE(os::sim::MessageBoxes().empty()) << c.what << ": " << BoxTexts()[0];
    EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default) << c.what;
    EXPECT_EQ(grid::DBGridEhCenter().ColWidthsOptimizationMaxWaitingTime, 1000)
        << c.what << ": the creation event ran for the freed form";
    // Only this case gets as far as a working connect, so no login prompt is recorded for it.
    if (c.what == "no user table or view") {
      EXPECT_TRUE(logins_.empty()) << c.what << ": the connect itself worked";
    } else {
      ASSERT_EQ(logins_.size(), 1u) << c.what;
      EXPECT_EQ(logins_[0].database, c.path) << c.what;
      EXPECT_EQ(timeDuringLoad, 2000) << c.what << ": the creation event runs after the load";
      EXPECT_EQ(cursorDuringLoad, os::Cursor::HourGlass) << c.what;
      EXPECT_EQ(waitDuringLoad, 1) << c.what;
    }
  }
}

// Picking the second table first makes the later checks prove that the table list, the selection
// and the query were all rebuilt from the new file.
TEST_F(Lifecycle, LoadNextReplacesTheDatabaseInTheSameWindow) {
  auto& first = Database(kTwoTables);
  auto& second = Database({"create table OTHER (A integer, B integer, C integer)",
                           "insert into OTHER values (1, 2, 3)"});
  const os::Handle host = Host();
  const os::Handle v = Load(host, first);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  Pick(*f, 1);
  ASSERT_EQ(Status(*f), "Table: 2/2,  Records: 1/1,  Fields: 1/1");

  // A successful LoadNext keeps the same window and form and only swaps the database behind them.
  EXPECT_EQ(LoadNext(host, v, second.Path()), plugin::LISTPLUGIN_OK);
  EXPECT_EQ(Form(v), f) << "the same window and form";
  EXPECT_EQ(Items(*f->comboTables->Items()), std::vector<std::string>{"OTHER"});
  EXPECT_EQ(Status(*f), "Table: 1/1,  Records: 1/1,  Fields: 3/3");
  EXPECT_EQ(U8(TfmMainProbe::OpenedDatabase(*f)), second.PathUtf8());

  // The 8-bit form does the same.
  std::string name = first.PathUtf8();
  // The 8-bit entry point switches back to the first database in the same window, which brings
  // back the first table's status.
  EXPECT_EQ(ListLoadNext(reinterpret_cast<ListHwnd>(host), reinterpret_cast<ListHwnd>(v),
                         name.data(), 0),
            plugin::LISTPLUGIN_OK);
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 2/2,  Fields: 2/2");
}

// A failed LoadNext keeps the window but clears the lists, closes the query and the connection,
// and removes the grid's columns. The status line keeps its last text, and no box, wait count or
// hourglass is left behind.
TEST_F(Lifecycle, LoadNextOfABadFileFailsAndLeavesTheWindowEmpty) {
  auto& db = Database(kTwoTables);
  const std::string bad = module_->File("bad.fdb");
  WriteFile(bad, "garbage");
  const os::Handle host = Host();
  const os::Handle v = Load(host, db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  const std::string status = Status(*f);

  EXPECT_EQ(LoadNext(host, v, W(bad)), plugin::LISTPLUGIN_ERROR);
  EXPECT_TRUE(os::IsWindow(v));
  EXPECT_EQ(Form(v), f);
  EXPECT_EQ(f->comboTables->Items()->Count(), 0);
  EXPECT_EQ(f->lbxTables->Items()->Count(), 0);
  EXPECT_EQ(f->comboTables->ItemIndex(), -1);
  EXPECT_EQ(U8(f->comboTables->Text()), "");
  EXPECT_FALSE(f->ZQuery1->Active());
  EXPECT_FALSE(f->ZConnection1->Connected());
  EXPECT_EQ(f->DBGrid->Columns().Count(), 0);
  EXPECT_EQ(Status(*f), status) << "the status line keeps its last text";
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);

  // The query button on the empty window reports, and leaves everything as it is.
  RunTyped(*f, "");
  // With no table chosen (ItemIndex -1), the query button reports the list error in one box
  // instead of running anything.
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  EXPECT_EQ(BoxTexts()[0], "Tarnwick Error|EListError\rList index out of bounds (-1)");
  // The wait count drops back to 0 even though the query failed.
  EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0);

  // And the window takes a good file again.
  EXPECT_EQ(LoadNext(host, v, db.Path()), plugin::LISTPLUGIN_OK);
  EXPECT_EQ(Status(*f), "Table: 1/2,  Records: 2/2,  Fields: 2/2");
}

// None of these handles is a viewer's window. Both entry points return an error, and Close on them
// does nothing.
TEST_F(Lifecycle, LoadNextIntoAWindowThatIsNoViewerFails) {
  auto& db = Database(kTwoTables);
  const os::Handle host = Host();
  const os::Handle v = Load(host, db);
  ASSERT_NE(v, 0u);
  const os::Handle other = os::sim::CreateWindow(host, os::Rect{0, 0, 10, 10});
  // The foreign window is given nonzero user data, so that user data alone must not make it count
  // as a viewer. The last check shows the value was left untouched.
  os::SetWindowLongPtr(other, os::gwlpUserData, 0x1234);  // someone else's user data
  const std::pair<std::string, os::Handle> cases[] = {
      {"no window", 0},
      {"a dead handle", 987654321},
      {"the host", host},
      {"a foreign window with user data", other},
      {"the viewer's grid", Form(v)->DBGrid->Handle()},
  };
  for (const auto& [what, wnd] : cases) {
    EXPECT_EQ(LoadNext(host, wnd, db.Path()), plugin::LISTPLUGIN_ERROR) << what;
    std::string name = db.PathUtf8();
    EXPECT_EQ(ListLoadNext(reinterpret_cast<ListHwnd>(host), reinterpret_cast<ListHwnd>(wnd),
                           name.data(), 0),
              plugin::LISTPLUGIN_ERROR)
        << what;
    Close(wnd);  // nothing happens either
  }
  EXPECT_TRUE(os::IsWindow(v));
  EXPECT_EQ(os::GetWindowLongPtr(other, os::gwlpUserData), 0x1234);
}

// The application object's handle follows the host embedded last. Any teardown sets it to 0, even
// while another viewer is still open.
TEST_F(Lifecycle, TwoViewersAndTheApplicationHandle) {
  auto& db = Database(kTwoTables);
  const os::Handle hostA = Host();
  const os::Handle hostB = Host();
  EXPECT_EQ(ui::Application->Handle(), 0u);
  const os::Handle a = Load(hostA, db);
  EXPECT_EQ(ui::Application->Handle(), hostA);
  const os::Handle b = Load(hostB, db);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(ui::Application->Handle(), hostB) << "the host of the viewer embedded last";

  Close(a);
  EXPECT_FALSE(os::IsWindow(a));
  EXPECT_EQ(ui::Application->Handle(), 0u) << "any teardown sets it back";
  // The other viewer lives on and works.
  TfmMain* fb = Form(b);
  ASSERT_NE(fb, nullptr);
  Pick(*fb, 1);
  EXPECT_EQ(Status(*fb), "Table: 2/2,  Records: 1/1,  Fields: 1/1");
  EXPECT_EQ(ui::Application->Handle(), 0u);
  // A load that fails leaves the handle as it was.
  ui::Application->SetHandle(hostB);
  EXPECT_EQ(Load(Host(), W(module_->File("missing.fdb"))), 0u);
  EXPECT_EQ(ui::Application->Handle(), hostB);
}

// After the first close, the window, its grid and the form's component are gone, and FormDestroy
// has turned hints off. The hint flag and the handle are then set back, so that a second teardown
// would show by resetting them.
TEST_F(Lifecycle, CloseTwiceTearsDownOnce) {
  auto& db = Database(kTwoTables);
  const os::Handle host = Host();
  const int components = ui::Application->ComponentCount();
  const os::Handle v = Load(host, db);
  ASSERT_NE(v, 0u);
  const os::Handle grid = Form(v)->DBGrid->Handle();
  Close(v);
  EXPECT_FALSE(os::IsWindow(v));
  EXPECT_FALSE(os::IsWindow(grid));
  EXPECT_EQ(ui::FindControl(v), nullptr);
  EXPECT_EQ(ui::Application->ComponentCount(), components);
  EXPECT_FALSE(ui::Application->ShowHint()) << "FormDestroy ran";
  EXPECT_TRUE(os::sim::Children(host).empty());
  ui::Application->SetShowHint(true);
  ui::Application->SetHandle(host);
  Close(v);
  EXPECT_TRUE(ui::Application->ShowHint()) << "the second close does nothing";
  EXPECT_EQ(ui::Application->Handle(), host);
}

// The host destroys the viewer window (or its own window) without closing the viewer: the
// teardown runs once, on the window's destruction.
TEST_F(Lifecycle, HostDestroyingTheWindowTearsTheViewerDown) {
  // Run twice: once destroying the viewer window itself, once destroying the host, which takes its
  // child window with it.
  auto& db = Database(kTwoTables);
  for (const bool destroyHost : {false, true}) {
    const os::Handle host = Host();
    const int components = ui::Application->ComponentCount();
    const os::Handle v = Load(host, db);
    ASSERT_NE(v, 0u);
    ui::Application->SetShowHint(true);
    // Events are cleared here, so the count below only sees the Destroyed events of this teardown.
    os::sim::ClearEvents();
    os::DestroyWindow(destroyHost ? host : v);
    EXPECT_FALSE(os::IsWindow(v)) << destroyHost;
    EXPECT_EQ(ui::FindControl(v), nullptr) << destroyHost;
    EXPECT_EQ(ui::Application->ComponentCount(), components) << destroyHost;
    EXPECT_EQ(ui::Application->Handle(), 0u) << destroyHost;
    EXPECT_FALSE(ui::Application->ShowHint()) << destroyHost;
    int destroyedEvents = 0;
    for (const auto& e : os::sim::Events())
      if (e.kind == os::sim::EventKind::Destroyed && e.wnd == v) ++destroyedEvents;
    EXPECT_EQ(destroyedEvents, 1) << destroyHost;
    // The host's close afterwards finds nothing to do.
    ui::Application->SetShowHint(true);
    Close(v);
    EXPECT_TRUE(ui::Application->ShowHint()) << destroyHost;
  }
}

// For a host with no parent, the viewer posts one WM_SETFOCUS to itself with zero parameters. The
// focus reaches the grid only once that message is dispatched.
TEST_F(Lifecycle, TopLevelHostFocusesTheGrid) {
  auto& db = Database(kTwoTables);
  const os::Handle host = Host();
  const os::Handle v = Load(host, db);
  ASSERT_NE(v, 0u);
  const auto posted = os::sim::PostedMessages(v);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].msg, os::wmSetFocus);
  EXPECT_EQ(posted[0].wp, 0u);
  EXPECT_EQ(posted[0].lp, 0);
  os::sim::DispatchPostedMessages();
  EXPECT_EQ(os::GetFocus(), Form(v)->DBGrid->Handle());
}

// When the host has a parent, nothing is posted, and the focus stays on the frame until the host
// itself focuses the viewer window.
TEST_F(Lifecycle, HostWithAParentLeavesTheFocusToTheHost) {
  auto& db = Database(kTwoTables);
  const os::Handle frame = Host();
  const os::Handle host = Host(frame);
  os::SetFocus(frame);
  const os::Handle v = Load(host, db);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(os::sim::PostedMessages(v).empty());
  os::sim::DispatchPostedMessages();
  EXPECT_EQ(os::GetFocus(), frame);
  // Once the host focuses the viewer window, the focus goes on to the grid.
  os::SetFocus(v);
  EXPECT_EQ(os::GetFocus(), Form(v)->DBGrid->Handle());
}

}  // namespace
}  // namespace e2e
