// The built site served with a test file's extra files (a study's plans), and Debian's Chromium,
// for that file's tests: started before them and ended after. open() loads a page of the site and
// waits until it is ready or has failed; the page's errors are in page.problems.
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { serveFolder } from './site_server.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

export function studySite(files) {
  const served = {
    async open(context, search, file = 'study.html') {
      const page = await context.newPage();
      page.problems = [];
      page.on('pageerror', (e) => page.problems.push(e.message));
      await page.goto(`${served.site.url}/${file}?${search}`);
      await page.waitForFunction(() => document.body.dataset.ready);
      return page;
    },
  };
  before(async () => {
    served.site = await serveFolder(kSite, files);
    served.browser = await chromium.launch({ executablePath: kChromium, args: ['--no-sandbox'] });
  });
  after(async () => {
    await served.browser?.close();
    served.site?.close();
  });
  return served;
}
