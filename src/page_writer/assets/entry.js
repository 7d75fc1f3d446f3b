// The entry form: a player's bracket built game by game, kept in the browser, saved as an exchange file
// of the same bytes the console program's menu C writes.
(function () {
  'use strict';

  var LINE_END = [13, 10];
  var MISSING_LISTED = 6;
  // Character codes as the console program takes them: a byte is a Latin-1 character; 0 to 31, 127 and
  // 128 to 159 are control characters, which its screen shows as ^ or ~ and a letter.
  var FIRST_PRINTABLE = 32;
  var DELETE = 127;
  var FIRST_HIGH_CONTROL = 128;
  var LAST_HIGH_CONTROL = 159;
  var LAST_LATIN1 = 255;
  var CONTROL_LETTER = 64;

  var field = JSON.parse(document.getElementById('field-data').textContent);
  var teams = field.teams;  // in field order; each character is one byte of the name, 0 to 255
  var ROUNDS = field.rounds;
  var GAMES = teams.length - 1;
  var NAME_LINE_LENGTH = field.nameLineLength;
  var FILE_NAME_LETTERS = field.fileNameLetters;
  var EXTENSION = field.extension;
  var storageKey = 'hooplan-entry:' + field.fingerprint;
  // Where a kept entry that the form cannot read is moved, numbered from 1: the first free number.
  var setAsidePrefix = storageKey + ':unreadable:';
  var NOT_KEPT = 'This browser does not keep the form\'s progress: save before you close it.';

  var nameField = document.getElementById('name-line');
  var nameMessage = document.getElementById('name-message');
  var guessField = document.getElementById('guess');
  var guessMessage = document.getElementById('guess-message');
  // Whether the name's message names characters refused since the field was last emptied or saved.
  var refusedShown = false;
  var fileNameLine = document.getElementById('file-name');
  var saveMessage = document.getElementById('save-message');
  var storageMessage = document.getElementById('storage-message');
  var pickedCount = document.getElementById('picked-count');
  var champion = document.getElementById('champion');

  // picks[GameIndex(round, game)]: the field number (0 to 63) of the team picked, or -1.
  var picks = [];
  var lastGoodName = '';
  var storageWorks = true;

  function gamesIn(round) {
    return teams.length >> round;
  }
  function gameIndex(round, game) {
    var index = game - 1;
    for (var r = 1; r < round; ++r)
      index += gamesIn(r);
    return index;
  }
  // The team that stands in a slot of a game: in round 1 the field's, later the player's own winner of
  // the game that feeds the slot; -1 while that game is not picked.
  function candidate(round, game, slot) {
    if (round === 1)
      return 2 * (game - 1) + slot - 1;
    return picks[gameIndex(round - 1, 2 * (game - 1) + slot)];
  }
  function halfOf(round, game) {
    if (round === ROUNDS)
      return 'the final';
    return game <= gamesIn(round) / 2 ? 'left half' : 'right half';
  }
  function gameName(round, game) {
    return round === ROUNDS ? 'the final' : 'round ' + round + ' game ' + game;
  }

  function isHighControl(c) {
    return c >= FIRST_HIGH_CONTROL && c <= LAST_HIGH_CONTROL;
  }
  function isControl(c) {
    return c < FIRST_PRINTABLE || c === DELETE || isHighControl(c);
  }

  // A name as the console's screen shows it: control characters as ^ or ~ and a letter.
  function shown(name) {
    if (name === '')
      return '(blank name)';
    var out = '';
    for (var i = 0; i < name.length; ++i) {
      var c = name.charCodeAt(i);
      if (c < FIRST_PRINTABLE || c === DELETE)
        out += '^' + String.fromCharCode(c ^ CONTROL_LETTER);
      else if (isHighControl(c))
        out += '~' + String.fromCharCode(c - FIRST_HIGH_CONTROL + CONTROL_LETTER);
      else
        out += name.charAt(i);
    }
    return out;
  }

  // Characters a name line cannot hold: anything beyond Latin-1, and control characters.
  function refusedCharacters(text) {
    var refused = [];
    for (var i = 0; i < text.length; ++i) {
      var c = text.charCodeAt(i);
      if (isControl(c) || c > LAST_LATIN1) {
        var character = text.codePointAt(i) > 0xffff ? text.substr(i++, 2) : text.charAt(i);
        if (refused.indexOf(character) < 0)
          refused.push(character);
      }
    }
    return refused;
  }
  function describe(character) {
    var code = character.codePointAt(0);
    var hex = 'U+' + code.toString(16).toUpperCase().padStart(4, '0');
    return isControl(code) ? 'the control character ' + hex
                                                       : '\u201c' + character + '\u201d (' + hex + ')';
  }

  // The name line as menu C takes it: the name, then the guess in brackets when one is given.
  function nameLine() {
    var guess = guessField.value.trim();
    var line = guess === '' ? nameField.value : nameField.value.replace(/\s+$/, '') + ' [' + guess + ']';
    return line.slice(0, NAME_LINE_LENGTH);
  }
  // The first eight ASCII letters, upper-cased, and the extension: the name menu C gives the file.
  function fileLetters(line) {
    var letters = '';
    for (var i = 0; i < line.length && letters.length < FILE_NAME_LETTERS; ++i) {
      var c = line.charAt(i);
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        letters += c.toUpperCase();
    }
    return letters;
  }

  function gameElement(round, game) {
    return document.getElementById('game-' + round + '-' + game);
  }
  function noteElement(round, game) {
    return document.getElementById('note-' + round + '-' + game);
  }
  function button(round, game, slot) {
    return gameElement(round, game).querySelector('button[data-slot="' + slot + '"]');
  }

  function render() {
    var count = 0;
    for (var round = 1; round <= ROUNDS; ++round) {
      for (var game = 1; game <= gamesIn(round); ++game) {
        var pick = picks[gameIndex(round, game)];
        if (pick >= 0) {
          ++count;
          gameElement(round, game).classList.remove('missing');
        }
        for (var slot = 1; slot <= 2; ++slot) {
          var team = candidate(round, game, slot);
          var element = button(round, game, slot);
          if (round > 1) {
            element.textContent = team < 0 ? '\u2014' : shown(teams[team]);
            element.title = team < 0 ? 'the winner you pick for ' + gameName(round - 1, 2 * (game - 1) + slot)
                                     : shown(teams[team]);
            element.disabled = team < 0;
          }
          var chosen = team >= 0 && pick === team;
          element.setAttribute('aria-pressed', chosen ? 'true' : 'false');
          element.classList.toggle('picked', chosen);
          element.classList.toggle('beaten', team >= 0 && pick >= 0 && !chosen);
        }
      }
    }
    pickedCount.textContent = count + ' of ' + GAMES + ' games picked';
    var winner = picks[GAMES - 1];
    champion.textContent = winner < 0 ? 'not picked yet' : shown(teams[winner]);
    var letters = fileLetters(nameLine());
    fileNameLine.textContent = letters === '' ? '' : 'The exchange file will be ' + letters + EXTENSION +
        (guessField.value.trim() === '' ? '' : ', with the name line \u201c' + nameLine() + '\u201d') + '.';
    document.getElementById('save').classList.toggle('ready', count === GAMES && letters !== '');
  }

  function keep() {
    if (!storageWorks)
      return;
    try {
      localStorage.setItem(storageKey, JSON.stringify({nameLine: nameField.value, guess: guessField.value, picks: picks}));
    } catch (e) {
      storageWorks = false;
      saveMessage.textContent = NOT_KEPT;
    }
  }

  function clearNotes() {
    var notes = document.querySelectorAll('.game-note');
    for (var i = 0; i < notes.length; ++i)
      notes[i].textContent = '';
    var cleared = document.querySelectorAll('.game.cleared');
    for (var c = 0; c < cleared.length; ++c)
      cleared[c].classList.remove('cleared');
  }

  // Makes the team in the slot the game's pick; every later pick that had the replaced team is cleared
  // with it, and the game says which.
  function choose(round, game, slot) {
    var team = candidate(round, game, slot);
    if (team < 0)
      return;
    var index = gameIndex(round, game);
    var replaced = picks[index];
    picks[index] = team;
    clearNotes();
    saveMessage.textContent = '';
    if (replaced >= 0 && replaced !== team) {
      var cleared = [];
      var later = game;
      for (var r = round + 1; r <= ROUNDS; ++r) {
        later = Math.ceil(later / 2);
        var laterIndex = gameIndex(r, later);
        if (picks[laterIndex] !== replaced)
          break;
        picks[laterIndex] = -1;
        cleared.push(gameName(r, later));
        gameElement(r, later).classList.add('cleared');
      }
      if (cleared.length > 0) {
        var note = noteElement(round, game);
        note.textContent = cleared.length + (cleared.length === 1 ? ' later pick' : ' later picks') + ' of ' +
            shown(teams[replaced]) + ' cleared';
        var list = document.createElement('span');
        list.className = 'list';
        list.textContent = ': ' + cleared.join(', ') + '.';
        note.appendChild(list);
      }
    }
    keep();
    render();
  }

  function onNameInput() {
    var refused = refusedCharacters(nameField.value);
    if (refused.length > 0) {
      refusedShown = true;
      var caret = nameField.selectionStart - (nameField.value.length - lastGoodName.length);
      nameField.value = lastGoodName;
      nameField.setSelectionRange(Math.max(caret, 0), Math.max(caret, 0));
      nameField.setAttribute('aria-invalid', 'true');
      nameMessage.textContent = 'Not taken: ' + refused.map(describe).join(', ') +
          '. The name line can hold only Latin-1 characters (letters with accents such as \u00e9 included), ' +
          'and no control characters.';
      return;
    }
    nameField.removeAttribute('aria-invalid');
    // The characters refused stay named until the player saves or empties the field, so that none is
    // lost without a word.
    if (!refusedShown || nameField.value === '') {
      refusedShown = false;
      nameMessage.textContent = '';
    }
    lastGoodName = nameField.value;
    keep();
    render();
  }

  // What the guess and the name line's brackets hold, pointed out as they are typed; saving is still allowed.
  function checkGuess() {
    var guess = guessField.value.trim();
    var brackets = /\[([^\]]*)\]/.exec(nameField.value);
    var notes = [];
    if (guess !== '' && !/^\d+$/.test(guess))
      notes.push('The tiebreaker guess \u201c' + guess + '\u201d is not a whole number.');
    if (brackets && !/^\s*\d+\s*$/.test(brackets[1]))
      notes.push('The brackets of the name line hold no number: the tiebreaker guess goes in the field ' +
                 'beside it.');
    guessMessage.textContent = notes.join(' ');
    guessField.setAttribute('aria-invalid', guess !== '' && !/^\d+$/.test(guess) ? 'true' : 'false');
  }

  function onGuessInput() {
    checkGuess();
    keep();
    render();
  }

  function missingGames() {
    var missing = [];
    for (var round = 1; round <= ROUNDS; ++round) {
      for (var game = 1; game <= gamesIn(round); ++game) {
        if (picks[gameIndex(round, game)] < 0)
          missing.push({round: round, game: game});
      }
    }
    return missing;
  }

  function exchangeBytes(line) {
    var bytes = [];
    function addLine(text) {
      for (var i = 0; i < text.length; ++i)
        bytes.push(text.charCodeAt(i));
      bytes.push.apply(bytes, LINE_END);
    }
    addLine(line);
    for (var i = 0; i < GAMES; ++i)
      addLine(teams[picks[i]]);
    return new Uint8Array(bytes);
  }

  function download(fileName, bytes) {
    var url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function save() {
    var problems = [];
    refusedShown = false;
    nameMessage.textContent = '';
    var missing = missingGames();
    var marked = document.querySelectorAll('.game.missing');
    for (var m = 0; m < marked.length; ++m)
      marked[m].classList.remove('missing');
    if (missing.length > 0) {
      var listed = missing.slice(0, MISSING_LISTED).map(function (where) {
        var name = gameName(where.round, where.game);
        return where.round === ROUNDS ? name : name + ' (' + halfOf(where.round, where.game) + ')';
      });
      if (missing.length > MISSING_LISTED)
        listed.push('and ' + (missing.length - MISSING_LISTED) + ' more');
      problems.push((GAMES - missing.length) + ' of ' + GAMES + ' games are picked; still to pick: ' +
                    listed.join(', ') + '. They are outlined in the bracket below.');
      missing.forEach(function (where) { gameElement(where.round, where.game).classList.add('missing'); });
    }
    var line = nameLine();
    if (fileLetters(line) === '') {
      var text = 'The name line needs at least one letter A\u2013Z: the exchange file is named after its ' +
          'first eight letters.';
      nameMessage.textContent = text;
      nameField.setAttribute('aria-invalid', 'true');
      problems.push('The name line at the top: ' + text.charAt(0).toLowerCase() + text.slice(1));
    }
    if (problems.length > 0) {
      saveMessage.textContent = 'Not saved yet. ' + problems.join(' ');
      saveMessage.classList.add('problem');
      return;
    }
    var fileName = fileLetters(line) + EXTENSION;
    download(fileName, exchangeBytes(line));
    saveMessage.classList.remove('problem');
    saveMessage.textContent = 'Saved ' + fileName + '. Send this file to the pool manager.';
  }

  function startAgain() {
    if (!window.confirm('Clear your name line and every pick, and start again?'))
      return;
    for (var i = 0; i < GAMES; ++i)
      picks[i] = -1;
    nameField.value = '';
    guessField.value = '';
    lastGoodName = '';
    refusedShown = false;
    nameField.removeAttribute('aria-invalid');
    nameMessage.textContent = '';
    guessMessage.textContent = '';
    saveMessage.textContent = '';
    clearNotes();
    var marked = document.querySelectorAll('.game.missing');
    for (var m = 0; m < marked.length; ++m)
      marked[m].classList.remove('missing');
    try {
      localStorage.removeItem(storageKey);
    } catch (e) {
      storageWorks = false;
    }
    render();
  }

  // The entry kept as text, or null when it is not the object that keep() writes.
  function parsedEntry(text) {
    var kept;
    try {
      kept = JSON.parse(text);
    } catch (e) {
      return null;
    }
    return kept !== null && typeof kept === 'object' && !Array.isArray(kept) ? kept : null;
  }

  // Moves a kept entry that the form cannot read out of the way of keep(), so that nothing kept is
  // written over, and says so.
  function setAside(text) {
    try {
      var number = 1;
      while (localStorage.getItem(setAsidePrefix + number) !== null)
        ++number;
      localStorage.setItem(setAsidePrefix + number, text);
      localStorage.removeItem(storageKey);
      storageMessage.textContent = 'The picks saved in this browser could not be read, so the form starts ' +
          'empty. What was saved is kept apart in the browser, and your new picks are kept as before.';
    } catch (e) {
      storageWorks = false;
      storageMessage.textContent = 'The picks saved in this browser could not be read, and the browser has ' +
          'no room to keep them apart, so it does not keep the form\'s progress: save before you close it.';
    }
  }

  // What the browser kept for this field: only a name line it can take and picks that each stand in
  // their game.
  function restore() {
    for (var i = 0; i < GAMES; ++i)
      picks[i] = -1;
    var text;
    try {
      text = localStorage.getItem(storageKey);
    } catch (e) {
      storageWorks = false;
      storageMessage.textContent = NOT_KEPT;
      return;
    }
    if (text === null)
      return;
    var kept = parsedEntry(text);
    if (kept === null) {
      setAside(text);
      return;
    }
    if (typeof kept.nameLine === 'string' && refusedCharacters(kept.nameLine).length === 0)
      nameField.value = lastGoodName = kept.nameLine.slice(0, NAME_LINE_LENGTH);
    if (typeof kept.guess === 'string' && refusedCharacters(kept.guess).length === 0)
      guessField.value = kept.guess;
    if (!Array.isArray(kept.picks))
      return;
    for (var round = 1; round <= ROUNDS; ++round) {
      for (var game = 1; game <= gamesIn(round); ++game) {
        var pick = kept.picks[gameIndex(round, game)];
        if (pick >= 0 && (pick === candidate(round, game, 1) || pick === candidate(round, game, 2)))
          picks[gameIndex(round, game)] = pick;
      }
    }
  }

  document.getElementById('bracket').addEventListener('click', function (event) {
    var target = event.target.closest('button.team');
    if (target && !target.disabled)
      choose(Number(target.dataset.round), Number(target.dataset.game), Number(target.dataset.slot));
  });
  nameField.addEventListener('input', onNameInput);
  nameField.addEventListener('input', checkGuess);
  guessField.addEventListener('input', onGuessInput);
  document.getElementById('save').addEventListener('click', save);
  document.getElementById('start-again').addEventListener('click', startAgain);

  restore();
  checkGuess();
  render();
})();
