// The browser build, driven in headless Chromium: node browser_test.js SITE [SHOTS]
// Serves SITE on 127.0.0.1 only, plays through the title menu, the options page, stage 1
// and the pause menu with keys and the mouse, hides the page (which pauses), reloads, and
// checks what was kept; checks that the browser keeps its own keys; plays a whole game by
// touch alone on an emulated phone, upright and on its side with the page scrolled; checks
// that every game pixel is the same whole number of device pixels at five device pixel
// ratios; and plays offline from the service worker's copy, which a new build replaces.
// The game's state comes from its test hook (zestrelState()); every wait is for a
// condition. With SHOTS, screenshots and the figures of the README are written there.
'use strict';
const puppeteer = require('puppeteer-core');
const { spawn, execFileSync } = require('child_process');
const os = require('os');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const SITE = path.resolve(process.argv[2] || 'build-web/site');
const SHOTS = process.argv[3] ? path.resolve(process.argv[3]) : null;
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const W = 320, H = 240, BOARD_X = 16, BOARD_Y = 64, CELL = 16;

let passed = 0, failed = 0;
const figures = {};

function check(name, ok, detail) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  return ok;
}

// The server ends with the test, however the test ends.
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
function serve(site = SITE, wantedPort = 0) {
  const server = spawn('python3', [path.join(__dirname, '..', 'serve.py'), site, String(wantedPort)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => server.kill());
  if (wantedPort) return new Promise(r => setTimeout(() => r({ server, port: wantedPort }), 500));
  return new Promise((resolve, reject) => {
    server.stdout.on('data', d => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve({ server, port: Number(m[1]) });
    });
    server.on('exit', code => reject(new Error('the server ended with ' + code)));
  });
}

// Every key event the page gets, as the first listener sees it; the test reads afterwards
// whether anything stopped the browser from acting on it.
function recordKeys() {
  window.zestrelKeys = [];
  window.addEventListener('keydown', e => window.zestrelKeys.push(e), true);
}

// Every AudioNode that reaches an output is also fed into an analyser there, so the test
// can hear what the page plays: the music device and the effect channels alike.
function listenToAudio() {
  const connect = AudioNode.prototype.connect;
  window.zestrelAnalysers = [];
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const ctx = target.context;
      if (!ctx.zestrelAnalyser) {
        ctx.zestrelAnalyser = ctx.createAnalyser();
        ctx.zestrelAnalyser.fftSize = 2048;
        window.zestrelAnalysers.push(ctx.zestrelAnalyser);
      }
      connect.call(this, ctx.zestrelAnalyser);
      if (!ctx.zestrelSink) {   // an analyser is only pulled when it leads to the output
        ctx.zestrelSink = ctx.createGain();
        ctx.zestrelSink.gain.value = 0;
        connect.call(ctx.zestrelAnalyser, ctx.zestrelSink);
        connect.call(ctx.zestrelSink, target);
      }
    }
    return connect.call(this, target, ...rest);
  };
  window.zestrelLoudest = function () {
    let peak = 0;
    const samples = new Float32Array(2048);
    for (const a of window.zestrelAnalysers) {
      a.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  };
}

// A standard pad that the test presses: the page sees it as the browser's first pad.
function fakePad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard',
    axes: [0, 0, 0, 0], buttons, timestamp: 1 };
  window.zestrelPad = (i, down) => {
    buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.timestamp++;
  };
  navigator.getGamepads = () => [pad];
}

// The browser's own keys reach it while the game runs: nothing calls preventDefault on
// them, and Ctrl+= (a zoom) does not pick in the game. An arrow, a key of the game's, is
// held back from the browser, so the page does not scroll under it.
async function browserKeys(page) {
  const before = await stateOf(page);
  await page.evaluate(() => { window.zestrelKeys = []; });
  await page.keyboard.press('F5');
  await page.keyboard.down('Control');
  await page.keyboard.press('Equal');
  await page.keyboard.up('Control');
  await sleep(300);
  const after = await stateOf(page);
  await page.keyboard.press('ArrowDown');
  const keys = await page.evaluate(() => window.zestrelKeys.map(e => [e.key, e.defaultPrevented]));
  const prevented = key => (keys.find(k => k[0] === key) || [key, 'missing'])[1];
  check('F5 and Ctrl+= reach the browser while the game runs, the arrows stay the game\'s',
    prevented('F5') === false && prevented('=') === false && prevented('ArrowDown') === true,
    JSON.stringify(keys));
  check('Ctrl+= picks nothing in the game', after && after.screen === before.screen && after.workflow === before.workflow,
    `workflow ${before.workflow} -> ${after && after.workflow}`);
}

