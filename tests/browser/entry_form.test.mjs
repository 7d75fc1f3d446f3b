// The entry form that hooplan-site writes as entry.html, in Chromium: it saves, under the same name, the
// very bytes that menu C of the console program writes for the same name line and choices, and menu F
// then takes the file in and menu P scores it. Also: clicks and the keyboard alone fill a bracket, a
// changed pick clears what depended on it, progress survives a reload (and a kept entry it cannot read is
// set aside, not written over), saving says what is missing, and hostile team names stay text.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchBrowser, openFile } from "./browser.mjs";
import { EXAMPLES, HOOPLAN, SCREENSHOTS, copyExample, menuP, reportName, scratchFolder, textLines,
         writeSite } from "./pools.mjs";

const GAMES = 63;
const ROUNDS = 6;
const gamesIn = (round) => 64 >> round;
const scratch = scratchFolder("entry");
let chromium;

before(async () => {
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  scratch.remove();
});

// ---- Pools, hooplan-site and the console program ----

const latin1 = (text) => Buffer.from(text, "latin1");
const crlfLines = (lines) => latin1(lines.map((line) => line + "\r\n").join(""));

// A copy of the example pool with its own field when given (lines as Latin-1 text), and entry.html
// written into it by hooplan-site.
function makePool(name, { field, roundOneFirstTeams = false } = {}) {
  const folder = copyExample("pool", scratch.folder, name);
  if (field) writeFileSync(join(folder, "FIELD.DAT"), crlfLines(field));
  if (roundOneFirstTeams) {
    const teams = textLines(join(folder, "FIELD.DAT")).slice(0, 64);
    writeFileSync(join(folder, "ROUND1.DAT"), crlfLines(teams.filter((_, i) => i % 2 === 0)));
  }
  return { folder, entry: join(writeSite(folder), "entry.html") };
}

function exchangeFiles(folder) {
  return readdirSync(folder).filter((name) => name.endsWith(".BKT"));
}

// Runs hooplan headless in the folder with these keys; standard input is not a terminal, so every
// byte is a key and a line ends at LF.
function runHooplan(folder, keys) {
  const run = spawnSync(HOOPLAN, [], { cwd: folder, input: keys });
  assert.equal(run.status, 0, `hooplan ended with ${run.status}: ${run.stderr}`);
}

// Menu C with the name line and, game by game, the chooser key of the slot chosen: every round
// confirmed on its review screen, the whole entry confirmed at the end. Returns the file it wrote.
function menuC(folder, nameLine, slots) {
  const keys = [latin1("c"), latin1(nameLine), latin1("\nx")];
  let index = 0;
  for (let round = 1; round <= ROUNDS; ++round) {
    keys.push(latin1(slots.slice(index, index + gamesIn(round)).join("") + "y\n"));
    index += gamesIn(round);
  }
  keys.push(latin1("y\n \x1b"));
  runHooplan(folder, Buffer.concat(keys));
  const files = exchangeFiles(folder);
  assert.equal(files.length, 1, `menu C left ${files}`);
  const file = { name: files[0], bytes: readFileSync(join(folder, files[0])) };
  rmSync(join(folder, files[0]));
  return file;
}

// ---- The form ----

const teamButton = (round, game, slot) =>
  `button[data-round="${round}"][data-game="${game}"][data-slot="${slot}"]`;

function* allGames() {
  for (let round = 1; round <= ROUNDS; ++round)
    for (let game = 1; game <= gamesIn(round); ++game) yield { round, game };
}

async function clickBracket(page, slots) {
  let index = 0;
  for (const { round, game } of allGames()) await page.click(teamButton(round, game, slots[index++]));
}

async function typeNameLine(page, nameLine) {
  await page.$eval("#name-line", (field) => field.focus());
  await page.keyboard.type(nameLine);
}

const pickedCount = (page) => page.$eval("#picked-count", (counter) => parseInt(counter.textContent, 10));
const chosenSlots = (page) =>
  page.$$eval("button.team", (buttons) =>
    buttons.filter((b) => b.getAttribute("aria-pressed") === "true")
      .map((b) => `${b.dataset.round}-${b.dataset.game}-${b.dataset.slot}`).sort());
