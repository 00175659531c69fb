// The browser build, driven in headless Chromium: node browser_test.js SITE [SHOTS]
// Serves SITE on 127.0.0.1 only, plays through the title menu, the options page, stage 1
// and the pause menu with keys and the mouse, hides the page (which pauses), reloads, and
// checks what was kept. The
// game's state comes from its test hook (zestrelState()); every wait is for a condition.
// With SHOTS, screenshots and the figures of the README are written there.
'use strict';
const puppeteer = require('puppeteer-core');
const { spawn } = require('child_process');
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
function serve() {
  const server = spawn('python3', [path.join(__dirname, '..', 'serve.py'), SITE, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  process.on('exit', () => server.kill());
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
  return new Promise((resolve, reject) => {
    server.stdout.on('data', d => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve({ server, port: Number(m[1]) });
    });
    server.on('exit', code => reject(new Error('the server ended with ' + code)));
  });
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
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');

  const stateOf = p => p.evaluate('window.zestrelState && zestrelState()');
  const state = () => stateOf(page);
  const sleep = ms => new Promise(r => setTimeout(r, ms));
  // Polls until test(state) holds; act(state) runs between polls, at most every 250 ms.
  const until = (what, test, act, timeout) => untilOn(page, what, test, act, timeout);
  async function untilOn(onPage, what, test, act, timeout = 30000) {
    const end = Date.now() + timeout;
    let last = 0, s = null;
    while (Date.now() < end) {
      s = await stateOf(onPage);
      if (s && test(s)) return s;
      if (act && s && Date.now() - last > 250) { last = Date.now(); await act(s); }
      await sleep(20);
    }
    throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
  }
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
  if (!title) throw new Error('nothing more can be tested');
  if (SHOTS) {
    await sleep(1500);
    await page.screenshot({ path: path.join(SHOTS, 'title.png') });
    Object.assign(figures, { title: await measure(5) });
  }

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

  // A pad: a button starts the page, button 7 is START on the title, and the cross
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
      const listed = await untilOn(padPage, 'the list', t => t.workflow > 0, () => padPress(7));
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
