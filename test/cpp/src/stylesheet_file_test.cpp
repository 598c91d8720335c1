/*
 * Checks how a stylesheet's file name is derived from a source path, how compiled pieces are
 * joined, and how the text reaches the disk, with write_css_file reporting failures through the
 * log. A clock or a write function can be passed in, which lets the tests produce a negative time,
 * a full disk or an interrupted call on demand. The fixture drains the shared log and provides a
 * directory that is removed after each test. The write_all tests instead share two globals, a
 * script of results and the bytes accepted, and must set the script before each call.
 */
#include "src/stylesheet_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/logger.h"

namespace vantle {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Whether `text` is 1 to `max_length` characters from `alphabet`.
bool is_made_of(std::string_view text, std::string_view alphabet, size_t max_length) {
  // Empty text needs its own check, because find_first_not_of returns npos for it as well.
  return !text.empty() && text.size() <= max_length &&
         text.find_first_not_of(alphabet) == std::string_view::npos;
}

// Accepts 1 to 16 digits, the most a 64-bit value can need. The suffix is tested first, so the
// subtraction cannot wrap on a short name.
bool is_hex_css_name(std::string_view name) {
  return name.ends_with(".css") && is_made_of(name.substr(0, name.size() - 4), "0123456789abcdef", 16);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class StylesheetFileTest : public testing::Test {
 protected:
  void SetUp() override {
    take_log_entries();
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("stylesheet-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(StylesheetFileTest, NameIsTheHexHashOfThePathBytes) {
  // The digits equal terminated_text_hash("abc") in lower-case hex, so a change to that hash
  // renames the files.
  EXPECT_EQ(css_file_name("abc", false), "ef09e0f4895a251d.css");
  // Every spelling of a path is its own name: nothing is normalised.
  const std::string names[] = {css_file_name("src/A.tsx", false), css_file_name("src/a.tsx", false),
                               css_file_name("src\\a.tsx", false), css_file_name("./src/a.tsx", false)};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(is_hex_css_name(names[i])) << names[i];
    for (size_t j = i + 1; j < 4; ++j) EXPECT_NE(names[i], names[j]);
  }
  EXPECT_TRUE(take_log_entries().empty());
}

TEST_F(StylesheetFileTest, TimestampSuffixFromTheClock) {
  const struct {
    long long clock_ms;
    std::string_view name;
    bool warns;
  } cases[] = {
      {1766300000123, "ef09e0f4895a251d-1766300000123.css", false},
      {0, "ef09e0f4895a251d-0.css", false},
      {-5000, "ef09e0f4895a251d-0.css", true},
  };
  for (const auto& c : cases) {
    // A time before the epoch is raised to 0 and logs a warning, while a clock at exactly 0 gives
    // the same name without one.
    EXPECT_EQ(css_file_name("abc", true, [&] { return milliseconds(c.clock_ms); }), c.name);
    const auto logs = take_log_entries();
    // ASSERT, because logs[0] is read next and must exist.
    ASSERT_EQ(logs.size(), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_EQ(logs[0].message, "Failed to get duration since UNIX_EPOCH, using fallback timestamp");
      EXPECT_EQ(logs[0].level, "warn");
    }
  }
  const std::string now = css_file_name("abc", true);
  ASSERT_TRUE(now.starts_with("ef09e0f4895a251d-") && now.ends_with(".css")) << now;
  // The hash and its hyphen take 17 characters and `.css` takes 4, hence 21. The 13 digits left
  // are milliseconds; seconds would give 10.
  const std::string_view digits = std::string_view(now).substr(17, now.size() - 21);
  EXPECT_TRUE(digits.size() == 13 && is_made_of(digits, "0123456789", 13)) << now;
}

TEST(JoinCompiledCss, JoinsWithNewlinesAndNoFinalNewline) {
  // The newline goes between pieces, in addition to any that a piece ends with, so the first case
  // has a blank line. Two empty pieces still give one newline.
  EXPECT_EQ(join_compiled_css({".a{}\n", ".b{}\n"}), ".a{}\n\n.b{}\n");
  EXPECT_EQ(join_compiled_css({"", ""}), "\n");
  EXPECT_EQ(join_compiled_css({".a{}"}), ".a{}");
}

TEST_F(StylesheetFileTest, RewritesAnExistingFileToExactlyTheNewText) {
  const std::string dir = dir_.string();
  // The temporary stream closes at the end of this statement, so the 100 bytes are on file before
  // the first rewrite.
  std::ofstream(dir_ / "x.css") << std::string(100, 'z');
  // Shorter, then longer, then equal in length, then empty: no byte of an earlier content survives.
  for (const std::string& css :
       {std::string("abc"), std::string(150, 'y'), std::string(150, 'w'), std::string()}) {
    write_css_file(dir, "x.css", css);
    EXPECT_EQ(read_file(dir_ / "x.css"), css);
  }
  write_css_file(dir + "/", "x.css", "\n");  // a doubled separator names the same file
  EXPECT_EQ(read_file(dir_ / "x.css"), "\n");
  write_css_file(dir, "new.css", "a");
  EXPECT_EQ(read_file(dir_ / "new.css"), "a");
  EXPECT_TRUE(take_log_entries().empty());
}

TEST_F(StylesheetFileTest, RewritingWithNothingStillMarksTheFileChanged) {
  const fs::path file = dir_ / "x.css";
  // Creates an empty file and closes it at once. With parentheses the statement would declare a
  // variable called `file` instead.
  std::ofstream{file};
  // A full day back makes the change visible however coarse the file system's timestamps are.
  const auto long_ago = fs::last_write_time(file) - std::chrono::hours(24);
  fs::last_write_time(file, long_ago);
  // Old and new content are both empty, so no byte changes, yet a tool watching the modification
  // time must still notice the write.
  write_css_file(dir_.string(), "x.css", "");
  EXPECT_GT(fs::last_write_time(file), long_ago);
  EXPECT_EQ(fs::file_size(file), 0u);
}

// Accepts two bytes, then fails as a full disk does.
ssize_t write_two_then_fail(int fd, const void* data, size_t size) {
  // The file offset serves as the count of bytes accepted so far, so the function needs no state
  // of its own. This relies on writing from the start of the file.
  if (::lseek(fd, 0, SEEK_CUR) >= 2) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, std::min<size_t>(size, 2));
}

TEST_F(StylesheetFileTest, FailedRewriteLeavesOnlyWhatWasWritten) {
  std::ofstream(dir_ / "x.css") << std::string(100, 'z');
  // The first call takes "ab" and the second fails at offset 2. The file must then hold just those
  // two bytes, with none of the 100 old ones behind them.
  write_css_file(dir_.string(), "x.css", "abcdef", write_two_then_fail);
  EXPECT_EQ(read_file(dir_ / "x.css"), "ab");
  const auto logs = take_log_entries();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_TRUE(logs[0].message.starts_with("Failed to write CSS to file: " + (dir_ / "x.css").string() +
                                          ", reason: Os {\n    code: 28,\n    kind: StorageFull,\n"))
      << logs[0].message;
}

TEST_F(StylesheetFileTest, MissingDirectoryIsLoggedWithTheOsReason) {
  const std::string missing = (dir_ / "missing").string();
  write_css_file(missing, "x.css", "a");
  const auto logs = take_log_entries();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].level, "error");
  // This message names the directory alone, while a failed write names the full file path. Code 2
  // is ENOENT.
  EXPECT_EQ(logs[0].message, "Failed to create file in css_out_dir: " + missing +
                                 ", reason: Os {\n    code: 2,\n    kind: NotFound,\n"
                                 "    message: \"No such file or directory\",\n}");
}