const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// A page whose confirmations are answered yes, and whose downloads land in a folder of their own.
async function openForm(entry, options = {}) {
  const opened = await openFile(chromium.browser, entry, options);
  const { page } = opened;
  page.removeAllListeners("dialog");
  opened.confirmations = [];
  page.on("dialog", async (dialog) => {
    opened.confirmations.push(dialog.message());
    await dialog.accept();
  });
  opened.downloads = mkdtempSync(join(scratch.folder, "downloads-"));
  const session = await page.createCDPSession();
  await session.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: opened.downloads });
  return opened;
}

async function startAgain(page) {
  await page.click("#start-again");
  await page.waitForFunction(() => document.getElementById("name-line").value === "");
}

// The form of a fresh copy of the example pool, started again; closeForm checks that the page broke no rule.
async function freshForm(name, options) {
  const opened = await openForm(makePool(name).entry, options);
  await startAgain(opened.page);
  return opened;
}

async function closeForm(opened) {
  assert.deepEqual(opened.faults, []);
  await opened.page.close();
}

// Clicks save and waits for the one file it downloads.
async function saveDownload(opened) {
  await opened.page.click("#save");
  return waitForDownload(opened);
}

// A generous limit: the machine may be busy, and a save that never comes must fail, not hang.
const downloadLimitMs = 60000;

async function waitForDownload(opened) {
  for (const started = Date.now(); Date.now() - started < downloadLimitMs;) {
    const names = readdirSync(opened.downloads);
    if (names.length === 1 && !names[0].endsWith(".crdownload")) {
      const file = { name: names[0], bytes: readFileSync(join(opened.downloads, names[0])) };
      rmSync(join(opened.downloads, names[0]));
      return file;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`no download within ${downloadLimitMs / 1000} s: ${readdirSync(opened.downloads)}`);
}

// A repeatable bracket of chooser slots: 1 or 2 for every game.
function randomSlots(seed) {
  let state = seed;
  return Array.from({ length: GAMES }, () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state < 1073741824 ? 1 : 2;
  });
}

// Round-1 points of a bracket when the first team of every game won, with the example's weight 1.
const roundOnePoints = (slots) => slots.slice(0, gamesIn(1)).filter((slot) => slot === 1).length;

const nameOf255 = "Wendeline Ashcombe-Thorsby ".padEnd(249, "xyz ") + " [147]";
const nameOf300 = "Bartholomew Çelik-Ibáñez ".padEnd(300, "éñö 123 ");
const cases = [
  { nameLine: "Lorin Vastmoor [151]", slots: Array(GAMES).fill(1), fileName: "LORINVAS.BKT" },
  { nameLine: "Zoë Ångström-Núñez [138]", slots: Array(GAMES).fill(2), fileName: "ZONGSTRM.BKT" },
  { nameLine: nameOf255, slots: randomSlots(7), fileName: "WENDELIN.BKT" },
  { nameLine: nameOf300, slots: randomSlots(11), fileName: "BARTHOLO.BKT" },
  { nameLine: "1a2b[3c]4d5e 6f7g[8h9i]", slots: randomSlots(23), fileName: "ABCDEFGH.BKT" },
];

