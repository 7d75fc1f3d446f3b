import { launchBrowser, openFile } from "./browser.mjs";
const [file, hash, out, width] = process.argv.slice(2);
const chromium = await launchBrowser();
const { page, faults } = await openFile(chromium.browser, file, { width: Number(width ?? 1280), height: 900, hash });
await page.waitForFunction(() => !document.querySelector("#whatif-summary").textContent.startsWith("Working"), { timeout: 60000 });
console.log(JSON.stringify(faults));
console.log(await page.$eval("#whatif-summary", (e) => e.textContent));
const rows = await page.$$eval("#standings tbody tr", (rows) => rows.map((r) => [r.dataset.player, ...[...r.cells].map((c) => c.dataset.value ?? c.textContent)]));
console.log(JSON.stringify(rows.slice(0, 5)));
console.log(await page.$$eval("#results-bracket button", (b) => b.length));
if (out) { const el = await page.$("#results"); await el.screenshot({ path: out }); }
await chromium.close();