// Past the splash screens to the title's list, and EXIT there: the program ends.
async function exitFromTitle(page) {
  await page.keyboard.press('Space');
  await untilOn(page, 'the title list', t => t.screen === 'menu' && t.workflow > 0, t => {
    if (t.screen === 'vaxo' || t.screen === 'opensource') return page.keyboard.press('Space');
    if (t.screen === 'menu') return page.keyboard.press('Enter');
  }, 60000);
  await untilOn(page, 'EXIT selected', t => t.workflow === 5, () => page.keyboard.press('ArrowUp'), 10000);
  await page.keyboard.press('Enter');
}

// EXIT on the title ends the program: the page says so and offers another game.
async function exitEnds(browser, url) {
  const page = await browser.newPage();
  try {
    await page.goto(url);
    await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    await exitFromTitle(page);
    await page.waitForFunction('zestrelEnded()', { timeout: 10000 });
    const shown = await page.evaluate(() => ({ text: document.getElementById('cover-text').textContent,
      cover: getComputedStyle(document.getElementById('cover')).display !== 'none',
      again: !document.getElementById('again').hidden }));
    await page.click('#again');
    await page.waitForFunction('window.zestrelReadyAt && !zestrelEnded()', { timeout: 60000 });
    check('EXIT on the title ends the game visibly, and Play again loads a new one',
      shown.cover && shown.again && shown.text === 'The game has ended.', JSON.stringify(shown));
  } catch (e) {
    check('EXIT on the title ends the game visibly', false, e.message);
  }
  await page.close();
}

// The recorded games of the native tests (tests/replays) play to their recorded end in
// the browser too; and a game recorded on the page, offered for saving once it ends, plays
// back to its end when chosen on a new page.
const REPLAYS = path.resolve(__dirname, '../../tests/replays');

async function verifiedOnPage(browser, url, name, bytes) {
  const page = await browser.newPage();
  const said = [];
  page.on('console', m => said.push(m.text()));
  try {
    await page.goto(url);
    await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    const started = Date.now();
    // On the virtual clock the whole run goes by without giving the page a turn.
    await page.evaluate(b => {
      Module.FS.writeFile('/tmp/verify.zrp', new Uint8Array(b));
      Module.callMain(['-verify', '/tmp/verify.zrp']);
    }, Array.from(bytes));
    const end = await new Promise((resolve, reject) => {
      const t0 = Date.now();
      (function look() {
        const line = said.find(l => /^Replay (ended|did NOT end)/.test(l));
        if (line) return resolve(line);
        if (Date.now() - t0 > 180000) return reject(new Error('no end of the replay in 180 s'));
        setTimeout(look, 200);
      })();
    });
    const ticks = bytes.length ? /\((\d+) ticks\)/.exec(end) : null;
    figures.replays = figures.replays || {};
    figures.replays[name] = { ms: Date.now() - started, bytes: bytes.length, ticks: ticks && Number(ticks[1]) };
    return end;
  } finally {
    await page.close();
  }
}

async function replays(browser, url) {
  for (const file of fs.readdirSync(REPLAYS).filter(f => f.endsWith('.zrp')).sort()) {
    const end = await verifiedOnPage(browser, url, file, fs.readFileSync(path.join(REPLAYS, file)))
      .catch(e => e.message);
    check(`the recorded game ${file} plays to its recorded end in the browser`,
      /^Replay ended in the recorded state/.test(end), end);
  }
  const page = await browser.newPage();
  let recording = null;
  try {
    await page.goto(url);
    await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    // Replays opened and "Record this game" ticked, as a player does.
    await page.evaluate(() => {
      document.getElementById('replays').open = true;
      document.getElementById('record').click();
    });
    await exitFromTitle(page);
    await page.waitForFunction('zestrelEnded() && !document.getElementById("recording").hidden', { timeout: 20000 });
    recording = await page.evaluate(async () => {
      const response = await fetch(document.getElementById('recording').href);
      return Array.from(new Uint8Array(await response.arrayBuffer()));
    });
  } catch (e) {
    console.log(e.message);
  }
  await page.close();
  check('a game recorded on the page is offered for saving when it ends', recording && recording.length > 20,
    recording ? `${recording.length} bytes` : 'no recording');
  if (!recording) return;
  // Chosen on a new page, it plays back on screen to its end.
  const watch = await browser.newPage();
  const said = [];
  watch.on('console', m => said.push(m.text()));
  try {
    await watch.goto(url);
    await watch.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    const file = path.join(os.tmpdir(), `zestrel-page-run-${process.pid}.zrp`);
    fs.writeFileSync(file, Buffer.from(recording));
    const input = await watch.$('#replay-file');
    await input.uploadFile(file);
    await watch.waitForFunction('zestrelEnded()', { timeout: 120000 });
    fs.unlinkSync(file);
  } catch (e) {
    console.log(e.message);
  }
  await watch.close();
  const end = said.find(l => /^Replay/.test(l)) || 'nothing said';
  check('a recording chosen on a new page plays back to the state it ended in',
    /^Replay ended in the recorded state/.test(end), end);
}

