// The README's nginx server block in front of yabane-serve, over HTTPS on loopback with a
// self-signed certificate: the study runs in a secure context and its lines reach the server's
// file through the proxy.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { freePort } from './free_port.mjs';
import { temporaryFolder } from './temporary_folder.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const kServe = process.env.YABANE_SERVE ?? new URL('../../build/tools/yabane-serve', import.meta.url).pathname;
const kReadme = new URL('../../README.md', import.meta.url).pathname;

const folder = temporaryFolder('yabane-tls-');
chmodSync(folder, 0o777);  // nginx's workers write their temporary files here
const plans = join(folder, 'plans'), data = join(folder, 'data');
mkdirSync(plans);
mkdirSync(data);
writeFileSync(join(plans, 'tls.csv'), 'fin-angle,figure-kind,repetitions\n15,inward,2\n');

let browser, server, nginx, tlsPort;
before(async () => {
  const port = await freePort();
  tlsPort = await freePort();
  server = spawn(kServe, ['--site', kSite, '--plans', plans, '--data', data, '--listen', `127.0.0.1:${port}`,
    '--behind-proxy'], { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve) => server.stdout.once('data', resolve));
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
    '-keyout', join(folder, 'key.pem'), '-out', join(folder, 'cert.pem')], { stdio: 'ignore' });
  // The README's block, with this machine's ports and certificate.
  const [, block] = readFileSync(kReadme, 'utf8').match(/```nginx\n([\s\S]*?)```/);
  const serverBlock = block.replace('listen 443 ssl;', `listen 127.0.0.1:${tlsPort} ssl;`)
    .replace(/ssl_certificate\s+\S+;/, `ssl_certificate ${join(folder, 'cert.pem')};`)
    .replace(/ssl_certificate_key\s+\S+;/, `ssl_certificate_key ${join(folder, 'key.pem')};`)
    .replace('127.0.0.1:8080', `127.0.0.1:${port}`);
  for (const temp of ['body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'])
    mkdirSync(join(folder, temp), { mode: 0o777 });
  const conf = join(folder, 'nginx.conf');
  writeFileSync(conf, `daemon off; pid ${folder}/nginx.pid; error_log ${folder}/error.log; worker_processes 1;
events {}
http {
  access_log off;
  client_body_temp_path ${folder}/body; proxy_temp_path ${folder}/proxy; fastcgi_temp_path ${folder}/fastcgi;
  uwsgi_temp_path ${folder}/uwsgi; scgi_temp_path ${folder}/scgi;
${serverBlock}
}
`);
  nginx = spawn('/usr/sbin/nginx', ['-c', conf, '-p', folder], { stdio: 'inherit' });
  let ended = null;
  nginx.once('exit', (code) => { ended = code; });
  // Until nginx takes a TLS connection, or ends (then its log says why); at most a minute.
  for (let i = 0; i < 600 && ended === null; ++i) {
    try {
      execFileSync('openssl', ['s_client', '-connect', `127.0.0.1:${tlsPort}`], { input: '', stdio: ['pipe', 'ignore', 'ignore'] });
      break;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  if (ended !== null)
    throw new Error(`nginx ended (${ended}): ${existsSync(join(folder, 'error.log')) ? readFileSync(join(folder, 'error.log'), 'utf8') : ''}`);
  browser = await chromium.launch({ executablePath: kChromium, args: ['--no-sandbox'] });
});
after(async () => {
  await browser?.close();
  nginx?.kill('SIGTERM');
  server?.kill('SIGKILL');
});

test('the study runs over HTTPS through nginx and its lines reach the server', async () => {
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  const page = await context.newPage();
  await page.goto(`https://127.0.0.1:${tlsPort}/study.html?plan=plans/tls.csv&participant=T1&seed=1&blank=0&fullscreen=no`);
  await page.waitForFunction(() => document.body.dataset.ready);
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'yes');
  assert.equal(await page.evaluate(() => window.isSecureContext), true);
  await page.waitForFunction(() => window.yabaneStudy.state().screen === 'instructions');
  await page.keyboard.press('Space');
  for (let i = 0; i < 2; ++i) {
    await page.waitForFunction(() => {
      const s = window.yabaneStudy.state();
      return s.screen === 'trial' && !s.blank;
    });
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => window.yabaneStudy.state().screen === 'end');
  await page.waitForFunction(() => window.yabaneStudy.unsent() === 0);
  const lines = readFileSync(join(data, 'tls~T1.csv'), 'utf8').trim().split('\r\n');
  assert.equal(lines.length, 3);
  await context.close();
});
