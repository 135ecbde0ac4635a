/*
 * Maps each TextId to its Japanese and English strings through one constant table whose row index
 * equals the id's value. Text picks the row by that index and the column by language, and
 * FilledText copies Text's result and fills in its first "{}". A compile-time check keeps the
 * table in id order, so an id never fetches another id's row.
 */
#include "common/texts.h"

namespace {

struct TextRow {
  TextId id;
  const char* japanese;
  const char* english;
};

// In the order of TextId, so an id is its row.
constexpr TextRow kTexts[kTextIdCount] = {
    {TextId::CaptureButton, "キャプチャ({})", "Capture ({})"},
    {TextId::UndoButton, "1手戻す", "Undo"},
    {TextId::ResetButton, "RESET", "RESET"},
    {TextId::CopyAddressButton, "URL生成", "Copy URL"},
    {TextId::SelectRegionButton, "領域選択", "Select region"},
    {TextId::SwitchAutoMenuItem, "自動記録", "Hands-free recording"},
    {TextId::SwitchLearningMenuItem, "色を覚える", "Learn colours"},
    {TextId::SetTriggerMenuItem, "トリガー範囲を設定", "Set trigger rectangle"},
    {TextId::ClearTriggerMenuItem, "トリガー範囲を解除", "Clear trigger rectangle"},
    {TextId::AddressCopiedMessage, "クリップボードにコピーしました", "Copied to the clipboard"},
    {TextId::AddressCopiedCaption, "確認", "OK"},
    {TextId::AddressNotCopiedMessage, "クリップボードにコピーできませんでした",
     "Could not copy to the clipboard"},
    {TextId::AddressNotCopiedCaption, "エラー", "Error"},
    {TextId::SelectorTitle, "領域選択", "Select region"},
    {TextId::TriggerFrameTitle, "トリガー範囲", "Trigger rectangle"},
    {TextId::SettingsNotSavedMessage, "setting.ini に保存できませんでした",
     "Could not save setting.ini"},
    {TextId::SettingsNotSavedCaption, "確認", "Confirm"},
    {TextId::HistoryNotSavedMessage, "history.txt に保存できませんでした",
     "Could not save history.txt"},
    {TextId::HistoryNotSavedCaption, "確認", "Confirm"},
    {TextId::ColorsNotSavedMessage, "覚えた色を setting.ini に保存できませんでした",
     "Could not save the learned colours to setting.ini"},
    {TextId::ColorsNotSavedCaption, "確認", "Confirm"},
};

// The static_assert evaluates this during compilation, comparing each row's id with its position,
// so adding, dropping or moving a row stops the build instead of shifting texts.
constexpr bool RowsInIdOrder() {
  for (int i = 0; i < kTextIdCount; ++i)
    if (static_cast<int>(kTexts[i].id) != i) return false;
  return true;
}
static_assert(RowsInIdOrder(), "a row out of place would give another id's text");

}  // namespace

const char* Text(TextId id, Language language) {
  const int index = static_cast<int>(id);
  // An id outside the table gets an empty string, which keeps Text from ever returning null.
  if (index < 0 || index >= kTextIdCount) return "";
  const TextRow& row = kTexts[index];
  // Any language other than English yields the Japanese text.
  return language == Language::English ? row.english : row.japanese;
}

std::string FilledText(TextId id, Language language, const std::string& value) {
  std::string text = Text(id, language);
  const size_t slot = text.find("{}");
  // Only the first "{}" is filled: CaptureButton in English with "F9" gives "Capture (F9)". A text
  // without one comes back unchanged.
  if (slot != std::string::npos) text.replace(slot, 2, value);
  return text;
}