// The page is an installable web app with the game's own icons.
async function installable(page) {
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  const icons = await page.evaluate(async () => {
    const m = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(m.icons.map(async i => {
      const img = new Image();
      img.src = i.src;
      await img.decode();
      return `${i.sizes}=${img.naturalWidth}x${img.naturalHeight}`;
    }));
  });
  check('the manifest parses without errors, and its icons are the sizes it says',
    manifest.errors.length === 0 && icons.length >= 2 && icons.every(i => i.split('=')[0] === i.split('=')[1]),
    `${JSON.stringify(manifest.errors)} ${icons.join(' ')}`);
  await cdp.detach();
}

// Phones: upright, and on its side with the page scrolled (which only a page that lets
// itself be scrolled can be: the test makes it so).
const PHONES = [
  { name: 'portrait', width: 390, height: 844, deviceScaleFactor: 3 },
  { name: 'landscape, scrolled', width: 844, height: 390, deviceScaleFactor: 3, scroll: 40 },
];
const LIST_Y = 104, LIST_STEP = 18, NAME_X = 96;

// A whole game with nothing but taps: the start, stage 1 solved by taps, every item of
// the pause menu (opened by the page's button), the game lost, a name entered, the
// hiscore page; then a second game left by EXIT.
async function playByTouch(browser, url, phone) {
  const page = await browser.newPage();
  await page.setViewport({ width: phone.width, height: phone.height, deviceScaleFactor: phone.deviceScaleFactor,
    isMobile: true, hasTouch: true });
  const until = (what, test, act, timeout, every) => untilOn(page, what, test, act, timeout, every);
  const name = `on a phone, ${phone.name}`;
  let step = 'the start';
  try {
    await page.goto(url);
    await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    const fits = await page.evaluate(() => {
      const inside = el => { const r = el.getBoundingClientRect();
        return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth; };
      const root = document.documentElement;
      return { still: root.scrollHeight <= innerHeight && root.scrollWidth <= innerWidth,
        shown: ['#canvas', '#menu-button', '#fullscreen', '#touch-hint'].every(s => inside(document.querySelector(s))) };
    });
    check(`${name}: the page does not scroll and shows the game, its buttons and the touch hint`,
      fits.still && fits.shown, JSON.stringify(fits));
    if (phone.scroll) {
      await page.evaluate(y => {
        document.documentElement.style.overflow = document.body.style.overflow = 'visible';
        const tall = document.createElement('div');
        tall.style.height = '200vh';
        document.body.appendChild(tall);
        window.scrollTo(0, y);
      }, phone.scroll);
    }
    // A tap on the game's pixel (x, y), wherever the canvas is now.
    const tap = async (x, y) => {
      const r = await page.$eval('#canvas', c => { const b = c.getBoundingClientRect(); return [b.x, b.y, b.width / 320]; });
      await page.touchscreen.tap(r[0] + (x + 0.5) * r[2], r[1] + (y + 0.5) * r[2]);
    };
    const tapCell = (column, row) => tap(16 + 16 * column + 8, 64 + 16 * row + 8);
    // Taps on the page's own elements, where they are (page.tap would scroll them into view).
    const tapOn = async selector => {
      const r = await page.$eval(selector, e => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });
      await page.touchscreen.tap(r[0], r[1]);
    };
    const menuButton = () => tapOn('#menu-button');
    // A cell with a fruit that the stored solution does not pick: its pick never solves.
    const aside = t => {
      for (let i = t.board.length - 1; i >= 0; i--) {
        const column = i % 8, row = Math.floor(i / 8);
        if (t.board[i] !== '0' && !t.solution.some(([c, r]) => c === column && r === row)) return [column, row];
      }
      return [0, 9];
    };
    const tapList = item => tap(160, LIST_Y + LIST_STEP * item + 8);
    const startGame = async () => {
      await until('a new game', t => t.screen === 'play' && t.busy === 0 && t.moves === 0, t => {
        if (t.screen === 'vaxo' || t.screen === 'opensource' || t.screen === 'tutorial' || t.screen === 'hiscores') return tap(160, 120);
        if (t.screen === 'menu' && t.workflow === 0) return menuButton();
        if (t.screen === 'menu') return tapList(0);
      }, 60000, 400);
    };

    await tapOn('#cover');
    step = 'stage 1';
    await startGame();
    let s = await stateOf(page);
    if (phone.scroll) check(`${name}: the page is scrolled`, await page.evaluate('window.scrollY') === phone.scroll);
    for (const [column, row] of s.solution) {
      const moves = s.moves;
      await tapCell(column, row);
      s = await until(`the pick on ${column},${row}`, t => t.screen !== 'play' || (t.moves === moves + 1 && t.busy === 0), null, 10000);
      check(`${name}: a tap picks the cell aimed at`, s.screen !== 'play' || (s.cursor[0] === column && s.cursor[1] === row),
        `aimed at ${column},${row}, the cursor on ${s.cursor}`);
      if (s.screen !== 'play') break;
    }
    step = 'stage 2';
    s = await until('stage 2', t => t.screen === 'play' && t.level === 1 && t.busy === 0, null, 40000);

    // The pause menu, opened by the page's button; a tap on an item selects it, a second
    // tap takes it.
    const pauseItem = async (item, what, test) => {
      await until(`the pause menu for ${what}`, t => t.screen === 'pause', () => menuButton(), 10000, 600);
      const p = await stateOf(page);
      return until(what, test, () => tap(160, p.pauseTop + 32 * item + 16), 20000, 500);
    };
    // A pick off the stored solution, which never solves the stage.
    const pickAside = async () => {
      const t0 = await stateOf(page);
      await tapCell(...aside(t0));
      // Settled, its pieces flown too: only then can the pause menu offer UNDO.
      return until('a pick', t => t.moves === t0.moves + 1 && t.busy === 0 && t.eject === 0, null, 10000);
    };
    await pauseItem(0, 'BACK TO GAME', t => t.screen === 'play');
    await pickAside();
    const undone = await pauseItem(1, 'UNDO LAST MOVE', t => t.screen === 'play' && t.moves === 0);
    await pickAside();
    const lives = (await stateOf(page)).lives;
    const restarted = await pauseItem(2, 'RESTART LEVEL', t => t.screen === 'play' && t.moves === 0 && t.lives === lives - 1);
    step = 'auto resolve';
    await pauseItem(3, 'AUTO RESOLVE', t => t.screen !== 'play' && t.screen !== 'pause' || t.level === 2);
    s = await until('stage 3', t => t.screen === 'play' && t.level === 2 && t.busy === 0, null, 60000);
    check(`${name}: the page's button opens the pause menu and taps take BACK TO GAME, UNDO, RESTART and AUTO RESOLVE`,
      undone && restarted && s.level === 2);

    // The game lost: every move spent off the solution, each life in turn.
    step = 'game over';
    const lost = await until('the name entry', t => t.screen === 'name', t => {
      if (t.screen === 'play' && t.busy === 0) return tapCell(...aside(t));
      if (t.screen === 'lose' || t.screen === 'gameover') return tap(160, 120);
    }, 180000, 400);
    step = 'the name';
    // C A B: two taps below the first letter, one beside the name to go on, again to
    // go on, one below the third letter; the page's button ends the entry.
    for (const [x, y] of [[NAME_X + 8, 160], [NAME_X + 8, 160], [260, 140], [260, 140], [NAME_X + 40, 160]]) {
      await tap(x, y);
      await sleep(400);
    }
    await menuButton();
    await until('CONTINUE?', t => t.screen === 'continue', null, 10000);
    await tap(240, 120);   // the right half: no
    const table = await until('the hiscore page', t => t.screen === 'hiscores', null, 10000);
    check(`${name}: the game is lost, a name is entered by taps and the hiscore page shows`,
      lost && table.rank >= 0 && table.best === 'CAB', `rank ${table.rank}, name "${table.best}"`);
    if (SHOTS) await page.screenshot({ path: path.join(SHOTS, `phone-${phone.width}x${phone.height}-hiscores.png`) });

    // A second game, left by the pause menu's EXIT.
    step = 'EXIT';
    await startGame();
    if (SHOTS) await page.screenshot({ path: path.join(SHOTS, `phone-${phone.width}x${phone.height}-game.png`) });
    const left = await pauseItem(4, 'EXIT', t => t.screen === 'menu');
    check(`${name}: the pause menu's EXIT leaves the game for the title`, left);
  } catch (e) {
    check(`${name}: played by touch to its end`, false, `${step}: ${e.message}`);
  }
  await page.close();
}

