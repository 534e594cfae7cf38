// Runs the built Tessor program in a folder of its own with a prepared ini
// file and scripted standard input, then reads what it printed and what it
// left in the registry (the real one on Windows, through the registry's own
// interface).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "registry/registry.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

// This must equal the key the program writes to, or Locales would read a different place.
constexpr char kLocales[] = "\\Software\\Borland\\Locales";
const std::string kPause = "Press enter key to continue...\n";
const std::string kNotDone = "Language localization is not done.\n" + kPause;

// The output is built the same way the program builds it. "---> " has no line end of its own; the
// "\n" after it comes from the program's empty line after the answer.
std::string Menu(const std::vector<std::string>& sections) {
  std::string text = "Enter number of required language for localization from following list:\n";
  for (std::size_t n = 0; n < 10 && n < sections.size(); ++n) {
    text += std::to_string(n) + " - " + sections[n] + "\n";
  }
  // The empty line after the answer is part of reading it.
  return text + "E - escape\n---> \n";
}

std::string Done(const std::string& language) {
  return language + " language localization is done successfully.\n" + kPause;
}

// For example, Sections(2) gives "[Lang0]\r\nmod0.dll=L0\r\n[Lang1]\r\nmod1.dll=L1\r\n", with CRLF
// line ends.
std::string Sections(int count) {
  std::string ini;
  for (int i = 0; i < count; ++i) {
    ini += "[Lang" + std::to_string(i) + "]\r\nmod" + std::to_string(i) + ".dll=L" +
           std::to_string(i) + "\r\n";
  }
  return ini;
}

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("Lang" + std::to_string(i));
  return names;
}

class TessorTest : public ::testing::Test {
 protected:
  // SetUp makes the first folder, and looping tests call Fresh again for each case. TearDown then
  // removes every folder made.
  void SetUp() override { Fresh(); }
  void TearDown() override {
    for (const fs::path& d : folders_) fs::remove_all(d);
  }

  // A new folder with the program and a registry of its own (on Windows
  // the real registry, whose values this folder's names tell apart).
  void Fresh() {
    // The counter keeps names distinct when two calls read the same clock value.
    static int count = 0;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("tessor_test_" + std::to_string(stamp) + "_" + std::to_string(++count));
    ASSERT_TRUE(fs::create_directory(dir_));
    // The folder is made canonical only after it exists. The program names registry values by its
    // own resolved path, so Folder() must match that path.
    dir_ = test::CanonicalFolder(dir_);
    folders_.push_back(dir_);
    // The store has to be set before any run or registry read in this folder.
    test::UseRegistryStore(dir_ / "registry.txt");
    Install("Tessor");
  }

  // The folder as the program sees it: with its separator at the end.
  std::string Folder() const { return test::Utf8Of(dir_) + test::kSeparator; }

  void Install(const std::string& name) {
    program_ = dir_ / name;
    // TESSOR_PROGRAM comes from the build. Overwriting lets Install put a second program into the
    // same folder.
    fs::copy_file(TESSOR_PROGRAM, program_, fs::copy_options::overwrite_existing);
  }

