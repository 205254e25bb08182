#include "sqlite/importer.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "data/fieldkind.h"

namespace sqlite {
namespace {

using data::FieldKind;
using data::TField;
using data::TFieldType;

// Date and time values count days from 30 December 1899 00:00, which is Julian day 2415018.5.
constexpr double kJulianDayOfDayZero = 2415018.5;

// How a field's value is bound to its placeholder.
enum class Bind : std::uint8_t {
  Integer,   // 64-bit integer (the value of every integer type the table stores fits)
  Boolean,   // 1 or 0
  Float,     // double
  Date,      // Julian day number of the date
  Time,      // the time of day as a fraction of a day, plus 0.5
  DateTime,  // Julian day number of the moment
  Text,      // the data layer's text, as UTF-8
  Memo,      // text with every line break made CR LF
  Bytes,     // the value's bytes as a blob
  Picture,   // the blob without a leading picture header
  Decimal,   // the exact decimal text of a wide decimal
};

Bind BindOf(TFieldType type) {
  switch (data::KindOf(type)) {
    case FieldKind::Integer: return Bind::Integer;
    case FieldKind::Boolean: return Bind::Boolean;
    case FieldKind::Float: return Bind::Float;
    // A wide decimal has no binary form of its own in the table: its exact text keeps every
    // digit, where a blob of its storage would be empty and a double would round it.
    case FieldKind::Decimal: return type == data::ftFMTBcd ? Bind::Decimal : Bind::Float;
    case FieldKind::Date: return Bind::Date;
    case FieldKind::Time: return Bind::Time;
    case FieldKind::DateTime: return Bind::DateTime;
    case FieldKind::Text: return Bind::Text;
    case FieldKind::Memo: return Bind::Memo;
    case FieldKind::Binary: return Bind::Bytes;
    case FieldKind::Blob:
      return type == data::ftGraphic || type == data::ftTypedBinary ? Bind::Picture : Bind::Bytes;
    case FieldKind::Other: break;
  }
  // Variants are stored as text; the structured and reference types as the blob of whatever
  // content the data layer holds for them.
  return std::strcmp(ColumnTypeOf(type), "TEXT") == 0 ? Bind::Text : Bind::Bytes;
}

// A date-time value's days on a straight line: before 30 December 1899 the whole part counts
// down while the fraction counts the time of day forward (-1.25 is 29 December 1899 06:00, that
// is -0.75 days from day zero).
double LinearDays(double value) {
  if (value >= 0) return value;
  const double whole = std::trunc(value);
  return whole + std::fabs(value - whole);
}

// CR LF, a lone CR, a lone LF and U+2028 (E2 80 A8 in UTF-8) all become CR LF.
void MakeLineBreaksCrLf(std::string& text) {
  if (text.find_first_of("\r\n\xE2") == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else if (c == '\xE2' && text.compare(i, 3, "\xE2\x80\xA8") == 0) {
      out += "\r\n";
      i += 2;
    } else {
      out += c;
    }
  }
  text.swap(out);
}

// The 8-byte header that pictures of old desktop databases carry before their bytes:
// 16-bit 1, 16-bit 0x0100 and the 32-bit length of what follows, all little-endian.
std::size_t PictureHeaderSize(const std::string& bytes) {
  if (bytes.size() < 8) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint32_t length = b[4] | (b[5] << 8) | (b[6] << 16) | (std::uint32_t{b[7]} << 24);
  const bool header = b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 1 &&
                      static_cast<std::int32_t>(length) ==
                          static_cast<std::int64_t>(bytes.size()) - 8;
  return header ? 8 : 0;
}

// A statement prepared for the run; finalised however the run ends.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt_,
                                      nullptr);
    if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* operator*() const { return stmt_; }

