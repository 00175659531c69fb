// The page around the game: sizes the 320x240 canvas by the largest whole number of
// device pixels per game pixel that fits beside or under the controls, starts the game on
// the first click, tap, key or pad button (which also lets the browser play sound), turns
// taps into clicks where they are aimed, gives the browser its own keys, and reports what
// keeps the game from running. Each concern is a function of its own below.
'use strict';
(function () {
  var W = 320, H = 240;
  var SIDE_NARROWEST = 170;   // CSS pixels, as #side's min-width in zestrel.css
  var canvas = document.getElementById('canvas');
  var page = document.getElementById('page');
  var stage = document.getElementById('stage');
  var side = document.getElementById('side');
  var screenBox = document.getElementById('screen');
  var cover = document.getElementById('cover');
  var coverText = document.getElementById('cover-text');
  var progress = document.getElementById('progress');
  var message = document.getElementById('message');
  var started = false, ready = false, ended = false;

  // The keyboard goes to the game; the page must not scroll to show it.
  function focusGame() {
    canvas.focus({ preventScroll: true });
  }

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  // --- Size: k device pixels per game pixel, so every game pixel is the same k x k
  // square of the screen's own pixels whatever the device pixel ratio.
  function scaleFor(width, height) {
    var ratio = window.devicePixelRatio || 1;
    return Math.max(1, Math.floor(Math.min(width * ratio / W, height * ratio / H)));
  }

  // The scale the game gets with the controls in the given arrangement.
  function scaleWith(arrangement) {
    page.className = arrangement;
    screenBox.style.width = screenBox.style.height = '0';
    var style = getComputedStyle(page);
    var pad = parseFloat(style.paddingLeft) * 2, gap = parseFloat(style.columnGap) || 0;
    var wide = page.clientWidth - pad, high = page.clientHeight - pad;
    // Beside, the controls give way down to their narrowest.
    if (arrangement === 'beside') return scaleFor(wide - SIDE_NARROWEST - gap, high);
    return scaleFor(wide, high - side.offsetHeight - gap);
  }

  // The fewest CSS pixels that make a whole number of device pixels (8 at a ratio of 2.625).
  function wholeStep(ratio) {
    for (var step = 1; step <= 64; step++)
      if (Math.abs(step * ratio - Math.round(step * ratio)) < 1e-6) return step;
    return 1;
  }

  // The box takes the room in the layout; the canvas is enlarged by a transform, which
  // keeps the exact factor (layout sizes are rounded to fractions of a CSS pixel, and a
  // width of 426.656 CSS pixels at a ratio of 3 would make one game column 3 pixels wide).
  function setScale(k) {
    var ratio = window.devicePixelRatio || 1;
    screenBox.style.left = screenBox.style.top = '0';
    screenBox.style.width = (W * k / ratio) + 'px';
    screenBox.style.height = (H * k / ratio) + 'px';
    canvas.style.transform = 'scale(' + (k / ratio) + ')';
    // Centring can leave the box between two pixels; move it onto a place that is a whole
    // number of both CSS and device pixels (browsers snap one or the other).
    var r = screenBox.getBoundingClientRect(), step = wholeStep(ratio);
    screenBox.style.left = (Math.round(r.left / step) * step - r.left) + 'px';
    screenBox.style.top = (Math.round(r.top / step) * step - r.top) + 'px';
    window.zestrelScale = k;
  }

  function fit() {
    if (document.fullscreenElement === stage) {
      setScale(scaleFor(window.innerWidth, window.innerHeight));
      return;
    }
    var beside = scaleWith('beside'), under = scaleWith('under');
    var wideWindow = window.innerWidth >= window.innerHeight;
    var arrangement = under > beside || (under === beside && !wideWindow) ? 'under' : 'beside';
    var k = scaleWith(arrangement);
    setScale(k);
  }

  function watchSize() {
    window.addEventListener('resize', fit);
    document.addEventListener('fullscreenchange', function () { fit(); focusGame(); });
    // A zoom changes the device pixel ratio, which not every browser reports as a resize.
    (function watchRatio() {
      var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', function () { fit(); watchRatio(); }, { once: true });
    })();
    window.addEventListener('load', fit);
    fit();
  }

  // --- Touch: the hint on touch screens, and taps on the canvas become clicks at the
  // point touched. emscripten's own touch handling takes the touch's window position for
  // a page position and subtracts the scroll, so the page keeps touches from it.
  function markTouchScreen() {
    document.documentElement.classList.add('touch');
    fit();
  }

  function watchTouches() {
    if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches)
      document.documentElement.classList.add('touch');
    var finger = null;
    function click(type, touch) {
      var r = canvas.getBoundingClientRect();
      var x = Math.min(Math.max(touch.clientX, r.left), r.right - 0.5);
      var y = Math.min(Math.max(touch.clientY, r.top), r.bottom - 0.5);
      canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window,
        clientX: x, clientY: y, screenX: touch.screenX, screenY: touch.screenY,
        button: 0, buttons: type === 'mousedown' ? 1 : 0 }));
    }
    function onTouch(event) {
      if (event.target !== canvas) return;
      event.preventDefault();   // no scrolling, zooming or mouse events of the browser's
      event.stopPropagation();
      if (!document.documentElement.classList.contains('touch')) markTouchScreen();
      var touches = event.changedTouches;
      for (var i = 0; i < touches.length; i++) {
        var t = touches[i];
        if (event.type === 'touchstart' && finger === null) {
          finger = t.identifier;
          click('mousedown', t);
        } else if ((event.type === 'touchend' || event.type === 'touchcancel') && t.identifier === finger) {
          finger = null;
          click('mouseup', t);
        }
      }
    }
    ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
      window.addEventListener(type, onTouch, { capture: true, passive: false });
    });
  }

  // --- Keys: the browser keeps its own (reload, zoom, find, full screen, developer
  // tools, history, address bar, tab); the game never sees them, so it cannot block them.
  function isBrowserKey(e) {
    if (e.key === 'Tab' || /^F([1-9]|1[0-2])$/.test(e.key)) return true;
    if (e.altKey || e.metaKey) return !/^(Alt|AltGraph|Meta|OS)$/.test(e.key);
    // Left Ctrl is the game's action key: held with the arrows, Return or Space it stays the game's.
    if (e.ctrlKey) return !/^(Control|Shift|Arrow.*|Enter| )$/.test(e.key);
    return false;
  }

  // Ctrl is the game's action key, picked when it is released; so that Ctrl+R or Ctrl+=
  // picks nothing, the game sees a Ctrl press only once it is clear that no browser
  // shortcut came with it: at its release, or with the next key of the game's.
  function passBrowserKeys() {
    var heldCtrl = null, shortcutUsed = false;
    function giveCtrl() {
      if (heldCtrl && window.SDL && SDL.receiveEvent) SDL.receiveEvent(heldCtrl);
      heldCtrl = null;
    }
    function onKey(e) {
      var ctrl = e.key === 'Control';
      if (e.type === 'keydown' && ctrl && started) {
        if (!e.repeat) { heldCtrl = e; shortcutUsed = false; }
        e.stopImmediatePropagation();
      } else if (e.type === 'keyup' && ctrl && (heldCtrl || shortcutUsed)) {
        if (shortcutUsed) e.stopImmediatePropagation();
        else giveCtrl();
        shortcutUsed = false;
      } else if (isBrowserKey(e)) {
        if (e.ctrlKey && heldCtrl) { heldCtrl = null; shortcutUsed = true; }
        e.stopImmediatePropagation();
      } else if (e.type === 'keydown') {
        giveCtrl();
      }
    }
    ['keydown', 'keypress', 'keyup'].forEach(function (type) { window.addEventListener(type, onKey, true); });
  }

  // --- The wheel scrolls nothing here, and emscripten would make a click of it.
  function keepWheelOffGame() {
    ['wheel', 'mousewheel', 'DOMMouseScroll'].forEach(function (type) {
      window.addEventListener(type, function (e) { if (e.target === canvas) e.stopPropagation(); },
        { capture: true, passive: true });
    });
  }

  // --- emscripten's SDL reads its surfaces' pixels back often; saying so when each 2D
  // context is made keeps the browser from warning about every read.
  function readableCanvases() {
    var getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      if (type === '2d') attributes = Object.assign({ willReadFrequently: true }, attributes);
      return getContext.call(this, type, attributes);
    };
  }

  // --- The menu button is the game's start control: it starts the page, opens the pause
  // menu in a game and confirms in menus.
  function watchMenuButton() {
    document.getElementById('menu-button').addEventListener('click', function (e) {
      e.currentTarget.blur();
      if (!started) start(e);
      else if (!ended && Module._zestrel_press_start) Module._zestrel_press_start();
      focusGame();
    });
  }

  function watchFullScreenButton() {
    document.getElementById('fullscreen').addEventListener('click', function (e) {
      e.currentTarget.blur();
      if (document.fullscreenElement) document.exitFullscreen();
      else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
      focusGame();
    });
  }

  // --- Pads: a button starts the game too; the browser shows a pad to the page only once
  // one of its buttons has been pressed, and the game opens the pad when it starts.
  function watchPads() {
    if (started) return;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
      if (pads[i] && pads[i].buttons.some(function (b) { return b.pressed; })) return start();
    }
    requestAnimationFrame(watchPads);
  }

  // --- The end: EXIT on the title ends the program; the page says so and offers another.
  function showEnd() {
    ended = true;
    offerRecording();
    coverText.textContent = 'The game has ended.';
    progress.hidden = true;
    var again = document.getElementById('again');
    again.hidden = false;
    again.onclick = function () { location.reload(); };
    cover.classList.remove('hidden');
    again.focus();
  }

  // --- Loading: emscripten reports the data's download as "... (done/total)".
  function showLoading(text) {
    if (ready || !text) return;
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
    if (m && Number(m[2]) > 0) progress.value = Number(m[1]) / Number(m[2]);
    coverText.textContent = m ? 'Loading…' : text;
  }

  // --- Offline: a service worker keeps the game; a new build takes over by itself, and
  // a page that has not started its game yet reloads into it.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    var hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (!hadWorker) return;
      if (!started) location.reload();
      else say('A new version of the game is ready: reload the page to play it.');
    });
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.log('zestrel: no offline copy: ' + e.message);
    });
  }

  // --- Replays: a game can be recorded, and its file saved once it has ended; a replay
  // file chosen or dropped on the page before the game starts is played back.
  var RECORDING = '/tmp/run.zrp', WATCHED = '/tmp/watched.zrp';
  var gameArguments = [];
  function watchReplays() {
    var record = document.getElementById('record');
    record.addEventListener('change', function () {
      gameArguments = record.checked ? ['-record', RECORDING] : [];
    });
    function watch(file) {
      if (!file) return;
      if (started) return say('Reload the page to watch a replay.');
      if (!ready) return say('The game is still loading: try again in a moment.');
      file.arrayBuffer().then(function (bytes) {
        Module.FS.writeFile(WATCHED, new Uint8Array(bytes));
        gameArguments = ['-replay', WATCHED];
        start();
      });
    }
    document.getElementById('replay-file').addEventListener('change', function (e) { watch(e.target.files[0]); });
    document.addEventListener('dragover', function (e) { e.preventDefault(); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      watch(e.dataTransfer.files[0]);
    });
  }

  // Once a recorded game has ended, its file is offered for saving.
  function offerRecording() {
    if (gameArguments[0] !== '-record') return;
    var bytes;
    try { bytes = Module.FS.readFile(RECORDING); } catch (e) { return say('The recording could not be written.'); }
    var link = document.getElementById('recording');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.hidden = false;
  }

  function resumeAudio() {
    var ctx = window.SDL && SDL.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }

  function start(event) {
    if (!ready || started) return;
    started = true;
    if (event) event.preventDefault();
    cover.classList.add('hidden');
    focusGame();
    Module.callMain(gameArguments);
    resumeAudio();
  }

  function watchStartAndFocus() {
    cover.addEventListener('click', function (e) { if (!ended) start(e); });
    document.addEventListener('keydown', function (e) { if (!started) start(e); }, true);
    // Keep the keyboard on the game: a click anywhere gives it back, and the page never
    // scrolls under the arrow keys.
    document.addEventListener('mousedown', function (e) {
      if (started && !ended && e.target.tagName !== 'BUTTON') focusGame();
      resumeAudio();
    });
    window.addEventListener('keydown', function (e) {
      if (started && [32, 37, 38, 39, 40].indexOf(e.keyCode) >= 0) e.preventDefault();
    });
  }

  readableCanvases();
  watchTouches();
  watchSize();
  passBrowserKeys();
  keepWheelOffGame();
  watchFullScreenButton();

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    coverText.textContent = 'This browser cannot run WebAssembly, which the game needs.';
    say('WebAssembly is not available: try a current Firefox, Chromium or Safari.');
    return;
  }
  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextType) {
    coverText.textContent = 'This browser has no Web Audio, which the game needs for its sound.';
    say('Web Audio is not available: the game cannot start without it.');
    return;
  }

  watchMenuButton();
  watchReplays();
  watchStartAndFocus();
  watchPads();
  keepForOffline();

  // A hidden page pauses the game: the browser stops drawing it and slows its timers,
  // but the level's clock would go on.
  function pauseWhenHidden() {
    document.addEventListener('visibilitychange', function () {
      if (document.hidden && started && Module._zestrel_page_hidden) Module._zestrel_page_hidden();
    });
  }
  pauseWhenHidden();

  window.Module = {
    canvas: canvas,
    noInitialRun: true,
    keyboardListeningElement: document,
    print: function (text) { console.log(text); },
    // emscripten's notes on what it emulates are no faults of the game.
    printErr: function (text) { (/^WARNING/.test(text) ? console.log : console.warn)(text); },
    onRuntimeInitialized: function () {
      ready = true;
      progress.hidden = true;
      coverText.textContent = document.documentElement.classList.contains('touch')
        ? 'Tap to play' : 'Click or press a key to play';
      window.zestrelReadyAt = performance.now();
    },
    onGameEnd: showEnd,
    onAbort: function (what) {
      say('The game stopped: ' + what);
    },
    setStatus: showLoading
  };
  // A fatal message of the game ends up on the page as well as in the console.
  var printErr = Module.printErr;
  Module.printErr = function (text) {
    printErr(text);
    if (started && !/^WARNING|Canvas2D/.test(text)) say(text);
  };
  window.zestrelState = function () {
    return started && !ended && Module._zestrel_state ? JSON.parse(Module.UTF8ToString(Module._zestrel_state())) : null;
  };
  window.zestrelEnded = function () { return ended; };
  var script = document.createElement('script');
  script.src = 'zestrel.js';
  script.onerror = function () { say('The game could not be loaded.'); };
  document.body.appendChild(script);
})();
