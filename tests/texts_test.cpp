#include "common/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The Japanese texts exactly as the programs have always shown them: the players and the
// end-to-end tests know them by these bytes.
TEST(Text, JapaneseTextsAreTheProgramsOwn) {
  const struct {
    TextId id;
    const char* text;
  } cases[] = {
      {TextId::CaptureButton, "キャプチャ({})"},
      {TextId::UndoButton, "1手戻す"},
      {TextId::ResetButton, "RESET"},
      {TextId::CopyAddressButton, "URL生成"},
      {TextId::SelectRegionButton, "領域選択"},
      {TextId::SwitchAutoMenuItem, "自動記録"},
      {TextId::SetTriggerMenuItem, "トリガー範囲を設定"},
      {TextId::ClearTriggerMenuItem, "トリガー範囲を解除"},
      {TextId::AddressCopiedMessage, "クリップボードにコピーしました"},
      {TextId::AddressCopiedCaption, "確認"},
      {TextId::AddressNotCopiedMessage, "クリップボードにコピーできませんでした"},
      {TextId::AddressNotCopiedCaption, "エラー"},
      {TextId::SelectorTitle, "領域選択"},
      {TextId::TriggerFrameTitle, "トリガー範囲"},
      {TextId::SettingsNotSavedMessage, "setting.ini に保存できませんでした"},
      {TextId::SettingsNotSavedCaption, "確認"},
      {TextId::HistoryNotSavedMessage, "history.txt に保存できませんでした"},
      {TextId::HistoryNotSavedCaption, "確認"},
      {TextId::ColorsNotSavedMessage, "覚えた色を setting.ini に保存できませんでした"},
      {TextId::ColorsNotSavedCaption, "確認"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(Text(c.id, Language::Japanese), c.text) << static_cast<int>(c.id);
}

TEST(Text, EveryIdHasATextInEveryLanguage) {
  for (int i = 0; i < kTextIdCount; ++i) {
    const TextId id = static_cast<TextId>(i);
    for (Language language : {Language::Japanese, Language::English}) {
      const std::string text = Text(id, language);
      EXPECT_FALSE(text.empty()) << i;
      // The English table is not the Japanese one left untranslated.
      if (language != Language::English) continue;
      for (unsigned char c : text) EXPECT_LT(c, 0x80) << i << ": " << text;
    }
  }
}

TEST(FilledText, PutsTheValueWhereTheFormSays) {
  EXPECT_EQ(FilledText(TextId::CaptureButton, Language::Japanese, "CTRL+F7"),
            "キャプチャ(CTRL+F7)");
  EXPECT_EQ(FilledText(TextId::CaptureButton, Language::English, "ALT+F1"), "Capture (ALT+F1)");
  // A text without a place for a value is itself.
  EXPECT_EQ(FilledText(TextId::UndoButton, Language::Japanese, "x"), "1手戻す");
}

}  // namespace
