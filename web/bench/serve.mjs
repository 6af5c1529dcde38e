// yabane-serve under load: N simulated participants (HTTP clients, not browsers; default 1,000)
// each answering once a second for S seconds (default 60) on this machine. Prints the time from
// sending a line to "kept" (median, 99th percentile), the lines sent, kept and found in the files
// (none may be lost or doubled), and the server's CPU time per trial. Fails when the 99th
// percentile is above 100 ms or a line is lost or doubled.
//   node web/bench/serve.mjs [N] [S]    (after scripts/build-web and a build of yabane-serve)
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { csvRecords } from '../src/results_text.js';
import { freePort } from '../test/free_port.mjs';

const participants = Number(process.argv[2] ?? 1000), seconds = Number(process.argv[3] ?? 60);
const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kServe = process.env.YABANE_SERVE ?? new URL('../../build/tools/yabane-serve', import.meta.url).pathname;
const kPlan = 'fin-angle,figure-kind,repetitions\n15,inward,1000\n';
const folder = mkdtempSync(join(tmpdir(), 'yabane-serve-bench-'));
const plans = join(folder, 'plans'), data = join(folder, 'data');
mkdirSync(plans);
mkdirSync(data);
writeFileSync(join(plans, 'load.csv'), kPlan);
const port = await freePort();
const server = spawn(kServe, ['--site', kSite, '--plans', plans, '--data', data, '--listen', `127.0.0.1:${port}`,
  '--rate', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve) => server.stdout.once('data', resolve));

const [header, example] = csvRecords(readFileSync(new URL('../../examples/results/S1-forced-choice.csv',
                                                          import.meta.url), 'utf8'));
const sha = createHash('sha256').update(kPlan).digest('hex').slice(0, 16);
const line = (id, trial) => {
  const cells = [...example];
  const set = (name, value) => { cells[header.indexOf(name)] = String(value); };
  set('participant', id);
  set('session', `s-${id}`);
  set('trial', trial);
  set('plan', 'load.csv');
  set('plan-sha256', sha);
  return cells.map((c) => (/[",\r\n]/.test(c) ? `"${c.replaceAll('"', '""')}"` : c)).join(',');
};
const base = `http://127.0.0.1:${port}`;
const post = (path, fields) => fetch(`${base}${path}`, { method: 'POST', body: new URLSearchParams(fields) });

const cpu = () => {
  const fields = readFileSync(`/proc/${server.pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;  // utime + stime, in clock ticks of 1/100 s
};
const latencies = [];
let sent = 0, kept = 0, failed = 0;
async function participant(id) {
  const { token } = await (await post('/api/open', { participant: id, plan: 'load.csv' })).json();
  await new Promise((resolve) => setTimeout(resolve, Math.random() * 1000));
  const start = performance.now();
  for (let trial = 1; trial <= seconds; ++trial) {
    const at = start + (trial - 1) * 1000;
    await new Promise((resolve) => setTimeout(resolve, Math.max(0, at - performance.now())));
    ++sent;
    const from = performance.now();
    const answer = await post('/api/line', { token, header: header.join(','), line: line(id, trial) });
    latencies.push(performance.now() - from);
    if (answer.ok && (await answer.text()) === 'kept')
      ++kept;
    else
      ++failed;
  }
}
const before = cpu();
await Promise.all(Array.from({ length: participants }, (_, i) => participant(`L${i}`)));
const used = cpu() - before;
server.kill('SIGTERM');

latencies.sort((a, b) => a - b);
const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
let inFiles = 0, doubled = 0;
for (const name of readdirSync(data)) {
  const trials = csvRecords(readFileSync(join(data, name), 'utf8')).slice(1).map((c) => c[1]);
  inFiles += trials.length;
  doubled += trials.length - new Set(trials).size;
}
console.log(`${participants} participants x ${seconds} s: ${sent} lines sent, ${kept} kept, ${failed} refused, ` +
            `${inFiles} in the files, ${doubled} doubled`);
console.log(`send to kept: median ${at(0.5).toFixed(1)} ms, 99th percentile ${at(0.99).toFixed(1)} ms; ` +
            `server CPU ${(used * 1000 / Math.max(1, kept)).toFixed(3)} ms a trial`);
rmSync(folder, { recursive: true, force: true });
const ok = at(0.99) <= 100 && failed === 0 && inFiles === sent && doubled === 0;
console.log(ok ? 'met' : 'NOT met (p99 ≤ 100 ms, nothing lost or doubled)');
process.exit(ok ? 0 : 1);
