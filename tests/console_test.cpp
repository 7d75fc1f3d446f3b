/*
 * Checks the console library: reading and writing text files, large memory pages, the screen with
 * its queued keys, and the printable form of control characters. The file tests write raw bytes
 * with WriteFile and look at raw bytes with ReadFile, so line ends and Ctrl-Z marks are compared
 * exactly. The screen tests write or type something and then read back rows and the cursor, both
 * counted from 1. The text conversions are tested without the fixture, since they only turn one
 * string into another.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console/shown_text.h"
#include "support.h"

using namespace testing_support;

namespace {

class ConsoleTest : public PoolTest {};

// Reads a whole file line by line, cutting each line to maxLength. The end has to be asked for
// before each read, because a read past it gives an empty line and not a failure. The open is
// checked with EXPECT_TRUE since the ASSERT macros cannot be used in a function that returns a
// value.
std::vector<std::string> ReadAllLines(const std::string& name, std::size_t maxLength) {
  console::TextReader reader;
  int error = 0;
  EXPECT_TRUE(console::OpenTextFile(reader, name, error));
  std::vector<std::string> lines;
  while (!console::AtEndOfText(reader))
    lines.emplace_back(console::ReadTextLine(reader, maxLength));
  console::CloseTextFile(reader);
  return lines;
}

TEST_F(ConsoleTest, TextReaderLineRules) {
  // Lines are read with a limit of 5, so "abcdefgh" gives "abcde" and the rest is dropped up to
  // the line end. A CR is removed only right before an LF. The literals are split after \x1a
  // because the hex escape would otherwise take in the letters "cd", and the text with a NUL gives
  // its length, 6, because the literal would otherwise end at the NUL.
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"bare LF", "ab\ncd\n", {"ab", "cd"}},
      {"no line end at the end", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"cut to the field", "abcdefgh\r\nxy\r\n", {"abcde", "xy"}},
      {"CR inside a line stays", "a\rb\r\n", {"a\rb"}},
      {"Ctrl-Z ends the text",
       "ab\r\n\x1a"
       "cd\r\n",
       {"ab"}},
      {"Ctrl-Z inside a line",
       "ab\x1a"
       "cd\r\nef\r\n",
       {"ab"}},
      {"NUL and high bytes are characters", std::string("a\0b\xff\r\n", 6), {std::string("a\0b\xff", 4)}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    WriteFile("T.DAT", c.content);
    EXPECT_EQ(ReadAllLines("T.DAT", 5), c.lines) << c.what;
  }
}

TEST_F(ConsoleTest, ReadingAtTheEndGivesEmptyLines) {
  WriteFile("T.DAT", "only\r\n");
  console::TextReader reader;
  int error = 0;
  ASSERT_TRUE(console::OpenTextFile(reader, "T.DAT", error));
  EXPECT_EQ(console::ReadTextLine(reader, 255), "only");
  EXPECT_TRUE(console::AtEndOfText(reader));
  EXPECT_EQ(console::ReadTextLine(reader, 255), "");
  EXPECT_EQ(console::ReadTextLine(reader, 255), "");
  console::CloseTextFile(reader);
}

TEST_F(ConsoleTest, HugeLineIsSkippedWithoutBeingHeld) {
  // 5 MiB, far more than the 19 characters asked for.
  const std::size_t huge = std::size_t{5} << 20;
  WriteFile("T.DAT", std::string(huge, 'x') + "\r\nnext\r\n");
  console::TextReader reader;
  int error = 0;
  ASSERT_TRUE(console::OpenTextFile(reader, "T.DAT", error));
  EXPECT_EQ(console::ReadTextLine(reader, 19), std::string(19, 'x'));
  // The skipped part of the line must not pile up in the reader's spill buffer.
  EXPECT_LT(reader.spill.capacity(), std::size_t{1024});
  // Skipping went exactly to the line end, so the following line is whole.
  EXPECT_EQ(console::ReadTextLine(reader, 19), "next");
  console::CloseTextFile(reader);
}

TEST_F(ConsoleTest, LinesAcrossBlockBoundariesReadWhole) {
  // Lines of 7 characters plus CR LF do not divide the block size, so many straddle a boundary.
  std::string content;
  // 300000 lines of 9 bytes make 2.7 million bytes. The numbers run from 100 to 999 and start
  // again, which keeps them at three digits and makes a lost or repeated line show up as a wrong
  // number.
  const int count = 300000;
  for (int i = 0; i < count; ++i)
    content += "line" + std::to_string(100 + i % 900) + "\r\n";
  WriteFile("T.DAT", content);
  const auto lines = ReadAllLines("T.DAT", 255);
  // The size is asserted first because the loop indexes lines up to count.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(lines[i], "line" + std::to_string(100 + i % 900)) << i;
}

TEST_F(ConsoleTest, OnlyRegularFilesOpenForReading) {
  // Linux lets a directory be opened for reading and fails only when it is read, so the refusal
  // has to come from the open function itself.
  std::filesystem::create_directory("X.BKT");
  console::TextReader reader;
  int error = 0;
  EXPECT_FALSE(console::OpenTextFile(reader, "X.BKT", error));
  EXPECT_EQ(error, EISDIR);
  EXPECT_FALSE(console::OpenTextFile(reader, "MISSING.DAT", error));
  EXPECT_EQ(error, ENOENT);
}

TEST_F(ConsoleTest, APipeNeitherHangsTheCreateNorTakesAnAppend) {
  // Opening a pipe for writing normally waits until someone reads from it. Without a reader, a
  // non-blocking open fails at once with ENXIO, the error expected from the create; the append
  // refuses the pipe with EINVAL.
  ASSERT_EQ(mkfifo("PIPE.DAT", 0600), 0);
  console::TextWriter writer;
  int error = 0;
  EXPECT_FALSE(console::CreateTextFile(writer, "PIPE.DAT", error));
  EXPECT_EQ(error, ENXIO);
  EXPECT_FALSE(console::AppendTextFile(writer, "PIPE.DAT", error));
  EXPECT_EQ(error, EINVAL);
}

TEST_F(ConsoleTest, WriterEndsLinesWithCrLf) {
  console::TextWriter writer;
  int error = 0;
  ASSERT_TRUE(console::CreateTextFile(writer, "OUT.TXT", error));
  // WriteText and WriteNumber leave the line open, so "n=" and -42 end up on one line until
  // WriteLineEnd closes it.
  console::WriteLine(writer, "first");
  console::WriteText(writer, "n=");
  console::WriteNumber(writer, -42);
  console::WriteLineEnd(writer);
  console::CloseTextFile(writer);
  EXPECT_EQ(ReadFile("OUT.TXT"), "first\r\nn=-42\r\n");
  // Unlike creating, appending needs an existing file and must not leave a new one behind when it
  // fails.
  EXPECT_FALSE(console::AppendTextFile(writer, "NONE.TXT", error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(FileExists("NONE.TXT"));
  ASSERT_TRUE(console::AppendTextFile(writer, "OUT.TXT", error));
  console::WriteLine(writer, "more");
  console::CloseTextFile(writer, true);
  EXPECT_EQ(ReadFile("OUT.TXT"), "first\r\nn=-42\r\nmore\r\n");
}

TEST_F(ConsoleTest, AppendingContinuesTheReadableText) {
  // What is appended must be readable afterwards. The reader stops at a Ctrl-Z, so marks at the
  // end are removed first, and a last line without its end gets a CR LF so that the new line does
  // not join it. "a\x1a" needs both steps.
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"lines ended", "a\r\n", "a\r\nmore\r\n"},
      {"empty file", "", "more\r\n"},
      {"last line without its end", "a\r\nb", "a\r\nb\r\nmore\r\n"},
      {"end-of-text marks at the end", "a\r\n\x1a\x1a", "a\r\nmore\r\n"},
      {"a mark right after a line", "a\x1a", "a\r\nmore\r\n"},
  };
  for (const auto& c : cases) {
    WriteFile("PICKS.DAT", c.before);
    console::TextWriter writer;
    int error = 0;
    ASSERT_TRUE(console::AppendTextFile(writer, "PICKS.DAT", error)) << c.what;
    console::WriteLine(writer, "more");
    console::CloseTextFile(writer);
    EXPECT_EQ(ReadFile("PICKS.DAT"), c.after) << c.what;
  }
}

// The flags that the system keeps for the memory at address, as /proc/self/smaps lists them.
std::string MemoryFlags(const void* address) {
  // The list has a header line such as "start-end ..." for each mapping, followed by its details,
  // among them VmFlags. Only a header yields two hex numbers to sscanf, so inside always tells
  // whether the details being read belong to address. The end of a range is exclusive.
  std::ifstream maps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    unsigned long start = 0;
    unsigned long end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) == 2)
      inside = start <= at && at < end;
    else if (inside && line.starts_with("VmFlags:"))
      return line + " ";
  }
  // No mapping holds the address; a search for a flag in this empty text fails.
  return "";
}

// A report's big tables are given back to the system as soon as they are released, touched or not, so that
// reports made one after another in a session hold no more memory than one of them; one that fills its
// piece asks for a large page, and one that does not asks for small ones, also where the system would
// otherwise back any memory with large pages.
TEST_F(ConsoleTest, ALargePageIsAlignedAndGoesBackToTheSystemWhenReleased) {
  const auto smallPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (const bool filled : {false, true}) {
    char* const page = static_cast<char*>(console::AllocateLargePage(filled));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page) % console::kLargePage, 0u);
    // hg marks memory advised to use huge pages and nh memory advised against them. The blanks
    // around the flag keep it from matching part of another word.
    EXPECT_NE(MemoryFlags(page).find(filled ? " hg " : " nh "), std::string::npos) << filled;
    // Writing to the whole piece makes the system back it with real memory before it is released.
    std::fill_n(page, console::kLargePage, 'x');
    console::ReleaseLargePage{}(page);
    // The first and the last small page are tested, so a release of only part of the piece is
    // noticed. mincore fails with ENOMEM for addresses that are not mapped and does not read the
    // memory itself; its start must be a multiple of the small page size, which both places are.
    for (const std::size_t at : {std::size_t{0}, console::kLargePage - smallPage}) {
      unsigned char resident = 0;
      EXPECT_EQ(mincore(page + at, smallPage, &resident), -1) << filled << " " << at;
      EXPECT_EQ(errno, ENOMEM);
    }
  }
}

TEST_F(ConsoleTest, ControlCharactersAreShownPrintably) {
  // A control character below 0x20 is shown as ^ and the character 0x40 higher, so 0x1b becomes ^[
  // and 0x07 becomes ^G. 0x7f becomes ^?, and 0x80 to 0x9f use ~ with the character 0x40 lower, so
  // 0x9b becomes ~[. The byte 0xe9 is a letter and stays.
  console::WriteText(
      "a\x1b[2Jb\x07\x7f\x9b"
      "c\xe9");
  EXPECT_EQ(console::ScreenLine(1), "a^[[2Jb^G^?~[c\xe9");
  // The 0x07 was shown and did not ring the bell.
  EXPECT_EQ(console::BellCount(), 0);
}

// The screen's rule serves the web page and the messages too: the same marks, in UTF-8.
TEST(ShownTextTest, ShowsTheBytesOfThePoolFilesAsTheScreenDoes) {
  // From 0xa0 upwards each byte is a Latin-1 character and takes two bytes in UTF-8: 0xe9 becomes
  // c3 a9. Below that the marks are plain ASCII.
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain", "plain"},
      {"tab\there", "tab^Ihere"},
      {"\x01\x1b\x7f", "^A^[^?"},
      {"\x80\x85\x9f", "~@~E~_"},
      {"Jos\xe9 \xa0\xff", "Jos\xc3\xa9 \xc2\xa0\xc3\xbf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(console::ScreenText(c.bytes), c.shown) << c.bytes;
}

// Pool text in a message: quoted as the screen shows it, cut after 80 characters as shown, never inside a
// control character's two.
TEST(ShownTextTest, QuotedTextIsShownAndCutAfterEightyCharacters) {
  // Exactly 80 characters stay whole, and one more brings the dots. With 79 characters and an
  // Escape, the mark ^[ would reach 81, so both of its characters are left out. The 50 MiB text
  // must give the same short result.
  const std::string eighty(console::kQuotedCharacters, '7');
  const struct {
    std::string bytes;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},
      {"\x1b[2J\x1b]0;title\x07\r\x85\xe9", "\"^[[2J^[]0;title^G^M~E\xc3\xa9\""},
      {eighty, "\"" + eighty + "\""},
      {eighty + "7", "\"" + eighty + "...\""},
      {eighty.substr(1) + "\x1b", "\"" + eighty.substr(1) + "...\""},
      {std::string(50 << 20, '1'), "\"" + std::string(console::kQuotedCharacters, '1') + "...\""},
  };
  // The failure message is cut as well, or the longest case would print 50 MiB.
  for (const auto& c : cases)
    EXPECT_EQ(console::QuotedText(c.bytes), c.quoted) << c.bytes.substr(0, console::kQuotedCharacters);
}

TEST_F(ConsoleTest, TextWrapsAtColumnEightyAndTheBottomRowScrolls) {
  console::WriteText(std::string(85, 'w'));
  EXPECT_EQ(console::ScreenLine(1), std::string(80, 'w'));
  EXPECT_EQ(console::ScreenLine(2), "wwwww");
  // Column first, then row. The line end in row 25 moves all rows up by one: "bottom" goes to row
  // 24, the five letters from row 2 to row 1, and the full first row is lost.
  console::GoToXY(1, 25);
  console::WriteText("bottom");
  console::LineEnd();
  EXPECT_EQ(console::ScreenLine(24), "bottom");
  EXPECT_EQ(console::ScreenLine(25), "");
  EXPECT_EQ(console::ScreenLine(1), "wwwww");
  EXPECT_EQ(console::CursorRow(), 25);
}

TEST_F(ConsoleTest, ClearToEndOfLineKeepsWhatIsLeftOfTheCursor) {
  console::WriteText("keep this part");
  // Column 5 is the blank after "keep". Clearing starts with the cursor's own cell and does not
  // move the cursor.
  console::GoToXY(5, 1);
  console::ClearToEndOfLine();
  EXPECT_EQ(console::ScreenLine(1), "keep");
  EXPECT_EQ(console::CursorColumn(), 5);
}

TEST_F(ConsoleTest, ReadLineEchoesEditsAndKeepsTheFirstCharacters) {
  // The backspace takes back the x. All seven remaining letters are echoed, and the limit of 5
  // cuts only the returned text.
  console::QueueKeys("abx\bcdefg\r\n");
  EXPECT_EQ(console::ReadLine(5), "abcde");
  EXPECT_EQ(console::ScreenLine(1), "abcdefg");
  EXPECT_EQ(console::CursorRow(), 2);
}

TEST_F(ConsoleTest, BackspaceStepsBackOverAWrappedEcho) {
  // The letters a to f fill columns 75 to 80 and g and h wrap to row 2. Five backspaces remove h
  // to d, so the third one has to cross back to row 1.
  console::GoToXY(75, 1);
  console::QueueKeys("abcdefgh\b\b\b\b\b\n");
  EXPECT_EQ(console::ReadLine(255), "abc");
  EXPECT_EQ(console::ScreenLine(1), std::string(74, ' ') + "abc");
  EXPECT_EQ(console::ScreenLine(2), "");
  EXPECT_EQ(console::CursorRow(), 2);
}

TEST_F(ConsoleTest, ControlKeysAreNotTypedIntoALine) {
  // Ctrl-Z, Escape and tab are neither returned nor echoed; typing goes on after them.
  console::QueueKeys("Lorin\x1a\x1b\t [151]\n");
  EXPECT_EQ(console::ReadLine(255), "Lorin [151]");
  EXPECT_EQ(console::ScreenLine(1), "Lorin [151]");
}

TEST_F(ConsoleTest, EndOfInputAtTheMenuReadsAsEscape) {
  console::QueueKeys("x");
  EXPECT_EQ(console::ReadKey(), 'x');
  // The queue is empty now, and the argument turns the end of input into an Escape key.
  EXPECT_EQ(console::ReadKey(console::OnEndOfInput::kEscape), console::kEscape);
}

TEST_F(ConsoleTest, EndOfInputOutsideTheMenuEndsTheProgram) {
  // EXPECT_EXIT makes the call in a child process, so the test program itself goes on, and looks
  // for the text on standard error.
  EXPECT_EXIT(console::ReadKey(), ::testing::ExitedWithCode(1), "input ended");
  EXPECT_EXIT(console::ReadLine(10), ::testing::ExitedWithCode(1), "input ended");
}

}  // namespace
