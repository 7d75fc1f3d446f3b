// The what-if explorer in Chromium: the standings the page works out under a scenario equal those that
// hooplan-site --what-if writes for it (and, for whole rounds, those of a copy of the pool with the rounds
// entered), and the scenario is chosen with the keyboard alone and kept in the address.
import { rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, openFile } from "./browser.mjs";
import { SCREENSHOTS, copyExample, growPool, makeFolder, readPoolJson, scratchFolder, textLines, writeSite } from "./pools.mjs";

let chromium;
const scratch = scratchFolder("whatif");
before(async () => {
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  scratch.remove();
});

// The season through a given round.
function season(rounds, as) {
  const pool = copyExample("season", scratch.folder, as);
  for (let round = rounds + 1; round <= 3; ++round) rmSync(join(pool, `ROUND${round}.DAT`));
  return pool;
}

async function figuresShown(page) {
  await page.waitForFunction(() => {
    const summary = document.querySelector("#whatif-summary");
    return summary.dataset.method !== undefined || summary.dataset.games === undefined;
  });
  return page.$$eval("#standings tbody tr[data-player]", (rows) =>
    rows.map((row) => {
      const value = (k) => row.cells[k].dataset.value;
      return {
        number: Number(row.dataset.player),
        rank: Number(value(0)),
        points: [3, 4, 5, 6, 7, 8].map((k) => Number(value(k))),
        total: Number(value(9)),
        correct: Number(value(10)),
        maxPossible: Number(value(11)),
        status: value(12),
        chance: Number(value(13)),
        margin: Number(row.cells[13].dataset.margin),
      };
    }),
  );
}

async function openScenario(site, scenario) {
  const opened = await openFile(chromium.browser, join(site, "index.html"), { hash: `#whatif=${scenario}` });
  return { ...opened, shown: await figuresShown(opened.page) };
}

// Exact figures to 1e-9; simulated chances within three margins of the command's exact ones.
function assertSameStandings(shown, players, exact) {
  assert.equal(shown.length, players.length);
  shown.forEach((row, i) => {
    const player = players[i];
    const what = `row ${i + 1}, player ${player.number}`;
    assert.equal(row.number, player.number, what);
    assert.equal(row.rank, player.rank, what);
    assert.deepEqual(row.points, player.points, what);
    assert.equal(row.total, player.total, what);
    assert.equal(row.correct, player.correct, what);
    assert.equal(row.maxPossible, player.maxPossible, what);
    if (exact) {
      assert.equal(row.status, player.status, what);
      assert.ok(Math.abs(row.chance - player.chance) <= 1e-9, `${what}: ${row.chance} ${player.chance}`);
    } else {
      assert.ok(Math.abs(row.chance - player.chance) <= 3 * row.margin + 1e-9, `${what}: ${row.chance} ${player.chance}`);
      if (row.status === "can still win") assert.equal(player.status, "can still win", what);
      if (player.status === "eliminated") assert.notEqual(row.status, "can still win", what);
    }
  });
}

