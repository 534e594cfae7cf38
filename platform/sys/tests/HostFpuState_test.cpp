// The host's floating-point control words around a plug-in's work: guards
// nest, and the host's turn inside them gives the host the words the
// outermost guard saved.
#include <gtest/gtest.h>

#include <cstdint>

#include "sys/FpuWords.h"
#include "sys/HostFpuState.h"

#if defined(__i386__) || defined(__x86_64__)

namespace {

using sys::FpuWords;

FpuWords Read() { return sys::ReadFpuWords(); }
void Load(FpuWords w) { sys::LoadFpuWords(w); }

// A host whose class library unmasks invalid operation, division by zero
// and overflow, for the test's time.
class HostWords : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Read();
    Load(kHost);
  }
  void TearDown() override { Load(saved_); }
  static constexpr FpuWords kHost = sys::kHostFpuWords;
  static constexpr FpuWords kMasked{0x133F, 0x1F80};

 private:
  FpuWords saved_;
};

TEST_F(HostWords, GuardsMaskAndGiveTheWordsBack) {
  {
    HostFpuState outer;
    EXPECT_EQ(Read(), kMasked);
    {
      HostFpuState inner;
      EXPECT_EQ(Read(), kMasked);
    }
    EXPECT_EQ(Read(), kMasked);
  }
  EXPECT_EQ(Read(), kHost);
}

TEST_F(HostWords, TheHostsTurnHasTheOutermostGuardsWords) {
  {
    HostFpuState showParam;
    {
      HostFpuState windowProcedure;
      {
        // A modal loop: the host's handlers it runs see the host's words;
        // a plug-in's handler masks again.
        const HostFpuState::HostTurn host;
        EXPECT_EQ(Read(), kHost);
        {
          HostFpuState handler;
          EXPECT_EQ(Read(), kMasked);
        }
        EXPECT_EQ(Read(), kHost);
      }
      EXPECT_EQ(Read(), kMasked);
    }
    EXPECT_EQ(Read(), kMasked);
  }
  EXPECT_EQ(Read(), kHost);
}

TEST_F(HostWords, TheHostsTurnOutsideAnyGuardChangesNothing) {
  const HostFpuState::HostTurn host;
  EXPECT_EQ(Read(), kHost);
}

TEST_F(HostWords, AGuardAfterTheOutermostEndedIsTheOutermostAgain) {
  { HostFpuState first; }
  Load({0x1B32, 0x1900});  // the host changed its rounding meanwhile
  HostFpuState second;
  const HostFpuState::HostTurn host;
  EXPECT_EQ(Read(), (FpuWords{0x1B32, 0x1900}));
}

}  // namespace

#endif
