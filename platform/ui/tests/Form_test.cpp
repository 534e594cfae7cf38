/*
 * Tests Form geometry and behaviour. It covers client versus outer size for each border style and
 * menu, close-box rules, the Screen's registry of live forms, z-order and OnShow, desktop
 * centring, and the close protocol. It also covers modal runs with and without a dialog driver,
 * Align layout of nested panels, and font colours. Modal tests share a fixture that always removes
 * the dialog driver afterwards.
 */
#include <gtest/gtest.h>

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/Panel.h"
#include "ui/Screen.h"
#include "ui/headless/Driver.h"

using namespace ui;

TEST(Form, ClientSizeAndBoundsFollowTheFrame) {
  struct Case {
    BorderStyle style;
    bool menu;
    int dw, dh;
  };
  // dw and dh are the frame the border adds: Sizeable turns a 104×30 client into 112×61. A menu
  // adds 20 to the height, as ToolWindow's 23 versus 43 shows.
  for (Case c : {Case{BorderStyle::None, false, 0, 0}, Case{BorderStyle::Sizeable, false, 8, 31},
                 Case{BorderStyle::ToolWindow, false, 6, 23}, Case{BorderStyle::ToolWindow, true, 6, 43},
                 Case{BorderStyle::Dialog, false, 6, 29}}) {
    Form f("f");
    f.SetBorderStyle(c.style);
    if (c.menu) f.SetMenu(&f.Make<MainMenu>("menu"));
    f.SetClientSize(104, 30);
    EXPECT_EQ(f.ClientWidth(), 104);
    EXPECT_EQ(f.ClientHeight(), 30);
    EXPECT_EQ(f.Width(), 104 + c.dw);
    EXPECT_EQ(f.Height(), 30 + c.dh);
    // Setting the outer height keeps the frame.
    f.SetHeight(279);
    // For example, Sizeable keeps 279 − 31 = 248 for the client.
    EXPECT_EQ(f.ClientHeight(), 279 - c.dh);
  }
}

TEST(Form, ChangingTheBorderKeepsTheClientArea) {
  Form f("f");
  f.SetClientSize(533, 429);
  // The outer size is recomputed from the kept client size, not the other way round.
  f.SetBorderStyle(BorderStyle::ToolWindow);
  EXPECT_EQ(f.ClientWidth(), 533);
  EXPECT_EQ(f.ClientHeight(), 429);
}

TEST(Form, CloseBoxNeedsTheSystemMenuAndAFrame) {
  Form f("f");
  EXPECT_TRUE(f.HasCloseBox());
  // With no border icons there is no close box. With the system menu back but no border at all,
  // there is still none.
  f.SetBorderIcons(0);
  EXPECT_FALSE(f.HasCloseBox());
  f.SetBorderIcons(biSystemMenu);
  f.SetBorderStyle(BorderStyle::None);
  EXPECT_FALSE(f.HasCloseBox());
}

TEST(Form, LiveFormsAreListedByTheScreen) {
  // A Form adds itself to Screen's list when built and removes itself when destroyed.
  EXPECT_EQ(Screen::FindForm("probe"), nullptr);
  {
    Form f("probe");
    EXPECT_EQ(Screen::FindForm("probe"), &f);
    EXPECT_FALSE(f.Visible());  // forms start hidden
  }
  EXPECT_EQ(Screen::FindForm("probe"), nullptr);
}

TEST(Form, ShowFiresOnShowOnceAndBringsForward) {
  Form a("a"), b("b");
  int shown = 0;
  a.OnShow = [&](Component&) { ++shown; };
  a.Show();
  b.Show();
  EXPECT_GT(b.ZOrder(), a.ZOrder());
  a.BringToFront();
  EXPECT_GT(a.ZOrder(), b.ZOrder());
  // Showing a visible form again does not fire OnShow again.
  a.Show();
  EXPECT_EQ(shown, 1);
}

TEST(Form, CenteredFormsArePlacedOnTheDesktopAtFirstShow) {
  Form f("f");
  f.SetPosition(Position::DesktopCenter);
  f.SetBounds(0, 0, 200, 100);
  f.Show();
  // 540 and 462 equal (1280−200)/2 and (1024−100)/2.
  EXPECT_EQ(f.Left(), 540);
  EXPECT_EQ(f.Top(), 462);
  f.Hide();
  f.SetLeft(5);
  f.Show();
  EXPECT_EQ(f.Left(), 5);  // only the first show places it
}

TEST(Form, CloseAsksCloseQueryThenOnClose) {
  Form f("f");
  f.Show();
  bool allow = false;
  CloseAction action = CloseAction::Hide;
  int closes = 0;
  // OnCloseQuery runs first and can veto. A veto skips OnClose, and Close returns false.
  f.OnCloseQuery = [&](Component&, bool& can) { can = allow; };
  f.OnClose = [&](Component&, CloseAction& a) {
    ++closes;
    a = action;
  };
  EXPECT_FALSE(f.Close());
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(closes, 0);
  allow = true;
  // With the query passed, the action OnClose returns decides: None keeps the form shown and Close
  // returns false, while Hide hides it. That makes two OnClose calls in all.
  action = CloseAction::None;
  EXPECT_FALSE(f.Close());
  EXPECT_TRUE(f.Visible());
  action = CloseAction::Hide;
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(closes, 2);
}

