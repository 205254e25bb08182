/*
 * Finds a field through a data source and recognises or strips stored picture bytes, then uses
 * these in two read-only bound controls. Each control reloads its field whenever its data source
 * or field name actually changes. TDBRichEdit puts the value into its text. TDBImageEh keeps the
 * stripped bytes in picture_ and passes them to its peer at once if one exists, or later when
 * InitPeer sets the peer up.
 */
#include "grid/dbctrls.h"

#include "data/fieldkind.h"
#include <cstdint>

namespace grid {

using namespace ui;

// Gives nullptr for a null source, an empty name, a missing dataset or a closed dataset; otherwise
// whatever FindField returns for the name.
data::TField* BoundField(data::TDataSource* source, const String& fieldName) {
  if (!source || fieldName.empty()) return nullptr;
  data::TDataSet* ds = source->DataSet();
  if (!ds || !ds->Active()) return nullptr;
  return ds->FindField(fieldName);
}

PictureFormat PictureFormatOf(std::string_view bytes) {
  // substr clamps to the input's size, so input shorter than a signature compares unequal instead
  // of throwing.
  auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
  using namespace std::string_view_literals;
  if (starts("\x89PNG\r\n\x1A\n"sv)) return PictureFormat::Png;
  if (starts("\xFF\xD8\xFF"sv)) return PictureFormat::Jpeg;
  if (starts("GIF87a"sv) || starts("GIF89a"sv)) return PictureFormat::Gif;
  // "BM" then the file size, which a bitmap file of 14 + 12 header bytes at least exceeds.
  if (starts("BM"sv) && bytes.size() >= 26) return PictureFormat::Bmp;
  return PictureFormat::None;
}

std::string_view StripPictureHeader(std::string_view bytes) {
  // Fewer than 8 bytes cannot hold the header, so they come back unchanged.
  if (bytes.size() < 8) return bytes;
  auto u8 = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  const std::uint32_t first = u8(0) | u8(1) << 8;
  const std::uint32_t second = u8(2) | u8(3) << 8;
  // Read as signed: a stored length with its top bit set turns negative and is rejected below.
  const auto length = static_cast<std::int32_t>(u8(4) | u8(5) << 8 | u8(6) << 16 | u8(7) << 24);
  // With 20 bytes whose length field says 12, the last 12 bytes come back; a length field of 11
  // leaves all 20.
  if (first != 1 || second != 0x0100 || length < 0 ||
      static_cast<std::uint64_t>(length) != bytes.size() - 8)
    return bytes;
  return bytes.substr(8);
}

// --- TDBRichEdit ---------------------------------------------------------------------------------

TDBRichEdit::TDBRichEdit(TComponent* owner) : TCustomRichEdit(owner) { SetReadOnly(true); }

void TDBRichEdit::SetDataSource(data::TDataSource* source) {
  if (source == dataSource_) return;
  dataSource_ = source;
  // Only a real change reloads; setting the same source again does nothing.
  LoadField();
}

void TDBRichEdit::SetDataField(const String& name) {
  if (name == dataField_) return;
  dataField_ = name;
  LoadField();
}

void TDBRichEdit::LoadField() {
  data::TField* field = BoundField(dataSource_, dataField_);
  if (!field) {
    SetText(String());
    return;
  }
  const data::FieldKind kind = data::KindOf(field->DataType());
  // Blob and binary kinds are converted from their raw bytes; every other kind uses its string
  // form.
  if (kind == data::FieldKind::Blob || kind == data::FieldKind::Binary)
    SetText(os::AnsiToString(field->AsBytes()));
  else
    SetText(field->AsString());
}

// --- TDBImageEh ---------------------------------------------------------------------------------

TDBImageEh::TDBImageEh(TComponent* owner) : TWinControl(owner) {
  width_ = 105;
  height_ = 105;
  color_ = clWindow;
  SetTabStop(true);
}

void TDBImageEh::SetDataSource(data::TDataSource* source) {
  if (source == dataSource_) return;
  dataSource_ = source;
  LoadField();
}

void TDBImageEh::SetDataField(const String& name) {
  if (name == dataField_) return;
  dataField_ = name;
  LoadField();
}

void TDBImageEh::LoadField() {
  data::TField* field = BoundField(dataSource_, dataField_);
  // An unbound, missing or null field leaves an empty picture.
  const std::string bytes = field && !field->IsNull() ? field->AsBytes() : std::string();
  picture_ = std::string(StripPictureHeader(bytes));
  // Without a peer yet, InitPeer hands picture_ over once the window exists.
  if (Peer()) PeerAs<os::PicturePeer>()->SetPicture(picture_);
}

void TDBImageEh::CopyToClipboard() {
  if (Peer()) PeerAs<os::PicturePeer>()->CopyPicture();
}

std::unique_ptr<os::Peer> TDBImageEh::NewPeer(const os::CreateArgs& args) {
  os::PictureArgs picture;
  picture.window = args;
  return os::NewPicturePeer(picture, this);
}

// A sunken frame round the picture.
void TDBImageEh::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style.sunkenEdge = true;
}

void TDBImageEh::InitPeer(os::Peer& peer) {
  TWinControl::InitPeer(peer);
  // The cast relies on the peer having been made by NewPeer as a picture peer.
  static_cast<os::PicturePeer&>(peer).SetPicture(picture_);
}

}  // namespace grid
