// hooplan-site as a command: the files it writes, their shape, the same bytes for the same input, and
// how it stops on a pool it cannot read or options it does not know.
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, describe, test } from "node:test";
import assert from "node:assert/strict";
import { PAGE_DATE, copyExample, readPoolJson, runSite, scratchFolder, writeSite } from "./pools.mjs";

const scratch = scratchFolder("site");
after(() => scratch.remove());

const CSV_HEADER =
  "rank,number,name,guess,round1,round2,round3,round4,round5,round6,total,correct,max_possible,status,chance," +
  "place1,place2,place3,expected_winnings";
const PLAYER_FIELDS = [
  "number", "nameLine", "name", "guess", "rank", "points", "total", "correct", "maxPossible", "status", "chance",
  "margin", "winsIf", "picks",
];

// RFC 4180 records: fields split on commas outside quotes, "" a quote inside them.
function parseCsv(text) {
  const records = [];
  let record = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ",") {
      record.push(field);
      field = "";
    } else if (c === "\r" && text[i + 1] === "\n") {
      record.push(field);
      records.push(record);
      record = [];
      field = "";
      ++i;
    } else {
      field += c;
    }
  }
  return records;
}

describe("the files written", () => {
  test("pool.json holds the pool and every player in standings order, as documented", () => {
    const site = writeSite(copyExample("season", scratch.folder, "json"), ["--title", "Season"]);
    const data = readPoolJson(site);
    assert.deepEqual(Object.keys(data), [
      "title", "date", "lastRound", "gamesDecided", "weights", "teams", "winners", "analysis", "seal", "players",
      "popularity",
    ]);
    assert.equal(data.seal, null);
    assert.equal(data.title, "Season");
    assert.equal(data.date, new Date(Number(PAGE_DATE) * 1000).toISOString().replace(".000Z", "Z"));
    assert.equal(data.lastRound, 3);
    assert.equal(data.gamesDecided, 56);
    assert.deepEqual(data.weights, [1, 2, 4, 8, 16, 32]);
    assert.equal(data.teams.length, 64);
    assert.deepEqual(data.winners.map((round) => round.length), [32, 16, 8]);
    assert.ok(["exact", "simulation"].includes(data.analysis.method));
    assert.equal(data.players.length, 40);
    // A player with a chance also has what each game of round 4 does to it, which the two teams' chances
    // average to.
    for (const player of data.players) {
      const places = ["places", "placeMargins", "expectedWinnings", "expectedNet"];
      const withIfWins = player.chance > 0 ? [...PLAYER_FIELDS, "ifWins"] : PLAYER_FIELDS;
      assert.deepEqual(Object.keys(player), [...withIfWins, "needs", "eliminatedBy", ...places, "fingerprint"]);
      assert.equal(player.places[0], player.chance);
      assert.equal(player.expectedWinnings, null);
      for (const next of player.ifWins ?? []) {
        assert.deepEqual(Object.keys(next), ["round", "game", "teams", "chance", "margin"]);
        assert.equal(next.round, 4);
        assert.ok(next.teams.every((team) => data.teams.includes(team)));
        assert.ok(Math.abs((next.chance[0] + next.chance[1]) / 2 - player.chance) < 1e-12);
      }
    }
    // Every pick as the number of the team it names, as the picks file names it.
    const lines = readFileSync(join(site, "..", "HOOPLAN.DAT"), "latin1").split("\r\n");
    for (const player of data.players) {
      const record = lines.slice((player.number - 1) * 64 + 1, player.number * 64);
      assert.deepEqual(player.picks, record.map((pick) => data.teams.indexOf(pick.replace(/^"|"$/g, "")) + 1));
    }
    const totals = data.players.map((player) => player.total);
    assert.deepEqual(totals, [...totals].sort((a, b) => b - a));
    const chances = data.players.reduce((sum, player) => sum + player.chance, 0);
    assert.ok(Math.abs(chances - 1) < 1e-9, `the chances add up to ${chances}`);
    for (let place = 0; place < 3; ++place) {
      const sum = data.players.reduce((total, player) => total + player.places[place], 0);
      assert.ok(Math.abs(sum - 1) < 1e-9, `place ${place + 1}: the chances add up to ${sum}`);
    }
    assert.equal(data.analysis.model, "coin");
    assert.equal(data.analysis.ratings, null);
    assert.equal(data.popularity.length, 64);
    assert.deepEqual(
      data.popularity.map((team) => team.team),
      data.teams,
    );
    const champions = data.popularity.reduce((sum, team) => sum + team.picks[5], 0);
    assert.equal(champions, 40);
  });

  test("standings.csv has the header row and one record per player in the same order", () => {
    const site = writeSite(copyExample("season", scratch.folder, "csv"));
    const text = readFileSync(join(site, "standings.csv"), "utf8");
    // A byte-order mark first, so that spreadsheets read it as UTF-8.
    assert.ok(text.startsWith("\uFEFF" + CSV_HEADER + "\r\n"));
    const [header, ...records] = parseCsv(text.slice(1));
    assert.equal(header.join(","), CSV_HEADER);
    const data = readPoolJson(site);
    assert.equal(records.length, data.players.length);
    records.forEach((record, index) => {
      const player = data.players[index];
      assert.equal(record.length, 19);
      assert.deepEqual(
        [record[0], record[1], record[2], record[3], record[10], record[13]].map(String),
        [player.rank, player.number, player.name, player.guess ?? "", player.total, player.status].map(String),
      );
      // Six significant digits at most, the chance to within half the last.
      assert.match(record[14], /^(0|0\.0*[1-9]\d{0,5}|1)$|e/);
      const halfLast = player.chance > 0 ? 0.5 * 10 ** (Math.floor(Math.log10(player.chance)) - 5) : 0;
      assert.ok(Math.abs(Number(record[14]) - player.chance) <= halfLast * (1 + 1e-9), record[14]);
      // To 6 significant digits: within half a unit of the sixth.
      record.slice(15, 18).forEach((figure, place) => {
        const chance = player.places[place];
        assert.ok(Math.abs(Number(figure) - chance) <= 5e-6 * chance, `${figure} for ${chance}`);
      });
      assert.equal(record[18], "");
    });
  });

  test("the same files and options give the same bytes", () => {
    const pool = copyExample("season", scratch.folder, "again");
    const first = writeSite(pool, ["--out", "first", "--final-total", "140"]);
    const second = writeSite(pool, ["--out", "second", "--final-total", "140"]);
    for (const file of ["entry.html", "index.html", "pool.json", "standings.csv"]) {
      assert.ok(readFileSync(join(first, file)).equals(readFileSync(join(second, file))), file);
    }
    assert.deepEqual(readdirSync(first).sort(), ["entry.html", "index.html", "pool.json", "standings.csv"]);
  });

  test("a pool without a picks file is a pool without players yet, weights or none", () => {
    const pool = copyExample("season", scratch.folder, "empty");
    rmSync(join(pool, "HOOPLAN.DAT"));
    rmSync(join(pool, "WEIGHTS.DAT"));
    const site = writeSite(pool, ["--out", "deep/new/folder"]);
    assert.deepEqual(readPoolJson(site).players, []);
    assert.ok(readFileSync(join(site, "index.html"), "utf8").includes("No players yet."));
  });
});

