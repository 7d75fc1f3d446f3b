// The pages in Debian's Firefox, over WebDriver BiDi: index.html from file:// with its standings, a
// player's view and a scenario, and the entry form's save.
import { mkdtempSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { launchFirefox } from "./browser.mjs";
import { SCREENSHOTS, copyExample, makeFolder, readPoolJson, scratchFolder, writeSite } from "./pools.mjs";

let firefox;
const scratch = scratchFolder("firefox");
const downloads = mkdtempSync(join(scratch.folder, "downloads-"));
before(async () => {
  firefox = await launchFirefox(downloads);
});
after(async () => {
  await firefox?.close();
  scratch.remove();
});

async function open(file, hash = "") {
  const page = await firefox.browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(pathToFileURL(file).href + hash, { waitUntil: "load" });
  return { page, errors };
}

describe("in Firefox", () => {
  const pool = copyExample("season", scratch.folder);
  const site = writeSite(pool);
  const data = readPoolJson(site);

  test("the standings, a player's view and a scenario", async () => {
    const { page, errors } = await open(join(site, "index.html"));
    const totals = await page.$$eval("#standings tbody tr", (rows) => rows.map((row) => Number(row.cells[9].textContent)));
    assert.deepEqual(totals, data.players.map((player) => player.total));
    await page.evaluate(() => {
      location.hash = "#player=21";
    });
    await page.waitForFunction(() => document.querySelector("#player-title").textContent.startsWith("#21 "));
    assert.ok((await page.$$eval("#rooting tbody tr", (rows) => rows.length)) > 0);
    makeFolder(SCREENSHOTS);
    await page.screenshot({ path: join(SCREENSHOTS, "firefox-player.png") });
    const scenario = "4-1-10,4-2-27";
    const expected = readPoolJson(writeSite(pool, ["--out", "scenario", "--what-if", scenario]));
    await page.evaluate((hash) => {
      location.hash = hash;
    }, `#whatif=${scenario}`);
    await page.waitForFunction(() => document.querySelector("#whatif-summary").dataset.method === "exact");
    const shown = await page.$$eval("#standings tbody tr[data-player]", (rows) =>
      rows.map((row) => [Number(row.dataset.player), Number(row.cells[9].dataset.value), Number(row.cells[13].dataset.value)]),
    );
    shown.forEach(([number, total, chance], i) => {
      const player = expected.players[i];
      assert.equal(number, player.number);
      assert.equal(total, player.total);
      assert.ok(Math.abs(chance - player.chance) <= 1e-9, `player ${number}`);
    });
    // The player's view stays with player 21.
    const chance = data.players.find((player) => player.number === 21).chance;
    assert.match(await page.$eval("#rooting", (rooting) => rooting.textContent), new RegExp(`Your chance now: ${Number((chance * 100).toFixed(1))} %`));
    await page.screenshot({ path: join(SCREENSHOTS, "firefox-scenario.png") });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("the entry form saves the exchange file", async () => {
    const { page, errors } = await open(join(site, "entry.html"));
    page.on("dialog", (dialog) => dialog.accept());
    await page.click("#start-again");
    await page.waitForFunction(() => document.getElementById("name-line").value === "");
    await page.focus("#name-line");
    await page.keyboard.type("Lorin Vastmoor [151]");
    for (let round = 1; round <= 6; ++round) {
      for (let game = 1; game <= 64 >> round; ++game)
        await page.click(`button[data-round="${round}"][data-game="${game}"][data-slot="1"]`);
    }
    await page.click("#save");
    let names = [];
    for (const started = Date.now(); Date.now() - started < 60000 && names.length === 0; ) {
      names = readdirSync(downloads).filter((name) => !name.endsWith(".part"));
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(names, ["LORINVAS.BKT"]);
    const lines = readFileSync(join(downloads, names[0]), "latin1").split("\r\n");
    assert.equal(lines[0], "Lorin Vastmoor [151]");
    assert.equal(lines.filter((line) => line !== "").length, 64);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
