#pragma once
#include <string>
#include "capture/pair_list.h"
#include "platform/types.h"

// The two-character code of a pair; "a0" when either value lies outside 1 to 5.
const char* PairCode(ColorId lower, ColorId upper);
// "http://" host "/simu/ps.html?_" and one code per pair, oldest first. Never cut.
std::string SimulatorAddress(const PairList& list, const std::string& host);
// Size of the clipboard block for an address: 1024 whenever the text and its terminator fit.
size_t AddressBlockSize(size_t textLength);
// Puts the address of list for host on the clipboard; false if it could not be copied.
bool CopySimulatorAddress(NativeWindow window, const PairList& list, const std::string& host);
