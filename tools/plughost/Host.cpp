/*
 * Plays a scenario line by line against one loaded plug-in. Run wraps Play in the native window
 * driver's line bracket. Play either stores lines for a pending "do" plan, sends a host action to
 * the plug-in's SHOWPARAM entry, edits the state record or data block, or hands the line to the
 * native driver or the headless session. Calls go through Call, which runs them on the worker when
 * one is on while this thread pumps messages or sleeps in AwaitWorker. Message boxes and modal
 * forms the plug-in raises take the queued plans in order, and their stored lines go back through
 * Run. At each line's end pending window work is processed, then what the worker printed is
 * written.
 */
#include "Host.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "HostFunctions.h"
#include "Output.h"
#include "Paths.h"
#include "Printouts.h"
#include "sys/Files.h"
#include "sys/FpuWords.h"
#include "sys/HostFolder.h"
#include "ui/Form.h"
#include "ui/headless/Session.h"

namespace plughost {

namespace {

// Size of the data block in 32-bit words; the word, fill, blockfile and show word lines bound
// themselves by it.
constexpr size_t kBlockWords = 50000;

// Scenario words that name a host action; Play refuses every one of them while no SHOWPARAM is
// bound.
const std::map<std::string, int32_t>& ActionNames() {
  static const std::map<std::string, int32_t> names{
      {"open", spOpen},        {"close", spClose}, {"compute", spCompute},     {"start", spStartRecording},
      {"stop", spStopRecording}, {"cycle", spDataCycle}, {"packet", spPacket}, {"computealt", spComputeAlt}};
  return names;
}

// Base 0 lets strtoll take decimal, 0x hex or leading-0 octal, and the whole string must be
// consumed: "0x1F" gives 31 while "12x" fails. The empty-string test matters because strtoll would
// leave end on the terminator and v at 0, which would pass.
bool ParseInt(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 0);
  return *end == '\0';
}

// Button word to modal result; -1 marks an unknown word, which the answer line's condition tests
// for.
int ParseAnswer(const std::string& s) {
  static const std::map<std::string, int> names{{"ok", ui::mrOk},   {"cancel", ui::mrCancel}, {"yes", ui::mrYes},
                                                {"no", ui::mrNo},   {"abort", ui::mrAbort},   {"retry", ui::mrRetry},
                                                {"ignore", ui::mrIgnore}};
  auto it = names.find(s);
  return it != names.end() ? it->second : -1;
}

// What may follow an answer's button: "shot FILE" (real windows only), then
// "do" (the lines up to "end" are played while the box is up).
bool AnswerOptions(const std::vector<std::string>& args, bool realWindows, bool& lines) {
  // args[0] is the button, so options start at index 1. For {"yes","shot","a.png","do"} i ends at
  // 4, equal to the size, so the line is valid; {"yes","do","x"} leaves i at 2 of 3 and fails.
  size_t i = 1;
  if (i + 1 < args.size() && args[i] == "shot") {
    if (!realWindows) return false;
    i += 2;
  }
  lines = i < args.size() && args[i] == "do";
  if (lines) ++i;
  return i == args.size();
}

// "Form.Control" into its two names.
bool SplitTarget(const std::string& t, std::string& form, std::string& name) {
  // Splits at the first dot only, so "Form.Panel.Edit" gives form "Form" and name "Panel.Edit".
  auto dot = t.find('.');
  if (dot == std::string::npos) return false;
  form = t.substr(0, dot);
  name = t.substr(dot + 1);
  return true;
}

// Lines played through the headless session.
bool IsSessionLine(const std::string& cmd) {
  // Must match the commands SessionLine understands; Play reaches this test only after the native
  // driver declined the line.
  static const char* const kLines[] = {"show", "tick",      "timer",      "click",   "select", "edit",
                                       "addrow", "deleterow", "chartclick", "decimal", "clock"};
  for (const char* l : kLines)
    if (cmd == l) return true;
  return false;
}

}  // namespace