class ModalRun : public ::testing::Test {
 protected:
  // TearDown runs even after a failed assertion, so no test leaves a driver pointing at its
  // destroyed local FunctionDriver.
  void TearDown() override { headless::SetDialogDriver(nullptr); }
};

TEST_F(ModalRun, WithoutADriverTheDefaultButtonIsPressed) {
  Form f("dlg");
  Button& ok = f.Make<Button>("btnOK", "OK");
  ok.SetModalResult(mrOk);
  int clicks = 0, showsSeen = 0;
  ok.OnClick = [&](Component&) { ++clicks; };
  f.OnShow = [&](Component&) { ++showsSeen; };
  // With no driver, the run presses the OK button: its OnClick runs once, the run returns its
  // modal result, and the form ends hidden.
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(showsSeen, 1);
  EXPECT_FALSE(f.Visible());
  // A form without buttons is accepted as OK.
  Form bare("bare");
  EXPECT_EQ(bare.ShowModal(), mrOk);
}

TEST_F(ModalRun, TheDriverPlaysTheUser) {
  Form f("dlg");
  Button& ok = f.Make<Button>("btnOK", "OK");
  ok.SetModalResult(mrOk);
  headless::FunctionDriver d;
  headless::SetDialogDriver(&d);

  // A driver that returns without closing leaves the run to end as the title bar would, with
  // mrCancel.
  d.Modal = [](Form& form) { EXPECT_TRUE(form.Modal()); };  // leaves it open: closed by the title bar
  EXPECT_EQ(f.ShowModal(), mrCancel);

  d.Modal = [](Form& form) { form.Find<Button>("btnOK")->Click(); };
  EXPECT_EQ(f.ShowModal(), mrOk);

  // A disabled button cannot end the run.
  ok.SetEnabled(false);
  // Click is refused on a disabled button, so only the title-bar ending, mrCancel, is left.
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

TEST(Align, ChildrenFillTheirParentInOrder) {
  Form f("f");
  f.SetBorderStyle(BorderStyle::None);
  f.SetClientSize(533, 429);
  Panel& bottom = f.Make<Panel>("bottom");
  bottom.SetHeight(65);
  bottom.SetAlign(Align::Bottom);
  Panel& show = f.Make<Panel>("show");
  show.SetAlign(Align::Client);
  Panel& amp = show.Make<Panel>("amp");
  amp.SetWidth(88);
  amp.SetAlign(Align::Right);
  Panel& chart = show.Make<Panel>("chart");
  chart.SetAlign(Align::Client);
  // The Bottom panel takes its 65 from the 429 height, 364..429. The Client panel fills the rest,
  // and inside it amp takes 88 from the right, 533 − 88 = 445.
  EXPECT_EQ(bottom.BoundsRect(), (Rect{0, 364, 533, 429}));
  EXPECT_EQ(show.BoundsRect(), (Rect{0, 0, 533, 364}));
  EXPECT_EQ(amp.BoundsRect(), (Rect{445, 0, 533, 364}));
  EXPECT_EQ(chart.BoundsRect(), (Rect{0, 0, 445, 364}));

  int resized = 0;
  chart.OnResize = [&](Component&) { ++resized; };
  f.SetClientSize(533, 366);
  // After shrinking to 366, bottom keeps 65, so show and chart get 366 − 65 = 301.
  EXPECT_EQ(chart.Height(), 301);
  EXPECT_EQ(resized, 1);
  // OnResize fires only for an actual change of size.
  f.SetClientSize(533, 366);  // no change, no event
  EXPECT_EQ(resized, 1);
}

TEST(Label, FontChangesAndColoursAsRgb) {
  Form f("f");
  Label& l = f.Make<Label>("Label2");
  l.Font().SetName("MS Sans Serif");
  l.Font().SetHeight(19);
  l.Font().SetBold(true);
  EXPECT_TRUE(l.Font().Bold());
  // A new font's colour is window text, which resolves to black.
  EXPECT_EQ(ToRgb(l.Font().Color()), (Rgb{0, 0, 0}));  // window text
  l.Font().SetColor(clRed);
  EXPECT_EQ(ToRgb(l.Font().Color()), (Rgb{255, 0, 0}));
  l.Font().SetColor(clBlue);
  EXPECT_EQ(ToRgb(l.Font().Color()), (Rgb{0, 0, 255}));
  EXPECT_EQ(ToRgb(clInfoBk), (Rgb{255, 255, 225}));
  EXPECT_EQ(ToRgb(clSkyBlue), (Rgb{166, 202, 240}));
}
