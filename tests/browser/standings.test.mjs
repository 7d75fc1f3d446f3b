// The written page in Chromium: its standings against menu P's report of the same files, a player's
// bracket by address, the search, the paging of a long list, and screenshots at two widths.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, openFile } from "./browser.mjs";
import {
  SCREENSHOTS,
  copyExample,
  growPool,
  makeFolder,
  menuP,
  nameLines,
  readPoolJson,
  renamePlayers,
  reportName,
  scratchFolder,
  shownName,
  textLines,
  writeSite,
} from "./pools.mjs";

let chromium;
const scratch = scratchFolder("standings");
before(async () => {
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  scratch.remove();
});

async function open(site, options = {}) {
  const opened = await openFile(chromium.browser, join(site, "index.html"), options);
  return opened;
}

function shownRows(page) {
  return page.$$eval("#standings tbody tr", (rows) =>
    rows.map((row) => ({
      number: Number(row.dataset.number),
      rank: Number(row.cells[0].textContent),
      name: row.cells[1].textContent,
      total: Number(row.cells[9].textContent),
    })),
  );
}

// The season example, and the same season written the way only the reading rules make sense of: quoted
// and over-long name lines, blanks around the guess, LF line ends for some records, empty and quoted picks,
// a negative weight, and a Ctrl-Z with text behind it.
function trickyPool() {
  const pool = copyExample("season", scratch.folder, "tricky");
  renamePlayers(pool, {
    1: '"Quoted Name [77]"',
    2: "A name line that is a good deal longer than thirty-two characters [150]",
    3: "  Blanks around   [12]   ",
    4: "Ren\xe9e Caf\xe9",
    5: '"',
  });
  const lines = textLines(join(pool, "HOOPLAN.DAT"));
  lines[6 * 64 + 40] = "";
  lines[7 * 64 + 1] = `"${lines[7 * 64 + 1]}"`;
  lines[8 * 64 + 60] = "";
  const text = lines.map((line, index) => line + (index < 20 * 64 ? "\r\n" : "\n")).join("") + "\x1aleft over";
  writeFileSync(join(pool, "HOOPLAN.DAT"), Buffer.from(text, "latin1"));
  writeFileSync(join(pool, "WEIGHTS.DAT"), "1\r\n2\r\n-4\r\n8\r\n16\r\n32\r\n");
  return pool;
}

describe("the standings on the page", () => {
  for (const [what, makePool] of [
    ["the season example", () => copyExample("season", scratch.folder)],
    ["a pool that uses every reading rule", trickyPool],
  ]) {
    test(`equal menu P's report for ${what}`, async () => {
      const pool = makePool();
      const site = writeSite(pool);
      const report = menuP(pool);
      const names = nameLines(pool);
      const { page, faults } = await open(site);
      const rows = await shownRows(page);
      assert.equal(rows.length, report.length);
      rows.forEach((row, index) => {
        const line = names[row.number - 1];
        assert.equal(row.total, report[index].total, `row ${index + 1}`);
        assert.equal(reportName(line), report[index].name, `row ${index + 1}`);
        assert.equal(row.name, shownName(line), `row ${index + 1}`);
      });
      assert.deepEqual(faults, []);
      await page.close();
      // Brackets with an empty pick (7 and 9) and a quoted one (8) are drawn from the picks as read.
      const data = readPoolJson(site);
      for (const number of [7, 8, 9]) {
        const player = data.players.find((p) => p.number === number);
        const bracket = await open(site, { hash: `#player=${number}` });
        const marks = await bracket.page.$$eval("#player-bracket [data-mark]", (all) => all.map((s) => s.dataset.mark));
        assert.equal(marks.filter((mark) => mark === "correct").length, player.correct, `player ${number}`);
        assert.equal(marks.filter((mark) => mark === "wrong").length, data.gamesDecided - player.correct);
        assert.deepEqual(bracket.faults, []);
        await bracket.page.close();
      }
    });
  }

  test("rank players with equal totals alike: one more than the players strictly ahead", async () => {
    const site = writeSite(copyExample("season", scratch.folder, "ranks"));
    const { page } = await open(site);
    const rows = await shownRows(page);
    rows.forEach((row, index) => {
      const ahead = rows.filter((other) => other.total > row.total).length;
      assert.equal(row.rank, ahead + 1, `row ${index + 1}`);
    });
    await page.close();
  });
});

