#pragma once
// What the fixture program and the drivers that start it agree on.
#include <windows.h>

// The fixture's program file, beside the test programs, and its window class.
const char* const kFixtureProgramFile = "e2e_fixture.exe";
const char* const kFixtureWindowClass = "GlimmerdeckFixture";

// Shows two cells again: wParam the upper, lParam the lower colour (COLORREF values). The window
// is repainted before the message returns.
const UINT kSetCells = WM_APP;

// Shows one frame of a next-pair box instead, for hands-free recording: round cells on a dark
// ground, slid up by an offset with the next pair coming in. wParam: colour numbers 1..5 (0 none)
// of the upper, lower, next upper and next lower cells in bits 0-3, 4-7, 8-11, 12-15, the offset
// in pixels in bits 16-23, and a ground shade in bits 24-27 (so that two empty boxes differ).
// lParam: the cells' brightness in percent in bits 0-7 (0 for 100: dims, pulses, fades), a
// sparkle seed in bits 8-15 (0 none: white glints at places the seed picks), and the whole
// picture moved by signed pixels right in bits 16-23 and down in bits 24-31 (a shake).
const UINT kShowFrame = WM_APP + 1;

// Shows one frame of a next-pair box of another game, whose colours are not the references':
// red (hues 355-360), orange (25-35), green (135-140), blue (200-205) and purple (290-300), each
// cell a shaded blob with a dark outline and two big white eyes (about a fifth of the cell).
// wParam as kShowFrame's, the colour numbers 1..5 standing for red, green, blue, orange and
// purple: orange is that game's fourth colour, where the references have yellow.
const UINT kShowPaletteFrame = WM_APP + 3;

// Shows one frame of a game instead, a field beside its next-pair box, drawn in one copy so that
// no screen copy catches the field of one frame and the box of another. The field, at the
// window's left, is kGameColumns x kGameRows cells of kGameCell pixels under a bright frame
// kGameFrame pixels high across its top, over a stack that never grows; the box (as kShowFrame
// draws it, without a next pair) is kViewWidth x kViewHeight at kGameBoxX, kGameBoxY.
// wParam: the box as kShowFrame's wParam (upper, lower and the ground shade). lParam: the
// falling pair's upper and lower colour numbers in bits 0-3 and 4-7 (0 none), its column in bits
// 8-11, in bit 12 whether it lies flat (the lower cell then to the right of the upper), the top of
// its upper cell in pixels below the frame in bits 16-25; a grey cell's column in bits 32-35
// (15 none) and its top in bits 36-45.
const UINT kShowGame = WM_APP + 2;
const int kGameColumns = 6, kGameRows = 10, kGameCell = 20, kGameFrame = 4;
const int kGameBoxX = 140, kGameBoxY = 20;
const int kGameWidth = 200, kGameHeight = kGameFrame + kGameRows * kGameCell;

// Plays a game on the fixture's own clock instead, not in lockstep with anything: sent as
// WM_COPYDATA with dwData kPlayGameData and a PlayScript, it shows the field and box as kShowGame
// does and deals the script's pairs. The box shows pair 0 when the script comes; after startMs it
// swaps to pair 1, as if a pair had landed. Each swap to pair k is followed, PlayLead(script, k)
// ms later, by pair k - 1 appearing at the top of the field (in column 2, upright), which then
// falls PlayFall(script, k) ms down to just above the stack and lands; the box swaps to pair k + 1
// in the frame it lands. After pair count - 2 has landed the box keeps showing the last pair. So a
// recording of the game is the script's pairs in order, equal neighbours included. The window's
// title tells how far it is: "entered N" once N pairs have appeared in the field, then "played".
const ULONG_PTR kPlayGameData = 0x504C4159;  // 'PLAY'
const int kMostPlayPairs = 64;
// How the game draws its cells.
enum PlayStyle : int {
  kPlayBlobs = 0,  // round cells on dark grounds, as kShowGame draws them
  // Jewels: the box a 32 x 64 column of grey textured stone at kGameBoxX, kGameBoxY, each cell a
  // faceted gem (colour numbers 1..4: red hue 0, green 120, blue 227, yellow 61; no fifth) over a
  // dark textured brown field. A cell's kind may make it a crash gem (a small orb in a thin ring
  // of its colour on the stone) or a diamond (white, pale violet facets, hue 240, whatever its
  // number says).
  kPlayJewels = 1,
};
enum PlayCellKind : unsigned char { kPlainCell = 0, kCrashCell = 1, kDiamondCell = 2 };
const int kJewelBoxWidth = 32, kJewelBoxHeight = 64;
struct PlayScript {
  int count;                            // pairs dealt, 2 up to kMostPlayPairs
  unsigned char upper[kMostPlayPairs];  // colour numbers 1..5, as kShowFrame's
  unsigned char lower[kMostPlayPairs];
  int startMs;
  int leadMinMs, leadMaxMs;  // from a swap of the box to the pair showing in the field
  int fallMinMs, fallMaxMs;  // from the pair showing to its landing
  // Added to the lead when the box did not change at the swap (the pair equals the one before):
  // the player, waiting for a new pair in the box, moves later.
  int unchangedLeadMs;
  // 0: the pair shows whole in the top row at once. Otherwise it slides in from above the
  // field's top edge and has filled the top row slideMs after it began to show, then falls on.
  int slideMs;
  int style;                                // a PlayStyle
  unsigned char upperKind[kMostPlayPairs];  // PlayCellKind of each cell
  unsigned char lowerKind[kMostPlayPairs];
  // Nonzero: the game shows pair 0 and waits, its clock still, until kPlayGo comes.
  int holdFirst;
};
// Starts the clock of a script that holds its first frame; returns 1 when one was held.
const UINT kPlayGo = WM_APP + 4;
// The times a script asks for at pair k: spread over the range, the same on every run.
inline int PlaySpan(int least, int most, int k) {
  return most > least ? least + static_cast<int>((static_cast<unsigned>(k) * 7919u) %
                                                 static_cast<unsigned>(most - least + 1))
                      : least;
}
inline int PlayLead(const PlayScript& s, int k) {
  const bool unchanged = k >= 1 && s.upper[k] == s.upper[k - 1] && s.lower[k] == s.lower[k - 1];
  return PlaySpan(s.leadMinMs, s.leadMaxMs, k) + (unchanged ? s.unchangedLeadMs : 0);
}
inline int PlayFall(const PlayScript& s, int k) { return PlaySpan(s.fallMinMs, s.fallMaxMs, k); }