describe("the what-if explorer", () => {
  // Team numbers in FIELD.DAT: round 4 of the season is 8 or 10, 19 or 27, 37 or 41, 49 or 63.
  const rated = ["--ratings", "RATINGS.CSV"];
  const cases = [
    ["after round 3, two games of round 4", 3, "4-1-10,4-2-27", []],
    ["after round 3, a game of round 5 on top of its two of round 4", 3, "4-3-41,4-4-49,5-2-49", []],
    ["after round 3, the final alone undecided", 3, "4-1-8,4-2-19,4-3-37,4-4-63,5-1-19,5-2-63", []],
    ["after round 2, a game of round 3", 2, "3-3-19", []],
    ["after round 3, two games of round 4, with ratings", 3, "4-1-10,4-2-27", rated],
    ["after round 2, a game of round 3, with seeds", 2, "3-3-19", ["--ratings", "SEEDS.CSV"]],
    // Team 10 has won game 1 of round 4: game 1 of round 5 then waits only for game 2.
    ["after round 3 with a game of round 4 played", 3, "4-2-27,5-1-27", ["--won", "Juniper Point Jays", ...rated]],
  ];
  for (const [what, rounds, scenario, options] of cases) {
    test(`equals hooplan-site --what-if ${what}`, async () => {
      const pool = season(rounds, `season-${rounds}-${scenario}-${options.length}`);
      const site = writeSite(pool, options);
      const expected = readPoolJson(writeSite(pool, ["--out", "scenario", "--what-if", scenario, ...options]));
      assert.equal(expected.analysis.method, "exact");
      assert.equal(expected.analysis.model, options.includes("--ratings") ? "ratings" : "coin");
      const { page, faults, shown } = await openScenario(site, scenario);
      assertSameStandings(shown, expected.players, true);
      assert.equal(await page.$eval("#whatif-summary", (summary) => summary.dataset.games), String(scenario.split(",").length));
      assert.deepEqual(faults, []);
      await page.close();
    });
  }

  test("whole rounds equal the command on a copy of the pool with those rounds entered", async () => {
    const pool = season(3, "whole-round");
    const site = writeSite(pool);
    const copy = season(3, "round-4-entered");
    writeFileSync(join(copy, "ROUND4.DAT"), "Juniper Point Jays\r\nBlackwater Eels\r\nLowland Tortoises\r\nOrchard Lane Owls\r\n");
    const entered = readPoolJson(writeSite(copy));
    const { page, faults, shown } = await openScenario(site, "4-1-10,4-2-27,4-3-37,4-4-63");
    assertSameStandings(shown, entered.players, true);
    assert.deepEqual(faults, []);
    await page.close();
  });

  for (const options of [[], rated]) {
    test(`with more than 15 games undecided the chances are simulated, within their margins${options.length ? ", with ratings" : ""}`, async () => {
      const pool = season(1, `after-round-1-${options.length}`);
      const site = writeSite(pool, options);
      const scenario = "2-1-1,2-2-6";
      const expected = readPoolJson(writeSite(pool, ["--out", "scenario", "--what-if", scenario, ...options]));
      // The page opens on another scenario, still being simulated when this one is chosen: the figures
      // shown are this one's.
      const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), { hash: "#whatif=2-1-1" });
      await page.evaluate((hash) => {
        location.hash = hash;
      }, `#whatif=${scenario}`);
      const shown = await figuresShown(page);
      assert.equal(await page.$eval("#whatif-summary", (summary) => summary.dataset.games), "2");
      assert.equal(await page.$eval("#whatif-summary", (summary) => summary.dataset.method), "simulation");
      assert.match(await page.$eval("#whatif-summary", (summary) => summary.textContent), /10000 simulated tournaments/);
      assertSameStandings(shown, expected.players, false);
      assert.deepEqual(faults, []);
      await page.close();
    });
  }

  test("a long list comes a hundred rows a page, each as the command orders and ranks it", async () => {
    const pool = season(3, "long");
    // Copies of the season's records: many equal totals, ordered by the guess's distance, then by number.
    growPool(pool, 250);
    const options = ["--final-total", "150"];
    const scenario = "4-1-10,4-2-27";
    const site = writeSite(pool, options);
    const expected = readPoolJson(writeSite(pool, ["--out", "scenario", "--what-if", scenario, ...options]));
    const { page, faults, shown } = await openScenario(site, scenario);
    // The standings' own search and pager are for the results; the scenario's pages have their own.
    assert.equal(await page.$eval(".tools", (tools) => tools.checkVisibility()), false);
    const rows = [...shown];
    for (const first of [101, 201]) {
      await page.click("#whatif-pages button:last-of-type");
      await page.waitForFunction((text) => document.querySelector("#whatif-pages span").textContent.startsWith(text), {}, `${first}\u2013`);
      rows.push(...(await figuresShown(page)));
    }
    assert.equal(await page.$eval("#whatif-pages span", (span) => span.textContent), "201\u2013250 of 250 players");
    assert.equal(await page.$eval("#whatif-pages button:last-of-type", (button) => button.disabled), true);
    assertSameStandings(rows, expected.players, true);
    assert.deepEqual(faults, []);
    await page.close();
  });

  test("the keyboard alone chooses a winner and takes it back, with the games after it, and the address follows", async () => {
    const pool = season(3, "keyboard");
    const site = writeSite(pool);
    const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), { hash: "#player=21" });
    const press = async (selector, key) => {
      await page.focus(selector);
      await page.keyboard.press(key);
      await figuresShown(page);
    };
    const button = (round, game, team) => `#results-bracket button[data-round="${round}"][data-game="${game}"][data-team="${team}"]`;
    assert.equal(await page.$(button(5, 1, 10)), null);
    await press(button(4, 1, 10), "Enter");
    await press(button(4, 2, 27), " ");
    // The game they feed has its buttons now.
    await press(button(5, 1, 10), "Enter");
    assert.equal(await page.evaluate(() => location.hash), "#player=21&whatif=4-1-10,4-2-27,5-1-10");
    assert.equal(await page.$eval(button(4, 1, 10), (b) => b.getAttribute("aria-pressed")), "true");
    makeFolder(SCREENSHOTS);
    for (const width of [1280, 375]) {
      await page.setViewport({ width, height: 900 });
      await page.screenshot({ path: join(SCREENSHOTS, `whatif-standings-${width}.png`) });
      await (await page.$("#results")).screenshot({ path: join(SCREENSHOTS, `whatif-results-${width}.png`) });
    }
    // A name chosen in the standings keeps the scenario.
    await page.click('#standings a[href="#player=38"]');
    await page.waitForFunction(() => document.querySelector("#player-title").textContent.startsWith("#38 "));
    assert.equal(await page.evaluate(() => location.hash), "#player=38&whatif=4-1-10,4-2-27,5-1-10");
    await page.evaluate(() => {
      location.hash = "#player=21&whatif=4-1-10,4-2-27,5-1-10";
    });
    await page.waitForFunction(() => document.querySelector("#player-title").textContent.startsWith("#21 "));
    // A second press takes the game back, and the game of round 5 that depended on it.
    await press(button(4, 1, 10), "Enter");
    assert.equal(await page.evaluate(() => location.hash), "#player=21&whatif=4-2-27");
    assert.equal(await page.$(button(5, 1, 10)), null);
    await press("#whatif-reset", "Enter");
    assert.equal(await page.evaluate(() => location.hash), "#player=21");
    assert.equal(await page.$$eval("#standings tbody tr[data-player]", (rows) => rows.length), 0);
    assert.deepEqual(faults, []);
    await page.close();
  });
});

