// yabane-render, the reference the browser's images are held to: every case drawn in one batch,
// and a failing case's message from a run of its own.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readBmp } from './images.mjs';

export const kRender = process.env.YABANE_RENDER ?? new URL('../../build/tools/yabane-render', import.meta.url).pathname;

const cell = (text) => `"${String(text).replaceAll('"', '""')}"`;

// Each case's test and comparison images as yabane-render writes them. The trial column names
// the files; a results file's column, the batch passes it over.
export function renderAll(cases) {
  const folder = mkdtempSync(join(tmpdir(), 'yabane-web-'));
  const columns = [...new Set(cases.flatMap((c) => Object.keys(c.options)))];
  const lines = [['trial', ...columns].map(cell).join(',')];
  cases.forEach((c, i) => lines.push([i, ...columns.map((k) => c.options[k] ?? '')].map(cell).join(',')));
  writeFileSync(join(folder, 'cases.csv'), lines.join('\n') + '\n');
  execFileSync(kRender, ['--batch', join(folder, 'cases.csv'), '--test', join(folder, '{trial}-t.bmp'),
    '--comparison', join(folder, '{trial}-c.bmp')], { stdio: ['ignore', 'ignore', 'inherit'] });
  const images = cases.map((c, i) => ({
    test: readBmp(readFileSync(join(folder, `${i}-t.bmp`))),
    comparison: readBmp(readFileSync(join(folder, `${i}-c.bmp`))),
  }));
  rmSync(folder, { recursive: true });
  return images;
}

// The message yabane-render gives for a case that fails, without its program name.
export function renderMessage(options, lang) {
  const args = Object.entries(options).flatMap(([k, v]) => [`--${k}=${v}`]);
  const run = spawnSync(kRender, [...args, '--lang', lang], { encoding: 'utf8' });
  return run.stderr.trim().replace(/^yabane-render: /, '');
}
