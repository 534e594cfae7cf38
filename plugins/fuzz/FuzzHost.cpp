/*
 * Plays each libFuzzer input against one loaded plug-in as if it were its host.
 * LLVMFuzzerInitialize runs once: it makes and enters a scratch host folder, fixes formats and the
 * clock, installs the dialog driver, allocates the block and host state, and finds SHOWPARAM. Each
 * input then resets the folder and the driver's queues. A Session zeroes the records, primes the
 * plug-in with one data cycle, decodes up to kMaxActions steps through a Reader, processing
 * pending messages after each, and ends with stop-recording and close. Any breach of the host
 * contract goes through Fault, which aborts so the run is reported as a crash.
 */
#include "FuzzHost.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ModuleBData.h"
#include "ShowParam.h"
#include "sys/Clock.h"
#include "sys/FormatSettings.h"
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

namespace fs = std::filesystem;

namespace fuzzhost {

std::string Reader::Bytes(size_t n) {
  // Clamps n to what is left; once pos_ has reached size_ the inner min gives size_, so n becomes
  // 0. With size_ 10, pos_ 7 and n 5, three bytes are returned.
  n = std::min(n, size_ - std::min(pos_, size_));
  std::string s(reinterpret_cast<const char*>(data_) + pos_, n);
  pos_ += n;
  return s;
}

std::vector<Region> ResultBlockRegions(size_t dataBytes) {
  // Byte offset of word 49800; the second region runs from there to the block's end, 198 words or
  // 792 bytes, and the third covers the whole block.
  constexpr size_t kTail = 49800 * 4;
  return {{0, dataBytes}, {kTail, kResultBlockBytes - kTail}, {0, kResultBlockBytes}};
}

// memcpy lets any word index be used regardless of alignment; the bytes are stored in the
// machine's order.
void PutWord(unsigned char* block, size_t word, uint32_t value) { std::memcpy(block + 4 * word, &value, 4); }

uint32_t GetWord(const unsigned char* block, size_t word) {
  uint32_t v;
  std::memcpy(&v, block + 4 * word, 4);
  return v;
}

namespace {

// Step takes the first byte of each action modulo kOpCount, so every byte value selects one of
// these; kOpCount must stay last.
enum Op : uint8_t {
  kOpen,
  kClose,
  kCompute,
  kComputeAlt,
  kStart,
  kStop,
  kCycle,
  kPacket,
  kWrite,
  kFill,
  kShape,
  kOtherAction,
  kTimer,
  kTick,
  kClick,
  kPointer,
  kAnswer,
  kModal,
  kFiles,
  kResize,
  kOpCount
};

constexpr int kMaxActions = 64;  // keeps one input to a few milliseconds
constexpr int kMaxModalSteps = 8;
// kTick advances by U16 % kMaxTickMs, so 0 to 9999 ms per step.
constexpr int kMaxTickMs = 10000;  // a few 3 s timer ticks at most
constexpr size_t kMaxEdit = 32;
constexpr size_t kMaxSettingsBytes = 512;

// abort rather than exit, so libFuzzer treats the breach as a crash and keeps the input; atexit
// handlers do not run on this path.
[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "host contract broken: %s\n", what.c_str());
  std::abort();
}

// Typed text and settings files reach file names: without separators (and
// with the host folder as the current folder) nothing lands outside the
// scratch folder. Control bytes stay out of typed text, as a grid cell takes
// none; settings files keep their line ends.
std::string SafeText(std::string s, bool lineEnds) {
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    // With lineEnds false, "a/b\n" becomes "a_b_"; with it true, the same text becomes "a_b\n".
    if (c == '/' || c == '\\' || (u < 0x20 && !(lineEnds && (c == '\r' || c == '\n')))) c = '_';
  }
  return s;
}

// ---- the host's functions ----

enum class ResolverKind { Full, FirstOnly, Nil };
// Set by each kOpen step and read by Resolve whenever the plug-in looks a name up, so it holds
// until the next kOpen.
ResolverKind g_resolverKind = ResolverKind::Full;

int32_t QZ_HOSTCALL SendModuleBData(ModuleBData* data) {
  std::vector<uint8_t> bytes;
  // Accepts only a 3-byte message whose first byte is 178; anything else, or a failed read,
  // aborts.
  if (!ReadModuleBData(data, bytes) || bytes.size() != 3 || bytes[0] != 178) Fault("malformed command message");
  return 0;
}

