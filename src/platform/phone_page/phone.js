// The phone's half of a seat: two touch areas that send each press the
// moment a finger lands and each release when it lifts, and a bar that
// shows the seat the game gave this phone.
'use strict';

const stateWords = { w: 'waiting', r: 'get ready', p: 'playing', o: 'out', e: 'escaped' };
const stateClasses = { w: '', r: 'ready', p: 'playing', o: 'out', e: 'escaped' };
const goodbyes = {
  full: 'All ten phones are taken.',
  seat: 'No seat is free. Make one inactive on the setup screen, then join again.',
  freed: 'Your seat was given up on the game.',
  dropped: 'The game let every phone go.',
  replaced: 'This phone steers its seat from another page now.',
  stopped: 'The game turned its phone server off. When it is on again, scan the new code on its screen.',
  busy: 'Too many phones are asking at once. Try again in a moment.',
};
const tokenKey = 'brask-phone-token';

const code = (/^#k=(\d{6})$/.exec(location.hash) || [])[1];
let socket = null;
let retryMs = 500;
let finished = false;
let joinedOnce = false;
let lastState = '';
let wakeLock = null;
const held = { L: new Set(), R: new Set() };

function $(id) { return document.getElementById(id); }

function notice(text, canJoin) {
  $('message').textContent = text;
  $('again').hidden = !canJoin;
  $('notice').hidden = text === '';
}

function send(text) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(text);
}

function savedToken() {
  try { return localStorage.getItem(tokenKey) || ''; } catch (e) { return ''; }
}

function saveToken(token) {
  try {
    if (token) localStorage.setItem(tokenKey, token); else localStorage.removeItem(tokenKey);
  } catch (e) { /* private mode: the seat only lasts as long as the page */ }
}

async function keepAwake(wanted) {
  try {
    if (wanted && !wakeLock && navigator.wakeLock) {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => { wakeLock = null; });
    } else if (!wanted && wakeLock) {
      await wakeLock.release();
      wakeLock = null;
    }
  } catch (e) { wakeLock = null; }
}

function roundOn(state) { return state === 'r' || state === 'p' || state === 'o' || state === 'e'; }

function showSeat(fields) {
  const [seat, state, points, colour, name] = fields;
  $('seat').textContent = 'Seat ' + seat;
  $('name').textContent = name;
  $('state').textContent = stateWords[state] || state;
  $('state').className = stateClasses[state] || '';
  $('points').textContent = points + ' points';
  $('swatch').style.background = '#' + colour;
  document.documentElement.style.setProperty('--seat', '#' + colour);
  if (lastState === 'p' && state === 'o' && navigator.vibrate) navigator.vibrate(200);
  lastState = state;
  // Awake for the whole round, out or not: a player out early still watches
  // it, and a phone that locks meanwhile loses its link to the seat.
  keepAwake(roundOn(state));
}

function onMessage(event) {
  const text = String(event.data);
  if (text[0] === 'w') {
    const [phone, token] = text.slice(1).split('|');
    saveToken(token);
    joinedOnce = true;
    $('seat').textContent = 'Phone ' + phone;
    retryMs = 500;
    notice('', false);
  } else if (text[0] === 's') {
    showSeat(text.slice(1).split('|'));
  } else if (text[0] === 'x') {
    const reason = text.slice(2);
    finished = true;
    if (reason !== 'replaced') saveToken('');
    // A server turned off comes back with a new code: joining again with
    // this page's old one cannot work.
    notice(goodbyes[reason] || 'The game let this phone go.', reason !== 'replaced' && reason !== 'stopped');
  }
}

function connect() {
  if (finished) return;
  socket = new WebSocket('ws://' + location.host + '/ws', 'brask-phone');
  socket.onopen = () => {
    const token = savedToken();
    send('j' + code + (token ? ':' + token : ''));
  };
  socket.onmessage = onMessage;
  socket.onclose = (event) => {
    socket = null;
    releaseAll();
    keepAwake(false);
    if (event.code === 4001) {
      finished = true;
      saveToken('');
      // A page that was in with this code met a game started again (or
      // whose server came back): the code changed, the player did nothing wrong.
      notice(joinedOnce
        ? 'The game has a new code since this phone joined. Scan the code on its screen again.'
        : 'This is not the code on the game\'s screen. Scan the code there again.', false);
    }
    if (finished) return;
    notice('The game is not reachable. Trying again\u2026', false);
    setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, 4000);
  };
}

// The press goes out before the page lights the half: the game waits for it.
function setDown(side, down) {
  send((down ? 'd' : 'u') + side);
  document.querySelector('.pad[data-side="' + side + '"]').classList.toggle('down', down);
}

function releaseAll() {
  for (const side of ['L', 'R']) {
    if (held[side].size > 0) {
      held[side].clear();
      document.querySelector('.pad[data-side="' + side + '"]').classList.remove('down');
    }
  }
}

// Touches (and a mouse) by pointer: each finger counts on the side it
// landed on until it lifts, wherever it slides; a side is down while any
// finger holds it, so both sides at once work.
function watchPad(pad) {
  const side = pad.dataset.side;
  pad.addEventListener('pointerdown', (event) => {
    // A mouse or pen is held to its half here. Touches are left alone: the
    // touchstart handler already keeps the browser's gestures away, and in
    // Firefox a cancelled pointerdown loses the second of two fingers that
    // land together. A lift is found wherever it happens.
    if (event.pointerType !== 'touch') {
      event.preventDefault();
      if (pad.setPointerCapture) { try { pad.setPointerCapture(event.pointerId); } catch (e) { /* fine */ } }
    }
    const wasUp = held[side].size === 0;
    held[side].add(event.pointerId);
    if (wasUp) setDown(side, true);
  });
  pad.addEventListener('contextmenu', (event) => event.preventDefault());
}

function lift(event) {
  for (const side of ['L', 'R']) {
    if (held[side].delete(event.pointerId) && held[side].size === 0) setDown(side, false);
  }
}

function start() {
  document.querySelectorAll('.pad').forEach(watchPad);
  document.addEventListener('pointerup', lift);
  document.addEventListener('pointercancel', lift);
  // No scrolling, zooming or long-press menus while steering.
  document.addEventListener('touchstart', (event) => {
    if (!event.target.closest('#bar') && !event.target.closest('#notice')) event.preventDefault();
  }, { passive: false });
  $('rename').addEventListener('submit', (event) => {
    event.preventDefault();
    // The game's own letters only, as its name editor types them.
    const name = $('newname').value.toUpperCase().replace(/[^A-Z0-9 ]/g, '').slice(0, 11);
    if (name.trim() !== '') send('n' + name);
    $('newname').value = '';
    $('newname').blur();
  });
  $('again').addEventListener('click', () => {
    finished = false;
    notice('', false);
    connect();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && roundOn(lastState)) keepAwake(true);
  });
  if (!code) {
    finished = true;
    notice('Scan the code on the game\'s phones screen to join.', false);
    return;
  }
  connect();
}

start();
