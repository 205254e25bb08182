// The picture family on Windows: a window of the library's own class that decodes the picture
// with GDI+ (BMP, PNG, JPEG, GIF ...) and draws it fitted into its client area, centred, never
// larger than it is, on the window colour. GDI+ and the memory stream are loaded at run time, so
// the DLL imports nothing new; without them the frame stays empty. A picture GDI+ cannot
// decode leaves the frame empty as well.
#include <objidl.h>

#include <algorithm>

#include "os/peers/picture.h"
#include "os/win32/control.h"

namespace os {
namespace win32 {
namespace {

// The flat GDI+ functions used here, as gdiplus.dll exports them.
struct GpImage;
struct GpGraphics;
struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
using GpStatus = int;

struct GdiPlus {
  GpStatus(WINAPI* Startup)(ULONG_PTR*, const GdiplusStartupInput*, void*) = nullptr;
  GpStatus(WINAPI* CreateBitmapFromStream)(IStream*, GpImage**) = nullptr;
  GpStatus(WINAPI* DisposeImage)(GpImage*) = nullptr;
  GpStatus(WINAPI* GetImageWidth)(GpImage*, UINT*) = nullptr;
  GpStatus(WINAPI* GetImageHeight)(GpImage*, UINT*) = nullptr;
  GpStatus(WINAPI* CreateFromHDC)(HDC, GpGraphics**) = nullptr;
  GpStatus(WINAPI* DeleteGraphics)(GpGraphics*) = nullptr;
  GpStatus(WINAPI* SetInterpolationMode)(GpGraphics*, int) = nullptr;
  GpStatus(WINAPI* DrawImageRectI)(GpGraphics*, GpImage*, INT, INT, INT, INT) = nullptr;
  GpStatus(WINAPI* CreateHBITMAPFromBitmap)(GpImage*, HBITMAP*, DWORD) = nullptr;
  IStream*(WINAPI* MemStream)(const BYTE*, UINT) = nullptr;
  bool ok = false;
};

template <class F>
void Bind(HMODULE lib, const char* name, F& fn) {
  fn = lib ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(lib, name))) : nullptr;
}

// Loaded and started once, on the first picture; the library stays loaded for the process.
const GdiPlus& Gdip() {
  static const GdiPlus g = [] {
    GdiPlus p;
    HMODULE lib = ::LoadLibraryW(W(u"gdiplus.dll"));
    HMODULE shl = ::LoadLibraryW(W(u"shlwapi.dll"));
    Bind(lib, "GdiplusStartup", p.Startup);
    Bind(lib, "GdipCreateBitmapFromStream", p.CreateBitmapFromStream);
    Bind(lib, "GdipDisposeImage", p.DisposeImage);
    Bind(lib, "GdipGetImageWidth", p.GetImageWidth);
    Bind(lib, "GdipGetImageHeight", p.GetImageHeight);
    Bind(lib, "GdipCreateFromHDC", p.CreateFromHDC);
    Bind(lib, "GdipDeleteGraphics", p.DeleteGraphics);
    Bind(lib, "GdipSetInterpolationMode", p.SetInterpolationMode);
    Bind(lib, "GdipDrawImageRectI", p.DrawImageRectI);
    Bind(lib, "GdipCreateHBITMAPFromBitmap", p.CreateHBITMAPFromBitmap);
    Bind(shl, "SHCreateMemStream", p.MemStream);
    if (!p.MemStream && shl)
      p.MemStream = reinterpret_cast<decltype(p.MemStream)>(
          reinterpret_cast<void*>(::GetProcAddress(shl, reinterpret_cast<const char*>(12))));
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    p.ok = p.Startup && p.CreateBitmapFromStream && p.DisposeImage && p.GetImageWidth &&
           p.GetImageHeight && p.CreateFromHDC && p.DeleteGraphics && p.SetInterpolationMode &&
           p.DrawImageRectI && p.CreateHBITMAPFromBitmap && p.MemStream &&
           p.Startup(&token, &input, nullptr) == 0;
    return p;
  }();
  return g;
}

class WinPicturePeer : public WinPeer<PicturePeer> {
 public:
  using WinPeer::WinPeer;
  ~WinPicturePeer() override { Drop(); }

