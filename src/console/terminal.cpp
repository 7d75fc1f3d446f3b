// The ncurses backend: draws the screen grid on the controlling terminal and reads its keys.
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/screen_state.h"

namespace console::detail::terminal {
namespace {

constexpr int kScreenPair = 1;
constexpr short kBrightWhite = COLOR_WHITE + 8;  // text colour 15 of the 16-colour palette
constexpr short kTextPaletteColours = 16;
constexpr wint_t kLatin1Characters = 256;
// Long enough for the bytes of a cursor key to arrive together, short enough that Escape feels at once.
constexpr int kEscapeDelayMilliseconds = 25;

FILE* terminalStream = nullptr;
SCREEN* screen = nullptr;
WINDOW* window = nullptr;
bool utf8 = false;
attr_t screenAttributes = A_NORMAL;

// ---- Giving the terminal back from a signal handler ----
//
// A handler may interrupt the curses library anywhere, so it makes no curses call: it sets the terminal
// modes saved at the start with tcsetattr and writes the terminal's own reset sequences, both prepared
// while the screen was opened.

int terminalFd = -1;
termios startModes{};
termios programModes{};
std::string leaveSequence;  // back to the terminal's normal screen, colours and keypad
std::string enterSequence;  // into the program's screen and keypad mode again
// Set by a return from suspension: the terminal shows nothing of the screen, which must be drawn whole.
volatile std::sig_atomic_t resumed = 0;

// The signals whose default action ends the process (apart from the faults of the program itself, and
// the broken pipe and file size signals, which the program ignores): the terminal is given back, then the
// program ends by the same signal.
constexpr int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
// The signals whose handler is ours while the screen is open.
bool caught[NSIG] = {};

void WriteToTerminal(const std::string& sequence) {
  std::size_t written = 0;
  while (written < sequence.size()) {
    const ssize_t n = write(terminalFd, sequence.data() + written, sequence.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    written += static_cast<std::size_t>(n);
  }
}

// In the background (continued there after a suspension) the terminal belongs to the shell, which has
// set its own modes: the program leaves it alone, where setting its modes would stop the program.
void GiveBackTerminal() {
  const pid_t foreground = tcgetpgrp(terminalFd);
  if (foreground != -1 && foreground != getpgrp())
    return;
  WriteToTerminal(leaveSequence);
  tcsetattr(terminalFd, TCSADRAIN, &startModes);
}

void Catch(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for a key is interrupted, so that the screen can be drawn again after a suspension.
  action.sa_flags = 0;
  sigaction(signalNumber, &action, nullptr);
}

void EndOnSignal(int signalNumber) {
  GiveBackTerminal();
  std::signal(signalNumber, SIG_DFL);
  // Delivered, with its default action, as the handler returns.
  raise(signalNumber);
}

// Ctrl-Z: the terminal is given back and the process stops; once continued it takes the terminal again and
// has the screen drawn whole. A process that nobody could continue (an orphaned process group) does not
// stop and goes on at once. While curses updates the screen it holds the signal back, with this handler
// put back afterwards.
void SuspendOnSignal(int) {
  const int savedErrno = errno;
  GiveBackTerminal();
  std::signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // the process stops here until it is continued
  Catch(SIGTSTP, SuspendOnSignal);
  tcsetattr(terminalFd, TCSADRAIN, &programModes);
  WriteToTerminal(enterSequence);
  resumed = 1;
  errno = savedErrno;
}

// A signal that was ignored when the program started stays ignored.
void CatchUnlessIgnored(int signalNumber, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
    return;
  Catch(signalNumber, handler);
  caught[signalNumber] = true;
}

void CatchSignals() {
  for (int sig : kEndingSignals)
    CatchUnlessIgnored(sig, EndOnSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    CatchUnlessIgnored(sig, EndOnSignal);
  CatchUnlessIgnored(SIGTSTP, SuspendOnSignal);
}

void ReleaseSignals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (caught[sig])
      std::signal(sig, SIG_DFL);
    caught[sig] = false;
  }
}

void AppendCapability(std::string& sequence, const char* name) {
  const char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<const char*>(-1))
    sequence += value;
}

// What endwin sends, and what taking the screen again needs, as fixed texts a signal handler can write.
void PrepareSequences() {
  leaveSequence.clear();
  AppendCapability(leaveSequence, "op");
  AppendCapability(leaveSequence, "sgr0");
  const char* cursorAddress = tigetstr("cup");
  if (cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1))
    leaveSequence += tiparm(cursorAddress, kScreenRows - 1, 0);
  AppendCapability(leaveSequence, "rmkx");
  AppendCapability(leaveSequence, "cnorm");
  AppendCapability(leaveSequence, "rmcup");
  enterSequence.clear();
  AppendCapability(enterSequence, "smcup");
  AppendCapability(enterSequence, "smkx");
}

// Flow control off, so that Ctrl-S and Ctrl-Q reach the program as keys; curses keeps these as the
// program's modes.
void TakeFlowControlKeys() {
  tcgetattr(terminalFd, &programModes);
  programModes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  tcsetattr(terminalFd, TCSADRAIN, &programModes);
  def_prog_mode();
}

// ---- Keys ----

// The numeric keypad in application mode sends ESC O and a final character; each key stands for the
// character that a user with NumLock on expects.
struct KeypadKey {
  wint_t final;
  int character;
};
constexpr KeypadKey kKeypadKeys[] = {{'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'},
                                     {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'k', '+'}, {'m', '-'},
                                     {'j', '*'}, {'o', '/'}, {'n', '.'}, {'l', ','}, {'X', '='}, {'M', '\r'}};