test("the saved file is the file menu C writes, byte for byte; menu F takes it in and menu P scores it",
     async () => {
  assert.equal(nameOf255.length, 255);
  const player = makePool("player");
  const manager = makePool("manager", { roundOneFirstTeams: true });
  const opened = await openForm(player.entry);
  const { page } = opened;
  const shownFingerprints = [];
  for (const { nameLine, slots, fileName } of cases) {
    const console = menuC(player.folder, nameLine, slots);
    assert.equal(console.name, fileName);
    await startAgain(page);
    await typeNameLine(page, nameLine);
    await clickBracket(page, slots);
    assert.equal(await pickedCount(page), GAMES);
    const saved = await saveDownload(opened);
    assert.equal(saved.name, console.name);
    assert.ok(saved.bytes.equals(console.bytes), `${fileName} differs from menu C's`);
    const message = await text(page, "#save-message");
    assert.match(message, new RegExp(`Saved ${fileName}`));
    shownFingerprints.push(/fingerprint: ([0-9a-f]{64})/.exec(message)?.[1]);
    writeFileSync(join(manager.folder, saved.name), saved.bytes);
  }
  await closeForm(opened);

  const picksBefore = readFileSync(join(manager.folder, "HOOPLAN.DAT"));
  runHooplan(manager.folder, latin1("f \x1b"));
  assert.deepEqual(exchangeFiles(manager.folder), [], "menu F deletes every file it took in");
  const picks = readFileSync(join(manager.folder, "HOOPLAN.DAT"));
  assert.ok(picks.subarray(0, picksBefore.length).equals(picksBefore));
  const added = picks.subarray(picksBefore.length).toString("latin1");
  for (const { nameLine } of cases) assert.ok(added.includes(nameLine.slice(0, 255) + "\r\n"), nameLine);
  // The fingerprint that each save showed is the one hooplan-pool gives its record after menu F (which
  // takes the files in the folder's order).
  const listed = spawnSync(process.env.HOOPLAN_POOL, ["list"], { cwd: manager.folder, encoding: "latin1" });
  assert.equal(listed.status, 0, listed.stderr);
  const recordFingerprints = listed.stdout.split("\n").filter(Boolean).map((row) => row.split("\t")[3]);
  assert.deepEqual(recordFingerprints.slice(-cases.length).sort(), shownFingerprints.sort());

  const standings = menuP(manager.folder);
  for (const { nameLine, slots } of cases) {
    const entry = { total: roundOnePoints(slots), name: reportName(nameLine) };
    assert.ok(standings.some((e) => e.total === entry.total && e.name === entry.name),
              `the standings lack ${JSON.stringify(entry)}`);
  }
});

test("clicks fill a bracket; a changed round-1 pick clears the later picks that had its team, and says so",
     async () => {
  const opened = await freshForm("clicks");
  const { page } = opened;
  assert.equal(await page.$("#late-notice"), null, "no results yet, no notice");
  await clickBracket(page, Array(GAMES).fill(1));
  assert.equal(await pickedCount(page), GAMES);
  const first = await text(page, teamButton(1, 1, 1));
  assert.equal(await text(page, "#champion"), first);

  await page.click(teamButton(1, 1, 2));
  assert.equal(await pickedCount(page), GAMES - 5);
  const chosen = await chosenSlots(page);
  for (let round = 2; round <= ROUNDS; ++round)
    assert.ok(!chosen.some((slot) => slot.startsWith(`${round}-1-`)), `round ${round} game 1 still picked`);
  assert.ok(chosen.includes("1-1-2") && chosen.includes("2-2-1"));
  assert.equal(await text(page, teamButton(2, 1, 1)), await text(page, teamButton(1, 1, 2)));
  assert.equal(await text(page, "#note-1-1"), `5 later picks of ${first} cleared: round 2 game 1, ` +
                                              "round 3 game 1, round 4 game 1, round 5 game 1, the final.");
  const outlined = await page.$$eval(".game.cleared", (elements) => elements.map((element) => element.id));
  assert.deepEqual(outlined, ["game-2-1", "game-3-1", "game-4-1", "game-5-1", "game-6-1"]);

  // Round 2 game 1 has no pick now, so a change in its other feeder clears nothing.
  await page.click(teamButton(1, 2, 2));
  assert.equal(await pickedCount(page), GAMES - 5);
  assert.equal(await text(page, "#note-1-2"), "");
  assert.equal(await text(page, "#note-1-1"), "", "the earlier note goes with the next pick");
  await closeForm(opened);
});

