// Reading a window's pixels and writing them as PNG.
//
// The window and its children paint into the window's surface; a copy from the window's DC
// (with its frame, not clipped to the client area or around the children) reads it back. The PNG
// is written with zlib where the program has it (Winelib), else with stored deflate blocks.
#include "lister/capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__WINE__)
#include <zlib.h>
#endif

namespace lister {
namespace {

// --- PNG -----------------------------------------------------------------------------------------

std::uint32_t Crc32(const unsigned char* data, std::size_t n, std::uint32_t crc = 0) {
  // The table is filled on the first call. Each later call reuses it.
  static std::uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // The reflected polynomial of CRC-32, as PNG uses it.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  // Inverting before and after lets a call continue a checksum: it passes the earlier result as
  // `crc`.
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Writes big-endian, as PNG and zlib require. For example, 13 becomes 00 00 00 0D.
void Put32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// The length counts only the data. The CRC covers the four type bytes and the data, but not the
// length.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A zlib stream of `raw`.
std::string Deflate(const std::string& raw) {
#if defined(__WINE__)
  // compressBound is the largest size compress2 can write. compress2 stores the real size back in
  // `size`. If it fails, the code falls through to stored blocks.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6) == Z_OK) {
    packed.resize(size);
    return packed;
  }
#endif
  // A zlib header for deflate with a 32K window. 0x7801 is 30721, which is 31 × 991, as the
  // header's check requires.
  std::string out("\x78\x01", 2);
  std::size_t at = 0;
  // A do-while loop, so that empty input still writes one final stored block of length 0.
  do {
    // A stored block holds at most 65535 bytes. For example, 70000 bytes become a block of 65535
    // and a last block of 4465.
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    // The first bit is BFINAL and the block type is 00 (stored). LEN and then its ones' complement
    // NLEN follow, each little-endian.
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(~n & 0xFF));
    out.push_back(static_cast<char>((~n >> 8) & 0xFF));
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // The zlib trailer is the Adler-32 of the uncompressed bytes. Reducing modulo 65521 at each byte
  // keeps both sums within 32 bits.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, (b << 16) | a);
  return out;
}

// Each row is a filter byte followed by R, G and B. The top byte of the 0x00RRGGBB pixel is
// dropped. For example, a 2 × 2 image gives 2 × (1 + 6) = 14 raw bytes.
std::string EncodePng(const WindowPixels& img) {
  std::string raw;
  raw.reserve(static_cast<std::size_t>(img.height) * (1 + 3 * static_cast<std::size_t>(img.width)));
  for (int y = 0; y < img.height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t p = img.pixels[static_cast<std::size_t>(y) * img.width + x];
      raw.push_back(static_cast<char>((p >> 16) & 0xFF));
      raw.push_back(static_cast<char>((p >> 8) & 0xFF));
      raw.push_back(static_cast<char>(p & 0xFF));
    }
  }
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Put32(header, static_cast<std::uint32_t>(img.width));
  Put32(header, static_cast<std::uint32_t>(img.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Deflate(raw));
  // IEND has no data, only its type and its CRC.
  Chunk(png, "IEND", std::string());
  return png;
}

// Under Winelib, a path with a backslash or a drive colon is mapped to a Unix path by Wine. The
// mapped name is freed from the process heap. Any other path is taken as UTF-8. Otherwise the path
// goes to _wfopen as it is.
FILE* OpenForWriting(const os::String& path) {
#if defined(__WINE__)
  std::string unixPath;
  const bool dosPath = path.find(u'\\') != os::String::npos || (path.size() >= 2 && path[1] == u':');
  if (dosPath) {
    char* mapped = wine_get_unix_file_name(os::win32::W(path));
    if (!mapped) return nullptr;
    unixPath = mapped;
    ::HeapFree(::GetProcessHeap(), 0, mapped);
  } else {
    unixPath = os::StringToUtf8(path);
  }
  return std::fopen(unixPath.c_str(), "wb");
#else
  return _wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), L"wb");
#endif
}

}  // namespace