// The game at five device pixel ratios: the canvas is k x 320 by k x 240 device pixels,
// and in a screenshot every change from one device column (or row) to the next falls on
// a game pixel's edge, every k device pixels, so each game pixel is one k x k square.
async function pictures(browser, url) {
  const screens = [
    { deviceScaleFactor: 1, width: 1280, height: 720 },
    { deviceScaleFactor: 1.25, width: 1536, height: 864 },
    { deviceScaleFactor: 2, width: 390, height: 844, hasTouch: true, isMobile: true },
    { deviceScaleFactor: 2.625, width: 915, height: 412, hasTouch: true, isMobile: true },
    { deviceScaleFactor: 3, width: 844, height: 390, hasTouch: true, isMobile: true },
  ];
  for (const v of screens) {
    const page = await browser.newPage();
    await page.setViewport(v);
    const what = `at a device pixel ratio of ${v.deviceScaleFactor} (${v.width}x${v.height})`;
    try {
      await page.goto(url);
      await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
      await page.click('#cover');
      await untilOn(page, 'the title menu', t => t.screen === 'menu' && t.workflow === 0,
        t => (t.screen === 'vaxo' || t.screen === 'opensource') ? page.keyboard.press('Space') : null, 60000);
      await sleep(1000);
      const box = await page.$eval('#canvas', c => {
        const r = c.getBoundingClientRect(), d = devicePixelRatio;
        return { x: r.x * d, y: r.y * d, w: r.width * d, h: r.height * d, k: window.zestrelScale };
      });
      const png = await page.screenshot({ encoding: 'base64' });
      if (SHOTS) fs.writeFileSync(path.join(SHOTS, `dpr-${v.deviceScaleFactor}.png`), Buffer.from(png, 'base64'));
      const grid = await page.evaluate(async (png, box) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + png;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.naturalWidth;
        c.height = img.naturalHeight;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const x0 = Math.round(box.x), y0 = Math.round(box.y), w = box.k * 320, h = box.k * 240;
        const px = g.getImageData(x0, y0, w, h).data;
        const at = (x, y) => (y * w + x) * 4;
        const same = (a, b) => px[a] === px[b] && px[a + 1] === px[b + 1] && px[a + 2] === px[b + 2];
        let edges = 0, off = [];
        for (let x = 1; x < w; x++) {
          let changes = false;
          for (let y = 0; y < h && !changes; y++) changes = !same(at(x, y), at(x - 1, y));
          if (changes) { edges++; if (x % box.k) off.push('x' + x); }
        }
        for (let y = 1; y < h; y++) {
          let changes = false;
          for (let x = 0; x < w && !changes; x++) changes = !same(at(x, y), at(x, y - 1));
          if (changes) { edges++; if (y % box.k) off.push('y' + y); }
        }
        return { edges, off: off.slice(0, 6), offCount: off.length, image: [img.naturalWidth, img.naturalHeight] };
      }, png, box);
      const whole = Math.abs(box.w - box.k * 320) < 0.1 && Math.abs(box.h - box.k * 240) < 0.1;
      check(`${what}: the canvas is ${box.k} x 320 device pixels wide and every game pixel is ${box.k} x ${box.k}`,
        whole && grid.edges > 200 && grid.offCount === 0,
        `${box.w.toFixed(2)}x${box.h.toFixed(2)} at ${box.x.toFixed(2)},${box.y.toFixed(2)}; ${grid.edges} edges, ` +
        `${grid.offCount} off the grid ${grid.off.join(' ')}`);
    } catch (e) {
      check(`${what}: the picture is taken`, false, e.message);
    }
    await page.close();
  }
}

