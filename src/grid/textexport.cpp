#include "grid/textexport.h"

#include <utility>
#include <vector>

#include "ui/filestream.h"

namespace grid {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;

void AppendUtf8(const String& text, std::string& out) { os::AppendStringAsUtf8(text, out); }

// How a field's value becomes its text, decided once per field.
enum class ValueForm : std::uint8_t {
  Text,      // the data layer's text
  DateTime,  // the data layer's "YYYY-MM-DD HH:MM:SS[.ffff]": the T between, the fraction cut
  Time,      // the data layer's "HH:MM:SS[.ffff]" without the fraction
  Float,     // every digit that the value needs
  Hex,       // the bytes in hexadecimal
};

ValueForm FormOf(data::TFieldType type) {
  switch (type) {
    case data::ftDateTime: return ValueForm::DateTime;
    case data::ftTime: return ValueForm::Time;
    // Every digit that the value needs: the grid's 15 (7 for a FLOAT) may not read back.
    case data::ftFloat:
    case data::ftSingle: return ValueForm::Float;
    case data::ftBlob:
    case data::ftGraphic:
    // CHARACTER SET OCTETS values are bytes, not text: as text, a byte that is no character
    // would be lost, and x'C3A9' could not be told from "é".
    case data::ftBytes:
    case data::ftVarBytes: return ValueForm::Hex;
    default:
      // Dates are "YYYY-MM-DD" already, and the data layer writes decimals with "." whatever
      // the regional settings, so they go as they are.
      return ValueForm::Text;
  }
}

void AppendValueTextAt(const data::TField& field, ValueForm form, std::int64_t row, std::string& out) {
  if (field.IsNullAt(row)) return;
  const std::size_t at = out.size();
  switch (form) {
    case ValueForm::Text: field.AppendUtf8At(row, out); return;
    case ValueForm::DateTime:
      field.AppendUtf8At(row, out);
      if (out.size() - at >= 19 && out[at + 10] == ' ') {
        out[at + 10] = 'T';
        out.resize(at + 19);
      }
      return;
    case ValueForm::Time:
      field.AppendUtf8At(row, out);
      if (out.size() - at >= 8 && out[at + 2] == ':') out.resize(at + 8);
      return;
    case ValueForm::Float: field.AppendRoundTripTextAt(row, out); return;
    case ValueForm::Hex: {
      static const char kHex[] = "0123456789ABCDEF";
      const std::string bytes = field.AsBytesAt(row);
      out.resize(at + bytes.size() * 2);
      char* p = out.data() + at;
      for (unsigned char b : bytes) {
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 15];
      }
      return;
    }
  }
}

}  // namespace

TDataSetTextExporterEh::TDataSetTextExporterEh(ui::TComponent* owner) : ui::TComponent(owner) {}

void TDataSetTextExporterEh::AppendValueText(const data::TField& field, std::string& out) {
  AppendValueTextAt(field, FormOf(field.DataType()), field.DataSet()->CurrentRow(), out);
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

void TDataSetTextExporterEh::QuoteAppended(std::size_t at, std::string& out) {
  if (!singleByteRule_) {
    scratch_.assign(out, at);
    out.resize(at);
    AppendQuoted(scratch_, out);
    return;
  }
  // The one-byte delimiter and quote of every real export: one look at each byte.
  const auto* p = reinterpret_cast<const unsigned char*>(out.data());
  std::size_t i = at, quotes = 0;
  bool enclose = false;
  for (; i < out.size(); ++i) {
    if (encloses_[p[i]]) {
      enclose = true;
      break;
    }
  }
  if (!enclose) return;
  for (; i < out.size(); ++i) quotes += p[i] == quoteByte_;
  // Shift the text right by the opening quote and the doubled quotes, from its end backwards.
  const std::size_t end = out.size();
  out.resize(end + 2 + quotes);
  char* d = out.data();
  std::size_t w = out.size();
  d[--w] = static_cast<char>(quoteByte_);
  for (std::size_t r = end; r > at;) {
    const char c = d[--r];
    d[--w] = c;
    if (static_cast<unsigned char>(c) == quoteByte_) d[--w] = c;
  }
  d[--w] = static_cast<char>(quoteByte_);
}

void TDataSetTextExporterEh::ExportToFile(const String& FileName) {
  data::TDataSet* ds = DataSet;
  if (!ds) throw ui::EInvalidOperation(u"No dataset to export");
  ds->CheckActive();
  delimiter_ = os::StringToUtf8(ValueDelimiter);
  quote_ = QuoteChar ? os::StringToUtf8(String(1, QuoteChar)) : std::string();
  lineBreak_ = LineBreak.empty() ? std::string("\r\n") : os::StringToUtf8(LineBreak);
  // The bytes that enclose a value, for a delimiter and a quote of one byte each.
  singleByteRule_ = delimiter_.size() <= 1 && quote_.size() == 1;
  encloses_.fill(false);
  for (unsigned char c : std::string(" \r\n") + delimiter_ + quote_) encloses_[c] = true;
  quoteByte_ = quote_.empty() ? 0 : static_cast<unsigned char>(quote_[0]);

  ui::TFileStream file(FileName);
  std::string buf;
  buf.reserve(kFlushAt * 2);
  const int n = ds->FieldCount();
  std::vector<std::pair<const data::TField*, ValueForm>> fields;
  for (int i = 0; i < n; ++i) fields.emplace_back(ds->Fields()[i], FormOf(ds->Fields()[i]->DataType()));

  ds->DisableControls();
  const data::TBookmark start = ds->GetBookmark();
  try {
    buf += "\xEF\xBB\xBF";
    if (IsExportFieldNames) {
      for (int i = 0; i < n; ++i) {
        if (i) buf += delimiter_;
        const std::size_t at = buf.size();
        AppendUtf8(fields[static_cast<std::size_t>(i)].first->FieldName(), buf);
        QuoteAppended(at, buf);
      }
      buf += lineBreak_;
    }
    for (int done = 0; !ds->Eof() && (ExportRecordsCount < 0 || done < ExportRecordsCount); ++done) {
      const std::int64_t row = ds->CurrentRow();
      for (int i = 0; i < n; ++i) {
        if (i) buf += delimiter_;
        const std::size_t at = buf.size();
        const auto& [field, form] = fields[static_cast<std::size_t>(i)];
        AppendValueTextAt(*field, form, row, buf);
        if (buf.size() > at) QuoteAppended(at, buf);
      }
      buf += lineBreak_;
      if (buf.size() >= kFlushAt) {
        file.Write(buf);
        buf.clear();
      }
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
