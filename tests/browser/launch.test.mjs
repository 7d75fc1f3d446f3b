// The browser set-up itself: a page opened from a file runs its own inline script, which its
// Content-Security-Policy allows by hash, and nothing else.
import { createHash } from "node:crypto";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, openFile } from "./browser.mjs";

let chromium;
const folder = mkdtempSync(join(tmpdir(), "hooplan-launch-"));
before(async () => {
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  rmSync(folder, { recursive: true, force: true });
});

test("a file page runs the inline script its policy allows and blocks any other", async () => {
  const allowed = 'document.body.dataset.ran = "yes";';
  const hash = createHash("sha256").update(allowed).digest("base64");
  const file = join(folder, "page.html");
  writeFileSync(
    file,
    `<!DOCTYPE html><meta charset="utf-8">` +
      `<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'sha256-${hash}'">` +
      `<body><script>${allowed}</script><script>document.body.dataset.other = "yes";</script>`,
  );
  const { page, faults } = await openFile(chromium.browser, file);
  assert.equal(await page.evaluate(() => document.body.dataset.ran), "yes");
  assert.equal(await page.evaluate(() => document.body.dataset.other), undefined);
  assert.ok(faults.some((fault) => fault.includes("Content Security Policy")), faults.join("\n"));
  await page.close();
});