Host::Host(std::string pluginPath, std::FILE* out)
    : path_(std::move(pluginPath)),
      out_(out),
      module_([this](ui::headless::Session& s) { Attach(s); }),
      block_(kBlockWords, 0) {
  SetOutput(out_);
  // The Calvor callback runs InCalvor on the plug-in's calling thread, so a planned Calvor
  // scenario acts while the plug-in's call is still under way.
  ListenToCalvor([this] { InCalvor(); });
  // A message box takes the first queued answer, or else its first button, or ok when it has none.
  // The answer's lines are played while the box is still up, before its result goes back to the
  // plug-in.
  driver_.Answer = [this](const ui::MessageRequest& r) {
    int answer = r.Buttons.empty() ? ui::mrOk : r.Buttons.front();
    std::vector<std::string> lines;
    if (!plans_.answers.empty()) {
      answer = plans_.answers.front().result;
      lines = std::move(plans_.answers.front().lines);
      plans_.answers.pop_front();
    }
    std::fprintf(out_, "message \"%s\" -> %d\n", r.Text.c_str(), answer);
    for (const auto& l : lines) Run(l);
    return answer;
  };
  // A modal form takes the next queued plan, ok by default: ok accepts it, do plays its lines,
  // cancel does nothing itself. Any form still without a modal result afterwards is closed, so
  // cancel ends as a close.
  driver_.Modal = [this](ui::Form& f) {
    ModalPlan plan{"ok", {}};
    if (!plans_.modals.empty()) {
      plan = plans_.modals.front();
      plans_.modals.pop_front();
    }
    std::fprintf(out_, "modal %s \"%s\" %s\n", f.Name().c_str(), f.Caption().c_str(), plan.kind.c_str());
    if (plan.kind == "ok") {
      Widgets().AcceptModal(f);
    } else if (plan.kind == "do") {
      for (const auto& l : plan.lines) Run(l);
    }
    if (f.GetModalResult() == ui::mrNone) Widgets().CloseForm(f);
  };
}

Host::~Host() {
  // The dialog driver is unhooked from a session still present, so that session keeps no pointer
  // to driver_, which ends with this host.
  if (module_.Session() != nullptr) Widgets().SetDialogDriver(nullptr);
  Unload();
}

// Runs when the library offers its session, possibly while it is still loading; the scenario's
// decimal separator and clock are applied again here.
void Host::Attach(ui::headless::Session& s) {
  s.SetDialogDriver(&driver_);
  if (decimal_) s.SetDecimalSeparator(*decimal_);
  if (clock_) s.SetClock(*clock_);
}

bool Host::Load() {
  // A host that wants the plug-in anew waits for the one it unloaded to
  // go: it may stay a moment longer (until its code has left this
  // thread), and loading it meanwhile would take it back as it was.
  if (native_ != nullptr && module_.UnloadedOneStays()) {
    // Waits at most ten seconds, pumping the native message loop meanwhile; if the old library is
    // still there after that, this is reported and the load goes ahead anyway.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    native_->PumpUntil([&] { return !module_.UnloadedOneStays() || std::chrono::steady_clock::now() > limit; });
    if (module_.UnloadedOneStays()) std::fprintf(out_, "the plug-in unloaded before stays loaded\n");
  }
  std::string error;
  if (!module_.Load(path_, error)) {
    std::fprintf(out_, "load failed: %s\n", error.c_str());
    return false;
  }
  // A plug-in with real windows is played on them.
  if (module_.Session() == nullptr && native_ == nullptr)
    native_ = MakeNativeDriver(out_, plans_, [this](const std::string& l) { return Play(l); });
  // MakeNativeDriver gave no driver either, so the library has nothing to be played on and is
  // unloaded again.
  if (module_.Session() == nullptr && native_ == nullptr) {
    std::fprintf(out_, "no widget session in %s\n", path_.c_str());
    Unload();
    return false;
  }
  // Every host action goes through this one entry; without it the library is unloaded so a failed
  // Load leaves nothing bound.
  showParam_ = reinterpret_cast<decltype(&SHOWPARAM)>(module_.Symbol("SHOWPARAM"));
  if (showParam_ == nullptr) {
    std::fprintf(out_, "no SHOWPARAM in %s\n", path_.c_str());
    Unload();
    return false;
  }
  std::fprintf(out_, "loaded\n");
  return true;
}

