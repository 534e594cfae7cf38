#pragma once
// Unit Spectr_mod: the decay window of the induced-polarization tool and the module state
// the host's calls share with it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "OwnedWindow.h"
#include "sys/Files.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"

// The tool packet as it comes in the host's block (and as it is stored).
// Values are read through the accessors: the 16-bit fields sit in the low
// half of 32-bit slots whose high half is not interpreted.
struct TDecayPacket {
  static constexpr size_t Size = 4120;
  static constexpr int Points = 512;
  std::array<unsigned char, Size> Bytes{};

  uint32_t Receipt() const { return Word(0); }
  int16_t Current() const { return Low16(8); }
  int16_t Voltage1() const { return Low16(12); }
  int16_t Positive(int i) const { return Low16(16 + 4 * static_cast<size_t>(i)); }
  int16_t Voltage2() const { return Low16(2064); }
  int16_t Negative(int i) const { return Low16(2068 + 4 * static_cast<size_t>(i)); }
  uint32_t RxStatus() const { return Word(4116); }

 private:
  uint32_t Word(size_t off) const {
    return Bytes[off] | Bytes[off + 1] << 8 | Bytes[off + 2] << 16 | static_cast<uint32_t>(Bytes[off + 3]) << 24;
  }
  int16_t Low16(size_t off) const { return static_cast<int16_t>(Bytes[off] | Bytes[off + 1] << 8); }
};

class TSpectr_frm : public ui::Form {
 public:
  TSpectr_frm();
  ~TSpectr_frm() override { DestroyComponents(); }

  ui::Panel& Panel1;
  ui::Chart& Chart1;
  ui::LineSeries& Series1;
  ui::LineSeries& Series2;
  ui::Panel& Panel2;
  ui::Label& Label1;
  ui::SpeedButton& SpeedButton7;
  ui::SpeedButton& SpeedButton8;
  ui::SpeedButton& SpeedButton9;
  ui::Label& Label2;
  ui::ProgressBar& ProgressBar1;
  ui::Panel& Panel3;
  ui::Label& Label5;
  ui::Label& Label4;
  ui::Label& Label3;

  void FormCreate(ui::Component& Sender);
  void ShowPacket(const TDecayPacket& packet);
  void SetAccumTime(int32_t AccumTime);
  void Chart1MouseDown(ui::Component& Sender, ui::MouseButton Button, unsigned Shift, int X, int Y);
  void Chart1AfterDraw(ui::Component& Sender);
  void SpeedButton7Click(ui::Component& Sender);
  void SpeedButton8Click(ui::Component& Sender);
  void SpeedButton9Click(ui::Component& Sender);
};

// Module state, from the library's load to its unload.
extern OwnedWindow<TSpectr_frm> Spectr_frm;
extern int32_t ParamMode;
extern int32_t CursorChannel;
extern bool AutoscaleDone;
extern bool DataFileOpen;
extern sys::BinaryFile DataFile;
extern TDecayPacket PacketCopy;
extern std::array<unsigned char, 128> StateCopy;
