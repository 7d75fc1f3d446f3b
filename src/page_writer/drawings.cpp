// The page's SVG drawings: the bracket, the bar charts and the line chart. Their colours and fonts come
// from the page's style sheet, by class.
#include <algorithm>
#include <cmath>

#include "page_writer/page_parts.h"

namespace pages {

namespace {

// The bracket: six columns a side, rounds 0 (the field) to 5 (a finalist), the champion above the
// middle. One slot of the field is kSlotPitch high; a slot of round r stands between its two feeders.
constexpr int kColumnWidth = 106;
// The 10 units left of a column's width are the gap in which the connecting lines run.
constexpr int kBoxWidth = 96;
constexpr double kBoxHeight = 17;
constexpr int kSlotPitch = 20;
constexpr int kBracketTop = 40;
// Each side draws half the field: 32 slots for 64 teams.
constexpr int kSideSlots = pool::kTeams / 2;
constexpr int kColumnsASide = pool::kRounds;
constexpr int kBracketWidth = 2 * kColumnsASide * kColumnWidth;
// With 32 slots a side this is 40 + 32 * 20 + 4 = 684; the top 40 are kept for the column
// headings.
constexpr int kBracketHeight = kBracketTop + kSideSlots * kSlotPitch + 4;
// How far the champion's middle stands above that of the finalists: at 304 against 360, which
// leaves room for the two lines up from the finalists.
constexpr int kChampionRise = 56;
constexpr double kTextInset = 4;
// SVG places text by its baseline, so it is set this far below the middle of the box to look
// centred.
constexpr double kBaselineDrop = 3.5;
// A name longer than this many characters is squeezed into its box (the page's script then measures).
constexpr std::size_t kLongestUnsqueezed = 15;
// The box's width less the inset on both sides: 96 - 8 = 88.
constexpr int kSqueezedLength = kBoxWidth - 2 * static_cast<int>(kTextInset);

// x is an edge but y is a middle, so the connectors use y as it stands and Box takes off half the
// height.
struct Slot {
  double x = 0;  // left edge of the box
  double y = 0;  // middle of the box
  bool right = false;
};

// Round 0 to 5, slot from 0 in that round's row.
Slot SlotOf(int round, int slot) {
  // The slots halve with each round, from 32 a side in round 0 to 1 in round 5. A later round
  // would leave 0 and divide by zero below, so the champion has ChampionSlot instead.
  const int slotsASide = kSideSlots >> round;
  const bool right = slot >= slotsASide;
  const int within = slot % slotsASide;
  Slot place;
  place.right = right;
  // The right side mirrors the left: round 0 is in columns 0 and 11, round 5 in columns 5 and 6,
  // at x 530 and 636.
  place.x = right ? (2 * kColumnsASide - 1 - round) * kColumnWidth : round * kColumnWidth;
  // The slot height doubles each round, which centres a slot between its feeders: slots 0 and 1 of
  // round 0 are at 50 and 70, slot 0 of round 1 is at 60.
  place.y = kBracketTop + kSlotPitch * (1 << round) * (within + 0.5);
  return place;
}

Slot ChampionSlot() {
  Slot place;
  // Boxes start at the left edge of their column, so the middle between the finalists is half a
  // gap left of the column border: 636 - 5 = 631. Half a box less gives the left edge, 583.
  place.x = kColumnsASide * kColumnWidth - (kColumnWidth - kBoxWidth) / 2.0 - kBoxWidth / 2.0;
  place.y = kBracketTop + kSideSlots * kSlotPitch / 2.0 - kChampionRise;
  return place;
}

std::size_t CharacterCount(std::string_view utf8) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a two-byte letter
  // counts once.
  return std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

// The attributes are written raw inside the open class attribute, so they must hold the quote that
// closes it, as in " team\"". The name is escaped here and has to be passed unescaped.
void Box(PageText& page, const Slot& place, std::string_view attributes, std::string_view name) {
  page.Raw("<g class=\"slot").Raw(attributes).Raw(" transform=\"translate(").Decimal(place.x, 1).Raw(",");
  page.Decimal(place.y - kBoxHeight / 2, 1).Raw(")\"><rect width=\"").Number(kBoxWidth).Raw("\" height=\"");
  page.Decimal(kBoxHeight, 1).Raw("\" rx=\"3\"/><text x=\"").Decimal(kTextInset, 1).Raw("\" y=\"");
  page.Decimal(kBoxHeight / 2 + kBaselineDrop, 1).Raw("\"");
  if (CharacterCount(name) > kLongestUnsqueezed)
    page.Raw(" textLength=\"").Number(kSqueezedLength).Raw("\" lengthAdjust=\"spacingAndGlyphs\"");
  page.Raw(">").Html(name).Raw("</text></g>\n");
}

// A share as a percentage, and the length of the bar of a value too small to see.
constexpr double kPercentOfOne = 100;
constexpr double kShortestBar = 0.5;

// Whether the team in this slot lost its next game, as far as it is decided.
bool LostNextGame(const pool::Pool& pool, int round, int slot, int team) {
  // Slots 2k and 2k + 1 of a round meet in game k + 1 of the next: slots 4 and 5 of round 0 play
  // game 3 of round 1. An undecided game has no winner and nobody counts as out.
  const std::optional<std::uint8_t> winner = pool::WinnerOf(pool, round + 1, slot / 2 + 1);
  return winner && *winner != team;
}

// Each column named for what it holds: the field, then the winners (or a player's picks) of the games of
// each round.
void ColumnHeadings(PageText& page, bool withWinners) {
  for (int round = 0; round < kColumnsASide; ++round) {
    for (const bool right : {false, true}) {
      // The same mirrored column number as in SlotOf; the two must change together.
      const int column = right ? 2 * kColumnsASide - 1 - round : round;
      page.Raw("<text class=\"heading\" x=\"").Number(column * kColumnWidth + kBoxWidth / 2);
      page.Raw("\" y=\"14\">");
      if (round == 0)
        page.Raw("Teams");
      else
        page.Raw("Round ").Number(round).Raw(withWinners ? " winners" : " picks");
      page.Raw("</text>");
    }
  }
  const Slot champion = ChampionSlot();
  page.Raw("<text class=\"heading\" x=\"").Decimal(champion.x + kBoxWidth / 2.0, 1).Raw("\" y=\"");
  page.Decimal(champion.y - kBoxHeight, 1).Raw("\">Champion</text>\n");
}

// The lines from each game's two teams to the slot of its winner.
void Connectors(PageText& page) {
  page.Raw("<path class=\"lines\" d=\"");
  for (int round = 1; round < kColumnsASide; ++round) {
    for (int slot = 0; slot < (pool::kTeams >> round); ++slot) {
      const Slot to = SlotOf(round, slot);
      // Slot s is fed by slots 2s and 2s + 1 of the round before, which are on the same side of
      // the bracket as s.
      for (int feeder = 2 * slot; feeder <= 2 * slot + 1; ++feeder) {
        const Slot from = SlotOf(round - 1, feeder);
        // A line leaves a box on the edge that faces the middle of the drawing and enters the next
        // on its outer edge. From round 0 to round 1 on the left it runs from 96 to 106 and turns
        // at 101.
        const double start = from.right ? from.x : from.x + kBoxWidth;
        const double end = to.right ? to.x + kBoxWidth : to.x;
        const double middle = (start + end) / 2;
        page.Raw("M").Decimal(start, 1).Raw(" ").Decimal(from.y, 1).Raw("H").Decimal(middle, 1);
        page.Raw("V").Decimal(to.y, 1).Raw("H").Decimal(end, 1);
      }
    }
  }
  const Slot champion = ChampionSlot();
  // The finalists' lines leave from the top of their boxes, at x 578 and 684, rise to the
  // champion's height and turn inwards to the box edges at 583 and 679.
  for (int finalist = 0; finalist < 2; ++finalist) {
    const Slot from = SlotOf(pool::kRounds - 1, finalist);
    const double middle = from.x + kBoxWidth / 2.0;
    const double end = finalist == 0 ? champion.x : champion.x + kBoxWidth;
    page.Raw("M").Decimal(middle, 1).Raw(" ").Decimal(from.y - kBoxHeight / 2, 1).Raw("V");
    page.Decimal(champion.y, 1).Raw("H").Decimal(end, 1);
  }
  page.Raw("\"/>\n");
}

}  // namespace

void DrawBracket(PageText& page, const pool::Pool& pool, const std::array<std::string, pool::kTeams>& teams,
                 std::string_view id, std::string_view label, bool withWinners) {
  page.Raw("<svg id=\"").Raw(id).Raw("\" class=\"bracket\" viewBox=\"0 0 ").Number(kBracketWidth).Raw(" ");
  page.Number(kBracketHeight).Raw("\" role=\"img\" aria-label=\"").Html(label).Raw("\">\n");
  ColumnHeadings(page, withWinners);
  // The lines come before the boxes because SVG paints later elements over earlier ones.
  Connectors(page);
  for (int team = 0; team < pool::kTeams; ++team) {
    // In round 0 the slot number is the team's index. Teams that lost are marked here even when
    // withWinners is false.
    const bool lost = LostNextGame(pool, 0, team, team);
    Box(page, SlotOf(0, team), lost ? " team out\"" : " team\"", teams[team]);
  }
  for (int round = 1; round <= pool::kRounds; ++round) {
    for (int game = 1; game <= pool::GamesInRound(round); ++game) {
      const Slot place = round == pool::kRounds ? ChampionSlot() : SlotOf(round, game - 1);
      // Without winners each box stays empty, but still carries its round and game, by which the
      // picks can be filled in.
      const std::optional<std::uint8_t> winner =
          withWinners ? pool::WinnerOf(pool, round, game) : std::optional<std::uint8_t>();
      std::string attributes = winner ? " decided" : "";
      std::string_view name;
      if (winner) {
        name = teams[*winner];
        // The final has no next game, so its winner is not looked up in a round that does not
        // exist.
        if (round < pool::kRounds && LostNextGame(pool, round, game - 1, *winner))
          attributes += " out";
      }
      // The leading quote closes the class attribute that Box opened, so the class names have to
      // be complete by now.
      attributes +=
          "\" data-round=\"" + std::to_string(round) + "\" data-game=\"" + std::to_string(game) + "\"";
      Box(page, place, attributes, name);
    }
  }
  page.Raw("</svg>\n");
}

void DrawBarChart(PageText& page, std::string_view label, const std::vector<Bar>& bars) {
  // The bars are drawn to the highest value shown, which the axis above them names.
  double highest = 0;
  for (const Bar& bar : bars)
    highest = std::max(highest, bar.value);
  page.Raw("<table class=\"bars\" aria-label=\"").Html(label).Raw("\">\n");
  page.Raw("<thead><tr><td></td><td class=\"axis\"><span>0 %</span><span>");
  page.Html(DecimalText(highest * kPercentOfOne, 1)).Raw(" %</span></td><td></td></tr></thead>\n");
  for (const Bar& bar : bars) {
    page.Raw("<tr><td>").Html(bar.label).Raw("</td><td class=\"track\"><svg viewBox=\"0 0 100 1\" ");
    page.Raw("preserveAspectRatio=\"none\" aria-hidden=\"true\"><rect width=\"");
    // With a highest value of 0.4, a value of 0.1 gets a bar of 25 in the 100 wide view box. If
    // all values are 0 the division is skipped and the shortest bar is drawn.
    const double share = highest > 0 ? bar.value / highest : 0;
    page.Decimal(std::max(kShortestBar, share * kPercentOfOne), 2).Raw("\" height=\"1\"/></svg></td><td>");
    page.Html(bar.figure).Raw("</td></tr>\n");
  }
  page.Raw("</table>\n");
}

namespace {

constexpr int kChartWidth = 640;
constexpr int kChartHeight = 300;
constexpr int kChartLeft = 48;
constexpr int kChartRight = 16;
constexpr int kChartTop = 12;
constexpr int kChartBottom = 32;
constexpr int kGridLines = 5;

// A step for the grid lines of the vertical axis: 1, 2 or 5 times a power of ten.
std::int64_t GridStep(std::int64_t span) {
  std::int64_t step = 1;
  while (true) {
    for (const std::int64_t factor : {1, 2, 5}) {
      // Takes the first step of 1, 2, 5, 10, 20, 50 and so on of which five cover the span. For a
      // span of 160, 20 reaches just 100, so the step is 50.
      if (step * factor * kGridLines >= span)
        return step * factor;
    }
    step *= 10;
  }
}

}  // namespace

// Draws one line and one legend entry for each series. Each needs at least one value, since the
// legend reads the last.
void DrawLineChart(PageText& page, std::string_view label, const std::vector<Line>& lines,
                   std::size_t shown) {
  const auto rest = [shown](std::size_t i) { return i < shown ? "" : " rest"; };
  // Starting from 0 to 1 keeps zero on the axis and the range above 0, so y never divides by zero,
  // even without lines.
  std::int64_t lowest = 0;
  std::int64_t highest = 1;
  for (const Line& line : lines) {
    for (const std::int64_t value : line.values) {
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  }
  const std::int64_t step = GridStep(highest - lowest);
  // Both ends are rounded outwards to whole steps: with step 50, -30 becomes -50 and 130 becomes
  // 150. Integer division cuts towards zero, so the negative end is rounded up as a positive
  // number and negated. Zero then falls on a grid line.
  lowest = lowest >= 0 ? 0 : -((-lowest + step - 1) / step) * step;
  highest = (highest + step - 1) / step * step;
  const double plotWidth = kChartWidth - kChartLeft - kChartRight;
  const double plotHeight = kChartHeight - kChartTop - kChartBottom;
  const auto x = [&](int round) { return kChartLeft + plotWidth * round / pool::kRounds; };
  // SVG counts y downwards, hence highest - value: the highest value lands on the top margin at
  // 12, the lowest at 268.
  const auto y = [&](std::int64_t value) {
    return kChartTop +
           plotHeight * static_cast<double>(highest - value) / static_cast<double>(highest - lowest);
  };

  if (lines.size() > shown) {
    page.Raw("<input type=\"checkbox\" id=\"chart-rest\"><label for=\"chart-rest\">Show the next ");
    page.Number(static_cast<std::int64_t>(lines.size() - shown)).Raw("</label>\n");
  }
  page.Raw("<svg class=\"lines-chart\" viewBox=\"0 0 ").Number(kChartWidth).Raw(" ").Number(kChartHeight);
  page.Raw("\" role=\"img\" aria-label=\"").Html(label).Raw("\">\n");
  for (std::int64_t value = lowest; value <= highest; value += step) {
    page.Raw("<path class=\"grid\" d=\"M").Number(kChartLeft).Raw(" ").Decimal(y(value), 1).Raw("H");
    page.Number(kChartWidth - kChartRight).Raw("\"/><text class=\"axis\" x=\"").Number(kChartLeft - 6);
    page.Raw("\" y=\"").Decimal(y(value) + 4, 1).Raw("\">").Number(value).Raw("</text>\n");
  }
  // One label more than there are rounds, as the first value of a line is its standing before
  // round 1.
  for (int round = 0; round <= pool::kRounds; ++round) {
    page.Raw("<text class=\"axis round\" x=\"").Decimal(x(round), 1).Raw("\" y=\"");
    page.Number(kChartHeight - 10).Raw("\">");
    if (round == 0)
      page.Raw("start");
    else
      page.Raw("R").Number(round);
    page.Raw("</text>");
  }
  page.Raw("\n");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The class number is the line's index, and the legend uses the same, so a line and its entry
    // share their style.
    page.Raw("<polyline class=\"series s").Number(static_cast<std::int64_t>(i)).Raw(rest(i));
    page.Raw("\" points=\"");
    // A line with fewer values than the axis has rounds ends at its last value.
    for (std::size_t round = 0; round < lines[i].values.size(); ++round) {
      if (round > 0)
        page.Raw(" ");
      page.Decimal(x(static_cast<int>(round)), 1).Raw(",").Decimal(y(lines[i].values[round]), 1);
    }
    page.Raw("\"><title>").Html(lines[i].label).Raw("</title></polyline>\n");
  }
  page.Raw("</svg>\n<ol class=\"legend\">");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    page.Raw("<li class=\"s").Number(static_cast<std::int64_t>(i)).Raw(rest(i)).Raw("\">");
    page.Html(lines[i].label);
    page.Raw(" <span class=\"figure\">").Number(lines[i].values.back()).Raw("</span></li>");
  }
  page.Raw("</ol>\n");
}

}  // namespace pages