void* QZ_HOSTCALL Resolve(const char* name) {
  if (name == nullptr) Fault("resolver asked for a nil name");
  const bool first = std::strcmp(name, "Hx_SendModuleBData") == 0;
  const bool second = std::strcmp(name, "Hx_SendModuleBData_Thread") == 0;
  // The first name always resolves; the thread variant resolves only in Full mode, so FirstOnly
  // makes it nil. Every other name gives nil.
  if (first || (second && g_resolverKind == ResolverKind::Full)) return reinterpret_cast<void*>(&SendModuleBData);
  return nullptr;
}

// ---- dialogs: the user's part, as the input says ----

struct ModalStep {
  // kind picks the step through % 5; ReadPlan keeps a in 0..3 and b in 0..23. text is read only
  // for cell edits.
  uint8_t kind;
  int a, b;
  std::string text;
};
struct ModalPlan {
  std::vector<ModalStep> steps;
  bool accept;  // end by the default button; otherwise leave it (closed by the title bar)
};

template <class F>
void Walk(ui::Component& c, F&& f) {
  // Pre-order depth-first walk: a parent is visited before its children, so the order follows the
  // component lists.
  f(c);
  for (const auto& child : c.Components()) Walk(*child, f);
}

// Components of the live windows (or of one) that pass the test, in a
// stable order.
template <class Pred>
std::vector<ui::Component*> Collect(Pred&& pred, ui::Form* only = nullptr) {
  std::vector<ui::Component*> out;
  // With a form given, only that form's tree is searched; otherwise every live form from the
  // screen is.
  const std::vector<ui::Form*> forms = only != nullptr ? std::vector<ui::Form*>{only} : ui::Screen::Forms();
  for (ui::Form* f : forms)
    Walk(*f, [&](ui::Component& c) {
      if (pred(c)) out.push_back(&c);
    });
  return out;
}

template <class T>
bool Is(ui::Component& c) {
  return dynamic_cast<T*>(&c) != nullptr;
}

bool Clickable(ui::Component& c) {
  // Must name exactly the types ClickComponent handles; an extra type here would be picked and
  // then ignored by the click.
  return Is<ui::Button>(c) || Is<ui::SpeedButton>(c) || Is<ui::CheckBox>(c) || Is<ui::MenuItem>(c);
}

void ClickComponent(ui::Component& c) {
  if (auto* b = dynamic_cast<ui::Button*>(&c)) b->Click();
  else if (auto* s = dynamic_cast<ui::SpeedButton*>(&c)) s->Click();
  else if (auto* k = dynamic_cast<ui::CheckBox*>(&c)) k->Click();
  else if (auto* m = dynamic_cast<ui::MenuItem*>(&c)) m->Click();
}

template <class T>
T* Pick(const std::vector<ui::Component*>& list, unsigned index) {
  // Any index works because it is taken modulo the size; an empty list gives nullptr, and so does
  // an element that is not a T.
  return list.empty() ? nullptr : dynamic_cast<T*>(list[index % list.size()]);
}

class Driver : public ui::headless::DialogDriver {
 public:
  // Queued by kAnswer steps and taken first-in first-out by Message.
  std::deque<int> answers;
  // Queued by kModal steps; each modal form that opens takes the next plan.
  std::deque<ModalPlan> plans;

  void RunModal(ui::Form& form) override {
    // No plan queued: the dialog is accepted as if by its default button.
    if (plans.empty()) {
      ui::headless::AcceptModal(form);
      return;
    }
    const ModalPlan plan = std::move(plans.front());
    plans.pop_front();
    for (const ModalStep& s : plan.steps) {
      Play(form, s);
      // Stops once a step, such as a click on a closing button, has set a modal result.
      if (form.GetModalResult() != ui::mrNone) return;
    }
    // Without accept the form is left as it is, which stands for closing it by the title bar.
    if (plan.accept) ui::headless::AcceptModal(form);
  }

  int Message(const ui::MessageRequest& r) override {
    // No answer queued: the first offered button, or mrOk when the request offers none.
    if (answers.empty()) return r.Buttons.empty() ? ui::mrOk : r.Buttons.front();
    const int a = answers.front();
    answers.pop_front();
    return a;
  }

