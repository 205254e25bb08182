// Layout: the viewer-like window at the design density and scaled to 96 DPI, alignment with
// margins, an autosized top bar, anchors when the host resizes, hidden aligned controls, and the
// login-like dialog's bevelled panel.
#include "ui/ui_fixture.h"

namespace uitest {
namespace {

struct Expected {
  int dpi;
  TRect panel1, label1, combo, button, edit, grid, panInfo, lbxShown, gridWithLbx;
  int fontHeight;
  int itemHeight;
};

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, MainWindowAtTheDesignDensityAndScaled) {
  // Host client 800 x 600. At 120 DPI the design sizes are the screen sizes; at 96 DPI every
  // position, size, margin and font height is scaled by 96/120 (rounded as MulDiv does).
  const Expected cases[] = {
      {120,
       {3, 12, 797, 37},     // top bar: margins 3/12/3/15, height from its controls (25)
       {49, 4, 91, 21},      // "Table:" 6 x 7 pixels wide, 17 high
       {94, 0, 284, 25},     // combo box height from the font: 17 + 8
       {303, 0, 369, 25},
       {377, 0, 785, 25},    // anchored right: keeps 9 pixels to the bar's right edge
       {0, 52, 800, 573},    // below the bar (12 + 25 + 15), above the status line
       {4, 578, 800, 595},   // status line: 17 high, margins 4/5/0/5
       {0, 52, 169, 573},
       {169, 52, 800, 573},
       -14, 17},
      {96,
       {2, 10, 798, 31},
       {37, 3, 73, 16},      // font -11: 6-pixel characters, 13-pixel lines; right edge kept
       {75, 0, 227, 21},
       {242, 0, 295, 20},
       {302, 0, 789, 21},    // 7 pixels to the right edge, as scaled
       {0, 43, 800, 578},
       {3, 582, 800, 596},
       {0, 43, 135, 578},
       {135, 43, 800, 578},
       -11, 13},  // the list's items: one line of its font
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE("dpi " + std::to_string(e.dpi));
    os::sim::SetScreenDpi(e.dpi);
    const os::Handle host = Host(800, 600);
    auto* form = Keep(new TMainLike(host));
    const os::Handle wnd = form->Handle();
    form->Show();

    EXPECT_TRUE(os::sim::State(wnd).style ==
                (os::WindowStyle{.child = true, .maximized = true, .controlParent = true}));
    EXPECT_EQ(os::GetParent(wnd), host);
    EXPECT_EQ(Str(form->BoundsRect()), Str(TRect{0, 0, 800, 600}));
    EXPECT_EQ(form->Font().Height(), e.fontHeight);
    EXPECT_EQ(form->edQuery->Font().Height(), e.fontHeight) << "children follow the form's font";
    EXPECT_EQ(Str(form->Panel1->BoundsRect()), Str(e.panel1));
    EXPECT_EQ(Str(form->Label1->BoundsRect()), Str(e.label1));
    EXPECT_EQ(Str(form->comboTables->BoundsRect()), Str(e.combo));
    EXPECT_EQ(Str(form->btQuery->BoundsRect()), Str(e.button));
    EXPECT_EQ(Str(form->edQuery->BoundsRect()), Str(e.edit));
    EXPECT_EQ(Str(form->DBGrid->BoundsRect()), Str(e.grid));
    EXPECT_EQ(Str(form->panInfo->BoundsRect()), Str(e.panInfo));
    EXPECT_EQ(form->lbxTables->ItemHeight(), e.itemHeight);
    // The windows show what the model holds.
    EXPECT_EQ(Str(os::sim::State(form->edQuery->Handle()).bounds), Str(e.edit));
    EXPECT_EQ(Str(os::sim::State(form->DBGrid->Handle()).bounds), Str(e.grid));
    EXPECT_FALSE(os::sim::State(form->lbxTables->Handle()).visible);

    // Showing the hidden list at the left narrows the grid.
    form->lbxTables->SetVisible(true);
    EXPECT_EQ(Str(form->lbxTables->BoundsRect()), Str(e.lbxShown));
    EXPECT_EQ(Str(form->DBGrid->BoundsRect()), Str(e.gridWithLbx));
    form->lbxTables->SetVisible(false);
    EXPECT_EQ(Str(form->DBGrid->BoundsRect()), Str(e.grid));
    Drop(form);
  }
}

TEST_F(LayoutTest, AnchoredEditWidensWhenTheHostResizes) {
  const os::Handle host = Host(800, 600);
  auto* form = Keep(new TMainLike(host));
  form->Handle();
  form->Show();
  ASSERT_EQ(form->edQuery->Width(), 408);
  os::sim::SetWindowBounds(host, os::Rect{0, 0, 1000, 700});  // the host resizes its window
  EXPECT_EQ(Str(form->BoundsRect()), Str(TRect{0, 0, 1000, 700}));
  EXPECT_EQ(Str(form->Panel1->BoundsRect()), Str(TRect{3, 12, 997, 37}));
  EXPECT_EQ(Str(form->edQuery->BoundsRect()), Str(TRect{377, 0, 985, 25}));
  EXPECT_EQ(Str(form->comboTables->BoundsRect()), Str(TRect{94, 0, 284, 25})) << "left-anchored stays";
  EXPECT_EQ(Str(form->DBGrid->BoundsRect()), Str(TRect{0, 52, 1000, 673}));
  EXPECT_EQ(Str(form->panInfo->BoundsRect()), Str(TRect{4, 678, 1000, 695}));
  // Narrower than the design: the edit shrinks with it, to nothing at worst.
  os::sim::SetWindowBounds(host, os::Rect{0, 0, 300, 200});
  EXPECT_EQ(form->edQuery->Width(), 0) << Str(form->edQuery->BoundsRect());
  os::sim::SetWindowBounds(host, os::Rect{0, 0, 800, 600});
  EXPECT_EQ(Str(form->edQuery->BoundsRect()), Str(TRect{377, 0, 785, 25}));
}

TEST_F(LayoutTest, AnchorsKeepTheDistanceSetByCode) {
  auto* form = Keep(new TForm(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 300);
  auto* right = new TButton(form);
  right->SetParent(form);
  right->SetBounds(300, 250, 75, 25);
  right->SetAnchors({akRight, akBottom});
  auto* stretch = new TPanel(form);
  stretch->SetParent(form);
  stretch->SetBounds(10, 10, 380, 200);
  stretch->SetAnchors({akLeft, akTop, akRight, akBottom});
  form->SetBounds(0, 0, 500, 350);
  EXPECT_EQ(Str(right->BoundsRect()), Str(TRect{400, 300, 475, 325}));
  EXPECT_EQ(Str(stretch->BoundsRect()), Str(TRect{10, 10, 490, 260}));
  // Moving a control by code takes its new distances.
  right->SetLeft(100);
  form->SetBounds(0, 0, 600, 350);
  EXPECT_EQ(right->Left(), 200);
}

TEST_F(LayoutTest, AutoSizedBarFollowsItsControls) {
  const os::Handle host = Host(800, 600);
  auto* form = Keep(new TMainLike(host));
  form->Handle();
  ASSERT_EQ(form->Panel1->Height(), 25);
  // A taller control makes the bar taller, and the controls below move down.
  form->btQuery->SetHeight(40);
  EXPECT_EQ(form->Panel1->Height(), 40);
  EXPECT_EQ(form->DBGrid->Top(), 12 + 40 + 15);
  form->btQuery->SetHeight(25);
  EXPECT_EQ(form->Panel1->Height(), 25);
  EXPECT_EQ(form->DBGrid->Top(), 52);
}

TEST_F(LayoutTest, FontSizeAndHeightConvertAtTheScreenDensity) {
  struct Case {
    int dpi, points, height, sizeBack;
  };
  // Points to pixels and back, rounded as MulDiv rounds.
  const Case cases[] = {{120, 10, -17, 10}, {96, 10, -13, 10}, {120, 8, -13, 8}, {144, 9, -18, 9}};
  for (const Case& c : cases) {
    os::sim::SetScreenDpi(c.dpi);
    TFont font;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height(), c.height) << c.dpi << " DPI, " << c.points << " pt";
    EXPECT_EQ(font.Size(), c.sizeBack) << c.dpi << " DPI";
  }
  os::sim::SetScreenDpi(120);
  TFont font;
  font.SetHeight(-16);
  EXPECT_EQ(font.Size(), 10) << "16 pixels at 120 DPI: 9.6 points, rounded";
}

TEST_F(LayoutTest, FormFontChangeReachesTheControlsAndTheirSizes) {
  const os::Handle host = Host(800, 600);
  auto* form = Keep(new TMainLike(host));
  form->Handle();
  form->Label1->Font().SetStyle(TFontStyles{fsBold});  // a font of its own from now on
  form->Font().SetName(u"Verdana");
  form->Font().SetHeight(-16);  // a character height of 16 pixels: lines of 19
  EXPECT_EQ(form->edQuery->Font().Height(), -16);
  EXPECT_EQ(U8(form->edQuery->Font().Name()), "Verdana");
  EXPECT_EQ(os::sim::State(form->edQuery->Handle()).font.height, -16);
  EXPECT_EQ(form->edQuery->Height(), 19 + 8) << "an edit's height follows its font";
  EXPECT_EQ(form->comboTables->Height(), 19 + 8);
  EXPECT_EQ(form->Panel1->Height(), 27) << "and the bar follows its controls";
  EXPECT_EQ(form->DBGrid->Top(), 12 + 27 + 15);
  EXPECT_EQ(form->Label1->Font().Height(), -14) << "a control with its own font keeps it";
  EXPECT_EQ(form->Label1->Width(), 6 * 8) << "bold: one pixel wider a character";
  form->Label1->SetParentFont(true);
  EXPECT_EQ(form->Label1->Font().Height(), -16);
}

TEST_F(LayoutTest, AlignedBarsStackFromTheEdgesInTheirOrder) {
  auto* form = Keep(new TForm(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 300, 200);
  form->DisableAlign();  // all created at 0,0, then aligned at once
  auto make = [&](TAlign align, int size) {
    auto* p = new TPanel(form);
    p->SetParent(form);
    p->SetBounds(0, 0, size, size);
    p->SetAlign(align);
    return p;
  };
  TPanel* top1 = make(alTop, 10);
  TPanel* top2 = make(alTop, 20);
  TPanel* bottom1 = make(alBottom, 10);
  TPanel* bottom2 = make(alBottom, 10);
  TPanel* left = make(alLeft, 30);
  TPanel* right = make(alRight, 40);
  TPanel* client = make(alClient, 5);
  form->EnableAlign();
  // At the same place, a later top bar goes below the earlier one, a later bottom bar nearer
  // the bottom edge than the earlier one.
  EXPECT_EQ(Str(top1->BoundsRect()), Str(TRect{0, 0, 300, 10}));
  EXPECT_EQ(Str(top2->BoundsRect()), Str(TRect{0, 10, 300, 30}));
  EXPECT_EQ(Str(bottom2->BoundsRect()), Str(TRect{0, 190, 300, 200}));
  EXPECT_EQ(Str(bottom1->BoundsRect()), Str(TRect{0, 180, 300, 190}));
  EXPECT_EQ(Str(left->BoundsRect()), Str(TRect{0, 30, 30, 180}));
  EXPECT_EQ(Str(right->BoundsRect()), Str(TRect{260, 30, 300, 180}));
  EXPECT_EQ(Str(client->BoundsRect()), Str(TRect{30, 30, 260, 180}));
  // Aligned ones keep their order afterwards; a hidden bar gives its room away.
  top2->SetVisible(false);
  EXPECT_EQ(Str(left->BoundsRect()), Str(TRect{0, 10, 30, 180}));
  top2->SetVisible(true);
  EXPECT_EQ(Str(top2->BoundsRect()), Str(TRect{0, 10, 300, 30}));
  // A bar placed by code above the others is aligned first.
  TPanel* late = make(alNone, 5);
  late->SetBounds(0, -5, 300, 5);
  late->SetAlign(alTop);
  EXPECT_EQ(Str(late->BoundsRect()), Str(TRect{0, 0, 300, 5}));
  EXPECT_EQ(Str(top1->BoundsRect()), Str(TRect{0, 5, 300, 15}));
}

TEST_F(LayoutTest, LoginDialogPanelAlignsInsideItsBevels) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  // Dialog frame: 3 pixels around, a 23-pixel caption.
  EXPECT_EQ(dialog->ClientWidth(), 367);
  EXPECT_EQ(dialog->ClientHeight(), 181);
  EXPECT_EQ(dialog->Width(), 373);
  EXPECT_EQ(dialog->Height(), 210);
  EXPECT_EQ(Str(dialog->Panel1->BoundsRect()), Str(TRect{2, 38, 346, 118}));
  EXPECT_EQ(Str(dialog->DatabaseName->BoundsRect()), Str(TRect{82, 7, 335, 23}));
  EXPECT_EQ(dialog->Label1->Width(), 10 * 7) << "the '&' takes no room";
  dialog->Show();
  EXPECT_EQ(dialog->Left(), (1920 - 373) / 2);
  EXPECT_EQ(dialog->Top(), (1080 - 210) / 2);
  dialog->Hide();
}

TEST_F(LayoutTest, PanelsAndBevelsPaintTheirLines) {
  auto* dialog = Keep(new TLoginLike(nullptr));
  dialog->Show();
  auto canvas = os::sim::Paint(dialog->Panel->Handle());
  // Lowered outer bevel: shadow at the top-left corner, highlight at the bottom-right; raised
  // inner bevel inside it.
  EXPECT_EQ(canvas->Pixel(0, 0), clBtnShadow);
  EXPECT_EQ(canvas->Pixel(347, 119), clBtnHighlight);
  EXPECT_EQ(canvas->Pixel(1, 1), clBtnHighlight);
  EXPECT_EQ(canvas->Pixel(346, 118), clBtnShadow);
  EXPECT_EQ(canvas->Pixel(100, 60), clBtnFace);
  // The bevel's top line: shadow, with highlight just below.
  EXPECT_EQ(canvas->Pixel(10, 30), clBtnShadow);
  EXPECT_EQ(canvas->Pixel(10, 31), clBtnHighlight);
  // The label's caption is drawn where the label stands.
  bool found = false;
  for (const auto& op : canvas->Ops())
    if (op.kind == os::sim::DrawOp::Text && op.text == u"Database:") {
      found = true;
      EXPECT_EQ(op.at, (os::Point{12, 7}));
      EXPECT_EQ(op.font.height, -14);
    }
  EXPECT_TRUE(found) << "texts drawn: " << canvas->Texts().size();
  dialog->Hide();
}

}  // namespace
}  // namespace uitest
