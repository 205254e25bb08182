// The journey of the record view:
//   record  a typed query of one row with a long text, a rich-text document and a PNG picture
//           (drawn here); Enter in the grid opens the record view: the text in a memo, the rich
//           text rendered by the system's rich edit, the picture drawn (a picture of the window);
//           Esc closes it and leaves the viewer open
#include "lister/steps.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>

#include "grid/dbctrls.h"

namespace lister {
namespace {

// A PNG of w x h RGB pixels: a red disc on white with a blue band across, compressed by zlib.
std::string MakePng(int w, int h) {
  // Each scanline is a filter byte of zero followed by w RGB triples, so raw ends up holding h *
  // (1 + 3w) bytes; for the 160 x 100 picture the journey uses, that is 100 * 481 = 48100 bytes.
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back('\0');  // no filter
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 2, dy = y - h / 2;
      unsigned char r = 255, g = 255, b = 255;
      // The disc has a radius of h / 3 in integer arithmetic: for h = 100 that is 33, so a pixel
      // turns red when dx² + dy² < 1089 around the centre (w/2, h/2).
      if (dx * dx + dy * dy < (h / 3) * (h / 3)) g = b = 0;
      // This comes after the disc, so the band paints over it; for h = 100 it covers rows 76 to
      // 86, since 75 < y < 87.
      if (y > h * 3 / 4 && y < h * 7 / 8) r = g = 0, b = 200;
      raw.push_back(static_cast<char>(r));
      raw.push_back(static_cast<char>(g));
      raw.push_back(static_cast<char>(b));
    }
  }
  // compressBound gives the largest size deflate can produce, so compress2 has room for its
  // output; size is passed in and out, and afterwards it holds the real length that packed is cut
  // to.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  // PNG stores chunk lengths, sizes and CRCs as big-endian 32-bit values, most significant byte
  // first.
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  std::string png = "\x89PNG\r\n\x1A\n";
  // Each chunk is laid out as the length of its data alone, then the four-letter type and the
  // data, then a CRC computed over the type and data but not the length.
  auto chunk = [&](const char* type, const std::string& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(png, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string header;
  // The IHDR data is width and height (four bytes each), then the five single-byte fields.
  be32(header, static_cast<std::uint32_t>(w));
  be32(header, static_cast<std::uint32_t>(h));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  chunk("IHDR", header);
  chunk("IDAT", packed);
  // IEND carries no data: its length is 0 and its CRC covers only the type.
  chunk("IEND", std::string());
  return png;
}

// Each byte becomes two upper-case hex digits, high nibble first (0xAB gives "AB"), so the output
// is twice as long as the input; this is the form the x'...' literal in the query needs.
String Hex(const std::string& bytes) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  String out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Null until CollectRecordChild finds the matching control.
struct RecordViewWindows {
  HWND memo = nullptr, rich = nullptr, picture = nullptr;
};

// EnumChildWindows calls this for every descendant, and returning TRUE keeps it going; when
// several windows match, the last one enumerated wins. Only a multiline Edit counts as the memo,
// while the picture is recognised by the library control behind the handle rather than by its
// class name.
BOOL CALLBACK CollectRecordChild(HWND wnd, LPARAM param) {
  auto* found = reinterpret_cast<RecordViewWindows*>(param);
  const std::string cls = ClassOf(wnd);
  if (cls == "Edit" && (::GetWindowLongPtrW(wnd, GWL_STYLE) & ES_MULTILINE)) found->memo = wnd;
  if (cls == "RICHEDIT50W" || cls == "RichEdit50W" || cls == "RichEdit20W") found->rich = wnd;
  if (dynamic_cast<grid::TDBImageEh*>(ui::FindControl(os::win32::FromHwnd(wnd)))) found->picture = wnd;
  return TRUE;
}

// Pixels of the picture's red and blue in a window.
int ColouredPixels(HWND wnd) {
  // Counts pixels that are close to the disc's red (R > 180, G and B < 80) or the band's blue (R
  // and G < 60, B > 150); white and grey pixels are not counted.
  return PixelsWhere(wnd, [](COLORREF c) {
    return (GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80) ||
           (GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) > 150);
  });
}

// This text goes inside a single-quoted SQL literal, so it must contain no quote character and
// must fit the varchar(300) the query casts it to.
const String kLongText =
    u"A long text that does not fit on one line of the window, so the record view shows it in a "
    u"memo that wraps its words: the quick brown fox jumps over the lazy dog, again and again, "
    u"until the line is long enough.";
// The backslashes are doubled for C++, so the query receives single ones; the record view is
// expected to render this source, not show it.
const String kRichText =
    u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs32 Plain, {\\b bold} and {\\i italic}"
    u"\\par Second paragraph}";

}  // namespace

