// The page read at a glance, on a phone (375x800) and on a desktop (1280x900): the standings' columns
// that decide the pool on screen without a sideways scroll, names broken between words only, the first
// screen's rows, every in-page link landing with its heading below the sticky bar, the chance bars drawn
// to the highest chance, the popularity table folded after 16 teams and the points chart's five leaders.
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, openFile } from "./browser.mjs";
import { SCREENSHOTS, copyExample, makeFolder, readPoolJson, renamePlayers, scratchFolder, writeSite } from "./pools.mjs";

let chromium;
const scratch = scratchFolder("glance");
let site;
before(async () => {
  chromium = await launchBrowser();
  // The season with names of a long word among short ones, of one word far too long, and of many words.
  const pool = copyExample("season", scratch.folder, "season");
  const players = readPoolJson(writeSite(pool)).players.map((player) => player.number);
  renamePlayers(pool, {
    [players[1]]: "Anastasia Featherstonehaugh-Whittingham",
    [players[2]]: "W".repeat(60),
    [players[3]]: "Jo de la Cruz y Montoya Ibarra",
  });
  site = writeSite(pool);
});
after(async () => {
  await chromium?.close();
  scratch.remove();
});

const PHONE = { width: 375, height: 800 };
const DESKTOP = { width: 1280, height: 900 };

// The bottom of the sticky bar, in the window.
const barBottom = (page) => page.$eval("nav", (nav) => nav.getBoundingClientRect().bottom);

describe("on a phone", () => {
  test("the standings show rank, name, total, maximum, status and chance, with no sideways scroll", async () => {
    const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), PHONE);
    const shown = await page.$$eval("#standings thead th", (cells) =>
      cells.filter((cell) => getComputedStyle(cell).display !== "none").map((cell) => {
        const box = cell.getBoundingClientRect();
        return { text: cell.textContent, inside: box.left >= 0 && box.right <= window.innerWidth };
      }),
    );
    assert.deepEqual(shown.map((cell) => cell.text), ["Rank", "Player", "Total", "Max possible", "Status", "Chance"]);
    assert.ok(shown.every((cell) => cell.inside), JSON.stringify(shown));
    const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.querySelector("#standings").parentElement.scrollWidth]);
    assert.ok(widths.every((width) => width <= PHONE.width), `widths ${widths}`);
    makeFolder(SCREENSHOTS);
    await page.screenshot({ path: join(SCREENSHOTS, "index-375x800.png") });
    assert.deepEqual(faults, []);
    await page.close();
  });

  test("names wrap between words; a word too long for the column ends in an ellipsis", async () => {
    const { page } = await openFile(chromium.browser, join(site, "index.html"), PHONE);
    const names = await page.$$eval("#standings tbody tr td:nth-child(2) a", (links) =>
      links.slice(0, 12).map((link) => {
        const text = link.firstChild;
        const words = [];
        // A word ends at a blank or after a hyphen, where a line may break.
        for (const match of text.data.matchAll(/[^\s-]+-?/g)) {
          const range = document.createRange();
          range.setStart(text, match.index);
          range.setEnd(text, match.index + match[0].length);
          const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top)));
          words.push({ word: match[0], lines: lines.size, wider: range.getBoundingClientRect().width > link.clientWidth + 1 });
        }
        const style = getComputedStyle(link);
        return { words, cut: style.textOverflow === "ellipsis" && style.overflow === "hidden" };
      }),
    );
    for (const { words, cut } of names) {
      for (const { word, lines, wider } of words) {
        assert.equal(lines, 1, `${word} is broken across ${lines} lines`);
        if (wider) assert.ok(cut, `${word} overflows without an ellipsis`);
      }
    }
    assert.ok(names.some(({ words }) => words.some(({ wider }) => wider)), "a long word is cut");
    await page.close();
  });

  test("at least eight rows of the standings stand whole and uncovered on the first screen", async () => {
    const { page } = await openFile(chromium.browser, join(site, "index.html"), PHONE);
    const bar = await barBottom(page);
    const whole = await page.$$eval(
      "#standings tbody tr",
      (rows, bar) =>
        rows.filter((row) => {
          const box = row.getBoundingClientRect();
          return box.top >= bar && box.bottom <= window.innerHeight;
        }).length,
      bar,
    );
    assert.ok(whole >= 8, `${whole} rows`);
    await page.close();
  });
});

