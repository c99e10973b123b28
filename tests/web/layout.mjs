// The touch layout's rules, shared by the browser engines' checks: every
// control of the page wholly on the screen and inside its safe area, large
// enough for a finger, off the picture and off each other, and the picture
// as large as the room the controls leave.

// Runs in the page (self-contained: it is sent as source to each engine).
// CSS pixels of the viewport; the safe area's insets are the stage's padding.
export function measureLayout() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const stage = document.getElementById('stage');
  const style = getComputedStyle(stage);
  const inset = (side) => parseFloat(style[`padding${side}`]) || 0;
  const notes = document.getElementById('notes');
  return {
    touch: document.body.classList.contains('touch'),
    screen: { width: innerWidth, height: innerHeight },
    insets: { left: inset('Left'), top: inset('Top'), right: inset('Right'), bottom: inset('Bottom') },
    picture: box(document.getElementById('canvas')),
    notes: notes && notes.getClientRects().length > 0 ? box(notes) : null,
    controls: [...document.querySelectorAll('.lane, #give-up, #fullscreen')].map((e) => ({
      name: e.id || e.textContent.trim(), box: box(e), displayed: e.getClientRects().length > 0,
      colour: getComputedStyle(e).backgroundColor,
    })),
    scroll: { width: document.scrollingElement.scrollWidth, height: document.scrollingElement.scrollHeight },
  };
}

export const round = (b) => `${Math.round(b.width)}×${Math.round(b.height)} at ${Math.round(b.left)},${Math.round(b.top)}`;
const overlaps = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
                           Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
const ASPECT = 1000 / 800;
// What the controls may leave unused beside a picture that could be larger:
// the gaps round them.
const SLACK = 16;

// What is wrong with a measured layout; empty when nothing is.
export function layoutProblems(layout, minControl = 44) {
  const { screen, insets, picture, controls } = layout;
  const wrong = [];
  if (!layout.touch) wrong.push('no touch layout');
  const safe = { left: insets.left, top: insets.top, right: screen.width - insets.right,
                 bottom: screen.height - insets.bottom };
  safe.width = safe.right - safe.left;
  safe.height = safe.bottom - safe.top;
  const inside = (b) => b.left >= safe.left - 0.5 && b.top >= safe.top - 0.5 &&
                        b.right <= safe.right + 0.5 && b.bottom <= safe.bottom + 0.5;
  if (layout.scroll && (layout.scroll.width > screen.width || layout.scroll.height > screen.height)) {
    wrong.push(`scrollable ${layout.scroll.width}×${layout.scroll.height}`);
  }
  if (Math.abs(picture.width / picture.height - ASPECT) > 0.01) wrong.push(`picture ${round(picture)}`);
  if (!inside(picture)) wrong.push(`picture outside the safe area: ${round(picture)}`);
  for (const c of controls) {
    if (!c.displayed) wrong.push(`${c.name} not shown`);
    if (!inside(c.box)) wrong.push(`${c.name} outside the safe area: ${round(c.box)}`);
    if (c.box.width < minControl - 0.01 || c.box.height < minControl - 0.01) wrong.push(`${c.name} only ${round(c.box)}`);
    if (overlaps(c.box, picture)) wrong.push(`${c.name} over the picture: ${round(c.box)}`);
    for (const other of controls) if (other !== c && overlaps(c.box, other.box)) wrong.push(`${c.name} over ${other.name}`);
  }
  if (layout.notes) {
    if (!inside(layout.notes)) wrong.push(`the notes' view outside the safe area: ${round(layout.notes)}`);
    if (overlaps(layout.notes, picture)) wrong.push(`the notes' view over the picture: ${round(layout.notes)}`);
  }
  // As large as the room allows: the picture fills the safe area's height
  // (sideways) or width (upright), or the controls beside it (below it)
  // leave no more than their gaps unused and the lanes are at their least.
  const lanes = controls.filter((c) => c.name.length === 1);
  const beside = lanes.length > 0 && lanes.every((c) => c.box.left >= picture.right - 0.5);
  const fullHeight = picture.height >= safe.height - 1, fullWidth = picture.width >= safe.width - 1;
  if (beside && !fullHeight) {
    const leftOf = controls.filter((c) => c.box.right <= picture.left + 0.5);
    const rightOf = controls.filter((c) => c.box.left >= picture.right - 0.5);
    const leftBand = leftOf.length ? Math.max(...leftOf.map((c) => c.box.right)) - safe.left : 0;
    const rightBand = rightOf.length ? safe.right - Math.min(...rightOf.map((c) => c.box.left)) : 0;
    const spare = safe.width - picture.width - leftBand - rightBand;
    if (spare > 2 * SLACK) wrong.push(`picture ${round(picture)} with ${Math.round(spare)} px beside it unused`);
    const wide = lanes.filter((c) => c.box.width > minControl + 1);
    if (wide.length) wrong.push(`picture ${round(picture)} short of the height while the lanes are ${Math.round(wide[0].box.width)} px wide`);
  }
  if (!beside && !fullWidth) {
    const below = controls.filter((c) => c.box.top >= picture.bottom - 0.5);
    const band = below.length ? safe.bottom - Math.min(...below.map((c) => c.box.top)) : 0;
    const spare = safe.height - picture.height - band;
    if (spare > 2 * SLACK) wrong.push(`picture ${round(picture)} with ${Math.round(spare)} px below it unused`);
  }
  return [...new Set(wrong)];
}