 private:
  static void Play(ui::Form& form, const ModalStep& s) {
    // The dialog's first value-list editor; cases 0 to 3 do nothing when the dialog has none.
    auto* grid = Pick<ui::ValueListEditor>(Collect(Is<ui::ValueListEditor>, &form), 0);
    switch (s.kind % 5) {
      case 0:
        if (grid != nullptr) grid->Select(s.a, s.b);
        break;
      case 1:
        if (grid != nullptr) grid->EditCell(s.text);
        break;
      case 2:
        if (grid != nullptr) grid->AddRowByUser();
        break;
      case 3:
        if (grid != nullptr) grid->DeleteRowByUser();
        break;
      default:
        // Case 4 clicks the a-th clickable component of the dialog, counted modulo how many there
        // are.
        if (ui::Component* c = Pick<ui::Component>(Collect(Clickable, &form), static_cast<unsigned>(s.a)))
          ClickComponent(*c);
        break;
    }
  }
};

// ---- the process: one plug-in, one scratch host folder ----

const Target* g_target = nullptr;
// Resolved from the library in LLVMFuzzerInitialize; g_hostDir is set once there by mkdtemp.
decltype(&SHOWPARAM) g_showParam = nullptr;
std::string g_hostDir;
Driver g_driver;

void RemoveScratch() {
  std::error_code ec;
  // Registered with atexit; the empty check covers an exit before the folder was made.
  if (!g_hostDir.empty()) fs::remove_all(g_hostDir, ec);
}

void MakeLoadFolders() {
  std::error_code ec;
  // Errors go into ec, so folders that already exist cause no exception.
  for (const auto& f : g_target->loadFolders) fs::create_directories(g_hostDir + "/" + f, ec);
}

// The host folder as the library left it at load.
void FreshHostFolder() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(g_hostDir, ec)) {
    // Adds owner permissions first so entries made read-only by a Files step can still be removed.
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(e.path(), ec);
  }
  MakeLoadFolders();
}

// The host's side of one input. Its records are allocated once, exactly as
// large as the contract says, and zeroed for every input; the block stays
// at one address, as a kept block address needs.
class Session {
 public:
  Session(unsigned char* block, unsigned char* state) : block_(block), state_(state) {
    // block_ is g_block, allocated with exactly blockBytes, so the whole block is zeroed.
    std::memset(block_, 0, g_target->blockBytes);
    std::memset(state_, 0, sizeof(THostState));
  }

  void Call(TShowParamRecord& rec, bool nilState = false, bool nilBlock = false) {
    const int32_t r = g_showParam(nilState ? nullptr : state_, nilBlock ? nullptr : block_, 0, 0, &rec);
    // Every call with a control record must give -1; any other result aborts and names the action.
    if (r != -1) Fault("SHOWPARAM gave " + std::to_string(r) + " for action " + std::to_string(rec.Action));
  }
  void Call(int32_t action, bool nilState = false, bool nilBlock = false) {
    TShowParamRecord rec{};
    rec.Action = action;
    rec.Resolver = &Resolve;
    Call(rec, nilState, nilBlock);
  }

  // A window-less block whose sequence word is 0 sets the plug-in's last
  // sequence to 0, as right after load.
  void Prime() { Call(spDataCycle); }

  // Between two actions the message loop runs what is pending: posted
  // functions and the paints of what changed.
  void Play(Reader& in) {
    // At most 64 actions, fewer when the input ends first; AtEnd stops before the Reader's zero
    // padding is reached.
    for (int n = 0; n < kMaxActions && !in.AtEnd(); ++n) {
      Step(in);
      ui::headless::ProcessPending();
    }
  }

  void End() {
    // Recording is stopped before close, so files are complete when checkFiles reads them; after
    // spClose no form may remain.
    Call(spStopRecording);
    Call(spClose);
    if (!ui::Screen::Forms().empty()) Fault("a window outlived spClose: " + ui::Screen::Forms().front()->Name());
  }

 private:
  THostState& State() { return *reinterpret_cast<THostState*>(state_); }

  Region PickRegion(Reader& in) {
    const auto& r = g_target->regions;
    // One byte chooses the region, modulo the target's region count.
    return r[in.U8() % r.size()];
  }