describe("landing below the sticky bar", () => {
  for (const size of [PHONE, DESKTOP]) {
    test(`at ${size.width}: #player=N and every link of the bar`, async () => {
      const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), { ...size, hash: "#player=3" });
      const landed = async (selector) => {
        const bar = await barBottom(page);
        return page.$eval(selector, (element, bar) => {
          const box = element.getBoundingClientRect();
          return box.top >= bar && box.bottom <= window.innerHeight;
        }, bar);
      };
      assert.match(await page.$eval("#player-title", (title) => title.textContent), /^#3 /);
      assert.ok(await landed("#player-title"), "#player-title");
      for (const href of await page.$$eval("nav a", (links) => links.map((link) => link.getAttribute("href")))) {
        await page.click(`nav a[href="${href}"]`);
        await page.waitForFunction((href) => location.hash === href, {}, href);
        assert.ok(await landed(`${href} h2`), href);
      }
      assert.deepEqual(faults, []);
      await page.close();
    });
  }
});

describe("the charts", () => {
  for (const size of [PHONE, DESKTOP]) {
    test(`at ${size.width}: the chance bars are drawn to the highest chance, which the axis names`, async () => {
      const { page } = await openFile(chromium.browser, join(site, "index.html"), size);
      const bars = await page.$$eval("#chances table.bars", ([table]) => ({
        axis: [...table.querySelectorAll("thead .axis span")].map((span) => span.textContent),
        widths: [...table.querySelectorAll("tbody rect")].map((rect) => Number(rect.getAttribute("width"))),
        figures: [...table.querySelectorAll("tbody tr td:last-child")].map((cell) => cell.textContent),
      }));
      const highest = Math.max(...readPoolJson(site).players.map((player) => player.chance));
      assert.deepEqual(bars.axis, ["0 %", `${Math.round(highest * 1000) / 10} %`]);
      assert.equal(bars.widths[0], 100);
      assert.equal(bars.figures[0], bars.axis[1]);
      await page.close();
    });

    test(`at ${size.width}: the popularity table shows the 16 most picked, the rest on demand`, async () => {
      const { page } = await openFile(chromium.browser, join(site, "index.html"), size);
      const visible = () =>
        page.$$eval("#popularity tbody tr", (rows) => rows.filter((row) => row.getBoundingClientRect().height > 0).length);
      assert.equal(await visible(), 16);
      await page.click("#unfold");
      assert.equal(await visible(), 64);
      await page.click("#unfold");
      assert.equal(await visible(), 16);
      await page.close();
    });

    test(`at ${size.width}: the points chart draws the five leaders, the next five on demand`, async () => {
      const { page } = await openFile(chromium.browser, join(site, "index.html"), size);
      const drawn = () =>
        page.$$eval("#progress polyline", (lines) => lines.filter((line) => line.getBoundingClientRect().width > 0).length);
      assert.equal(await drawn(), 5);
      await page.click("#chart-rest");
      assert.equal(await drawn(), 10);
      if (size === PHONE) {
        await page.click("#chart-rest");
        await page.$eval("#progress", (section) => section.scrollIntoView());
        await page.screenshot({ path: join(SCREENSHOTS, "progress-375x800.png") });
      }
      await page.close();
    });
  }
});

describe("the brackets", () => {
  test("a wrong pick shows the team that won there, and the columns are named for what they hold", async () => {
    const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), { ...DESKTOP, hash: "#player=5" });
    const seen = await page.evaluate(() => {
      const winners = new Map();
      for (const slot of document.querySelectorAll("#results-bracket g[data-round]"))
        winners.set(slot.dataset.round + "/" + slot.dataset.game, slot.querySelector("text").textContent);
      const wrong = [...document.querySelectorAll('#player-bracket g[data-mark="wrong"]')].map((slot) => ({
        shown: slot.querySelector("text.winner")?.textContent,
        winner: winners.get(slot.dataset.round + "/" + slot.dataset.game),
      }));
      const others = document.querySelectorAll('#player-bracket g:not([data-mark="wrong"]) text.winner').length;
      const headings = (id) => [...document.querySelectorAll(`#${id} text.heading`)].slice(0, 12).map((text) => text.textContent);
      return { wrong, others, results: headings("results-bracket"), player: headings("player-bracket") };
    });
    assert.ok(seen.wrong.length > 0);
    for (const { shown, winner } of seen.wrong) assert.equal(shown, `won: ${winner}`);
    assert.equal(seen.others, 0);
    const named = (what) => ["Teams", "Teams", ...[1, 2, 3, 4, 5].flatMap((round) => [`Round ${round} ${what}`, `Round ${round} ${what}`])];
    assert.deepEqual(seen.results, named("winners"));
    assert.deepEqual(seen.player, named("picks"));
    assert.deepEqual(faults, []);
    await page.close();
  });
});