describe("stopping", () => {
  test("on a pool it cannot read: one line naming the file and the line, status 2, the earlier page whole", () => {
    const pool = copyExample("season", scratch.folder, "broken");
    writeSite(pool);
    const before = readFileSync(join(pool, "site", "index.html"));
    const round2 = readFileSync(join(pool, "ROUND2.DAT"), "latin1").split("\r\n");
    round2[4] = "Nobody At All";
    writeFileSync(join(pool, "ROUND2.DAT"), round2.join("\r\n"), "latin1");
    const run = runSite(pool);
    assert.equal(run.status, 2);
    const lines = run.stderr.trimEnd().split("\n");
    assert.equal(lines.length, 1, run.stderr);
    assert.match(lines[0], /ROUND2\.DAT/);
    assert.match(lines[0], /line 5/);
    assert.ok(readFileSync(join(pool, "site", "index.html")).equals(before));
    assert.deepEqual(readdirSync(join(pool, "site")).sort(), ["entry.html", "index.html", "pool.json", "standings.csv"]);
  });

  test("on an option it does not know: status 1 and the usage", () => {
    const pool = copyExample("season", scratch.folder, "options");
    const bad = [["--colour"], ["--seed", "many"], ["--simulations", "0"], ["--simulations", "-3"], ["stray"]];
    for (const args of bad) {
      const run = runSite(pool, args);
      assert.equal(run.status, 1, args.join(" "));
      assert.match(run.stderr, /Usage: hooplan-site/);
      // The first line says what is wrong in a few words.
      const [what] = run.stderr.split("\n");
      assert.ok(what.startsWith("hooplan-site: ") && what.length < 100, what);
    }
    assert.equal(existsSync(join(pool, "site")), false);
  });

  test("--help lists every option on one line each; --version names the version", () => {
    const pool = copyExample("season", scratch.folder, "help");
    const help = runSite(pool, ["--help"]);
    assert.equal(help.status, 0);
    for (const file of ["index.html", "pool.json", "standings.csv", "entry.html"]) assert.ok(help.stdout.includes(file), file);
    for (const option of ["--out", "--no-wait", "--title", "--final-total", "--simulations", "--seed", "--won", "--won-file", "--what-if", "--help", "--version"]) {
      const lines = help.stdout.split("\n").filter((line) => line.trimStart().startsWith(option + " "));
      assert.equal(lines.length, 1, option);
      assert.match(lines[0], new RegExp(`^\\s*${option}( .*?)?\\s{2,}\\S`), option);
    }
    const version = runSite(pool, ["--version"]);
    assert.equal(version.status, 0);
    assert.match(version.stdout, /^hooplan-site \d+\.\d+\.\d+\n$/);
  });
});