void Host::Unload() {
  // showParam_ points into the library's code, so it is cleared with it; Play refuses host calls
  // while it is null.
  module_.Unload();
  showParam_ = nullptr;
}

// Builds the record from args: nostate, noblock, norec and noresolver pass null in those places,
// and param=, flag= and value= set fields. For {"param=3","norec"} Param becomes 3 but no record
// is passed. Unknown words and values that do not parse are skipped without failing.
std::string Host::Call(int32_t action, const std::vector<std::string>& args) {
  TShowParamRecord rec{};
  rec.Action = action;
  rec.Resolver = Resolver();
  void* state = &state_;
  void* block = block_.data();
  bool nilRec = false;
  for (const auto& a : args) {
    auto eq = a.find('=');
    long long v = 0;
    std::string key = a.substr(0, eq);
    if (a == "nostate") state = nullptr;
    else if (a == "noblock") block = nullptr;
    else if (a == "norec") nilRec = true;
    else if (a == "noresolver") rec.Resolver = nullptr;
    else if (eq != std::string::npos && ParseInt(a.substr(eq + 1), v)) {
      if (key == "param") rec.Param = static_cast<int32_t>(v);
      else if (key == "flag") rec.Flag = static_cast<int32_t>(v);
      else if (key == "value") rec.Value = static_cast<int32_t>(v);
    }
  }
  const auto call = [&] {
    const int32_t r = showParam_(state, block, 0, 0, nilRec ? nullptr : &rec);
    // The thread test marks in the printout whether the call ran on the worker; uiThread_ is the
    // thread that built the host.
    Print("SHOWPARAM %d -> %d%s\n", action, r, std::this_thread::get_id() != uiThread_ ? " on the worker" : "");
  };
  // With a worker, what the call printed there comes back to be written at the line's end; without
  // one it prints here and nothing is returned.
  if (worker_ != nullptr) return OnWorker(call);
  call();
  return {};
}

// A call that has not ended after a minute is taken for a deadlock: the run
// ends there.
std::string Host::OnWorker(const std::function<void()>& call) {
  StartOnWorker(call);
  return AwaitWorker();
}

void Host::StartOnWorker(std::function<void()> call) {
  // The printout held on the worker is taken on the worker thread right after the call, before
  // AwaitWorker collects it.
  worker_->Start([this, call = std::move(call)] {
    call();
    workerPrinted_ = TakeHeldOutput();
  });
}

