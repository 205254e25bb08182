// Data-aware controls bound to one field of a data source: a rich edit and a picture control.
// Both read the field's value of the current record when they are bound (and again when the
// binding changes); they show it read-only.
#pragma once

#include <string>

#include "data/db.h"
#include "os/peers/picture.h"
#include "ui/stdctrls.h"

namespace grid {

using ui::String;

// The picture formats the picture control decodes, told by their first bytes.
enum class PictureFormat { None, Bmp, Png, Jpeg, Gif };
PictureFormat PictureFormatOf(std::string_view bytes);

// A stored picture may begin with an 8-byte header: 16-bit 1, 16-bit 0x0100 and the 32-bit
// signed length of what follows, all little-endian. The bytes without that header when they
// begin with it (its length equal to the rest), else the bytes unchanged.
std::string_view StripPictureHeader(std::string_view bytes);

// The field named `fieldName` of the data source's dataset, or nullptr when either is missing
// or the dataset is closed.
data::TField* BoundField(data::TDataSource* source, const String& fieldName);

// A rich edit that shows a field: a text as it is, binary content as text in the ANSI code
// page. A value that begins like a rich-text document renders as one.
class TDBRichEdit : public ui::TCustomRichEdit {
 public:
  explicit TDBRichEdit(ui::TComponent* owner);
  data::TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(data::TDataSource* source);
  const String& DataField() const { return dataField_; }
  void SetDataField(const String& name);

 protected:

 private:
  void LoadField();
  data::TDataSource* dataSource_ = nullptr;
  String dataField_;
};

// A picture control that shows a field's content as a picture (BMP, PNG, JPEG, GIF; a stored
// picture's 8-byte header is left out).
class TDBImageEh : public ui::TWinControl {
 public:
  explicit TDBImageEh(ui::TComponent* owner);
  data::TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(data::TDataSource* source);
  const String& DataField() const { return dataField_; }
  void SetDataField(const String& name);
  bool ReadOnly = false;
  // The picture's bytes as the control shows them.
  const std::string& Picture() const { return picture_; }
  // Puts the picture on the clipboard.
  void CopyToClipboard();

 protected:
  std::unique_ptr<os::Peer> NewPeer(const os::CreateArgs& args) override;
  void InitPeer(os::Peer& peer) override;
  void CreateParams(ui::TCreateParams& params) override;

 private:
  void LoadField();
  data::TDataSource* dataSource_ = nullptr;
  String dataField_;
  std::string picture_;
};

}  // namespace grid
