// Runs the built Tessor program in a folder of its own with a prepared ini
// file and scripted standard input, then reads what it printed and what it
// left in the registry store.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "file_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

constexpr char kLocales[] = "HKEY_CURRENT_USER\\Software\\Borland\\Locales";
const std::string kPause = "Press enter key to continue...\n";
const std::string kNotDone = "Language localization is not done.\n" + kPause;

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

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class TessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessor_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    store_ = dir_ / "registry.txt";
    Install("Tessor");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The folder as the program sees it: with its separator at the end.
  std::string Folder() const { return dir_.string() + "/"; }

  void Install(const std::string& name) {
    program_ = dir_ / name;
    fs::copy_file(TESSOR_PROGRAM, program_, fs::copy_options::overwrite_existing);
  }

  void PutIni(const std::string& bytes, const std::string& name = "Tessor.ini") {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  static std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  Outcome Start(const std::string& input, const std::vector<std::string>& args = {}) {
    std::ofstream(dir_ / "stdin.txt", std::ios::binary) << input;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string in = (dir_ / "stdin.txt").string();
    const std::string out = (dir_ / "stdout.txt").string();
    const std::string err = (dir_ / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> env;
    const std::string var = std::string(plat::regstore::kPathVariable) + "=";
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, var.c_str(), var.size()) != 0) env.emplace_back(*e);
    }
    env.push_back(var + store_.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string path = program_.string();
    std::vector<std::string> argStore{path};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    Outcome run;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(rc, 0) << std::strerror(rc);
    if (rc != 0) return run;
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(out);
    run.err = Slurp(err);
    // Every path of the dialogue ends with exit code 0 and nothing on
    // standard error (a sanitizer report would show up there).
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    return run;
  }

  // The locale values in the store; nullopt when the key does not exist.
  std::optional<Values> Locales() const {
    const auto store = plat::regstore::ParseStore(Slurp(store_));
    if (!store) return std::nullopt;
    for (const auto& key : store->keys) {
      if (key.path != kLocales) continue;
      Values values;
      for (const auto& v : key.values) values[v.name] = v.data;
      return values;
    }
    return std::nullopt;
  }

  fs::path dir_;
  fs::path program_;
  fs::path store_;
};

TEST_F(TessorTest, MenuChoiceRegistersThatSection) {
  struct Case {
    const char* name;
    int sections;
    std::string input;
    int chosen;
  };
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
    fs::remove(store_);
    PutIni(Sections(c.sections));
    const Outcome run = Start(c.input);
    const std::string lang = "Lang" + std::to_string(c.chosen);
    EXPECT_EQ(run.out, Menu(Names(c.sections)) + Done(lang));
    const std::string key = "mod" + std::to_string(c.chosen) + ".dll";
    EXPECT_EQ(Locales(), (Values{{Folder() + key, "L" + std::to_string(c.chosen)}}));
  }
}

TEST_F(TessorTest, RefusedAnswerWritesNothing) {
  struct Case {
    const char* name;
    int sections;
    std::string input;
  };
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
    PutIni(Sections(c.sections));
    const Outcome run = Start(c.input);
    EXPECT_EQ(run.out, Menu(Names(c.sections)) + kNotDone);
    EXPECT_FALSE(fs::exists(store_));
  }
}

TEST_F(TessorTest, ArgumentNamesTheSectionInAnyLetterCase) {
  PutIni("[English]\r\nmod.dll=ENU\r\n[Russian]\r\nmod.dll=RUS\r\nTool.exe=RUS\r\n");
  const Outcome run = Start("", {"russian", "ignored"});
  EXPECT_EQ(run.out, Done("russian"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "mod.dll", "RUS"}, {Folder() + "Tool.exe", "RUS"}}));
}

TEST_F(TessorTest, UnknownArgumentIsReportedOnceThenTheMenuDecides) {
  PutIni(Sections(3));
  const std::string notFound = "German language section is not found in file 'Tessor.ini'.\n" + kPause;

  Outcome run = Start("\n2\n\n", {"German"});
  EXPECT_EQ(run.out, notFound + Menu(Names(3)) + Done("Lang2"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "mod2.dll", "L2"}}));

  fs::remove(store_);
  run = Start("\nE\n\n", {"German"});
  EXPECT_EQ(run.out, notFound + Menu(Names(3)) + kNotDone);
  EXPECT_FALSE(fs::exists(store_));
}

