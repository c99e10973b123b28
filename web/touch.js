// The page's controls for a touch screen: the lane buttons A, S and D and the
// give-up control, shown once the device shows it has touch. They hand the
// game the very key events the keyboard does, so the game cannot tell a
// thumb from a key. A finger on the picture itself is the game's pointer
// (the browser edge, web/touch.cpp).
(function () {
  'use strict';
  var lanes = document.getElementById('lanes');
  var giveUp = document.getElementById('give-up');

  // A coarse pointer says so at once; otherwise the first touch does. A
  // desktop with a mouse and no touch never shows the controls.
  function useTouch() {
    document.body.classList.add('touch');
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) useTouch();
  window.addEventListener('touchstart', useTouch, { capture: true, passive: true });
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch' || event.pointerType === 'pen') useTouch();
  }, true);

  // The event a key of the keyboard makes, from the page's body as when
  // nothing has the focus.
  function sendKey(type, code, key) {
    document.body.dispatchEvent(new KeyboardEvent(type, {
      code: code, key: key, bubbles: true, cancelable: true, view: window
    }));
  }

  // Each finger (or pen, or mouse) on the lanes and the lane under it. A
  // lane is down while any finger is on it: a finger that slides onto the
  // next lane releases the first and presses the next, as on a keyboard.
  var laneOf = {};  // pointerId -> lane button, or null between lanes
  function holders(lane) {
    var count = 0;
    for (var id in laneOf) if (laneOf[id] === lane) count++;
    return count;
  }
  function laneAt(x, y) {
    var under = document.elementFromPoint(x, y);
    return under && under.closest ? under.closest('.lane') : null;
  }
  function moveFinger(id, lane) {
    var before = laneOf[id] || null;
    if (before === lane) return;
    if (lane === null) delete laneOf[id];
    else laneOf[id] = lane;
    if (before && holders(before) === 0) {
      before.classList.remove('held');
      sendKey('keyup', before.dataset.code, before.dataset.key);
    }
    if (lane && holders(lane) === 1) {
      lane.classList.add('held');
      sendKey('keydown', lane.dataset.code, lane.dataset.key);
    }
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
      if (event.pointerId in laneOf) moveFinger(event.pointerId, null);
    });
  });
  // A hidden page gets no more pointer events: its fingers are gone.
  window.addEventListener('blur', function () {
    for (var id in laneOf) moveFinger(id, null);
  });
  // No mouse events made up from these touches, no focus left on a button.
  ['touchstart', 'touchend', 'mousedown'].forEach(function (type) {
    lanes.addEventListener(type, function (event) { event.preventDefault(); });
    giveUp.addEventListener(type, function (event) { event.preventDefault(); });
  });

  // Giving up is Escape, held for HOLD_MS: a tap in passing does nothing,
  // and the button fills up meanwhile to say so.
  var HOLD_MS = 800;
  giveUp.style.setProperty('--hold-ms', HOLD_MS + 'ms');
  var holding = null;  // {pointer, timer}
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
        sendKey('keydown', 'Escape', 'Escape');
        sendKey('keyup', 'Escape', 'Escape');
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
