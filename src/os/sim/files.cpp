// Files for the Linux build: the module's folder, file tests and private-profile (INI) reading
// with the rules of the Windows function, so that a settings file reads here as it reads on
// Windows.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "os/os.h"
#include "os/sim/sim.h"
#include "os/text.h"

namespace os {
namespace {

String g_moduleFolder;  // set by a test; empty: the default

String WithTrailingDelimiter(String folder) {
  if (!folder.empty() && folder.back() != u'/') folder.push_back(u'/');
  return folder;
}

String FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? String() : Utf8ToString(path.substr(0, slash + 1));
}

// The folder of the file that holds this code: the shared library when the code is in one,
// the executable when it is linked into the program.
String DefaultModuleFolder() {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(reinterpret_cast<void*>(&DefaultModuleFolder), &info, reinterpret_cast<void**>(&map),
              RTLD_DL_LINKMAP) != 0 &&
      map != nullptr && map->l_name != nullptr && map->l_name[0] == '/') {
    return FolderOf(map->l_name);
  }
  // The main program has no name in its link map; the kernel knows its file.
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  if (n <= 0) return String();
  exe.resize(static_cast<std::size_t>(n));
  return FolderOf(exe);
}

bool IsRegularFile(const String& path) {
  struct stat st {};
  return !path.empty() && stat(StringToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The whole file, or nothing when it is missing, not a regular file or unreadable. Opens for
// reading only, so a missing file is never created.
std::optional<std::string> ReadWholeFile(const String& path) {
  if (path.empty()) return std::nullopt;
  std::FILE* f = std::fopen(StringToUtf8(path).c_str(), "rb");
  if (!f) return std::nullopt;
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return bytes;
}

String Utf16ToString(std::string_view bytes, bool bigEndian) {
  String out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  return out;
}

// The blanks that Windows trims around names and values; Ctrl-Z is the old end-of-file mark.
// The text is scanned in its stored code units (bytes, or UTF-16 units): the marks looked for
// are ASCII, and no byte of a multi-byte character in UTF-8 or in an ANSI code page is below
// 0x40, so they cannot be mistaken.
template <typename Char>
bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') ||
         c == Char('\v') || c == Char('\f') || c == Char('\x1A');
}

template <typename Char>
std::basic_string_view<Char> Trim(std::basic_string_view<Char> s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// The value of `key` in the first section named `section`, as Windows returns it: blanks
// around it trimmed, cut at a NUL character, and one pair of matching quotes removed. Lines
// starting with ";" are comments; a line without "=" holds no value. Only the first section
// of that name is searched, and in it the first line with that key counts. `decode` turns
// stored text into a String; only names and the value found are decoded, so that a huge line
// costs little unless it is the value asked for.
template <typename Char, typename Decode>
std::optional<String> FindValue(std::basic_string_view<Char> text, Decode decode,
                                std::u16string_view section, std::u16string_view key) {
  using View = std::basic_string_view<Char>;
  const Char lineEnds[] = {Char('\r'), Char('\n'), Char(0)};
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(lineEnds, pos);
    if (end == View::npos) end = text.size();
    const View line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == Char(';')) continue;
    if (line.front() == Char('[')) {
      const std::size_t close = line.rfind(Char(']'));
      if (close != View::npos) {
        if (inSection) return std::nullopt;
        inSection = SameName(Trim(std::u16string_view(decode(line.substr(1, close - 1)))), section);
        continue;
      }
    }
    if (!inSection) continue;
    const std::size_t eq = line.find(Char('='));
    if (eq == View::npos || !SameName(decode(Trim(line.substr(0, eq))), key)) continue;
    View value = Trim(line.substr(eq + 1));
    value = value.substr(0, value.find(Char(0)));
    if (value.size() >= 2 && (value.front() == Char('"') || value.front() == Char('\'')) &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return decode(value);
  }
  return std::nullopt;
}

// Windows reads a profile with a byte-order mark (UTF-16 either way round, or UTF-8) in that
// encoding. Without one, the bytes are text in the ANSI code page, whatever they look like: a
// file saved as UTF-8 without a mark reads "CafÃ©" where the editor showed "Café", on Windows
// and here alike.
std::optional<String> FindValueInFile(std::string_view bytes, std::u16string_view section,
                                      std::u16string_view key) {
  const bool le = bytes.starts_with("\xFF\xFE"), be = bytes.starts_with("\xFE\xFF");
  if (le || be) {
    const String text = Utf16ToString(bytes.substr(2), be);
    return FindValue(
        std::u16string_view(text), [](std::u16string_view s) { return String(s); }, section, key);
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return FindValue(
        bytes.substr(3), [](std::string_view s) { return Utf8ToString(s); }, section, key);
  }
  return FindValue(
      bytes, [](std::string_view s) { return AnsiToString(s); }, section, key);
}

}  // namespace

String ModuleFolder() {
  return WithTrailingDelimiter(g_moduleFolder.empty() ? DefaultModuleFolder() : g_moduleFolder);
}

char16_t PathDelimiter() { return u'/'; }

bool FileExists(const String& path) { return IsRegularFile(path); }

bool RemoveFile(const String& path) {
  return IsRegularFile(path) && unlink(StringToUtf8(path).c_str()) == 0;
}

std::string NativeFileName(const String& path) { return StringToUtf8(path); }

String GetPrivateProfileString(const String& section, const String& key, const String& def,
                               const String& file) {
  const auto bytes = ReadWholeFile(file);
  return sim::ProfileString(bytes ? std::string_view(*bytes) : std::string_view(), section, key,
                            def);
}

namespace sim {
String ProfileString(std::string_view bytes, const String& section, const String& key,
                     const String& def) {
  if (auto value = FindValueInFile(bytes, Trim(std::u16string_view(section)),
                                   Trim(std::u16string_view(key))))
    return *value;
  // Windows hands back the default without its trailing blanks.
  String result = def;
  while (!result.empty() && result.back() == u' ') result.pop_back();
  return result;
}

void SetModuleFolder(const String& folder) { g_moduleFolder = folder; }
}  // namespace sim

namespace {

// The C library's text for an error, with a capital first letter as the system's messages have.
String ErrnoText(int code) {
  String text = Utf8ToString(std::strerror(code));
  if (!text.empty() && text[0] >= u'a' && text[0] <= u'z') text[0] = static_cast<char16_t>(text[0] - 32);
  return text;
}

}  // namespace

// An exclusive lock stands for the share mode of Windows: the tests' own second opening of a
// file being written fails the way another program's would.
FileHandle CreateFileForWriting(const String& path, String& error) {
  const std::string name = StringToUtf8(path);
  const int fd = path.empty() ? -1 : ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = ErrnoText(path.empty() ? ENOENT : errno);
    return kNoFile;
  }
  struct stat st {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = u"The process cannot access the file because it is being used by another process";
    ::close(fd);
    return kNoFile;
  }
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    error = ErrnoText(errno);
    ::close(fd);
    return kNoFile;
  }
  return fd;
}

bool WriteFileBytes(FileHandle file, const void* data, std::size_t size, String& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(static_cast<int>(file), p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = ErrnoText(n < 0 ? errno : EIO);
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CloseFile(FileHandle file, String& error) {
  if (::close(static_cast<int>(file)) != 0) {
    error = ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace os
