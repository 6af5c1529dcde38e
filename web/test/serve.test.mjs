// A study run against yabane-serve on loopback: every line goes to the server's file the moment
// it is recorded; a kill -9 of the server and a reload of the page in the middle lose and double
// nothing (the lines not acknowledged wait in the page and go once the server is back); a second
// device with the same ID resumes from the server's file; the researcher's pages refuse without
// the token; yabane-report reads the data folder as it stands.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { freePort } from './free_port.mjs';
import { csvRecords } from '../src/results_text.js';
import { temporaryFolder } from './temporary_folder.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const kServe = process.env.YABANE_SERVE ?? new URL('../../build/tools/yabane-serve', import.meta.url).pathname;
const kReport = process.env.YABANE_REPORT ?? new URL('../../build/tools/yabane-report', import.meta.url).pathname;

const folder = temporaryFolder('yabane-serve-');
const plans = join(folder, 'plans'), data = join(folder, 'data');
mkdirSync(plans);
mkdirSync(data);
writeFileSync(join(plans, 'online.csv'), 'fin-angle,figure-kind,repetitions\n15,inward,6\n30,outward,6\n');
writeFileSync(join(plans, 'online.participant.csv'), 'name,label-ja,label-en,kind,min,max,choices\n' +
  'age,年齢,Age,number,18,99,\n');
const tokenFile = join(folder, 'admin-token');
writeFileSync(tokenFile, 'a-long-enough-admin-token\n');
chmodSync(tokenFile, 0o600);

let browser, server, port;
async function startServer() {
  server = spawn(kServe, ['--site', kSite, '--plans', plans, '--data', data, '--listen', `127.0.0.1:${port}`,
    '--admin-token-file', tokenFile, '--rate', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    server.stdout.once('data', resolve);
    server.once('exit', (code) => reject(new Error(`yabane-serve ended: ${code}`)));
  });
}
function killServer() {
  const ended = new Promise((resolve) => server.once('exit', resolve));
  server.kill('SIGKILL');
  return ended;
}

before(async () => {
  port = await freePort();
  await startServer();
  browser = await chromium.launch({ executablePath: kChromium, args: ['--no-sandbox'] });
});
after(async () => {
  await browser?.close();
  server?.kill('SIGKILL');
});

const url = (participant) => `http://127.0.0.1:${port}/study.html?plan=plans/online.csv&participant=${participant}` +
  '&seed=9&blank=0&fullscreen=no';
async function open(context, participant) {
  const page = await context.newPage();
  await page.goto(url(participant));
  await page.waitForFunction(() => document.body.dataset.ready);
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'yes',
               await page.evaluate(() => document.getElementById('message').textContent));
  return page;
}
const fileOf = (participant) => join(data, `online~${participant}.csv`);
function serverTrials(participant) {
  const [header, ...lines] = csvRecords(readFileSync(fileOf(participant), 'utf8'));
  return lines.map((cells) => Object.fromEntries(header.map((name, i) => [name, cells[i]])));
}

// Plays until `count` more trials are recorded (or the end): the form answered 21, adjustments
// recorded as they come.
async function play(page, count) {
  for (let done = 0; done < count;) {
    await page.waitForFunction(() => {
      const s = window.yabaneStudy.state();
      return s.screen !== 'blank' && s.screen !== 'check' && !(s.screen === 'trial' && s.blank);
    });
    const s = await page.evaluate(() => window.yabaneStudy.state());
    if (s.screen === 'end')
      return;
    if (s.screen === 'form') {
      await page.keyboard.type('21');
      await page.keyboard.press('Enter');
    } else if (s.screen === 'trial') {
      const before = await page.evaluate(() => window.yabaneStudy.results().length);
      await page.keyboard.press('Enter');
      await page.waitForFunction((n) => window.yabaneStudy.results().length > n, before);
      ++done;
    } else {
      await page.keyboard.press('Space');
      await page.waitForFunction((was) => window.yabaneStudy.state().screen !== was, s.screen);
    }
  }
}

