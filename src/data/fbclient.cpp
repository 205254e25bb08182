/*
 * Loads a database client library by location, resolves its entry points into a Client, and turns
 * status vectors into error text. LoadClient caches each Client in a static map keyed by the
 * resolved name, so repeated calls return the same object. A library missing a required entry
 * point is freed and the error rethrown. ErrorText uses whichever message function was resolved,
 * Check raises through it, and HasErrorCode walks the vector's argument pairs.
 */
#include "data/fbclient.h"

#include <map>
#include <memory>

namespace data::fb {
namespace {

template <typename Fn>
void Resolve(void* lib, const char* name, Fn& fn, const String& location, bool required) {
  fn = reinterpret_cast<Fn>(os::GetProcAddress(lib, name));
  if (!fn && required)
    throw ui::EDatabaseError(u"The client library \"" + location +
                             u"\" is not a Firebird client library: it has no function " +
                             os::Utf8ToString(name) + u".");
}

}  // namespace

const Client& LoadClient(const String& location) {
  // The libraries stay loaded for the life of the process: the client library keeps threads
  // and exit handlers of its own, and unloading it under them is not safe.
  static std::map<String, std::unique_ptr<Client>> loaded;
  // An empty location and the default name resolve to the same key, so both share one cached
  // Client.
  const String name = location.empty() ? os::DefaultClientLibraryName() : location;
  if (auto it = loaded.find(name); it != loaded.end()) return *it->second;

  void* lib = os::LoadLibrary(name);
  if (!lib)
    throw ui::EDatabaseError(u"Cannot load the database client library \"" + name + u"\": " +
                             os::LastLoadError());
  auto client = std::make_unique<Client>();
  client->location = name;
  try {
    Resolve(lib, "isc_attach_database", client->attach_database, name, true);
    Resolve(lib, "isc_detach_database", client->detach_database, name, true);
    Resolve(lib, "isc_database_info", client->database_info, name, true);
    Resolve(lib, "isc_start_transaction", client->start_transaction, name, true);
    Resolve(lib, "isc_commit_transaction", client->commit_transaction, name, true);
    Resolve(lib, "isc_rollback_transaction", client->rollback_transaction, name, true);
    Resolve(lib, "isc_dsql_allocate_statement", client->dsql_allocate_statement, name, true);
    Resolve(lib, "isc_dsql_prepare", client->dsql_prepare, name, true);
    Resolve(lib, "isc_dsql_describe", client->dsql_describe, name, true);
    Resolve(lib, "isc_dsql_execute", client->dsql_execute, name, true);
    Resolve(lib, "isc_dsql_execute2", client->dsql_execute2, name, true);
    Resolve(lib, "isc_dsql_fetch", client->dsql_fetch, name, true);
    Resolve(lib, "isc_dsql_free_statement", client->dsql_free_statement, name, true);
    Resolve(lib, "isc_dsql_sql_info", client->dsql_sql_info, name, true);
    Resolve(lib, "isc_dsql_execute_immediate", client->dsql_execute_immediate, name, true);
    Resolve(lib, "isc_open_blob2", client->open_blob2, name, true);
    Resolve(lib, "isc_get_segment", client->get_segment, name, true);
    Resolve(lib, "isc_close_blob", client->close_blob, name, true);
    Resolve(lib, "isc_blob_info", client->blob_info, name, false);
    Resolve(lib, "fb_interpret", client->interpret, name, false);
    // isc_interprete is required only when fb_interpret is absent, so every returned Client has at
    // least one of the two message functions.
    Resolve(lib, "isc_interprete", client->old_interpret, name, !client->interpret);
    Resolve(lib, "isc_sqlcode", client->sqlcode, name, false);
  } catch (...) {
    // A library that is not a client library is of no use; it is not kept.
    os::FreeLibrary(lib);
    throw;
  }
  // The Client enters the map only after every required symbol resolved, so a rejected library is
  // never cached.
  return *loaded.emplace(name, std::move(client)).first->second;
}

String Client::ErrorText(const Status* status) const {
  String text;
  char buffer[1024];
  auto append = [&](const char* line) {
    if (!text.empty()) text += u"\r\n";
    text += os::BytesToString(line);
  };
  if (interpret) {
    const Status* p = status;
    // The guard caps the output at 64 messages, even if the function keeps reporting text.
    for (int guard = 0; guard < 64; ++guard) {
      buffer[0] = 0;
      if (interpret(buffer, sizeof buffer, &p) <= 0) break;
      append(buffer);
    }
  } else if (old_interpret) {
    // isc_interprete writes without a bound; its messages are far below this buffer's size.
    Status copy[kStatusLength * 4];
    Status* p = copy;
    // Only the first kStatusLength entries are copied; the zeroed tail below means the pointer the
    // function advances reads end markers rather than memory past the caller's vector.
    for (int i = 0; i < kStatusLength; ++i) copy[i] = status[i];
    for (int i = kStatusLength; i < kStatusLength * 4; ++i) copy[i] = 0;
    for (int guard = 0; guard < 64; ++guard) {
      buffer[0] = 0;
      if (old_interpret(buffer, &p) == 0) break;
      append(buffer);
    }
  }
  // An empty text means no interpreter produced a message, or neither function was resolved.
  if (text.empty()) text = u"Unknown database error";
  return text;
}

void Client::Check(const Status* status) const {
  if (Failed(status)) throw ui::EDatabaseError(ErrorText(status));
}

bool HasErrorCode(const Status* status, Status code) {
  if (!Failed(status)) return false;
  // `i + 1 < kStatusLength` keeps the read of `status[i + 1]` in bounds. For {1, code, 2, ptr, 0},
  // i goes 0 (gds match test), 2 (string), 4 (end).
  for (int i = 0; i + 1 < kStatusLength;) {
    const Status type = status[i];
    if (type == kArgEnd) break;
    if (type == kArgGds && status[i + 1] == code) return true;
    // A counted string takes a length and a pointer; every other argument one value.
    i += type == kArgCString ? 3 : 2;
  }
  return false;
}

std::int32_t VaxInteger(const char* p, int length) {
  std::uint32_t value = 0;
  for (int i = 0; i < length && i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  // Sign-extend values shorter than four bytes.
  if (length > 0 && length < 4 && (value & (1u << (8 * length - 1))))
    value |= ~0u << (8 * length);
  return static_cast<std::int32_t>(value);
}

}  // namespace data::fb
