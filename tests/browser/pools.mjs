// Pools for the page tests: copies of the example pools in a scratch folder, the real hooplan-site run in
// them, and the real hooplan's menu P report of the same files to hold the page against.
import { spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const HOOPLAN = process.env.HOOPLAN;
export const HOOPLAN_SITE = process.env.HOOPLAN_SITE;
export const EXAMPLES = process.env.HOOPLAN_EXAMPLES;
// Where the test run leaves its screenshots.
export const SCREENSHOTS = process.env.HOOPLAN_SCREENSHOTS ?? tmpdir();
// The page's date in every test: 1 January 2027.
export const PAGE_DATE = "1798761600";

const RECORD_LINES = 64;
const NAME_LENGTH = 255;
const REPORT_NAME_LENGTH = 32;

export function scratchFolder(prefix) {
  const folder = mkdtempSync(join(tmpdir(), `hooplan-${prefix}-`));
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// A copy of examples/NAME in the folder, returned as its path.
export function copyExample(name, folder, as = name) {
  const pool = join(folder, as);
  cpSync(join(EXAMPLES, name), pool, { recursive: true });
  return pool;
}

// Runs hooplan-site in the pool.
export function runSite(pool, args = [], env = {}) {
  const run = spawnSync(HOOPLAN_SITE, args, {
    cwd: pool,
    env: { ...process.env, SOURCE_DATE_EPOCH: PAGE_DATE, ...env },
    encoding: "utf8",
  });
  if (run.error) throw run.error;
  return run;
}

// Runs it to write the pages, by default into pool/site; returns that folder.
export function writeSite(pool, args = []) {
  const run = runSite(pool, args);
  if (run.status !== 0) throw new Error(`hooplan-site ended with ${run.status}: ${run.stderr}`);
  const out = args.indexOf("--out");
  return join(pool, out >= 0 ? args[out + 1] : "site");
}

export function readPoolJson(site) {
  return JSON.parse(readFileSync(join(site, "pool.json"), "utf8"));
}

// The lines of a text file as the console program reads them: CR LF or LF, up to the first Ctrl-Z; bytes
// as Latin-1.
export function textLines(file) {
  const text = readFileSync(file, "latin1").split("\x1a")[0];
  const lines = text.split("\n").map((line) => line.replace(/\r$/, ""));
  if (lines.at(-1) === "") lines.pop();
  return lines;
}

export function stripQuotes(text) {
  let stripped = text.startsWith('"') ? text.slice(1) : text;
  if (stripped.endsWith('"')) stripped = stripped.slice(0, -1);
  return stripped;
}

// The name lines of the picks file, as read: cut to 255 characters.
export function nameLines(pool) {
  const lines = textLines(join(pool, "HOOPLAN.DAT"));
  const names = [];
  for (let at = 0; at + RECORD_LINES <= lines.length; at += RECORD_LINES) names.push(lines[at].slice(0, NAME_LENGTH));
  return names;
}

// The name as the page shows it: quotes stripped, a trailing guess taken off.
export function shownName(nameLine) {
  return stripQuotes(nameLine).replace(/[ \t]*\[\d+\][ \t]*$/, "");
}

// The name as menu P lists it.
export function reportName(nameLine) {
  return stripQuotes(nameLine.slice(0, REPORT_NAME_LENGTH));
}

// Menu P's report of the pool, written to a file by the real hooplan run headless: one entry per player,
// in the report's order.
export function menuP(pool) {
  const run = spawnSync(HOOPLAN, [], { cwd: pool, input: "Pstandings.txt\n \x1b" });
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`hooplan ended with ${run.status}: ${run.stderr}`);
  const entries = [];
  for (const line of textLines(join(pool, "standings.txt"))) {
    const found = /^After round \d+ with (-?\d+) points: {2}(.*)$/.exec(line);
    if (found) entries.push({ total: Number(found[1]), name: found[2] });
  }
  rmSync(join(pool, "standings.txt"));
  return entries;
}

// Replaces the name lines of the players (from 1) given, keeping their picks.
export function renamePlayers(pool, names) {
  const file = join(pool, "HOOPLAN.DAT");
  const lines = textLines(file);
  for (const [number, name] of Object.entries(names)) lines[(Number(number) - 1) * RECORD_LINES] = name;
  writeFileSync(file, Buffer.from(lines.map((line) => line + "\r\n").join(""), "latin1"));
}

// A picks file of the given size made of the example's records again and again, each player renamed.
export function growPool(pool, players) {
  const file = join(pool, "HOOPLAN.DAT");
  const lines = textLines(file);
  const records = lines.length / RECORD_LINES;
  let text = "";
  for (let player = 0; player < players; ++player) {
    const at = (player % records) * RECORD_LINES;
    text += `Player ${String(player + 1).padStart(5, "0")} [${100 + (player % 90)}]\r\n`;
    text += lines.slice(at + 1, at + RECORD_LINES).join("\r\n") + "\r\n";
  }
  writeFileSync(file, Buffer.from(text, "latin1"));
}

export function makeFolder(path) {
  mkdirSync(path, { recursive: true });
  return path;
}
