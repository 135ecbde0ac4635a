#pragma once
#include <vector>

// Test controls of the in-process clipboard: while held elsewhere, ClipboardOpen fails as it
// does when another program has the clipboard open.
void PortableClipboardHoldElsewhere(bool held);

// The whole text block as a reader of the clipboard gets it (its bytes up to its size); false
// when there is no text or the clipboard is held elsewhere.
bool PortableClipboardBlock(std::vector<unsigned char>* block);