constexpr char kSingleShift = 'O';
constexpr char kControlSequence = '[';
// The bytes of a control sequence: parameters and intermediates, then one final byte.
constexpr wint_t kFirstSequenceByte = ' ';
constexpr wint_t kLastSequenceByte = '?';
constexpr wint_t kFirstFinalByte = '@';
constexpr wint_t kLastFinalByte = '~';
// Keys that a terminal description names by their place on the keypad.
struct NamedKey {
  int code;
  int character;
};
constexpr NamedKey kNamedKeypadKeys[] = {{KEY_A1, '7'}, {KEY_A3, '9'}, {KEY_B2, '5'},
                                         {KEY_C1, '1'}, {KEY_C3, '3'}, {KEY_ENTER, '\r'}};
constexpr int kWaitForever = -1;
constexpr int kNoWait = 0;

// The keypad's sequences are left undefined in curses, whatever the terminal description calls them, so
// that they reach ReadKey as their bytes and mean the same on every terminal.
void ForgetKeypadSequences() {
  for (const KeypadKey& key : kKeypadKeys) {
    const char sequence[] = {static_cast<char>(kEscape), kSingleShift, static_cast<char>(key.final), '\0'};
    define_key(sequence, 0);
  }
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

// One input within the wait in milliseconds: ERR when nothing came in time or the terminal is gone. A
// signal that interrupts the wait is no input; after a suspension the screen is drawn again first.
int GetInput(int milliseconds, wint_t& pressed) {
  wtimeout(window, milliseconds);
  bool interrupted = false;
  for (;;) {
    errno = 0;
    const int kind = wget_wch(window, &pressed);
    if (kind == ERR && errno == EINTR) {
      // Curses keeps the failed read in its input queue and gives it once more, without a cause.
      interrupted = true;
      if (resumed)
        Draw(Grid());
      continue;
    }
    if (kind == ERR && interrupted) {
      interrupted = false;
      continue;
    }
    return kind;
  }
}

int NamedKeyCharacter(int code) {
  if (code == KEY_BACKSPACE)
    return kBackspace;
  for (const NamedKey& key : kNamedKeypadKeys) {
    if (key.code == code)
      return key.character;
  }
  return kNoCharacter;
}

int KeypadCharacter(wint_t final) {
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.final == final)
      return key.character;
  }
  return kNoCharacter;
}

// The rest of a control sequence (ESC [) or a single shift (ESC O), each byte within the escape delay of
// the one before; a single shift of the keypad gives its character.
int SequenceKey(wchar_t introducer) {
  wint_t byte;
  int kind;
  while ((kind = GetInput(kEscapeDelayMilliseconds, byte)) == OK) {
    if (byte >= kFirstFinalByte && byte <= kLastFinalByte)
      return introducer == kSingleShift ? KeypadCharacter(byte) : kNoCharacter;
    if (byte < kFirstSequenceByte || byte > kLastSequenceByte) {
      unget_wch(static_cast<wchar_t>(byte));  // no part of the sequence: the next key
      return kNoCharacter;
    }
  }
  if (kind == KEY_CODE_YES)
    ungetch(static_cast<int>(byte));
  return kNoCharacter;
}

// After ESC: alone it is Escape. What follows it within the escape delay makes one key with it: a keypad
// key gives its character, anything else (Alt and a key, a key the terminal description does not name)
// none.
int EscapedKey() {
  wint_t next;
  // The curses library has already waited the escape delay for what follows.
  const int kind = GetInput(kNoWait, next);
  if (kind == ERR)
    return kEscape;
  if (kind == OK &&
      (next == static_cast<wint_t>(kSingleShift) || next == static_cast<wint_t>(kControlSequence)))
    return SequenceKey(static_cast<wchar_t>(next));
  return kNoCharacter;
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
  tcgetattr(fd, &startModes);
  screen = newterm(nullptr, terminalStream, terminalStream);
  if (screen == nullptr) {
    std::fclose(terminalStream);
    terminalStream = nullptr;
    return false;
  }
  terminalFd = fd;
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
  TakeFlowControlKeys();
  SetUpColours();
  window = newwin(kScreenRows, kScreenColumns, 0, 0);
  keypad(window, TRUE);
  ForgetKeypadSequences();
  wbkgdset(window, screenAttributes | ' ');
  PrepareSequences();
  CatchSignals();
  return true;
}

bool IsOpen() {
  return screen != nullptr;
}

void Draw(const ScreenGrid& grid) {
  if (resumed) {
    resumed = 0;
    clearok(curscr, TRUE);
  }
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
    const int kind = GetInput(kWaitForever, pressed);
    if (kind == ERR)
      return false;  // the terminal is gone
    if (kind == KEY_CODE_YES && pressed == KEY_RESIZE) {
      // A new terminal size is no key press: draw the screen again and go on waiting.
      Draw(Grid());
      continue;
    }
    if (kind == KEY_CODE_YES) {
      key = NamedKeyCharacter(static_cast<int>(pressed));
    } else if (pressed == static_cast<wint_t>(kEscape)) {
      key = EscapedKey();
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
  // The screen as the program leaves it (cleared by the exit sequence) is the last thing drawn.
  Draw(Grid());
  delwin(window);
  window = nullptr;
  endwin();
  ReleaseSignals();
  terminalFd = -1;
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