describe("a scenario", () => {
  // After round 3 of the season, round 4: Hazelmoor Voles (8) or Juniper Point Jays (10), Saltmarsh Crabs
  // (19) or Blackwater Eels (27), Lowland Tortoises (37) or Pinecrest Martens (41), Ashgrove Shrews (49)
  // or Orchard Lane Owls (63).
  const round4 = ["Juniper Point Jays", "Blackwater Eels", "Lowland Tortoises", "Orchard Lane Owls"];
  test("--what-if of a whole round writes the figures of a copy with that round entered, marked as a scenario", () => {
    const pool = copyExample("season", scratch.folder, "what-if");
    const chosen = writeSite(pool, ["--out", "chosen", "--what-if", "4-4-63,4-1-10,4-3-37,4-2-27"]);
    const copy = copyExample("season", scratch.folder, "round4-entered");
    writeFileSync(join(copy, "ROUND4.DAT"), round4.map((team) => team + "\r\n").join(""));
    const entered = writeSite(copy);
    const { whatIf, ...figures } = readPoolJson(chosen);
    assert.equal(whatIf, "4-1-10,4-2-27,4-3-37,4-4-63");
    assert.deepEqual(figures, readPoolJson(entered));
    assert.equal(readFileSync(join(chosen, "standings.csv"), "utf8"), readFileSync(join(entered, "standings.csv"), "utf8"));
    const page = readFileSync(join(chosen, "index.html"), "utf8");
    assert.match(page, /<p id="scenario-note" class="notice" data-whatif="4-1-10,4-2-27,4-3-37,4-4-63">A scenario, not the results: the figures of this page take 4 games as decided/);
    assert.doesNotMatch(readFileSync(join(entered, "index.html"), "utf8"), /scenario-note/);
  });

  test("a scenario that does not fit the pool stops with status 1 and one line, and writes nothing", () => {
    const pool = copyExample("season", scratch.folder, "what-if-faults");
    for (const [scenario, fault] of [
      ["4-1-8,5-1-8", "team 8 does not play game 1 of round 5: its teams are not known yet"],
      ["3-2-5", "game 2 of round 3 is decided already"],
      ["4-1", '"4-1" is not ROUND-GAME-TEAM (round 1 to 6, its game, team 1 to 64)'],
    ]) {
      const run = runSite(pool, ["--what-if", scenario]);
      assert.equal(run.status, 1, scenario);
      assert.equal(run.stderr, `hooplan-site: --what-if: ${fault}\n`);
    }
    assert.equal(existsSync(join(pool, "site")), false);
  });
});