  void Check(int rc) const {
    if (rc != SQLITE_OK) RaiseSQLiteError(db_, rc);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One column of the INSERT: the field, how it binds, and the buffer that holds its bytes until
// the row is stepped (they are bound without a copy).
struct Slot {
  TField* field;
  Bind bind;
  std::string buffer;
};

void BindValue(const Statement& insert, int index, Slot& slot, std::int64_t row) {
  sqlite3_stmt* stmt = *insert;
  const TField& f = *slot.field;
  if (f.IsNullAt(row)) {
    insert.Check(sqlite3_bind_null(stmt, index));
    return;
  }
  int rc = SQLITE_OK;
  switch (slot.bind) {
    case Bind::Integer: rc = sqlite3_bind_int64(stmt, index, f.AsLargeIntAt(row)); break;
    case Bind::Boolean: rc = sqlite3_bind_int(stmt, index, f.AsBooleanAt(row) ? 1 : 0); break;
    // The value kept, not the 7 digits of a FLOAT that the grid shows (16777216, not 16777220).
    case Bind::Float: rc = sqlite3_bind_double(stmt, index, f.RoundTripFloatAt(row)); break;
    case Bind::Date:
      rc = sqlite3_bind_double(stmt, index,
                               std::trunc(f.AsDateTimeAt(row)) + kJulianDayOfDayZero);
      break;
    case Bind::Time: {
      const double v = f.AsDateTimeAt(row);
      rc = sqlite3_bind_double(stmt, index, std::fabs(v - std::trunc(v)) + 0.5);
      break;
    }
    case Bind::DateTime:
      rc = sqlite3_bind_double(stmt, index, LinearDays(f.AsDateTimeAt(row)) + kJulianDayOfDayZero);
      break;
    case Bind::Text:
    case Bind::Decimal:
    case Bind::Memo:
      slot.buffer = os::StringToUtf8(f.AsStringAt(row));
      if (slot.bind == Bind::Memo) MakeLineBreaksCrLf(slot.buffer);
      rc = sqlite3_bind_text64(stmt, index, slot.buffer.data(), slot.buffer.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
      break;
    case Bind::Bytes:
    case Bind::Picture: {
      slot.buffer = f.AsBytesAt(row);
      const std::size_t skip = slot.bind == Bind::Picture ? PictureHeaderSize(slot.buffer) : 0;
      // A blob of no bytes stays a blob: binding a null pointer would store NULL.
      rc = slot.buffer.size() == skip
               ? sqlite3_bind_zeroblob(stmt, index, 0)
               : sqlite3_bind_blob64(stmt, index, slot.buffer.data() + skip,
                                     slot.buffer.size() - skip, SQLITE_STATIC);
      break;
    }
  }
  insert.Check(rc);
}

// Runs the INSERT for the bound row. Busy or locked is tried again 10 ms later, 8 tries in all.
void StepRow(const Statement& insert, sqlite3* db) {
  int rc = sqlite3_step(*insert);
  for (int tries = 1; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 8; ++tries) {
    sqlite3_reset(*insert);
    sqlite3_sleep(10);
    rc = sqlite3_step(*insert);
  }
  if (rc != SQLITE_DONE) {
    // reset hands back the step's error code; the message is the connection's.
    sqlite3_reset(*insert);
    RaiseSQLiteError(db, rc);
  }
  sqlite3_reset(*insert);
}

}  // namespace

const char* ColumnTypeOf(TFieldType type) {
  using namespace data;
  switch (type) {
    case ftString: case ftMemo: case ftFmtMemo: case ftFixedChar: case ftWideString:
    case ftVariant: case ftGuid: case ftFixedWideChar: case ftWideMemo: case ftOraInterval:
      return "TEXT";
    case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftLargeint:
      return "INTEGER";
    case ftFloat: case ftCurrency: case ftBCD: case ftExtended: case ftSingle:
      return "REAL";
    case ftDate: return "DATE";
    case ftTime: return "TIME";
    case ftDateTime: case ftTimeStamp: case ftOraTimeStamp: return "DATETIME";
    case ftAutoInc: return "INTEGER PRIMARY KEY";
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftCursor: case ftADT: case ftArray:
    case ftReference: case ftDataSet: case ftOraBlob: case ftOraClob: case ftInterface:
    case ftIDispatch: case ftFMTBcd:
      return "BLOB";
    default:  // ftUnknown, ftLongWord, ftShortint, ftByte, ftConnection, ftParams, ftStream,
              // ftTimeStampOffset, ftObject
      return nullptr;
  }
}

std::string QuotedIdentifier(const String& name) {
  std::string out = "\"";
  for (char c : os::StringToUtf8(name)) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void TDISQLite3DataSetImporter::Execute() {
  if (!Database || !DataSet) throw ui::EInvalidOperation(u"The importer has no database or dataset");
  const bool databaseWasOpen = Database->Connected();
  const bool dataSetWasActive = DataSet->Active();
  DataSet->DisableControls();
  data::TBookmark bookmark;
  // Undoes what the run changed on the dataset and the database, whatever happened; failures
  // of these steps are ignored.
  auto restore = [&] {
    try {
      if (!bookmark.Empty() && DataSet->BookmarkValid(bookmark)) DataSet->GotoBookmark(bookmark);
    } catch (const ui::Exception&) {
    }
    DataSet->FreeBookmark(bookmark);
    if (!dataSetWasActive) DataSet->Close();
    DataSet->EnableControls();
    if (!databaseWasOpen) Database->Close();
  };
  try {
    if (!databaseWasOpen) Database->Open();
    if (!dataSetWasActive) DataSet->Open();
    bookmark = DataSet->GetBookmark();
    sqlite3* db = Database->Handle();
    const std::string table = QuotedIdentifier(TableName);

    Database->Execute("BEGIN DEFERRED TRANSACTION;");
    try {
      Database->Execute("DROP TABLE IF EXISTS " + table + ";");

      const int count = DataSet->FieldCount();
      std::vector<Slot> slots;
      slots.reserve(static_cast<std::size_t>(count));
      std::string create = "CREATE TABLE " + table + "(";
      std::string insertSql = "INSERT INTO " + table + " VALUES (";
      for (int i = 0; i < count; ++i) {
        TField* field = DataSet->Fields()[i];
        const char* type = ColumnTypeOf(field->DataType());
        if (!type) UI_ASSERT(false, u"Error " + data::FieldTypeDisplayName(field->DataType()));
        if (i) create += ", ", insertSql += ",";
        create += QuotedIdentifier(field->FieldName()) + " " + type;
        if (field->Required()) create += " NOT NULL";
        insertSql += "?";
        slots.push_back({field, BindOf(field->DataType()), {}});
      }
      Database->Execute(create + ");");

      const Statement insert(db, insertSql + ");");
      const int records = DataSet->RecordCount();
      for (int recNo = 1; recNo <= records; ++recNo) {
        const std::int64_t row = DataSet->RowOfRecNo(recNo);
        for (int i = 0; i < count; ++i)
          BindValue(insert, i + 1, slots[static_cast<std::size_t>(i)], row);
        StepRow(insert, db);
      }
    } catch (...) {
      // SQLite may have rolled back already (a full disk, an I/O error): then there is no
      // transaction left to end.
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr);
      throw;
    }
    try {
      Database->Execute("COMMIT TRANSACTION;");
    } catch (...) {
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr);
      throw;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace sqlite
