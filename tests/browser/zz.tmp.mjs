import { launchBrowser, openFile } from "/work/wt-i22/tests/browser/browser.mjs";
const [file, out, width, height, hash] = process.argv.slice(2);
const c = await launchBrowser();
const { page, faults } = await openFile(c.browser, file, { width: Number(width), height: Number(height), hash: hash ?? "" });
await page.screenshot({ path: out });
console.log(JSON.stringify(faults), await page.evaluate(() => document.documentElement.scrollWidth));
await c.close();
