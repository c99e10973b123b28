// The page on a touch screen: the lane buttons (page.js makes them), the give-up
// control, the large view of the falling notes above the lane buttons, and
// where each of them and the picture go on the screen. The buttons hand the
// game the very key events the keyboard does, so the game cannot tell a
// thumb from a key. A finger on the picture itself is the game's pointer
// (the browser edge, web/touch.cpp).
(function () {
  'use strict';
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('canvas');
  var lanes = document.getElementById('lanes');
  var laneButtons = Array.prototype.slice.call(lanes.querySelectorAll('.lane'));
  var giveUp = document.getElementById('give-up');
  var fullscreen = document.getElementById('fullscreen');
  var notes = document.getElementById('notes');

  // ---- Where everything goes -----------------------------------------------
  // CSS pixels. A finger needs LANE_LEAST; a lane grows up to LANE_MOST when
  // the picture already has the screen's whole height (a phone's room goes
  // to larger notes, a tablet's to the picture).
  var GAP = 6;           // round and between the controls
  var CONTROL = 48;      // give-up and fullscreen, square
  var LANE_LEAST = 44;
  var LANE_MOST = 112;   // sideways
  var LANE_MOST_UPRIGHT = 160;
  var BUTTON_LEAST = 56; // a lane button's least height
  var VIEW_LEAST = 96;   // the large view's least height above the buttons
  var ASPECT = 1.25;     // the game's 1000 × 800 picture

  function rect(left, top, width, height) {
    return { left: left, top: top, width: width, height: height };
  }
  function clamp(x, low, high) {
    return Math.max(low, Math.min(high, x));
  }

  // Sideways: give-up and fullscreen in a column on the left, the lanes in a
  // column on the right under the right thumb, the notes falling onto them
  // from the top; the picture between, as tall as the columns leave room for.
  function sideways(safe) {
    var left = CONTROL + 2 * GAP;
    var right = 3 * LANE_LEAST + 4 * GAP;
    var height = Math.min(safe.height, (safe.width - left - right) / ASPECT);
    var width = height * ASPECT;
    right = Math.min(safe.width - left - width, 3 * LANE_MOST + 4 * GAP);
    var spare = safe.width - left - width - right;  // shared out round the picture
    var buttonHeight = clamp(safe.height * 0.22, BUTTON_LEAST, 96);
    var lanesLeft = safe.left + safe.width - right + GAP;
    var lanesTop = safe.top + safe.height - GAP - buttonHeight;
    return {
      picture: rect(safe.left + left + spare / 2, safe.top + (safe.height - height) / 2, width, height),
      giveUp: rect(safe.left + GAP, safe.top + GAP, CONTROL, CONTROL),
      fullscreen: rect(safe.left + GAP, safe.top + safe.height - GAP - CONTROL, CONTROL, CONTROL),
      lanes: rect(lanesLeft, lanesTop, right - 2 * GAP, buttonHeight),
      notes: rect(lanesLeft, safe.top + GAP, right - 2 * GAP, lanesTop - GAP - safe.top - GAP)
    };
  }

  // Upright: the picture across the top, give-up and fullscreen under it at
  // either side, the lanes along the bottom and the notes falling onto them
  // between.
  function upright(safe) {
    var buttonHeight = clamp(safe.height * 0.12, BUTTON_LEAST, 120);
    var below = CONTROL + 2 * GAP + VIEW_LEAST + GAP + buttonHeight + GAP;
    var height = Math.max(0, Math.min(safe.width / ASPECT, safe.height - below));
    var width = height * ASPECT;
    var lanesWidth = Math.min(safe.width - 2 * GAP, 3 * LANE_MOST_UPRIGHT + 2 * GAP);
    var lanesLeft = safe.left + (safe.width - lanesWidth) / 2;
    var row = safe.top + height + GAP;
    var lanesTop = safe.top + safe.height - GAP - buttonHeight;
    return {
      picture: rect(safe.left + (safe.width - width) / 2, safe.top, width, height),
      giveUp: rect(safe.left + GAP, row, CONTROL, CONTROL),
      fullscreen: rect(safe.left + safe.width - GAP - CONTROL, row, CONTROL, CONTROL),
      lanes: rect(lanesLeft, lanesTop, lanesWidth, buttonHeight),
      notes: rect(lanesLeft, row + CONTROL + GAP, lanesWidth, lanesTop - GAP - (row + CONTROL + GAP))
    };
  }

  // The stage is the visible area (it follows the address bar), its padding
  // the safe area's insets (the notch, the rounded corners, the home bar).
  function safeArea() {
    var style = getComputedStyle(stage);
    var inset = function (side) { return parseFloat(style['padding' + side]) || 0; };
    var left = inset('Left'), top = inset('Top');
    return rect(left, top, stage.clientWidth - left - inset('Right'),
                stage.clientHeight - top - inset('Bottom'));
  }

  function place(element, box) {
    element.style.left = box.left + 'px';
    element.style.top = box.top + 'px';
    element.style.width = box.width + 'px';
    element.style.height = box.height + 'px';
  }

  // The lane buttons side by side in their box, each lane's column of the
  // large view above its own button.
  var columns = [];  // CSS pixels from the view's left edge
  function layOut() {
    if (!document.body.classList.contains('touch')) return;
    var safe = safeArea();
    // Whichever way gives the larger picture: a near-square screen is
    // better served upright whatever its orientation.
    var a = sideways(safe), b = upright(safe);
    var chosen = a.picture.width >= b.picture.width ? a : b;
    place(canvas, chosen.picture);
    place(giveUp, chosen.giveUp);
    place(fullscreen, chosen.fullscreen);
    place(lanes, chosen.lanes);
    place(notes, chosen.notes);
    var laneWidth = (chosen.lanes.width - 2 * GAP) / 3;
    columns = laneButtons.map(function (button, i) {
      place(button, rect(i * (laneWidth + GAP), 0, laneWidth, chosen.lanes.height));
      return { left: chosen.lanes.left - chosen.notes.left + i * (laneWidth + GAP), width: laneWidth };
    });
    var scale = window.devicePixelRatio || 1;
    notes.width = Math.max(1, Math.round(chosen.notes.width * scale));
    notes.height = Math.max(1, Math.round(chosen.notes.height * scale));
    if (lastLane) drawLane(lastLane);
  }
  // The stage's size follows the window, the address bar and the safe
  // area's insets, which change without a resize event.
  if (window.ResizeObserver) new ResizeObserver(layOut).observe(stage);
  window.addEventListener('resize', layOut);
  window.addEventListener('orientationchange', layOut);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layOut);

  // A coarse pointer says so at once; otherwise the first touch does. A
  // desktop with a mouse and no touch never shows the controls. The tests
  // ask for them in a browser without touch by the address (?touch=1).
  function useTouch() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    layOut();
  }
  if ((window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
      new URLSearchParams(location.search).get('touch') === '1') useTouch();
  window.addEventListener('touchstart', useTouch, { capture: true, passive: true });
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch' || event.pointerType === 'pen') useTouch();
  }, true);

  // ---- The large view of the notes -----------------------------------------
  // The game hands over each frame's lane (web/lane_view.cpp) in frame
  // pixels from the hit bar's top edge; the view shows SPAN of them above
  // the bar, at one scale, so a note is at the same height relative to the
  // bar as in the picture. The picture's colours are translucent over the
  // meadow; on black they would be too dark, so the same colours go more
  // opaque here.
  var SPAN = 300;         // frame pixels above the bar: 2.3 s of falling
  var NOTE_WIDTH = 25 / 30;  // of a lane's column, as in the picture
  var OPACITY = 2.2;      // times the picture's
  var lastLane = null;
  function colour(packed) {
    var alpha = Math.min(1, (packed % 256) / 255 * OPACITY);
    return 'rgba(' + Math.floor(packed / 16777216) % 256 + ',' + Math.floor(packed / 65536) % 256 + ',' +
           Math.floor(packed / 256) % 256 + ',' + alpha.toFixed(3) + ')';
  }
  function decode(values) {
    var lane = {
      shown: values[0] === 1, score: values[1], barHeight: values[2],
      hints: [values[3], values[4], values[5]],
      bar: values[6], meter: values[7], hintFill: values[8], hintBorder: values[9], notes: []
    };
    for (var i = 11, n = 0; n < values[10]; n++, i += 5) {
      lane.notes.push({ lane: values[i], top: values[i + 1], bottom: values[i + 2],
                        fill: values[i + 3], border: values[i + 4] });
    }
    return lane;
  }
  // What the view drew last, in CSS pixels from the view's top left corner.
  var drawn = { barTop: 0, scale: 0, notes: [] };
  var context = null;  // the view's, once it is first drawn
  function drawLane(lane) {
    if (!context) context = notes.getContext('2d');
    var ratio = notes.width / Math.max(1, notes.clientWidth);
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    var width = notes.clientWidth, height = notes.clientHeight;
    context.clearRect(0, 0, width, height);
    var scale = (height - 2) / (SPAN + lane.barHeight);
    var barTop = height - 1 - lane.barHeight * scale;
    drawn = { barTop: barTop, scale: scale, notes: [] };
    if (!lane.shown || columns.length !== 3) return;
    // Each lane's column, faintly, so the eye finds the lanes.
    context.fillStyle = 'rgba(255, 255, 255, 0.06)';
    columns.forEach(function (c) { context.fillRect(c.left, 0, c.width, barTop); });
    var noteWidth = function (c) { return c.width * NOTE_WIDTH; };
    var border = Math.max(2, 3 * noteWidth(columns[0]) / 25);
    // The hit bar across the three lanes with the score meter in its lower
    // half, as the picture draws it.
    var first = columns[0], last = columns[2];
    var barLeft = first.left, barWidth = last.left + last.width - first.left;
    var barHeight = lane.barHeight * scale;
    context.fillStyle = colour(lane.bar);
    context.fillRect(barLeft, barTop, barWidth, barHeight);
    context.fillStyle = colour(lane.meter);
    context.fillRect(barLeft, barTop + barHeight / 2, barWidth * lane.score / 100, barHeight / 2);
    lane.notes.forEach(function (note) {
      var c = columns[note.lane - 1];
      if (!c) return;
      var top = barTop + note.top * scale, bottom = barTop + note.bottom * scale;
      if (bottom < 0 || top > height) return;
      var w = noteWidth(c), x = c.left + (c.width - w) / 2;
      context.fillStyle = colour(note.fill);
      context.fillRect(x, top, w, bottom - top);
      context.strokeStyle = colour(note.border);
      context.lineWidth = Math.min(border, w / 2, (bottom - top) / 2);
      context.strokeRect(x + context.lineWidth / 2, top + context.lineWidth / 2,
                         w - context.lineWidth, bottom - top - context.lineWidth);
      drawn.notes.push({ lane: note.lane, left: x, width: w, top: top, bottom: bottom });
    });
    // The golden hints of which lane starts the next group, over the bar's
    // upper half; the expected one framed.
    lane.hints.forEach(function (hint, i) {
      if (hint === 0) return;
      var c = columns[i], w = noteWidth(c), x = c.left + (c.width - w) / 2;
      context.fillStyle = colour(lane.hintFill);
      context.fillRect(x, barTop, w, barHeight / 2);
      if (hint === 1) {
        context.strokeStyle = colour(lane.hintBorder);
        context.lineWidth = Math.min(border, barHeight / 4);
        context.strokeRect(x + context.lineWidth / 2, barTop + context.lineWidth / 2,
                           w - context.lineWidth, barHeight / 2 - context.lineWidth);
      }
    });
  }
  // Called by the game at the end of each frame step on a touch screen (no
  // Module: the page could not start the game).
  var Module = window.Module || {};
  Module.laneView = function (values) {
    var start = performance.now();
    lastLane = decode(values);
    drawLane(lastLane);
    Module.laneViewMs = performance.now() - start;
  };
  // What the view drew last, in CSS pixels of the page, for the tests.
  Module.laneViewDrawn = function () {
    var view = notes.getBoundingClientRect();
    var at = function (c) { return { left: view.left + c.left, width: c.width }; };
    return {
      top: view.top, bottom: view.bottom,
      barTop: view.top + drawn.barTop, scale: drawn.scale, columns: columns.map(at),
      notes: drawn.notes.map(function (n) {
        return { lane: n.lane, left: view.left + n.left, width: n.width,
                 top: view.top + n.top, bottom: view.top + n.bottom };
      })
    };
  };

  // ---- The lanes: buttons and keys together ----------------------------------
  // A lane is down while any of its sources is down (its key, a finger on
  // its button) and up only when all are; the game gets one press and one
  // release, and the button shows what the game holds.
  var LANE_KEYS = window.zumbeloLaneKeys;  // page.js
  var CODES = LANE_KEYS.map(function (laneKey) { return laneKey.code; });
  var keyDown = CODES.map(function () { return false; });
  var laneOf = {};  // pointerId -> lane index, for each finger on a lane
  var sentDown = CODES.map(function () { return false; });
  var sending = false;

  function fingersOn(i) {
    var count = 0;
    for (var id in laneOf) if (laneOf[id] === i) count++;
    return count;
  }

  // The event a key of the keyboard makes, from the page's body as when
  // nothing has the focus.
  function sendKey(type, i) {
    sending = true;
    try {
      document.body.dispatchEvent(new KeyboardEvent(type, {
        code: LANE_KEYS[i].code, key: LANE_KEYS[i].key, bubbles: true, cancelable: true, view: window
      }));
    } finally {
      sending = false;
    }
  }

  function showHeld(i) {
    laneButtons[i].classList.toggle('held', sentDown[i]);
  }

  // After a finger came or went: a press or a release for the game when the
  // lane as a whole changed.
  function settle(i) {
    var down = keyDown[i] || fingersOn(i) > 0;
    if (down !== sentDown[i]) {
      sentDown[i] = down;
      sendKey(down ? 'keydown' : 'keyup', i);
    }
    showHeld(i);
  }

  // The keyboard's own lane keys pass only where they change the lane; the
  // rest is kept from the game. (After page.js's listener, which keeps keys
  // with Ctrl, Alt or Meta from the game.)
  ['keydown', 'keyup'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      var i = CODES.indexOf(event.code);
      if (sending || i < 0) return;
      if (type === 'keydown' && (event.ctrlKey || event.metaKey || event.altKey)) return;
      keyDown[i] = type === 'keydown';
      var down = keyDown[i] || fingersOn(i) > 0;
      if (down === sentDown[i]) {
        event.stopImmediatePropagation();
        return;
      }
      sentDown[i] = down;
      showHeld(i);
    }, true);
  });

  function laneAt(x, y) {
    var under = document.elementFromPoint(x, y);
    var button = under && under.closest ? under.closest('.lane') : null;
    return button ? laneButtons.indexOf(button) : -1;
  }
  // A finger that slides onto the next lane releases the first and presses
  // the next, as on a keyboard.
  function moveFinger(id, i) {
    var before = id in laneOf ? laneOf[id] : -1;
    if (before === i) return;
    if (i < 0) delete laneOf[id];
    else laneOf[id] = i;
    if (before >= 0) settle(before);
    if (i >= 0) settle(i);
  }
  lanes.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    moveFinger(event.pointerId, laneAt(event.clientX, event.clientY));
  });
  // A touch stays captured by the button it began on; where it is now is
  // what counts.
  window.addEventListener('pointermove', function (event) {
    if (event.pointerId in laneOf) moveFinger(event.pointerId, laneAt(event.clientX, event.clientY));
  });
  ['pointerup', 'pointercancel'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (event.pointerId in laneOf) moveFinger(event.pointerId, -1);
    });
  });
  // A hidden page gets no more pointer or key events: its fingers and keys
  // are gone.
  window.addEventListener('blur', function () {
    for (var id in laneOf) moveFinger(id, -1);
    for (var i = 0; i < CODES.length; i++) {
      keyDown[i] = false;
      settle(i);
    }
  });
  // No mouse events made up from these touches, no focus left on a button.
  ['touchstart', 'touchend', 'mousedown'].forEach(function (type) {
    lanes.addEventListener(type, function (event) { event.preventDefault(); });
    giveUp.addEventListener(type, function (event) { event.preventDefault(); });
  });

  // ---- Giving up ---------------------------------------------------------------
  // Escape, held for HOLD_MS: a tap in passing does nothing, and the button
  // fills up meanwhile to say so.
  var HOLD_MS = 800;
  giveUp.style.setProperty('--hold-ms', HOLD_MS + 'ms');
  var holding = null;  // {pointer, timer}
  function escape(type) {
    document.body.dispatchEvent(new KeyboardEvent(type, {
      code: 'Escape', key: 'Escape', bubbles: true, cancelable: true, view: window
    }));
  }
  function letGo() {
    if (!holding) return;
    clearTimeout(holding.timer);
    holding = null;
    giveUp.classList.remove('holding');
  }
  giveUp.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    if (holding) return;
    holding = {
      pointer: event.pointerId,
      timer: setTimeout(function () {
        letGo();
        escape('keydown');
        escape('keyup');
      }, HOLD_MS)
    };
    giveUp.classList.add('holding');
  });
  // A finger that slides off the button lets go of it too.
  window.addEventListener('pointermove', function (event) {
    if (!holding || holding.pointer !== event.pointerId) return;
    var under = document.elementFromPoint(event.clientX, event.clientY);
    if (!under || !giveUp.contains(under)) letGo();
  });
  ['pointerup', 'pointercancel'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (holding && holding.pointer === event.pointerId) letGo();
    });
  });
  window.addEventListener('blur', letGo);
})();
