// The pages against WCAG 2.1 A and AA as axe-core checks them, in each view: the standings, a player's
// view, a scenario, head to head, and the entry form.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "./browser.mjs";
import { copyExample, scratchFolder, writeSite } from "./pools.mjs";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

let chromium;
const scratch = scratchFolder("accessibility");
before(async () => {
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  scratch.remove();
});

// axe's findings on the page at that address, once its scripts have drawn it. The page's own policy
// allows no script but its own, so the check is let in past it.
async function violations(file, hash) {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  await page.setBypassCSP(true);
  await page.goto(pathToFileURL(file).href + hash, { waitUntil: "load" });
  await page.waitForFunction(() => {
    const summary = document.querySelector("#whatif-summary");
    return !summary || !summary.textContent.startsWith("Working");
  });
  await page.addScriptTag({ content: axeSource });
  const found = await page.evaluate(
    (tags) =>
      window.axe.run(document, { runOnly: { type: "tag", values: tags } }).then((result) =>
        result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.length}: ${v.nodes[0].target.join(" ")})`),
      ),
    TAGS,
  );
  await page.close();
  return found;
}

describe("accessibility", () => {
  const pool = copyExample("season", scratch.folder);
  const site = writeSite(pool);
  for (const [view, file, hash] of [
    ["the standings", "index.html", ""],
    ["a player's view", "index.html", "#player=21"],
    ["an eliminated player's view", "index.html", "#player=2"],
    ["a scenario", "index.html", "#player=21&whatif=4-1-10,4-2-27"],
    ["head to head", "index.html", "#compare=38,21"],
    ["the entry form", "entry.html", ""],
  ]) {
    test(`${view} has no WCAG 2.1 A or AA violation`, async () => {
      assert.deepEqual(await violations(join(site, file), hash), []);
    });
  }

  test("every drawn game and pick has a text that a screen reader reads", async () => {
    const page = await chromium.browser.newPage();
    await page.goto(pathToFileURL(join(site, "index.html")).href + "#player=21&whatif=4-1-10", { waitUntil: "load" });
    const labels = (selector) =>
      page.$$eval(selector, (slots) => slots.map((slot) => [slot.getAttribute("role"), slot.getAttribute("aria-label")]));
    const picks = await labels("#player-bracket g[data-round]");
    assert.equal(picks.length, 63);
    for (const [role, label] of picks) {
      assert.equal(role, "img");
      assert.match(label, /^Round [1-6], game \d+: .+, (correct|wrong|dead|open)$/);
    }
    const results = await labels("#results-bracket g[data-round]");
    assert.deepEqual(results.find(([, label]) => label.startsWith("Round 2, game 5:")), ["img", "Round 2, game 5: Saltmarsh Crabs"]);
    assert.ok(results.some(([, label]) => label === "Round 4, game 1: Juniper Point Jays, chosen in the scenario"));
    assert.ok(results.some(([, label]) => label === "Round 5, game 1: not decided"));
    // Focus is visible on the explorer's buttons.
    await page.focus('#results-bracket button[data-team="27"]');
    const outline = await page.$eval(':focus', (button) => getComputedStyle(button).outlineStyle);
    assert.notEqual(outline, "none");
    await page.close();
  });
});
