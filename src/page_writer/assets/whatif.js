// The what-if explorer: a button for each team of an undecided game whose two teams are known, in the
// results drawing; the games chosen make a scenario, kept in the address (#whatif=ROUND-GAME-TEAM,...,
// the form hooplan-site --what-if takes), under which the standings are worked out again in the page as
// the command works them out: the scenario's whole rounds after the last entered as results, its other
// games as decided, the chances exact while 15 games or fewer stay undecided and simulated otherwise. The
// work runs in a worker made from this script's own code.
"use strict";
(function () {
  const results = document.getElementById("results-bracket");
  const table = document.getElementById("standings");
  const extraBlock = document.getElementById("whatif-data");
  if (!results || !table || !extraBlock) return;
  const data = JSON.parse(document.getElementById("pool-data").textContent);
  const extra = JSON.parse(extraBlock.textContent);

  const ROUNDS = 6;
  const GAMES = 63;
  const TEAMS = 64;
  const PACKED_PICKS = Math.ceil(GAMES / 6);
  const PICK_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const EMPTY_PICK = 254;
  const OTHER_PICK = 255;
  const STATUS_TEXT = { w: "can still win", e: "eliminated", c: "champion", o: "open" };
  const gameIndex = (round, game) => TEAMS - 2 * (TEAMS >> round) + game - 1;
  const players = data.number.length;

  // ---- The analysis: pure functions of plain values, run in the worker ----

  // The chance that the first of two teams wins their game: a coin toss without ratings (null), else by
  // the teams' ratings, which this far apart make the stronger team ten times as likely to win.
  function teamWinChance(ratings, [first, second]) {
    const TENFOLD = 400;
    return ratings === null ? 0.5 : 1 / (1 + Math.pow(10, (ratings[second] - ratings[first]) / TENFOLD));
  }

  // What orders players of equal totals in every scenario: the guess's distance from the final total when
  // one is given (players without a guess last), then the player's number. place[p] is p's position in
  // that order.
  function tiebreakOf(numbers, guesses, finalTotal) {
    const count = numbers.length;
    const distance = new Float64Array(count);
    for (let p = 0; p < count; ++p) {
      const guess = guesses[p];
      distance[p] = finalTotal === null ? 0 : guess === null ? Infinity : Math.abs(guess - finalTotal);
    }
    const byTiebreak = new Int32Array(count);
    for (let p = 0; p < count; ++p) byTiebreak[p] = p;
    byTiebreak.sort((a, b) => distance[a] - distance[b] || numbers[a] - numbers[b]);
    const place = new Int32Array(count);
    byTiebreak.forEach((p, i) => (place[p] = i));
    return { distance, place };
  }

  // The bracket as the worker's functions see it: its sizes, the index of game `game` (from 1) of a round,
  // and each game's round.
  function bracketShape() {
    const GAME_COUNT = 63;
    const TEAM_COUNT = 64;
    const ROUND_COUNT = 6;
    const indexOf = (round, game) => TEAM_COUNT - 2 * (TEAM_COUNT >> round) + game - 1;
    const roundOf = new Uint8Array(GAME_COUNT);
    for (let round = 1; round <= ROUND_COUNT; ++round)
      for (let game = 1; game <= TEAM_COUNT >> round; ++game) roundOf[indexOf(round, game)] = round;
    return { GAME_COUNT, TEAM_COUNT, ROUND_COUNT, indexOf, roundOf };
  }

  // input: weights, pickOf, lastRound (rounds entered), winners (63, a team or -1), given (63 booleans),
  // picks (63 a player, one player after another), simulations, seed, ratings (64 numbers in field
  // order, or null for a coin toss in every game).
  //
  // Every player's points by round, total, correct and maximum possible under the scenario, with the
  // standings order and ranks: what the page shows first.
  function score(input, tiebreak) {
    const { GAME_COUNT, TEAM_COUNT, ROUND_COUNT, indexOf, roundOf } = bracketShape();
    const EMPTY = 254;
    const PICK_VALUES = 256;
    const { weights, pickOf, lastRound, winners, given, picks } = input;
    const count = picks.length / GAME_COUNT;
    const firstOpen = lastRound === 0 ? 0 : indexOf(lastRound + 1, 1);
    // A team is still in when it won its game of the last round entered, and it can reach an open game
    // unless a chosen winner before it, or of that game, is another team: live[index * 256 + pick].
    const live = new Uint8Array(GAME_COUNT * PICK_VALUES);
    const open = [];
    for (let index = firstOpen; index < GAME_COUNT; ++index) {
      if (!given[index]) open.push(index);
      const round = roundOf[index];
      const inRound = index - indexOf(round, 1);
      for (let team = 0; team < TEAM_COUNT; ++team) {
        const stillIn = lastRound === 0 || winners[indexOf(lastRound, (team >> lastRound) + 1)] === team;
        if (!stillIn || team >> round !== inRound) continue;
        let lost = false;
        for (let r = 1; r <= round && !lost; ++r) {
          const game = indexOf(r, (team >> r) + 1);
          lost = given[game] && winners[game] !== team;
        }
        if (!lost) live[index * PICK_VALUES + pickOf[team]] = 1;
      }
    }
    const settled = new Uint8Array(GAME_COUNT);
    const winning = new Int16Array(GAME_COUNT);
    for (let index = 0; index < GAME_COUNT; ++index) {
      settled[index] = index < firstOpen || given[index] ? 1 : 0;
      if (settled[index]) winning[index] = pickOf[winners[index]];
    }
    const points = new Int32Array(count * ROUND_COUNT);
    const total = new Int32Array(count);
    const correct = new Int32Array(count);
    const max = new Int32Array(count);
    const decided = new Int32Array(count);
    let surest = -Infinity;
    for (let p = 0; p < count; ++p) {
      const from = p * GAME_COUNT;
      const mine = p * ROUND_COUNT;
      let right = 0;
      let givenPoints = 0;
      let gain = 0;
      let loss = 0;
      for (let index = 0; index < GAME_COUNT; ++index) {
        const pick = picks[from + index];
        const round = roundOf[index];
        const weight = weights[round - 1];
        if (settled[index]) {
          if (pick === winning[index]) {
            points[mine + round - 1] += weight;
            ++right;
            if (index >= firstOpen) givenPoints += weight;
          }
          continue;
        }
        // The empty slot of a round without results equals an empty pick.
        if (pick === EMPTY) points[mine + round - 1] += weight;
        if (live[index * PICK_VALUES + pick]) {
          if (weight > 0) gain += weight;
          else loss += weight;
        }
      }
      let sum = 0;
      let sure = givenPoints;
      for (let round = 1; round <= ROUND_COUNT; ++round) {
        sum += points[mine + round - 1];
        if (round <= lastRound) sure += points[mine + round - 1];
      }
      total[p] = sum;
      correct[p] = right;
      max[p] = sure + gain;
      decided[p] = sure;
      surest = Math.max(surest, sure + loss);
    }
    // The standings order: total, then the tiebreak.
    const { distance, place } = tiebreak;
    const order = new Int32Array(count);
    for (let p = 0; p < count; ++p) order[place[p]] = p;
    order.sort((a, b) => total[b] - total[a] || place[a] - place[b]);
    const rank = new Int32Array(count);
    order.forEach((p, i) => {
      const before = order[i - 1];
      const tied = i > 0 && total[p] === total[before] && distance[p] === distance[before];
      rank[p] = tied ? rank[before] : i + 1;
    });
    return { count, open, live, points, total, correct, max, decided, surest, order, rank };
  }

  // The statuses and chances under the scenario: exact while 15 games or fewer stay open, else from
  // seeded simulations. progress(share) is told how far the simulations are.
  function chancesOf(input, scored, progress) {
    const { GAME_COUNT, indexOf, roundOf } = bracketShape();
    const MOST_ENUMERATED = 15;
    const Z95 = 1.959963984540054;
    const NONE_IN_RUNS = 3;
    const PROGRESS_EVERY = 1000;
    const firstTeamWins = (teams) => teamWinChance(input.ratings, teams);
    const { weights, pickOf, winners, picks } = input;
    const { count, open, live, max, decided, surest, order, rank } = scored;
    const meeting = (won, index) => {
      const round = roundOf[index];
      const game = index - indexOf(round, 1);
      if (round === 1) return [2 * game, 2 * game + 1];
      const first = indexOf(round - 1, 2 * game + 1);
      return [won[first], won[first + 1]];
    };
    const status = new Array(count).fill("o");
    const chance = new Float64Array(count);
    const margin = new Float64Array(count);
    const candidates = [];
    for (let p = 0; p < count; ++p) {
      if (max[p] < surest && open.length > 0) status[p] = "e";
      else candidates.push(p);
    }
    let method = "exact";
    let simulations = 0;
    const size = candidates.length;
    if (open.length > 0 && size > 0) {
      const share = new Float64Array(size);
      const squares = new Float64Array(size);
      const won = new Uint8Array(size);
      const levels = open.length;
      const state = winners.slice();
      let outcomes;
      if (levels <= MOST_ENUMERATED) {
        // Who comes first in an outcome of this weight (its chance).
        const atLeaf = (finals, weight) => {
          let best = -Infinity;
          let first = 0;
          for (let c = 0; c < size; ++c) {
            if (finals[c] > best) {
              best = finals[c];
              first = 1;
            } else if (finals[c] === best) {
              ++first;
            }
          }
          const part = weight / first;
          for (let c = 0; c < size; ++c) {
            if (finals[c] !== best) continue;
            share[c] += part;
            won[c] = 1;
          }
        };
        const totals = new Int32Array((levels + 1) * size);
        for (let c = 0; c < size; ++c) totals[c] = decided[candidates[c]];
        const pickRows = open.map((index) => {
          const row = new Uint8Array(size);
          for (let c = 0; c < size; ++c) row[c] = picks[candidates[c] * GAME_COUNT + index];
          return row;
        });
        // Every outcome of the games from this level on, with its chance.
        const step = (level, chanceSoFar) => {
          const index = open[level];
          const teams = meeting(state, index);
          const weight = weights[roundOf[index] - 1];
          const row = pickRows[level];
          const from = level * size;
          const to = from + size;
          const first = firstTeamWins(teams);
          for (let side = 0; side < 2; ++side) {
            state[index] = teams[side];
            const value = pickOf[teams[side]];
            const weighed = chanceSoFar * (side === 0 ? first : 1 - first);
            for (let c = 0; c < size; ++c) totals[to + c] = totals[from + c] + (row[c] === value ? weight : 0);
            if (level + 1 === levels) atLeaf(totals.subarray(to, to + size), weighed);
            else step(level + 1, weighed);
          }
        };
        step(0, 1);
        outcomes = 1;
      } else {
        method = "simulation";
        simulations = input.simulations;
        // A seeded generator (xorshift32): the same scenario gives the same figures.
        let seed = input.seed >>> 0 || 1;
        const random = () => {
          seed ^= seed << 13;
          seed >>>= 0;
          seed ^= seed >>> 17;
          seed ^= seed << 5;
          seed >>>= 0;
          return seed;
        };
        // The candidates by maximum possible, highest first: a tournament's first are found among those
        // whose maximum reaches the best total so far. Each one's games are gone through from the final
        // back, and a candidate is left as soon as the points its missed picks could have won put it
        // below that total.
        const PICK_VALUES = 256;
        const byMax = Int32Array.from(candidates.keys()).sort((a, b) => max[candidates[b]] - max[candidates[a]]);
        const reach = Int32Array.from(byMax, (c) => max[candidates[c]]);
        const base = Int32Array.from(byMax, (c) => decided[candidates[c]]);
        const gameWeights = Int32Array.from(open, (index) => weights[roundOf[index] - 1]).reverse();
        const backwards = [...open].reverse();
        const picked = new Uint8Array(size * levels);
        const mayGain = new Int32Array(size * levels);
        byMax.forEach((c, k) => {
          backwards.forEach((index, j) => {
            const pick = picks[candidates[c] * GAME_COUNT + index];
            picked[k * levels + j] = pick;
            if (live[index * PICK_VALUES + pick]) mayGain[k * levels + j] = Math.max(0, gameWeights[j]);
          });
        });
        const winning = new Int16Array(levels);
        // A candidate left before its last game has no final total (-Infinity) there.
        const finals = new Float64Array(size);
        for (let s = 0; s < simulations; ++s) {
          if (s > 0 && s % PROGRESS_EVERY === 0) progress(s / simulations);
          // A game's winner is drawn as its turn comes, its teams being known only then.
          for (let level = 0; level < levels; ++level) {
            const index = open[level];
            const teams = meeting(state, index);
            const first = firstTeamWins(teams);
            const side = input.ratings === null ? random() & 1 : random() / 2 ** 32 < first ? 0 : 1;
            state[index] = teams[side];
            winning[levels - 1 - level] = pickOf[teams[side]];
          }
          let best = -Infinity;
          let firsts = 0;
          let looked = 0;
          for (; looked < size && reach[looked] >= best; ++looked) {
            let final = base[looked];
            let bound = reach[looked];
            const from = looked * levels;
            let j = 0;
            for (; j < levels && bound >= best; ++j) {
              if (picked[from + j] === winning[j]) final += gameWeights[j];
              else bound -= mayGain[from + j];
            }
            if (j < levels) {
              finals[looked] = -Infinity;
              continue;
            }
            finals[looked] = final;
            if (final > best) {
              best = final;
              firsts = 1;
            } else if (final === best) {
              ++firsts;
            }
          }
          const part = 1 / firsts;
          for (let k = 0; k < looked; ++k) {
            if (finals[k] !== best) continue;
            const c = byMax[k];
            share[c] += part;
            squares[c] += part * part;
            won[c] = 1;
          }
        }
        outcomes = simulations;
      }
      for (let c = 0; c < size; ++c) {
        const p = candidates[c];
        const mean = share[c] / outcomes;
        chance[p] = mean;
        if (method === "exact") {
          status[p] = won[c] ? "w" : "e";
        } else {
          const variance = outcomes > 1 ? Math.max(0, (squares[c] - outcomes * mean * mean) / (outcomes - 1)) : 0;
          margin[p] = mean > 0 ? Z95 * Math.sqrt(variance / outcomes) : NONE_IN_RUNS / outcomes;
          status[p] = won[c] ? "w" : "o";
        }
      }
    }
    if (open.length === 0) {
      let champions = 0;
      while (champions < count && rank[order[champions]] === 1) ++champions;
      order.forEach((p, i) => {
        status[p] = i < champions ? "c" : "e";
        chance[p] = i < champions ? 1 / champions : 0;
      });
    }
    return { status, chance, margin, method, simulations };
  }

  // The rows first to first + rows - 1 of the standings (from 0), the statuses and chances once known:
  // only those go back to the page, not every player's figures.
  function rowsOf(scored, chances, first, rows) {
    const { ROUND_COUNT } = bracketShape();
    const shown = [];
    const end = Math.min(scored.count, first + rows);
    for (let i = first; i < end; ++i) {
      const p = scored.order[i];
      shown.push([
        p,
        {
          points: Array.from(scored.points.subarray(p * ROUND_COUNT, (p + 1) * ROUND_COUNT)),
          total: scored.total[p],
          correct: scored.correct[p],
          max: scored.max[p],
          rank: scored.rank[p],
          status: chances === null ? null : chances.status[p],
          chance: chances === null ? null : chances.chance[p],
          margin: chances === null ? 0 : chances.margin[p],
        },
      ]);
    }
    return shown;
  }

  // ---- The pool as the page holds it ----

  const teamOf = (character) => PICK_CHARACTERS.indexOf(character);
  const pickValue = (character) => (character === "." ? EMPTY_PICK : character === "*" ? OTHER_PICK : teamOf(character));

  // Every player's 63 picks, one player after another.
  const allPicks = new Uint8Array(players * GAMES);
  const picksOf = (i) => allPicks.subarray(i * GAMES, (i + 1) * GAMES);
  function unpack(i) {
    const unpacked = data.unpackedPicks[i];
    const picks = picksOf(i);
    if (unpacked !== undefined) {
      for (let index = 0; index < GAMES; ++index) picks[index] = pickValue(unpacked[index]);
      return;
    }
    const packed = data.picks.substr(i * PACKED_PICKS, PACKED_PICKS);
    for (let round = 1; round <= ROUNDS; ++round) {
      for (let game = 1; game <= TEAMS >> round; ++game) {
        const index = gameIndex(round, game);
        const second = (teamOf(packed[Math.floor(index / 6)]) >> index % 6) & 1;
        picks[index] = round === 1 ? 2 * (game - 1) + second : picks[gameIndex(round - 1, 2 * game - 1 + second)];
      }
    }
  }
  for (let i = 0; i < players; ++i) unpack(i);
  const decidedWinners = new Array(GAMES).fill(-1);
  for (let index = 0; index < data.winners.length; ++index) decidedWinners[index] = teamOf(data.winners[index]);
  // The games of the next round already played are decided as its results file will decide them.
  const played = new Set();
  for (let k = 0; k < (data.played ?? "").length; ++k) {
    const team = teamOf(data.played[k]);
    if (team < 0) continue;
    const index = data.winners.length + k;
    decidedWinners[index] = team;
    played.add(index);
  }
  const decided = (index) => index < data.winners.length || played.has(index);

  const firstTeamWins = (teams) => teamWinChance(data.ratings, teams);

  // ---- The scenario ----

  let chosen = new Map(); // game index -> team

  function meetingOf(won, index) {
    let round = 1;
    while (round < ROUNDS && index >= gameIndex(round + 1, 1)) ++round;
    const game = index - gameIndex(round, 1);
    if (round === 1) return [2 * game, 2 * game + 1];
    return [won[gameIndex(round - 1, 2 * game + 1)], won[gameIndex(round - 1, 2 * game + 2)]];
  }

  // The winners under the scenario; games whose team no longer plays there leave the scenario.
  function settle() {
    const won = decidedWinners.slice();
    for (const index of [...chosen.keys()].sort((a, b) => a - b)) {
      const teams = meetingOf(won, index);
      const team = chosen.get(index);
      if (teams[0] < 0 || teams[1] < 0 || !teams.includes(team)) chosen.delete(index);
      else won[index] = team;
    }
    return won;
  }

  function roundAndGame(index) {
    let round = 1;
    while (round < ROUNDS && index >= gameIndex(round + 1, 1)) ++round;
    return [round, index - gameIndex(round, 1) + 1];
  }

  function scenarioText() {
    return [...chosen.keys()]
      .sort((a, b) => a - b)
      .map((index) => roundAndGame(index).join("-") + "-" + (chosen.get(index) + 1))
      .join(",");
  }

  function readScenario(text) {
    chosen = new Map();
    for (const item of text.split(",")) {
      const found = /^(\d)-(\d+)-(\d+)$/.exec(item);
      if (!found) continue;
      const [round, game, team] = found.slice(1).map(Number);
      if (round < 1 || round > ROUNDS || game < 1 || game > TEAMS >> round || team < 1 || team > TEAMS) continue;
      const index = gameIndex(round, game);
      if (!decided(index)) chosen.set(index, team - 1);
    }
    settle();
  }

  // The input of the analysis but the picks: the scenario's whole rounds after the last entered become
  // results.
  function analysisInput(won) {
    let lastRound = data.lastRound;
    while (lastRound < ROUNDS) {
      let whole = true;
      for (let game = 1; game <= TEAMS >> (lastRound + 1) && whole; ++game)
        whole = chosen.has(gameIndex(lastRound + 1, game)) || played.has(gameIndex(lastRound + 1, game));
      if (!whole) break;
      ++lastRound;
    }
    const firstOpen = lastRound === 0 ? 0 : gameIndex(lastRound + 1, 1);
    const given = new Array(GAMES).fill(false);
    for (const index of [...chosen.keys(), ...played]) if (index >= firstOpen) given[index] = true;
    return {
      weights: extra.weights,
      pickOf: extra.pickOf,
      lastRound,
      winners: won,
      given,
      simulations: SIMULATIONS,
      seed: 1,
      ratings: data.ratings,
    };
  }
  const SIMULATIONS = 10000;
  // The standings under a scenario come a page of this many rows at a time.
  const SCENARIO_ROWS = 100;

  // ---- Running it off the page's thread ----

  // The worker gets the picks once, when it starts. For each scenario it sends the page the rows asked
  // for twice: with the totals, ranks and maximum possible as soon as it has them, then with the statuses
  // and chances (and how far the simulations are in between). It keeps the last scenario's figures for
  // the other pages of rows.
  function worker() {
    let picks = null;
    let tiebreak = null;
    let last = null;
    onmessage = ({ data: message }) => {
      if (message.picks) {
        ({ picks } = message);
        tiebreak = tiebreakOf(message.numbers, message.guesses, message.finalTotal);
        return;
      }
      const { ticket, first, rows } = message;
      if (message.input) {
        const input = { ...message.input, picks };
        const scored = score(input, tiebreak);
        postMessage({ ticket, players: scored.count, first, shown: rowsOf(scored, null, first, rows), method: null });
        const chances = chancesOf(input, scored, (share) => postMessage({ ticket, progress: share }));
        last = { scored, chances };
      }
      const { scored, chances } = last;
      postMessage({ ticket, players: scored.count, first, shown: rowsOf(scored, chances, first, rows), ...chances });
    };
  }
  const workerSource = [teamWinChance, bracketShape, tiebreakOf, score, chancesOf, rowsOf, worker]
    .map((f) => f.toString())
    .concat("worker();")
    .join("\n");
  const workerStart = { picks: allPicks, numbers: data.number, guesses: data.guess, finalTotal: extra.finalTotal };
  function startWorker() {
    try {
      const started = new Worker(URL.createObjectURL(new Blob([workerSource], { type: "text/javascript" })));
      started.postMessage(workerStart);
      return started;
    } catch {
      return null;
    }
  }
  let analyst = startWorker();
  let asked = 0;
  let busy = false; // the worker is still on a scenario's statuses and chances
  let lastInput = null;
  // Asks for a scenario's rows first to first + SCENARIO_ROWS - 1 (input null: the last scenario's).
  // done is called with each message: the rows without statuses, progress, the rows with them.
  function run(input, first, done) {
    const ticket = ++asked;
    if (input !== null) lastInput = input;
    if (analyst === null) {
      const whole = { ...lastInput, picks: allPicks };
      const scored = score(whole, tiebreakOf(data.number, data.guess, extra.finalTotal));
      const chances = chancesOf(whole, scored, () => {});
      done({ players: scored.count, first, shown: rowsOf(scored, chances, first, SCENARIO_ROWS), ...chances });
      return;
    }
    // A new scenario need not wait for the simulations of one no longer shown.
    if (busy && input !== null) {
      analyst.terminate();
      analyst = startWorker();
    }
    busy = true;
    analyst.onmessage = ({ data: message }) => {
      // A scenario's last message leaves the worker free; only those of the last request are shown.
      if (message.method) busy = false;
      if (message.ticket === asked) done(message);
    };
    analyst.postMessage({ ticket, input, first, rows: SCENARIO_ROWS });
  }

  // ---- The page ----

  // A scenario's rows have a body of their own, in the place of the results' rows, which wait outside
  // the page as they were.
  const resultsBody = table.tBodies[0];
  const body = document.createElement("tbody");
  const pager = document.getElementById("pager");
  const search = document.querySelector(".tools");
  const panel = document.createElement("div");
  panel.id = "whatif";
  panel.innerHTML =
    '<p id="whatif-summary" aria-live="polite"></p> <button type="button" id="whatif-reset">Back to the results</button>';
  results.closest(".wide").before(panel);
  const summary = document.getElementById("whatif-summary");
  const reset = document.getElementById("whatif-reset");
  const hint = "Choose the winner of a game below to see the standings under that scenario.";

  const teamSlots = [...results.querySelectorAll("g.slot.team")];
  const gameSlots = new Map();
  for (const slot of results.querySelectorAll("g[data-round]"))
    gameSlots.set(gameIndex(Number(slot.dataset.round), Number(slot.dataset.game)), slot);
  const originalText = new Map([...gameSlots].map(([index, slot]) => [index, slot.querySelector("text").textContent]));

  // The slot where a team stands as the winner of the game before (or in the field, for round 1).
  function feederSlot(index, side) {
    const [round, game] = roundAndGame(index);
    if (round === 1) return teamSlots[2 * (game - 1) + side];
    return gameSlots.get(gameIndex(round - 1, 2 * game - 1 + side));
  }

  function drawButtons(won) {
    for (const old of results.querySelectorAll("foreignObject.choose")) old.remove();
    for (const [index, slot] of gameSlots) {
      const text = slot.querySelector("text");
      const picked = chosen.has(index);
      slot.classList.toggle("chosen", picked);
      text.textContent = picked ? data.teams[chosen.get(index)] : originalText.get(index);
      if (decided(index)) continue;
      const teams = meetingOf(won, index);
      if (teams[0] < 0 || teams[1] < 0) continue;
      const [round, game] = roundAndGame(index);
      teams.forEach((team, side) => {
        const holder = document.createElementNS("http://www.w3.org/2000/svg", "foreignObject");
        holder.setAttribute("class", "choose");
        holder.setAttribute("width", "96");
        holder.setAttribute("height", "17");
        const button = document.createElement("button");
        button.type = "button";
        button.dataset.round = round;
        button.dataset.game = game;
        button.dataset.team = team + 1;
        button.setAttribute("aria-pressed", String(chosen.get(index) === team));
        button.setAttribute("aria-label", "Round " + round + ", game " + game + ": " + data.teams[team] + " wins");
        button.title = data.teams[team] + " wins game " + game + " of round " + round;
        holder.append(button);
        feederSlot(index, side).append(holder);
      });
    }
  }

  function cell(value, text) {
    return '<td data-value="' + value + '">' + text;
  }

  // A chance or margin in percent as the page's rows show it: one decimal, "< 0.1" below that but above 0.
  const SMALLEST_SHOWN = 0.1;
  function percentFigure(share) {
    const value = share * 100;
    return value > 0 && value < SMALLEST_SHOWN ? "&lt; " + SMALLEST_SHOWN : String(Number(value.toFixed(1)));
  }
  const percentText = (chance) => percentFigure(chance) + " %";

  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);
  }

  // The scenario's pages of rows, in place of the standings' own pager and search while it is shown.
  const pages = document.createElement("p");
  pages.id = "whatif-pages";
  pages.hidden = true;
  table.closest(".wide").before(pages);
  const previousPage = document.createElement("button");
  const nextPage = document.createElement("button");
  const pageText = document.createElement("span");
  previousPage.type = nextPage.type = "button";
  previousPage.textContent = "\u2190 Previous";
  nextPage.textContent = "Next \u2192";
  pages.append(previousPage, pageText, nextPage);
  let firstRow = 0;
  let scenarioPlayers = 0;
  previousPage.addEventListener("click", () => turnPage(-SCENARIO_ROWS));
  nextPage.addEventListener("click", () => turnPage(SCENARIO_ROWS));
  function turnPage(by) {
    firstRow = Math.min(Math.max(0, firstRow + by), Math.max(0, scenarioPlayers - 1));
    run(null, firstRow, showFigures);
  }

  function showRows(figures) {
    const rows = [];
    for (const [i, player] of figures.shown) {
      const number = data.number[i];
      let html = '<tr data-player="' + number + '" data-number="' + number + '">' + cell(player.rank, player.rank);
      html += '<td><a href="#player=' + number + '">' + escapeHtml(data.name[i]) + "</a><td>";
      if (data.guess[i] !== null) html += data.guess[i];
      for (let round = 0; round < ROUNDS; ++round) html += cell(player.points[round], player.points[round]);
      html += cell(player.total, player.total) + cell(player.correct, player.correct) + cell(player.max, player.max);
      if (player.status === null) {
        html += '<td class="pending">&#8230;<td>&#8212;';
      } else {
        html += '<td class="' + player.status + '" data-value="' + STATUS_TEXT[player.status] + '">' + STATUS_TEXT[player.status];
        html += '<td data-value="' + player.chance + '" data-margin="' + player.margin + '">' + percentText(player.chance);
        if (player.margin > 0) html += "<small> &#177; " + percentFigure(player.margin) + "</small>";
      }
      rows.push(html + "</tr>");
    }
    body.innerHTML = rows.join("");
    if (resultsBody.isConnected) resultsBody.replaceWith(body);
    scenarioPlayers = figures.players;
    pages.hidden = figures.players <= SCENARIO_ROWS;
    previousPage.disabled = figures.first === 0;
    nextPage.disabled = figures.first + SCENARIO_ROWS >= figures.players;
    const last = Math.min(figures.players, figures.first + SCENARIO_ROWS);
    pageText.textContent = figures.first + 1 + "\u2013" + last + " of " + figures.players + " players";
  }

  // What the worker sends: the rows with the totals first (method null), how far the simulations are,
  // then the rows with the statuses and chances.
  function showFigures(figures) {
    const games = chosen.size;
    const opening = "A scenario, not the results: " + games + (games === 1 ? " game" : " games") + " chosen. ";
    if (figures.progress !== undefined) {
      summary.textContent =
        opening + "Working out the statuses and chances: " + Math.round(figures.progress * 100) + " % of " +
        SIMULATIONS + " simulated tournaments\u2026";
      return;
    }
    showRows(figures);
    if (figures.method === null) {
      summary.textContent = opening + "The totals are in; working out the statuses and chances\u2026";
      return;
    }
    summary.dataset.method = figures.method;
    summary.textContent =
      opening + "The standings show what it gives; " +
      (figures.method === "exact"
        ? "the statuses and chances are exact."
        : "the chances come from " + figures.simulations + " simulated tournaments (seeded), each with its margin (95 %).");
  }

  function update(fromAddress) {
    const won = settle();
    drawButtons(won);
    const text = scenarioText();
    if (!fromAddress) {
      const player = /(?:^#|&)player=([^&]+)/.exec(location.hash);
      const parts = [];
      if (player) parts.push("player=" + player[1]);
      if (text !== "") parts.push("whatif=" + text);
      history.replaceState(null, "", parts.length ? "#" + parts.join("&") : location.pathname + location.search);
    }
    reset.hidden = chosen.size === 0;
    delete summary.dataset.method;
    if (chosen.size === 0) {
      ++asked;
      if (body.isConnected) body.replaceWith(resultsBody);
      body.replaceChildren();
      if (pager) pager.hidden = false;
      if (search) search.hidden = false;
      pages.hidden = true;
      summary.textContent = hint;
      delete summary.dataset.games;
      table.classList.remove("scenario");
      return;
    }
    if (pager) pager.hidden = true;
    if (search) search.hidden = true;
    table.classList.add("scenario");
    summary.textContent = "Working out the standings under the scenario\u2026";
    summary.dataset.games = chosen.size;
    firstRow = 0;
    run(analysisInput(won), firstRow, showFigures);
  }

  results.addEventListener("click", (event) => {
    const button = event.target.closest("button[data-round]");
    if (!button) return;
    const index = gameIndex(Number(button.dataset.round), Number(button.dataset.game));
    const team = Number(button.dataset.team) - 1;
    if (chosen.get(index) === team) chosen.delete(index);
    else chosen.set(index, team);
    update(false);
    const again = [...results.querySelectorAll("button[data-round]")].find(
      (other) =>
        other.dataset.round === button.dataset.round &&
        other.dataset.game === button.dataset.game &&
        other.dataset.team === button.dataset.team,
    );
    if (again) again.focus();
  });
  reset.addEventListener("click", () => {
    chosen = new Map();
    update(false);
  });

  // ---- Head to head: #compare=N,M ----

  const placeOfNumber = new Map(data.number.map((number, place) => [number, place]));
  const brackets = document.getElementById("brackets");
  const compare = document.createElement("section");
  compare.id = "compare";
  compare.hidden = true;
  compare.setAttribute("aria-labelledby", "compare-title");
  if (brackets) brackets.append(compare);
  const chooser = document.createElement("form");
  chooser.id = "compare-with";
  chooser.innerHTML =
    '<label for="compare-number">Compare with player number</label> <input id="compare-number" type="number" min="1" inputmode="numeric"> <button type="submit">Head to head</button>';
  document.getElementById("player-needs")?.append(chooser);
  chooser.addEventListener("submit", (event) => {
    event.preventDefault();
    const shown = document.getElementById("player-bracket")?.dataset.player;
    const first = shown ? Number(shown) : data.number[0];
    location.hash = "#compare=" + first + "," + Number(document.getElementById("compare-number").value);
  });

  // The chance that a finishes with strictly more points than b, and that they tie, from every outcome
  // of the undecided games while 15 or fewer are, else from seeded simulations; and what each can still
  // gain where their picks differ.
  function headToHead(a, b) {
    const firstOpen = data.winners.length;
    const picksA = picksOf(a);
    const picksB = picksOf(b);
    const weightOf = (index) => extra.weights[roundAndGame(index)[0] - 1];
    let decidedA = 0;
    let decidedB = 0;
    for (const index of [...Array(firstOpen).keys(), ...played]) {
      const winner = extra.pickOf[decidedWinners[index]];
      if (picksA[index] === winner) decidedA += weightOf(index);
      if (picksB[index] === winner) decidedB += weightOf(index);
    }
    // A pick can still win its game when its team has won every game of it decided so far and plays there.
    const alive = (pick, index) => {
      const team = extra.pickOf.indexOf(pick);
      const [round, game] = roundAndGame(index);
      if (team < 0 || team >> round !== game - 1) return false;
      for (let r = 1; r < round; ++r) {
        const before = gameIndex(r, (team >> r) + 1);
        if (decided(before) && decidedWinners[before] !== team) return false;
      }
      return true;
    };
    let gainA = 0;
    let gainB = 0;
    for (let index = firstOpen; index < GAMES; ++index) {
      if (picksA[index] === picksB[index] || played.has(index)) continue;
      if (alive(picksA[index], index)) gainA += Math.max(0, weightOf(index));
      if (alive(picksB[index], index)) gainB += Math.max(0, weightOf(index));
    }
    const open = GAMES - firstOpen - played.size;
    // The sums of the outcomes' weights: their chances when every outcome is walked, 1 each when drawn.
    let more = 0;
    let tie = 0;
    let runs = 0;
    const won = decidedWinners.slice();
    const finish = (lead, weighed) => {
      runs += weighed;
      if (lead > 0) more += weighed;
      else if (lead === 0) tie += weighed;
    };
    const walk = (index, lead, draw, chance) => {
      if (index === GAMES) {
        finish(lead, chance);
        return;
      }
      // A played game's points are in the lead already.
      if (played.has(index)) {
        walk(index + 1, lead, draw, chance);
        return;
      }
      const teams = meetingOf(won, index);
      const first = firstTeamWins(teams);
      const drawn = draw === null ? -1 : draw(first);
      for (let side = 0; side < 2; ++side) {
        if (drawn >= 0 && drawn !== side) continue;
        won[index] = teams[side];
        const value = extra.pickOf[teams[side]];
        const weight = weightOf(index);
        const weighed = draw !== null ? 1 : chance * (side === 0 ? first : 1 - first);
        walk(index + 1, lead + (picksA[index] === value ? weight : 0) - (picksB[index] === value ? weight : 0), draw, weighed);
      }
    };
    const exact = open <= 15;
    if (exact) {
      walk(firstOpen, decidedA - decidedB, null, 1);
    } else {
      let seed = 1;
      // Each game drawn in its turn: a coin toss, or by the teams' ratings.
      const draw = (first) => {
        seed ^= seed << 13;
        seed >>>= 0;
        seed ^= seed >>> 17;
        seed ^= seed << 5;
        seed >>>= 0;
        return data.ratings === null ? seed & 1 : seed / 2 ** 32 < first ? 0 : 1;
      };
      for (let s = 0; s < SIMULATIONS; ++s) walk(firstOpen, decidedA - decidedB, draw, 1);
    }
    const margin = (p) => (exact ? 0 : 1.959963984540054 * Math.sqrt((p * (1 - p)) / runs));
    return { gainA, gainB, more: more / runs, tie: tie / runs, marginMore: margin(more / runs), marginTie: margin(tie / runs), exact, runs };
  }

  function pickName(pick) {
    if (pick === EMPTY_PICK) return "(no pick)";
    if (pick === OTHER_PICK) return "(not in the field)";
    return data.teams[pick];
  }

  function showCompare(numbers) {
    const [a, b] = numbers.map((number) => placeOfNumber.get(number));
    compare.hidden = false;
    compare.replaceChildren();
    const heading = document.createElement("h3");
    heading.id = "compare-title";
    compare.append(heading);
    if (a === undefined || b === undefined || a === b) {
      heading.textContent = "Head to head";
      const note = document.createElement("p");
      note.textContent = "Head to head needs two different players of this page: #compare=N,M.";
      compare.append(note);
      return;
    }
    const nameA = data.name[a];
    const nameB = data.name[b];
    heading.textContent = "Head to head: " + nameA + " and " + nameB;
    const figures = headToHead(a, b);
    const how = figures.exact
      ? "exact, from every outcome of the games still to be played"
      : "from " + figures.runs + " simulated tournaments (seeded), with the margin (95 %)";
    const chance = document.createElement("p");
    chance.id = "compare-chance";
    const figure = (value, margin) =>
      '<b data-value="' + value + '">' + percentText(value) + (margin > 0 ? " &#177; " + percentText(margin) : "") + "</b>";
    chance.innerHTML =
      escapeHtml(nameA) + " finishes with more points than " + escapeHtml(nameB) + ": " + figure(figures.more, figures.marginMore) +
      "; they tie: " + figure(figures.tie, figures.marginTie) + " (" + how + ").";
    const gains = document.createElement("p");
    gains.id = "compare-gains";
    gains.textContent =
      "Where their picks differ, " + nameA + " can still gain " + figures.gainA + " points and " + nameB + " " + figures.gainB + ".";
    compare.append(chance, gains);
    const list = document.createElement("table");
    list.className = "compare";
    list.innerHTML =
      "<caption>Their picks, game by game; the games where they differ are marked</caption><thead><tr><th scope=\"col\">Game</th><th scope=\"col\">" +
      escapeHtml(nameA) + '</th><th scope="col">' + escapeHtml(nameB) + "</th></tr></thead>";
    const body = list.createTBody();
    for (let index = 0; index < GAMES; ++index) {
      const [round, game] = roundAndGame(index);
      const row = body.insertRow();
      row.dataset.round = round;
      row.dataset.game = game;
      const differs = picksOf(a)[index] !== picksOf(b)[index];
      if (differs) row.dataset.differs = "";
      const label = document.createElement("th");
      label.scope = "row";
      label.textContent = "Round " + round + ", game " + game + (differs ? " (differ)" : "");
      row.append(label);
      for (const pick of [picksOf(a)[index], picksOf(b)[index]]) row.insertCell().textContent = pickName(pick);
    }
    const wide = document.createElement("div");
    wide.className = "wide";
    wide.append(list);
    compare.append(wide);
  }

  function compareFromAddress() {
    const found = /^#compare=(\d+),(\d+)$/.exec(location.hash);
    if (!found) {
      compare.hidden = true;
      return;
    }
    showCompare([Number(found[1]), Number(found[2])]);
    compare.scrollIntoView();
  }
  window.addEventListener("hashchange", compareFromAddress);
  compareFromAddress();

  function fromAddress() {
    const found = /(?:^#|&)whatif=([0-9,-]*)/.exec(location.hash);
    readScenario(found ? found[1] : "");
    update(true);
  }
  // A click on a player's name names only the player: the scenario stays, and the address says so.
  window.addEventListener("hashchange", () => {
    if (chosen.size > 0 && /^#player=[^&]+$/.test(location.hash)) update(false);
    else fromAddress();
  });
  fromAddress();
})();
