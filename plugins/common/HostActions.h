#pragma once
// When each of the host's actions is carried out: the one place that says
// it, for every plug-in.
//
// A host's call has done what it changes of the recording before it
// returns, whatever dialog of the plug-in is up and whichever thread calls:
// a stop is a stop. What makes, shows or frees a window cannot always run
// then (the call may come from a worker, or from inside the plug-in's own
// message loop, where freeing a window would pull it from under its
// handler), so an action comes in two steps:
//  - now, inside the call, on the caller's thread: what changes the
//    recording or what the data calls take. Each such step takes the
//    plug-in's lock itself and never waits for the user-interface thread;
//  - window, on the user-interface thread in the host's order, once no
//    handler, modal run or message box of the plug-in is on its stack
//    (UiQueue::Run): what makes, shows or frees a window, a header dialog
//    among them, and what the window sets up for itself.
// Data actions have the first step only.
#include <atomic>
#include <cstdint>

#include "ShowParam.h"
#include "UiQueue.h"

// One host call, as SHOWPARAM got it.
struct ActionCall {
  void* HostState;
  void* DataBlock;
  int32_t Spare4;
  const TShowParamRecord& Rec;
};

class HostActions {
 public:
  // Where a window step's action stands in the host's order: what the host
  // asked for after it, by the time the step runs. Checked under the
  // plug-in's lock where the step sets what a now step of a later action
  // undoes (data intake, the data file).
  class Mark {
   public:
    // A close came after it.
    bool ClosedSince() const { return actions_->closes_ != closes_; }
    // A stop, another start or a close that ended the recording came after
    // it.
    bool RecordingEndedSince() const { return actions_->recordingEnds_ != recordingEnds_; }

   private:
    friend class HostActions;
    explicit Mark(const HostActions& a) : actions_(&a), closes_(a.closes_), recordingEnds_(a.recordingEnds_) {}
    const HostActions* actions_;
    unsigned closes_, recordingEnds_;
  };

  explicit HostActions(UiQueue& ui) : ui_(ui) {}
  virtual ~HostActions() = default;
  HostActions(const HostActions&) = delete;
  HostActions& operator=(const HostActions&) = delete;

  // SHOWPARAM's work for one action code, the control record being there.
  void Answer(uint32_t action, const ActionCall& call) {
    switch (action) {
      case spOpen:
        ui_.CatchUp();
        open_ = true;
        Opening(call.Rec);
        ui_.Run([this, rec = call.Rec, mark = Mark(*this)] { Open(rec, mark); });
        return;
      // What ends the recording is done before anything waiting runs: a
      // start's window step that the end overtook then finds it ended.
      case spClose:
        ++closes_;
        if (open_.exchange(false) && CloseEndsRecording()) ++recordingEnds_;
        Closing();
        ui_.Run([this] { Close(); });
        return;
      case spStartRecording:
        if (!Records()) return;
        ++recordingEnds_;  // the one in progress: one recording at a time
        Starting();
        ui_.Run([this, mark = Mark(*this)] {
          // Ended before its dialog came up: no dialog, no file.
          if (!mark.RecordingEndedSince()) Start(mark);
        });
        return;
      case spStopRecording:
        if (!Records()) return;
        ++recordingEnds_;
        Stopping();
        return;
      default:
        if (!TakesData(action)) return;
        ui_.CatchUp();
        Data(action, call);
        return;
    }
  }

 protected:
  // What the plug-in does at all.
  virtual bool Records() const { return false; }
  // The close of an open window ends the recording.
  virtual bool CloseEndsRecording() const { return false; }
  virtual bool TakesData(uint32_t /*action*/) const { return false; }

  // Now steps. Each takes the plug-in's lock itself. A step that ends the
  // recording is counted before it runs: a start's window step that checks
  // its mark under that lock either sees the end, or has made its file
  // before the step closes it.
  // spOpen: what the data calls take from now on.
  virtual void Opening(const TShowParamRecord& /*rec*/) {}
  // spClose: the data calls take nothing more, and the recording ends where
  // CloseEndsRecording says so and the window was open.
  virtual void Closing() {}
  // spStartRecording, ahead of its dialog: the recording in progress ends.
  virtual void Starting() {}
  // spStopRecording: the data file is finished and closed.
  virtual void Stopping() {}
  // The data actions that TakesData names.
  virtual void Data(uint32_t /*action*/, const ActionCall& /*call*/) {}

  // Window steps.
  virtual void Open(const TShowParamRecord& /*rec*/, const Mark& /*mark*/) {}
  virtual void Close() {}
  // The header dialog and the data file; not run for a start that a stop,
  // a close that ended the recording or another start overtook. A
  // recording the host ends while the dialog is up is made all the same
  // and finished at once, as the host's order has it: nothing is recorded
  // into it.
  virtual void Start(const Mark& /*mark*/) {}

 private:
  UiQueue& ui_;
  std::atomic<bool> open_{false};  // as the host's actions left it
  std::atomic<unsigned> closes_{0}, recordingEnds_{0};
};
