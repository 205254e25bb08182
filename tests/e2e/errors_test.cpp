// The error display: what the box says for each kind of error, who owns it, where the focus goes
// afterwards, and that each error is shown once; and the hourglass nesting after failures.
#include "e2e_fixture.h"

namespace e2e {
namespace {

class ErrorDisplay : public ViewerTest {
 protected:
  TfmMain* OpenViewer() {
    auto& db = Database({"create table T (ID integer)", "insert into T values (1)",
                         "create table U (ID integer)"});
    const os::Handle v = Load(Host(), db);
    EXPECT_NE(v, 0u);
    os::sim::DispatchPostedMessages();  // the grid takes the focus
    return Form(v);
  }
  // An error escaping an event handler, as the class library hands it on.
  static void Raise(const ui::Exception& e) { ui::Application->HandleException(nullptr, e); }
};

TEST_F(ErrorDisplay, TextsByKindOfError) {
  TfmMain* f = OpenViewer();
  ASSERT_NE(f, nullptr);
  const String file = u"/work/main/src/viewer/mainform.cpp";
  struct Case {
    std::string what;
    std::function<void()> raise;
    std::string text;
  };
  const Case cases[] = {
      {"assertion: source file and line cut off, the blank before them kept",
       [&] { Raise(ui::EAssertionFailed(u"Count must not be negative", file, 42)); },
       "EAssertionFailed\rCount must not be negative "},
      {"assertion naming a source file",
       [&] { Raise(ui::EAssertionFailed(u"bad state after MainForm.CPP load", file, 7)); },
       "EAssertionFailed\rError"},
      {"assertion naming a header",
       [&] { Raise(ui::EAssertionFailed(u"see glue.H", file, 7)); }, "EAssertionFailed\rError"},
      {"assertion naming a header, then a blank",
       [&] { Raise(ui::EAssertionFailed(u"from listplug.h: no record", file, 7)); },
       "EAssertionFailed\rError"},
      {"assertion with an extension that only begins like ours",
       [&] { Raise(ui::EAssertionFailed(u"index.html is missing", file, 7)); },
       "EAssertionFailed\rindex.html is missing "},
      {"assertion without source and line",
       [&] { Raise(ui::EAssertionFailed(u"plain text")); }, "EAssertionFailed\rplain text"},
      {"the macro's own message", [&] { UI_ASSERT(1 + 1 == 3, u"arithmetic"); },
       "EAssertionFailed\rarithmetic "},
      {"conversion error outside filter editing",
       [&] { Raise(ui::EConvertError(u"'abc' is not a valid integer value")); },
       "EConvertError\r'abc' is not a valid integer value"},
      {"database error, message unchanged (parentheses too)",
       [&] { Raise(ui::EDatabaseError(u"Table unknown (T)\r\nAt line 1")); },
       "EDatabaseError\rTable unknown (T)\r\nAt line 1"},
      {"base class", [&] { Raise(ui::Exception(u"Something")); }, "Exception\rSomething"},
  };
  for (const Case& c : cases) {
    os::sim::Reset();
    try {
      c.raise();
    } catch (const ui::Exception& e) {
      Raise(e);  // UI_ASSERT raises; a handler would let it escape
    }
    ASSERT_EQ(os::sim::MessageBoxes().size(), 1u) << c.what;
    const auto box = os::sim::MessageBoxes()[0];
    EXPECT_EQ(U8(box.text), c.text) << c.what;
    EXPECT_EQ(U8(box.caption), "Tarnwick Error") << c.what;
    EXPECT_EQ(box.flags, os::mbOk | os::mbIconWarning) << c.what;
    EXPECT_EQ(box.owner, f->Handle()) << c.what;
    EXPECT_EQ(U8(f->panInfo->Caption()), "Table: 1/2,  Records: 1/1,  Fields: 1/1") << c.what;
  }
}

TEST_F(ErrorDisplay, SilentAbortShowsNothing) {
  TfmMain* f = OpenViewer();
  ASSERT_NE(f, nullptr);
  Raise(ui::EAbort(u"quiet"));
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
}

TEST_F(ErrorDisplay, TwoViewersOneBox) {
  TfmMain* a = OpenViewer();
  TfmMain* b = OpenViewer();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  Raise(ui::EDatabaseError(u"once"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Tarnwick Error|EDatabaseError\ronce"});
  // A typed query's error too.
  os::sim::Reset();
  RunTyped(*a, "select * from NOWHERE");
  EXPECT_EQ(os::sim::MessageBoxes().size(), 1u);
}

TEST_F(ErrorDisplay, FocusReturnsToTheActiveControl) {
  TfmMain* f = OpenViewer();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(os::GetFocus(), f->DBGrid->Handle());
  os::Handle focusDuringBox = 0;
  os::sim::SetMessageBoxHandler([&](const os::sim::MessageBoxCall&) {
    focusDuringBox = os::GetFocus();
    return os::idOk;
  });
  Raise(ui::EDatabaseError(u"x"));
  EXPECT_NE(focusDuringBox, f->DBGrid->Handle()) << "the box had the focus";
  EXPECT_EQ(os::GetFocus(), f->DBGrid->Handle());

  // With the focus in the query line: the box is owned by the viewer, the line gets it back.
  f->edQuery->SetFocus();
  RunTyped(*f, "select * from NOWHERE");
  ASSERT_EQ(os::sim::MessageBoxes().size(), 2u);
  EXPECT_EQ(os::sim::MessageBoxes()[1].owner, f->Handle());
  ASSERT_NE(f->ActiveControl(), nullptr);
  EXPECT_EQ(os::GetFocus(), f->ActiveControl()->Handle());
}

// A window of the library that has the focus (a dialog running modally) owns the box and gets
// the focus back, with its active control.
TEST_F(ErrorDisplay, BoxBelongsToTheActiveFormOfTheLibrary) {
  TfmMain* f = OpenViewer();
  ASSERT_NE(f, nullptr);
  auto* dialog = new ui::TForm(ui::Application);
  dialog->BeginLayout();
  auto* edit = new ui::TEdit(dialog);
  edit->SetParent(dialog);
  auto* other = new ui::TEdit(dialog);
  other->SetParent(dialog);
  dialog->EndLayout();
  std::vector<os::Handle> focusAfterBox;
  os::sim::SetModalHandler([&](os::Handle) {
    other->SetFocus();
    Raise(ui::EDatabaseError(u"inside the dialog"));
    focusAfterBox.push_back(os::GetFocus());
    return ui::mrOk;
  });
  dialog->ShowModal();
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u);
  EXPECT_EQ(os::sim::MessageBoxes()[0].owner, dialog->Handle());
  EXPECT_EQ(focusAfterBox, std::vector<os::Handle>{other->Handle()});
  dialog->Free();
}

class WaitCursor : public ViewerTest {};

TEST_F(WaitCursor, LoadKeepsTheHourglassFromFirstToLastStep) {
  auto& db = Database({"create table T (ID integer)"});
  os::sim::ClearEvents();
  const os::Handle v = Load(Host(), db);
  ASSERT_NE(v, 0u);
  std::vector<os::Cursor> changes;
  for (const auto& e : os::sim::Events())
    if (e.kind == os::sim::EventKind::Cursor) changes.push_back(static_cast<os::Cursor>(e.value));
  EXPECT_EQ(changes, (std::vector<os::Cursor>{os::Cursor::HourGlass, os::Cursor::Default}));
  EXPECT_EQ(TfmMainProbe::WaitCount(*Form(v)), 0);
}

// The table query inside the load turns the hourglass on and off: the load's own hourglass
// stays on after it, until the load's last step (the table lists showing their items).
TEST_F(WaitCursor, InnerQueryDoesNotEndTheLoadsHourglass) {
  auto& db = Database({"create table T (ID integer)", "insert into T values (1)"});
  TfmMain* form = nullptr;
  std::vector<std::pair<os::Cursor, int>> atListUpdate;
  std::uint64_t ticks = 0;
  // The column fit reads the clock: the load is in its table query then.
  os::sim::SetTickSource([&] {
    if (!form && (form = FormUnderConstruction()))
      form->lbxTables->Items()->OnChange = [&](ui::TObject*) {
        atListUpdate.push_back({os::sim::Cursor(), TfmMainProbe::WaitCount(*form)});
      };
    return ++ticks;
  });
  const os::Handle v = Load(Host(), db);
  os::sim::SetTickSource(nullptr);
  ASSERT_NE(v, 0u);
  ASSERT_NE(form, nullptr) << "the column fit did not read the clock";
  form->lbxTables->Items()->OnChange = nullptr;
  ASSERT_EQ(atListUpdate.size(), 1u);
  EXPECT_EQ(atListUpdate[0].first, os::Cursor::HourGlass);
  EXPECT_EQ(atListUpdate[0].second, 1);
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);
}

TEST_F(WaitCursor, BackAtZeroAfterEveryFailure) {
  auto& db = Database({"create table T (ID integer)", "create table BROKEN (A integer, B computed by (A / 0))",
                       "insert into BROKEN (A) values (1)"});
  const std::string bad = module_->File("bad.fdb");
  WriteFile(bad, "bad");
  const os::Handle host = Host();
  const os::Handle v = Load(host, db);
  ASSERT_NE(v, 0u);
  TfmMain* f = Form(v);
  const std::pair<std::string, std::function<void()>> failures[] = {
      {"a table that fails", [&] { Pick(*f, 1); }},
      {"a typed statement that fails", [&] { RunTyped(*f, "select * from NOWHERE"); }},
      {"a typed statement without rows", [&] { RunTyped(*f, "delete from T"); }},
      {"a further file that fails", [&] { LoadNext(host, v, W(bad)); }},
      {"the query button on the empty window", [&] { RunTyped(*f, ""); }},
  };
  for (const auto& [what, fail] : failures) {
    fail();
    EXPECT_EQ(TfmMainProbe::WaitCount(*f), 0) << what;
    EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default) << what;
  }
  // A failed first load leaves the default cursor too (the form is gone).
  EXPECT_EQ(Load(Host(), W(bad)), 0u);
  EXPECT_EQ(os::sim::Cursor(), os::Cursor::Default);
}

}  // namespace
}  // namespace e2e
