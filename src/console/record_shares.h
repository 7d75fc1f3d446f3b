// A big file of fixed-size records read on several threads at once: the readable text (up to the first
// Ctrl-Z) is split into shares of whole records, and each share is read by a reader of its own exactly as
// a reader of the whole file reads those records. A record is a fixed number of lines, and its first line
// starts right after the line feed that ends the last line of the record before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fault.h"
#include "console/text_reader.h"

namespace console {

// How the work of a big file is laid out.
struct ShareSettings {
  // At most one thread for every this many characters of the file, so that a small file starts none.
  std::uint64_t charactersPerThread = std::uint64_t{4} << 20;
  // The file is cut into pieces of this many characters unless a report asks for other ones; each share
  // starts at the first record that starts in its piece, so a share holds about this much text unless
  // its records are longer.
  std::uint64_t shareCharacters = std::uint64_t{4} << 20;
  // The most threads to use; 0 for as many as there are processors that the program may run on.
  std::size_t threads = 0;
};
// The settings in force. Tests make the shares tiny and the threads several, to put every cut to the test.
extern ShareSettings Shares;

// Whole records of the file in a row: the place of the first character of the first one, the place just
// past the share (the next share's begin; the size of the file for the last share, whose reader thus
// meets the end of the text, a short last record and the Ctrl-Z as a reader of the whole file does), and
// the number of the first record in the file, counted from 0.
struct RecordShare {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t firstRecord = 0;
};

// The faults below name no file (they do not know its name), and each has the system's error code behind it:
// EIO for a file that has become shorter than it was measured.

// The threads for the open file, by its size and the processors that the program may run on; 1 means
// that the work stays on the calling thread. A fault when the size of the file cannot be read.
std::optional<Fault> ThreadsForFile(const TextReader& file, std::size_t& threads);

// Splits the readable text of the open file into shares of whole records of recordLines lines, in file
// order, on the given number of threads (the line feeds are counted piece by piece in parallel). The file
// is cut in pieces of pieceCharacters, at least 1, and each share starts at the first record that starts
// in its piece. No share is empty, so an empty text gives none. The reader's position is not touched. A
// fault, at the line where it was met when there is one, when the file cannot be measured or read whole.
std::optional<Fault> SplitIntoShares(const TextReader& file, std::size_t recordLines, std::size_t threads,
                                     std::vector<RecordShare>& shares,
                                     std::uint64_t pieceCharacters = Shares.shareCharacters);

// The size of the open file, in characters: compared with the end of the last share (the size they were
// cut from), it tells whether the file grew or shrank under their reading. A fault when it cannot be read.
std::optional<Fault> FileSize(const TextReader& file, std::uint64_t& size);

// Opens a reader of the named file that reads the characters of the share only. A failed read ends its
// text and leaves the error code in readError, for the thread that started the work to report.
bool OpenShare(TextReader& reader, const std::string& name, const RecordShare& share, int& error);

// Runs make(i, text) for i from 0 to count - 1 on the given number of threads, each into an empty text of
// its own, and hands the texts to write on the calling thread in the order of i; as many texts as threads
// are held at once, so that a thread waits before it makes one until the text that it reuses is written.
// A make that gives an error code other than 0 stops the work once the texts before it are written, and
// that code is returned; 0 when every text has been written; a make that throws stops it the same way,
// and the exception is thrown again on the calling thread. With one thread, or when no thread can be
// started, everything happens on the calling thread, one text at a time; with more the texts are made on
// threads of their own (console/parallel.h), as many as can be started.
int RunInOrder(std::size_t threads, std::size_t count,
               const std::function<int(std::size_t, std::string&)>& make,
               const std::function<void(std::string_view)>& write);

}  // namespace console
