// The browser's module against the native draw: one stimulus page's draw (the default request
// drawn, both images as RGBA) timed in headless Chromium, the fastest of 9 runs of 50, against
// the fastest native RequestDraw of yabane_bench's JSON (argv[2]); and the size of build-web/site
// gzipped. Fails above 2× the native time or 400 kB.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serveFolder } from '../test/site_server.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const native = JSON.parse(readFileSync(process.argv[2], 'utf8')).benchmarks
  .filter((b) => b.name.startsWith('RequestDraw') && b.run_type === 'iteration')
  .map((b) => b.real_time * { ns: 1e-6, us: 1e-3, ms: 1 }[b.time_unit]);
const nativeMs = Math.min(...native);

const site = await serveFolder(kSite);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox'] });
const page = await browser.newPage();
await page.goto(`${site.url}/stimulus.html`);
await page.waitForFunction(() => document.body.dataset.ready === 'yes');
const wasmMs = await page.evaluate(async () => {
  const core = await (await import('./yabane.mjs')).default();
  const stimulus = new core.Stimulus();
  const names = new core.StringList(), values = new core.StringList();
  let fastest = Infinity;
  for (let run = 0; run < 9; ++run) {
    const start = performance.now();
    for (let i = 0; i < 50; ++i)
      stimulus.draw(names, values);
    fastest = Math.min(fastest, (performance.now() - start) / 50);
  }
  return fastest;
});
await browser.close();
site.close();

// Every file of the site, those in its folders (jsPsych's) too.
const files = readdirSync(kSite, { recursive: true }).map((f) => join(kSite, f)).filter((f) => statSync(f).isFile());
const bytes = files.reduce((sum, f) => sum + gzipSync(readFileSync(f), { level: 9 }).length, 0);
const ratio = wasmMs / nativeMs;
const rows = [
  [`browser draw / native draw (${wasmMs.toFixed(3)} ms / ${nativeMs.toFixed(3)} ms)`, ratio, 2, 'x'],
  ['build-web/site gzipped, kB', bytes / 1000, 400, ''],
];
let above = 0;
for (const [name, value, goal, unit] of rows) {
  const ok = value <= goal;
  above += !ok;
  console.log(`${name.padEnd(70)} ${value.toFixed(2)}${unit}   goal <= ${goal}${unit}   ${ok ? 'ok' : 'ABOVE GOAL'}`);
}
process.exit(above ? 1 : 0);