test("the keyboard alone reaches and chooses every team, focus shows, and a reload keeps the choices",
     async () => {
  const opened = await freshForm("keyboard");
  const { page } = opened;
  await page.$eval("#name-line", (field) => field.blur());
  const isFocused = (selector) => page.evaluate((s) => document.activeElement.matches(s), selector);
  async function tabTo(selector) {
    for (let presses = 0; presses < 200; ++presses) {
      await page.keyboard.press("Tab");
      if (await isFocused(selector)) return;
    }
    assert.fail(`Tab never reached ${selector}`);
  }
  await tabTo("#name-line");
  await page.keyboard.type("Keyboard Only [120]");
  // The games in the order of the page: the first half, the second half, the final.
  const games = await page.$$eval(".game", (elements) =>
    elements.map((element) => element.id.split("-").slice(1).map(Number)));
  const slots = randomSlots(5);
  const slotOf = (round, game) => {
    let index = game - 1;
    for (let r = 1; r < round; ++r) index += gamesIn(r);
    return slots[index];
  };
  const reloadAfter = 30;
  let expected = [];
  for (let i = 0; i < games.length; ++i) {
    const [round, game] = games[i];
    const selector = teamButton(round, game, slotOf(round, game));
    await tabTo(selector);
    await page.keyboard.press(i % 2 === 0 ? "Enter" : "Space");
    expected.push(`${round}-${game}-${slotOf(round, game)}`);
    if (i + 1 === reloadAfter) {
      const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
      assert.notEqual(outline, "none", "the focused team is outlined");
      await page.reload({ waitUntil: "load" });
      assert.equal(await page.$eval("#name-line", (field) => field.value), "Keyboard Only [120]");
      assert.equal(await pickedCount(page), reloadAfter);
      assert.deepEqual(await chosenSlots(page), [...expected].sort());
    }
  }
  assert.equal(await pickedCount(page), GAMES);
  assert.deepEqual(await chosenSlots(page), expected.sort());
  await tabTo("#save");
  await page.keyboard.press("Enter");
  assert.equal((await waitForDownload(opened)).name, "KEYBOARD.BKT");
  await closeForm(opened);
});

// Everything the browser keeps for pages opened from files, by key.
const storedEntries = (page) =>
  page.evaluate(() =>
    Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)])));

test("a kept entry that cannot be read is set aside with a line saying so, and progress is kept again; " +
       "one too big to set aside stays where it is; a form whose browser keeps nothing says so",
     async () => {
  const opened = await freshForm("unreadable");
  const { page } = opened;
  const storageKey = await page.$eval("#field-data",
                                      (data) => `hooplan-entry:${JSON.parse(data.textContent).fingerprint}`);
  const readable = JSON.stringify({ nameLine: "Lorin Vastmoor [151]", picks: Array(GAMES).fill(0) });
  const unreadable = [
    { what: "not JSON", text: "{nameLine: Lorin Vastmoor [151]" },
    { what: "JSON after a byte-order mark", text: "\ufeff" + readable },
  ];
  for (const { what, text: garbage } of unreadable) {
    await page.evaluate((key, value) => localStorage.setItem(key, value), storageKey, garbage);
    await page.reload({ waitUntil: "load" });
    assert.match(await text(page, "#storage-message"), /The picks saved in this browser could not be read/,
                 what);
    assert.equal(await pickedCount(page), 0, what);
    const setAside = Object.entries(await storedEntries(page)).filter(([, value]) => value === garbage);
    assert.equal(setAside.length, 1, `${what}: the entry is kept once`);
    assert.notEqual(setAside[0][0], storageKey, `${what}: the entry is kept under a key of its own`);

    await typeNameLine(page, "Ana Núñez [140]");
    await page.click(teamButton(1, 1, 2));
    await page.click(teamButton(1, 2, 1));
    await page.reload({ waitUntil: "load" });
    assert.equal(await text(page, "#storage-message"), "", what);
    assert.equal(await page.$eval("#name-line", (field) => field.value), "Ana Núñez [140]", what);
    assert.deepEqual(await chosenSlots(page), ["1-1-2", "1-2-1"], what);
    await startAgain(page);
  }
  const kept = Object.values(await storedEntries(page));
  for (const { what, text: garbage } of unreadable) assert.ok(kept.includes(garbage), `${what}: still kept`);

  // An entry too big to be copied within the browser's quota (the longest run of x that it takes) stays
  // where it is, and the form says that it keeps no progress.
  const keptLength = await page.evaluate((key) => {
    for (let length = 1 << 24; length > 0; length >>= 1) {
      try {
        localStorage.setItem(key, "x".repeat(length));
        return length;
      } catch {
        // longer than the quota allows
      }
    }
    return 0;
  }, storageKey);
  assert.ok(keptLength > 0);
  const untouched = () =>
    page.evaluate((key, length) => localStorage.getItem(key) === "x".repeat(length), storageKey, keptLength);
  await page.reload({ waitUntil: "load" });
  assert.match(await text(page, "#storage-message"), /could not be read, and the browser has no room/);
  await page.click(teamButton(1, 1, 1));
  assert.ok(await untouched(), "a pick does not write over the entry");
  await page.reload({ waitUntil: "load" });
  assert.ok(await untouched(), "nor does a reload");
  assert.equal(await pickedCount(page), 0);
  await startAgain(page);

  // A browser that refuses the form its storage, as one may do for pages opened from files.
  await page.evaluateOnNewDocument(() =>
    Object.defineProperty(window, "localStorage", {
      get() {
        throw new DOMException("storage refused", "SecurityError");
      },
    }));
  await page.reload({ waitUntil: "load" });
  assert.equal(await text(page, "#storage-message"),
               "This browser does not keep the form's progress: save before you close it.");
  await closeForm(opened);
});

