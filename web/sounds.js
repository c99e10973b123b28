// The page's sounds through the browser's own audio (web/sounds.cpp calls
// these): each sound file decoded once by the browser, off the page's
// thread; each start a source node of its own through a gain node of its
// own, started at once, so a key's note starts within the key's own event.
// Linked into zumbelo.js (emcc --js-library): the page's policy runs only
// its own files.
mergeInto(LibraryManager.library, {
  $zumbeloSounds: {
    // As many instances at once as the desktop's mixer has channels
    // (sound::VOICES, handed over by the game's sound module): a start
    // beyond them is dropped there too. None until then.
    voices: 0,
    sounds: [],     // by id: {file: {buffer, path}, live: [instances]}; null once unloaded
    liveCount: 0,   // instances sounding, over all sounds
    calls: [],      // what was done, for the page's tests (web/probe.cpp)
    toDecode: [],   // the decodings not yet begun

    // The page's context (page.js), or null in a browser without audio.
    context: function () {
      return Module.audioContext || null;
    },

    record: function (call) {
      // Only the latest: a long session must not grow it without end.
      if (zumbeloSounds.calls.length >= 1000) zumbeloSounds.calls.shift();
      call.event = (window.event && window.event.type) || null;
      call.time = performance.now();
      zumbeloSounds.calls.push(call);
    },

    // An instance that ended, or was stopped, no longer counts; once only.
    forget: function (sound, instance) {
      var at = sound.live.indexOf(instance);
      if (at < 0) return;
      sound.live.splice(at, 1);
      zumbeloSounds.liveCount--;
    },

    // Stops every instance of a sound at once: unloading a sound silences it.
    silence: function (sound) {
      sound.live.slice().forEach(function (instance) {
        zumbeloSounds.forget(sound, instance);
        instance.source.stop();
      });
    }
  },

  zumbelo_sound_voices__deps: ['$zumbeloSounds'],
  zumbelo_sound_voices: function (voices) {
    zumbeloSounds.voices = voices;
  },

  zumbelo_sound_load__deps: ['$zumbeloSounds', 'malloc', 'free'],
  zumbelo_sound_load: function (id, bytes, size, pathText) {
    var path = UTF8ToString(pathText);
    var file = { buffer: null, path: path };
    zumbeloSounds.sounds[id] = { file: file, live: [] };
    var context = zumbeloSounds.context();
    if (!context) return;
    // Copies of its own: decoding takes the bytes away, the game's memory
    // may move while it runs, and a refused file is decoded once more.
    var kept = HEAPU8.slice(bytes, bytes + size);
    function failed(why) {
      if (Module.onAbort) Module.onAbort('cannot decode ' + path + ': ' + why);
    }
    // Safari before 18.4 decodes no Ogg Vorbis: the game decodes what the
    // browser refuses itself (web/sounds.cpp), on the page's thread, but
    // only there.
    function decodeInGame(error) {
      var at = _malloc(kept.length);
      HEAPU8.set(kept, at);
      var decoded = _zumbelo_decode_vorbis(id, at, kept.length);
      _free(at);
      kept = null;
      if (!decoded) failed(error && error.message ? error.message : String(error || 'unknown error'));
    }
    // Begun once the start-up is over: on a machine with few cores the
    // decoding would take turns with it.
    zumbeloSounds.toDecode.push(function () {
      // The callback form too: older Safari returns no promise.
      var decoding = context.decodeAudioData(kept.slice().buffer, function (buffer) {
        file.buffer = buffer;
        kept = null;
      }, decodeInGame);
      if (decoding && decoding.catch) decoding.catch(function () {});
    });
    if (zumbeloSounds.toDecode.length === 1) {
      setTimeout(function () {
        var all = zumbeloSounds.toDecode;
        zumbeloSounds.toDecode = [];
        all.forEach(function (decode) { decode(); });
      });
    }
  },

  // The samples the game decoded (16-bit, interleaved) made a buffer.
  zumbelo_sound_decoded__deps: ['$zumbeloSounds'],
  zumbelo_sound_decoded: function (id, samples, frames, channels, rate) {
    var buffer = zumbeloSounds.context().createBuffer(channels, frames, rate);
    var all = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels);
    for (var c = 0; c < channels; c++) {
      var out = buffer.getChannelData(c);
      for (var i = 0; i < frames; i++) out[i] = all[i * channels + c] / 32768;
    }
    zumbeloSounds.sounds[id].file.buffer = buffer;
  },

  zumbelo_sound_copy__deps: ['$zumbeloSounds'],
  zumbelo_sound_copy: function (id, sameFile) {
    zumbeloSounds.sounds[id] = { file: zumbeloSounds.sounds[sameFile].file, live: [] };
  },

  zumbelo_sound_unload__deps: ['$zumbeloSounds'],
  zumbelo_sound_unload: function (id) {
    var sound = zumbeloSounds.sounds[id];
    if (!sound) return;
    zumbeloSounds.silence(sound);
    zumbeloSounds.sounds[id] = null;
  },

  zumbelo_sound_start__deps: ['$zumbeloSounds'],
  zumbelo_sound_start: function (id, volume) {
    var sound = zumbeloSounds.sounds[id];
    var context = zumbeloSounds.context();
    var call = { start: id, volume: volume, dropped: null };
    zumbeloSounds.record(call);
    // A sound still being decoded is not played: that happens only in the
    // first moments after the page starts.
    if (!context) call.dropped = 'no audio';
    else if (!sound.file.buffer) call.dropped = 'not decoded yet';
    else if (zumbeloSounds.liveCount >= zumbeloSounds.voices) call.dropped = 'all voices busy';
    // Before the player has pressed anything the browser keeps the context
    // suspended; what started then would all sound at once at the first
    // click. The press that resumes it comes before the game sees it, so
    // its own sound starts.
    else if (context.state !== 'running' && !Module.audioResumeAsked) call.dropped = 'audio not started';
    if (call.dropped) return;

    var gain = context.createGain();
    gain.gain.value = volume;
    gain.connect(context.destination);
    var source = context.createBufferSource();
    source.buffer = sound.file.buffer;
    source.connect(gain);
    var instance = { source: source, gain: gain, volume: volume, fading: false };
    sound.live.push(instance);
    zumbeloSounds.liveCount++;
    source.onended = function () {
      zumbeloSounds.forget(sound, instance);
      source.disconnect();
      gain.disconnect();
    };
    source.start();
    call.gain = gain.gain.value;
  },

  // For the page's tests (web/probe.cpp): what was done since the last
  // call, as JSON, and every instance stopped at once.
  zumbelo_sound_calls_json__deps: ['$zumbeloSounds'],
  zumbelo_sound_calls_json: function () {
    var text = JSON.stringify(zumbeloSounds.calls);
    zumbeloSounds.calls = [];
    return allocateUTF8(text);
  },

  // How many sounds are still being decoded; and how many instances of one
  // sound are sounding (fading ones too).
  zumbelo_sound_pending__deps: ['$zumbeloSounds'],
  zumbelo_sound_pending: function () {
    return zumbeloSounds.sounds.filter(function (sound) {
      return sound && !sound.file.buffer;
    }).length;
  },

  zumbelo_sound_live__deps: ['$zumbeloSounds'],
  zumbelo_sound_live: function (id) {
    var sound = zumbeloSounds.sounds[id];
    return sound ? sound.live.length : 0;
  },

  zumbelo_sound_silence_all__deps: ['$zumbeloSounds'],
  zumbelo_sound_silence_all: function () {
    zumbeloSounds.sounds.forEach(function (sound) {
      if (sound) zumbeloSounds.silence(sound);
    });
  },

  zumbelo_sound_fade__deps: ['$zumbeloSounds'],
  zumbelo_sound_fade: function (id, ms) {
    var sound = zumbeloSounds.sounds[id];
    var context = zumbeloSounds.context();
    var call = { fade: id, ms: ms, ramped: 0 };
    zumbeloSounds.record(call);
    if (!context) return;
    var now = context.currentTime;
    var end = now + ms / 1000;
    sound.live.forEach(function (instance) {
      // An instance already fading keeps its fade, as SDL_mixer's channels
      // do on the desktop.
      if (instance.fading) return;
      instance.fading = true;
      var gain = instance.gain.gain;
      // From the value it holds now, its start's: nothing else is ever
      // scheduled on it (not every browser has cancelAndHoldAtTime).
      gain.cancelScheduledValues(now);
      gain.setValueAtTime(instance.volume, now);
      gain.linearRampToValueAtTime(0, end);
      instance.source.stop(end);
      call.ramped++;
    });
  }
});