std::string Host::AwaitWorker() {
  // On expiry the process stops at once with status 3; _Exit skips destructors and atexit
  // handlers, and output is flushed by hand before it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  const auto done = [&] {
    if (worker_->Done()) return true;
    if (std::chrono::steady_clock::now() < limit) return false;
    std::fprintf(out_, "the call on the worker did not end: deadlock\n");
    std::fflush(out_);
    std::_Exit(3);
  };
  // Natively the window driver pumps messages while waiting; headless, pending session work is
  // processed every millisecond. Busy mode only sleeps, leaving this thread's window work undone
  // until the worker ends.
  if (native_ != nullptr && !busy_) {
    native_->PumpUntil(done);
  } else {
    while (!done()) {
      if (!busy_ && module_.Session() != nullptr) Widgets().ProcessPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The exchange empties workerPrinted_, so a later wait cannot print the same text twice.
  return std::exchange(workerPrinted_, {});
}

// calvor [unload] [loader MS] [slow MS]
bool Host::PlanCalvor(const std::vector<std::string>& args) {
  // unload is accepted only while a worker is on, since InCalvor starts the unload there; loader
  // and slow take 0 to 60000 ms. "loader 50 slow 200" gives loaderAtMs 50 and slowMs 200. Any
  // other word rejects the whole line and keeps the previous plan.
  CalvorPlan plan;
  for (size_t i = 0; i < args.size(); ++i) {
    long long ms = 0;
    if (args[i] == "unload" && worker_ != nullptr) {
      plan.unload = true;
    } else if ((args[i] == "loader" || args[i] == "slow") && i + 1 < args.size() && ParseInt(args[i + 1], ms) &&
               ms >= 0 && ms <= 60000) {
      (args[i] == "loader" ? plan.loaderAtMs : plan.slowMs) = static_cast<int>(ms);
      ++i;
    } else {
      return false;
    }
  }
  calvor_ = plan;
  return true;
}

// On the thread the plug-in called from, inside its call.
void Host::InCalvor() {
  if (!calvor_) return;
  // The plan is taken out, so it acts on one Calvor call only; later calls return at once until a
  // new calvor line.
  const CalvorPlan plan = *std::exchange(calvor_, std::nullopt);
  // Both waits count from this start: with loader 50 slow 200 the loader is asked at 50 ms and the
  // call returns at 200 ms. A slow time below the loader time returns right after asking.
  const auto start = std::chrono::steady_clock::now();
  if (plan.unload) {
    StartOnWorker([this] { module_.Unload(); });
    // Play awaits this unload at the end of the line instead of here inside the plug-in's call.
    workerUnloads_ = true;
  }
  if (plan.loaderAtMs >= 0) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(plan.loaderAtMs));
    AskTheLoader();
  }
  std::this_thread::sleep_until(start + std::chrono::milliseconds(plan.slowMs));
}

bool Host::Click(const std::string& target) {
  std::string formName, name;
  if (!SplitTarget(target, formName, name)) return false;
  ui::Form* f = Widgets().FindForm(formName);
  ui::Component* c = f != nullptr ? f->FindComponent(name) : nullptr;
  // A missing form or control counts like the session answering None: the line fails. Any other
  // answer is printed, marked ignored when it is not Done.
  const auto taken = c != nullptr ? Widgets().Click(*c) : ui::headless::Session::Input::None;
  if (taken == ui::headless::Session::Input::None) return false;
  std::fprintf(out_, "click %s%s\n", target.c_str(), taken == ui::headless::Session::Input::Done ? "" : " ignored");
  return true;
}

bool Host::UserInput(const std::string& cmd, const std::vector<std::string>& args) {
  std::string formName, name;
  if (args.empty() || !SplitTarget(args[0], formName, name)) return false;
  ui::Form* f = Widgets().FindForm(formName);
  ui::Component* c = f != nullptr ? f->FindComponent(name) : nullptr;
  if (c == nullptr) return false;
  long long a = 0, b = 0;
  // select and chartclick need two integers after the target. edit joins the remaining words with
  // single spaces, since the line was split on whitespace: "edit F.E a   b" types "a b".
  const bool ints = args.size() >= 3 && ParseInt(args[1], a) && ParseInt(args[2], b);
  using Input = ui::headless::Session::Input;
  Input taken = Input::None;
  if (cmd == "select" && ints) {
    taken = Widgets().Select(*c, int(a), int(b));
  } else if (cmd == "edit" && args.size() >= 2) {
    std::string text = args[1];
    for (size_t i = 2; i < args.size(); ++i) text += " " + args[i];
    taken = Widgets().Edit(*c, text);
  } else if (cmd == "addrow") {
    taken = Widgets().AddRow(*c);
  } else if (cmd == "deleterow") {
    taken = Widgets().DeleteRow(*c);
  } else if (cmd == "chartclick" && ints) {
    taken = Widgets().ChartClick(*c, int(a), int(b));
  }
  // A command that matched no branch, or lacked its integers, leaves None and fails the line.
  if (taken == Input::None) return false;
  std::fprintf(out_, "%s %s%s\n", cmd.c_str(), args[0].c_str(), taken == Input::Done ? "" : " refused");
  return true;
}

