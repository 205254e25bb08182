// Three commands that answer in a plain message box: a summary of the table on show (its
// fields and types, and the chosen table's triggers), a summary of the database (server
// version, the numbers of tables, views and system tables, the stored procedures) and the text
// of the filter on the rows.
#include <memory>
#include <string>

#include "data/fielddefs.h"
#include "data/tablelists.h"
#include "dialogs/tableinfo.h"
#include "os/os.h"
#include "viewer/mainform.h"

namespace viewer {

using namespace ui;

namespace {

constexpr const char16_t* kCrLf = u"\r\n";

String ToText(std::int64_t n) { return os::Utf8ToString(std::to_string(n)); }

// "Triggers (%d):" with the count in place of the %d.
String Heading(const String& format, int count) {
  String text = format;
  const std::size_t at = text.find(u"%d");
  if (at != String::npos) text.replace(at, 2, ToText(count));
  return text;
}

// Gives the focus back to the control that had it when a command began, whether or not the
// command got as far as its box.
class FocusKeeper {
 public:
  explicit FocusKeeper(TWinControl* control)
      : control_(control), alive_(control ? control->Lifeline() : std::weak_ptr<bool>()) {}
  ~FocusKeeper() {
    try {
      if (control_ && !alive_.expired() && control_->CanFocus()) control_->SetFocus();
    } catch (...) {
      // Giving the focus back is a courtesy; it never hides the command's own error.
    }
  }
  FocusKeeper(const FocusKeeper&) = delete;
  FocusKeeper& operator=(const FocusKeeper&) = delete;

 private:
  TWinControl* control_;
  std::weak_ptr<bool> alive_;
};

}  // namespace

String JoinWithComma(const TStrings* List) {
  String result;
  if (!List) return result;
  for (int i = 0; i < List->Count(); ++i) {
    if (i > 0) result += u", ";
    result += List->Strings(i);
  }
  return result;
}

void TfmMain::FillListFromQuery(const String& SQL, const String& FieldName, TStrings& List) {
  try {
    List.Clear();
    if (!ZConnection1->Connected()) return;
    std::unique_ptr<data::TZQuery, TObjectDeleter> query(new data::TZQuery(nullptr));
    query->SetConnection(ZConnection1);
    query->SQL().SetText(SQL);
    query->Open();
    for (; !query->Eof(); query->Next()) List.Add(query->FieldByName(FieldName)->AsString());
    query->Close();
  } catch (...) {
    // The list keeps what was read before the error.
  }
}

// The fields of the rows on show, then the triggers of the table chosen in the chooser: after a
// typed query the field lines are the query's columns under the chosen table's caption.
void TfmMain::mnTableInfoClick(TObject*) {
  if (comboTables->Items()->Count() == 0) return;
  std::unique_ptr<TStringList, TObjectDeleter> list(new TStringList());
  FocusKeeper focus(ActiveControl());

  String text;
  data::TDataSet* dataSet = DBGrid->DataSource() ? DBGrid->DataSource()->DataSet() : nullptr;
  if (dataSet) {
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
      const data::TField* field = dataSet->Fields()[i];
      text += field->DisplayName() + u" = " + data::FieldTypeDisplayName(field->DataType()) + kCrLf;
    }
  }
  const int index = comboTables->ItemIndex();
  const String name = index >= 0 ? comboTables->Items()->Strings(index) : String();
  ZConnection1->GetTriggerNames(name, u"", *list);
  if (list->Count() > 0)
    text += kCrLf + Heading(u"Triggers (%d):", list->Count()) + kCrLf + JoinWithComma(list.get());

  const bool view = index >= 0 && comboTables->Items()->Objects(index) == data::kViewObject;
  const String caption = (view ? u"View " : u"Table ") + name;
  os::MessageBox(Handle(), text, caption, os::mbIconInformation);
}

void TfmMain::mnDatabaseInfoClick(TObject*) {
  if (!ZConnection1->Connected()) return;
  const String caption = u"Tarnwick";
  std::unique_ptr<TStringList, TObjectDeleter> list(new TStringList());
  FocusKeeper focus(ActiveControl());

  String text = u"Server: " + ZConnection1->GetMetadata()->GetDatabaseInfo()->GetServerVersion() +
                kCrLf + kCrLf;
  // Each count runs its own statement into the emptied list, whatever AddSystemTables says.
  FillListFromQuery(data::kUserTablesSql, u"name", *list);
  text += u"Tables: " + ToText(list->Count()) + kCrLf;
  FillListFromQuery(data::kViewsSql, u"name", *list);
  text += u"Views: " + ToText(list->Count()) + kCrLf;
  FillListFromQuery(data::kSystemTablesSql, u"name", *list);
  text += u"System Tables: " + ToText(list->Count()) + kCrLf;
  ZConnection1->GetStoredProcNames(u"", *list);
  if (list->Count() > 0)
    text += kCrLf + Heading(u"Stored Procedures (%d):", list->Count()) + kCrLf +
            JoinWithComma(list.get());
  os::MessageBox(Handle(), text, caption, os::mbIconInformation);
}

void TfmMain::mnShowFilterTextClick(TObject*) {
  os::MessageBox(Handle(), ZQuery1->Filter(), u"Tarnwick", os::mbOk);
}

// The chooser has a current entry while a database is open; without one there is nothing to
// show.
void TfmMain::mnTblInfoClick(TObject*) {
  const int index = comboTables->ItemIndex();
  if (index < 0 || index >= comboTables->Items()->Count()) return;
  dialogs::ShowTableInfo(ZConnection1, ZQuery1, comboTables->Items()->Strings(index));
}

}  // namespace viewer