  void Step(Reader& in) {
    switch (in.U8() % kOpCount) {
      case kOpen: {
        TShowParamRecord rec{};
        rec.Action = spOpen;
        // The byte is taken as signed, so Param ranges over -128 to 127.
        rec.Param = static_cast<int8_t>(in.U8());
        const uint8_t how = in.U8();
        // how % 3 follows the enum order Full, FirstOnly, Nil; Nil also gives the record no
        // resolver.
        g_resolverKind = static_cast<ResolverKind>(how % 3);
        rec.Resolver = g_resolverKind == ResolverKind::Nil ? nullptr : &Resolve;
        Call(rec);
        break;
      }
      case kClose: Call(spClose); break;
      // The low bit of one byte passes a nil block.
      case kCompute: Call(spCompute, false, in.U8() & 1); break;
      case kComputeAlt: Call(spComputeAlt, false, in.U8() & 1); break;
      case kStart: Call(spStartRecording); break;
      case kStop: Call(spStopRecording); break;
      case kCycle: Cycle(in); break;
      case kPacket: {
        TShowParamRecord rec{};
        rec.Action = spPacket;
        const uint8_t how = in.U8();
        // Bit 1 reads Flag from the input, otherwise it is 1; bit 0 passes a nil block.
        rec.Flag = how & 2 ? in.I32() : 1;
        rec.Value = in.I32();
        Call(rec, false, how & 1);
        break;
      }
      case kWrite: {
        const Region r = PickRegion(in);
        const size_t off = in.U16() % r.size;
        // off is below r.size and the length at most r.size - off, so the write stays inside the
        // region: a region of 792 bytes with U16 1000 gives off 208 and at most 584 bytes.
        const std::string bytes = in.Bytes(std::min<size_t>(in.U8(), r.size - off));
        std::memcpy(block_ + r.offset + off, bytes.data(), bytes.size());
        break;
      }
      case kFill: {
        const Region r = PickRegion(in);
        const uint32_t pattern = in.U32();
        // Byte i takes bits 8*(i%4) of the pattern, so 0x11223344 fills 44 33 22 11 repeatedly.
        for (size_t i = 0; i < r.size; ++i) block_[r.offset + i] = static_cast<unsigned char>(pattern >> (8 * (i % 4)));
        break;
      }
      case kShape: g_target->shape(in, block_); break;
      case kOtherAction: {
        // A fixed set of other action codes, including both int32 extremes.
        static constexpr int32_t kCodes[] = {7, 8, 10, -1, INT32_MIN, INT32_MAX, 0x100, 0x105};
        const int32_t code = kCodes[in.U8() % std::size(kCodes)];
        if (in.U8() & 1) {
          // No control record: 0, and nothing happens.
          if (g_showParam(state_, block_, 0, 0, nullptr) != 0) Fault("a nil control record did not give 0");
        } else {
          Call(code);
        }
        break;
      }
      case kTimer:
        // Fires one live timer chosen by a byte, without advancing time.
        if (auto* t = Pick<ui::Timer>(Collect(Is<ui::Timer>), in.U8())) t->Fire();
        break;
      case kTick: ui::headless::AdvanceTimers(in.U16() % kMaxTickMs); break;
      case kClick:
        if (ui::Component* c = Pick<ui::Component>(Collect(Clickable), in.U8())) ClickComponent(*c);
        break;
      case kPointer: Pointer(in); break;
      case kAnswer: {
        static constexpr int kAnswers[] = {ui::mrYes, ui::mrNo, ui::mrOk, ui::mrCancel, ui::mrNone, ui::mrAbort};
        // Includes mrNone and mrAbort, so message boxes can also get results they did not offer.
        g_driver.answers.push_back(kAnswers[in.U8() % std::size(kAnswers)]);
        break;
      }
      case kModal: g_driver.plans.push_back(ReadPlan(in)); break;
      case kFiles: Files(in); break;
      case kResize: {
        std::vector<ui::Form*> forms = ui::Screen::Forms();
        const uint8_t i = in.U8();
        const int w = in.U16() % 2048, h = in.U16() % 2048;
        // The form is chosen modulo the count; width and height run 0 to 2047.
        if (!forms.empty()) forms[i % forms.size()]->SetClientSize(w, h);
        break;
      }
      default: break;
    }
  }

