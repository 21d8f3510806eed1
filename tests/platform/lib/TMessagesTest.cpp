/*
 * Checks a catalogue of message texts, one "key|text" line per entry. Msg finds the first line
 * whose key matches exactly and answers the text after the first bar, or an empty string. Setting
 * the lines replaces the whole catalogue, while Add puts an entry at its end. ShowMsg looks the
 * text up in the same way and asks it in a dialog, with scripted answers standing in for the user.
 */
#include "platform/lib/TMessages.h"

#include <gtest/gtest.h>

#include "platform/ui/TScriptedDialogs.h"

namespace lib {
namespace {

class TMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded afresh for each test. The key "Errada" stands first and last, so that a lookup has
    // two entries to choose from.
    msg.SetMessages({
        "Errada|Errado",
        "Hora_Inv| não é uma hora válida.",
        "Maior que|Maior que ",
        "Qtde. Amostra:|Qtde. de Amostras: ",
        "Aceitável|Aceitável",
        "Intervalo_Ini|Intervalo inicial  do produto deve ser informado.",
        "DtInc>DtPrev|Dt. pedido deve ser menor que a Dt. previsão.",
        "Link|a|b",
        "SemTexto",
        "Errada|segunda entrada",
    });
  }
  TMessages msg{"msgPadrao"};
};

struct LookupCase {
  const char* name;
  // Compared character by character, so case, accents and blanks all count: "Maior que " with its
  // final blank misses the key "Maior que".
  const char* key;
  const char* text;
};

// Columns: case, key asked, text answered.
const LookupCase kLookups[] = {
    {"key_and_text_differ", "Errada", "Errado"},
    {"leading_blank_kept", "Hora_Inv", " não é uma hora válida."},
    {"trailing_blank_kept", "Maior que", "Maior que "},
    {"key_with_blank_dot_and_colon", "Qtde. Amostra:", "Qtde. de Amostras: "},
    {"accented_key", "Aceitável", "Aceitável"},
    {"double_blank_kept", "Intervalo_Ini", "Intervalo inicial  do produto deve ser informado."},
    {"key_with_comparison_signs", "DtInc>DtPrev", "Dt. pedido deve ser menor que a Dt. previsão."},
    {"text_after_first_bar_unchanged", "Link", "a|b"},
    {"line_without_bar_has_empty_text", "SemTexto", ""},
    {"empty_key", "", ""},
    {"unknown_key", "Nao_Existe", ""},
    {"case_matters", "errada", ""},
    {"accent_matters", "Aceitavel", ""},
    {"blank_matters", "Maior que ", ""},
};

TEST_F(TMessagesTest, MsgAnswersTextOfKeyExactly) {
  for (const auto& c : kLookups) {
    EXPECT_EQ(msg.Msg(c.key), c.text) << c.name;
  }
}

TEST_F(TMessagesTest, FirstEntryOfRepeatedKeyWinsAndEveryLineIsKept) {
  EXPECT_EQ(msg.Msg("Errada"), "Errado");
  // Ten lines but nine different keys: the repeated one is stored and counted, though a lookup
  // cannot reach its text.
  EXPECT_EQ(msg.Count(), 10);
  EXPECT_EQ(msg.Messages().back(), "Errada|segunda entrada");
  EXPECT_EQ(msg.Name, "msgPadrao");
}

TEST_F(TMessagesTest, SettingLinesReplacesTheCatalogue) {
  // Mixes both kinds of line break on purpose. A carriage return left in would end up at the end
  // of "Pendente".
  msg.SetMessagesText("1|Pendente\r\n2|Em Andamento\n5|Concluído Não OK\n");
  EXPECT_EQ(msg.Count(), 3) << "a final line break opens no entry";
  EXPECT_EQ(msg.Msg("1"), "Pendente") << "the carriage return is dropped";
  EXPECT_EQ(msg.Msg("5"), "Concluído Não OK");
  EXPECT_EQ(msg.Msg("Errada"), "") << "old entries are gone";
  EXPECT_FALSE(msg.Contains("Errada"));

  // Empty text means no entries, not one entry with an empty key.
  msg.SetMessagesText("");
  EXPECT_EQ(msg.Count(), 0);
}

TEST_F(TMessagesTest, AddAppendsAnEntry) {
  msg.Add("Excl", "Confirma exclusão?");
  EXPECT_EQ(msg.Msg("Excl"), "Confirma exclusão?");
  EXPECT_EQ(msg.Messages().back(), "Excl|Confirma exclusão?");
  // The new line goes behind the existing one, so Add cannot change a text that is already there.
  msg.Add("Excl", "outra");
  EXPECT_EQ(msg.Msg("Excl"), "Confirma exclusão?");
}

TEST_F(TMessagesTest, ShowMsgAsksTheTextOfTheKeyAndAnswersTheButton) {
  // Must exist before ShowMsg runs, since it supplies the answers. They are used in the order
  // queued, here yes and then no.
  ui::TScriptedDialogs dialogs;
  msg.Add("Excl", "Confirma exclusão?");
  dialogs.AnswerYes();
  dialogs.AnswerNo();
  // 6 and 7 are the usual dialog results for Yes and No.
  EXPECT_EQ(msg.ShowMsg("Excl", ui::TMsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0), 6);
  EXPECT_EQ(msg.ShowMsg("Excl", ui::TMsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0), 7);
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  const ui::TDialogRecord& asked = dialogs.Shown()[0];
  EXPECT_EQ(asked.text, "Confirma exclusão?");
  EXPECT_EQ(asked.type, ui::TMsgDlgType::Confirmation);
  EXPECT_EQ(asked.buttons, ui::mbYes | ui::mbNo);
  // The caption comes from the dialog type, as ShowMsg is given none.
  EXPECT_EQ(asked.caption, "Confirmação");
  // A missing entry is seen as its key, never as an empty question.
  dialogs.AnswerNo();
  // ShowMsg falls back to the key where Msg would answer an empty string, so a forgotten entry can
  // still be read on screen.
  msg.ShowMsg("Excluir?", ui::TMsgDlgType::Confirmation, ui::mbYes | ui::mbNo);
  EXPECT_EQ(dialogs.LastMessage(), "Excluir?");
  dialogs.CheckAllUsed();
}

}  // namespace
}  // namespace lib
