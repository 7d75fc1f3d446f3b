// Shared by the browser tests: Debian's Chromium, headless, with a profile of its own for each launch.
//
// The browser is found through HOOPLAN_CHROMIUM when set, otherwise as chromium (or chromium-browser) on
// PATH. Nothing here downloads a browser.
import { accessSync, constants, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const browserNames = ["chromium", "chromium-browser"];

export function findChromium() {
  if (process.env.HOOPLAN_CHROMIUM) return process.env.HOOPLAN_CHROMIUM;
  for (const folder of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of browserNames) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error("no Chromium found: install Debian's chromium or set HOOPLAN_CHROMIUM");
}

// A fresh headless Chromium. Call close() on what it returns; that also removes the profile.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "hooplan-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses its sandbox to root; everyone else keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    // A shared machine may be slow to start a browser; this is not a timing check.
    timeout: 120000,
    protocolTimeout: 300000,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens a file in a new tab of the given width and height and waits until it has loaded. What the page
// did wrong is collected: every request that was not for the file itself, every dialog, every error of
// its scripts and every message on its console that says the page broke a rule (such as its
// Content-Security-Policy).
export async function openFile(browser, file, { width = 1280, height = 900, hash = "" } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const url = pathToFileURL(file).href;
  const faults = [];
  page.on("request", (request) => {
    // A worker made from the page's own code (a blob: address) fetches nothing.
    if (request.url().split("#")[0] !== url && !request.url().startsWith("blob:")) faults.push(`request: ${request.url()}`);
  });
  page.on("dialog", async (dialog) => {
    faults.push(`dialog: ${dialog.message()}`);
    await dialog.dismiss();
  });
  page.on("pageerror", (error) => faults.push(`script error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") faults.push(`console: ${message.text()}`);
  });
  await page.goto(url + hash, { waitUntil: "load" });
  return { page, faults };
}

// A fresh headless Firefox (Debian's /usr/bin/firefox-esr, or HOOPLAN_FIREFOX), driven over WebDriver BiDi, its
// downloads into the given folder. Call close() on what it returns; that also removes the profile.
export async function launchFirefox(downloads) {
  const profile = mkdtempSync(join(tmpdir(), "hooplan-firefox-"));
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.HOOPLAN_FIREFOX ?? "/usr/bin/firefox-esr",
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      "browser.download.dir": downloads,
      "browser.download.folderList": 2,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false,
      "browser.download.start_downloads_in_tmp_dir": false,
    },
    timeout: 120000,
    protocolTimeout: 300000,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
