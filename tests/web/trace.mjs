// Where a busy frame's time goes in headless Chromium: the page's benchmark (index.html?bench=1)
// traced for 3 s after 3 s of warming up, then each busy thread of each process (the page's main
// thread, the compositor, the GPU process) with the share of the time it was busy and its
// costliest trace events (inclusive), the animation frames per second, and the benchmark's line.
//
//   node tests/web/trace.mjs BUILD_WEB_DIR [RATIO] [QUERY]
// RATIO is the device pixel ratio (default 1); QUERY the page's query (default bench=1; e.g.
// bench=1&renderer=webgl). The whole trace is written to BUILD_WEB_DIR/trace-<RATIO>.json, which
// chrome://tracing or Perfetto opens.
import fs from 'fs';
import path from 'path';
import { servePage, chromiumOf } from './page-server.mjs';

const root = path.resolve(process.argv[2] || 'build-web');
const ratio = Number(process.argv[3] || 1);
const query = process.argv[4] || 'bench=1';
const chromium = chromiumOf(root);
const { server, base } = await servePage(root);

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, hasTouch: true, isMobile: true,
});
const page = await context.newPage();
page.on('console', (m) => { if (m.text().startsWith('[page]')) console.log(m.text()); });
await page.goto(`${base}?${query}`);
await page.waitForTimeout(3000);
const categories = ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'gpu',
                    'viz', 'gpu.angle', 'disabled-by-default-gpu.service', 'v8.execute'];
await browser.startTracing(page, { categories });
await page.waitForTimeout(3000);
const trace = await browser.stopTracing();
fs.writeFileSync(path.join(root, `trace-${ratio}.json`), trace);

const events = JSON.parse(trace.toString()).traceEvents;
const threadNames = {};
const processNames = {};
for (const e of events) {
  if (e.ph !== 'M') continue;
  if (e.name === 'thread_name') threadNames[`${e.pid}:${e.tid}`] = e.args.name;
  if (e.name === 'process_name') processNames[e.pid] = e.args.name;
}
const spans = events.filter((e) => e.ph === 'X' && e.dur !== undefined);
const byThread = {};
let first = Infinity;
let last = 0;
for (const e of spans) {
  (byThread[`${e.pid}:${e.tid}`] ||= []).push(e);
  first = Math.min(first, e.ts);
  last = Math.max(last, e.ts + e.dur);
}
const span = last - first;
const share = (us) => `${((us / span) * 100).toFixed(1)}%`;
console.log(`traced ${(span / 1000).toFixed(0)} ms at device pixel ratio ${ratio}, ?${query}`);
for (const [key, list] of Object.entries(byThread)) {
  // Busy: the union of the thread's events; nested events are inside their parents.
  list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  let busy = 0;
  let end = -Infinity;
  const inclusive = {};
  for (const e of list) {
    const stop = e.ts + e.dur;
    if (stop > end) {
      busy += stop - Math.max(e.ts, end);
      end = stop;
    }
    inclusive[e.name] = (inclusive[e.name] || 0) + e.dur;
  }
  if (busy / span < 0.02) continue;
  const top = Object.entries(inclusive).sort((a, b) => b[1] - a[1]).slice(0, 14);
  console.log(`${processNames[key.split(':')[0]] || key} / ${threadNames[key] || key}: busy ${share(busy)}`);
  console.log(`    ${top.map(([name, us]) => `${name} ${share(us)}`).join('; ')}`);
}
const frames = events.filter((e) => e.name === 'FireAnimationFrame').length;
console.log(`animation frames: ${((frames / span) * 1e6).toFixed(1)} per second`);
await page.waitForFunction(() => document.title.startsWith('fps='), null, { timeout: 30000 });
console.log(`bench: ${await page.title()}`);
await browser.close();
server.close();