test('a kill -9 of the server and a reload lose and double nothing; the server file is the truth', async () => {
  const context = await browser.newContext();
  let page = await open(context, 'W1');
  await play(page, 3);
  await page.waitForFunction(() => window.yabaneStudy.unsent() === 0);
  assert.equal(serverTrials('W1').length, 3);  // each acknowledged line is in the file
  await killServer();
  await play(page, 2);  // kept in the page's queue, said
  await page.waitForFunction(() => document.getElementById('message').textContent.includes('サーバーにつながりません'));
  assert.equal(await page.evaluate(() => window.yabaneStudy.unsent()), 2);
  await startServer();
  await page.waitForFunction(() => window.yabaneStudy.unsent() === 0, null, { timeout: 20000 });
  assert.equal(serverTrials('W1').length, 5);
  await page.reload();  // the same tab again: the server's file, nothing asked again
  await page.waitForFunction(() => document.body.dataset.ready === 'yes');
  await play(page, 3);
  await page.waitForFunction(() => window.yabaneStudy.unsent() === 0);
  await page.close();
  // Another device with the same ID resumes from the server's file, once the first has gone quiet.
  const other = await browser.newContext();
  const refused = await other.newPage();
  await refused.goto(url('W1'));
  await refused.waitForFunction(() => document.body.dataset.ready);
  assert.equal(await refused.textContent('#message'), 'この参加者は別のタブか端末でこの実験を続けています');
  await refused.close();
  await killServer();  // a restart forgets the session: the file alone says where the study is
  await startServer();
  page = await open(other, 'W1');
  await play(page, 100);
  await page.waitForFunction(() => window.yabaneStudy.unsent() === 0);
  const trials = serverTrials('W1');
  assert.equal(trials.length, 12);
  const keys = trials.map((t) => `${t.session}:${t.trial}`);
  assert.equal(new Set(keys).size, 12);  // none doubled
  const rows = csvRecords(readFileSync(`${fileOf('W1')}.participants.csv`, 'utf8'));
  assert.equal(rows.length, 2);  // one row
  execFileSync(kReport, [...readdirSync(data).filter((f) => f.endsWith('.csv')).map((f) => join(data, f)),
    '--out', join(folder, 'report'), '--no-figures']);
  assert.match(readFileSync(join(folder, 'report', 'participants.csv'), 'utf8'), /W1/);
  await context.close();
  await other.close();
});

test("the researcher's pages refuse without the token, and show the participants with it", async () => {
  const base = `http://127.0.0.1:${port}`;
  for (const path of ['/admin', '/admin?token=wrong', '/admin/file?name=online~W1.csv'])
    assert.equal((await fetch(base + path)).status, 403, path);
  const status = await (await fetch(`${base}/admin?token=a-long-enough-admin-token`)).text();
  assert.match(status, /<td>W1<td>online\.csv<td>12<td>/);
  const file = await fetch(`${base}/admin/file?token=a-long-enough-admin-token&name=online~W1.csv`);
  assert.equal(file.status, 200);
  assert.ok(Buffer.from(await file.arrayBuffer()).equals(readFileSync(fileOf('W1'))));
  for (const path of ['/plans/../data/online~W1.csv', '/.hidden', '/plans/', '/admin/file?token=x&name=../x'])
    assert.notEqual((await fetch(base + path)).status, 200, path);
  const big = await fetch(`${base}/api/line`, { method: 'POST', body: 'x'.repeat(70 * 1024) });
  assert.equal(big.status, 413);
});

test('each address may make --rate requests a second; past them it is told to wait', async () => {
  const limited = spawn(kServe, ['--site', kSite, '--plans', plans, '--data', data, '--listen', `127.0.0.1:${port + 1}`,
    '--rate', '3'], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve) => limited.stdout.once('data', resolve));
  const statuses = [];
  for (let i = 0; i < 6; ++i)
    statuses.push((await fetch(`http://127.0.0.1:${port + 1}/api/hello`)).status);
  limited.kill('SIGKILL');
  assert.ok(statuses.includes(429), statuses.join(' '));
  assert.equal(statuses[0], 200);
});

