#pragma once
#include <string>
#include <vector>
#include "platform/types.h"

// A window of this process that may own the clipboard (Windows refuses data from a
// clipboard opened without an owner once it has been emptied).
NativeWindow ClipboardOwnerWindow();

// Keeps the clipboard open from somewhere other than the calling thread, so that opening it
// fails as it does while another program holds it, until ReleaseClipboardElsewhere. False if
// it could not be taken; release it all the same.
bool HoldClipboardElsewhere();
void ReleaseClipboardElsewhere();

// Puts text on the clipboard without going through the simulator link; false if it could not.
bool PutClipboardText(const std::string& text);

// Reads the whole text block (its bytes up to its size); false when there is no text.
bool ClipboardReadBlock(std::vector<unsigned char>* block);

// The clipboard's text up to its terminator; empty when there is none.
std::string ClipboardText();