TEST_F(TessorTest, ValuesAreStoredWithoutSurroundingBlanks) {
  PutIni(
      "[Russian]\r\n"
      "a.dll =   RUS   \r\n"
      "b.dll=\t RUS\t\r\n"
      "c.dll=\"  RUS \x01\"\r\n"
      "; d.dll=ENU\r\n"
      "e.dll=\r\n"
      "[English]\r\n"
      "a.dll=ENU\r\n");
  const Outcome run = Start("", {"Russian"});
  EXPECT_EQ(run.out, Done("Russian"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "a.dll", "RUS"},
                               {Folder() + "b.dll", "RUS"},
                               {Folder() + "c.dll", "RUS"},
                               {Folder() + "e.dll", ""}}));
}

TEST_F(TessorTest, SectionWithoutKeysCreatesTheKeyOnly) {
  PutIni("[Russian]\r\n; nothing yet\r\n[English]\r\na.dll=ENU\r\n");
  const Outcome run = Start("", {"Russian"});
  EXPECT_EQ(run.out, Done("Russian"));
  EXPECT_EQ(Locales(), Values{});
}

TEST_F(TessorTest, ExistingValuesAreReplacedAndOthersKept) {
  PutIni("[Russian]\r\na.dll=RUS\r\n");
  std::ofstream(store_) << "[HKEY_CURRENT_USER\\Software\\Borland\\Locales]\n"
                        << "\"" << Folder() << "A.DLL\"=\"ENU\"\n"
                        << "\"/elsewhere/a.dll\"=\"DEU\"\n";
  const Outcome run = Start("", {"Russian"});
  EXPECT_EQ(Locales(), (Values{{Folder() + "A.DLL", "RUS"}, {"/elsewhere/a.dll", "DEU"}}));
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
  const Case cases[] = {
      {"missing ini file", std::nullopt},
      {"keys outside any section", std::string("a.dll=RUS\r\n; [Russian]\r\n")},
      {"empty file", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "Tessor.ini");
    if (c.ini) PutIni(*c.ini);
    const Outcome run = Start("0\n", {"Russian"});
    EXPECT_EQ(run.out, expected);
    EXPECT_FALSE(fs::exists(store_));
  }
}

TEST_F(TessorTest, IniIsNamedAfterTheProgram) {
  struct Case {
    const char* program;
    const char* ini;
  };
  const Case cases[] = {{"Tessor.exe", "Tessor.ini"}, {"Locales.bin", "Locales.ini"},
                        {"locale-setup", "locale-setup.ini"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Install(c.program);
    PutIni("[Russian]\r\nm.dll=RUS\r\n", c.ini);
    Outcome run = Start("", {"Russian"});
    EXPECT_EQ(run.out, Done("Russian"));
    fs::remove(dir_ / c.ini);
    run = Start("");
    EXPECT_EQ(run.out, std::string("Language sections is not found in file '") + c.ini +
                           "'.\nCannot choice language localization.\n" + kPause);
  }
}

TEST_F(TessorTest, CyrillicSectionsAndKeysFromTheAnsiFile) {
  // [Русский] with the key модуль.dll=РУС, in code page 1251.
  PutIni("[\xD0\xF3\xF1\xF1\xEA\xE8\xE9]\r\n\xEC\xEE\xE4\xF3\xEB\xFC.dll=\xD0\xD3\xD1\r\n"
         "[English]\r\nm.dll=ENU\r\n");
  Outcome run = Start("", {"РУССКИЙ"});
  EXPECT_EQ(run.out, Done("РУССКИЙ"));
  EXPECT_EQ(Locales(), (Values{{Folder() + "модуль.dll", "РУС"}}));

  run = Start("7\n\n");
  EXPECT_EQ(run.out, Menu({"Русский", "English"}) + kNotDone);
}

TEST_F(TessorTest, RegistryThatCannotBeOpenedEndsSilently) {
  PutIni("[Russian]\r\na.dll=RUS\r\n");
  std::ofstream(dir_ / "plain") << "x";
  store_ = dir_ / "plain" / "registry.txt";
  const Outcome run = Start("\n", {"Russian"});
  EXPECT_EQ(run.out, "");
}

}  // namespace