describe("head to head", () => {
  test("the chance of more points and of a tie make the chance to win of a pool of those two alone", async () => {
    const pool = season(3, "compare");
    const site = writeSite(pool);
    const rated = writeSite(pool, ["--out", "rated", "--ratings", "RATINGS.CSV"]);
    const playing = ["--won", "Juniper Point Jays", "--ratings", "RATINGS.CSV"];
    const played = writeSite(pool, ["--out", "played", ...playing]);
    const records = textLines(join(pool, "HOOPLAN.DAT"));
    const record = (number) => records.slice((number - 1) * 64, number * 64);
    const { page, faults } = await openFile(chromium.browser, join(site, "index.html"));
    const ratedPage = await openFile(chromium.browser, join(rated, "index.html"));
    const playedPage = await openFile(chromium.browser, join(played, "index.html"));
    makeFolder(SCREENSHOTS);
    const pairs = [[38, 21, page, []], [21, 38, page, []], [10, 33, page, []], [38, 21, ratedPage.page, ["--ratings", "RATINGS.CSV"]], [10, 33, playedPage.page, playing]];
    for (const [first, second, page, options] of pairs) {
      const two = season(3, `two-${first}-${second}-${options.length}`);
      writeFileSync(join(two, "HOOPLAN.DAT"), [...record(first), ...record(second)].map((line) => line + "\r\n").join(""));
      const alone = readPoolJson(writeSite(two, options));
      // A page in the background draws no frames, which waitForFunction waits for.
      await page.bringToFront();
      assert.equal(alone.analysis.method, "exact");
      const chanceOfFirst = alone.players.find((player) => player.number === 1).chance;
      await page.evaluate((hash) => {
        location.hash = hash;
      }, `#compare=${first},${second}`);
      await page.waitForFunction((title) => document.querySelector("#compare-title")?.textContent.startsWith(title), {}, "Head to head: ");
      const [more, tie] = await page.$$eval("#compare-chance [data-value]", (figures) => figures.map((f) => Number(f.dataset.value)));
      assert.ok(Math.abs(more + tie / 2 - chanceOfFirst) <= 1e-9, `${first} and ${second}: ${more} ${tie} ${chanceOfFirst}`);
      const differs = await page.$$eval("#compare tr[data-round]", (rows) => rows.filter((row) => "differs" in row.dataset).length);
      const picks = [record(first), record(second)].map((lines) => lines.slice(1).map((line) => line.trim().toLowerCase()));
      assert.equal(differs, picks[0].filter((pick, k) => pick !== picks[1][k]).length);
      assert.equal(await page.$$eval("#compare tr[data-round]", (rows) => rows.length), 63);
    }
    await page.bringToFront();
    for (const width of [1280, 375]) {
      await page.setViewport({ width, height: 900 });
      await (await page.$("#compare")).screenshot({ path: join(SCREENSHOTS, `compare-${width}.png`) });
    }
    // Reached from a player's view.
    await page.evaluate(() => {
      location.hash = "#player=21";
    });
    await page.type("#compare-number", "38");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => location.hash === "#compare=21,38");
    assert.deepEqual(faults, []);
    assert.deepEqual(ratedPage.faults, []);
    assert.deepEqual(playedPage.faults, []);
    await page.close();
    await ratedPage.page.close();
    await playedPage.page.close();
  });
});
