// What the player shown needs: the rooting guide (#rooting), the path to first place (#path) with one
// winning outcome drawn whole (#path-bracket), or why the player is out. From the page's needs-data
// block; follows the player whose bracket is shown.
"use strict";
(function () {
  const block = document.getElementById("needs-data");
  const rooting = document.getElementById("rooting");
  const path = document.getElementById("path");
  if (!block || !rooting || !path) return;
  const data = JSON.parse(block.textContent);
  const drawing = document.getElementById("path-drawing");
  const bracket = document.getElementById("path-bracket");

  const TEAMS = 64;
  const PICK_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  // The room for a name in a slot of the bracket drawings.
  const SLOT_TEXT_LENGTH = 88;
  // A chance or margin below this many percent, yet above 0, is shown as below it.
  const SMALLEST_SHOWN = 0.1;
  const gameIndex = (round, game) => TEAMS - 2 * (TEAMS >> round) + game - 1;
  const roundOf = (index) => {
    let round = 1;
    while (round < 6 && index >= gameIndex(round + 1, 1)) ++round;
    return round;
  };
  const placeOf = new Map(data.number.map((number, place) => [number, place]));

  function element(name, text, attributes = {}) {
    const made = document.createElement(name);
    if (text !== undefined) made.textContent = text;
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
    return made;
  }

  function percentText(value) {
    if (value > 0 && value < SMALLEST_SHOWN) return "< " + SMALLEST_SHOWN + " %";
    return String(Number(value.toFixed(1))) + " %";
  }

  function chanceText(place, k) {
    const margin = data.rootingMargin?.[place]?.[k];
    const text = percentText(data.rooting[place][k]);
    return margin ? text + " \u00b1 " + percentText(margin) : text;
  }

  // The player whose bracket is shown: the first until an address names one, then the last named, as
  // the bracket keeps it.
  let shownPlayer = data.number[0];
  function shownNumber() {
    const shown = document.getElementById("player-bracket")?.dataset.player;
    if (shown) shownPlayer = Number(shown);
    return shownPlayer;
  }

  // Why an eliminated player is out, in the player's own words.
  function outText(place) {
    const ahead = data.ahead[place];
    if (!ahead) return "No outcome of the games still to be played puts you first.";
    const [, name, lead, worth] = ahead;
    return (
      name + " stays ahead whatever happens: the undecided games where your picks differ are worth at most " +
      worth + (worth === 1 ? " point" : " points") + " to you, and " + name + " leads by more (by " + lead +
      " in the decided games)."
    );
  }

  function renderRooting(place) {
    rooting.replaceChildren();
    const status = data.status[place];
    const row = data.rooting[place];
    if (status === "e") {
      rooting.append(element("p", "No game can bring you back to first place: the reason is under Path to victory."));
      return;
    }
    if (data.nextGames.length === 0) {
      rooting.append(element("p", "No game is left to root for."));
      return;
    }
    if (row === undefined) {
      rooting.append(element("p", "The chance to win was not found for this player, so no game is shown to move it."));
      return;
    }
    const now = element("p", "Your chance now: ", { class: "chance-now" });
    now.append(element("b", chanceText(place, 0)));
    rooting.append(now);
    const games = data.nextGames.map(([round, game, first, second], k) => {
      const ifFirst = row[1 + 2 * k];
      const ifSecond = row[2 + 2 * k];
      return { round, game, first, second, k, ifFirst, ifSecond, gap: Math.abs(ifFirst - ifSecond) };
    });
    games.sort((a, b) => b.gap - a.gap || a.k - b.k);
    const table = element("table", undefined, { class: "rooting" });
    table.append(element("caption", "The next games, those that move your chance most first"));
    const head = table.createTHead().insertRow();
    for (const heading of ["Game", "If the first team wins", "If the second team wins", "Root for"])
      head.append(element("th", heading, { scope: "col" }));
    const body = table.createTBody();
    for (const game of games) {
      const rootFor = game.ifSecond > game.ifFirst ? game.second : game.first;
      const tr = body.insertRow();
      tr.dataset.round = game.round;
      tr.dataset.game = game.game;
      tr.dataset.team = rootFor + 1;
      tr.append(
        element("th", "Round " + game.round + ", game " + game.game, { scope: "row" }),
        element("td", data.teams[game.first] + ": " + chanceText(place, 1 + 2 * game.k)),
        element("td", data.teams[game.second] + ": " + chanceText(place, 2 + 2 * game.k)),
        element("td", game.gap === 0 ? "either: no difference" : data.teams[rootFor]),
      );
    }
    const wide = element("div", undefined, { class: "wide" });
    wide.append(table);
    rooting.append(wide);
  }

  function fitSlotText(text) {
    text.removeAttribute("textLength");
    text.removeAttribute("lengthAdjust");
    if (text.getComputedTextLength() > SLOT_TEXT_LENGTH) {
      text.setAttribute("textLength", SLOT_TEXT_LENGTH);
      text.setAttribute("lengthAdjust", "spacingAndGlyphs");
    }
  }

  function drawOutcome(winners) {
    drawing.hidden = false;
    for (const slot of bracket.querySelectorAll("g[data-round]")) {
      const index = gameIndex(Number(slot.dataset.round), Number(slot.dataset.game));
      const team = PICK_CHARACTERS.indexOf(winners[index]);
      slot.dataset.team = team + 1;
      const text = slot.querySelector("text");
      text.textContent = data.teams[team];
      fitSlotText(text);
    }
  }

  function renderPath(place) {
    path.replaceChildren();
    drawing.hidden = true;
    const status = data.status[place];
    if (status === "e") {
      path.append(element("p", outText(place)));
      return;
    }
    if (status === "c") {
      path.append(element("p", "Every game is decided: you finished first."));
      return;
    }
    const found = data.path[place];
    if (found === undefined) {
      path.append(
        element(
          "p",
          status === "o"
            ? "Not proven either way: not every outcome is searched while this many games are undecided."
            : "The results you need are listed when the chances are exact, from every outcome.",
        ),
      );
      return;
    }
    const [winners, needed] = found;
    if (needed.length === 0) {
      path.append(element("p", "No single result is in every outcome in which you come first."));
    } else {
      path.append(element("p", "Every outcome in which you come first (a tie for first included) has these results:"));
      const list = element("ul", undefined, { class: "needs" });
      for (const index of needed) {
        const round = roundOf(index);
        const game = index - gameIndex(round, 1) + 1;
        const team = PICK_CHARACTERS.indexOf(winners[index]);
        list.append(
          element("li", "needs " + data.teams[team] + " to win game " + game + " of round " + round, {
            "data-round": round,
            "data-game": game,
            "data-team": team + 1,
          }),
        );
      }
      path.append(list);
    }
    path.append(element("p", "One outcome in which you come first, drawn whole:"));
    drawOutcome(winners);
  }

  function show() {
    const place = placeOf.get(shownNumber());
    if (place === undefined) {
      rooting.replaceChildren();
      path.replaceChildren();
      drawing.hidden = true;
      return;
    }
    renderRooting(place);
    renderPath(place);
  }

  if (data.number.length > 0) {
    show();
    window.addEventListener("hashchange", show);
  }

  // ---- What a screen reader reads of the drawings ----

  // Each game of a drawing read as one text, "Round 2, game 5: Hazelmoor Voles, correct", the drawing a
  // group of them.
  function labelGames(svg) {
    svg.setAttribute("role", "group");
    for (const slot of svg.querySelectorAll("g[data-round]")) {
      const name = slot.querySelector("text").textContent;
      const mark = slot.dataset.mark;
      // A slot that holds the what-if explorer's button is a group, which may hold one.
      slot.setAttribute("role", slot.querySelector("button") ? "group" : "img");
      slot.setAttribute(
        "aria-label",
        "Round " + slot.dataset.round + ", game " + slot.dataset.game + ": " + (name === "" ? "not decided" : name) +
          (mark ? ", " + mark : "") + (slot.classList.contains("chosen") ? ", chosen in the scenario" : ""),
      );
    }
  }
  for (const svg of document.querySelectorAll("svg.bracket")) {
    labelGames(svg);
    new MutationObserver(() => labelGames(svg)).observe(svg, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
      attributeFilter: ["data-mark", "class"],
    });
  }
})();