// Offline: after a first visit the service worker holds the whole game, so a reload with
// the server gone plays; a new build served later replaces the cached one by itself.
async function offline(browser) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'zestrel-site-'));
  for (const f of fs.readdirSync(SITE)) fs.copyFileSync(path.join(SITE, f), path.join(copy, f));
  let { server, port } = await serve(copy);
  const url = `http://127.0.0.1:${port}/`;
  const page = await browser.newPage();
  const toTitle = async () => {
    await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    await page.keyboard.press('Space');
    return untilOn(page, 'the title menu', t => t.screen === 'menu' && t.workflow === 0,
      t => (t.screen === 'vaxo' || t.screen === 'opensource') ? page.keyboard.press('Space') : null, 60000);
  };
  try {
    await page.goto(url);
    await page.waitForFunction(async () => navigator.serviceWorker.controller && (await caches.keys()).length === 1,
      { timeout: 60000, polling: 200 });
    const first = await page.evaluate(async () => (await caches.keys())[0]);
    server.kill();
    await new Promise(r => server.once('exit', r));
    await page.reload();
    const title = await toTitle();
    const game = await untilOn(page, 'a game offline', t => t.screen === 'play' || t.screen === 'tutorial', async t => {
      if (t.workflow === 0 || t.workflow === 1) await page.keyboard.press('Enter');
      else await page.keyboard.press('ArrowUp');
    }, 20000);
    check('with the server gone, a reload plays from the offline copy', title && game, first);

    // A new build: a changed page, stamped as the build stamps it.
    fs.appendFileSync(path.join(copy, 'page.js'), '\nwindow.zestrelBuild = 2;\n');
    execFileSync('cmake', [`-DSITE=${copy}`, `-DTEMPLATE=${path.join(__dirname, '..', 'sw.js')}`,
      '-P', path.join(__dirname, '..', 'stamp.cmake')]);
    ({ server } = await serve(copy, port));
    await page.reload();
    const end = Date.now() + 60000;
    let now = null;
    while (Date.now() < end) {
      now = await page.evaluate(async () => ({ build: window.zestrelBuild || 1, caches: await caches.keys() }))
        .catch(() => null);   // the page may be reloading into the new build
      if (now && now.build === 2 && now.caches.length === 1 && now.caches[0] !== first) break;
      await sleep(200);
    }
    const again = now && now.build === 2 ? await toTitle().catch(() => null) : null;
    check('a new build served replaces the cached one, which is dropped', again && now.caches.length === 1 && now.caches[0] !== first,
      JSON.stringify(now));
  } catch (e) {
    check('the offline copy plays', false, e.message);
  }
  await page.close();
  server.kill();
  fs.rmSync(copy, { recursive: true, force: true });
}

