// The game's page: names the lane keys, loads the game's files, checks them,
// shows progress and errors, hands the browser's keys to the game or the
// browser, holds the screen awake, goes full screen and fills the offline
// copy. The touch controls are in touch.js.
(function () {
  'use strict';

  // The lane keys, left to right: the game's name of the lane, the
  // browser's KeyboardEvent code and key, and the letter on its button. The
  // page's one table of them, for touch.js too (window.zumbeloLaneKeys); the
  // game's own is notefall::LANE_KEYS (notefall/notefall.hpp), which reads
  // the same keys by their place on the keyboard, as `code` does.
  var LANE_KEYS = window.zumbeloLaneKeys = Object.freeze([
    Object.freeze({ lane: 'Left', code: 'KeyA', key: 'a', label: 'A' }),
    Object.freeze({ lane: 'Middle', code: 'KeyS', key: 's', label: 'S' }),
    Object.freeze({ lane: 'Right', code: 'KeyD', key: 'd', label: 'D' })
  ]);
  // The touch screen's lane buttons, one per key, made here before anything
  // can fail so that touch.js always finds them.
  LANE_KEYS.forEach(function (laneKey) {
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'control lane';
    button.dataset.lane = laneKey.lane;
    button.dataset.code = laneKey.code;
    button.textContent = laneKey.label;
    document.getElementById('lanes').appendChild(button);
  });
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var overlay = document.getElementById('overlay');
  var statusLine = document.getElementById('status');
  var barFill = document.querySelector('#bar div');
  var fullscreen = document.getElementById('fullscreen');
  var started = false, failed = false;

  // Shows what went wrong instead of leaving a black page; the first cause
  // wins. `lines` may hold code to show as such ([text, true]).
  function fail(detail, lines) {
    if (failed) return;
    failed = true;
    var error = document.getElementById('error');
    error.textContent = (started
      ? 'Игра остановилась из-за ошибки / The game stopped because of an error'
      : 'Не удалось загрузить игру / The game could not be loaded') + ':\n' + detail;
    (lines || []).forEach(function (line) {
      var part = document.createElement(line[1] ? 'code' : 'span');
      part.textContent = line[0];
      error.appendChild(part);
    });
    error.hidden = false;
    statusLine.hidden = true;
    document.getElementById('bar').hidden = true;
    fullscreen.hidden = true;
    overlay.hidden = false;
  }

  // A file opened from disk cannot fetch its neighbours: say how to serve it.
  if (location.protocol === 'file:') {
    fail('эту страницу нужно открыть через веб-сервер, а не с диска / this page must be ' +
         'served by a web server, not opened from disk. In the folder above build-web:\n', [
      ['python3 -m http.server --bind 127.0.0.1 -d build-web', true],
      ['\nthen open http://localhost:8000/', false]]);
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('этот браузер не поддерживает WebAssembly / this browser does not support WebAssembly');
    return;
  }

  // What scripts/web_pack.sh wrote for this build: its name, which every
  // file's address carries (so that the service worker and the browser's
  // cache never hand one build's page another build's files), the sizes of
  // the game's files, and the pieces that follow the first frame
  // (scripts/web_pieces.py): each its files in order, as [path, bytes].
  var build = JSON.parse(document.getElementById('build').textContent);
  function address(name) {
    return name + '?v=' + build.id;
  }

  var pieces = build.pieces || [];

  // What came of each file so far, in bytes, and how much of a set of them.
  var received = {};
  function percentOf(names) {
    var done = 0, total = 0;
    names.forEach(function (name) {
      done += received[name] || 0;
      total += build.sizes[name];
    });
    return total ? Math.min(100, Math.floor(done * 100 / total)) : 100;
  }

  // Progress before the first frame counts the bytes of the code and the
  // data together, so it reaches 100 % only once both are in.
  var FIRST = ['zumbelo.wasm', 'zumbelo.data'];
  function showProgress() {
    var percent = percentOf(FIRST);
    statusLine.textContent = percent < 100 ? 'Загрузка… / Loading… ' + percent + '%'
                                           : 'Запуск… / Starting…';
    barFill.style.width = percent + '%';
  }

  // Said above the loading bar when the service worker found its copy of
  // the game damaged: the copy is dropped and the build fetched again.
  var copyDropped = false;
  function sayCopyDropped(name) {
    if (copyDropped) return;
    copyDropped = true;
    var notice = document.createElement('div');
    notice.id = 'notice';
    notice.style.maxWidth = '40em';
    notice.textContent = 'Копия игры на этом устройстве была повреждена (' + name + '): она ' +
      'удалена, игра загружается заново / The copy of the game kept on this device was damaged (' +
      name + '): it was dropped, and the game is being fetched again';
    overlay.insertBefore(notice, statusLine);
    console.info('zumbelo: ' + notice.textContent);
  }

  // One of the game's files as a response whose body is counted as it comes
  // and checked against the size this build wrote down: a file cut short
  // (or another build's) fails here instead of starting a game that draws
  // from half a font.
  var shortOf = {};  // what went wrong with a file's size, by name
  function download(name, type) {
    var expected = build.sizes[name];
    return fetch(address(name), { credentials: 'same-origin' }).then(function (response) {
      // The service worker's answer when a newer build has replaced this
      // page's files: the page loads again, as the newer build.
      if (response.status === 409) {
        location.reload();
        return new Promise(function () {});
      }
      if (!response.ok) throw new Error('HTTP ' + response.status + ' ' + response.statusText);
      var damaged = response.headers.get('Zumbelo-Copy-Dropped');
      if (damaged) sayCopyDropped(damaged);
      var reader = response.body.getReader();
      received[name] = 0;
      var body = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (part) {
            if (!part.done) {
              received[name] += part.value.byteLength;
              if (FIRST.indexOf(name) >= 0) showProgress();
              else showRest();
              controller.enqueue(part.value);
            } else if (received[name] === expected) {
              controller.close();
            } else {
              shortOf[name] = name + ': ' + received[name] + ' bytes came of the ' + expected +
                              ' this build holds (cut short, or of another build)';
              controller.error(new Error(shortOf[name]));
            }
          });
        }
      });
      return new Response(body, { headers: { 'Content-Type': type } });
    });
  }
  function downloadFailed(name) {
    return function (error) {
      fail(shortOf[name] || (error && error.message ? name + ': ' + error.message : name + ': ' + String(error)));
      throw error;
    };
  }

  // The code compiles as it comes; the game instantiates it when its script
  // asks (Module.instantiateWasm).
  var code = download('zumbelo.wasm', 'application/wasm').then(function (response) {
    return WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(response)
      : response.arrayBuffer().then(WebAssembly.compile);
  }).catch(downloadFailed('zumbelo.wasm'));
  // The data package is handed to the game's script when it runs
  // (Module.getPreloadedPackage), so the script waits for it; the browser
  // fetches the script meanwhile.
  var data = download('zumbelo.data', 'application/octet-stream').then(function (response) {
    return response.arrayBuffer();
  }).catch(downloadFailed('zumbelo.data'));
  var preload = document.createElement('link');
  preload.rel = 'preload';
  preload.as = 'script';
  preload.href = address('zumbelo.js');
  document.head.appendChild(preload);
  showProgress();

  var Module = window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    locateFile: function (name) { return address(name); },
    instantiateWasm: function (imports, receive) {
      code.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (error) {
        fail('zumbelo.wasm: ' + (error && error.message ? error.message : String(error)));
      });
      return {};
    },
    // The runtime clears the status once main() has started.
    setStatus: function (text) {
      if (failed || text !== '') return;
      started = true;
      overlay.hidden = true;
      document.body.classList.add('running');
      holdWakeLock();
      requestAnimationFrame(function () { fetchRest(0); });
    },
    // Read by the game (web/main.cpp): it loads what follows its first
    // frame once this is true, and holds a click or a touch back until then.
    zumbeloRestIn: pieces.length === 0,
    // Called by the game while a click or a touch waits for the rest.
    zumbeloPressWaits: function () { showRest(true); },
    onAbort: function (what) { fail(String(what)); }
  };

  // The rest of the game's files, after its first frame: the pieces in the
  // catalogue's order, one at a time, each checked whole (download) and
  // written into the game's files as it comes. A thin bar at the foot of
  // the picture shows how far; a click or a touch that needs the rest
  // meanwhile shows the loading as before the start, until the rest is in.
  var rest = null;
  function showRest(pressWaits) {
    if (!started) return;
    if (!rest) {
      rest = document.createElement('div');
      rest.id = 'rest';
      rest.style.cssText = 'position: absolute; left: 0; right: 0; bottom: 0; height: 3px; pointer-events: none;';
      rest.appendChild(document.createElement('div')).style.cssText = 'height: 100%; width: 0; background: #e8b830;';
      stage.appendChild(rest);
    }
    var percent = percentOf(pieces.map(function (piece) { return piece.name; }));
    rest.firstChild.style.width = percent + '%';
    rest.hidden = Module.zumbeloRestIn;
    if (pressWaits && !Module.zumbeloRestIn) {
      overlay.hidden = false;
      overlay.style.background = 'rgba(0, 0, 0, .6)';
    }
    if (!overlay.hidden && !failed) {
      statusLine.textContent = 'Загрузка… / Loading… ' + percent + '%';
      barFill.style.width = percent + '%';
    }
  }
  function fetchRest(next) {
    if (next === pieces.length) {
      Module.zumbeloRestIn = true;
      if (!failed) {
        overlay.hidden = true;
        overlay.style.background = '';
      }
      showRest();
      fillOfflineCopy();
      return;
    }
    var piece = pieces[next];
    download(piece.name, 'application/octet-stream').then(function (response) {
      return response.arrayBuffer();
    }).then(function (bytes) {
      var at = 0;
      piece.files.forEach(function (file) {
        var path = '/' + file[0];
        Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        Module.FS.writeFile(path, new Uint8Array(bytes, at, file[1]));
        at += file[1];
      });
      fetchRest(next + 1);
    }).catch(downloadFailed(piece.name));
  }

  data.then(function (bytes) {
    var kept = bytes;
    Module.getPreloadedPackage = function () {
      var handed = kept;
      kept = null;
      return handed;
    };
    var script = document.createElement('script');
    script.src = address('zumbelo.js');
    script.onerror = function () { fail('zumbelo.js: download failed'); };
    document.body.appendChild(script);
  }, function () {});

  // The game's sounds play on this context (web/sounds.js), made at the
  // rate of the game's sound files, so that decoding them does not resample
  // them (the browser converts to the device's rate as it plays). Made once
  // the game's downloads have begun, rather than when the game starts: the
  // first time, the browser's audio service can hold the page for a good
  // part of a second while it starts. It asks for the shortest output
  // buffer the browser gives, the quickest from a key to its note; the
  // address may ask for another hint, to compare them
  // (index.html?latency=interactive, or a number of seconds).
  var GAME_SAMPLE_RATE = 44100;
  function latencyHint() {
    var asked = new URLSearchParams(location.search).get('latency');
    if (asked === 'interactive' || asked === 'balanced' || asked === 'playback') return asked;
    var seconds = asked === null ? NaN : Number(asked);
    return isFinite(seconds) && seconds >= 0 ? seconds : 0;
  }
  try {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (AudioContextType) {
      Module.audioContext = new AudioContextType({
        sampleRate: GAME_SAMPLE_RATE, latencyHint: latencyHint()
      });
    }
  } catch (e) {
    delete Module.audioContext;
  }

  window.onerror = function (message) { fail(String(message)); };
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    fail('WebGL context lost');
  });
  // No long-press or right-click menu anywhere on the page.
  document.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  // Safari's pinch, which touch-action does not stop there.
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); });

  // The game's keys never reach the browser, nor do the keys that would
  // scroll the page. Every other key press, and any with Ctrl, Alt or Meta
  // held, is the browser's (F5, F11, Ctrl+R, zoom...): it is kept from the
  // game, whose library would cancel it. Releases always reach the game, so
  // that no key stays held there.
  var gameKeys = LANE_KEYS.map(function (laneKey) { return laneKey.code; }).concat(['Escape']);
  var scrollKeys = ['Space', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'];
  window.addEventListener('keydown', function (event) {
    var plain = !event.ctrlKey && !event.metaKey && !event.altKey;
    var game = plain && gameKeys.indexOf(event.code) >= 0;
    if (game || (plain && scrollKeys.indexOf(event.code) >= 0)) event.preventDefault();
    if (!game) event.stopPropagation();
  }, true);

  // Browsers keep audio suspended until the player presses something (a
  // touch counts as it ends). The event goes on to the game as well, whose
  // sounds from then on start even before the context says it runs: the
  // press's own note is heard as soon as it does.
  function resumeAudio() {
    var context = Module.audioContext;
    if (context && context.state !== 'running' && context.state !== 'closed') {
      Module.audioResumeAsked = true;
      var resuming = context.resume();
      if (resuming && resuming.catch) resuming.catch(function () {});
    }
  }
  ['mousedown', 'touchend', 'pointerup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });

  // Fullscreen where the page may have it: not in a frame that was not
  // given the right, nor in a browser without it.
  var requestFullscreen = stage.requestFullscreen || stage.webkitRequestFullscreen;
  if (!requestFullscreen || !(document.fullscreenEnabled || document.webkitFullscreenEnabled)) {
    fullscreen.hidden = true;
  }
  fullscreen.addEventListener('click', function () {
    fullscreen.blur();  // so that Space goes to the game, not to this button
    var request = requestFullscreen.call(stage);
    if (request && request.catch) request.catch(function () {});
  });

  // The screen stays on while the game runs, where the browser offers a
  // wake lock; the browser lets it go when the tab is hidden, so it is
  // taken again when the tab comes back.
  var wakeLock = null;
  function holdWakeLock() {
    if (!started || wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    wakeLock = navigator.wakeLock.request('screen').then(function (lock) {
      lock.addEventListener('release', function () { wakeLock = null; });
      return lock;
    }, function () {
      wakeLock = null;
    });
  }
  document.addEventListener('visibilitychange', holdWakeLock);

  // The service worker fills a copy of this build's files for the next start, offline
  // too; registered once the game has all its files, so that its copy does
  // not compete with the game's own download. A worker already there makes its copy
  // whole again if a damaged one was dropped, and looks for a newer build,
  // which then takes over from the next start on; offline it cannot look,
  // and the copy it has is the one running, so nothing is said.
  function fillOfflineCopy() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    var worker = navigator.serviceWorker.controller;
    if (worker) worker.postMessage({ fill: build.id });
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      if (registration.active) registration.update().catch(function () {});
    }, function (error) {
      console.warn('zumbelo: no offline copy: ' + error);
    });
  }
})();
