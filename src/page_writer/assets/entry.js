// The entry form: a player's bracket built game by game, kept in the browser, saved as an exchange file
// of the same bytes the console program's menu C writes.
(function () {
  'use strict';

  var LINE_END = [13, 10];
  var LINE_FEED = 10;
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

  // SHA-256 (FIPS 180-4) of the bytes, in lower-case hex: the form's own, since the browser's is not
  // there for a page opened from a file in every browser.
  var SHA256_K = [
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2];
  var SHA256_START = [0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab,
                      0x5be0cd19];
  var SHA256_BLOCK = 64;
  function sha256Hex(bytes) {
    function rotate(x, n) { return (x >>> n) | (x << (32 - n)); }
    var length = bytes.length;
    var padded = new Uint8Array(Math.ceil((length + 9) / SHA256_BLOCK) * SHA256_BLOCK);
    padded.set(bytes);
    padded[length] = 0x80;
    var bits = length * 8;
    for (var b = 0; b < 8; ++b)
      padded[padded.length - 1 - b] = Math.floor(bits / Math.pow(2, 8 * b)) & 0xff;
    var h = SHA256_START.slice();
    var w = new Array(SHA256_BLOCK);
    for (var block = 0; block < padded.length; block += SHA256_BLOCK) {
      for (var t = 0; t < 16; ++t) {
        var at = block + 4 * t;
        w[t] = (padded[at] << 24) | (padded[at + 1] << 16) | (padded[at + 2] << 8) | padded[at + 3];
      }
      for (t = 16; t < SHA256_BLOCK; ++t) {
        var s0 = rotate(w[t - 15], 7) ^ rotate(w[t - 15], 18) ^ (w[t - 15] >>> 3);
        var s1 = rotate(w[t - 2], 17) ^ rotate(w[t - 2], 19) ^ (w[t - 2] >>> 10);
        w[t] = (w[t - 16] + s0 + w[t - 7] + s1) | 0;
      }
      var v = h.slice();
      for (t = 0; t < SHA256_BLOCK; ++t) {
        var sum1 = rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25);
        var choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        var first = (v[7] + sum1 + choice + SHA256_K[t] + w[t]) | 0;
        var sum0 = rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22);
        var majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        v = [(first + sum0 + majority) | 0, v[0], v[1], v[2], (v[3] + first) | 0, v[4], v[5], v[6]];
      }
      for (var k = 0; k < 8; ++k)
        h[k] = (h[k] + v[k]) | 0;
    }
    return h.map(function (word) { return ('0000000' + (word >>> 0).toString(16)).slice(-8); }).join('');
  }

  // The fingerprint of the record, as hooplan-pool and the pool's page give it: SHA-256 over the name line
  // and the 63 picks, each followed by a line feed.
  function fingerprintOf(line) {
    var texts = [line];
    for (var i = 0; i < GAMES; ++i)
      texts.push(teams[picks[i]]);
    var bytes = [];
    texts.forEach(function (text) {
      for (var c = 0; c < text.length; ++c)
        bytes.push(text.charCodeAt(c));
      bytes.push(LINE_FEED);
    });
    return sha256Hex(new Uint8Array(bytes));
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
    saveMessage.textContent = 'Saved ' + fileName + '. Send this file to the pool manager. Its fingerprint: ' +
        fingerprintOf(line) + ' (the pool\'s page shows the first 16 digits of it by your bracket).';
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
