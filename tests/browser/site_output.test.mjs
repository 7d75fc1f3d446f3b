// How hooplan-site writes its output folder: the files of one run as one set under a lock on the folder,
// an --out that names a file refused, temporary files that follow no link and block on nothing, and a
// limit on the size of files that ends the run with the message and the earlier files whole.
import { spawn, spawnSync } from "node:child_process";
import { once } from "node:events";
import {
  chownSync, lstatSync, mkdirSync, readFileSync, readdirSync, readlinkSync, symlinkSync, writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { HOOPLAN_SITE, PAGE_DATE, copyExample, growPool, readPoolJson, runSite, scratchFolder, writeSite } from "./pools.mjs";

const scratch = scratchFolder("site-output");
after(() => scratch.remove());

const SITE_FILES = ["entry.html", "index.html", "pool.json", "standings.csv"];
// Long enough for a run that is not blocked, short enough that a blocked one fails the test soon.
const RUN_TIMEOUT_MS = 20_000;

// Starts hooplan-site in the pool; resolves to its status, signal and standard error when it ends.
function startSite(pool, args = []) {
  const child = spawn(HOOPLAN_SITE, args, { cwd: pool, env: { ...process.env, SOURCE_DATE_EPOCH: PAGE_DATE } });
  let stderr = "";
  child.stderr.on("data", (data) => (stderr += data));
  const ended = once(child, "close").then(([status, signal]) => ({ status, signal, stderr }));
  return { child, ended };
}

// Runs hooplan-site through bash, which first runs the given commands and then becomes hooplan-site by
// exec, so that $$ in them is the process id of the run.
function runThroughBash(pool, commands, args = []) {
  const run = spawnSync("bash", ["-c", `${commands}\nexec "$0" "$@"`, HOOPLAN_SITE, ...args], {
    cwd: pool,
    env: { ...process.env, SOURCE_DATE_EPOCH: PAGE_DATE },
    encoding: "utf8",
    timeout: RUN_TIMEOUT_MS,
  });
  if (run.error && run.error.code !== "ETIMEDOUT") throw run.error;
  return run;
}

// The title that each file of the site that shows one was written with.
function titles(site) {
  const page = (file) => readFileSync(join(site, file), "utf8").match(/<title>([^<:]*)/)[1];
  return { index: page("index.html"), entry: page("entry.html"), json: readPoolJson(site).title };
}

function contents(site) {
  return Object.fromEntries(SITE_FILES.map((file) => [file, readFileSync(join(site, file))]));
}

describe("the files of one run form one set", () => {
  test("two runs at once into one folder leave the files of one of them, 20 times", async () => {
    const pool = copyExample("season", scratch.folder, "together");
    growPool(pool, 2000);
    const site = join(pool, "site");
    for (let time = 1; time <= 20; ++time) {
      const runs = [startSite(pool, ["--title", `First ${time}`]), startSite(pool, ["--title", `Second ${time}`])];
      for (const run of runs) assert.equal((await run.ended).status, 0);
      const found = titles(site);
      assert.ok(found.index === found.entry && found.entry === found.json, `time ${time}: ${JSON.stringify(found)}`);
      assert.deepEqual(readdirSync(site).sort(), SITE_FILES);
    }
  });

  test("a run waits for the lock that another holds on the folder; with --no-wait it fails at once", async (t) => {
    const pool = copyExample("season", scratch.folder, "locked");
    const site = writeSite(pool, ["--title", "Before"]);
    const before = contents(site);
    // flock(1) holds the lock on the folder until its standard input ends.
    const holder = spawn("flock", [site, "sh", "-c", "echo held; exec cat"], { stdio: ["pipe", "pipe", "inherit"] });
    t.after(() => holder.stdin.end());
    await once(holder.stdout, "data");

    const refused = runSite(pool, ["--no-wait", "--title", "Refused"]);
    assert.equal(refused.status, 3);
    assert.deepEqual(refused.stderr.split("\n"), ["hooplan-site: another run is writing into the folder site", ""]);
    assert.deepEqual(contents(site), before);

    const waiting = startSite(pool, ["--title", "After"]);
    const early = await Promise.race([waiting.ended, sleep(1000, "still waiting")]);
    assert.equal(early, "still waiting");
    assert.deepEqual(contents(site), before);
    holder.stdin.end();
    assert.equal((await waiting.ended).status, 0);
    assert.deepEqual(titles(site), { index: "After", entry: "After", json: "After" });
  });
});

describe("--out", () => {
  test("naming a file rather than a folder is refused with status 1, and nothing is made", () => {
    const pool = copyExample("season", scratch.folder, "out");
    writeFileSync(join(pool, "notes"), "not a folder\n");
    const poolFiles = readdirSync(pool).sort();
    const files = ["site/index.html", "pool.json", "standings.csv", "Page.HTML", "site/entry.html/", "HOOPLAN.DAT", "notes"];
    for (const out of files) {
      const run = runSite(pool, ["--out", out]);
      assert.equal(run.status, 1, out);
      assert.deepEqual(
        run.stderr.split("\n"),
        [`hooplan-site: --out ${out} names a file: --out names the folder to write the pages into`, ""],
        out,
      );
    }
    assert.deepEqual(readdirSync(pool).sort(), poolFiles);
    const site = writeSite(pool, ["--out", "public_html"]);
    assert.deepEqual(readdirSync(site).sort(), SITE_FILES);
  });
});

describe("temporary files", () => {
  // The names at which a run may write its temporary files: the run's process id, and the first numbers
  // of the attempts after it.
  const plantedNames = (file) => [`.${file}.$$.partial`, `.${file}.$$.1.partial`, `.${file}.$$.2.partial`, `.${file}.$$.3.partial`];
  const planters = {
    link: (name) => `ln -s ../../victim "site/${name}"`,
    FIFO: (name) => `mkfifo "site/${name}"`,
  };

  for (const [kind, plant] of Object.entries(planters)) {
    test(`a ${kind} at every temporary name is neither written through nor waited on, and stays`, () => {
      const pool = copyExample("season", scratch.folder, `planted-${kind}`);
      const victim = join(scratch.folder, "victim");
      writeFileSync(victim, "kept as it was\n");
      mkdirSync(join(pool, "site"));
      const names = SITE_FILES.flatMap(plantedNames);
      const run = runThroughBash(pool, ["echo $$", ...names.map(plant)].join("\n"), ["--title", "Planted"]);
      assert.equal(run.status, 0, `${run.signal ?? ""} ${run.stderr}`);
      assert.equal(readFileSync(victim, "utf8"), "kept as it was\n");
      const pid = run.stdout.trim();
      const planted = names.map((name) => name.replace("$$", pid));
      assert.deepEqual(readdirSync(join(pool, "site")).sort(), [...SITE_FILES, ...planted].sort());
      for (const name of planted) {
        const status = lstatSync(join(pool, "site", name));
        assert.ok(kind === "link" ? status.isSymbolicLink() : status.isFIFO(), name);
      }
      for (const file of SITE_FILES) assert.ok(lstatSync(join(pool, "site", file)).isFile(), file);
      assert.deepEqual(titles(join(pool, "site")), { index: "Planted", entry: "Planted", json: "Planted" });
    });
  }

  test("what killed runs left at the temporary names is removed, and nothing else", () => {
    const pool = copyExample("season", scratch.folder, "leftovers");
    const site = writeSite(pool);
    const victim = join(scratch.folder, "kept-victim");
    writeFileSync(victim, "kept as it was\n");
    const leftovers = [".index.html.31337.partial", ".pool.json.4242.3.partial", ".entry.html.7.1.partial"];
    for (const name of leftovers) writeFileSync(join(site, name), "half a page");
    const kept = [".index.html.draft.partial", ".other.html.12.partial", "notes.partial", ".standings.csv.12"];
    for (const name of kept) writeFileSync(join(site, name), "the manager's own");
    symlinkSync(victim, join(site, ".standings.csv.99.partial"));
    kept.push(".standings.csv.99.partial");
    if (process.getuid() === 0) {
      writeFileSync(join(site, ".pool.json.55.partial"), "another user's");
      chownSync(join(site, ".pool.json.55.partial"), 65534, 65534);
      kept.push(".pool.json.55.partial");
    }
    writeSite(pool);
    assert.deepEqual(readdirSync(site).sort(), [...SITE_FILES, ...kept].sort());
    assert.equal(readlinkSync(join(site, ".standings.csv.99.partial")), victim);
    assert.equal(readFileSync(victim, "utf8"), "kept as it was\n");
  });
});

describe("a limit on the size of files", () => {
  test("ends the run with status 3 and the message, the earlier files whole and no temporary left", () => {
    const pool = copyExample("season", scratch.folder, "limit");
    const site = writeSite(pool, ["--title", "Before"]);
    const before = contents(site);
    // In blocks of 1024 bytes: less than index.html, the first file written.
    const run = runThroughBash(pool, "ulimit -f 32", ["--title", "After"]);
    assert.equal(run.status, 3, `${run.signal ?? ""} ${run.stderr}`);
    const lines = run.stderr.split("\n");
    assert.equal(lines.length, 2, run.stderr);
    assert.match(lines[0], /^hooplan-site: cannot write site\/\.index\.html\.\d+\.1\.partial: File too large$/);
    assert.deepEqual(contents(site), before);
    assert.deepEqual(readdirSync(site).sort(), SITE_FILES);
  });
});
