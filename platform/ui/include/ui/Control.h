#pragma once
// A visible control: bounds, alignment within its parent, visibility,
// caption, hint, font and colour. State lives here; whatever a screen would
// do with it goes through the backend.
#include <string>

#include "ui/Color.h"
#include "ui/Component.h"
#include "ui/Font.h"

namespace ui {

enum class Align { None, Top, Bottom, Left, Right, Client };

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const Rect&) const = default;
};

class Canvas;
class Form;

class Control : public Component {
 public:
  Control(Component* owner, std::string name);
  ~Control() override { DestroyComponents(); }

  Control* Parent() const { return dynamic_cast<Control*>(Owner()); }
  Form* ParentForm();

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  Rect BoundsRect() const { return bounds_; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  // The area children are laid out in, in own coordinates.
  virtual Rect ClientRect() const { return {0, 0, Width(), Height()}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  Align GetAlign() const { return align_; }
  void SetAlign(Align a);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible here and in every parent.
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // Enabled here and in every parent: only then does user input reach it.
  bool EnabledInTree() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);

  ui::Font& Font() { return font_; }
  const ui::Font& Font() const { return font_; }
  TColor Color() const { return color_; }
  void SetColor(TColor c);

  // Place in the parent's focus order; -1: none given.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int v) { Update(tabOrder_, v); }
  NotifyEvent OnResize;

  // Asks for a redraw: the backend paints the control later, once, however
  // often it was asked (both names do the same).
  void Invalidate();
  void Repaint() { Invalidate(); }

  // Draws the control's content; only the backend calls it, with its canvas.
  virtual void PaintTo(Canvas&) {}

  // Lays the aligned children out in ClientRect, in creation order.
  void Realign();

 protected:
  void Inserted() override;
  virtual void Resized();

 private:
  Rect bounds_;
  Align align_ = Align::None;
  bool visible_ = true;
  bool enabled_ = true;
  bool showHint_ = false;
  bool inRealign_ = false;
  int tabOrder_ = -1;
  std::string caption_;
  std::string hint_;
  ui::Font font_;
  TColor color_ = clBtnFace;
};

}  // namespace ui
