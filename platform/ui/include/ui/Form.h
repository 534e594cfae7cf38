#pragma once
// A top-level window. Forms have no owner; the code that creates one frees
// it. Every live form is listed by the Screen.
#include <string>

#include "ui/Control.h"
#include "ui/ModalResult.h"

namespace ui {

class MainMenu;
struct Size;

enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class FormStyle { Normal, StayOnTop };
enum class Position { Designed, ScreenCenter, DesktopCenter };
enum class DefaultMonitor { Desktop, Primary, MainForm, Active };
enum class CloseAction { None, Hide, Free, Minimize };

using CloseQueryEvent = std::function<void(Component& Sender, bool& CanClose)>;
using CloseEvent = std::function<void(Component& Sender, CloseAction& Action)>;

class Form : public Control {
 public:
  explicit Form(std::string name);
  ~Form() override;

  // The frame around the client area is the backend's (it follows the
  // border style and a main menu), so bounds and client size stay consistent.
  Rect ClientRect() const override;
  void SetClientSize(int width, int height);
  void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
  void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
  int FrameWidth() const;   // Width - ClientWidth
  int FrameHeight() const;  // Height - ClientHeight

  BorderStyle GetBorderStyle() const { return borderStyle_; }
  void SetBorderStyle(BorderStyle s);
  unsigned BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(unsigned icons);
  // A close box exists only with the system menu on a framed window.
  bool HasCloseBox() const { return borderStyle_ != BorderStyle::None && (borderIcons_ & biSystemMenu) != 0; }
  FormStyle GetFormStyle() const { return formStyle_; }
  void SetFormStyle(FormStyle s);
  bool StayOnTop() const { return formStyle_ == FormStyle::StayOnTop; }
  Position GetPosition() const { return position_; }
  void SetPosition(Position p) { Update(position_, p); }
  DefaultMonitor GetDefaultMonitor() const { return monitor_; }
  void SetDefaultMonitor(DefaultMonitor m) { Update(monitor_, m); }

  MainMenu* Menu() const { return menu_; }
  void SetMenu(MainMenu* m);

  void SetVisible(bool v) override;
  // Shows the form and puts it in front of the others.
  void BringToFront();
  int ZOrder() const { return zOrder_; }  // higher is nearer the front

  // Asks OnCloseQuery, then OnClose; false when either refused.
  bool Close();

  int ShowModal();
  bool Modal() const { return modal_; }
  int GetModalResult() const { return modalResult_; }
  void SetModalResult(int r);

  NotifyEvent OnShow;
  NotifyEvent OnHide;
  CloseQueryEvent OnCloseQuery;
  CloseEvent OnClose;

 private:
  void PlaceOnDesktop();
  Size FrameSize() const;  // what the frame adds to the client area

  BorderStyle borderStyle_ = BorderStyle::Sizeable;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  FormStyle formStyle_ = FormStyle::Normal;
  Position position_ = Position::Designed;
  DefaultMonitor monitor_ = DefaultMonitor::Active;
  MainMenu* menu_ = nullptr;
  int zOrder_ = 0;
  int modalResult_ = mrNone;
  bool modal_ = false;
  bool placed_ = false;
};

}  // namespace ui
