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
  // The screens on which the page takes the layout of a phone, as the style sheet does, and how many
  // columns of a bracket it then shows at once.
  const PHONE_WIDTH = "screen and (max-width: 600px)";
  const STEP_COLUMNS = 2;
  // How far below a slot's box the winner under a wrong pick stands.
  const WINNER_LINE_DROP = 8;
  // The rows of the popularity table shown while it is folded.
  const FOLDED_ROWS = 16;
  // A game of the next round not played yet, in data.played.
  const NOT_PLAYED = "?";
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
    const reason = data.reasons[i];
    html += '<td class="' + status + '"' + (reason === undefined ? "" : ' title="' + escapeHtml(reason) + '"') + ">";
    html += STATUS_TEXT[status];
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

  // On a phone each drawing shows two of its columns at a time, a round and the one after it, large
  // enough to read, with buttons to step through the columns.
  const phone = window.matchMedia(PHONE_WIDTH);
  for (const drawing of document.querySelectorAll("svg.bracket")) {
    const whole = drawing.getAttribute("viewBox");
    const [, , width, height] = whole.split(" ").map(Number);
    const columnWidth = width / (2 * ROUNDS);
    const headings = [...drawing.querySelectorAll("text.heading")];
    const headingAt = (column) =>
      headings.find((heading) => Math.floor(Number(heading.getAttribute("x")) / columnWidth) === column);
    const steps = document.createElement("div");
    steps.className = "bracket-steps";
    let first = 0;
    const label = document.createElement("span");
    const show = () => {
      if (!phone.matches) {
        drawing.setAttribute("viewBox", whole);
        return;
      }
      drawing.setAttribute("viewBox", first * columnWidth + " 0 " + STEP_COLUMNS * columnWidth + " " + height);
      label.textContent = headingAt(first).textContent + " \u2192 " + headingAt(first + 1).textContent;
      back.disabled = first === 0;
      forward.disabled = first + STEP_COLUMNS >= 2 * ROUNDS;
    };
    const back = button("\u2190", true, () => {
      first -= 1;
      show();
    });
    const forward = button("\u2192", true, () => {
      first += 1;
      show();
    });
    back.setAttribute("aria-label", "Columns to the left");
    forward.setAttribute("aria-label", "Columns to the right");
    steps.append(back, label, forward);
    drawing.parentElement.before(steps);
    phone.addEventListener("change", show);
    // A printed bracket is the whole drawing, on one page.
    window.addEventListener("beforeprint", () => drawing.setAttribute("viewBox", whole));
    window.addEventListener("afterprint", show);
    show();
  }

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
    const played = playedWinner(data.lastRound + 1, (team >> (data.lastRound + 1)) + 1);
    return played === undefined || played === PICK_CHARACTERS[team];
  }

  // The winner's character of a game of the next round already played, or undefined.
  function playedWinner(round, game) {
    if (data.played === undefined || round !== data.lastRound + 1) return undefined;
    const winner = data.played[game - 1];
    return winner === NOT_PLAYED ? undefined : winner;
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
    const played = playedWinner(round, game);
    if (played !== undefined) return pick === played ? "correct" : "wrong";
    const team = teamOf(pick);
    if (team < 0 || team >> round !== game - 1 || !alive(team)) return "dead";
    return "open";
  }

  function pickText(pick) {
    if (pick === ".") return "(no pick)";
    if (pick === "*") return "(not in the field)";
    return data.teams[teamOf(pick)];
  }

  // The team that won a game, by name.
  function winnerText(round, game) {
    const index = gameIndex(round, game);
    const winner = index < decided ? data.winners[index] : playedWinner(round, game);
    return data.teams[teamOf(winner)];
  }

  // Under a wrong pick, the team that did win there; nothing under the others.
  function showWinner(slot, team) {
    let line = slot.querySelector("text.winner");
    if (team === null) {
      line?.remove();
      return;
    }
    if (!line) {
      line = document.createElementNS("http://www.w3.org/2000/svg", "text");
      line.classList.add("winner");
      line.setAttribute("x", slot.querySelector("text").getAttribute("x"));
      line.setAttribute("y", slot.querySelector("rect").height.baseVal.value + WINNER_LINE_DROP);
      slot.append(line);
    }
    line.textContent = "won: " + team;
    fitSlotText(line);
  }

  function markChosenRow() {
    for (const row of body.querySelectorAll("tr.chosen")) row.classList.remove("chosen");
    if (chosen === null) return;
    const row = body.querySelector('tr[data-number="' + data.number[chosen] + '"]');
    if (row) row.classList.add("chosen");
  }

  function showPlayer(i) {
    chosen = i;
    // The other scripts of the page follow the player shown from here, however the address names them.
    bracket.dataset.player = data.number[i];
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
      showWinner(slot, mark === "wrong" ? winnerText(round, game) : null);
    }
    title.textContent =
      "#" + data.number[i] + " " + data.name[i] + ": rank " + data.rank[i] + ", " + data.total[i] + " points, " +
      counts.correct + " correct and " + counts.wrong + " wrong, " + counts.open + " open and " + counts.dead +
      " dead; max possible " + data.max[i] + ", " + STATUS_TEXT[data.status[i]] + winsIfText(i) +
      (data.reasons[i] === undefined ? "" : ": " + data.reasons[i]);
    // The record's fingerprint, for the player to hold against the entry form's, and the check's note.
    if (data.fingerprint[i]) title.textContent += "; fingerprint " + data.fingerprint[i];
    const note = data.notes[data.number[i]];
    if (note) title.textContent += "; " + note;
    if (playerLink) playerLink.href = addressOf(i);
    document.getElementById("previous-player").disabled = i === 0;
    document.getElementById("next-player").disabled = i === players - 1;
    markChosenRow();
  }

  // The player an address names: #player=N by the number, or #player=NAME by the name, in any case.
  function playerOfAddress(wanted) {
    if (/^\d+$/.test(wanted)) return indexOfNumber.get(Number(wanted));
    const lower = wanted.toLowerCase();
    const found = data.name.findIndex((name) => name.toLowerCase() === lower);
    return found < 0 ? undefined : found;
  }

  // The address of a player's bracket: by name where no other player of the page has that name.
  function addressOf(i) {
    const lower = data.name[i].toLowerCase();
    const unique = data.name[i] !== "" && !/^\d+$/.test(data.name[i]) &&
      data.name.filter((name) => name.toLowerCase() === lower).length === 1;
    return "#player=" + (unique ? encodeURIComponent(data.name[i]) : data.number[i]);
  }

  function showFromAddress(scroll) {
    const found = /^#player=([^&]+)(?:&|$)/.exec(location.hash);
    if (!found || !bracket) return;
    let wanted = found[1];
    try {
      wanted = decodeURIComponent(wanted);
    } catch {
      // not an encoded name: taken as it stands
    }
    const i = playerOfAddress(wanted);
    if (i === undefined) {
      title.textContent = /^\d+$/.test(wanted)
        ? "There is no player number " + wanted + " on this page."
        : "There is no player named " + wanted + " on this page.";
      return;
    }
    showPlayer(i);
    if (scroll) title.scrollIntoView();
  }

  // ---- The player picker of the brackets ----

  const pickerSearch = document.getElementById("player-search");
  const pickerNote = document.getElementById("picker-note");
  const playerLink = document.getElementById("player-link");
  const goTo = (i) => {
    location.hash = addressOf(i);
  };
  if (pickerSearch && players > 0) {
    document.getElementById("previous-player").addEventListener("click", () => goTo(Math.max(0, (chosen ?? 0) - 1)));
    document.getElementById("next-player").addEventListener("click", () => goTo(Math.min(players - 1, (chosen ?? -1) + 1)));
    pickerSearch.addEventListener("change", () => {
      const wanted = pickerSearch.value.trim().toLowerCase();
      if (wanted === "") return;
      const exact = data.name.findIndex((name) => name.toLowerCase() === wanted);
      const found = exact >= 0 ? exact : data.name.findIndex((name) => name.toLowerCase().includes(wanted));
      pickerNote.textContent = found < 0 ? "No player's name contains that." : "";
      if (found >= 0) goTo(found);
    });
  }

  if (bracket && players > 0) {
    if (/^#player=/.test(location.hash)) showFromAddress(true);
    else showPlayer(0);
    window.addEventListener("hashchange", () => showFromAddress(true));
    document.documentElement.classList.toggle("player-view", /^#player=/.test(location.hash));
    window.addEventListener("hashchange", () =>
      document.documentElement.classList.toggle("player-view", /^#player=/.test(location.hash)),
    );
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

  // The most-picked teams first, the rest folded until asked for; the style sheet hides the rows past
  // FOLDED_ROWS of a folded table.
  if (popularity.tBodies[0].rows.length > FOLDED_ROWS) {
    popularity.classList.add("folded");
    const unfold = document.createElement("button");
    unfold.type = "button";
    unfold.id = "unfold";
    unfold.textContent = "Show all " + popularity.tBodies[0].rows.length + " teams";
    unfold.addEventListener("click", () => {
      popularity.classList.toggle("folded");
      unfold.textContent = popularity.classList.contains("folded")
        ? "Show all " + popularity.tBodies[0].rows.length + " teams"
        : "Show the " + FOLDED_ROWS + " most picked only";
    });
    popularity.parentElement.after(unfold);
  }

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
