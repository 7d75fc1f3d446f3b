// The one layer that touches the terminal and the file system.
//
// The screen is always an 80x25 grid of cells held in memory; on a real terminal ncurses draws that
// grid before every wait for a key, so what a test reads from the grid is what the user sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console/fault.h"
#include "console/file_events.h"
#include "console/shown_text.h"
#include "console/text_reader.h"

namespace console {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kEscape = 27;
inline constexpr int kBackspace = 8;
// What ReadKey gives for a key that has no character (cursor and function keys).
inline constexpr int kNoCharacter = -1;
// The longest line that the keyboard accepts.
inline constexpr std::size_t kLongestTypedLine = 255;
// Exit status of the run-time error for a value that is not the whole number a data file must hold.
inline constexpr int kBadNumberCode = 65;

// ---- Screen and keyboard ----

// Takes over the controlling terminal when standard input is one; otherwise the program runs headless on
// the in-memory screen with keys read from standard input. A terminal smaller than 80x25 ends the
// program with a message on standard error and status 1.
void Start();
// Gives the terminal back exactly as it was at Start. Safe to call more than once.
void Finish();

void ClearScreen();
void ClearToEndOfLine();
// Column and row counted from 1.
void GoToXY(int column, int row);
// Text appears at the cursor; control characters appear in a printable form such as ^[.
void WriteText(std::string_view text);
void WriteNumber(long long number);
// A message line: the text and a line end.
void WriteLine(std::string_view text);
// Column 1 of the next row; at the bottom row the screen scrolls up by one row.
void LineEnd();
void Bell();

// What a key read returns when the input has ended (headless or test input only).
enum class OnEndOfInput { kFail, kEscape };
// One key without echo: a character code 0 to 255, or kNoCharacter.
int ReadKey(OnEndOfInput atEnd = OnEndOfInput::kFail);
// A line typed with echo and ended by Enter (which also ends the row); keeps the first maxLength characters.
std::string ReadLine(std::size_t maxLength);

// ---- The in-memory screen, for tests ----

// Switches to the in-memory screen with an empty key queue and a cleared screen.
void UseMemoryScreen();
void QueueKeys(std::string_view keys);
bool KeysLeft();
// Row 1 to 25 as shown, trailing blanks included (80 characters).
std::string ScreenRow(int row);
// Row 1 to 25 without its trailing blanks.
std::string ScreenLine(int row);
int CursorColumn();
int CursorRow();
// How many times the bell has sounded since the screen was set up.
int BellCount();

// ---- Errors ----

// Ends the program at once: the terminal is restored, a report naming the code goes to standard error,
// and the code is the exit status.
[[noreturn]] void RunTimeError(int code);
// The run-time error with the code of the fault, when there is one.
void EndAtFault(const std::optional<Fault>& fault);
// For the fuzz targets and the tests: a handler that RunTimeError calls first with the code. A handler that
// throws lets the target go on with its next input; one that returns leaves the exit as it is.
using RunTimeErrorHandler = void (*)(int code);
void SetRunTimeErrorHandler(RunTimeErrorHandler handler);

// ---- The process ----

std::vector<std::string> CommandLineArguments();
void SetCommandLine(int argc, char** argv);
// The full path of the running program.
std::string ProgramPath();
// Seconds and nanoseconds of the clock, for seeding.
std::uint64_t ClockSeed();

// ---- Memory ----

// Big tables that fill as they are written come in pieces of this size, aligned to it, so that one that
// fills a whole piece can have it backed by a page of this size where the system has them: filling it then
// costs a page fault every 2 MiB rather than every 4 KiB.
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
// kLargePage bytes, whatever they hold: in one large page when the table is to fill them, otherwise in
// small pages as they are first touched, so that a table that uses only the start of its piece holds only
// that much memory. Released, it goes back to the system at once.
void* AllocateLargePage(bool filled);
struct ReleaseLargePage {
  void operator()(void* memory) const;
};
// An array that fills one large page, of a type whose objects exist in memory as soon as it is allocated
// (a plain aggregate); its elements are to be written before they are read.
template <typename T>
using LargePageArray = std::unique_ptr<T[], ReleaseLargePage>;
template <typename T>
inline constexpr std::size_t kLargePageElements = kLargePage / sizeof(T);
template <typename T>
LargePageArray<T> NewLargePageArray(bool filled) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  return LargePageArray<T>(static_cast<T*>(AllocateLargePage(filled)));
}

// ---- Text files ----

// The console program's line reader: the reading core (console/text_reader.h), except that a failed read
// of a reader that may not fail (readMayFail not set) is the run-time error with its code.
namespace detail {
bool AtEndOfBlock(TextReader& reader);
std::string_view ReadLineAcrossBlocks(TextReader& reader, std::size_t maxLength);
}  // namespace detail