const stateOf = p => p.evaluate('window.zestrelState && zestrelState()');
const sleep = ms => new Promise(r => setTimeout(r, ms));
// Polls until test(state) holds; act(state) runs between polls, at most every `every` ms.
async function untilOn(onPage, what, test, act, timeout = 30000, every = 250) {
  const end = Date.now() + timeout;
  let last = 0, s = null;
  while (Date.now() < end) {
    s = await stateOf(onPage);
    if (s && test(s)) return s;
    if (act && s && Date.now() - last > every) { last = Date.now(); await act(s); }
    await sleep(20);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
}

async function main() {
  const { server, port } = await serve();
  const url = `http://127.0.0.1:${port}/`;
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true,
    args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--window-size=1100,700'],
    defaultViewport: { width: 1100, height: 700 },
  });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  page.on('console', m => {
    if (m.type() === 'error' && !/favicon/.test(m.text())) errors.push(m.text());
  });
  await page.evaluateOnNewDocument(listenToAudio);
  await page.evaluateOnNewDocument(recordKeys);
  const warnings = [];
  page.on('console', m => { if (m.type() === 'warn' || m.type() === 'warning') warnings.push(m.text()); });
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');

  const state = () => stateOf(page);
  const until = (what, test, act, timeout) => untilOn(page, what, test, act, timeout);
  const press = key => page.keyboard.press(key, { delay: 50 });

  async function measure(seconds) {
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
      .map(m => [m.name, m.value]));
    const s0 = await state(), m0 = await metric(), t0 = Date.now();
    await sleep(seconds * 1000);
    const s1 = await state(), m1 = await metric(), t1 = Date.now();
    return { fps: (s1.frames - s0.frames) * 1000 / (t1 - t0),
      busy: (m1.TaskDuration - m0.TaskDuration) / ((t1 - t0) / 1000) };
  }

  // Back to the game, then the window is minimised for a few seconds, which hides the
  // page: the pause menu opens, keeps the time left, and stays open when the page shows.
  async function hiddenPagePauses() {
    await until('back in play', t => t.screen === 'play', () => press('ControlLeft'), 10000);
    const before = await state();
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    const show = state => cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: state } });
    await show('minimized');
    await sleep(3000);
    const hidden = await state();
    await show('normal');
    await sleep(1000);
    const shown = await state();
    const kept = t => Math.abs(t.timeLeft - before.timeLeft) < 500;
    console.log(`  time left ${before.timeLeft} ms in play, ${hidden.timeLeft} hidden, ${shown.timeLeft} shown again`);
    return hidden.screen === 'pause' && shown.screen === 'pause' && kept(hidden) && kept(shown);
  }

  // The first gesture starts the game; the start-up screens are skipped with a key.
  async function startToTitle() {
    await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    await press('Space');
    return until('the title menu', s => s.screen === 'menu' && s.workflow === 0,
      s => (s.screen === 'vaxo' || s.screen === 'opensource') ? press('Space') : null);
  }

  const t0 = Date.now();
  await page.goto(url);
  let title = null;
  try {
    title = await startToTitle();
  } catch (e) {
    console.log(e.message);
  }
  check('the page loads and reaches the title menu', title, title ? `${Date.now() - t0} ms` : '');
  const loaded = await page.evaluate(() => document.getElementById('progress').value);
  check("the progress bar followed the data's download to its end", loaded === 1, `at ${loaded}`);
  if (!title) throw new Error('nothing more can be tested');
  if (SHOTS) {
    await sleep(1500);
    await page.screenshot({ path: path.join(SHOTS, 'title.png') });
    Object.assign(figures, { title: await measure(5) });
  }
  await browserKeys(page);


  let peak = 0;
  // The title's tune fades in: listen until it is clearly there, or for 10 s.
  for (const end = Date.now() + 10000; peak <= 0.01 && Date.now() < end; await sleep(50))
    peak = Math.max(peak, await page.evaluate('zestrelLoudest()'));
  check('the audio output carries sound after the first gesture', peak > 0.002, `peak ${peak.toFixed(3)}`);

  // Options: the music one step quieter, then BACK TO MENU (the last row) saves it.
  const before = title.music;
  await until('the options page', s => s.workflow === -4, async s => {
    if (s.workflow === 0 || s.workflow === 4) await press('Enter');
    else if (s.workflow > 0) await press('ArrowDown');
  });
  await until('the music row', s => s.row === 2, () => press('ArrowDown'));
  const quieter = await until('a quieter music', s => s.music < before, () => press('ArrowLeft'), 5000);
  await until('the back row', s => s.row === 7, () => press('ArrowDown'));
  await until('the list again', s => s.workflow === 4, () => press('Enter'));

  // NEW GAME with keys.
  await until('a game', s => s.screen === 'play' && s.level === 0 && s.busy === 0, async s => {
    if (s.screen === 'tutorial') return press('Space');
    if (s.screen !== 'menu') return;
    if (s.workflow === 1) await press('Enter');
    else await press('ArrowUp');
  });
  // Stage 1's stored solution, every pick with keys.
  let s = await state();
  const solution = s.solution;
  for (const [column, row] of solution) {
    const moves = s.moves;
    s = await until(`the cursor on ${column},${row}`, t => t.cursor[0] === column && t.cursor[1] === row,
      t => press(t.cursor[0] < column ? 'ArrowRight' : t.cursor[0] > column ? 'ArrowLeft'
        : t.cursor[1] < row ? 'ArrowDown' : 'ArrowUp'));
    await press('ControlLeft');
    s = await until(`the pick on ${column},${row}`, t => t.screen !== 'play' || (t.moves === moves + 1 && t.busy === 0));
    if (s.screen !== 'play') break;
  }
  const tally = await until('the tally', t => t.screen === 'tally', null, 20000).catch(e => (console.log(e.message), null));
  check("stage 1's stored solution, played with keys, reaches the tally", tally, `${solution.length} picks`);
  check('a normal load and a stage played warn of nothing in the console', warnings.length === 0,
    warnings.length ? `${warnings.length}, the first: ${warnings[0].slice(0, 120)}` : '');

  const canvasCursor = () => page.$eval('#canvas', c => getComputedStyle(c).cursor);
  let pointerAfterClick = null;
  // Stage 2, saved at the tally: its first pick is a click on the cell.
  s = await until('stage 2', t => t.screen === 'play' && t.level === 1 && t.busy === 0 && t.saved > 0, null, 40000);
  const savedStage = s.saved;
  if (SHOTS) {
    await page.screenshot({ path: path.join(SHOTS, 'game.png') });
    Object.assign(figures, { play: await measure(5) });
  }
  {
    const [column, row] = s.solution[0];
    const moves = s.moves;
    const box = await page.$eval('#canvas', c => { const r = c.getBoundingClientRect(); return [r.x, r.y, r.width]; });
    const scale = box[2] / W;
    // The wheel over the cell first: it scrolls nothing and picks nothing.
    await page.mouse.move(box[0] + (BOARD_X + CELL * column + CELL / 2) * scale,
      box[1] + (BOARD_Y + CELL * row + CELL / 2) * scale);
    await page.mouse.wheel({ deltaY: 120 });
    await page.mouse.wheel({ deltaY: -120 });
    await sleep(600);
    const wheeled = await state();
    check('the mouse wheel over the board picks nothing', wheeled.moves === moves && wheeled.screen === 'play',
      `moves ${moves} -> ${wheeled.moves}, ${wheeled.screen}`);
    await page.mouse.click(box[0] + (BOARD_X + CELL * column + CELL / 2) * scale,
      box[1] + (BOARD_Y + CELL * row + CELL / 2) * scale, { delay: 50 });
    await sleep(100);   // a tick or two: the game shows the pointer in its next poll
    pointerAfterClick = await canvasCursor();
    const picked = await until('the clicked pick', t => t.moves === moves + 1 && t.busy === 0, null, 10000)
      .catch(e => (console.log(e.message), null));
    check('a mouse click picks a fruit', picked, `cell ${column},${row}`);
  }
  const paused = await until('the pause menu', t => t.screen === 'pause' && t.paused === 1,
    () => press('Enter'), 10000).catch(e => (console.log(e.message), null));
  check('the pause menu opens', paused);
  const pointerAfterKey = await canvasCursor();
  check('the pointer shows after a click and hides after a key', pointerAfterClick === 'default' && pointerAfterKey === 'none',
    `after the click ${pointerAfterClick}, after the key ${pointerAfterKey}`);
  check('a hidden page opens the pause menu and the time stands still',
    paused && await hiddenPagePauses().catch(e => (console.log(e.message), false)));

  // A reload finds the saved stage and the quieter music.
  await page.reload();
  const again = await startToTitle().catch(e => (console.log(e.message), null));
  let cont = null;
  if (again)
    cont = await until('CONTINUE', t => t.workflow === 2, () => press('Enter'), 5000).catch(() => null);
  check('a reload keeps the saved stage (CONTINUE) and the changed setting',
    again && cont && paused && again.saved === paused.saved && again.saved >= savedStage && again.music === quieter.music,
    again ? `saved ${again.saved} (was ${paused && paused.saved}), music ${again.music} (set ${quieter.music})` : '');

  // A pad: a button starts the page, Start (button 9 of a standard pad) is START on the title, and the cross
  // (buttons 12 to 15 of a standard pad, the hat on the desktop) moves through the list.
  {
    const padPage = await browser.newPage();
    await padPage.evaluateOnNewDocument(fakePad);
    await padPage.goto(url);
    await padPage.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    const padPress = async i => {
      await padPage.evaluate(b => zestrelPad(b, true), i);
      await sleep(80);
      await padPage.evaluate(b => zestrelPad(b, false), i);
    };
    let p = null;
    try {
      await padPress(0);
      await untilOn(padPage, 'the title menu with a pad', t => t.screen === 'menu' && t.workflow === 0 && t.pad === 1,
        t => (t.screen === 'vaxo' || t.screen === 'opensource') ? padPress(0) : null);
      const listed = await untilOn(padPage, 'the list', t => t.workflow > 0, () => padPress(9));
      await padPress(13);
      p = await untilOn(padPage, 'the next item', t => t.workflow === listed.workflow % 5 + 1, null, 5000);
    } catch (e) {
      console.log(e.message);
      p = null;
    }
    check('a pad starts the page, and its START button and cross work the title menu', p,
      p ? `workflow ${p.workflow}` : '');
    await padPage.close();
  }

  await installable(page);
  await exitEnds(browser, url);
  for (const phone of PHONES) await playByTouch(browser, url, phone);
  await pictures(browser, url);
  await replays(browser, url);
  await offline(browser);

  if (errors.length) console.log('page errors:\n  ' + errors.join('\n  '));
  if (SHOTS) {
    const sizes = {};
    for (const f of ['zestrel.wasm', 'zestrel.js', 'zestrel.data', 'index.html', 'page.js', 'zestrel.css']) {
      const bytes = fs.readFileSync(path.join(SITE, f));
      sizes[f] = [bytes.length, zlib.gzipSync(bytes, { level: 9 }).length];
    }
    figures.sizes = sizes;
    // Load to title as a player sees it: a key at once, the maker's splash left to run,
    // and a key as soon as the library notice asks for one.
    const loadStart = Date.now();
    await page.reload();
    await page.waitForFunction('window.zestrelReadyAt', { timeout: 60000 });
    figures.loadToPromptMs = Date.now() - loadStart;
    const gesture = Date.now();
    await press('Space');
    await until('the library notice', t => t.screen === 'opensource', null, 60000);
    figures.gestureToNoticeMs = Date.now() - gesture;
    const notice = Date.now();
    await until('the title menu', t => t.screen === 'menu', () => press('Space'), 10000);
    figures.noticeToTitleMs = Date.now() - notice;
    fs.writeFileSync(path.join(SHOTS, 'figures.json'), JSON.stringify(figures, null, 1));
  }
  await browser.close();
  server.kill();
}

main().catch(e => {
  check('the browser test runs to its end', false, e.message);
}).finally(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
});
