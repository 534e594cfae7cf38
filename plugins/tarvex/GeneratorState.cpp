#include "GeneratorState.h"

#include "sys/HostFolder.h"
#include "text/ini_file.h"
#include "uFMorvel.h"

OwnedWindow<TFormPim> FormPim;
int32_t LastBlockSequence = 0;
uint16_t F20 = 0;
uint16_t LastSentWord = 0;
std::array<unsigned char, 480> BlockCopy{};
void* KeptBlock = nullptr;
uint8_t PublishThreshold = 0;
// 7 so that a stream starting with record 0 counts no error before the first
// publication sets the same value.
uint8_t ExpectedIndex = 7;
uint8_t IndexErrors = 0;
uint8_t BlocksSinceTick = 0;
uint16_t HoursRaw = 0;
uint16_t GkSum = 0;
std::array<int32_t, 129> DisplaySums{};
bool DataReady = false;
bool RecordingOn = false;
sys::BinaryFile SaveFile;

std::string SettingsPath() { return sys::HostFolder() + "Tarvex.ini"; }

bool SaveCommandWord() {
  plat::IniFile ini(sys::NativePath(SettingsPath()));
  return ini.WriteInteger("work", "F20", F20);
}