// No characters left, or the next one is Ctrl-Z.
inline bool AtEndOfText(TextReader& reader) {
  return reader.position >= reader.textEnd && detail::AtEndOfBlock(reader);
}

// The next line cut to its first maxLength characters; an empty text at the end. The view holds until
// the next read from the same reader.
inline std::string_view ReadTextLine(TextReader& reader, std::size_t maxLength) {
  std::string_view line;
  if (detail::TakeLineInBlock(reader, maxLength, line))
    return line;
  return detail::ReadLineAcrossBlocks(reader, maxLength);
}

// A close that fails is the run-time error.
void CloseTextFile(TextReader& reader);

// Writes lines ended by CR LF to a file, to standard output, or through the screen; a writer in memory
// only collects the text in pending.
struct TextWriter {
  enum class Target { kNone, kFile, kStandardOutput, kScreen, kMemory };
  Target target = Target::kNone;
  int fd = -1;
  std::string pending;
  // Of a replacement (CreateReplacement): the file that it is to replace, links followed.
  std::string replaced;
};

// Creates or empties the file; the terminal that the screen is drawn on is written through the screen.
bool CreateTextFile(TextWriter& writer, const std::string& name, int& error);
// Opens an existing file for appending; a missing file is a failure (ENOENT). What is appended continues
// the readable text: end-of-text marks at the end of the file are removed, and a last line without its
// line end gets one. A file that may be written but not read is appended to as it stands.
bool AppendTextFile(TextWriter& writer, const std::string& name, int& error);
// A new version of a file, written under a temporary name beside it (the name with the extension .TMP)
// while the file itself stays as it is; whatever stood under the temporary name is removed first. A name
// that is a symbolic link stays one: the file is the one the link leads to, through any chain of links,
// and the temporary name is beside that file. False with the error code when the file exists but cannot
// be opened for writing, when a link leads to something that is not a regular file (EPERM) or to no end
// (ELOOP), or when the temporary file cannot be removed or created (as in a folder that does not exist).
bool CreateReplacement(TextWriter& writer, const std::string& name, int& error);
// Puts what the replacement writer holds in the file's place in one step, durably: after a power cut the
// file holds either all of it or exactly what it held before.
void ReplaceWithWritten(TextWriter& writer);
// Whether writing to the name would write to one of the files of the current directory that are named
// in names, or whose names end in suffix in any case: the same file under another name (a link,
// another path), or a name in the current directory that equals one of those in any case, so that a
// file the program will read later is not made either.
bool WouldWriteTo(const std::string& name, const std::vector<std::string>& names, std::string_view suffix);
// The last bytes of a file, at most maxBytes of them; whole tells whether they are the whole file. False
// when the file cannot be read.
bool ReadFileTail(const std::string& name, std::size_t maxBytes, std::string& bytes, bool& whole);
// Standard output: through the screen when it is the terminal the screen is drawn on.
void OpenStandardOutput(TextWriter& writer);
void WriteText(TextWriter& writer, std::string_view text);
void WriteNumber(TextWriter& writer, long long number);
void WriteLineEnd(TextWriter& writer);
void WriteLine(TextWriter& writer, std::string_view text);
// Text whose lines already end in CR LF: to a file or standard output as it stands, a big text in one go
// without a copy; through the screen line by line.
void WriteLines(TextWriter& writer, std::string_view lines);
// Hands what has been written so far to the system in one write.
void Flush(TextWriter& writer);
// Flushes and closes; with durable set the file also reaches the disk before the close.
void CloseTextFile(TextWriter& writer, bool durable = false);

// Closes the replacement writer and removes the new version: the file stays as it is.
void DiscardReplacement(TextWriter& writer);

// What a file held when it was read: its size, its modification time and a digest of its bytes, so that a
// later look tells whether it still holds the same.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::uint64_t digest = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file open in the reader, taken through the reader's own descriptor without moving
// the reading; a failed read is the run-time error.
FileStamp StampOf(const TextReader& reader);
// The stamp of the file under the name as it is now; none when it cannot be opened for reading (as
// OpenTextFile opens it).
std::optional<FileStamp> StampFile(const std::string& name);

bool DeleteFile(const std::string& name, int& error);
// Makes the entries of the folder (the current directory: ".") reach the disk, so that a file made there
// survives a power cut that keeps a later change.
void SyncFolder(const std::string& folder);
// The names of the entries of the current directory that end in the suffix, in any case, in the order
// in which the directory lists them.
std::vector<std::string> ListDirectory(std::string_view suffix);

}  // namespace console
