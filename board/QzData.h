// Board operations of the acquisition board. Each returns an int status
// (0 success); a block that is not mapped is never touched: the operation
// then returns a non-zero status and leaves its outputs alone, except that
// GetDataA and GetDataOSC still give their vectors their size, zero-filled.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "regs.h"

namespace Qz {

// Mapped blocks (the MC port, ptr_mc, lives in mc_port.h).
extern Block ptr;        // acquisition block
extern Block ptr_depth;  // depth block
extern Block ptr_osc;    // oscilloscope block
extern int fd, fd_depth, fd_osc;
extern uint32_t page_offset, page_offset_depth, page_offset_osc;

extern int32_t nbytes;       // data-B block size in bytes, read by Init
extern uint16_t cal_val[4];  // calibration values
extern std::atomic<int32_t> vg_mode;  // data-B read mode, set by the command thread

constexpr int DataASize = 8;
constexpr int DataOscSize = 2048;

// Hardware start-up: depth defaults, block mapping, block size, calibration,
// relay board detection, depth restore. 0, or the failing open_io result.
int Init();
// True once Init has restored the depth (so the depth may be saved).
bool DepthRestored();

// acquisition block
int LoadPrg(const uint8_t* data, int32_t size);
uint16_t gain2code(float volts);
int SetGain(int32_t num, float volts);
int SetPorog(int32_t num, float volts);
int SetParam(uint16_t prm);
int SendCommandB(int32_t req, int32_t val, int32_t index, const uint8_t* data, int32_t count);
int SetMode(int32_t mode);
int GetDataB(std::vector<uint16_t>& out, bool& is_new, int32_t& counter);
int GetDataA(std::vector<uint16_t>& out);

// supply and oscilloscope
int SetUI(double u, double i);
int GetUI(double& u, double& i);
int GetDataOSC(std::vector<uint16_t>& out);
int SetOscMode(int32_t ch, int32_t mks);

// depth
extern std::string depth_file_path;  // "/home/depth" unless --depth-file says otherwise
int GetDepth(int32_t& depth, bool& mm, int32_t& nabeg, bool& win, bool& win_err);
int SetDepthParams(double cm_in_sk, int32_t mm_win, int32_t cm_between_mm, bool reverse,
                   int32_t mode);
int SetDepthImm(bool on, double speed);
int SetDepth(int32_t depth, bool now);
void set_depth_counter(int32_t value, bool now);
void save_depth();
void restore_depth();

// relays
int SetRele(int32_t code);
int GetRele(int32_t& code);

}  // namespace Qz
