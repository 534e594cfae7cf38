/*
 * Gives the headless driver one process-wide Session whose inputs go straight to this module's
 * widgets. Each input runs under a BusyScope and dispatches by the component's dynamic type. A
 * component of an unsupported kind yields Input::None; a supported one yields Done or Refused,
 * depending on whether the widget took the input. Timer, dialog and modal calls forward to the
 * module's headless functions, while the separator and clock settings go to sys. ModuleSession
 * hands out the single instance.
 */
#include "ui/headless/Session.h"

#include "ui/Busy.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Form.h"
#include "ui/Menu.h"
#include "ui/Screen.h"
#include "ui/StringGrid.h"
#include "ui/Timer.h"
#include "ui/ValueListEditor.h"
#include "ui/headless/Driver.h"
#include "sys/FormatSettings.h"

namespace ui::headless {

namespace {

// Used only once the widget understood the input: true from the widget becomes Done, false becomes
// Refused.
Session::Input Took(bool done) { return done ? Session::Input::Done : Session::Input::Refused; }

class LocalSession final : public Session {
 public:
  const std::vector<Form*>& Forms() override { return Screen::Forms(); }
  Form* FindForm(const std::string& name) override { return Screen::FindForm(name); }
  Timer* FindTimer(const std::string& formName, const std::string& timerName) override {
    return Timers::Find(formName, timerName);
  }
  int AdvanceTimers(int64_t ms) override { return headless::AdvanceTimers(ms); }
  void ProcessPending() override { headless::ProcessPending(); }
  bool FireTimer(Timer& timer) override {
    const BusyScope busy;
    return timer.Fire();
  }

  Input Click(Component& c) override {
    const BusyScope busy;
    // The casts are tried in order, and the first that succeeds decides which Click runs.
    if (auto* b = dynamic_cast<Button*>(&c)) return Took(b->Click());
    if (auto* s = dynamic_cast<SpeedButton*>(&c)) return Took(s->Click());
    if (auto* cb = dynamic_cast<CheckBox*>(&c)) return Took(cb->Click());
    if (auto* m = dynamic_cast<MenuItem*>(&c)) return Took(m->Click());
    return Input::None;
  }
  Input Select(Component& c, int col, int row) override {
    const BusyScope busy;
    if (auto* v = dynamic_cast<ValueListEditor*>(&c)) return Took(v->Select(col, row));
    if (auto* g = dynamic_cast<StringGrid*>(&c)) return Took(g->Select(col, row));
    return Input::None;
  }
  Input Edit(Component& c, const std::string& text) override {
    const BusyScope busy;
    auto* v = dynamic_cast<ValueListEditor*>(&c);
    return v != nullptr ? Took(v->EditCell(text)) : Input::None;
  }
  Input AddRow(Component& c) override {
    const BusyScope busy;
    auto* v = dynamic_cast<ValueListEditor*>(&c);
    // AddRowByUser reports a row index, and a negative one counts as refused.
    return v != nullptr ? Took(v->AddRowByUser() >= 0) : Input::None;
  }
  Input DeleteRow(Component& c) override {
    const BusyScope busy;
    auto* v = dynamic_cast<ValueListEditor*>(&c);
    return v != nullptr ? Took(v->DeleteRowByUser()) : Input::None;
  }
  Input ChartClick(Component& c, int x, int y) override {
    const BusyScope busy;
    auto* ch = dynamic_cast<Chart*>(&c);
    if (ch == nullptr) return Input::None;
    // A chart click is always reported Done, whatever the chart did with the point.
    ch->Click(x, y);
    return Input::Done;
  }

  void SetDialogDriver(DialogDriver* driver) override { headless::SetDialogDriver(driver); }
  void AcceptModal(Form& form) override { headless::AcceptModal(form); }
  void CloseForm(Form& form) override {
    const BusyScope busy;
    form.Close();
  }

  void SetDecimalSeparator(char c) override { sys::Formats().DecimalSeparator = c; }
  void SetClock(const sys::DateTime& fixed) override {
    // The lambda captures the time by value, so the clock stays fixed at that moment after the
    // caller's object is gone.
    sys::SetClock([fixed] { return fixed; });
  }
};

}  // namespace

Session& ModuleSession() {
  // A function-local static is built on the first call, so every caller in the module shares this
  // one instance.
  static LocalSession session;
  return session;
}

}  // namespace ui::headless
