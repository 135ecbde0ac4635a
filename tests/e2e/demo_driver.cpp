// The headless demo: a fixture shows a short known sequence of pairs, Glimmerdeck records each
// one through the selector's rectangle, and the address it copies is printed beside the one
// expected. Saves a picture of the screen area with both windows as a BMP file, and, when a
// second file is named, one of Scopewick's two frames once the trigger frame is placed too.
//   demo_driver OUTPUT.bmp [FRAMES.bmp]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture/capture_paint.h"
#include "e2e_support.h"
#include "selector/trigger_frame.h"

namespace {

struct Step {
  COLORREF upper;
  COLORREF lower;
  const char* code;
};

bool SaveScreenArea(const wchar_t* path, int x, int y, int width, int height) {
  std::vector<DWORD> pixels = ScreenPixels(x, y, width, height);
  // The screen leaves the fourth byte zero; picture tools would read that as fully transparent.
  for (DWORD& pixel : pixels) pixel |= 0xFF000000u;
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = -height;  // rows top first, as they were read
  info.biPlanes = 1;
  info.biBitCount = 32;
  FILE* file = _wfopen(path, L"wb");
  if (!file) return false;
  const DWORD size = static_cast<DWORD>(pixels.size() * sizeof(DWORD));
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = header.bfOffBits + size;
  fwrite(&header, sizeof(header), 1, file);
  fwrite(&info, sizeof(info), 1, file);
  fwrite(pixels.data(), 1, size, file);
  return fclose(file) == 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const Step steps[] = {
      {RGB(0, 255, 0), RGB(0, 0, 255), "g1"},   {RGB(255, 0, 0), RGB(255, 255, 0), "61"},
      {RGB(255, 0, 255), RGB(0, 255, 0), "O1"}, {RGB(0, 0, 255), RGB(0, 0, 255), "s1"},
      {RGB(255, 255, 0), RGB(255, 0, 0), "A1"},
  };
  const int cellsX = 430, cellsY = 80, cellsW = 100, cellsH = 200;
  Session session = OpenSession();
  HWND fixture = ShowCells(session, cellsX, cellsY, cellsW, cellsH, steps[0].upper, steps[0].lower);
  // An empty setting.ini: every default, and the selector gives the region.
  HWND window = fixture ? StartGlimmerdeck(session, "") : nullptr;
  int status = 1;
  if (fixture && window) {
    MoveWindowTo(window, 20, 40);
    ClickButton(window, kCommandSelectRegion);
    HWND selector = WaitForWindow(kSelectorClass.c_str(), nullptr, kStartWait);
    if (selector) PlaceClientArea(selector, cellsX, cellsY, cellsW, cellsH);

    // Each pair once Glimmerdeck's view shows it, the next once history.txt has the last.
    std::string expected = kPrefix;
    for (const Step& step : steps) {
      SetCells(fixture, step.upper, step.lower);
      WaitForCaptureView(window, step.upper, step.lower, kScreenWait);
      PressHotKey(VK_MENU, VK_F1);
      expected += step.code;
      WaitForHistoryAddress(session.folder, expected, kFileWait);
    }
    // The picture once the strip shows the last pair.
    const Step& last = steps[sizeof steps / sizeof steps[0] - 1];
    WaitUntil([&] { return ViewShows(window, 2, last.upper, last.lower); }, kScreenWait);
    if (argc > 1) SaveScreenArea(argv[1], 0, 0, 600, 340);

    if (argc > 2 && selector) {
      // The trigger frame from the system menu, laid just below the cells.
      PostMessageW(window, WM_SYSCOMMAND, kSystemMenuSetTrigger, 0);
      const std::wstring frameClass(kTriggerFrameWindowClass,
                                    kTriggerFrameWindowClass + strlen(kTriggerFrameWindowClass));
      HWND frame = nullptr;
      WaitUntil(
          [&] {
            frame = FindWindowW(frameClass.c_str(), nullptr);
            return frame && IsWindowVisible(frame);
          },
          kWindowWait);
      const int b = kTriggerBorderWidth;
      const int frameX = cellsX - 10 - b, frameY = cellsY + cellsH + 40;
      const int frameW = cellsW + 20 + 2 * b, frameH = 60 + 2 * b;
      if (frame && PlaceClientAreaAndWait(frame, frameX, frameY, frameW, frameH, kScreenWait)) {
        // The window reports its new place before the screen shows it there: a picture taken
        // then caught the frame half moved. Its band on screen at all four corners says it is.
        const DWORD band = 0x0000C8FF;  // the band's colour as Scopewick paints it, 0x00RRGGBB
        WaitUntil(
            [&] {
              for (int y : {frameY + 1, frameY + frameH - 2})
                for (int x : {frameX + 1, frameX + frameW - 2})
                  if (ScreenPixels(x, y, 1, 1)[0] != band) return false;
              return true;
            },
            kScreenWait);
        SaveScreenArea(argv[2], cellsX - 40, cellsY - 50, cellsW + 80, cellsH + 190);
      }
    }

    const std::string address = CopyAddress(window, session.glimmerdeck.id).address;
    std::printf("address:  %s\nexpected: %s\n", address.c_str(), expected.c_str());
    status = address == expected ? 0 : 1;
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForExit(session.glimmerdeck, kExitWait);
  } else {
    std::printf("the demo windows did not appear\n");
  }
  EndSession(session);
  return status;
}
