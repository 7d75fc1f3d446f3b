// The page's script: the standings beyond the rows in the HTML (paged, with a search by name), each
// player's bracket (from a click on a name or the address #player=N), and the sorting of the popularity
// table. It reads the data block that the page carries and makes no request of any kind.
"use strict";
(function () {
  const data = JSON.parse(document.getElementById("pool-data").textContent);
  document.documentElement.classList.replace("no-js", "js");

  const ROUNDS = 6;
  const GAMES = 63;
  const PACKED_PICKS = Math.ceil(GAMES / 6);
  const TEAMS = 64;
  // The room for a name in a slot of the bracket drawings.
  const SLOT_TEXT_LENGTH = 88;
  const PICK_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const STATUS_TEXT = { w: "can still win", e: "eliminated", c: "champion", o: "open" };

  const players = data.number.length;
  const teamOf = (character) => PICK_CHARACTERS.indexOf(character);
  const gameIndex = (round, game) => TEAMS - 2 * (TEAMS >> round) + game - 1;
  const escapeHtml = (text) =>
    String(text).replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);

  // ---- Standings ----

  const table = document.getElementById("standings");
  const body = table.tBodies[0];
  const pager = document.getElementById("pager");
  const search = document.getElementById("search");
  let shown = null; // the players listed: all of them (null) or those found
  let firstRow = 0;
  let lowerNames = null;
  let chosen = null; // the player whose bracket is drawn

  function chanceHtml(i) {
    const chance = data.chance[i];
    if (chance === null) return "&#8212;";
    let html = escapeHtml(chance) + " %";
    if (data.margin[i] !== "") html += "<small> &#177; " + escapeHtml(data.margin[i]) + "</small>";
    return html;
  }

  // ": wins if X beats Y in the final" for a player who can still win, else nothing.
  function winsIfText(i) {
    const champion = teamOf(data.winsIf[2 * i]);
    if (data.status[i] !== "w" || champion < 0) return "";
    const runnerUp = teamOf(data.winsIf[2 * i + 1]);
    return ": wins if " + data.teams[champion] + " beats " + data.teams[runnerUp] + " in the final";
  }

  function rowHtml(i) {
    const number = data.number[i];
    const status = data.status[i];
    let html = '<tr data-number="' + number + '"><td>' + data.rank[i];
    html += '<td><a href="#player=' + number + '">' + escapeHtml(data.name[i]) + "</a><td>";
    if (data.guess[i] !== null) html += data.guess[i];
    for (let round = 0; round < ROUNDS; ++round) html += "<td>" + data.points[i * ROUNDS + round];
    html += "<td>" + data.total[i] + "<td>" + data.correct[i] + "<td>" + data.max[i];
    html += '<td class="' + status + '">' + STATUS_TEXT[status];
    const winsIf = winsIfText(i);
    if (winsIf !== "") html += "<small>" + escapeHtml(winsIf.slice(2)) + "</small>";
    return html + "<td>" + chanceHtml(i) + "</tr>";
  }

  function listed() {
    return shown === null ? players : shown.length;
  }

  function renderRows() {
    const end = Math.min(listed(), firstRow + data.pageRows);
    const rows = [];
    for (let row = firstRow; row < end; ++row) rows.push(rowHtml(shown === null ? row : shown[row]));
    body.innerHTML = rows.join("");
    renderPager();
    markChosenRow();
  }

  function button(text, enabled, onClick) {
    const element = document.createElement("button");
    element.type = "button";
    element.textContent = text;
    element.disabled = !enabled;
    element.addEventListener("click", onClick);
    return element;
  }

  function renderPager() {
    pager.replaceChildren();
    const count = listed();
    const summary = document.createElement("span");
    if (shown !== null && count === 0) {
      summary.textContent = "No player's name contains that.";
    } else {
      const what = (count === 1 ? " player" : " players") + (shown === null ? "" : " found");
      const end = Math.min(count, firstRow + data.pageRows);
      summary.textContent = count <= data.pageRows ? count + what : firstRow + 1 + "\u2013" + end + " of " + count + what;
    }
    if (count > data.pageRows) {
      pager.append(
        button("\u2190 Previous", firstRow > 0, () => {
          firstRow -= data.pageRows;
          renderRows();
        }),
      );
    }
    pager.append(summary);
    if (count > data.pageRows) {
      pager.append(
        button("Next \u2192", firstRow + data.pageRows < count, () => {
          firstRow += data.pageRows;
          renderRows();
        }),
      );
    }
  }

  function find(text) {
    const wanted = text.trim().toLowerCase();
    if (wanted === "") {
      shown = null;
    } else {
      if (lowerNames === null) lowerNames = data.name.map((name) => name.toLowerCase());
      shown = [];
      for (let i = 0; i < players; ++i) if (lowerNames[i].includes(wanted)) shown.push(i);
    }
    firstRow = 0;
    renderRows();
  }

  let searchTimer = 0;
  search.addEventListener("input", () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(() => find(search.value), 120);
  });
  // The rows in the HTML are the first page already.
  renderPager();

  // ---- The bracket drawings ----

  // A name wider than its slot is squeezed into it; the page's own guess by the length of the name is
  // replaced by the width the font really gives it.
  function fitSlotText(text) {
    text.removeAttribute("textLength");
    text.removeAttribute("lengthAdjust");
    if (text.getComputedTextLength() > SLOT_TEXT_LENGTH) {
      text.setAttribute("textLength", SLOT_TEXT_LENGTH);
      text.setAttribute("lengthAdjust", "spacingAndGlyphs");
    }
  }
  for (const text of document.querySelectorAll("svg.bracket .slot text")) fitSlotText(text);

  // ---- A player's bracket ----

  const bracket = document.getElementById("player-bracket");
  const title = document.getElementById("player-title");
  const indexOfNumber = new Map();
  for (let i = 0; i < players; ++i) indexOfNumber.set(data.number[i], i);
  const decided = data.winners.length;

  function winnerOf(round, game) {
    return teamOf(data.winners[gameIndex(round, game)]);
  }

  // Whether the team has won every game of it that is decided.
  function alive(team) {
    for (let round = 1; round <= data.lastRound; ++round) {
      if (winnerOf(round, (team >> round) + 1) !== team) return false;
    }
    return true;
  }

  // The player's picks, one character each, unpacked from one bit a game where the data packs them.
  function picksOf(i) {
    const unpacked = data.unpackedPicks[i];
    if (unpacked !== undefined) return unpacked;
    const packed = data.picks.substr(i * PACKED_PICKS, PACKED_PICKS);
    const teams = [];
    for (let round = 1; round <= ROUNDS; ++round) {
      for (let game = 1; game <= TEAMS >> round; ++game) {
        const index = gameIndex(round, game);
        const second = (teamOf(packed[Math.floor(index / 6)]) >> index % 6) & 1;
        if (round === 1) teams.push(2 * (game - 1) + second);
        else teams.push(teams[gameIndex(round - 1, 2 * game - 1 + second)]);
      }
    }
    return teams.map((team) => PICK_CHARACTERS[team]).join("");
  }

  function markOf(round, game, pick) {
    const index = gameIndex(round, game);
    if (index < decided) return pick === data.winners[index] ? "correct" : "wrong";
    const team = teamOf(pick);
    if (team < 0 || team >> round !== game - 1 || !alive(team)) return "dead";
    return "open";
  }

  function pickText(pick) {
    if (pick === ".") return "(no pick)";
    if (pick === "*") return "(not in the field)";
    return data.teams[teamOf(pick)];
  }

  function markChosenRow() {
    for (const row of body.querySelectorAll("tr.chosen")) row.classList.remove("chosen");
    if (chosen === null) return;
    const row = body.querySelector('tr[data-number="' + data.number[chosen] + '"]');
    if (row) row.classList.add("chosen");
  }

  function showPlayer(i) {
    chosen = i;
    const picks = picksOf(i);
    const counts = { correct: 0, wrong: 0, dead: 0, open: 0 };
    for (const slot of bracket.querySelectorAll("g[data-round]")) {
      const round = Number(slot.dataset.round);
      const game = Number(slot.dataset.game);
      const pick = picks[gameIndex(round, game)];
      const mark = markOf(round, game, pick);
      counts[mark] += 1;
      slot.dataset.mark = mark;
      const text = slot.querySelector("text");
      text.textContent = pickText(pick);
      fitSlotText(text);
    }
    title.textContent =
      "#" + data.number[i] + " " + data.name[i] + ": rank " + data.rank[i] + ", " + data.total[i] + " points, " +
      counts.correct + " correct and " + counts.wrong + " wrong, " + counts.open + " open and " + counts.dead +
      " dead; max possible " + data.max[i] + ", " + STATUS_TEXT[data.status[i]] + winsIfText(i);
    markChosenRow();
  }

  function showFromAddress(scroll) {
    const found = /^#player=(\d+)(?:&|$)/.exec(location.hash);
    if (!found || !bracket) return;
    const number = Number(found[1]);
    if (!indexOfNumber.has(number)) {
      title.textContent = "There is no player number " + number + " on this page.";
      return;
    }
    showPlayer(indexOfNumber.get(number));
    if (scroll) document.getElementById("brackets").scrollIntoView();
  }

  if (bracket && players > 0) {
    if (/^#player=/.test(location.hash)) showFromAddress(true);
    else showPlayer(0);
    window.addEventListener("hashchange", () => showFromAddress(true));
    // A second click on the name already shown changes no address; it still goes to the bracket.
    document.addEventListener("click", (event) => {
      const link = event.target.closest('a[href^="#player="]');
      if (link && link.getAttribute("href") === location.hash) showFromAddress(true);
    });
  }

  // ---- Sorting the popularity table ----

  const popularity = document.getElementById("popularity");
  const headings = [...popularity.tHead.rows[0].cells];
  headings.forEach((heading, column) => {
    const sortButton = document.createElement("button");
    sortButton.type = "button";
    sortButton.textContent = heading.textContent;
    heading.replaceChildren(sortButton);
    sortButton.addEventListener("click", () => sortPopularity(column));
  });
  headings[1].setAttribute("aria-sort", "descending");

  function sortPopularity(column) {
    const heading = headings[column];
    const numeric = heading.dataset.sort === "number";
    const descending = heading.getAttribute("aria-sort") === null ? numeric : heading.getAttribute("aria-sort") === "ascending";
    const rows = [...popularity.tBodies[0].rows];
    const key = (row) => (numeric ? Number(row.cells[column].dataset.value) : row.cells[column].textContent);
    rows.sort((a, b) => {
      const x = key(a);
      const y = key(b);
      const order = numeric ? x - y : x.localeCompare(y);
      return descending ? -order : order;
    });
    for (const other of headings) other.removeAttribute("aria-sort");
    heading.setAttribute("aria-sort", descending ? "descending" : "ascending");
    popularity.tBodies[0].append(...rows);
  }
})();