describe("the player picker", () => {
  for (const size of [PHONE, DESKTOP]) {
    test(`at ${size.width}: search by name, previous and next, a link by name, one printed page`, async () => {
      const data = readPoolJson(site);
      const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), { ...size, hash: "#player=3" });
      const titleStarts = (number) =>
        page.waitForFunction((number) => document.getElementById("player-title").textContent.startsWith(`#${number} `), {}, number);
      const wanted = data.players[6];
      await page.type("#player-search", wanted.name.slice(2, 9).toUpperCase());
      await page.keyboard.press("Enter");
      await titleStarts(wanted.number);
      assert.equal(await page.evaluate(() => decodeURIComponent(location.hash)), `#player=${wanted.name}`);
      assert.equal(await page.$eval("#player-link", (link) => link.getAttribute("href")), `#player=${encodeURIComponent(wanted.name)}`);
      await page.click("#next-player");
      await titleStarts(data.players[7].number);
      await page.click("#previous-player");
      await page.click("#previous-player");
      await titleStarts(data.players[5].number);
      // The link by name opens the same bracket in a page of its own.
      const byName = await openFile(chromium.browser, join(site, "index.html"), { ...size, hash: `#player=${encodeURIComponent(wanted.name)}` });
      assert.match(await byName.page.$eval("#player-title", (title) => title.textContent), new RegExp(`^#${wanted.number} `));
      await byName.page.close();
      await page.emulateMediaType("print");
      const printed = await page.evaluate(() =>
        [...document.querySelectorAll("header, main > section")].filter((part) => getComputedStyle(part).display !== "none").map((part) => part.id),
      );
      assert.deepEqual(printed, ["brackets"]);
      const pdf = Buffer.from(await page.pdf({ format: "A4" })).toString("latin1");
      assert.equal(pdf.match(/\/Type\s*\/Page[^s]/g).length, 1);
      assert.deepEqual(faults, []);
      await page.close();
    });
  }
});

describe("the brackets on a phone", () => {
  test("show two columns at a time, text of 12 pixels or more, with buttons to step through them", async () => {
    const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), { ...PHONE, hash: "#player=5" });
    const view = () =>
      page.$eval("#player-bracket", (drawing) => {
        const steps = drawing.parentElement.previousElementSibling;
        const sizes = [...drawing.querySelectorAll(".slot text")]
          .map((text) => text.getBoundingClientRect())
          .filter((box) => box.width > 0 && box.left >= 0 && box.right <= window.innerWidth)
          .map((box) => box.height);
        return {
          label: steps.querySelector("span").textContent,
          smallest: Math.min(...sizes),
          pageWidth: document.documentElement.scrollWidth,
        };
      });
    const seen = [await view()];
    for (let step = 0; step < 10; ++step) {
      await page.$eval("#player-bracket", (drawing) => drawing.parentElement.previousElementSibling.lastElementChild.click());
      seen.push(await view());
    }
    assert.equal(seen[0].label, "Teams \u2192 Round 1 picks");
    assert.equal(seen[5].label, "Round 5 picks \u2192 Round 5 picks");
    assert.equal(seen[10].label, "Round 1 picks \u2192 Teams");
    for (const { label, smallest, pageWidth } of seen) {
      assert.ok(smallest >= 12, `${label}: text ${smallest} pixels high`);
      assert.ok(pageWidth <= PHONE.width, `${label}: the page is ${pageWidth} pixels wide`);
    }
    assert.ok(await page.$eval("#player-bracket", (drawing) => drawing.parentElement.previousElementSibling.lastElementChild.disabled));
    await page.screenshot({ path: join(SCREENSHOTS, "bracket-375x800.png") });
    assert.deepEqual(faults, []);
    await page.close();
  });
});

describe("why a player is out", () => {
  test("an eliminated player with a maximum above the leader's total has the reason on the row and in the view", async () => {
    const data = readPoolJson(site);
    const leader = data.players[0].total;
    const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), DESKTOP);
    const rows = await page.$$eval("#standings tbody tr", (rows) =>
      rows.map((row) => ({ number: Number(row.dataset.number), reason: row.cells[12].title })),
    );
    for (const { number, reason } of rows) {
      const player = data.players.find((candidate) => candidate.number === number);
      const due = player.status === "eliminated" && player.maxPossible > leader;
      assert.equal(reason !== "", due, `player ${number}`);
      if (due) assert.match(reason, /^(.+ stays ahead in every outcome|no outcome puts this player first)$/);
    }
    const out = rows.find(({ reason }) => reason !== "");
    assert.ok(out, "an eliminated player with a high maximum");
    await page.goto(page.url().split("#")[0] + `#player=${out.number}`);
    await page.waitForFunction((number) => document.getElementById("player-title").textContent.startsWith(`#${number} `), {}, out.number);
    // The reason stands right after the status, before the record's fingerprint.
    const title = await page.$eval("#player-title", (title) => title.textContent);
    assert.ok(title.includes(`eliminated: ${out.reason}; fingerprint `), title);
    assert.deepEqual(faults, []);
    await page.close();
  });
});
