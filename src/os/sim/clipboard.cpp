// The simulated clipboard: one list of formats for the process, registered format names, and
// the test's hooks (os/sim/sim.h).
#include <string>
#include <vector>

#include "os/sim/sim.h"

namespace os {
namespace {

struct ClipboardState {
  std::vector<ClipboardItem> items;
  Handle owner = 0;
  int opens = 0;
  bool busy = false;
  std::vector<String> registered;  // the names of the ids 0xC000, 0xC001 ...
};

ClipboardState& Board() {
  static ClipboardState state;
  return state;
}

constexpr unsigned kFirstRegistered = 0xC000;
constexpr unsigned kLastRegistered = 0xFFFF;

}  // namespace

// As Windows: names compare without regard to case, an empty name is refused.
unsigned RegisterClipboardFormat(const String& name) {
  if (name.empty()) return 0;
  auto& names = Board().registered;
  const String key = AsciiLower(name);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (AsciiLower(names[i]) == key) return kFirstRegistered + static_cast<unsigned>(i);
  if (kFirstRegistered + names.size() > kLastRegistered) return 0;
  names.push_back(name);
  return kFirstRegistered + static_cast<unsigned>(names.size() - 1);
}

bool SetClipboardData(Handle owner, const std::vector<ClipboardItem>& items) {
  ClipboardState& b = Board();
  if (b.busy) return false;
  ++b.opens;
  b.items.clear();
  b.owner = owner;
  for (const ClipboardItem& item : items) {
    if (item.format == 0) return false;  // Windows refuses format 0
    // A format put twice in one opening replaces the first.
    bool replaced = false;
    for (ClipboardItem& held : b.items)
      if (held.format == item.format) {
        held = item;
        replaced = true;
      }
    if (!replaced) b.items.push_back(item);
  }
  return true;
}

bool GetClipboardData(unsigned format, std::string& data) {
  const ClipboardState& b = Board();
  if (b.busy) return false;
  for (const ClipboardItem& item : b.items)
    if (item.format == format) {
      data = item.data;
      return true;
    }
  return false;
}

namespace sim {

std::vector<ClipboardItem> ClipboardContents() { return Board().items; }
Handle ClipboardOwner() { return Board().owner; }
int ClipboardOpenCount() { return Board().opens; }

void ClearClipboard() {
  ClipboardState& b = Board();
  b.items.clear();
  b.owner = 0;
  b.opens = 0;
  b.busy = false;
}

void SetClipboardBusy(bool busy) { Board().busy = busy; }

}  // namespace sim
}  // namespace os
