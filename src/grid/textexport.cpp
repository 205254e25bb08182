#include "grid/textexport.h"

#include "ui/filestream.h"

namespace grid {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;

void AppendUtf8(const String& text, std::string& out) { os::AppendStringAsUtf8(text, out); }

}  // namespace

TDataSetTextExporterEh::TDataSetTextExporterEh(ui::TComponent* owner) : ui::TComponent(owner) {}

void TDataSetTextExporterEh::AppendValueText(const data::TField& field, std::string& out) {
  if (field.IsNull()) return;
  switch (field.DataType()) {
    case data::ftDateTime: {
      // The data layer's "YYYY-MM-DD HH:MM:SS[.ffff]": the T between, the fraction cut.
      const std::string text = os::StringToUtf8(field.AsString());
      if (text.size() >= 19 && text[10] == ' ') {
        out.append(text, 0, 10);
        out.push_back('T');
        out.append(text, 11, 8);
      } else {
        out += text;
      }
      return;
    }
    case data::ftTime: {
      const std::string text = os::StringToUtf8(field.AsString());
      out.append(text, 0, text.size() >= 8 && text[2] == ':' ? 8 : text.size());
      return;
    }
    case data::ftFloat:
    case data::ftSingle:
      // Every digit that the value needs: the grid's 15 (7 for a FLOAT) may not read back.
      field.AppendRoundTripTextAt(field.DataSet()->CurrentRow(), out);
      return;
    case data::ftBlob:
    case data::ftGraphic:
    // CHARACTER SET OCTETS values are bytes, not text: as text, a byte that is no character
    // would be lost, and x'C3A9' could not be told from "é".
    case data::ftBytes:
    case data::ftVarBytes: {
      static const char kHex[] = "0123456789ABCDEF";
      const std::string bytes = field.AsBytes();
      const std::size_t at = out.size();
      out.resize(at + bytes.size() * 2);
      char* p = out.data() + at;
      for (unsigned char b : bytes) {
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 15];
      }
      return;
    }
    default:
      // Dates are "YYYY-MM-DD" already, and the data layer writes decimals and floats with "."
      // whatever the regional settings, so they go as they are.
      AppendUtf8(field.AsString(), out);
      return;
  }
}

void AppendDelimitedValue(std::string_view text, std::string_view delimiter, std::string_view quote,
                          std::string& out) {
  bool enclose = false;
  if (!text.empty()) {
    enclose = text.find(' ') != std::string_view::npos ||
              (!quote.empty() && text.find(quote) != std::string_view::npos) ||
              (!delimiter.empty() && text.find(delimiter) != std::string_view::npos) ||
              text.find_first_of("\r\n") != std::string_view::npos;
  }
  if (!enclose) {
    out.append(text);
    return;
  }
  out += quote;
  for (std::size_t at = 0;;) {
    const std::size_t q = quote.empty() ? std::string_view::npos : text.find(quote, at);
    if (q == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, q + quote.size() - at));
    out += quote;
    at = q + quote.size();
  }
  out += quote;
}

void TDataSetTextExporterEh::AppendQuoted(std::string_view text, std::string& out) const {
  AppendDelimitedValue(text, delimiter_, quote_, out);
}

void TDataSetTextExporterEh::ExportToFile(const String& FileName) {
  data::TDataSet* ds = DataSet;
  if (!ds) throw ui::EInvalidOperation(u"No dataset to export");
  ds->CheckActive();
  delimiter_ = os::StringToUtf8(ValueDelimiter);
  quote_ = QuoteChar ? os::StringToUtf8(String(1, QuoteChar)) : std::string();
  lineBreak_ = LineBreak.empty() ? std::string("\r\n") : os::StringToUtf8(LineBreak);

  ui::TFileStream file(FileName);
  std::string buf;
  buf.reserve(kFlushAt * 2);
  auto flushIfFull = [&] {
    if (buf.size() >= kFlushAt) {
      file.Write(buf);
      buf.clear();
    }
  };
  std::string value;
  auto writeLine = [&](auto&& valueOf) {
    const int n = ds->FieldCount();
    for (int i = 0; i < n; ++i) {
      if (i) buf += delimiter_;
      value.clear();
      valueOf(*ds->Fields()[i], value);
      AppendQuoted(value, buf);
    }
    buf += lineBreak_;
    flushIfFull();
  };

  ds->DisableControls();
  const data::TBookmark start = ds->GetBookmark();
  try {
    buf += "\xEF\xBB\xBF";
    if (IsExportFieldNames)
      writeLine([](const data::TField& f, std::string& out) { AppendUtf8(f.FieldName(), out); });
    for (int done = 0; !ds->Eof() && (ExportRecordsCount < 0 || done < ExportRecordsCount); ++done) {
      writeLine(&TDataSetTextExporterEh::AppendValueText);
      ds->Next();
    }
    file.Write(buf);
    buf.clear();
    file.Close();
  } catch (...) {
    // What was written stays; the lines still buffered are added when the file takes them.
    try {
      if (!buf.empty()) file.Write(buf);
    } catch (...) {
    }
    if (ds->BookmarkValid(start)) ds->GotoBookmark(start);
    ds->EnableControls();
    throw;
  }
  if (ds->BookmarkValid(start)) ds->GotoBookmark(start);
  ds->EnableControls();
}

}  // namespace grid
