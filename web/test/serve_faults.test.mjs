// yabane-serve killed (kill -9) ten times while twenty simulated participants answer: each client
// keeps its lines until the server acknowledges them and sends them again after every restart, as
// the page's queue does; at the end every line is in its participant's file exactly once, and every
// line acknowledged before a kill is still there after it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { csvRecords } from '../src/results_text.js';
import { freePort } from './free_port.mjs';
import { temporaryFolder } from './temporary_folder.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kServe = process.env.YABANE_SERVE ?? new URL('../../build/tools/yabane-serve', import.meta.url).pathname;
const kPlan = 'fin-angle,figure-kind,repetitions\n15,inward,20\n';
const kParticipants = 20, kLines = 15, kKills = 10;

const folder = temporaryFolder('yabane-serve-faults-');
const plans = join(folder, 'plans'), data = join(folder, 'data');
mkdirSync(plans);
mkdirSync(data);
writeFileSync(join(plans, 'faults.csv'), kPlan);
const port = await freePort();
const base = `http://127.0.0.1:${port}`;
let server;
after(() => server?.kill('SIGKILL'));

async function start() {
  server = spawn(kServe, ['--site', kSite, '--plans', plans, '--data', data, '--listen', `127.0.0.1:${port}`,
    '--rate', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve) => server.stdout.once('data', resolve));
}

// A results line of the plan, as the page writes it: an example file's first adjustment with this
// participant, session, trial and plan.
const [kHeader, kExample] = csvRecords(readFileSync(new URL('../../examples/results/S1-forced-choice.csv',
                                                            import.meta.url), 'utf8'));
const sha = createHash('sha256').update(kPlan).digest('hex').slice(0, 16);
const line = (participant, session, trial) => {
  const cells = [...kExample];
  const set = (name, value) => { cells[kHeader.indexOf(name)] = String(value); };
  set('participant', participant);
  set('session', session);
  set('trial', trial);
  set('plan', 'faults.csv');
  set('plan-sha256', sha);
  return cells.map((c) => (/[",\r\n]/.test(c) ? `"${c.replaceAll('"', '""')}"` : c)).join(',');
};

const post = async (path, fields) => {
  try {
    return await fetch(`${base}${path}`, { method: 'POST', body: new URLSearchParams(fields) });
  } catch {
    return null;
  }
};

// One participant: opens a session (again after a restart forgets it), sends each line until it is
// acknowledged, in order.
async function participant(id, acknowledged) {
  const session = `s-${id}`;
  let token = null;
  for (let trial = 1; trial <= kLines;) {
    if (!token) {
      const opened = await post('/api/open', { participant: id, plan: 'faults.csv' });
      if (opened?.status === 200)
        token = (await opened.json()).token;
      else
        await new Promise((resolve) => setTimeout(resolve, 20));
      continue;
    }
    const answer = await post('/api/line', { token, header: kHeader.join(','), line: line(id, session, trial) });
    if (answer?.status === 200) {
      acknowledged.push(`${id}:${trial}`);
      ++trial;
    } else if (answer?.status === 403) {
      token = null;
    } else {
      assert.ok(!answer || answer.status >= 500, `refused: ${answer?.status} ${answer && await answer.text()}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }
}

const fileOf = (id) => join(data, `faults~${id}.csv`);
const trialsIn = (id) => {
  try {
    return csvRecords(readFileSync(fileOf(id), 'utf8')).slice(1).map((cells) => cells[1]);
  } catch {
    return [];
  }
};

test('ten kill -9s of the server lose and double no line', async () => {
  await start();
  const acknowledged = [];
  const ids = Array.from({ length: kParticipants }, (_, i) => `F${i}`);
  const running = Promise.all(ids.map((id) => participant(id, acknowledged)));
  for (let kill = 0; kill < kKills; ++kill) {
    await new Promise((resolve) => setTimeout(resolve, 150));
    const ended = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGKILL');
    await ended;
    // Every line acknowledged so far is in its file.
    for (const key of acknowledged) {
      const [id, trial] = key.split(':');
      assert.ok(trialsIn(id).includes(trial), `${key} acknowledged, then lost`);
    }
    await start();
  }
  await running;
  for (const id of ids)
    assert.deepEqual(trialsIn(id), Array.from({ length: kLines }, (_, i) => String(i + 1)), id);
});