test("saving says what is missing and where; a name line refuses what the console program cannot read",
     async () => {
  const opened = await freshForm("messages");
  const { page } = opened;
  await typeNameLine(page, "Lorin Vastmoor [151]");
  const slots = Array(GAMES).fill(2);
  let index = 0;
  for (const { round, game } of allGames())
    if (round < ROUNDS) await page.click(teamButton(round, game, slots[index++]));
  assert.equal(await pickedCount(page), GAMES - 1);
  await page.click("#save");
  assert.match(await text(page, "#save-message"), /62 of 63 games are picked; still to pick: the final\./);
  assert.ok(await page.$eval("#game-6-1", (game) => game.classList.contains("missing")));

  await page.click(teamButton(ROUNDS, 1, 1));
  assert.ok(!(await page.$eval("#game-6-1", (game) => game.classList.contains("missing"))));
  await page.click("#name-line", { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.keyboard.type("[151] 42");
  await page.click("#save");
  assert.match(await text(page, "#name-message"), /needs at least one letter A–Z/);
  assert.match(await text(page, "#save-message"), /The name line at the top/);

  await page.keyboard.type("€");
  assert.equal(await page.$eval("#name-line", (field) => field.value), "[151] 42");
  assert.match(await text(page, "#name-message"), /Not taken: “€” \(U\+20AC\)/);
  await page.$eval("#name-line", (field) => {
    field.value += "\u0007Bell";
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });
  assert.equal(await page.$eval("#name-line", (field) => field.value), "[151] 42");
  assert.match(await text(page, "#name-message"), /the control character U\+0007/);

  // The characters refused stay named while the player goes on typing, until the entry is saved.
  await page.keyboard.type(" Ana Ñúñez");
  assert.match(await text(page, "#name-message"), /the control character U\+0007/);
  const saved = await saveDownload(opened);
  assert.equal(await text(page, "#name-message"), "");
  assert.equal(saved.name, "ANAEZ.BKT");
  assert.ok(saved.bytes.subarray(0, 20).equals(latin1("[151] 42 Ana Ñúñez\r\n")));
  await closeForm(opened);
});

test("a field of hostile names shows them as text and runs nothing; its form keeps progress apart",
     async () => {
  const field = textLines(join(EXAMPLES, "pool", "FIELD.DAT")).slice(0, 64);
  const hostile = ["<b>bold</b>", "</script><b>x</b>", "a\"b'c&d<!--", "\"Quoted Team\"", "Café Øresund",
                   "\x01Ctl\x9b", "Extraordinarily Long Name", "\"\"Twice Quoted\"\""];
  hostile.forEach((name, i) => { field[2 * i] = name; });
  const { folder, entry } = makePool("hostile", { field, roundOneFirstTeams: true });

  const other = await openForm(makePool("other").entry);
  await startAgain(other.page);
  await other.page.click(teamButton(1, 1, 1));
  await other.page.close();

  const opened = await openForm(entry);
  const { page } = opened;
  assert.equal(await pickedCount(page), 0, "the other field's choices stay with its own form");
  assert.match(await text(page, "#late-notice"),
               /The tournament has begun: .*round 1.*The pool manager may not accept late entries\./);
  const shown = ["<b>bold</b>", "</script><b>x</b>", "a\"b'c&d<!--", "Quoted Team", "Café Øresund", "^ACtl~[",
                 "Extraordinarily Lon", "\"Twice Quoted\""];
  for (let i = 0; i < shown.length; ++i)
    assert.equal(await text(page, teamButton(1, i + 1, 1)), shown[i]);
  assert.equal(await page.$$eval("#bracket b", (elements) => elements.length), 0);
  assert.equal(await page.$$eval("script", (elements) => elements.length), 2);

  await typeNameLine(page, "Lorin Vastmoor [151]");
  const slots = Array(GAMES).fill(1);
  await clickBracket(page, slots);
  assert.equal(await text(page, "#champion"), shown[0]);
  const saved = await saveDownload(opened);
  const console = menuC(folder, "Lorin Vastmoor [151]", slots);
  assert.ok(saved.bytes.equals(console.bytes), "the hostile names' bytes differ from menu C's");
  writeFileSync(join(folder, saved.name), saved.bytes);
  runHooplan(folder, latin1("f \x1b"));
  assert.deepEqual(exchangeFiles(folder), [], "menu F takes the file in");
  await closeForm(opened);
});

test("screenshots of a half-filled form, wide and narrow; the narrow one is filled by touch", async () => {
  const { entry } = makePool("screenshots");
  mkdirSync(SCREENSHOTS, { recursive: true });
  for (const [width, height, touch] of [[1280, 900, false], [375, 800, true]]) {
    const opened = await openForm(entry, { width, height });
    const { page } = opened;
    if (touch) {
      await page.setViewport({ width, height, hasTouch: true, isMobile: true });
      await page.reload({ waitUntil: "load" });
    }
    await startAgain(page);
    await typeNameLine(page, "Lorin Vastmoor [151]");
    const choose = (selector) => (touch ? page.tap(selector) : page.click(selector));
    const slots = randomSlots(3);
    let index = 0;
    for (const { round, game } of allGames()) {
      if (round <= 3 || (round === 4 && game <= 2)) await choose(teamButton(round, game, slots[index]));
      ++index;
    }
    await choose(teamButton(1, 1, 3 - slots[0]));
    assert.equal(await pickedCount(page), 57);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width, "nothing sticks out");
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(SCREENSHOTS, `entry-form-${width}x${height}.png`) });
    await closeForm(opened);
  }
});

