// The page in headless Chromium at a phone's size with touch: the main menu, New game, Start, a
// shop button and a marker tapped as a finger taps, the tower seen on the canvas by its pixels,
// then a reload that offers Continue. With --bench, the page's benchmark (index.html?bench=1) too.
// With --server HOLDLINE (a native build), the page with ?services= registers with that program's
// `holdline serve` and reads its board.
//
//   node tests/web/smoke.mjs BUILD_WEB_DIR [--bench] [--server NATIVE_HOLDLINE]
// playwright-core is looked for in BUILD_WEB_DIR/node/node_modules; Chromium at /usr/bin/chromium.
import fs from 'fs';
import path from 'path';
import os from 'os';
import { spawn } from 'child_process';
import { servePage, chromiumOf } from './page-server.mjs';

const root = path.resolve(process.argv[2] || 'build-web');
const bench = process.argv.includes('--bench');
const serverAt = process.argv.indexOf('--server');
const native = serverAt > 0 ? path.resolve(process.argv[serverAt + 1]) : null;
const chromium = chromiumOf(root);
const { server, base } = await servePage(root);

const extra = (process.env.HOLDLINE_CHROMIUM_ARGS || '').split(' ').filter(Boolean);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', ...extra] });
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
});
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const page = await context.newPage();
const log = [];
page.on('console', (m) => log.push(m.text()));
page.on('pageerror', (e) => log.push('page error: ' + e.message));

// Waits until the game can say where `control` is, and returns that point.
async function pointOf(control, worldX, worldY, seconds = 10, on = page) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const p = await on.evaluate(([c, x, y]) => (window.Module && Module.holdlinePointOf ? Module.holdlinePointOf(c, x, y) : null),
                                  [control, worldX, worldY]);
    if (p) return p;
    await on.waitForTimeout(100);
  }
  return null;
}
async function tap(control, worldX, worldY, on = page) {
  const p = await pointOf(control, worldX, worldY, 10, on);
  check(p !== null, `${control || `world (${worldX}, ${worldY})`} is on the screen`);
  if (p) await on.touchscreen.tap(p.x, p.y);
  await on.waitForTimeout(400);
  return p;
}
// The mean colour of a square of the screen around a CSS point, from a screenshot (a WebGL
// canvas keeps no pixels to read back once its frame is shown); the browser decodes the picture.
async function colourAt(p, half = 2, on = page) {
  const shot = await on.screenshot({ clip: { x: p.x - half, y: p.y - half, width: 2 * half, height: 2 * half } });
  return on.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const copy = document.createElement('canvas');
    copy.width = image.width;
    copy.height = image.height;
    const c = copy.getContext('2d');
    c.drawImage(image, 0, 0);
    const d = c.getImageData(0, 0, image.width, image.height).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += d[i + k];
    return sum.map((v) => v / (d.length / 4));
  }, shot.toString('base64'));
}

await page.goto(base);
await page.waitForFunction(() => window.Module && Module.holdlineFirstFrameAt, null, { timeout: 20000 });
const firstFrame = (await page.evaluate(() => Module.holdlineFirstFrameAt)) / 1000;
check(firstFrame <= 3, `first frame ${firstFrame.toFixed(2)} s after the page was asked for (goal: 3 s)`);
const size = await page.evaluate(() => [canvas.width, canvas.height]);
check(size[0] === 390 * 3 && size[1] === 844 * 3, `the canvas has the screen's device pixels (${size})`);

// The page draws in software where the browser's WebGL is itself drawn in software (as this
// headless Chromium's is), and with WebGL on a GPU; it says which and why.
const chosen = await page.evaluate(() => {
  const gl = document.createElement('canvas').getContext('webgl');
  const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
  return { renderer: Module.holdlineRenderer, gl: gl ? String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)) : null };
});
const softwareGl = chosen.gl === null || /swiftshader|llvmpipe|softpipe|lavapipe|software/i.test(chosen.gl);
check(chosen.renderer === (softwareGl ? 'software' : 'webgl') &&
      log.some((l) => l.startsWith(softwareGl ? '[page] drawing in software: ' : '[page] drawing with WebGL: ')),
      `the page draws with ${chosen.renderer} where the browser's WebGL is ${chosen.gl}`);

// A phone taller than 9:16 gets a taller map, not bars: the HUD reaches the top of the screen and
// the shop its bottom, where bars would be black (0, 0, 0; the HUD's darkest is about 6, 8, 11).
// A picture drawn at fewer pixels than the canvas has would leave its bottom black too.
async function checkNoBars(on, how) {
  // New game fades the screen through black: look once the fade is over (the golden game waits
  // 1.5 s after it too).
  await on.waitForTimeout(1100);
  for (const [y, what] of [[3, 'top'], [841, 'bottom']]) {
    const edge = await colourAt({ x: 195, y }, 2, on);
    check(edge.some((v) => v > 2), `${how}: no bar at the ${what} of a 390×844 screen (${edge.map(Math.round)})`);
  }
}
await tap('NewGame');
await checkNoBars(page, `drawn with ${chosen.renderer}`);
await tap('Start');
await tap('Shop:Gun');
// The marker of the first free cell the construction zone offers: the golden game's first tower.
const cell = [0, 6];
const centre = await pointOf('', cell[0], cell[1]);
// Off the marker's ring, inside the tower's body: the field's green before, the tower's grey after.
const spot = centre && { x: centre.x + 13, y: centre.y + 13 };
const before = spot ? await colourAt(spot) : null;
await tap('', cell[0], cell[1]);
await page.waitForTimeout(1500);
if (spot) {
  const after = await colourAt(spot);
  const change = after.reduce((s, v, k) => s + Math.abs(v - before[k]), 0);
  console.log(`  colour at (${cell}) before ${before.map(Math.round)}, after ${after.map(Math.round)}`);
  check(change > 100, `a tower stands at (${cell}): its pixels changed by ${change.toFixed(0)} (of 765)`);
}
await page.screenshot({ path: path.join(root, 'smoke-game.png') });

