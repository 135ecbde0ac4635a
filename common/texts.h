#pragma once
#include <string>

// Every text the two programs show, one table per language. The caller says which language; the
// texts are UTF-8, as the programs' manifests set the process code page to.

enum class Language { Japanese, English };

enum class TextId {
  CaptureButton,  // a form: "{}" stands for the hot key in use
  UndoButton,
  ResetButton,
  CopyAddressButton,
  SelectRegionButton,
  SwitchAutoMenuItem,
  SwitchLearningMenuItem,
  SetTriggerMenuItem,
  ClearTriggerMenuItem,
  AddressCopiedMessage,
  AddressCopiedCaption,
  AddressNotCopiedMessage,
  AddressNotCopiedCaption,
  SelectorTitle,
  TriggerFrameTitle,
  SettingsNotSavedMessage,  // the selector's save could not be written
  SettingsNotSavedCaption,
  HistoryNotSavedMessage,  // the capture tool's last write of a list failed as it closed
  HistoryNotSavedCaption,
  ColorsNotSavedMessage,  // and its last write of the learned colours
  ColorsNotSavedCaption,
};
// One past the last id, for walking the table.
const int kTextIdCount = static_cast<int>(TextId::ColorsNotSavedCaption) + 1;

// Never null.
const char* Text(TextId id, Language language);

// The text of a form with its "{}" replaced by value.
std::string FilledText(TextId id, Language language, const std::string& value);