bool Host::SessionLine(const std::string& cmd, std::vector<std::string>& args) {
  auto arg = [&](size_t i, long long& v) { return i < args.size() && ParseInt(args[i], v); };
  long long a = 0;
  bool ok = true;
  if (cmd == "show" && args.size() == 1 && args[0] == "forms") {
    PrintForms(out_, Widgets().Forms());
  } else if (cmd == "show" && args.size() == 2 && args[0] == "form") {
    ui::Form* f = Widgets().FindForm(args[1]);
    if (f != nullptr) PrintForm(out_, *f);
    else std::fprintf(out_, "no form %s\n", args[1].c_str());
  } else if (cmd == "tick" && arg(0, a)) {
    std::fprintf(out_, "tick %lld: %d fired\n", a, Widgets().AdvanceTimers(a));
  } else if (cmd == "timer" && args.size() == 1) {
    std::string formName, name;
    ui::Timer* t = SplitTarget(args[0], formName, name) ? Widgets().FindTimer(formName, name) : nullptr;
    ok = t != nullptr;
    if (ok) std::fprintf(out_, "timer %s%s\n", args[0].c_str(), Widgets().FireTimer(*t) ? "" : " idle");
  } else if (cmd == "click" && args.size() == 1) {
    ok = Click(args[0]);
  } else if (cmd == "select" || cmd == "edit" || cmd == "addrow" || cmd == "deleterow" || cmd == "chartclick") {
    ok = UserInput(cmd, args);
  } else if (cmd == "decimal" && args.size() == 1 && args[0].size() == 1) {
    // Kept as well as set, so Attach applies it to a library loaded later.
    decimal_ = args[0][0];
    Widgets().SetDecimalSeparator(*decimal_);
  } else if (cmd == "clock" && args.size() == 6) {
    long long v[6];
    // The loop stops at the first field that does not parse; the line then fails and the clock
    // stays as it was.
    for (size_t i = 0; i < 6 && ok; ++i) ok = arg(i, v[i]);
    if (ok) {
      clock_ = sys::DateTime{int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), int(v[5])};
      Widgets().SetClock(*clock_);
    }
  } else {
    ok = false;
  }
  return ok;
}

bool Host::Run(const std::string& line) {
  // Lines being stored into a do plan are not bracketed, nor any line without real windows;
  // otherwise BeginLine and EndLine wrap the line for the window driver.
  if (native_ == nullptr || collecting_ != nullptr) return Play(line);
  native_->BeginLine();
  const bool ok = Play(line);
  native_->EndLine();
  return ok;
}

