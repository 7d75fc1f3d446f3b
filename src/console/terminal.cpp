// The ncurses backend: draws the screen grid on the controlling terminal and reads its keys.
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/screen_state.h"

namespace console::detail::terminal {
namespace {

constexpr int kScreenPair = 1;
constexpr short kBrightWhite = COLOR_WHITE + 8;  // text colour 15 of the 16-colour palette
constexpr short kTextPaletteColours = 16;
constexpr wint_t kLatin1Characters = 256;
// Long enough for the bytes of a cursor key to arrive together, short enough that Escape feels at once.
constexpr int kEscapeDelayMilliseconds = 25;

// The signals that end the program: the terminal is given back before it goes.
constexpr int kRestoringSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

FILE* terminalStream = nullptr;
SCREEN* screen = nullptr;
WINDOW* window = nullptr;
bool utf8 = false;
attr_t screenAttributes = A_NORMAL;

void CloseOnSignal(int signalNumber) {
  if (screen != nullptr)
    endwin();
  _exit(128 + signalNumber);
}

bool IsLargeEnough(int columns, int rows) {
  return columns >= kScreenColumns && rows >= kScreenRows;
}

// One line on standard error that says what is wrong and what to do, then the end with status 1.
[[noreturn]] void RefuseSmallTerminal(int columns, int rows) {
  std::fprintf(stderr,
               "hooplan: the terminal must be at least %d columns by %d rows and this one is %d by %d: "
               "make its window larger (drag a corner) and start hooplan again\n",
               kScreenColumns, kScreenRows, columns, rows);
  std::exit(1);
}

void SetUpColours() {
  if (!has_colors()) {
    screenAttributes = A_REVERSE;
    return;
  }
  start_color();
  if (COLORS >= kTextPaletteColours) {
    init_pair(kScreenPair, kBrightWhite, COLOR_RED);
    screenAttributes = COLOR_PAIR(kScreenPair);
  } else {
    init_pair(kScreenPair, COLOR_WHITE, COLOR_RED);
    screenAttributes = COLOR_PAIR(kScreenPair) | A_BOLD;
  }
}

wchar_t ShownCharacter(unsigned char cell) {
  constexpr unsigned char kFirstNonAscii = 128;
  if (cell < kFirstNonAscii || utf8)
    return static_cast<wchar_t>(cell);  // Latin-1 is the first block of Unicode
  return L'?';
}

}  // namespace

bool Open() {
  if (!isatty(STDIN_FILENO))
    return false;
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return false;
  winsize size{};
  // When the size is unknown, curses decides below.
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && !IsLargeEnough(size.ws_col, size.ws_row)) {
    close(fd);
    RefuseSmallTerminal(size.ws_col, size.ws_row);
  }
  terminalStream = fdopen(fd, "r+");
  if (terminalStream == nullptr) {
    close(fd);
    return false;
  }
  std::setlocale(LC_ALL, "");
  utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  set_escdelay(kEscapeDelayMilliseconds);
  screen = newterm(nullptr, terminalStream, terminalStream);
  if (screen == nullptr) {
    std::fclose(terminalStream);
    terminalStream = nullptr;
    return false;
  }
  if (!IsLargeEnough(COLS, LINES)) {
    const int columns = COLS;
    const int rows = LINES;
    endwin();
    delscreen(screen);
    screen = nullptr;
    RefuseSmallTerminal(columns, rows);
  }
  cbreak();
  noecho();
  nonl();
  SetUpColours();
  window = newwin(kScreenRows, kScreenColumns, 0, 0);
  keypad(window, TRUE);
  wbkgdset(window, screenAttributes | ' ');
  for (int sig : kRestoringSignals)
    std::signal(sig, CloseOnSignal);
  return true;
}

bool IsOpen() {
  return screen != nullptr;
}

void Draw(const ScreenGrid& grid) {
  for (int r = 0; r < kScreenRows; ++r) {
    cchar_t row[kScreenColumns];
    for (int c = 0; c < kScreenColumns; ++c) {
      const wchar_t shown[2] = {ShownCharacter(grid.cells[r][c]), L'\0'};
      setcchar(&row[c], shown, screenAttributes, kScreenPair, nullptr);
    }
    mvwadd_wchnstr(window, r, 0, row, kScreenColumns);
  }
  wmove(window, grid.row, grid.column);
  wrefresh(window);
}

void Beep() {
  beep();
}

bool ReadKey(int& key) {
  for (;;) {
    wint_t pressed;
    errno = 0;
    const int kind = wget_wch(window, &pressed);
    if (kind == ERR) {
      if (errno == EINTR)
        continue;
      return false;  // the terminal is gone
    }
    if (kind == KEY_CODE_YES && pressed == KEY_RESIZE) {
      // A new terminal size is no key press: draw the screen again and go on waiting.
      Draw(Grid());
      continue;
    }
    if (kind == KEY_CODE_YES) {
      key = pressed == KEY_BACKSPACE ? kBackspace : pressed == KEY_ENTER ? '\r' : kNoCharacter;
    } else {
      // A character outside Latin-1 cannot be held by the program's texts.
      key = pressed < kLatin1Characters ? static_cast<int>(pressed) : kNoCharacter;
    }
    return true;
  }
}

void Close() {
  if (screen == nullptr)
    return;
  for (int sig : kRestoringSignals)
    std::signal(sig, SIG_DFL);
  // The screen as the program leaves it (cleared by the exit sequence) is the last thing drawn.
  Draw(Grid());
  delwin(window);
  window = nullptr;
  endwin();
  delscreen(screen);
  screen = nullptr;
  std::fclose(terminalStream);
  terminalStream = nullptr;
}

bool DrawsOn(int fd) {
  // The screen is drawn through /dev/tty, whose own device number is that of no particular terminal;
  // the terminal it stands for is the one the keys come from.
  if (screen == nullptr || !isatty(fd))
    return false;
  struct stat target {};
  struct stat keys {};
  struct stat drawn {};
  return fstat(fd, &target) == 0 && fstat(STDIN_FILENO, &keys) == 0 &&
         fstat(fileno(terminalStream), &drawn) == 0 &&
         (target.st_rdev == keys.st_rdev || target.st_rdev == drawn.st_rdev);
}

}  // namespace console::detail::terminal