describe("a player's bracket", () => {
  test("#player=3 shows player 3's picks with the right number of correct and wrong ones", async () => {
    const site = writeSite(copyExample("season", scratch.folder, "bracket"));
    const data = readPoolJson(site);
    const player = data.players.find((p) => p.number === 3);
    const { page, faults } = await open(site, { hash: "#player=3" });
    const slots = await page.$$eval("#player-bracket [data-mark]", (all) =>
      all.map((slot) => ({ mark: slot.dataset.mark, round: Number(slot.dataset.round) })),
    );
    const marks = slots.map((slot) => slot.mark);
    assert.equal(marks.length, 63);
    // The open picks are what the maximum possible adds to the total.
    const openPicks = slots.filter((slot) => slot.mark === "open");
    assert.equal(
      openPicks.reduce((sum, slot) => sum + data.weights[slot.round - 1], 0),
      player.maxPossible - player.total,
    );
    assert.equal(marks.filter((mark) => mark === "correct").length, player.correct);
    assert.equal(marks.filter((mark) => mark === "wrong").length, data.gamesDecided - player.correct);
    assert.equal(marks.filter((mark) => mark === "dead" || mark === "open").length, 63 - data.gamesDecided);
    const title = await page.$eval("#player-title", (element) => element.textContent);
    assert.match(title, new RegExp(`^#3 ${player.name}:`));
    // With the first 16 digits of the record's fingerprint that pool.json holds whole.
    assert.match(player.fingerprint, /^[0-9a-f]{64}$/);
    assert.ok(title.endsWith(`; fingerprint ${player.fingerprint.slice(0, 16)}`), title);
    // The champion's slot holds the name of the player's champion pick, as the picks file has it.
    const lines = textLines(join(scratch.folder, "bracket", "HOOPLAN.DAT"));
    const champion = await page.$eval('#player-bracket [data-round="6"][data-game="1"] text', (t) => t.textContent);
    assert.equal(champion, lines[2 * 64 + 63]);
    assert.deepEqual(faults, []);
    await page.close();
  });

  test("a click on a name shows that player's bracket", async () => {
    const site = writeSite(copyExample("season", scratch.folder, "click"));
    const { page } = await open(site);
    await page.click('#standings a[href="#player=7"]');
    await page.waitForFunction(() => document.getElementById("player-title").textContent.startsWith("#7 "));
    assert.equal(await page.evaluate(() => location.hash), "#player=7");
    await page.close();
  });
});

describe("the pick popularity table", () => {
  test("starts with the most-picked champions and sorts by any column", async () => {
    const site = writeSite(copyExample("season", scratch.folder, "popularity"));
    const data = readPoolJson(site);
    const { page, faults } = await open(site);
    const column = (index) =>
      page.$$eval("#popularity tbody tr", (rows, at) => rows.map((row) => row.cells[at].dataset.value ?? row.cells[at].textContent), index);
    const champions = (await column(1)).map(Number);
    assert.deepEqual(champions, [...champions].sort((a, b) => b - a));
    assert.equal(champions[0], Math.max(...data.popularity.map((team) => team.picks[5])));
    await page.click("#popularity th:nth-child(1) button");
    const teams = await column(0);
    assert.deepEqual(teams, [...teams].sort((a, b) => a.localeCompare(b)));
    await page.click("#popularity th:nth-child(7) button");
    const firstRound = (await column(6)).map(Number);
    assert.deepEqual(firstRound, [...firstRound].sort((a, b) => b - a));
    await page.click("#popularity th:nth-child(7) button");
    const again = (await column(6)).map(Number);
    assert.deepEqual(again, [...again].sort((a, b) => a - b));
    assert.deepEqual(faults, []);
    await page.close();
  });
});