// Returns CLR_INVALID outside the image. Inside, it reorders 0x00RRGGBB into COLORREF's
// 0x00BBGGRR.
COLORREF WindowPixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

namespace {

// Copies a w x h area at (x, y) of the device context `src` into `out`.
bool CopyPixels(HDC src, int x, int y, int w, int h, WindowPixels& out) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // The negative height makes the DIB top-down, so its rows are stored in the same order as
  // WindowPixels::pixels.
  bi.bmiHeader.biHeight = -h;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // A DIB section gives direct access to its bits through `bits`.
  HBITMAP dib = ::CreateDIBSection(src, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC mem = ::CreateCompatibleDC(src);
  bool ok = false;
  if (dib && mem && bits) {
    HGDIOBJ old = ::SelectObject(mem, dib);
    ok = ::BitBlt(mem, 0, 0, w, h, src, x, y, SRCCOPY) != FALSE;
    ::GdiFlush();
    if (ok) {
      out.width = w;
      out.height = h;
      const auto* p = static_cast<const std::uint32_t*>(bits);
      out.pixels.assign(p, p + static_cast<std::size_t>(w) * h);
    }
    ::SelectObject(mem, old);
  }
  if (mem) ::DeleteDC(mem);
  if (dib) ::DeleteObject(dib);
  return ok;
}

bool ReadScreenPixels(WindowPixels& out) {
  // Covers the primary screen's size, copied from the screen DC starting at 0, 0.
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  if (w <= 0 || h <= 0) return false;
  HDC src = ::GetDC(nullptr);
  if (!src) return false;
  const bool ok = CopyPixels(src, 0, 0, w, h, out);
  ::ReleaseDC(nullptr, src);
  return ok;
}

// The whole PNG is encoded before the file is opened. Both fwrite's count and fclose are checked,
// because a buffered write can fail only when the file closes. `error` is set only when it is not
// null.
bool WritePng(const WindowPixels& img, const os::String& path, std::string* error) {
  const std::string png = EncodePng(img);
  FILE* f = OpenForWriting(path);
  if (!f) {
    if (error) *error = "cannot create " + os::StringToUtf8(path);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  const bool closed = std::fclose(f) == 0;
  if (!(written && closed) && error) *error = "cannot write " + os::StringToUtf8(path);
  return written && closed;
}

}  // namespace

bool ReadWindowPixels(HWND wnd, WindowPixels& out) {
  RECT r{};
  // GetWindowRect gives screen coordinates and includes the frame.
  if (!::IsWindow(wnd) || !::GetWindowRect(wnd, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  // Whatever waits to be painted is painted first.
  ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // When the variable is set at all, even to an empty value, the copy is taken from the screen at
  // the window's position, so anything overlapping the window shows too. Otherwise the window DC's
  // origin is the frame's top-left corner, hence 0, 0.
  const bool desktop = std::getenv("TW_CAPTURE_DESKTOP") != nullptr;
  HDC src = desktop ? ::GetDC(nullptr) : ::GetDCEx(wnd, nullptr, DCX_WINDOW | DCX_CACHE);
  if (!src) return false;
  const bool ok = CopyPixels(src, desktop ? r.left : 0, desktop ? r.top : 0, w, h, out);
  ::ReleaseDC(desktop ? nullptr : wnd, src);
  return ok;
}

// A read failure gets its own message here. Write failures carry WritePng's message.
bool SaveScreenPng(const os::String& path, std::string* error) {
  WindowPixels img;
  if (!ReadScreenPixels(img)) {
    if (error) *error = "cannot read the screen's pixels";
    return false;
  }
  return WritePng(img, path, error);
}

bool SaveWindowPng(HWND wnd, const os::String& path, std::string* error) {
  WindowPixels img;
  if (!ReadWindowPixels(wnd, img)) {
    if (error) *error = "cannot read the window's pixels";
    return false;
  }
  return WritePng(img, path, error);
}

}  // namespace lister
