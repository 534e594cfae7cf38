#include "Feeds.h"

#include <cstring>

namespace hostbench {

namespace {

void Put(std::array<unsigned char, 4120>& bytes, size_t offset, uint32_t v) { std::memcpy(&bytes[offset], &v, 4); }

}  // namespace

int Feeds::Step() {
  Fill();
  MorvelFrame();
  MorvelResults();
  TarvexBlock();
  OmbrixTime();
  OmbrixPacket();
  DorraValue();
  return 6;
}

void Feeds::Fill() {
  ++step_;
  FillMorvel();
  FillTarvex();
  FillOmbrix();
  FillDorra();
}

// Four packets of 35 words (channels 1-32, an aux word, the checksum of the
// low bytes), a new sequence word, one centimetre up: an interval closes
// every tenth step.
void Feeds::FillMorvel() {
  for (uint32_t p = 0; p < 4; ++p) {
    uint32_t* packet = &morvel_[35 * p];
    uint32_t sum = 0;
    for (uint32_t w = 0; w < 34; ++w) {
      packet[w] = (w * 7 + p * 3 + static_cast<uint32_t>(step_)) % 200;
      sum += packet[w] & 0xFF;
    }
    packet[34] = sum % 128;
  }
  morvel_[255] = static_cast<uint32_t>(step_);
  state_.Depth = 100000 - step_;
}

void Feeds::MorvelFrame() { p_.morvel.Call(spDataCycle, &state_, morvel_.data()); }
void Feeds::MorvelResults() { p_.morvel.Call(spCompute, nullptr, morvel_.data()); }

// Eight records of nine words (a header with its index in bits 12-14, the
// status in its low bits, eight gate words) and a new sequence word 127.
void Feeds::FillTarvex() {
  for (uint32_t k = 0; k < 8; ++k) {
    uint32_t* record = &tarvex_[9 * k];
    record[0] = k << 12 | (0x60 + static_cast<uint32_t>(step_) % 0x40);
    for (uint32_t j = 1; j <= 8; ++j) record[j] = (25800 - 260 * (8 * k + j) + static_cast<uint32_t>(step_)) & 0xFFFF;
  }
  tarvex_[127] = static_cast<uint32_t>(step_);
}

void Feeds::TarvexBlock() { p_.tarvex.Call(spDataCycle, &state_, tarvex_.data()); }

// The accumulation time, then a tool packet (receipt, supply values, both
// curves, receive status) recorded with flag 1.
void Feeds::FillOmbrix() {
  state_.AccumTime = step_ % 81;
  const auto s = static_cast<uint32_t>(step_);
  Put(packet_, 0, s);
  Put(packet_, 8, 100 + s % 50);
  Put(packet_, 12, 12);
  Put(packet_, 2064, 20);
  for (uint32_t i = 0; i < 512; ++i) {
    Put(packet_, 16 + 4 * i, (100 + (i + s) % 100) & 0xFFFF);
    Put(packet_, 2068 + 4 * i, static_cast<uint32_t>(-50 - static_cast<int32_t>((i + s) % 60)) & 0xFFFF);
  }
  Put(packet_, 4116, 0);
}

void Feeds::OmbrixTime() { p_.ombrix.Call(spDataCycle, &state_); }
void Feeds::OmbrixPacket() { p_.ombrix.Call(spPacket, nullptr, packet_.data(), 0, 1, step_); }

// Type 2 (opened with Param 2) reads word 7 against word 0 over word 61.
void Feeds::FillDorra() {
  dorra_[0] = 1000;
  dorra_[7] = 970 + static_cast<uint32_t>(step_) % 30;
  dorra_[61] = 100;
}

void Feeds::DorraValue() { p_.dorra.Call(spCompute, nullptr, dorra_.data()); }

}  // namespace hostbench
