// A player's view in Chromium: the rooting guide, the path to first place and why a player is out, each
// against pool.json of the same run.
import { rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, openFile } from "./browser.mjs";
import { SCREENSHOTS, copyExample, makeFolder, readPoolJson, scratchFolder, writeSite } from "./pools.mjs";

let chromium;
const scratch = scratchFolder("needs");
before(async () => {
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  scratch.remove();
});

const TEAMS = 64;
const gameIndex = (round, game) => TEAMS - 2 * (TEAMS >> round) + game - 1;

async function viewOf(page, number) {
  await page.evaluate((hash) => {
    location.hash = hash;
  }, `#player=${number}`);
  await page.waitForFunction(() => document.querySelector("#rooting").childElementCount > 0);
  return page.evaluate(() => ({
    rooting: document.querySelector("#rooting").innerText,
    rows: [...document.querySelectorAll("#rooting tbody tr")].map((row) => ({
      round: Number(row.dataset.round),
      game: Number(row.dataset.game),
      team: Number(row.dataset.team),
      cells: [...row.cells].map((cell) => cell.textContent),
    })),
    path: document.querySelector("#path").innerText,
    needs: [...document.querySelectorAll("#path li")].map((item) => [
      Number(item.dataset.round),
      Number(item.dataset.game),
      Number(item.dataset.team),
    ]),
    drawn: !document.querySelector("#path-drawing").hidden,
    outcome: Object.fromEntries(
      [...document.querySelectorAll("#path-bracket g[data-round]")].map((slot) => [
        `${slot.dataset.round},${slot.dataset.game}`,
        Number(slot.dataset.team),
      ]),
    ),
  }));
}

// A chance as a cell shows it, to one decimal of a percent from the page's figures of four.
function checkShown(cell, chance) {
  const shown = /: (< )?([0-9.]+) %$/.exec(cell);
  assert.ok(shown, cell);
  if (shown[1] !== undefined) assert.ok(chance > 0 && chance < 0.001, cell);
  else assert.ok(Math.abs(Number(shown[2]) - chance * 100) <= 0.05 + 1e-4, `${cell}: ${chance}`);
}

// The rows of the rooting guide: the next games by the gap between the two chances, largest first, each
// with the team whose win gives the higher chance.
function checkRooting(view, player, teamNumber) {
  const next = player.ifWins ?? [];
  if (player.status === "eliminated" || next.length === 0) {
    assert.equal(view.rows.length, 0);
    return;
  }
  checkShown(`: ${/Your chance now: (.*)/.exec(view.rooting)[1]}`, player.chance);
  const order = next
    .map((game, k) => ({ ...game, k, gap: Math.abs(game.chance[0] - game.chance[1]) }))
    .sort((a, b) => b.gap - a.gap || a.k - b.k);
  // Chances written to four decimals of a percent may turn a near-tie; the rows are then in either order.
  assert.deepEqual(
    view.rows.map((row) => `${row.round},${row.game}`).sort(),
    order.map((game) => `${game.round},${game.game}`).sort(),
  );
  for (let i = 0; i < order.length; ++i) {
    const row = view.rows.find((shown) => shown.round === order[i].round && shown.game === order[i].game);
    const wanted = order[i].chance[1] > order[i].chance[0] ? order[i].teams[1] : order[i].teams[0];
    assert.equal(row.team, teamNumber(wanted), `round ${row.round} game ${row.game}`);
    checkShown(row.cells[1], order[i].chance[0]);
    checkShown(row.cells[2], order[i].chance[1]);
    if (i > 0 && order[i - 1].gap - order[i].gap > 1e-6) {
      const before = view.rows.indexOf(view.rows.find((r) => r.round === order[i - 1].round && r.game === order[i - 1].game));
      assert.ok(before < view.rows.indexOf(row));
    }
  }
}

// The path: the needed results as pool.json lists them, and a whole outcome that keeps the decided
// results, in which every winner comes from the game before, and that has every needed result.
function checkPath(view, player, data, teamNumber, byNumber) {
  assert.deepEqual(
    view.needs,
    player.needs.map((need) => [need.round, need.game, teamNumber(need.team)]),
  );
  if (player.status === "eliminated") {
    assert.equal(view.drawn, false);
    if (player.eliminatedBy === null) assert.match(view.path, /No outcome of the games still to be played puts you first/);
    else assert.ok(view.path.startsWith(`${byNumber.get(player.eliminatedBy).name} stays ahead whatever happens`), view.path);
    return;
  }
  // Drawn wherever the chances are exact: every outcome walked through or counted.
  assert.equal(view.drawn, player.status === "can still win" && data.analysis.method === "exact");
  if (!view.drawn) return;
  for (let round = 1; round <= 6; ++round) {
    for (let game = 1; game <= TEAMS >> round; ++game) {
      const team = view.outcome[`${round},${game}`];
      if (round <= data.lastRound) assert.equal(team, teamNumber(data.winners[round - 1][game - 1]));
      const feeders =
        round === 1
          ? [2 * game - 1, 2 * game]
          : [view.outcome[`${round - 1},${2 * game - 1}`], view.outcome[`${round - 1},${2 * game}`]];
      assert.ok(feeders.includes(team), `round ${round} game ${game}`);
    }
  }
  for (const [round, game, team] of view.needs) assert.equal(view.outcome[`${round},${game}`], team);
}

describe("what a player needs", () => {
  for (const [what, rounds] of [
    ["after round 3, every outcome walked through", 3],
    ["after round 1, every outcome counted", 1],
  ]) {
    test(`the rooting guide and the path agree with pool.json ${what}`, async () => {
      const pool = copyExample("season", scratch.folder, `season-${rounds}`);
      for (let round = rounds + 1; round <= 3; ++round) rmSync(join(pool, `ROUND${round}.DAT`));
      const site = writeSite(pool);
      const data = readPoolJson(site);
      const teamNumber = (name) => data.teams.indexOf(name) + 1;
      const byNumber = new Map(data.players.map((player) => [player.number, player]));
      const { page, faults } = await openFile(chromium.browser, join(site, "index.html"));
      let eliminatedWithRival = 0;
      let needing = 0;
      for (const player of data.players) {
        const view = await viewOf(page, player.number);
        checkRooting(view, player, teamNumber);
        checkPath(view, player, data, teamNumber, byNumber);
        eliminatedWithRival += player.eliminatedBy !== null;
        needing += player.needs.length > 0;
      }
      // The fixture shows each kind of view.
      assert.ok(eliminatedWithRival > 0);
      assert.ok(needing > 0);
      const shown = data.players.find((player) => player.needs.length > 0) ?? data.players[0];
      makeFolder(SCREENSHOTS);
      for (const width of [1280, 375]) {
        await page.setViewport({ width, height: 900 });
        await viewOf(page, shown.number);
        const section = await page.$("#player-needs");
        await section.screenshot({ path: join(SCREENSHOTS, `needs-round${rounds}-${width}.png`) });
      }
      assert.deepEqual(faults, []);
    });
  }
});