// A hidden tab pauses the game as its Pause control does; back, it waits for the player.
async function setHidden(hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await page.waitForTimeout(500);
}
await setHidden(true);
await setHidden(false);
check((await pointOf('Resume', 0, 0, 5)) !== null, 'a hidden tab paused the game: Resume is shown');
await tap('Resume');

// The game is recorded in the profile on IndexedDB as it goes: a reload offers to continue it.
await page.waitForTimeout(1000);
await page.reload();
const resume = await pointOf('Continue', 0, 0, 15);
check(resume !== null, 'after a reload the main menu offers Continue');
await page.screenshot({ path: path.join(root, 'smoke-reload.png') });
// Continue re-simulates the game behind the resume screen, turn by turn, and the tower is back.
await tap('Continue');
const back = await pointOf('Pause', 0, 0, 20);
check(back !== null, 'Continue brings the game back (its Pause control is shown)');
if (spot) {
  const again = await colourAt(spot);
  check(again[2] > again[1] && again[0] > 100, `the resumed game has its tower at (${cell}): ${again.map(Math.round)}`);
}
await page.screenshot({ path: path.join(root, 'smoke-resumed.png') });

// A browser that refuses the page its storage: the game starts all the same, and says that
// nothing will be kept, as the desktop does for a profile folder it cannot use.
{
  const refusing = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  await refusing.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  const p = await refusing.newPage();
  const lines = [];
  p.on('console', (m) => lines.push(m.text()));
  await p.goto(base);
  await p.waitForFunction(() => window.Module && Module.holdlineFirstFrameAt, null, { timeout: 20000 })
    .catch(() => console.log(lines.join('\n')));
  check(lines.some((l) => l.includes('nothing of this run will be kept')),
        'without IndexedDB the game starts and says that nothing will be kept');
  await p.screenshot({ path: path.join(root, 'smoke-refused.png') });
  await refusing.close();
}

// The page's other way of drawing, asked for by its address: the game is shown whole that way too
// (a phone's GPU draws with WebGL; this browser's software GL only shows that the path works).
{
  const other = chosen.renderer === 'software' ? 'webgl' : 'software';
  const drawn = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const p = await drawn.newPage();
  const lines = [];
  p.on('console', (m) => lines.push(m.text()));
  await p.goto(`${base}?renderer=${other}`);
  await p.waitForFunction(() => window.Module && Module.holdlineFirstFrameAt, null, { timeout: 20000 });
  check(lines.some((l) => l.startsWith(other === 'webgl' ? '[page] drawing with WebGL: ' : '[page] drawing in software: ')) &&
        lines.some((l) => l.includes(other === 'webgl' ? 'renderer opengles2' : 'renderer software')),
        `index.html?renderer=${other} draws with ${other}`);
  await tap('NewGame', 0, 0, p);
  await checkNoBars(p, `drawn with ${other}`);
  await drawn.close();
}

// The online leaderboard through the browser's own requests: the server allows this page's origin,
// the player registers on the first sign-in, and the high-scores screen reads the server's board.
if (native) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'holdline-smoke-'));
  const origin = new URL(base).origin;
  const serve = spawn(native, ['serve', '--db', path.join(folder, 'lb.db'), '--listen', '127.0.0.1:0', '--allow-origin', origin],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((ok) => {
    let text = '';
    serve.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/listening on (http:\/\/\S+)/);
      if (m) ok(m[1]);
    });
    serve.on('exit', () => ok(null));
    setTimeout(() => ok(null), 10000);
  });
  check(url !== null, `holdline serve listens (${url})`);
  if (url) {
    const online = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
    const p = await online.newPage();
    const lines = [];
    p.on('console', (m) => lines.push(m.text()));
    await p.goto(base + '?services=' + encodeURIComponent(url));
    const until = Date.now() + 15000;
    while (Date.now() < until && !lines.some((l) => l.includes('online: registered with'))) await p.waitForTimeout(100);
    check(lines.some((l) => l.includes(`online: registered with ${url} as player`)), 'the page registers with the server');
    const scores = await p.evaluate(() => Module.holdlinePointOf('HighScore', 0, 0));
    if (scores) await p.touchscreen.tap(scores.x, scores.y);
    await p.waitForTimeout(2000);
    check(scores !== null && !lines.some((l) => l.includes('online leaderboard cannot be read')),
          'the high-scores screen reads the server\'s board');
    await p.screenshot({ path: path.join(root, 'smoke-online.png') });
    if (failures) console.log(lines.join('\n'));
    await online.close();
  }
  serve.kill();
  await new Promise((ok) => (serve.exitCode !== null ? ok() : serve.on('exit', ok)));
  fs.rmSync(folder, { recursive: true, force: true });
}

// The benchmark at the phone's size, at device pixel ratios 1 and 3 (headless Chromium draws with
// a software GPU, whose cost grows with the pixels).
if (bench) {
  for (const ratio of [1, 3]) {
    const benchContext = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
    });
    const benchPage = await benchContext.newPage();
    await benchPage.goto(base + '?bench=1');
    await benchPage.waitForFunction(() => document.title.startsWith('fps='), null, { timeout: 60000 });
    console.log(`bench at device pixel ratio ${ratio}: ${await benchPage.title()}`);
    await benchContext.close();
  }
}

if (failures) console.log(log.join('\n'));
await browser.close();
server.close();
process.exit(failures ? 1 : 0);