  void Cycle(Reader& in) {
    const uint8_t how = in.U8();
    if (how & 1) {
      State().Depth = in.I32();
    } else {
      // A signed 16-bit step added in unsigned arithmetic, so overflow wraps: Depth INT32_MAX plus
      // 1 gives INT32_MIN.
      State().Depth = static_cast<int32_t>(static_cast<uint32_t>(State().Depth) +
                                           static_cast<uint32_t>(static_cast<int16_t>(in.U16())));
    }
    if (how & 2) State().AccumTime = in.I32();
    // Unless bit 2 is set, the sequence word rises by one so the block looks new; bit 2 resends
    // the same sequence, and targets with SIZE_MAX have no such word.
    if (g_target->sequenceWord != SIZE_MAX && !(how & 4))
      PutWord(block_, g_target->sequenceWord, GetWord(block_, g_target->sequenceWord) + 1);
    // Bits 3 and 4 pass a nil state and a nil block.
    Call(spDataCycle, how & 8, how & 16);
  }

  void Pointer(Reader& in) {
    const uint8_t i = in.U8();
    // Coordinates are signed; for a grid, % 16 of a negative value gives -15 to 0, so negative
    // cells reach Select.
    const int x = static_cast<int16_t>(in.U16()), y = static_cast<int16_t>(in.U16());
    const uint8_t b = in.U8();
    auto targets = Collect([](ui::Component& c) { return Is<ui::Chart>(c) || Is<ui::StringGrid>(c); });
    if (targets.empty()) return;
    ui::Component* c = targets[i % targets.size()];
    if (auto* chart = dynamic_cast<ui::Chart*>(c))
      chart->Click(x, y, static_cast<ui::MouseButton>(b % 3));
    else if (auto* grid = dynamic_cast<ui::StringGrid*>(c))
      grid->Select(x % 16, y % 16);
  }

  static ModalPlan ReadPlan(Reader& in) {
    ModalPlan plan;
    const uint8_t head = in.U8();
    plan.accept = head & 0x80;
    // Step count is (head & 0x7F) % 9: head 0x8A gives accept and one step.
    for (int i = 0; i < (head & 0x7F) % (kMaxModalSteps + 1); ++i) {
      // A braced list is evaluated left to right, so kind, a and b are read in that order.
      ModalStep s{in.U8(), in.U8() % 4, in.U8() % 24, {}};
      // Edit text is 0 to 32 bytes and read only for kind 1.
      if (s.kind % 5 == 1) s.text = SafeText(in.Bytes(in.U8() % (kMaxEdit + 1)), false);
      plan.steps.push_back(std::move(s));
    }
    return plan;
  }

  static void Files(Reader& in) {
    const uint8_t what = in.U8();
    const auto& kept = g_target->keptPaths;
    if (kept.empty()) return;
    // The first byte chooses what happens, the second which kept path.
    const std::string path = g_hostDir + "/" + kept[in.U8() % kept.size()];
    std::error_code ec;
    switch (what % 5) {
      case 0:  // the folder or file vanishes
        fs::remove_all(path, ec);
        break;
      case 1: {  // replaced by other contents
        const std::string bytes = SafeText(in.Bytes(in.U16() % (kMaxSettingsBytes + 1)), true);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        break;
      }
      case 2:  // read-only
        // Removes write permission for everyone; FreshHostFolder restores owner permissions before
        // removing.
        chmod(path.c_str(), 0444);
        break;
      case 3:  // a folder in its place
        fs::remove_all(path, ec);
        fs::create_directory(path, ec);
        break;
      default:  // back as after load
        // Recreates only the load folders; removed or altered files stay so.
        MakeLoadFolders();
        break;
    }
  }

  unsigned char* block_;
  unsigned char* state_;
};

// Allocated once in LLVMFuzzerInitialize, so the block keeps one address across all inputs.
std::unique_ptr<unsigned char[]> g_block;
std::unique_ptr<unsigned char[]> g_state;

}  // namespace

