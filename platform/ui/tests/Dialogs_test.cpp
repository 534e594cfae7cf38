/*
 * Tests the message dialog functions in three setups. With no driver installed, the first button
 * offered is returned and the text goes to stderr. With a headless FunctionDriver installed, it
 * picks the answer and records each request. With the widget backend removed, MessageDlg must end
 * the process rather than answer.
 */
#include <gtest/gtest.h>

#include "ui/Dialogs.h"
#include "ui/headless/Driver.h"

using namespace ui;

TEST(MessageDialogs, WithoutADriverTheFirstButtonIsTakenAndTheTextPrinted) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageDlg("Вы уверены?", MsgType::Confirmation, {mrYes, mrNo}), mrYes);
  ShowMessage("Невозможно создать директорию");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Вы уверены?\n"), std::string::npos);
  EXPECT_NE(err.find("Невозможно создать директорию\n"), std::string::npos);
}

TEST(MessageDialogs, TheDriverAnswersAndSeesEveryMessage) {
  headless::FunctionDriver d;
  // The driver answers with the last button offered, so Yes/No gives No.
  d.Answer = [](const MessageRequest& r) { return r.Buttons.back(); };
  headless::SetDialogDriver(&d);
  EXPECT_EQ(MessageDlg("Излучение?", MsgType::Warning, {mrYes, mrNo}), mrNo);
  EXPECT_EQ(ShowMessageBox("text", "caption"), mrOk);
  // The driver is removed before the ASSERT, so an early return cannot leave a pointer to the
  // local d installed.
  headless::SetDialogDriver(nullptr);
  ASSERT_EQ(d.Messages.size(), 2u);
  EXPECT_EQ(d.Messages[0].Type, MsgType::Warning);
  EXPECT_EQ(d.Messages[1].Caption, "caption");
}

// A question nobody can see is never answered for the operator.
TEST(MessageDialogsDeathTest, WithoutABackendNothingAnswers) {
  // The child must die with the matching text on stderr. A MessageDlg that returned would reach
  // std::exit without printing it, and the match would fail.
  EXPECT_DEATH(
      {
        SetBackend(nullptr);
        std::exit(MessageDlg("Вы уверены что хотите включить генератор нейтронов на ИЗЛУЧЕНИЕ ?", MsgType::Warning,
                             {mrYes, mrNo}));
      },
      "no widget backend is installed");
}
