// The table information window as a test or a journey meets it: its form, found under the modal
// hook, and its controls, found by their names.
#pragma once

#include <string>

#include "os/text.h"
#include "sqlview/synedit.h"
#include "ui/comctrls.h"
#include "ui/forms.h"
#include "ui/grids.h"
#include "ui/stdctrls.h"

namespace twtest {

struct TableInfoWindow {
  // `control` is the window's form; anything else leaves every control null.
  explicit TableInfoWindow(ui::TWinControl* control)
      : form(control && control->Name() == u"frmTableInfo" ? dynamic_cast<ui::TForm*>(control) : nullptr) {}

  template <class T>
  T* Find(const char16_t* name) {
    auto* c = form ? dynamic_cast<T*>(form->FindComponent(name)) : nullptr;
    if (!c) missing += (missing.empty() ? "" : " ") + os::StringToUtf8(name);
    return c;
  }

  ui::TForm* form;
  std::string missing;  // the names of the controls not found
  ui::TPageControl* pcMain = Find<ui::TPageControl>(u"pcMain");
  ui::TTabSheet* tabTable = Find<ui::TTabSheet>(u"tabTable");
  ui::TStringGrid* Grid = Find<ui::TStringGrid>(u"Grid");
  ui::TTabSheet* tabTableTriggers = Find<ui::TTabSheet>(u"tabTableTriggers");
  ui::TStringGrid* lbxTableTriggers = Find<ui::TStringGrid>(u"lbxTableTriggers");
  ui::TTabSheet* tabViewText = Find<ui::TTabSheet>(u"tabViewText");
  ui::TTabSheet* tabProcedures = Find<ui::TTabSheet>(u"tabProcedures");
  ui::TStringGrid* lbxProcedures = Find<ui::TStringGrid>(u"lbxProcedures");
  ui::TLabel* lblInfo = Find<ui::TLabel>(u"lblInfo");
  ui::TButton* btClose = Find<ui::TButton>(u"btClose");
  sqlview::TSynEdit* memoTableTriggers = Find<sqlview::TSynEdit>(u"memoTableTriggers");
  sqlview::TSynEdit* memoViewSQL = Find<sqlview::TSynEdit>(u"memoViewSQL");
  sqlview::TSynEdit* memoProcedures = Find<sqlview::TSynEdit>(u"memoProcedures");
};

}  // namespace twtest
