// The layout of the viewer's main window at the 120-DPI design sizes, for the forms that stand
// in for it in the class library's tests (simulated platform) and in the native platform's
// tests under Wine. The form type names the controls as the viewer does; `Grid` stands in for
// the data grid. Call between the form's BeginLayout and EndLayout.
#pragma once

#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/stdctrls.h"

namespace testforms {

template <class Grid, class Form>
void LayOutLikeTheMainWindow(Form& f) {
  using namespace ui;
  f.SetBorderStyle(bsNone);
  f.SetWindowState(wsMaximized);
  f.SetCaption(u"Tarnwick");
  f.Font().SetName(u"Tahoma");
  f.Font().SetHeight(-14);
  f.SetKeyPreview(true);
  f.SetClientWidth(701);
  f.SetClientHeight(446);

  f.ScrollBox1 = new TScrollBox(&f);
  f.ScrollBox1->SetParent(&f);
  f.ScrollBox1->SetBounds(0, 0, 701, 446);
  f.ScrollBox1->SetAlign(alClient);
  f.ScrollBox1->SetBorderStyle(bsNone);
  f.ScrollBox1->AutoScroll = false;

  f.Panel1 = new TPanel(&f);
  f.Panel1->SetParent(f.ScrollBox1);
  f.Panel1->SetBounds(3, 12, 695, 25);
  f.Panel1->SetAlign(alTop);
  f.Panel1->SetBevelOuter(bvNone);
  f.Panel1->SetAlignWithMargins(true);
  f.Panel1->Margins().SetBounds(3, 12, 3, 15);
  f.Panel1->SetAutoSize(true);

  f.Label1 = new TLabel(&f);
  f.Label1->SetParent(f.Panel1);
  f.Label1->SetCaption(u"Table:");
  f.Label1->SetAlignment(taRightJustify);
  f.Label1->SetLeft(49);
  f.Label1->SetTop(4);
  f.Label1->SetCursor(crHandPoint);

  f.comboTables = new TComboBox(&f);
  f.comboTables->SetParent(f.Panel1);
  f.comboTables->SetBounds(94, 0, 190, 25);
  f.comboTables->SetStyle(csDropDownList);
  f.comboTables->SetDropDownCount(20);

  f.btQuery = new TButton(&f);
  f.btQuery->SetParent(f.Panel1);
  f.btQuery->SetBounds(303, 0, 66, 25);
  f.btQuery->SetCaption(u"Query");
  f.btQuery->SetDoubleBuffered(true);

  f.edQuery = new TEdit(&f);
  f.edQuery->SetParent(f.Panel1);
  f.edQuery->SetBounds(377, 0, 309, 25);
  f.edQuery->SetAnchors({akLeft, akTop, akRight});
  f.edQuery->SetText(u"select");

  f.lbxTables = new TListBox(&f);
  f.lbxTables->SetParent(f.ScrollBox1);
  f.lbxTables->SetBounds(0, 52, 169, 371);
  f.lbxTables->SetAlign(alLeft);
  f.lbxTables->SetItemHeight(17);
  f.lbxTables->SetVisible(false);

  f.DBGrid = new Grid(&f);
  f.DBGrid->SetParent(f.ScrollBox1);
  f.DBGrid->SetBounds(169, 52, 532, 367);
  f.DBGrid->SetAlign(alClient);

  f.panInfo = new TPanel(&f);
  f.panInfo->SetParent(f.ScrollBox1);
  f.panInfo->SetBounds(4, 424, 697, 17);
  f.panInfo->SetAlign(alBottom);
  f.panInfo->SetAlignment(taLeftJustify);
  f.panInfo->SetBevelOuter(bvNone);
  f.panInfo->SetCaption(u"Info");
  f.panInfo->SetAlignWithMargins(true);
  f.panInfo->Margins().SetBounds(4, 5, 0, 5);
}

}  // namespace testforms
