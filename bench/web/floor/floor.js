// The browser's own floor for key -> sound: a plain oscillator through a gain
// node, started from the keydown event itself and stopped on key up; nothing
// of the game's. ?latency=0 (or interactive, balanced, playback) chooses the
// context's latencyHint; without it the context is the browser's default.
// The title says once the context runs, and with which base latency, so that
// the benchmark presses only then.
(function () {
  'use strict';

  var options = { sampleRate: 44100 };  // the sink's rate: nothing resampled
  var asked = /[?&]latency=([^&]*)/.exec(location.search);
  if (asked) {
    var hint = decodeURIComponent(asked[1]);
    options.latencyHint = isNaN(Number(hint)) ? hint : Number(hint);
  }
  var context = new AudioContext(options);
  var pitches = { KeyA: 440, KeyS: 550, KeyD: 660 };
  var held = {};

  function showState() {
    if (context.state !== 'running') return;
    document.title = 'Floor running, base latency ' +
      (context.baseLatency * 1000).toFixed(1) + ' ms';
  }
  context.onstatechange = showState;
  showState();

  window.addEventListener('keydown', function (event) {
    var pitch = pitches[event.code];
    if (!pitch || event.repeat || held[event.code]) return;
    event.preventDefault();
    if (context.state !== 'running') context.resume();
    var tone = context.createOscillator();
    var gain = context.createGain();
    tone.frequency.value = pitch;
    gain.gain.value = 0.3;
    tone.connect(gain);
    gain.connect(context.destination);
    tone.start();
    held[event.code] = { tone: tone, gain: gain };
  });

  window.addEventListener('keyup', function (event) {
    var note = held[event.code];
    if (!note) return;
    delete held[event.code];
    note.tone.stop();
    note.tone.onended = function () { note.gain.disconnect(); };
  });
}());
