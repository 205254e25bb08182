// The viewer window as it stands in the host's window: style, controls, places and sizes,
// captions, tab order; and what the settings change in it.
#include "e2e_fixture.h"

namespace e2e {
namespace {

std::string Box(const ui::TControl* c) {
  return std::to_string(c->Left()) + "," + std::to_string(c->Top()) + " " +
         std::to_string(c->Width()) + "x" + std::to_string(c->Height());
}

class Layout : public ViewerTest {
 protected:
  TfmMain* OpenViewer() {
    if (!db_) db_ = &Database({"create table T (ID integer)"});
    const os::Handle v = Load(Host(), *db_);
    EXPECT_NE(v, 0u);
    return v ? Form(v) : nullptr;
  }
  twtest::TempDatabase* db_ = nullptr;
};

TEST_F(Layout, WindowAndControlsAtTheDesignDensity) {
  TfmMain* f = OpenViewer();
  ASSERT_NE(f, nullptr);
  const os::Handle v = f->Handle();
  // A maximised child and nothing else; it fills the host's 800 x 600.
  EXPECT_TRUE(os::sim::State(v).style ==
              (os::WindowStyle{.child = true, .maximized = true, .controlParent = true}));
  EXPECT_EQ(Box(f), "0,0 800x600");
  EXPECT_EQ(U8(f->Caption()), "Tarnwick");
  EXPECT_EQ(f->BorderStyle(), ui::bsNone);
  EXPECT_TRUE(f->KeyPreview());
  EXPECT_EQ(U8(f->Font().Name()), "Tahoma");
  EXPECT_EQ(f->Font().Height(), -14);

  EXPECT_EQ(f->ScrollBox1->Align(), ui::alClient);
  EXPECT_EQ(Box(f->ScrollBox1), "0,0 800x600");
  EXPECT_FALSE(f->ScrollBox1->AutoScroll);
  // Top bar with margins 3/12/3/15, as high as its controls.
  EXPECT_EQ(Box(f->Panel1), "3,12 794x25");
  EXPECT_EQ(U8(f->Label1->Caption()), "Table:");
  EXPECT_EQ(f->Label1->Alignment(), ui::taRightJustify);
  EXPECT_EQ(f->Label1->Left(), 49);
  EXPECT_EQ(f->Label1->Top(), 4);
  EXPECT_EQ(f->Label1->Cursor(), ui::crHandPoint);
  EXPECT_EQ(f->comboTables->Left(), 94);
  EXPECT_EQ(f->comboTables->Width(), 190);
  EXPECT_EQ(f->comboTables->Style(), ui::csDropDownList);
  EXPECT_EQ(f->comboTables->DropDownCount(), 20);
  EXPECT_EQ(U8(f->btQuery->Caption()), "Query");
  EXPECT_EQ(f->btQuery->Left(), 303);
  EXPECT_EQ(f->btQuery->Width(), 66);
  EXPECT_TRUE(f->btQuery->DoubleBuffered());
  EXPECT_EQ(f->btQuery->Height(), f->edQuery->Height()) << "FormShow";
  // The query line widens with the window: 9 pixels from the bar's right edge.
  EXPECT_EQ(f->edQuery->Left(), 377);
  EXPECT_EQ(f->edQuery->Width(), 794 - 9 - 377);
  // The table list at the left, hidden; the grid in the rest; the status line at the bottom
  // with margins 4/5/0/5.
  EXPECT_FALSE(f->lbxTables->Visible());
  EXPECT_EQ(f->lbxTables->Align(), ui::alLeft);
  EXPECT_EQ(f->lbxTables->Width(), 169);
  EXPECT_EQ(f->lbxTables->ItemHeight(), 17);
  EXPECT_EQ(Box(f->DBGrid), "0,52 800x521");
  EXPECT_TRUE(f->DBGrid->ReadOnly);
  EXPECT_EQ(f->DBGrid->DataSource(), f->DataSource1);
  EXPECT_EQ(f->DataSource1->DataSet(), f->ZQuery1);
  EXPECT_EQ(f->DBGrid->PopupMenu(), f->PopupMenu1);
  EXPECT_EQ(f->panInfo->PopupMenu(), f->PopupMenu1);
  EXPECT_EQ(Box(f->panInfo), "4,578 796x17");
  EXPECT_EQ(f->panInfo->Alignment(), ui::taLeftJustify);
  EXPECT_EQ(f->panInfo->BevelOuter(), ui::bvNone);
  // Tab order.
  EXPECT_EQ(f->Panel1->TabOrder(), 0);
  EXPECT_EQ(f->lbxTables->TabOrder(), 1);
  EXPECT_EQ(f->DBGrid->TabOrder(), 2);
  EXPECT_EQ(f->panInfo->TabOrder(), 3);
  EXPECT_EQ(f->comboTables->TabOrder(), 0);
  EXPECT_EQ(f->btQuery->TabOrder(), 1);
  EXPECT_EQ(f->edQuery->TabOrder(), 2);
  // The connection's stored values that the connect does not replace.
  EXPECT_EQ(U8(f->ZConnection1->Protocol()), "interbase");
  EXPECT_EQ(f->ZConnection1->Port(), 0);
  EXPECT_EQ(f->ZQuery1->Connection(), f->ZConnection1);

  // The host makes its window wider: the viewer, the bar and the query line follow.
  os::sim::SetWindowBounds(f->ParentWindow(), os::Rect{0, 0, 1000, 600});
  EXPECT_EQ(f->Width(), 1000);
  EXPECT_EQ(f->edQuery->Width(), 994 - 9 - 377);
  EXPECT_EQ(f->DBGrid->Width(), 1000);
}

TEST_F(Layout, ScaledToTheScreenDensity) {
  os::sim::SetScreenDpi(96);
  TfmMain* f = OpenViewer();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Font().Height(), -11);
  EXPECT_EQ(f->comboTables->Left(), 75);
  EXPECT_EQ(f->btQuery->Width(), 53);
  EXPECT_EQ(f->panInfo->Height(), 14);
}

TEST_F(Layout, SettingsAppliedToTheWindow) {
  struct Case {
    std::string ini;
    std::function<void(TfmMain&)> check;
  };
  const Case cases[] = {
      {"GridShowFilter=0\n", [](TfmMain& f) { EXPECT_FALSE(f.DBGrid->STFilter().Visible()); }},
      {"GridShowFilter=1\n",
       [](TfmMain& f) {
         EXPECT_TRUE(f.DBGrid->STFilter().Visible());
         EXPECT_EQ(f.DBGrid->STFilter().Location(), grid::stflUnderTitleFilterEh);
       }},
      {"GridShowFilter=2\n",
       [](TfmMain& f) {
         EXPECT_TRUE(f.DBGrid->STFilter().Visible());
         EXPECT_EQ(f.DBGrid->STFilter().Location(), grid::stflInTitleFilterEh);
       }},
      {"GridShowFilter=5\n", [](TfmMain& f) { EXPECT_FALSE(f.DBGrid->STFilter().Visible()); }},
      {"GridShowFilter=-1\n", [](TfmMain& f) { EXPECT_FALSE(f.DBGrid->STFilter().Visible()); }},
      {"FontSize=-16\n",
       [](TfmMain& f) {
         EXPECT_EQ(f.Font().Height(), -16);
         EXPECT_EQ(f.btQuery->Height(), f.edQuery->Height()) << "FormShow, after the font";
         EXPECT_EQ(f.DBGrid->Font().Height(), -16);
         EXPECT_EQ(f.edQuery->Font().Height(), -16) << "the controls follow the form";
       }},
      {"FontSize=10\n",
       [](TfmMain& f) {
         EXPECT_EQ(f.Font().Size(), 10);
         EXPECT_EQ(f.DBGrid->Font().Size(), 10);
       }},
      {"FontSize=0\n",
       [](TfmMain& f) {
         EXPECT_EQ(f.Font().Height(), -14);
         EXPECT_EQ(f.DBGrid->Font().Height(), -14);
         EXPECT_EQ(U8(f.DBGrid->Font().Name()), "Tahoma");
       }},
      {"FontName=Verdana\nFontSize=-20\n",
       [](TfmMain& f) {
         EXPECT_NE(f.edQuery->Height(), 25) << "the query line fits its font";
         EXPECT_EQ(f.btQuery->Height(), f.edQuery->Height()) << "FormShow, after the font";
         EXPECT_EQ(U8(f.Font().Name()), "Verdana");
         EXPECT_EQ(U8(f.DBGrid->Font().Name()), "Verdana");
         EXPECT_EQ(U8(f.comboTables->Font().Name()), "Verdana");
         EXPECT_EQ(f.DBGrid->Font().Height(), -20);
       }},
      {"FontName=\n", [](TfmMain& f) { EXPECT_EQ(U8(f.Font().Name()), "Tahoma"); }},
      {"DrawNullText=1\nGridRowHighlight=1\n",
       [](TfmMain& f) { EXPECT_TRUE(f.DBGrid->OnAdvDrawDataCell); }},
      {"DrawNullText=0\nGridRowHighlight=1\n",
       [](TfmMain& f) { EXPECT_TRUE(f.DBGrid->OnAdvDrawDataCell); }},
      {"DrawNullText=1\nGridRowHighlight=0\n",
       [](TfmMain& f) { EXPECT_TRUE(f.DBGrid->OnAdvDrawDataCell); }},
      {"DrawNullText=0\nGridRowHighlight=0\n",
       [](TfmMain& f) { EXPECT_FALSE(f.DBGrid->OnAdvDrawDataCell); }},
      {"ShowTablesPanel=1\n",
       [](TfmMain& f) {
         EXPECT_TRUE(f.lbxTables->Visible());
         EXPECT_EQ(f.DBGrid->Left(), 169);
         EXPECT_EQ(f.lbxTables->ItemHeight(), 17);
       }},
      // A larger font: the list's rows and the top bar grow with it; the widths the layout
      // fixes and the status line's height stay.
      {"ShowTablesPanel=1\nFontSize=14\n",
       [](TfmMain& f) {
         EXPECT_EQ(f.Font().Size(), 14);
         const int line = os::TextHeight(f.Font().Spec());
         EXPECT_GT(line, 17);
         EXPECT_EQ(f.lbxTables->ItemHeight(), line);
         EXPECT_EQ(os::sim::ListOf(f.lbxTables->Handle()).itemHeight, 0) << "the system measures the rows";
         EXPECT_EQ(f.edQuery->Height(), line + 8);
         EXPECT_EQ(f.btQuery->Height(), f.edQuery->Height());
         EXPECT_EQ(f.comboTables->Height(), line + 8);
         EXPECT_EQ(f.Panel1->Height(), line + 8);
         EXPECT_EQ(f.btQuery->Width(), 66);
         EXPECT_EQ(f.lbxTables->Width(), 169);
         EXPECT_EQ(f.panInfo->Height(), 17);
       }},
      {"MemoAsText=0\n", [](TfmMain& f) { EXPECT_FALSE(f.DBGrid->DrawMemoText()); }},
      {"MemoAsText=1\n", [](TfmMain& f) { EXPECT_TRUE(f.DBGrid->DrawMemoText()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Settings(c.ini);
    TfmMain* f = OpenViewer();
    ASSERT_NE(f, nullptr);
    c.check(*f);
    Close(f->Handle());
  }
}

// A window keeps the settings it was made with; later windows take the new ones.
TEST_F(Layout, OpenWindowKeepsItsSettings) {
  Settings("ShowTablesPanel=1\n");
  TfmMain* first = OpenViewer();
  ASSERT_NE(first, nullptr);
  Settings("ShowTablesPanel=0\n");
  TfmMain* second = OpenViewer();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(TfmMainProbe::SetupData(*first).ShowTablesPanel);
  EXPECT_TRUE(first->lbxTables->Visible());
  EXPECT_FALSE(second->lbxTables->Visible());
  // A further file does not apply the settings again.
  EXPECT_EQ(LoadNext(0, first->Handle(), db_->Path()), plugin::LISTPLUGIN_OK);
  EXPECT_TRUE(first->lbxTables->Visible());
}

}  // namespace
}  // namespace e2e
