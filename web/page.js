// The page around the game: scales the 320x240 canvas by the largest whole factor that
// fits, starts the game on the first click or key (which also lets the browser play
// sound), keeps the keyboard on the game and reports what keeps it from running.
'use strict';
(function () {
  var W = 320, H = 240;
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var screenBox = document.getElementById('screen');
  var cover = document.getElementById('cover');
  var coverText = document.getElementById('cover-text');
  var message = document.getElementById('message');
  var started = false, ready = false;

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  function fit() {
    var full = document.fullscreenElement === stage;
    var side = document.getElementById('side');
    var wide = window.innerWidth - (full ? 0 : 24);
    var high = window.innerHeight - (full ? 0 : 24);
    // Beside the controls when there is room for at least 2x, else above them.
    if (!full && window.innerWidth >= 2 * W + side.offsetWidth + 60) wide -= side.offsetWidth + 24;
    var k = Math.max(1, Math.floor(Math.min(wide / W, high / H)));
    screenBox.style.width = (W * k) + 'px';
    screenBox.style.height = (H * k) + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', function () { fit(); canvas.focus(); });
  fit();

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

  function resumeAudio() {
    var ctx = window.SDL && SDL.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }

  function start(event) {
    if (!ready || started) return;
    started = true;
    if (event) event.preventDefault();
    cover.classList.add('hidden');
    canvas.focus();
    Module.callMain([]);
    resumeAudio();
  }

  cover.addEventListener('click', start);
  // A pad button starts the game too; the browser shows a pad to the page only once one
  // of its buttons has been pressed, and the game opens the pad when it starts.
  (function watchPads() {
    if (started) return;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
      if (pads[i] && pads[i].buttons.some(function (b) { return b.pressed; })) return start();
    }
    requestAnimationFrame(watchPads);
  })();
  document.addEventListener('keydown', function (e) { if (!started) start(e); }, true);
  // Keep the keyboard on the game: a click anywhere gives it back, and the page never
  // scrolls under the arrow keys.
  document.addEventListener('mousedown', function (e) {
    if (started && e.target !== document.getElementById('fullscreen')) canvas.focus();
    resumeAudio();
  });
  window.addEventListener('keydown', function (e) {
    if (started && [32, 37, 38, 39, 40].indexOf(e.keyCode) >= 0) e.preventDefault();
  });
  document.getElementById('fullscreen').addEventListener('click', function (e) {
    e.currentTarget.blur();
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
    canvas.focus();
  });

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
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      ready = true;
      coverText.textContent = 'Click or press a key to play';
      window.zestrelReadyAt = performance.now();
    },
    onAbort: function (what) {
      say('The game stopped: ' + what);
    },
    setStatus: function (text) { if (text && !ready) coverText.textContent = text; }
  };
  // A fatal message of the game ends up on the page as well as in the console.
  var printErr = Module.printErr;
  Module.printErr = function (text) {
    printErr(text);
    if (started && !/^WARNING|Canvas2D/.test(text)) say(text);
  };
  window.zestrelState = function () {
    return started && Module._zestrel_state ? JSON.parse(Module.UTF8ToString(Module._zestrel_state())) : null;
  };
  var script = document.createElement('script');
  script.src = 'zestrel.js';
  script.onerror = function () { say('The game could not be loaded.'); };
  document.body.appendChild(script);
})();
