#pragma once

// Test controls of the in-process clipboard: while held elsewhere, ClipboardOpen fails as it
// does when another program has the clipboard open.
void PortableClipboardHoldElsewhere(bool held);
