// Frame rate of the browser build on a busy stage (Goblin's Level - 11: five
// enemies, about 500 objects) in headless Chromium, from a copy of
// tests/scenarios/saves/goblin-stage-11 put into the page's storage.
//   NODE_PATH=build-web/node/node_modules node web/busy-stage.mjs http://127.0.0.1:PORT/ [WIDTH HEIGHT [PICTURE]]
// The page draws once per animation frame, so 60 is the most it can show.
import { createRequire } from 'module';
import fs from 'fs';
const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const url = process.argv[2];
if (!url || !/^http:\/\/127\.0\.0\.1:[0-9]+\/$/.test(url)) {
  console.error('usage: node web/busy-stage.mjs http://127.0.0.1:PORT/ [WIDTH HEIGHT [PICTURE]]');
  process.exit(2);
}
const [w, h] = [Number(process.argv[3] || 390), Number(process.argv[4] || 844)];
const picture = process.argv[5];
// The stage's save, with the rating question already answered so the menu opens plain.
const save = fs.readFileSync(new URL('../tests/scenarios/saves/goblin-stage-11/prefs.json', import.meta.url), 'utf8')
  .replace('MessegeView2&1|', 'MessegeView2&1|RateGame&1|');
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
try {
  const page = await browser.newPage();
  await page.setViewport({ width: w, height: h, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  const state = async () => JSON.parse(await page.evaluate(() => { try { return UTF8ToString(Module._archery_state()); } catch (e) { return '{}'; } }));
  await page.goto(url);
  await sleep(5000);
  await page.evaluate((text) => new Promise((done) => { FS.writeFile('/save/prefs.json', text); FS.syncfs(false, done); }), save);
  await page.reload();
  await sleep(6000);
  // Play's place in a 390x844 portrait or an 844x390 landscape screen.
  await page.touchscreen.tap(w < h ? 82 : 178, w < h ? 409 : 168);
  await sleep(4000);
  const a = await state(), t0 = Date.now();
  await sleep(6000);
  const b = await state();
  const enemies = (b.objects || []).filter((o) => o.components.some((c) => c.type === 'Enemy')).length;
  console.log(`${b.scene}: ${enemies} enemies, ${(b.objects || []).length} objects, ` +
              `${((b.frame - a.frame) / ((Date.now() - t0) / 1000)).toFixed(1)} frames per second at ${w}x${h}`);
  if (picture) await page.screenshot({ path: picture });
} finally {
  await browser.close();
}