test("the tiebreaker field puts the guess in the name line as menu C takes it; what is no number is pointed out",
     async () => {
  const { folder } = makePool("guess-menu-c");
  const slots = randomSlots(22);
  const expected = menuC(folder, "Ana Ñúñez [151]", slots);
  for (const width of [1280, 375]) {
    const opened = await freshForm(`guess-${width}`, { width, height: 800 });
    const { page } = opened;
    await typeNameLine(page, "Ana Ñúñez ");
    await page.type("#guess", "15x");
    assert.match(await text(page, "#guess-message"), /“15x” is not a whole number/);
    await page.keyboard.press("Backspace");
    assert.equal(await text(page, "#guess-message"), "");
    await page.type("#guess", "1");
    assert.match(await text(page, "#file-name"), /with the name line “Ana Ñúñez \[151\]”/);
    await clickBracket(page, slots);
    const saved = await saveDownload(opened);
    assert.equal(saved.name, expected.name);
    assert.ok(saved.bytes.equals(expected.bytes), "the same bytes as menu C");
    // Brackets in the name that hold no number are pointed out; saving is still allowed.
    await page.click("#guess", { clickCount: 3 });
    await page.keyboard.press("Backspace");
    await page.$eval("#name-line", (field) => field.focus());
    await page.keyboard.type(" [soon]");
    assert.match(await text(page, "#guess-message"), /The brackets of the name line hold no number/);
    const anyway = await saveDownload(opened);
    const line = latin1("Ana Ñúñez  [soon]\r\n");
    assert.ok(anyway.bytes.subarray(0, line.length).equals(line));
    await closeForm(opened);
  }
});
