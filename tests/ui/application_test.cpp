// The application object and the window glue the viewer relies on: exceptions escaping handlers
// end at the application's handlers (CancelDispatch, EAbort, the default box, foreign
// exceptions), a window procedure put in place and restored around teardown, focus moved by
// WM_SETFOCUS, the active form, and forms freed from inside their own handlers.
#include <stdexcept>

#include "os/sim_sequence.h"
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

class ApplicationTest : public UiTest {};

// Two events components on one form: the one made last is asked first, and CancelDispatch in its
// handler stops the rest. The sender is the clicked button, and no box appears because a handler
// took the exception.
TEST_F(ApplicationTest, EscapedExceptionGoesToTheApplicationEventsNewestFirst) {
  struct Case {
    const char* name;
    bool newestCancels;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"the newest handler cancels: it handles the exception alone", true, {"second"}},
      {"no CancelDispatch: every handler in turn", false, {"second", "first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMainLike* form = MainWindow(Host());
    auto* first = new TApplicationEvents(form);
    auto* second = new TApplicationEvents(form);
    std::vector<std::string> calls;
    TObject* sender = nullptr;
    String className, message;
    first->OnException = [&](TObject*, const Exception&) { calls.push_back("first"); };
    second->OnException = [&](TObject* s, const Exception& e) {
      calls.push_back("second");
      sender = s;
      className = e.ClassName();
      message = e.Message();
      // Reads the case by reference; when newestCancels is false, first runs after this handler.
      if (c.newestCancels) second->CancelDispatch();
    };
    form->btQuery->OnClick = [](TObject*) { throw EConvertError(u"'x' is not a valid integer value"); };
    os::sim::Click(form->btQuery->Handle());  // returns normally: nothing escaped into the platform
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(sender, form->btQuery);
    EXPECT_EQ(U8(className), "EConvertError");
    EXPECT_EQ(U8(message), "'x' is not a valid integer value");
    EXPECT_TRUE(os::sim::MessageBoxes().empty());
    // The second case expects only its own two handlers, so this case's form and events must not
    // outlive it.
    Drop(form);
  }
}

// EAbort, whether thrown from a handler or passed straight to HandleException, reaches neither
// OnException nor a box.
TEST_F(ApplicationTest, AbortIsSilent) {
  TMainLike* form = MainWindow(Host());
  auto* events = new TApplicationEvents(form);
  int calls = 0;
  events->OnException = [&](TObject*, const Exception&) { ++calls; };
  form->btQuery->OnClick = [](TObject*) { throw EAbort(u"Operation aborted"); };
  os::sim::Click(form->btQuery->Handle());
  Application->HandleException(nullptr, EAbort(u"again"));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(os::sim::MessageBoxes().empty());
}

// With no events component the application shows its own box. "Table unknown" gains a full stop,
// while a text that already ends with one keeps it. The caption is "Error" while Title is empty,
// and the Title otherwise.
TEST_F(ApplicationTest, WithoutHandlersTheDefaultBoxShowsTheMessage) {
  TMainLike* form = MainWindow(Host());
  form->btQuery->OnClick = [](TObject*) { throw EDatabaseError(u"Table unknown"); };
  os::sim::Click(form->btQuery->Handle());
  Application->Title = u"Tarnwick";
  form->btQuery->OnClick = [](TObject*) { throw EDatabaseError(u"Ends with a full stop."); };
  os::sim::Click(form->btQuery->Handle());
  // Title is application-wide, so it is cleared to keep later tests on the "Error" caption.
  Application->Title.clear();
  const auto boxes = os::sim::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(U8(boxes[0].text), "Table unknown.");
  EXPECT_EQ(U8(boxes[0].caption), "Error");
  EXPECT_EQ(boxes[0].flags, os::mbOk | os::mbIconError);
  EXPECT_EQ(U8(boxes[1].text), "Ends with a full stop.");
  EXPECT_EQ(U8(boxes[1].caption), "Tarnwick");
}

// A std::runtime_error bypasses OnException and shows its what() text in the default box. An
// Exception reaches the handler, and when that handler throws, the box reports an error during the
// showing of an error. Neither escapes Click.
TEST_F(ApplicationTest, ForeignExceptionsAndFailingHandlersNeverEscape) {
  TMainLike* form = MainWindow(Host());
  auto* events = new TApplicationEvents(form);
  int calls = 0;
  events->OnException = [&](TObject*, const Exception&) {
    ++calls;
    throw std::runtime_error("the handler itself failed");
  };
  form->btQuery->OnClick = [](TObject*) { throw std::runtime_error("not an ordinary exception"); };
  os::sim::Click(form->btQuery->Handle());
  EXPECT_EQ(calls, 0) << "only exceptions of the ordinary kind reach the application events";
  form->btQuery->OnClick = [](TObject*) { throw EConvertError(u"bad"); };
  os::sim::Click(form->btQuery->Handle());
  EXPECT_EQ(calls, 1);
  const auto boxes = os::sim::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(U8(boxes[0].text), "not an ordinary exception");
  EXPECT_EQ(U8(boxes[1].text), "An error occurred while an error was being shown.");
}

// Without an exception argument, HandleException in a catch block takes the one being caught. Once
// the events component is dropped, the application falls back to its own box: one box, and seen
// gains no entry.
TEST_F(ApplicationTest, HandleExceptionInsideACatchBlockAndAfterTheEventsComponentIsGone) {
  auto* events = Keep(new TApplicationEvents(nullptr));
  std::vector<std::string> seen;
  events->OnException = [&](TObject*, const Exception& e) { seen.push_back(U8(e.ClassName())); };
  try {
    throw EConvertError(u"in a filter");
  } catch (...) {
    Application->HandleException(nullptr);
  }
  EXPECT_EQ(seen, std::vector<std::string>{"EConvertError"});
  Drop(events);
  Application->HandleException(nullptr, EConvertError(u"after"));
  EXPECT_EQ(seen.size(), 1u);
  ASSERT_EQ(os::sim::MessageBoxes().size(), 1u) << "back to the default box";
}

// OnCreate runs only through DoCreate, not in the constructor; what it throws goes to the
// application's events (errors becomes 1) rather than out of DoCreate.
TEST_F(ApplicationTest, CreationEventRunsWhenCalledAndItsErrorsAreHandled) {
  auto* events = Keep(new TApplicationEvents(nullptr));
  int errors = 0;
  events->OnException = [&](TObject*, const Exception&) { ++errors; };
  auto* form = Keep(new TForm(nullptr));
  int created = 0;
  form->OnCreate = [&](TObject*) {
    ++created;
    throw EInvalidOperation(u"in FormCreate");
  };
  EXPECT_EQ(created, 0) << "not by the construction itself";
  form->DoCreate();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(errors, 1);
}

// The viewer's window glue, as the plug-in layer does it: a record in the window's user data,
// its own window procedure in place of the form's, restored before the form is freed.
struct ViewerData {
  // The window's procedure before ViewerWndProc replaced it; every message but WM_DESTROY is
  // handed on to it.
  os::WndProc oldWndProc;
  TMainLike* form;
};
// Shared by the glue's free functions and the tests; SetUp resets both.
int g_teardowns = 0;
int g_viewerDestroys = 0;

// Clears the user data first, so any later call finds no record and returns at once: a second
// CloseViewer, or a WM_DESTROY reaching ViewerWndProc during the teardown. The old procedure goes
// back before Free, so the form's own procedure handles its destruction. An Exception thrown here
// is swallowed, and the record is deleted either way.
void CloseViewer(os::Handle wnd) {
  auto* data = reinterpret_cast<ViewerData*>(os::GetWindowLongPtr(wnd, os::gwlpUserData));
  if (!data) return;
  os::SetWindowLongPtr(wnd, os::gwlpUserData, 0);
  ++g_teardowns;
  try {
    Application->RemoveComponent(data->form);
    Application->SetHandle(0);
    os::SetWindowLongPtr(wnd, os::gwlpWndProc, reinterpret_cast<os::LParam>(data->oldWndProc));
    data->form->Free();
  } catch (const Exception&) {
  }
  delete data;
}

// On WM_DESTROY, counts and runs the teardown without passing the message on. Other messages go to
// the saved procedure, or get 0 once the record is cleared.
os::LResult OS_STDCALL ViewerWndProc(os::Handle wnd, unsigned msg, os::WParam wp, os::LParam lp) {
  auto* data = reinterpret_cast<ViewerData*>(os::GetWindowLongPtr(wnd, os::gwlpUserData));
  if (msg == os::wmDestroy) {
    ++g_viewerDestroys;
    CloseViewer(wnd);
    return 0;
  }
  return data ? os::CallWindowProc(data->oldWndProc, wnd, msg, wp, lp) : 0;
}

class ViewerGlueTest : public UiTest {
 protected:
  os::Handle host = 0;
  TMainLike* form = nullptr;  // freed by the glue
  os::Handle wnd = 0;
  int destroyed = 0;
  int windowsBefore = 0;

  // The record is stored before the procedure is swapped. SetWindowLongPtr returns the procedure
  // it replaced, which becomes oldWndProc.
  void SetUp() override {
    UiTest::SetUp();
    g_teardowns = g_viewerDestroys = 0;
    windowsBefore = os::sim::WindowCount();
    host = os::sim::CreateWindow(0, os::Rect{0, 0, 800, 600});
    form = new TMainLike(host);
    form->OnDestroy = [this](TObject*) { ++destroyed; };
    wnd = form->Handle();
    form->Show();
    Application->SetHandle(host);
    Application->InsertComponent(form);
    auto* data = new ViewerData{nullptr, form};
    os::SetWindowLongPtr(wnd, os::gwlpUserData, reinterpret_cast<os::LParam>(data));
    data->oldWndProc = reinterpret_cast<os::WndProc>(
        os::SetWindowLongPtr(wnd, os::gwlpWndProc, reinterpret_cast<os::LParam>(&ViewerWndProc)));
  }
  // Cleans up only what the test left: the viewer while its window exists, then the host.
  void TearDown() override {
    if (os::IsWindow(wnd)) CloseViewer(wnd);
    if (os::IsWindow(host)) os::DestroyWindow(host);
    UiTest::TearDown();
  }
};

TEST_F(ViewerGlueTest, MessagesPassThroughTheReplacedProcedureToTheForm) {
  EXPECT_EQ(FindControl(wnd), form);
  os::SetFocus(wnd);  // WM_SETFOCUS through the glue's procedure reaches the form's handler
  EXPECT_TRUE(form->DBGrid->Focused());
  EXPECT_EQ(form->messages, std::vector<std::string>{"setfocus"});
}

// Destroying the host destroys its child viewer window, whose WM_DESTROY arrives at ViewerWndProc.
// The teardown and the form's OnDestroy each run once, the window count returns to its baseline,
// and the application loses its handle.
TEST_F(ViewerGlueTest, HostDestroyingTheWindowTearsTheViewerDownOnce) {
  os::sim::ClearEvents();
  os::DestroyWindow(host);
  EXPECT_EQ(g_viewerDestroys, 1);
  EXPECT_EQ(g_teardowns, 1);
  EXPECT_EQ(destroyed, 1) << "OnDestroy";
  EXPECT_FALSE(os::IsWindow(wnd));
  EXPECT_EQ(FindControl(wnd), nullptr);
  EXPECT_EQ(os::sim::WindowCount(), windowsBefore) << "every window of the viewer is gone";
  EXPECT_EQ(Application->Handle(), 0u);
  // The destruction went host, viewer window, then its controls; the viewer's window once.
  const auto destroys = simtest::EventsOf({os::sim::EventKind::Destroyed});
  ASSERT_GE(destroys.size(), 3u);
  EXPECT_EQ(destroys[0].wnd, host);
  EXPECT_EQ(destroys[1].wnd, wnd);
  int viewer = 0;
  for (const auto& e : destroys) viewer += e.wnd == wnd;
  EXPECT_EQ(viewer, 1);
}

// Called directly, CloseViewer restores the form's procedure before Free. The destroy of that
// freeing therefore never passes ViewerWndProc, and the host survives.
TEST_F(ViewerGlueTest, ClosingRestoresTheProcedureSoTheFormGetsItsOwnDestroy) {
  auto* formBefore = form;
  (void)formBefore;
  CloseViewer(wnd);
  EXPECT_EQ(g_teardowns, 1);
  EXPECT_EQ(g_viewerDestroys, 0) << "the glue's procedure was out of the way";
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(os::IsWindow(wnd));
  EXPECT_TRUE(os::IsWindow(host));
  CloseViewer(wnd);  // a second teardown finds no record
  EXPECT_EQ(g_teardowns, 1);
  // RemoveComponent in CloseViewer took the form out of the application's components.
  EXPECT_EQ(Application->ComponentCount(), 0);
}

// PostMessage only queues the message. Focus stays unchanged until DispatchPostedMessages delivers
// WM_SETFOCUS, whose handler gives the grid the focus and makes the form active.
TEST_F(ViewerGlueTest, PostedSetFocusGivesTheGridTheFocusWhenDispatched) {
  os::PostMessage(wnd, os::wmSetFocus, 0, 0);
  EXPECT_EQ(os::GetFocus(), 0u) << "posted, not yet delivered";
  EXPECT_TRUE(simtest::SameMessages({{wnd, os::wmSetFocus, 0, 0}}, os::sim::PostedMessages(wnd)));
  os::sim::DispatchPostedMessages();
  EXPECT_TRUE(form->DBGrid->Focused());
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_EQ(form->ActiveControl(), form->DBGrid);
}

TEST_F(ApplicationTest, FormInsideAHostTakesNoFocusUntilGivenIt) {
  TMainLike* form = MainWindow(Host());
  EXPECT_EQ(os::GetFocus(), 0u);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  // A click in the query line focuses it; the form's active control follows.
  os::sim::Click(form->edQuery->Handle());
  EXPECT_TRUE(form->edQuery->Focused());
  EXPECT_EQ(form->ActiveControl(), form->edQuery);
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_EQ(Screen->ActiveControl(), form->edQuery);
  // A hidden control gives the focus back to its form, whose WM_SETFOCUS handler passes it on
  // to the grid.
  form->edQuery->SetVisible(false);
  EXPECT_TRUE(form->DBGrid->Focused());
  EXPECT_EQ(form->ActiveControl(), form->DBGrid);
  EXPECT_EQ(form->messages, std::vector<std::string>{"setfocus"});
  EXPECT_FALSE(form->edQuery->CanFocus());
  EXPECT_THROW(form->edQuery->SetFocus(), EInvalidOperation);
}

// A control on a form not shown cannot take the focus, and SetFocus throws. SetActiveControl
// instead names it for the focus once Show runs.
TEST_F(ApplicationTest, ControlsOfAHiddenFormCannotTakeTheFocus) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  EXPECT_FALSE(dialog->UserName->CanFocus());
  EXPECT_THROW(dialog->UserName->SetFocus(), EInvalidOperation);
  // It can be the control that gets the focus when the form shows.
  dialog->SetActiveControl(dialog->UserName);
  dialog->Show();
  EXPECT_TRUE(dialog->UserName->Focused());
  dialog->Hide();
}