std::vector<Step> RecordView(const Options&) {
  // Shared so that the step which finds the record view and the Esc step both use the same handle.
  auto view = std::make_shared<HWND>(nullptr);
  return {
      Opened(),
      TypeQuery("the user types a query of one row with a long text, rich text and a picture",
                u"select 1 as ID, cast('" + kLongText + u"' as varchar(300)) as LONG_TEXT, cast('" + kRichText +
                    u"' as varchar(200)) as RTF_TEXT, cast(x'" + Hex(MakePng(160, 100)) +
                    u"' as blob sub_type binary) as PICTURE from rdb$database"),
      {"its row shows; the user presses Enter in the grid",
       [] {
         const ViewerWindows w = Find();
         // A false return means the single row has not shown yet.
         if (!ShowsRecords(w, 1, 4)) return false;
         ::SetFocus(w.grid);
         PostKey(w.grid, VK_RETURN);
         return true;
       }},
      {"the record view shows the text in a memo, the rich text rendered and the picture drawn",
       [view] {
         *view = VisibleTopLevel(nullptr, u"Record View [1]");
         if (!*view) return false;
         RecordViewWindows found;
         ::EnumChildWindows(*view, CollectRecordChild, reinterpret_cast<LPARAM>(&found));
         // The screenshot is taken before the checks, so a failing run still leaves a picture of
         // the window.
         SaveScreenshotOf(*view, u"-record");
         std::string classes;
         // The class names of the grandchildren are used only in the failure message below.
         for (HWND c = ::GetWindow(*view, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
           for (HWND d = ::GetWindow(c, GW_CHILD); d; d = ::GetWindow(d, GW_HWNDNEXT)) classes += ClassOf(d) + " ";
         CHECK_MSG(found.memo && found.rich && found.picture,
                   std::string("memo, rich edit and picture windows: ") + (found.memo ? "" : "no memo ") +
                       (found.rich ? "" : "no rich edit ") + (found.picture ? "" : "no picture ") + "among " + classes);
         // The checks after this one use all three handles, so a missing control ends the journey
         // here.
         if (!found.memo || !found.rich || !found.picture) throw Abort{"the record view lacks its controls"};
         CHECK_EQ(TextOf(found.memo), kLongText);
         const String rendered = TextOf(found.rich);
         std::printf("rich text: %s\n", U8(rendered).c_str());
         // Finding "bold" but no "\rtf" shows that the rich edit parsed the document instead of
         // displaying its source.
         CHECK_MSG(Contains(rendered, u"bold") && !Contains(rendered, u"\\rtf"), U8(rendered));
         // The picture stands last: the fields scroll to their end.
         ::SendMessageW(::GetParent(found.picture), WM_VSCROLL, SB_BOTTOM, 0);
         ::UpdateWindow(*view);
         SaveScreenshotOf(*view, u"-record-end");
         // Read after scrolling to the bottom, so the picture is in view; more than 500 coloured
         // pixels shows it was drawn and not left blank.
         const int coloured = ColouredPixels(found.picture);
         CHECK_MSG(coloured > 500, "coloured pixels in the picture: " + std::to_string(coloured));
         return true;
       }},
      {"the user presses Esc",
       [view] {
         HWND focus = ::GetFocus();
         // The focus must lie inside the record view so that the Esc goes to it and not to the
         // viewer.
         CHECK_MSG(focus && ::GetAncestor(focus, GA_ROOT) == *view, "the focus is in " + U8(DescribeFocus()));
         PostKey(focus ? focus : *view, VK_ESCAPE);
         return true;
       }},
      {"the record view closes and the viewer stays",
       [] {
         // A false return means the window is still visible.
         if (VisibleTopLevel(nullptr, u"Record View [1]")) return false;
         CHECK(g_session->viewer && ::IsWindow(g_session->viewer));
         return true;
       }},
      Close(),
  };
}


}  // namespace lister
