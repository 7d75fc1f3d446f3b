// Pick entry: a player's bracket built round by round through the game chooser, each round reviewed.
#include "bracket/bracket.h"
#include "console/console.h"
#include "picks/picks.h"
#include "session/session.h"

// Winners chosen in one row of PicksTable become the pairings of the next. EnterAllPicks moves
// between rounds by what EnterRoundPicks returns, and ReviewRound decides whether a filled row
// stands. PlayerName and row 0 of BracketTable must be set beforehand.
BracketRows PicksTable;

namespace {

// The review screen lists games 1 to 16 in the left column and games 17 to 32 in the right one.
constexpr int kGamesPerReviewColumn = 16;
constexpr int kLeftReviewColumn = 8;
constexpr int kRightReviewColumn = 42;
constexpr int kFirstReviewRow = 5;

bool ReviewRound(int round) {
  console::LineEnd();
  console::WriteText("    Round ");
  console::WriteNumber(round);
  console::WriteText(" picks for ");
  console::WriteLine(PlayerName);
  for (int game = 1; game <= pool::GamesInRound(round); ++game) {
    const bool left = game <= kGamesPerReviewColumn;
    // Game 17 starts the right column at row 5 again: 5 - 1 + (17 - 16).
    console::GoToXY(left ? kLeftReviewColumn : kRightReviewColumn,
                    kFirstReviewRow - 1 + (left ? game : game - kGamesPerReviewColumn));
    console::WriteLine(PicksTable[round][game]);
  }
  console::LineEnd();
  return YesNoQuestion("  Are you satisfied that these picks are entered correctly? ");
}

}  // namespace

bool EnterRoundPicks(int round) {
  PicksTable[0] = BracketTable[0];
  bool backedOut = false;
  bool confirmed = false;
  // Game 3 pairs slots 5 and 6 of this row, so the round before must be complete.
  const auto& previous = PicksTable[round - 1];
  // A no at the review leaves both flags false, and the round is asked again from game 1.
  while (!confirmed && !backedOut) {
    int game = 1;
    while (game <= pool::GamesInRound(round) && !backedOut) {
      PicksTable[round][game] =
          ChooseGameResult(PlayerName, round, game, previous[2 * game - 1], previous[2 * game], true);
      if (PicksTable[round][game] == EscapeMark) {
        if (game == 1) {
          backedOut = true;
        } else {
          // The escape mark left in this slot is overwritten when the game comes round again.
          game = 1;
        }
      } else {
        ++game;
      }
    }
    console::ClearScreen();
    if (!backedOut)
      confirmed = ReviewRound(round);
  }
  return !backedOut;
}

void EnterAllPicks() {
  int round = 1;
  while (round <= pool::kRounds) {
    if (EnterRoundPicks(round)) {
      ++round;
    } else if (round > 1) {
      // Backing out of round 1 just repeats it, as row 0 is the field.
      --round;
    }
  }
}

bool ConfirmAllResponses() {
  console::ClearScreen();
  console::LineEnd();
  return YesNoQuestion("  Are you satisfied with all responses for " + PlayerName + "? ");
}