  void PutIni(const std::string& bytes, const std::string& name = "Tessor.ini") {
    // Binary mode keeps the CRLF and other bytes exactly as given.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // The dialogue on every path ends with exit code 0 and nothing on
  // standard error (a sanitizer report would show up there).
  test::Outcome Start(const std::string& input, const std::vector<std::string>& args = {}) {
    test::Outcome run = test::RunProgram(program_, args, input, dir_);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    return run;
  }

  // The locale values of programs in this test's folder; nullopt when the
  // key does not exist.
  std::optional<Values> Locales() const {
    plat::Registry reg;
    // The key is opened without creating it, so a missing key gives nullopt rather than creating
    // the key.
    if (!reg.OpenKey(plat::RegistryRoot::CurrentUser, kLocales, false)) return std::nullopt;
    Values values;
    for (const std::string& name : reg.ValueNames()) {
      std::string data;
      // Only names that start with this folder are kept, so values from other folders under the
      // same key stay out of the result.
      if (name.rfind(Folder(), 0) == 0 && reg.ReadString(name, data)) values[name] = data;
    }
    return values;
  }
  bool NothingWritten() const {
    const auto values = Locales();
    return !values || values->empty();
  }

  fs::path dir_;
  fs::path program_;
  std::vector<fs::path> folders_;
};

TEST_F(TessorTest, MenuChoiceRegistersThatSection) {
  struct Case {
    const char* name;
    int sections;
    std::string input;
    int chosen;
  };
  // The case "beyond the listed ten" shows the range check counts all sections. Leading zeros of
  // any length still give a small value.
  const Case cases[] = {
      {"three sections, answer 1", 3, "1\n\n", 1},
      {"fifteen sections, answer 12 beyond the listed ten", 15, "12\n\n", 12},
      {"empty answer lines are skipped", 3, "\n\n   \n\t2\n\n", 2},
      {"rest of the answer line dropped", 3, "0 and more words\n\n", 0},
      {"explicit plus sign", 3, "+1\n\n", 1},
      {"a small value in nineteen digits", 3, "0000000000000000001\n\n", 1},
      {"a small value in sixty digits", 3, std::string(59, '0') + "2\n\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PutIni(Sections(c.sections));
    const test::Outcome run = Start(c.input);
    const std::string lang = "Lang" + std::to_string(c.chosen);
    EXPECT_EQ(run.out, Menu(Names(c.sections)) + Done(lang));
    const std::string key = "mod" + std::to_string(c.chosen) + ".dll";
    // Exactly one value is expected: the chosen section's key under this folder.
    EXPECT_EQ(Locales(), (Values{{Folder() + key, "L" + std::to_string(c.chosen)}}));
  }
}

TEST_F(TessorTest, RefusedAnswerWritesNothing) {
  struct Case {
    const char* name;
    int sections;
    std::string input;
  };
  // The largest integer is read as a number but is not below the section count. One more digit's
  // worth overflows and is no number, as is "1x". "\n\n" reaches the end of input with no word at
  // all.
  const Case cases[] = {
      {"E as offered", 3, "E\n\n"},
      {"lower-case letter", 3, "x\n\n"},
      {"negative number", 3, "-1\n\n"},
      {"number of sections", 15, "15\n\n"},
      {"digits with a tail", 3, "1x\n\n"},
      {"huge number", 3, "99999999999999999999999\n\n"},
      {"one past the largest integer", 3, "9223372036854775808\n\n"},
      {"the largest integer", 3, "9223372036854775807\n\n"},
      {"no answer before the input ends", 3, "\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One folder serves every case here, because a refused answer writes nothing; PutIni
    // overwrites the previous ini.
    PutIni(Sections(c.sections));
    const test::Outcome run = Start(c.input);
    EXPECT_EQ(run.out, Menu(Names(c.sections)) + kNotDone);
    EXPECT_TRUE(NothingWritten());
  }
}

TEST_F(TessorTest, ArgumentNamesTheSectionInAnyLetterCase) {
  PutIni("[English]\r\nmod.dll=ENU\r\n[Russian]\r\nmod.dll=RUS\r\nTool.exe=RUS\r\n");
  // The answer is "russian", not the file's "Russian", because language keeps the argument once it
  // matches. The third argument is never read.
  const test::Outcome run = Start("", {"russian", "ignored"});
  EXPECT_EQ(run.out, Done("russian"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "mod.dll", "RUS"}, {Folder() + "Tool.exe", "RUS"}}));
}

TEST_F(TessorTest, UnknownArgumentIsReportedOnceThenTheMenuDecides) {
  PutIni(Sections(3));
  const std::string notFound = "German language section is not found in file 'Tessor.ini'.\n" + kPause;

  // The first "\n" is taken by the pause after the not-found line; the menu then reads the next
  // line.
  test::Outcome run = Start("\nE\n\n", {"German"});
  EXPECT_EQ(run.out, notFound + Menu(Names(3)) + kNotDone);
  EXPECT_TRUE(NothingWritten());

  run = Start("\n2\n\n", {"German"});
  EXPECT_EQ(run.out, notFound + Menu(Names(3)) + Done("Lang2"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "mod2.dll", "L2"}}));
}

TEST_F(TessorTest, ValuesAreStoredWithoutSurroundingBlanks) {
  // The expected values show blanks stripped around key names and values, quotes dropped, and 0x01
  // trimmed. The commented-out d.dll line writes nothing, while an empty e.dll still gets an empty
  // value.
  PutIni(
      "[Russian]\r\n"
      "a.dll =   RUS   \r\n"
      "b.dll=\t RUS\t\r\n"
      "c.dll=\"  RUS \x01\"\r\n"
      "; d.dll=ENU\r\n"
      "e.dll=\r\n"
      "[English]\r\n"
      "a.dll=ENU\r\n");
  const test::Outcome run = Start("", {"Russian"});
  EXPECT_EQ(run.out, Done("Russian"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "a.dll", "RUS"},
                               {Folder() + "b.dll", "RUS"},
                               {Folder() + "c.dll", "RUS"},
                               {Folder() + "e.dll", ""}}));
}

