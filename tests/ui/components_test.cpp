// Components: a control made, named and placed in one call, and handlers connected to a
// component, which stop reaching it once its freeing has begun.
#include <memory>
#include <string>
#include <vector>

#include "ui/ui_fixture.h"

namespace uitest {
namespace {

class ComponentsTest : public UiTest {};

TEST_F(ComponentsTest, NewControlMakesNamesAndPlacesAControl) {
  const os::Handle host = Host();
  auto* form = Keep(NewComponent<TForm>(nullptr, u"Outer", host));
  EXPECT_EQ(U8(form->Name()), "Outer");
  EXPECT_EQ(form->ParentWindow(), host) << "further arguments go to the constructor";
  auto* panel = NewControl<TPanel>(form, u"Panel1", form);
  auto* label = NewControl<TLabel>(form, u"Label1", panel);
  for (TControl* c : std::vector<TControl*>{panel, label}) {
    EXPECT_EQ(c->Owner(), form);
    EXPECT_EQ(form->FindComponent(c->Name()), c);
  }
  EXPECT_EQ(panel->Parent(), form);
  EXPECT_EQ(label->Parent(), panel);
  ASSERT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(panel->Controls(0), label);
}

// Tells its end to whoever listens, from its destructor, as a control or a dataset may while it
// goes.
class TLeaving : public TComponent {
 public:
  using TComponent::TComponent;
  ~TLeaving() override {
    if (OnGone) OnGone(this);
  }
  TNotifyEvent OnGone;
};

// Its handlers read a field that its destructor frees, as a form's handlers read its own state;
// a handler that ran after that would crash.
class TListener : public TComponent {
 public:
  TListener(TComponent* owner, std::vector<std::string>& log)
      : TComponent(owner), log_(log), state_(std::make_unique<std::string>("standing")) {}
  ~TListener() override { state_.reset(); }
  void Heard(TObject*) { log_.push_back("method while " + *state_); }
  TNotifyEvent ByLambda() {
    return Connect([this](TObject*) { log_.push_back("lambda while " + *state_); });
  }
  TNotifyEvent OnFreeing;  // fired from BeforeDestruction, while the whole object stands

 protected:
  void BeforeDestruction() override {
    if (OnFreeing) OnFreeing(this);
    TComponent::BeforeDestruction();
  }

 private:
  std::vector<std::string>& log_;
  std::unique_ptr<std::string> state_;
};

TEST_F(ComponentsTest, ConnectedHandlersStopWhenTheirComponentIsFreed) {
  struct Case {
    const char* name;
    bool byLambda;
    bool senderOwnedByListener;  // freed after the listener's destructor ran
    bool freed;                  // Free; otherwise deleted
  };
  const Case cases[] = {
      {"a method; the sender is the listener's own", false, true, true},
      {"a lambda; the sender is the listener's own", true, true, true},
      {"a method; the sender outlives the listener", false, false, true},
      {"a lambda; the listener deleted without Free", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto* listener = new TListener(nullptr, log);
    std::unique_ptr<TLeaving, TObjectDeleter> outside;
    TLeaving* sender;
    if (c.senderOwnedByListener) {
      sender = NewComponent<TLeaving>(listener, u"Sender");
    } else {
      outside.reset(new TLeaving(nullptr));
      sender = outside.get();
    }
    sender->OnGone = c.byLambda ? listener->ByLambda() : listener->Connect(&TListener::Heard);
    listener->OnFreeing = listener->Connect(&TListener::Heard);

    sender->OnGone(sender);
    const std::string kind = c.byLambda ? "lambda" : "method";
    EXPECT_EQ(log, (std::vector<std::string>{kind + " while standing"}));
    if (c.freed)
      listener->Free();
    else
      delete listener;
    if (!c.senderOwnedByListener) outside->OnGone(outside.get());
    std::vector<std::string> expected{kind + " while standing"};
    if (c.freed) expected.push_back("method while standing");  // from BeforeDestruction
    EXPECT_EQ(log, expected);
  }
}

}  // namespace
}  // namespace uitest
