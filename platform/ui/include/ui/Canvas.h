#pragma once
// Drawing surface of charts. The recording canvas keeps what was drawn so
// that tests can read it.
#include <string>
#include <vector>

#include "ui/Color.h"

namespace ui {

struct Pen {
  TColor Color = clBlack;
  int Width = 1;
};

struct CanvasLine {
  int X1, Y1, X2, Y2;
  TColor Color;
  int Width;
  bool operator==(const CanvasLine&) const = default;
};

struct CanvasText {
  int X, Y;
  std::string Text;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  ui::Pen Pen;
  void MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
  }
  void LineTo(int x, int y) {
    DrawLine(penX_, penY_, x, y);
    penX_ = x;
    penY_ = y;
  }
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  virtual void Clear() = 0;  // start of a new frame

 private:
  int penX_ = 0, penY_ = 0;
};

class RecordingCanvas : public Canvas {
 public:
  void DrawLine(int x1, int y1, int x2, int y2) override { lines_.push_back({x1, y1, x2, y2, Pen.Color, Pen.Width}); }
  void TextOut(int x, int y, const std::string& text) override { texts_.push_back({x, y, text}); }
  void Clear() override {
    lines_.clear();
    texts_.clear();
  }
  const std::vector<CanvasLine>& Lines() const { return lines_; }
  const std::vector<CanvasText>& Texts() const { return texts_; }

 private:
  std::vector<CanvasLine> lines_;
  std::vector<CanvasText> texts_;
};

}  // namespace ui