TEST_F(TessorTest, SectionWithoutKeysCreatesTheKeyOnly) {
  // The key gets created but holds no values, so Locales gives an empty map rather than nullopt.
  PutIni("[Russian]\r\n; nothing yet\r\n[English]\r\na.dll=ENU\r\n");
  const test::Outcome run = Start("", {"Russian"});
  EXPECT_EQ(run.out, Done("Russian"));
  EXPECT_EQ(Locales(), Values{});
}

TEST_F(TessorTest, ExistingValuesAreReplacedAndOthersKept) {
  PutIni("[Russian]\r\na.dll=RUS\r\n");
  {
    plat::Registry reg;
    ASSERT_TRUE(reg.OpenKey(plat::RegistryRoot::CurrentUser, kLocales, true));
    ASSERT_TRUE(reg.WriteString(Folder() + "A.DLL", "ENU"));
    ASSERT_TRUE(reg.WriteString(Folder() + "other.dll", "DEU"));
  }
  const test::Outcome run = Start("", {"Russian"});
  EXPECT_EQ(Locales(), (Values{{Folder() + "A.DLL", "RUS"}, {Folder() + "other.dll", "DEU"}}));
}

TEST_F(TessorTest, NoSectionsEndsBeforeAnyQuestion) {
  const std::string expected =
      "Language sections is not found in file 'Tessor.ini'.\n"
      "Cannot choice language localization.\n" +
      kPause;
  struct Case {
    const char* name;
    std::optional<std::string> ini;
  };
  // An argument and an answer are both supplied, yet the output has no menu and no success line,
  // so the section check comes first.
  const Case cases[] = {
      {"missing ini file", std::nullopt},
      {"keys outside any section", std::string("a.dll=RUS\r\n; [Russian]\r\n")},
      {"empty file", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The removal is needed because a file left by the previous case would otherwise remain.
    fs::remove(dir_ / "Tessor.ini");
    if (c.ini) PutIni(*c.ini);
    const test::Outcome run = Start("0\n", {"Russian"});
    EXPECT_EQ(run.out, expected);
    EXPECT_TRUE(NothingWritten());
  }
}

TEST_F(TessorTest, IniIsNamedAfterTheProgram) {
  struct Case {
    const char* program;
    const char* ini;
  };
  // A dotted name has its extension replaced, and a name without a dot gets ".ini" appended.
  const Case cases[] = {{"Tessor.exe", "Tessor.ini"}, {"Locales.bin", "Locales.ini"},
                        {"locale-setup", "locale-setup.ini"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Install(c.program);
    PutIni("[Russian]\r\nm.dll=RUS\r\n", c.ini);
    test::Outcome run = Start("", {"Russian"});
    EXPECT_EQ(run.out, Done("Russian"));
    fs::remove(dir_ / c.ini);
    // The second run has no file, so the message shows the ini name the program derived for
    // itself.
    run = Start("");
    EXPECT_EQ(run.out, std::string("Language sections is not found in file '") + c.ini +
                           "'.\nCannot choice language localization.\n" + kPause);
  }
}

TEST_F(TessorTest, CyrillicSectionsAndKeysFromTheAnsiFile) {
  // [Русский] with the key модуль.dll=РУС, in code page 1251.
  PutIni("[\xD0\xF3\xF1\xF1\xEA\xE8\xE9]\r\n\xEC\xEE\xE4\xF3\xEB\xFC.dll=\xD0\xD3\xD1\r\n"
         "[English]\r\nm.dll=ENU\r\n");
  // The argument is written in other letter case than the section name and still matches; the
  // success line echoes the argument.
  test::Outcome run = Start("", {"РУССКИЙ"});
  EXPECT_EQ(run.out, Done("РУССКИЙ"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "модуль.dll", "РУС"}}));

  // 7 is out of range for two sections, and the menu shows both names as read from the file.
  run = Start("7\n\n");
  EXPECT_EQ(run.out, Menu({"Русский", "English"}) + kNotDone);
}

TEST_F(TessorTest, RegistryThatCannotBeOpenedEndsSilently) {
  if (!test::CanSpoilRegistry()) GTEST_SKIP() << "the real registry cannot be made unusable from a test";
  PutIni("[Russian]\r\na.dll=RUS\r\n");
  // A plain file named "plain" now stands where the store expects a folder, so opening the key
  // fails and the program must print nothing.
  std::ofstream(dir_ / "plain") << "x";
  test::UseRegistryStore(dir_ / "plain" / "registry.txt");
  const test::Outcome run = Start("\n", {"Russian"});
  EXPECT_EQ(run.out, "");
}

}  // namespace