bool Host::Play(const std::string& line) {
  // While a do plan is open every line up to end is stored rather than played; the stored lines
  // are played later through Run.
  if (collecting_ != nullptr) {
    std::istringstream in(line);
    std::string first;
    in >> first;
    if (first == "end")
      collecting_ = nullptr;
    else
      collecting_->push_back(line);
    return true;
  }
  std::istringstream in(line);
  std::string cmd;
  // Blank lines and lines starting with # count as played.
  if (!(in >> cmd) || cmd[0] == '#') return true;
  std::vector<std::string> args;
  for (std::string a; in >> a;) args.push_back(a);
  auto arg = [&](size_t i, long long& v) { return i < args.size() && ParseInt(args[i], v); };
  long long a = 0, b = 0, c = 0;
  bool ok = true;
  bool lines = false;

  // Only the host's calls need the plug-in: the windows it left may be
  // looked at without it.
  if (showParam_ == nullptr && (ActionNames().count(cmd) != 0 || cmd == "call")) {
    std::fprintf(out_, "no plug-in loaded\n");
    return false;
  }
  std::string fromWorker;
  if (auto it = ActionNames().find(cmd); it != ActionNames().end()) {
    // open takes a bare number as its parameter: "open 3" becomes param=3.
    if (cmd == "open" && !args.empty() && args[0].find('=') == std::string::npos) args[0] = "param=" + args[0];
    fromWorker = Call(it->second, args);
  } else if (cmd == "call" && arg(0, a)) {
    // call sends any numeric action code with the same options, e.g. "call 7 flag=1".
    fromWorker = Call(static_cast<int32_t>(a), {args.begin() + 1, args.end()});
  } else if (cmd == "depth" && arg(0, a)) {
    state_.Depth = static_cast<int32_t>(a);
  } else if (cmd == "accum" && arg(0, a)) {
    state_.AccumTime = static_cast<int32_t>(a);
  } else if (cmd == "word" && arg(0, a) && static_cast<size_t>(a) < block_.size()) {
    for (size_t i = 1; i < args.size() && ok; ++i) {
      ok = arg(i, b) && static_cast<size_t>(a) + i - 1 < block_.size();
      if (ok) block_[static_cast<size_t>(a) + i - 1] = static_cast<uint32_t>(b);
    }
  } else if (cmd == "fill" && arg(0, a) && arg(1, b) && arg(2, c) && a >= 0 && b >= 0 &&
             static_cast<size_t>(a + b) <= block_.size()) {
    for (long long i = 0; i < b; ++i) block_[static_cast<size_t>(a + i)] = static_cast<uint32_t>(c);
  } else if (cmd == "clearblock") {
    std::fill(block_.begin(), block_.end(), 0u);
  } else if (cmd == "blockfile" && !args.empty()) {
    // Reads from byte offset off up to the block's end; a shorter file fills only part, and a
    // missing file or an offset past the end fails.
    std::ifstream f(PathOf(args[0]), std::ios::binary);
    long long off = 0;
    arg(1, off);
    ok = f && off >= 0 && static_cast<size_t>(off) <= block_.size() * 4;
    if (ok) f.read(reinterpret_cast<char*>(block_.data()) + off, static_cast<std::streamsize>(block_.size() * 4 - off));
  } else if (cmd == "show" && args.size() >= 2 && args[0] == "word" && arg(1, a) && a >= 0) {
    // Prints N words from A, one by default, stopping at the block's end.
    long long n = 1;
    arg(2, n);
    for (long long i = a; i < a + n && static_cast<size_t>(i) < block_.size(); ++i)
      std::fprintf(out_, "word %lld = %u\n", i, block_[static_cast<size_t>(i)]);
  } else if (cmd == "show" && args.size() == 1 && args[0] == "fpu") {
    const sys::FpuWords w = sys::ReadFpuWords();
    std::fprintf(out_, "fpu x87 0x%04X mxcsr 0x%04X\n", w.x87, w.mxcsr);
  } else if (cmd == "fpu" && args.size() == 1 && args[0] == "unmask") {
    sys::UnmaskFpuExceptions();
  } else if (cmd == "files") {
    PrintFiles(out_, args.empty() ? sys::NativePath(sys::HostFolder()) : PathOf(args[0]));
  } else if (cmd == "hex" && !args.empty()) {
    long long off = 0, len = 256;
    arg(1, off);
    arg(2, len);
    PrintHex(out_, args[0], static_cast<long>(off), static_cast<long>(len));
  } else if (cmd == "answer" && !args.empty() && ParseAnswer(args[0]) >= 0 &&
             AnswerOptions(args, native_ != nullptr, lines)) {
    const bool shot = args.size() >= 3 && args[1] == "shot";
    plans_.answers.push_back({ParseAnswer(args[0]), shot ? args[2] : std::string(), {}});
    if (lines) collecting_ = &plans_.answers.back().lines;
  } else if (cmd == "modal" && args.size() == 1 && (args[0] == "ok" || args[0] == "cancel" || args[0] == "do")) {
    plans_.modals.push_back({args[0], {}});
    if (args[0] == "do") collecting_ = &plans_.modals.back().lines;
  } else if (cmd == "menu" && args.size() == 1 && args[0] == "do" && native_ != nullptr) {
    plans_.menus.emplace_back();
    collecting_ = &plans_.menus.back();
  } else if (native_ != nullptr && native_->Run(cmd, args, ok)) {
  } else if (IsSessionLine(cmd)) {
    // Session lines fail outright when the library has no headless session.
    ok = module_.Session() != nullptr && SessionLine(cmd, args);
  } else if (cmd == "worker" && args.size() == 1 && (args[0] == "on" || args[0] == "busy" || args[0] == "off")) {
    // on and busy create the worker only if none exists; busy also keeps this thread from pumping
    // messages while it waits; off drops the worker and clears busy.
    busy_ = args[0] == "busy";
    if (args[0] == "off")
      worker_.reset();
    else if (worker_ == nullptr)
      worker_ = std::make_unique<Worker>();
  } else if (cmd == "reload") {
    Unload();
    ok = Load();
  } else if (cmd == "unload" && (args.empty() || (args.size() == 1 && args[0] == "timed"))) {
    // On the worker when it is on, as a host that unloads from there;
    // "timed": how long the unloading call took there (benchmarks).
    std::chrono::duration<double, std::milli> took{};
    // took measures only the unload call itself, on whichever thread runs it.
    const auto unload = [this, &took] {
      const auto start = std::chrono::steady_clock::now();
      module_.Unload();
      took = std::chrono::steady_clock::now() - start;
    };
    if (worker_ != nullptr)
      fromWorker = OnWorker(unload);
    else
      unload();
    showParam_ = nullptr;
    if (args.empty())
      std::fprintf(out_, "unloaded\n");
    else
      std::fprintf(out_, "unloaded in %.1f ms\n", took.count());
  } else if (cmd == "calvor") {
    ok = PlanCalvor(args);
  } else if (cmd == "loaderlock" && args.size() == 1 && arg(0, a) && a > 0 && a <= 60000) {
    ok = HoldLoaderLock(static_cast<int>(a));
  } else if (cmd == "load" && args.empty()) {
    ok = Load();
  } else if (cmd == "exit" && arg(0, a)) {
    // The process ends from the worker when it is on, the plug-in loaded.
    std::fflush(out_);
    if (worker_ != nullptr) OnWorker([a] { EndProcess(static_cast<int>(a)); });
    EndProcess(static_cast<int>(a));
  } else if (cmd == "echo") {
    // Prints what follows "echo " in the line; for a bare "echo" the offset runs past the end, so
    // an empty line is printed.
    std::fprintf(out_, "%s\n", line.substr(line.find("echo") + 5 > line.size() ? line.size() : line.find("echo") + 5).c_str());
  } else {
    ok = false;
  }
  // An unload the host's callback started on the worker is seen to its end.
  if (workerUnloads_) {
    workerUnloads_ = false;
    fromWorker += AwaitWorker();
    // The unload finished during the callback, so the entry point is dropped as in any other
    // unload.
    showParam_ = nullptr;
    std::fprintf(out_, "unloaded\n");
  }
  // The host's message loop catches up between two lines: posted work, the
  // paints that are due, then what waited for the thread to be free. Then
  // what the worker printed.
  if (!busy_ && native_ != nullptr)
    native_->CatchUp();
  else if (!busy_ && module_.Session() != nullptr)
    Widgets().ProcessPending();
  // The worker's printout comes after the line's own output and catch-up, so its place in the
  // output does not depend on timing.
  std::fputs(fromWorker.c_str(), out_);
  if (!ok) std::fprintf(out_, "cannot play: %s\n", line.c_str());
  std::fflush(out_);
  return ok;
}

}  // namespace plughost