std::vector<FileInfo> FilesUnder(const std::string& hostDir, const std::string& sub) {
  std::vector<FileInfo> out;
  std::error_code ec;
  // An error, including a missing sub folder, ends the walk and leaves what was found so far.
  for (fs::recursive_directory_iterator it(hostDir + "/" + sub, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    // Reads the whole file into the string.
    out.push_back({it->path().string(), std::string(std::istreambuf_iterator<char>(in), {})});
  }
  return out;
}

namespace {

// libFuzzer reads its arguments after LLVMFuzzerInitialize, from the host's
// scratch folder: the paths among them are made absolute first, and crash
// reports go to the folder it was started in.
void AbsoluteArguments(int* argc, char*** argv) {
  // Static, so the pointers handed back stay valid after return.
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  const fs::path start = fs::current_path();
  bool prefixGiven = false;
  for (int i = 0; i < *argc; ++i) {
    std::string a = (*argv)[i];
    // Non-flag arguments such as corpus folders are made absolute against the start folder, as
    // LLVMFuzzerInitialize later changes into the scratch folder.
    if (i > 0 && !a.empty() && a[0] != '-') a = (start / a).string();
    for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      if (!a.starts_with(flag)) continue;
      prefixGiven = true;
      const std::string value = a.substr(flag.size());
      // A relative value becomes absolute; an absolute one is kept.
      if (!value.empty() && value[0] != '/') a = flag + (start / value).string();
    }
    args.push_back(a);
  }
  // Without a given prefix, crash files go to the start folder rather than the scratch folder,
  // which is removed at exit.
  if (!prefixGiven) args.push_back("-artifact_prefix=" + start.string() + "/");
  for (auto& a : args) pointers.push_back(a.data());
  // Null-terminated like a real argv.
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
}

}  // namespace

}  // namespace fuzzhost

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace fuzzhost;
  AbsoluteArguments(argc, argv);
  const Target& target = FuzzTarget();
  g_target = &target;
  // In memory where there is such a file system: every input makes and
  // removes files.
  std::string tmpl = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/plugfuzz.XXXXXX");
  // mkdtemp replaces the XXXXXX in place and creates the folder.
  if (mkdtemp(tmpl.data()) == nullptr) Fault("no scratch folder");
  g_hostDir = tmpl;
  std::atexit(RemoveScratch);
  // Relative file names typed into a dialog land in the scratch folder too.
  if (chdir(g_hostDir.c_str()) != 0) Fault("cannot enter the scratch folder");
  // Exports the scratch folder's path in PLUGIN_HOST_DIR, replacing any value already set.
  setenv("PLUGIN_HOST_DIR", g_hostDir.c_str(), 1);
  sys::Formats() = sys::FormatSettings{};
  // A fixed clock and default formats keep results independent of the machine's locale and time.
  sys::SetClock([] { return sys::DateTime{2026, 3, 5, 7, 8, 9}; });
  ui::headless::SetDialogDriver(&g_driver);
  g_block = std::make_unique<unsigned char[]>(target.blockBytes);
  g_state = std::make_unique<unsigned char[]>(sizeof(THostState));
  // Loaded once: a library that is unloaded would take its coverage
  // counters with it.
  void* lib = dlopen(target.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) Fault(std::string("cannot load the plug-in: ") + dlerror());
  g_showParam = reinterpret_cast<decltype(&SHOWPARAM)>(dlsym(lib, "SHOWPARAM"));
  if (g_showParam == nullptr) Fault("no SHOWPARAM");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzhost;
  // Each input starts from the load-time folder and empty dialog queues, so nothing queued by one
  // input reaches the next.
  FreshHostFolder();
  g_driver.answers.clear();
  g_driver.plans.clear();
  // RTLD_NOLOAD only returns a handle if the library is already loaded; its reset function is
  // called when exported, and dlclose drops the extra reference.
  if (void* calvor = dlopen("libCalvor.so", RTLD_NOW | RTLD_NOLOAD)) {
    // The stand-in keeps every command it was sent.
    if (auto reset = reinterpret_cast<void (*)()>(dlsym(calvor, "CalvorReset"))) reset();
    dlclose(calvor);
  }
  {
    // The Session's scope makes End run before the file check.
    Session session(g_block.get(), g_state.get());
    session.Prime();
    Reader in(data, size);
    session.Play(in);
    session.End();
  }
  // checkFiles is optional; a non-empty result aborts.
  if (g_target->checkFiles) {
    const std::string fault = g_target->checkFiles(g_hostDir);
    if (!fault.empty()) Fault(fault);
  }
  return 0;
}