// Free called inside the button's own click handler completes and destroys the window. With
// caFree, Close does not free at once: it posts a release message, and the form goes when
// DispatchPostedMessages handles that one message.
TEST_F(ApplicationTest, FormFreedInItsOwnHandlerAndReleasedByCloseAction) {
  auto* form = new TMainLike(Host());
  const os::Handle wnd = form->Handle();
  form->Show();
  int destroyed = 0;
  form->OnDestroy = [&](TObject*) { ++destroyed; };
  form->btQuery->OnClick = [form](TObject*) { form->Free(); };
  os::sim::Click(form->btQuery->Handle());
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(os::IsWindow(wnd));

  auto* other = new TMainLike(Host());
  other->Handle();
  other->Show();
  destroyed = 0;
  other->OnDestroy = [&](TObject*) { ++destroyed; };
  other->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  other->Close();
  EXPECT_EQ(destroyed, 0) << "freed when its release message is handled";
  EXPECT_EQ(os::sim::DispatchPostedMessages(), 1);
  EXPECT_EQ(destroyed, 1);
}

// Each form adds one to the screen's list and dropping it takes one away. FindControl maps a
// handle to its control and gives null for 0.
TEST_F(ApplicationTest, HandleLookupAndScreenFormList) {
  const int before = Screen->FormCount();
  TMainLike* form = MainWindow(Host());
  EXPECT_EQ(Screen->FormCount(), before + 1);
  EXPECT_EQ(FindControl(form->Handle()), form);
  EXPECT_EQ(FindControl(form->edQuery->Handle()), form->edQuery);
  EXPECT_EQ(FindControl(0), nullptr);
  EXPECT_EQ(GetParentForm(form->Label1), form);
  EXPECT_EQ(Screen->Width(), 1920);
  EXPECT_EQ(Screen->PixelsPerInch(), 120);
  Drop(form);
  EXPECT_EQ(Screen->FormCount(), before);
}

}  // namespace
}  // namespace uitest
