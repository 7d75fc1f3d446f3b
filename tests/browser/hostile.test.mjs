// Name lines written to attack the page open as text: no dialog, no element added, no script run.
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, openFile } from "./browser.mjs";
import { copyExample, renamePlayers, scratchFolder, writeSite } from "./pools.mjs";

let chromium;
const scratch = scratchFolder("hostile");
before(async () => {
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  scratch.remove();
});

const hostile = {
  1: "</script><script>alert(1)</script>",
  2: '"><img src=x onerror=alert(1)>',
  3: "<!-- <svg onload=alert(1)> [5]",
  4: "'\"`<iframe src=javascript:alert(1)>",
  5: "\x1b[31mred\x07 \x85",
};
// What the page shows of each: quotes stripped at the ends as menu P strips them, control characters as
// the screen shows them.
const shown = {
  1: "</script><script>alert(1)</script>",
  2: "><img src=x onerror=alert(1)>",
  3: "<!-- <svg onload=alert(1)>",
  4: "'\"`<iframe src=javascript:alert(1)>",
  5: "^[[31mred^G ~E",
};

test("hostile name lines show as text and run nothing", async () => {
  const pool = copyExample("season", scratch.folder);
  renamePlayers(pool, hostile);
  const site = writeSite(pool, ["--title", "<script>alert(2)</script>"]);
  for (const hash of ["", "#player=1", "#player=2"]) {
    const { page, faults } = await openFile(chromium.browser, join(site, "index.html"), { hash });
    assert.deepEqual(faults, [], hash);
    const found = await page.evaluate(() => ({
      scripts: document.scripts.length,
      added: document.querySelectorAll("img, iframe, [onerror], [onload]").length,
      lastIsScript: document.body.lastElementChild === document.scripts[document.scripts.length - 1],
      title: document.querySelector("h1").textContent,
      names: Object.fromEntries(
        [...document.querySelectorAll("#standings tbody tr")].map((row) => [row.dataset.number, row.cells[1].textContent]),
      ),
      playerTitle: document.getElementById("player-title").textContent,
    }));
    // The page's three scripts and their three data blocks.
    assert.equal(found.scripts, 6, hash);
    assert.equal(found.added, 0, hash);
    assert.ok(found.lastIsScript, hash);
    assert.equal(found.title, "<script>alert(2)</script>");
    for (const number of Object.keys(shown)) assert.equal(found.names[number], shown[number], `player ${number}`);
    if (hash) assert.ok(found.playerTitle.includes(shown[hash.at(-1)]), found.playerTitle);
    await page.close();
  }
});
