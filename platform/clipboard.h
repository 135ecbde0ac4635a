#pragma once
#include <cstddef>
#include "platform/types.h"

// The system clipboard, text only.

// Opens the clipboard for owner; false when another program holds it.
bool ClipboardOpen(NativeWindow owner);
void ClipboardEmpty();
// Hands text to the open clipboard as CF_TEXT, in a zero-filled moveable block of blockSize
// bytes (blockSize must exceed the text's length). False if nothing could be handed over.
bool ClipboardSetText(const char* text, size_t blockSize);
void ClipboardClose();

void SleepMilliseconds(int milliseconds);