describe("a long standings list", () => {
  test("shows its first rows without the script, pages through the rest and finds a player by name", async () => {
    const pool = copyExample("season", scratch.folder, "long");
    growPool(pool, 2500);
    const site = writeSite(pool);
    const data = readPoolJson(site);
    const noScript = await chromium.browser.newPage();
    await noScript.setJavaScriptEnabled(false);
    await noScript.goto(`file://${join(site, "index.html")}`);
    assert.equal(await noScript.$$eval("#standings tbody tr", (rows) => rows.length), 1000);
    assert.equal(await noScript.$$eval("#results-bracket .decided", (slots) => slots.length), data.gamesDecided);
    await noScript.close();

    const { page, faults } = await open(site);
    assert.equal(await page.$eval("#pager", (pager) => pager.textContent.includes("1\u20131000 of 2500")), true);
    await page.click("#pager button:last-of-type");
    let rows = await shownRows(page);
    assert.equal(rows.length, 1000);
    assert.equal(rows[0].number, data.players[1000].number);
    await page.type("#search", "player 02345");
    await page.waitForFunction(() => document.querySelectorAll("#standings tbody tr").length === 1);
    rows = await shownRows(page);
    assert.equal(rows[0].name, "Player 02345");
    assert.equal(rows[0].number, 2345);
    await page.evaluate(() => {
      location.hash = "#player=2345";
    });
    await page.waitForFunction(() => document.getElementById("player-title").textContent.startsWith("#2345 "));
    assert.deepEqual(faults, []);
    await page.close();
  });
});

describe("printing", () => {
  test("prints the summary and the standings alone, without what only a screen can use", async () => {
    const site = writeSite(copyExample("season", scratch.folder, "print"));
    const { page, faults } = await open(site);
    await page.emulateMediaType("print");
    const printed = await page.evaluate(() => ({
      parts: [...document.querySelectorAll("body > header, body > nav, main > section, body > section")]
        .filter((part) => getComputedStyle(part).display !== "none")
        .map((part) => part.id || part.tagName.toLowerCase()),
      text: document.body.innerText,
    }));
    assert.deepEqual(printed.parts, ["summary", "players"]);
    for (const screenOnly of ["Find a player", "Click a name"]) assert.ok(!printed.text.includes(screenOnly), screenOnly);
    assert.deepEqual(faults, []);
    await page.close();
  });
});

describe("screenshots", () => {
  test("at 1280x900 and at 375 pixels wide, with nothing wider than the window", async () => {
    const site = writeSite(copyExample("season", scratch.folder, "screenshots"), ["--title", "Harbourside office pool"]);
    makeFolder(SCREENSHOTS);
    const wide = await open(site, { width: 1280, height: 900 });
    await wide.page.screenshot({ path: join(SCREENSHOTS, "index-1280x900.png") });
    await wide.page.screenshot({ path: join(SCREENSHOTS, "index-1280-full.png"), fullPage: true });
    await wide.page.close();
    const narrow = await open(site, { width: 375, height: 800, hash: "#player=1" });
    await narrow.page.screenshot({ path: join(SCREENSHOTS, "index-375-full.png"), fullPage: true });
    const width = await narrow.page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 375, `the page is ${width} pixels wide`);
    assert.deepEqual(narrow.faults, []);
    await narrow.page.close();
  });

  test("a name line of 255 characters without a blank keeps every view within the window", async () => {
    // The leader's name, so that it stands in the summary, the chances and the progress chart too.
    const pool = copyExample("season", scratch.folder, "long-name");
    const leader = readPoolJson(writeSite(pool)).players[0].number;
    renamePlayers(pool, { [leader]: "W".repeat(255) });
    const site = writeSite(pool);
    for (const width of [1280, 375]) {
      const { page, faults } = await open(site, { width, height: 800, hash: `#player=${leader}` });
      const shown = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(shown <= width, `at ${width} the page is ${shown} pixels wide`);
      assert.deepEqual(faults, []);
      await page.close();
    }
  });
});