  void SetPicture(const std::string& bytes) override {
    Drop();
    const GdiPlus& g = Gdip();
    if (!bytes.empty() && g.ok && bytes.size() <= 0x7FFFFFFF) {
      if (IStream* stream = g.MemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                        static_cast<UINT>(bytes.size()))) {
        if (g.CreateBitmapFromStream(stream, &image_) != 0) image_ = nullptr;
        stream->Release();
      }
    }
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
  }

  bool CopyPicture() override {
    if (!image_ || !hwnd_) return false;
    HBITMAP bitmap = nullptr;
    if (Gdip().CreateHBITMAPFromBitmap(image_, &bitmap, 0xFFFFFFFF) != 0 || !bitmap) return false;
    bool done = false;
    if (::OpenClipboard(hwnd_)) {
      ::EmptyClipboard();
      done = ::SetClipboardData(CF_BITMAP, bitmap) != nullptr;
      ::CloseClipboard();
    }
    if (!done) ::DeleteObject(bitmap);  // the clipboard owns it once it took it
    return done;
  }

  LResult DefaultMessage(unsigned msg, WParam wp, LParam lp) override {
    if (msg == WM_PAINT && hwnd_) {
      PAINTSTRUCT ps{};
      if (HDC dc = ::BeginPaint(hwnd_, &ps)) {
        Draw(dc);
        ::EndPaint(hwnd_, &ps);
      }
      return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_SIZE && hwnd_) ::InvalidateRect(hwnd_, nullptr, FALSE);
    return WinPeer::DefaultMessage(msg, wp, lp);
  }

 private:
  void Drop() {
    if (image_) Gdip().DisposeImage(image_);
    image_ = nullptr;
  }

  // Drawn through a bitmap of the client's size, so that the picture does not flicker.
  void Draw(HDC dc) {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int cw = client.right, ch = client.bottom;
    if (cw <= 0 || ch <= 0) return;
    HDC mem = ::CreateCompatibleDC(dc);
    HBITMAP buffer = mem ? ::CreateCompatibleBitmap(dc, cw, ch) : nullptr;
    HDC target = buffer ? mem : dc;
    HGDIOBJ old = buffer ? ::SelectObject(mem, buffer) : nullptr;
    ::FillRect(target, &client, ::GetSysColorBrush(COLOR_WINDOW));
    UINT iw = 0, ih = 0;
    const GdiPlus& g = Gdip();
    if (image_ && g.GetImageWidth(image_, &iw) == 0 && g.GetImageHeight(image_, &ih) == 0 && iw > 0 &&
        ih > 0) {
      // Fitted: as large as it is, or smaller to fit, keeping its proportions.
      double scale = std::min(1.0, std::min(static_cast<double>(cw) / iw, static_cast<double>(ch) / ih));
      const int w = std::max(1, static_cast<int>(iw * scale + 0.5));
      const int h = std::max(1, static_cast<int>(ih * scale + 0.5));
      GpGraphics* graphics = nullptr;
      if (g.CreateFromHDC(target, &graphics) == 0 && graphics) {
        g.SetInterpolationMode(graphics, 7);  // high-quality bicubic
        g.DrawImageRectI(graphics, image_, (cw - w) / 2, (ch - h) / 2, w, h);
        g.DeleteGraphics(graphics);
      }
    }
    if (buffer) {
      ::BitBlt(dc, 0, 0, cw, ch, mem, 0, 0, SRCCOPY);
      ::SelectObject(mem, old);
      ::DeleteObject(buffer);
    }
    if (mem) ::DeleteDC(mem);
  }

  GpImage* image_ = nullptr;
};

}  // namespace
}  // namespace win32

std::unique_ptr<PicturePeer> NewPicturePeer(const PictureArgs& args, PeerSink* sink) {
  return win32::MakePeer<win32::WinPicturePeer>(args.window, win32::NativeClass{}, sink);
}

}  // namespace os