TEST_F(StylesheetFileTest, NulByteInThePathIsRefusedNotCut) {
  // The explicit length is needed because a string built from the literal alone would stop at the
  // NUL. Cut at that byte, the path would name the test directory itself.
  const std::string dir = dir_.string() + std::string("\0", 1) + "x";
  write_css_file(dir, "x.css", "a");
  const auto logs = take_log_entries();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].message.find("reason: Error {\n    kind: InvalidInput,\n"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(StylesheetFileTest, FailedWriteIsLoggedWithTheFullPath) {
  // On Linux this device opens normally and fails each write with ENOSPC, which exercises the real
  // write call.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  write_css_file("/dev", "full", "a");
  const auto logs = take_log_entries();
  ASSERT_EQ(logs.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(logs[0].message.rfind("Failed to write CSS to file: /dev/full, reason: Os {\n    code: 28,\n"
                                  "    kind: StorageFull,\n",
                                  0),
            0u);
}

// Scripted results of the write call, one per attempt.
std::vector<ssize_t> scripted_results;
// Collects the accepted bytes in order across calls; a test clears it before comparing.
std::string written;

// Uses up one script entry per call: a negative entry is an errno to fail with, any other is the
// most bytes to accept. The script must not be empty, since front() would then be undefined.
ssize_t scripted_write(int, const void* data, size_t size) {
  const ssize_t result = scripted_results.front();
  scripted_results.erase(scripted_results.begin());
  if (result < 0) {
    errno = static_cast<int>(-result);
    return -1;
  }
  const size_t accepted = std::min(size, static_cast<size_t>(result));
  written.append(static_cast<const char*>(data), accepted);
  return static_cast<ssize_t>(accepted);
}

TEST(WriteAll, RetriesInterruptedAndPartialWrites) {
  // Accepts "ab", is interrupted, accepts "cde", is interrupted again, then takes the remaining
  // five bytes, as 100 is capped at what is left. A loop that lost its place would repeat or skip
  // letters.
  scripted_results = {2, -EINTR, 3, -EINTR, 100};
  written.clear();
  EXPECT_FALSE(write_all(0, "abcdefghij", scripted_write).has_value());
  EXPECT_EQ(written, "abcdefghij");
}

TEST(WriteAll, ZeroByteWriteAndOtherFailuresEndTheLoop) {
  // After "abcd" the call accepts nothing without failing. Retrying could go on forever, so this
  // counts as an error.
  scripted_results = {4, 0};
  written.clear();
  const auto zero = write_all(0, "abcdefghij", scripted_write);
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(describe_io_error(*zero),
            "Error {\n    kind: WriteZero,\n    message: \"failed to write whole buffer\",\n}");
  EXPECT_EQ(written, "abcd");

  scripted_results = {-EACCES};
  const auto denied = write_all(0, "x", scripted_write);
  ASSERT_TRUE(denied.has_value());
  EXPECT_EQ(denied->kind, "PermissionDenied");
  // The single entry is used up, so the call was made once; EACCES is not retried as EINTR is.
  EXPECT_TRUE(scripted_results.empty());
}

TEST(WriteAll, EmptyTextMakesNoWrite) {
  // With no entry to hand out, the script allows no call at all.
  scripted_results = {};
  EXPECT_FALSE(write_all(0, "", scripted_write).has_value());
}

}  // namespace
}  // namespace vantle
